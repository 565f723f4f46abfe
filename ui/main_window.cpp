#include "ui/main_window.h"

#include "base/base_model.h"
#include "settings/settings.h"
#include "text/codec.h"
#include "text/styles.h"
#include "ui/appearance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

// The window is laid out for Tahoma. Where the system has none, Debian's fonts-wine ships a
// compatible face in a folder fontconfig does not scan.
void EnsureTahoma()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // One family is looked up, not the list of all: that list reads every family's styles, a
    // third of the start.
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QFont PixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(PngImage(QStringLiteral(":/app/tolvan_%1.png").arg(size)));
    return icon;
}

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    EnsureTahoma();
    // Before the controls are made, so that none lays out its text in another font first. Designer
    // gives fonts in points, and the window is laid out in pixels at any resolution.
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(0, 0);
    CompleteControls();
    FitToDesktop();
    // Made after the controls, so that it is destroyed after them: the list shows it to the end.
    Base = new BaseModel(this);
    ListView1->SetBase(Base);
    SetAccessibleNames();
    ConnectEvents();
    FormCreate();
}

TForm1::~TForm1()
{
    // The window is hidden while its base class is destroyed, and the focus moves then: nothing of the
    // form may run by that time.
    disconnect(m_focusConnection);
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        page->removeEventFilter(this);
}

void TForm1::CompleteControls()
{
    QFont nameFont = PixelFont(QStringLiteral("Verdana"), 56);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    lTolvan1->setFont(nameFont);
    lTolvan2->setFont(nameFont);
    QFont link = Label12->font();
    link.setUnderline(true);
    Label12->setFont(link);

    // Pictures are read in code, as PNG by name: a picture of the form would be read with its format
    // guessed, which loads every image plugin (JPEG, GIF, ...) on the way to the first paint.
    const char *const tabIcons[4] = {"tab_description", "tab_base", "tab_settings", "tab_about"};
    for (int i = 0; i < 4; ++i)
        PageControl1->setTabIcon(i, PngIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(tabIcons[i]))));
    ListView1->SetItemIcon(PageControl1->tabIcon(0)); // image 0 of the tab images
    BitBtn1->setIcon(PngIcon(QStringLiteral(":/icons/add.png")));
    BitBtn2->setIcon(PngIcon(QStringLiteral(":/icons/remove.png")));

    // The lists' items are the program's own tables.
    ComboBox2->addItems(StyleCaptions());
    ComboBox2->setMaxVisibleItems(StyleCount);
    ComboBox2->setCurrentIndex(-1);
    const QByteArray palette = PaletteBytes();
    for (char c : palette)
        ComboBox1->addItem(DecodeText(QByteArray(1, c)));
    ComboBox1->setMaxVisibleItems(int(palette.size()));
    ComboBox1->setCurrentIndex(-1);

    Label10->setText(QStringLiteral(TOLVAN_AUTHOR));
    Label12->setText(QStringLiteral(TOLVAN_CONTACT));
    Label12->adjustSize();

    StatusPanels[0] = StatusPanel0;
    StatusPanels[1] = StatusPanel1;
    StatusPanels[2] = StatusPanel2;
    StatusPanels[3] = StatusPanel3;
    for (QLabel *panel : StatusPanels)
        StatusBar1->addWidget(panel);

    N1->setSeparator(true);
    N2->setSeparator(true);
    // The tab order in code: a form has one chain, which would link each page's last control to the
    // next page's first, and Qt 6.6 and later then move a page's controls around in the focus chain.
    auto chain = [](std::initializer_list<QWidget *> widgets) {
        for (auto it = widgets.begin(); it + 1 != widgets.end(); ++it)
            setTabOrder(*it, *(it + 1));
    };
    chain({Memo1, ComboBox1, ComboBox2, Button1, Button3, Button5, Button6});
    chain({ListView1, Edit2, Memo2, BitBtn1, BitBtn2});
    chain({cbAutoCopy, cbAutoAdd, cbClose, cbClean, cbNotAdd, rbGG, rbTlen, cbLimit});
    chain({Edit1, PageControl1});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions(
        {Usu1, Usuwszystkie1, N1, Zmie1, Przeniewgre1, Przeniewd1, N2, Zaznaczwszystkie1, Kopiujdoschowka1});
    // Either Enter key edits; the menu names the first, the keypad's Enter.
    Zmie1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    // The menu's keys act while the base list or its in-place editor has the focus.
    ListView1->addActions(PopupMenu1->actions());
}

