// Start and close: what the program keeps between runs is read when the window is created and
// written when it closes. Applying a value to a control runs that control's handlers, so the order
// of the steps decides the state after start.
#include "ui/main_window.h"

#include "base/base_file.h"
#include "settings/platform/data_folder.h"
#include "settings/settings.h"
#include "text/codec.h"
#include "ui/controls/list_view.h"
#include "ui/controls/memo.h"
#include "ui/window_position.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

void TForm1::FormCreate()
{
    PageControl1->setCurrentWidget(TabSheet1);
    Memo1->setFocus(Qt::OtherFocusReason);
    m_baseReadInFull = LoadBase(*Base, GetDataFolder() + BaseFileName());
    // Every change of the base reaches the views through these signals; the close asks whether any came.
    const auto changed = [this] { m_baseChanged = true; };
    connect(Base, &QAbstractItemModel::rowsInserted, this, changed);
    connect(Base, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(Base, &QAbstractItemModel::rowsMoved, this, changed);
    connect(Base, &QAbstractItemModel::dataChanged, this, changed);
    connect(Base, &QAbstractItemModel::modelReset, this, changed);
    connect(Base, &QAbstractItemModel::layoutChanged, this, changed);

    const Settings s = LoadSettings(GetDataFolder() + SettingsFileName(), &m_settingsReadInFull);
    m_loadedSettings = s;
    cbAutoCopy->setChecked(s.CopyToClipboard);
    cbAutoAdd->setChecked(s.AddToBase);
    cbClose->setChecked(s.CloseAfterOK);
    cbLimit->setChecked(s.CharsLimit); // runs cbLimitClick when the state changes
    cbClean->setChecked(s.Clear);
    sbZnak->setText(DecodeText(s.LastString));
    NameCharacterButton();
    // Choosing an item by program inserts nothing: the palette inserts on the user's activation only.
    ComboBox1->setCurrentIndex(s.LastIndex >= 0 && s.LastIndex < ComboBox1->count() ? s.LastIndex : -1);
    m_startPosition = QPoint(s.Left, s.Top);
    m_placedPosition = pos();
    if (PlatformPlacesWindows()) {
        m_placedPosition = PositionOnScreen(m_startPosition, size());
        move(m_placedPosition);
    }
    Memo1->SetText(s.LastStatus); // runs Memo1Change when the text changes
    if (s.Limit)
        rbGG->setChecked(true); // runs rbGGClick when it becomes checked
    else
        rbTlen->setChecked(true);
    // The rows go in together: one change of the box, and the refresh runs once, after the last row,
    // as nothing is shown before the window is.
    Memo1->AddLines(s.Rows);

    if (const int index = ComboBox1->findText(sbZnak->text(), Qt::MatchExactly); index >= 0)
        ComboBox1->setCurrentIndex(index);
    cbLimitClick();
    SetPanels(StartCounters(Memo1->LineCount()));
    Label12->setCursor(Qt::PointingHandCursor);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Qt on Windows makes a window by its visible frame, leaving out the invisible border that Windows 10
    // and later keep around it, only when a screen holds the frame's top left corner. A window saved
    // partly off the left or top edge would come up that border's width (7 pixels at 100 %) further
    // right at every start. The window exists by now, not yet shown: moving it again puts it exactly.
    if (!m_shown) {
        m_shown = true;
        if (PlatformPlacesWindows() && pos() != m_placedPosition)
            move(m_placedPosition);
        FollowScreen();
    }
    QWidget::showEvent(event);
}

void TForm1::FormClose()
{
    if (!WriteRun(GatherSettings()))
        QApplication::quit();
}

// Reads only what the controls hold in this process (states, texts, the position Qt last learned, the
// box's lines laid out by Qt's own text engine): it asks the display server nothing, so it also runs
// after the server has gone.
Settings TForm1::GatherSettings() const
{
    Settings s;
    s.CopyToClipboard = cbAutoCopy->isChecked();
    s.AddToBase = cbAutoAdd->isChecked();
    s.CloseAfterOK = cbClose->isChecked();
    s.CharsLimit = cbLimit->isChecked();
    s.Limit = rbGG->isChecked();
    s.Clear = cbClean->isChecked();
    s.LastString = EncodeText(sbZnak->text());
    s.LastIndex = ComboBox1->currentIndex();
    const QPoint position = PlatformPlacesWindows() ? pos() : m_startPosition;
    s.Left = position.x();
    s.Top = position.y();
    s.Rows = Memo1->Lines();
    return s;
}

// A file that could not be read in full, or that cannot be replaced, stays as it is; what the run changed
// goes beside it: the base when the run changed it and it holds anything, the settings when they differ
// from those read. A file beside is named once a run: a later save of the same run (a session
// checkpoint, then the close) replaces the file this run wrote rather than adding another.
bool TForm1::WriteRun(const Settings &s)
{
    const QString folder = GetDataFolder();
    const QDateTime now = QDateTime::currentDateTime();
    QString baseError;
    if (m_baseReadInFull && m_ownsDataFolder)
        baseError = SaveBase(*Base, folder + BaseFileName());
    const bool notReplaced = !m_baseReadInFull || !baseError.isEmpty();
    if ((!m_ownsDataFolder || (notReplaced && m_baseChanged)) && Base->Count() > 0) {
        if (!m_addedBasePath.isEmpty()) {
            baseError = SaveBase(*Base, m_addedBasePath);
        } else {
            QString name;
            baseError = SaveBaseBeside(*Base, folder, now, &name);
            if (baseError.isEmpty())
                m_addedBasePath = folder + name;
        }
    }

    QString settingsError;
    if (m_ownsDataFolder) {
        if (m_settingsReadInFull)
            settingsError = SaveSettings(s, folder + SettingsFileName());
        Settings loaded = m_loadedSettings;
        loaded.LastStatus.clear(); // read, never written
        if ((!m_settingsReadInFull || !settingsError.isEmpty()) && s != loaded) {
            if (!m_addedSettingsPath.isEmpty()) {
                settingsError = SaveSettings(s, m_addedSettingsPath);
            } else {
                QString name;
                settingsError = SaveSettingsBeside(s, folder, now, &name);
                if (settingsError.isEmpty())
                    m_addedSettingsPath = folder + name;
            }
        }
    }

    return baseError.isEmpty() && settingsError.isEmpty();
}
