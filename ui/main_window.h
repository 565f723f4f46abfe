#pragma once

#include "text/counters.h"

#include <QByteArray>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TEdit;
class TReadOnlyEdit;
class BaseModel;
class TListView;
class TMemo;

// The program's icon at every size it is rendered in (window, task switcher, About tab).
QIcon ApplicationIcon();

// The program's one window. Controls keep their names; handlers are named after the control and the
// event, and run in the order of steps the program's behaviour depends on. Handlers of one tab live
// in a source file of their own (main_window_<tab>.cpp).
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Status bar panel texts, 0..3.
    QString PanelText(int panel) const;

    // Runs the close sequence once (also when the session ends or the process is asked to stop).
    void CloseFromOutside();
    // Another copy of the program holds the data folder: the close writes none of that copy's files,
    // and the run's base goes beside the base file, as for a base that could not be read.
    void SetDataFolderHeldElsewhere();

signals:
    // The close sequence is about to run; emitted once.
    void closeStarted();

public:
    // Window
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    TReadOnlyEdit *Edit1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanels[4] = {};
    QMenu *PopupMenu1 = nullptr;

    // Tab 1: description
    QLabel *Label1 = nullptr;
    TMemo *Memo1 = nullptr;
    QLabel *Label20 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QToolButton *sbZnak = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;

    // Tab 2: base
    QLabel *Label4 = nullptr;
    BaseModel *Base = nullptr;      // the description base, the one store of its entries
    TListView *ListView1 = nullptr; // a view over Base

    QLabel *Label7 = nullptr;
    TEdit *Edit2 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *lOpisy = nullptr;
    TMemo *Memo2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QAction *Usu1 = nullptr;
    QAction *Usuwszystkie1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Zmie1 = nullptr;
    QAction *Przeniewgre1 = nullptr;
    QAction *Przeniewd1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Zaznaczwszystkie1 = nullptr;
    QAction *Kopiujdoschowka1 = nullptr;

    // Tab 3: settings
    QLabel *Image3 = nullptr;
    QLabel *Label15 = nullptr;
    QCheckBox *cbAutoCopy = nullptr;
    QCheckBox *cbAutoAdd = nullptr;
    QCheckBox *cbClose = nullptr;
    QCheckBox *cbClean = nullptr;
    QCheckBox *cbNotAdd = nullptr;
    QFrame *Panel2 = nullptr;
    QRadioButton *rbGG = nullptr;
    QRadioButton *rbTlen = nullptr;
    QCheckBox *cbLimit = nullptr;

    // Tab 4: about
    QLabel *lTolvan2 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lTolvan1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;

    // Start and close
    void FormCreate();
    void FormClose();

    // Description tab
    void Memo1Change();
    void Button1Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Edit1Click();
    void Edit1Enter();

    // Text styles and special characters
    void ComboBox2Change();
    void ComboBox1Change();

    // Base tab
    void ListView1Change(int item);
    void ListView1SelectItem(int item, bool selected);
    void u(int item);
    void ListView1Edited(int item, QByteArray &s);
    void TabSheet2Enter();
    void PopupMenu1Popup();
    void BitBtn1Click();
    void BitBtn2Click();
    void Usuwszystkie1Click();
    void Zmie1Click();
    void Przeniewgre1Click();
    void Przeniewd1Click();
    void Zaznaczwszystkie1Click();
    void Kopiujdoschowka1Click();
    void Edit2Change();

    // Settings and About tabs
    void rbGGClick();
    void rbTlenClick();
    void cbLimitClick();
    void Label12Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void CreateDescriptionTab();
    void CreateBaseTab();
    void CreateSettingsTab();
    void CreateAboutTab();
    void ConnectEvents();
    // Accessible names and descriptions (main_window_accessibility.cpp).
    void SetAccessibleNames();
    // sbZnak is named after the character it inserts; run whenever its caption changes.
    void NameCharacterButton();

    // The box whose counters the status bar shows: Memo1 on the first tab, Memo2 on the second.
    TMemo *ActiveBox() const;
    void SetPanels(const CounterTexts &texts);
    // rbGGClick and rbTlenClick with the network's limit value.
    void ApplyNetworkLimit(int n);
    // lOpisy shows the number of entries, whole.
    void ShowCount(int count);
    void PlaceCount();
    // Follows the keyboard focus between the controls of this window; runs TabSheet2Enter.
    void FocusMoved(QWidget *now);
    // A page switch leaves the focus on the page shown, when it was on the page that went away.
    void PageHiding(QWidget *page);
    void PageShown(QWidget *page);

    bool m_closed = false;
    bool m_iconSet = false; // the window icon waits for the first paint
    int m_shownCount = 0;   // what lOpisy shows
    // Where FormCreate placed the window; the first showing puts it there again where the platform did not.
    QPoint m_placedPosition;
    bool m_shown = false;
    // False when the base file was there at start but could not be read in full: it is then never
    // replaced, and the run's base is saved beside it.
    bool m_baseReadInFull = true;
    bool m_ownsDataFolder = true;
    // The position read at start: kept at close where the platform cannot tell where the window stands.
    QPoint m_startPosition;
    QPointer<QWidget> m_lastFocus; // the control of this window that had the focus last
    bool m_focusToShownPage = false;
    QMetaObject::Connection m_focusConnection;
};
