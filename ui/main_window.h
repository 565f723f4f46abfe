#pragma once

#include "settings/settings.h"
#include "text/counters.h"
#include "ui_main_window.h"

#include <QByteArray>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class BaseModel;
class QKeyEvent;

// The program's icon at every size it is rendered in (window, task switcher, About tab).
QIcon ApplicationIcon();

// The program's one window. Its controls are the form's (main_window.ui), under their own names;
// handlers are named after the control and the event, and run in the order of steps the program's
// behaviour depends on. Handlers of one tab live in a source file of their own (main_window_<tab>.cpp).
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Status bar panel texts, 0..3.
    QString PanelText(int panel) const;

    // Runs the close sequence once (also when the session ends or the process is asked to stop).
    void CloseFromOutside();
    // Writes the run's base and settings as the close would and leaves the window open: a session
    // checkpoint, or a logout that may still be cancelled. Nothing once the close sequence has run.
    void SaveFromOutside();
    // The display server has gone and the process is about to end without a close: writes the run
    // once, from what the controls hold, and runs no close sequence after it.
    void SaveWithoutDisplay();
    // Another copy of the program holds the data folder: the close writes none of that copy's files,
    // and the run's base goes beside the base file, as for a base that could not be read.
    void SetDataFolderHeldElsewhere();

signals:
    // The close sequence is about to run; emitted once.
    void closeStarted();

public:
    // The status bar's four panels (StatusPanel0 to StatusPanel3 of the form).
    QLabel *StatusPanels[4] = {};
    // The list's context menu, made of the form's actions (Designer keeps menus only in a menu bar).
    QMenu *PopupMenu1 = nullptr;
    BaseModel *Base = nullptr; // the description base, the one store of its entries; ListView1 is a view over it

    // Start and close
    void FormCreate();
    void FormClose();
    // The close's two halves: the settings record read from the controls (the display is not asked),
    // and the writing of the base and that record; false when a file could not be written.
    Settings GatherSettings() const;
    bool WriteRun(const Settings &s);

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
    void ListView1SelectMany(int first, int count, bool selected, int before);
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
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the form cannot hold: pixel fonts, pictures, the lists' items and the build's texts.
    void CompleteControls();
    void ConnectEvents();
    // Accessible names and descriptions (main_window_accessibility.cpp).
    void SetAccessibleNames();
    // The window on the desktop it runs on (main_window_appearance.cpp): the tabs drawn by the desktop's
    // style, captions whole, text readable in its colour scheme, pictures sharp at the screen's scale.
    void FitToDesktop();
    void FitCaptions();
    void KeepTextReadable();
    void ShowSharpPictures();
    // Run once the window exists: from then on its pictures follow the scale of the screen it is on.
    void FollowScreen();
    // The search box's colours for the last search (light red when it found nothing).
    void ColourSearchBox();
    // sbZnak is named after the character it inserts; run whenever its caption changes.
    void NameCharacterButton();

    // The box whose counters the status bar shows: Memo1 on the first tab, Memo2 on the second.
    TMemo *ActiveBox() const;
    void SetPanels(const CounterTexts &texts);
    // rbGGClick and rbTlenClick with the network's limit value.
    void ApplyNetworkLimit(int n);
    // lOpisy shows the number of entries, whole.
    void ShowCount(int count);
    void ShowEntry(int item); // ListView1SelectItem's showing of a picked entry
    void PlaceCount();
    // Follows the keyboard focus between the controls of this window; runs TabSheet2Enter.
    void FocusMoved(QWidget *now);
    // A page switch leaves the focus on the page shown, when it was on the page that went away.
    void PageHiding(QWidget *page);
    void PageShown(QWidget *page);

    bool m_closed = false;
    bool m_iconSet = false;            // the window icon waits for the first paint
    int m_shownCount = 0;              // what lOpisy shows
    bool m_searchFindsNothing = false; // the search text is not empty and no entry matched it
    // Where FormCreate placed the window; the first showing puts it there again where the platform did not.
    QPoint m_placedPosition;
    bool m_shown = false;
    // False when the base file was there at start but could not be read in full: it is then never
    // replaced, and the run's base is saved beside it.
    bool m_baseReadInFull = true;
    bool m_baseChanged = false; // since it was read
    // The same for the settings file; the record read from it tells at close whether the run changed it.
    bool m_settingsReadInFull = true;
    Settings m_loadedSettings;
    bool m_ownsDataFolder = true;
    // The files beside the base and the settings file that this run went to, once it has gone there.
    QString m_addedBasePath;
    QString m_addedSettingsPath;
    // The position read at start: kept at close where the platform cannot tell where the window stands.
    QPoint m_startPosition;
    QPointer<QWidget> m_lastFocus; // the control of this window that had the focus last
    bool m_focusToShownPage = false;
    QMetaObject::Connection m_focusConnection;
};