void TForm1::ConnectEvents()
{
    connect(Memo1, &TMemo::changed, this, &TForm1::Memo1Change);
    connect(Memo1, &TMemo::entered, this, &TForm1::Memo1Change);
    connect(Memo2, &TMemo::changed, this, &TForm1::Memo1Change);
    connect(Edit1, &TPasteableEdit::clicked, this, &TForm1::Edit1Click);
    connect(Edit1, &TPasteableEdit::entered, this, &TForm1::Edit1Enter);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    connect(ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(sbZnak, &QToolButton::clicked, this, &TForm1::ComboBox1Change);

    // The list's handlers run inside its calls, per entry, in order; ListView1Edited changes the text
    // the list stores after it.
    connect(ListView1, &TListView::change, this, &TForm1::ListView1Change, Qt::DirectConnection);
    connect(ListView1, &TListView::selectItem, this, &TForm1::ListView1SelectItem, Qt::DirectConnection);
    // Gestures over many entries change their flags in one pass; ListView1SelectMany has the entries' events'
    // effect (the argument is there).
    connect(ListView1, &TListView::selectedMany, this, &TForm1::ListView1SelectMany, Qt::DirectConnection);
    ListView1->SetOnePass(true);
    connect(ListView1, &TListView::editing, this, &TForm1::u, Qt::DirectConnection);
    connect(ListView1, &TListView::edited, this, &TForm1::ListView1Edited, Qt::DirectConnection);
    connect(ListView1, &TListView::shortcutKeyPressed, this, &TForm1::PopupMenu1Popup, Qt::DirectConnection);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(pos)); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    connect(Usu1, &QAction::triggered, this, &TForm1::BitBtn2Click);
    connect(Usuwszystkie1, &QAction::triggered, this, &TForm1::Usuwszystkie1Click);
    connect(Zmie1, &QAction::triggered, this, &TForm1::Zmie1Click);
    connect(Przeniewgre1, &QAction::triggered, this, &TForm1::Przeniewgre1Click);
    connect(Przeniewd1, &QAction::triggered, this, &TForm1::Przeniewd1Click);
    connect(Zaznaczwszystkie1, &QAction::triggered, this, &TForm1::Zaznaczwszystkie1Click);
    connect(Kopiujdoschowka1, &QAction::triggered, this, &TForm1::Kopiujdoschowka1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FocusMoved(now); });
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        page->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { m_focusToShownPage = false; });

    // Check boxes and radio buttons run their handlers on every change of state, by the user or by
    // the program, enabled or not; a radio button only for the one that becomes checked.
    connect(cbLimit, &QCheckBox::toggled, this, &TForm1::cbLimitClick);
    connect(rbGG, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbGGClick();
    });
    connect(rbTlen, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbTlenClick();
    });
    Label12->installEventFilter(this);
    PopupMenu1->installEventFilter(this);
}

QString TForm1::PanelText(int panel) const
{
    return StatusPanels[panel]->text();
}

void TForm1::SetPanels(const CounterTexts &texts)
{
    for (int i = 0; i < 3; ++i)
        if (texts.panel[i])
            StatusPanels[i]->setText(*texts.panel[i]);
}

TMemo *TForm1::ActiveBox() const
{
    if (PageControl1->currentWidget() == TabSheet1)
        return Memo1;
    if (PageControl1->currentWidget() == TabSheet2)
        return Memo2;
    return nullptr;
}

void TForm1::FocusMoved(QWidget *now)
{
    // The window losing the activation takes the focus from its control, and getting the activation
    // back returns it there; a popup or another window in between is not a control of this window.
    // So the page is entered only when the focus comes to it from another control of this window.
    if (!now || !isAncestorOf(now))
        return;
    const QWidget *previous = m_lastFocus;
    m_lastFocus = now;
    if (previous && TabSheet2->isAncestorOf(now) && !TabSheet2->isAncestorOf(previous))
        TabSheet2Enter();
}

// A page switch gives the focus to the page itself, not to a control on it: Qt would hand it to the
// control of the new page that had it last, which would count as entering that control (Memo1's
// refresh would overwrite an entry picked on the base tab). While a page with the focus inside is
// being hidden the focus is taken away, so that Qt neither moves it to the next control of the
// window nor hands it on; the page shown next takes it.
void TForm1::PageHiding(QWidget *page)
{
    if (!page->isHidden())
        return;
    // A page that holds the focus itself has lost it already when its switch hides it.
    QWidget *focus = QApplication::focusWidget();
    if (focus ? !page->isAncestorOf(focus) : m_lastFocus != page)
        return;
    m_focusToShownPage = true;
    if (focus)
        focus->clearFocus();
}

void TForm1::PageShown(QWidget *page)
{
    if (!m_focusToShownPage || page != PageControl1->currentWidget())
        return;
    m_focusToShownPage = false;
    page->setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabSheet1 || watched == TabSheet2 || watched == TabSheet3 || watched == TabSheet4) {
        // A page gets its size when it is first shown.
        if (watched == TabSheet2 && event->type() == QEvent::Resize)
            PlaceCount();
        if (event->type() == QEvent::Hide && !event->spontaneous())
            PageHiding(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::Show && !event->spontaneous())
            PageShown(static_cast<QWidget *>(watched));
    }
    // While the context menu is open its keys are the menu's (arrows, letters, Esc), not the list's.
    if (watched == PopupMenu1 && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (watched == Label12 && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && Label12->rect().contains(mouse->position().toPoint()))
            Label12Click();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control used: a focused button is pressed, otherwise OK is the window's default
    // button while the first tab is shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()); button && isAncestorOf(button)) {
            button->click();
            return;
        }
        if (PageControl1->currentWidget() == TabSheet1) {
            Button1Click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        emit closeStarted();
        FormClose();
    }
    event->accept();
}

void TForm1::paintEvent(QPaintEvent *event)
{
    // The icon's seven sizes are decoded when it is set, and X11 gets them all at once: a tenth of the
    // start. Nothing needs them before the window is first drawn, so they follow the first paint.
    if (!m_iconSet) {
        m_iconSet = true;
        QTimer::singleShot(0, this, [this] { setWindowIcon(ApplicationIcon()); });
    }
    QWidget::paintEvent(event);
}

void TForm1::CloseFromOutside()
{
    if (!m_closed)
        close();
}

void TForm1::SaveFromOutside()
{
    if (!m_closed)
        WriteRun(GatherSettings());
}

void TForm1::SaveWithoutDisplay()
{
    if (m_closed)
        return;
    m_closed = true;
    emit closeStarted();
    WriteRun(GatherSettings());
}

void TForm1::SetDataFolderHeldElsewhere()
{
    m_ownsDataFolder = false;
}
