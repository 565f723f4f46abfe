// How the window meets the desktop it runs on. The desktop sets the style, the application font and
// the colour scheme (through a platform theme such as qt6ct, KDE's or gtk3, or Windows itself) and the
// screen's scale; the window keeps its own font and places, follows the scheme's colours, and sees to it
// that every caption reads whole and every text stands out from its background.
#include "ui/main_window.h"

#include "ui/appearance.h"
#include "ui/controls/edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

namespace {

// A control whose caption needs more room than its place gives, with this desktop's style, grows:
// to the right, or on both sides where the caption is centred.
void GrowToCaption(QWidget *widget, Qt::Alignment alignment)
{
    const int missing = widget->sizeHint().width() - widget->width();
    if (missing <= 0)
        return;
    int left = widget->x();
    if (alignment & Qt::AlignHCenter)
        left -= missing / 2;
    else if (alignment & Qt::AlignRight)
        left -= missing;
    widget->setGeometry(left, widget->y(), widget->width() + missing, widget->height());
}

} // namespace

void TForm1::FitToDesktop()
{
    MakeTabsCompact(PageControl1->tabBar());
    FitCaptions();
    KeepTextReadable();
    ShowSharpPictures();
}

void TForm1::FitCaptions()
{
    // Controls in a layout (the status panels) are sized by it; the count label places itself.
    auto placed = [this](QWidget *widget) { return widget->parentWidget()->layout() == nullptr && widget != lOpisy; };
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels)
        if (placed(label) && label->pixmap().isNull())
            GrowToCaption(label, label->alignment());
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons)
        if (placed(button) && (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)))
            GrowToCaption(button, Qt::AlignLeft);
}

void TForm1::KeepTextReadable()
{
    // The scheme's colours, moved where a text would not read in them.
    const QPalette readable = ReadablePalette(QApplication::palette(this));
    setPalette(readable.resolveMask() ? readable : QPalette());

    // The mail link in the scheme's link colour, and the name in its own, each moved only as far as it
    // takes to read on the page (a dark scheme's link blue can be too dark for it, and so is the name's
    // dark blue shadow; its light face then has to read on its own).
    const QColor page = PageColour(PageControl1);
    auto colour = [](QLabel *label, const QColor &text) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    };
    colour(Label12, ReadableOn(palette().color(QPalette::Link), page));
    const QColor face(128, 128, 255);
    const QColor shadow(0, 0, 255);
    colour(lTolvan2, shadow);
    colour(lTolvan1, ContrastRatio(shadow, page) >= kReadableContrast ? face : ReadableOn(face, page));
    ColourSearchBox();
}

void TForm1::ShowSharpPictures()
{
    // A picture is drawn pixel for pixel on the screen the window is on, from the render for its scale.
    const struct
    {
        QLabel *picture;
        const char *resource;
    } pictures[] = {{Image1, ":/icons/tolvan.png"}, {Image2, ":/icons/author.png"}, {Image3, ":/icons/options.png"}};
    const qreal scale = devicePixelRatioF();
    for (const auto &[picture, resource] : pictures)
        if (picture->pixmap().isNull() || picture->pixmap().devicePixelRatio() != scale)
            picture->setPixmap(PngIcon(QString::fromLatin1(resource)).pixmap(picture->size(), scale));
}

void TForm1::changeEvent(QEvent *event)
{
    // The desktop may change its style or colour scheme while the program runs (qt6ct and KDE apply a
    // new choice at once).
    if (event->type() == QEvent::StyleChange) {
        MakeTabsCompact(PageControl1->tabBar());
        FitCaptions();
        KeepTextReadable();
    } else if (event->type() == QEvent::ApplicationPaletteChange) {
        // Run again for the new scheme, not the one set here.
        KeepTextReadable();
    }
    QWidget::changeEvent(event);
}

void TForm1::FollowScreen()
{
    // Moved to a screen of another scale, the window draws its pictures from that scale's render.
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &TForm1::ShowSharpPictures, Qt::UniqueConnection);
    ShowSharpPictures();
}
