#include "ui/main_window.h"

#include "base/base_model.h"
#include "text/codec.h"
#include "text/styles.h"
#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/controls/edit.h"
#include "ui/controls/read_only_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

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

// Our icons are PNG, which Qt reads itself. Named so, with no guessing, the image is read without
// loading every image plugin (JPEG, GIF, ...) to ask whether it knows the format: three libraries
// on the way to the first paint that no icon needs.
QPixmap PngImage(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon PngIcon(const QString &resource)
{
    return QIcon(PngImage(resource));
}

// Tabs as narrow as the window's design needs: the platform style pads them for larger windows.
class CompactTabStyle : public QProxyStyle
{
public:
    explicit CompactTabStyle(QObject *owner) : QProxyStyle(nullptr) { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

void SetTabChain(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QFont TahomaFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

template <typename W> W *Place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Captions are never cut: where this platform's font or check mark is wider than the design
// allowed for, a control grows to the right of its place.
template <typename W> W *FitWidth(W *widget)
{
    if (widget->sizeHint().width() > widget->width())
        widget->resize(widget->sizeHint().width(), widget->height());
    return widget;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *label = Place(new QLabel(text, parent), name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    return FitWidth(label);
}

QLabel *MakePicture(QWidget *parent, const char *name, const QString &resource, int left, int top, int size)
{
    auto *picture = Place(new QLabel(parent), name, left, top, size, size);
    picture->setPixmap(PngIcon(resource).pixmap(size, size));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

QFrame *MakePanel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *panel = Place(new QFrame(parent), name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

QAction *MakeAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The base list dispatches these keys itself (also from its in-place editor), so the shortcut
    // is only shown in the menu and never fires on its own.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

QAction *MakeSeparator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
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
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tolvan"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(TahomaFont());
    setFixedSize(344, 338);
    move(0, 0);

    CreateControls();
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

void TForm1::CreateControls()
{
    Edit1 = Place(new TReadOnlyEdit(this), "Edit1", 4, 292, 335, 21);
    Edit1->SetMaxLength(70);
    Edit1->setToolTip(QStringLiteral("Ten tekst wklej do komunikatora, aby mieć pionowy opis"));

    PageControl1 = Place(new QTabWidget(this), "PageControl1", 4, 4, 336, 282);
    PageControl1->setIconSize(QSize(16, 16));
    // All four tabs stand side by side, as the window was designed; no scroll arrows.
    PageControl1->tabBar()->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    PageControl1->tabBar()->setStyle(new CompactTabStyle(PageControl1->tabBar()));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(TabSheet1, PngIcon(QStringLiteral(":/icons/tab_description.png")), QStringLiteral("O&pis"));
    PageControl1->addTab(TabSheet2, PngIcon(QStringLiteral(":/icons/tab_base.png")), QStringLiteral("&Baza opisów"));
    PageControl1->addTab(TabSheet3, PngIcon(QStringLiteral(":/icons/tab_settings.png")), QStringLiteral("U&stawienia"));
    PageControl1->addTab(TabSheet4, PngIcon(QStringLiteral(":/icons/tab_about.png")), QStringLiteral("O P&rogramie"));

    StatusBar1 = Place(new QStatusBar(this), "StatusBar1", 0, 317, 344, 21);
    StatusBar1->setSizeGripEnabled(false);
    static const int widths[4] = {90, 80, 70, 50};
    static const char *const initial[4] = {"Znaków: ", "Wierszy: ", "Zostało: ", ""};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(QString::fromUtf8(initial[i]), StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    StatusPanels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CreateDescriptionTab();
    CreateBaseTab();
    CreateSettingsTab();
    CreateAboutTab();

    setTabOrder(Edit1, PageControl1);
}

void TForm1::CreateDescriptionTab()
{
    QWidget *tab = TabSheet1;
    Label1 = MakeLabel(tab, "Label1", QStringLiteral("Wpisz swój opis:"), 16, 8, 79, 13);
    Memo1 = Place(new TMemo(tab), "Memo1", 8, 24, 313, 162);
    Memo1->setFont(TahomaFont());
    Memo1->SetMaxLength(70);
    Label20 = MakeLabel(tab, "Label20", QStringLiteral("Styl tekstu:"), 16, 198, 55, 13);
    ComboBox2 = Place(new QComboBox(tab), "ComboBox2", 77, 194, 106, 21);
    ComboBox2->addItems(StyleCaptions());
    ComboBox2->setMaxVisibleItems(StyleCount);
    ComboBox2->setCurrentIndex(-1);
    Label6 = MakeLabel(tab, "Label6", QStringLiteral("Dodaj znak:"), 192, 198, 57, 13);
    ComboBox1 = Place(new QComboBox(tab), "ComboBox1", 255, 194, 40, 21);
    const QByteArray palette = PaletteBytes();
    for (char c : palette)
        ComboBox1->addItem(DecodeText(QByteArray(1, c)));
    ComboBox1->setMaxVisibleItems(int(palette.size()));
    ComboBox1->setCurrentIndex(-1);
    sbZnak = Place(new QToolButton(tab), "sbZnak", 300, 194, 21, 21);
    sbZnak->setFocusPolicy(Qt::NoFocus);
    sbZnak->setAutoRaise(true);
    sbZnak->setToolTip(QStringLiteral("Naciśnij, aby dodać znak"));

    Button1 = Place(new QPushButton(QStringLiteral("&OK"), tab), "Button1", 8, 222, 75, 25);
    Button1->setToolTip(QStringLiteral("Przerób opis na gotowy do wklejenia"));
    Button1->setDefault(true);
    Button3 = Place(new QPushButton(QStringLiteral("&Kopiuj"), tab), "Button3", 87, 222, 75, 25);
    Button3->setToolTip(QStringLiteral("Kopiuj tekst do schowka"));
    Button5 = Place(new QPushButton(QStringLiteral("&Wyczyść"), tab), "Button5", 167, 222, 75, 25);
    Button5->setToolTip(QStringLiteral("Wyczyść pole opisu"));
    Button6 = Place(new QPushButton(QStringLiteral("&Dodaj"), tab), "Button6", 246, 222, 75, 25);
    Button6->setToolTip(QStringLiteral("Dodaj opis do bazy opisów"));

    SetTabChain({Memo1, ComboBox1, ComboBox2, Button1, Button3, Button5, Button6});
}

void TForm1::CreateBaseTab()
{
    QWidget *tab = TabSheet2;
    Label4 = MakeLabel(tab, "Label4", QStringLiteral("Lista opisów:"), 16, 8, 62, 13);
    ListView1 = Place(new TListView(tab), "ListView1", 8, 24, 312, 106);
    ListView1->setFont(TahomaFont());
    ListView1->setIconSize(QSize(16, 16));
    ListView1->SetItemIcon(PngIcon(QStringLiteral(":/icons/tab_description.png"))); // image 0 of the tab images
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Label7 = MakeLabel(tab, "Label7", QStringLiteral("Szukaj:"), 15, 143, 35, 13);
    Edit2 = Place(new TEdit(tab), "Edit2", 56, 140, 161, 21);
    Label19 = MakeLabel(tab, "Label19", QStringLiteral("Ilośc opisów:"), 232, 143, 62, 13);
    lOpisy = MakeLabel(tab, "lOpisy", QStringLiteral("0"), 300, 143, 6, 13); // grows with the count
    Memo2 = Place(new TMemo(tab), "Memo2", 8, 170, 230, 72);
    Memo2->SetMaxLength(70);
    BitBtn1 = Place(new QPushButton(PngIcon(QStringLiteral(":/icons/add.png")), QStringLiteral("&Dodaj"), tab),
                    "BitBtn1", 248, 170, 72, 32);
    BitBtn1->setToolTip(QStringLiteral("Dodaj opis do bazy"));
    BitBtn2 = Place(new QPushButton(PngIcon(QStringLiteral(":/icons/remove.png")), QStringLiteral("&Usuń"), tab),
                    "BitBtn2", 248, 210, 72, 32);
    BitBtn2->setToolTip(QStringLiteral("Usuń opis z bazy"));

    SetTabChain({ListView1, Edit2, Memo2, BitBtn1, BitBtn2});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Usu1 = MakeAction(PopupMenu1, "Usu1", QStringLiteral("&Usuń"), QKeySequence(Qt::Key_Delete));
    Usuwszystkie1 = MakeAction(PopupMenu1, "Usuwszystkie1", QStringLiteral("Usuń &wszystkie"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = MakeSeparator(PopupMenu1, "N1");
    // Either Enter key edits; the menu names the key Enter.
    Zmie1 = MakeAction(PopupMenu1, "Zmie1", QStringLiteral("Z&mień"), QKeySequence(Qt::Key_Enter));
    Przeniewgre1 = MakeAction(PopupMenu1, "Przeniewgre1", QStringLiteral("Przenieś w &góre"),
                              QKeySequence(Qt::CTRL | Qt::Key_Up));
    Przeniewd1 =
        MakeAction(PopupMenu1, "Przeniewd1", QStringLiteral("Przenieś w &dół"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    N2 = MakeSeparator(PopupMenu1, "N2");
    Zaznaczwszystkie1 = MakeAction(PopupMenu1, "Zaznaczwszystkie1", QStringLiteral("&Zaznacz wszystkie"),
                                   QKeySequence(Qt::CTRL | Qt::Key_A));
    Kopiujdoschowka1 = MakeAction(PopupMenu1, "Kopiujdoschowka1", QStringLiteral("&Kopiuj do schowka"),
                                  QKeySequence(Qt::CTRL | Qt::Key_C));
}

void TForm1::CreateSettingsTab()
{
    QWidget *tab = TabSheet3;
    Image3 = MakePicture(tab, "Image3", QStringLiteral(":/icons/options.png"), 16, 16, 32);
    Label15 = MakeLabel(tab, "Label15", QStringLiteral("Po naciśnięciu \"OK\":"), 64, 16, 110, 13);
    auto check = [tab](const char *name, const QString &caption, int top, int width, bool checked) {
        auto *box = FitWidth(Place(new QCheckBox(caption, tab), name, 82, top, width, 17));
        box->setChecked(checked);
        return box;
    };
    cbAutoCopy = check("cbAutoCopy", QStringLiteral("&Kopiuj opis do schowka"), 35, 129, true);
    cbAutoAdd = check("cbAutoAdd", QStringLiteral("&Dodaj opis do bazy"), 58, 113, true);
    cbClose = check("cbClose", QStringLiteral("Z&amknij program"), 80, 97, false);
    cbClean = check("cbClean", QStringLiteral("&Czyść pole opisu"), 104, 97, false);
    cbNotAdd = check("cbNotAdd", QStringLiteral("&Nie dodawaj opisu, gdy już istnieje"), 127, 193, true);
    Panel2 = MakePanel(tab, "Panel2", 64, 156, 233, 76);
    rbGG = FitWidth(
        Place(new QRadioButton(QStringLiteral("Limit do 70 znaków (sieć &GG)"), Panel2), "rbGG", 16, 24, 153, 17));
    rbGG->setChecked(true);
    rbTlen = FitWidth(Place(new QRadioButton(QStringLiteral("Limit do 100 znaków (sieć &Tlen)"), Panel2), "rbTlen",
                            16, 47, 177, 17));
    // Over the panel's top edge, like a group title.
    cbLimit = check("cbLimit", QStringLiteral("Limit znaków"), 150, 79, true);
    cbLimit->setAutoFillBackground(true);
    cbLimit->raise();

    SetTabChain({cbAutoCopy, cbAutoAdd, cbClose, cbClean, cbNotAdd, rbGG, rbTlen, cbLimit});
}

void TForm1::CreateAboutTab()
{
    QWidget *tab = TabSheet4;
    QFont nameFont(QStringLiteral("Verdana"));
    nameFont.setPixelSize(56);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    auto name = [&](const char *objectName, int left, int top, const QColor &color) {
        QLabel *label = MakeLabel(tab, objectName, QStringLiteral("Tolvan"), left, top, 232, 59);
        label->setFont(nameFont);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        return label;
    };
    // Created first, so drawn under the light name: a shadow 3 pixels to the right and below.
    lTolvan2 = name("lTolvan2", 83, 25, QColor(0, 0, 255));
    Label17 = MakeLabel(tab, "Label17", QStringLiteral("Wersja 1.4"), 80, 90, 232, 13);
    Label17->setAlignment(Qt::AlignHCenter);
    Label17->setFont(TahomaFont());
    Image1 = MakePicture(tab, "Image1", QStringLiteral(":/icons/tolvan.png"), 32, 32, 32);
    lTolvan1 = name("lTolvan1", 80, 22, QColor(128, 128, 255));

    Panel1 = MakePanel(tab, "Panel1", 16, 136, 296, 101);
    Image2 = MakePicture(Panel1, "Image2", QStringLiteral(":/icons/author.png"), 16, 16, 32);
    Label9 = MakeLabel(Panel1, "Label9", QStringLiteral("Autor:"), 64, 16, 36, 13);
    Label10 = MakeLabel(Panel1, "Label10", QStringLiteral(TOLVAN_AUTHOR), 102, 17, 180, 13);
    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("E-Mail:"), 64, 32, 36, 13);
    Label12 = MakeLabel(Panel1, "Label12", QStringLiteral(TOLVAN_CONTACT), 102, 32, 180, 13);
    QFont link = Label12->font();
    link.setUnderline(true);
    Label12->setFont(link);
    Label12->adjustSize();
    QPalette linkPalette = Label12->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    Label12->setPalette(linkPalette);
    Label12->setToolTip(QStringLiteral("Napisz e-mail do autora"));
    Label13 = MakeLabel(Panel1, "Label13", QStringLiteral("Program jest darmowy."), 64, 55, 220, 13);
    Label14 = MakeLabel(Panel1, "Label14", QStringLiteral("Wszelkie prawa zastrzeżone."), 64, 72, 220, 13);
}

void TForm1::ConnectEvents()
{
    connect(Memo1, &TMemo::changed, this, &TForm1::Memo1Change);
    connect(Memo1, &TMemo::entered, this, &TForm1::Memo1Change);
    connect(Memo2, &TMemo::changed, this, &TForm1::Memo1Change);
    Edit1->OnClick = [this] { Edit1Click(); };
    Edit1->OnEnter = [this] { Edit1Enter(); };
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(sbZnak, &QToolButton::clicked, this, [this] { ComboBox1Change(); });

    ListView1->OnChange = [this](int item) { ListView1Change(item); };
    ListView1->OnSelectItem = [this](int item, bool selected) { ListView1SelectItem(item, selected); };
    ListView1->OnEditing = [this](int item) { u(item); };
    ListView1->OnEdited = [this](int item, QByteArray &s) { ListView1Edited(item, s); };
    ListView1->OnShortcutKey = [this](QKeyEvent *event) { return ListView1ShortcutKey(event); };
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
    connect(Edit2, &TEdit::changed, this, &TForm1::Edit2Change);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FocusMoved(now); });
    for (QWidget *page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        page->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { m_focusToShownPage = false; });

    // Check boxes and radio buttons run their handlers on every change of state, by the user or by
    // the program, enabled or not; a radio button only for the one that becomes checked.
    connect(cbLimit, &QCheckBox::toggled, this, [this] { cbLimitClick(); });
    connect(rbGG, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbGGClick();
    });
    connect(rbTlen, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbTlenClick();
    });
    Label12->installEventFilter(this);
}

QString TForm1::PanelText(int panel) const { return StatusPanels[panel]->text(); }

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

void TForm1::SetDataFolderHeldElsewhere()
{
    m_ownsDataFolder = false;
}
