#include "ui/appearance.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

QColor Mix(const QColor &from, const QColor &to, double amount)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    auto channel = [amount](int x, int y) { return int(std::lround(x + (y - x) * amount)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()), a.alpha());
}

// Tabs as narrow as the window's design needs: the platform style pads them for larger windows.
class CompactTabStyle : public QProxyStyle
{
public:
    explicit CompactTabStyle(QStyle *base) : QProxyStyle(base) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &text, const QColor &background)
{
    if (ContrastRatio(text, background) >= kReadableContrast)
        return text;
    // Towards the end that stands further from the background: black on light colours, white on dark.
    const QColor end = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                                    : QColor(Qt::white);
    constexpr int kSteps = 64;
    for (int step = 1; step < kSteps; ++step) {
        const QColor moved = Mix(text, end, double(step) / kSteps);
        if (ContrastRatio(moved, background) >= kReadableContrast)
            return moved;
    }
    return end;
}

QPalette ReadablePalette(const QPalette &scheme)
{
    QPalette readable;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        auto keep = [&](QPalette::ColorRole role, const QColor &colour) {
            if (colour != scheme.color(group, role))
                readable.setColor(group, role, colour);
        };
        for (const auto &[text, background] :
             {std::pair(QPalette::WindowText, QPalette::Window), std::pair(QPalette::Text, QPalette::Base),
              std::pair(QPalette::ButtonText, QPalette::Button),
              std::pair(QPalette::ToolTipText, QPalette::ToolTipBase)})
            keep(text, ReadableOn(scheme.color(group, text), scheme.color(group, background)));
        // The selected text keeps its colour, and the selection's moves away from it (white on a darker blue).
        keep(QPalette::Highlight,
             ReadableOn(scheme.color(group, QPalette::Highlight), scheme.color(group, QPalette::HighlightedText)));
    }
    return readable;
}

QColor PageColour(const QTabWidget *tabs)
{
    // The pane drawn small, over the window's colour for the styles that leave it unfilled; its middle is
    // the page's colour. Qt has no other way to ask a style for it.
    QImage pane(32, 32, QImage::Format_RGB32);
    pane.fill(tabs->palette().color(QPalette::Window));
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = pane.rect();
    option.shape = QTabBar::RoundedNorth;
    QPainter painter(&pane);
    tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
    painter.end();
    return pane.pixelColor(16, 16);
}

void MakeTabsCompact(QTabBar *bar)
{
    // A proxy style's metric reaches only the style it wraps itself. Over a desktop's own proxy style
    // (qt6ct, KDE) the style that draws asks that proxy, not ours: the tab would be sized with our padding
    // and its caption laid out with the desktop's, and cut at both ends. So the tabs get a copy of the
    // style that draws, found under the desktop's proxies.
    const QStyle *drawing = QApplication::style();
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(drawing))
        drawing = proxy->baseStyle();
    QStyle *base = QStyleFactory::create(drawing->name());
    QStyle *previous = bar->testAttribute(Qt::WA_SetStyle) ? bar->style() : nullptr;
    if (!base) {
        // A style that cannot be made again: the tabs keep the application's, padded as it pads them,
        // and scroll where they do not fit rather than cut a caption.
        bar->setStyle(QApplication::style());
        bar->setUsesScrollButtons(true);
    } else {
        auto *style = new CompactTabStyle(base);
        style->setParent(bar);
        bar->setStyle(style);
    }
    if (previous && previous->parent() == bar)
        previous->deleteLater();
}

QPixmap PngImage(const QString &resource)
{
    // Named so, with no guessing, the image is read without loading every image plugin (JPEG, GIF, ...)
    // to ask whether it knows the format: three libraries on the way to the first paint that no icon needs.
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon PngIcon(const QString &resource)
{
    // The renders made at build time (resources/CMakeLists.txt), by scale.
    static const struct
    {
        qreal scale;
        const char *suffix;
    } renders[] = {{1.5, "@1.5x"}, {2, "@2x"}, {3, "@3x"}};
    QIcon icon(PngImage(resource));
    // Only the renders the screens ask for are read: one per scale, the smallest at least as large.
    bool wanted[std::size(renders)] = {};
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const qreal scale = screen->devicePixelRatio();
        if (scale <= 1.0)
            continue;
        size_t i = 0;
        while (i + 1 < std::size(renders) && renders[i].scale < scale)
            ++i;
        wanted[i] = true;
    }
    const QString stem = resource.chopped(4); // ".png"
    for (size_t i = 0; i < std::size(renders); ++i)
        if (wanted[i])
            icon.addPixmap(PngImage(stem + QLatin1String(renders[i].suffix) + QStringLiteral(".png")));
    return icon;
}
