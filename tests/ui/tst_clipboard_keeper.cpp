// The text the program put on the X clipboard stays there after the program has ended, until another
// program takes the clipboard; the program never touches a clipboard it does not own. Runs the built
// program on a real X server (CTest starts this test under scripts/with-xvfb.sh) and reads and takes the clipboard
// with xclip, as another program would.
#include "test_support.h"
#include "text/codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstring>
#include <memory>

class TestClipboardKeeper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endWhileOwning_textStaysUntilAnotherProgramTakesIt_data();
    void endWhileOwning_textStaysUntilAnotherProgramTakesIt();
    void endWithoutOwning_startsNothingAndLeavesTheClipboard_data();
    void endWithoutOwning_startsNothingAndLeavesTheClipboard();
    void clipboardManagerRuns_getsTheTextAndNothingStarts();
    void keeperForAnOwnerThatLostTheClipboard_givesUp();

private:
    void startTolvan(const TempDataFolder &data);
    void pressKeys(const QString &keys);
    void endTolvan(int sig);
    void takeClipboard(const QByteArray &text);

    std::unique_ptr<QProcess> m_tolvan;
    std::unique_ptr<QProcess> m_other; // xclip serving another program's text
};

namespace {

// The description the tests copy: Polish letters and a line break.
const QString kDescription = QStringLiteral("Zażółć gęślą\njaźń");

QByteArray SettingsFile(bool copy, bool closeAfterOk)
{
    const QStringList lines = kDescription.split(QLatin1Char('\n'));
    QByteArray ini = "[Settings]\r\nCopyToClipboard=" + QByteArray(copy ? "1" : "0") +
                     "\r\nAddToBase=1\r\nCloseAfterOK=" + QByteArray(closeAfterOk ? "1" : "0") +
                     "\r\n[Status]\r\nRowsCount=" + QByteArray::number(lines.size() - 1) + "\r\n";
    for (qsizetype i = 0; i < lines.size(); ++i)
        ini += QByteArray::number(i) + "=" + EncodeText(lines[i]) + "\r\n";
    return ini;
}

// Runs a short command; its standard output, or a null array when it failed.
QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// What another program reads from the clipboard in the given target (xclip's default when empty).
QByteArray ReadClipboard(const QString &target = {})
{
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    return Run(QStringLiteral("xclip"), arguments);
}

QList<QByteArray> Targets()
{
    QList<QByteArray> targets = ReadClipboard(QStringLiteral("TARGETS")).split('\n');
    targets.removeAll(QByteArray());
    std::sort(targets.begin(), targets.end());
    return targets;
}

// Our keeper processes on this test's display that still run (an ended one that nobody reaped is
// not running).
QList<qint64> RunningKeepers()
{
    const QString keeper = QFileInfo(QStringLiteral(TOLVAN_KEEPER_EXE)).canonicalFilePath();
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != keeper)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray status = stat.readAll();
        const qsizetype state = status.lastIndexOf(')') + 2;
        if (state < 2 || state >= status.size() || status[state] == 'Z')
            continue;
        if (environ.readAll().split('\0').contains(display))
            found << pid;
    }
    return found;
}

// The atom of that name, made when make is set; XCB_ATOM_NONE when it does not exist.
xcb_atom_t Atom(xcb_connection_t *c, const char *name, bool make)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, make ? 0 : 1, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window that owns the clipboard now.
xcb_window_t ClipboardOwner()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "CLIPBOARD", true)), nullptr), &std::free);
    const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    xcb_disconnect(c);
    return window;
}

// A clipboard manager as far as the ending program can tell: it owns CLIPBOARD_MANAGER and answers
// the request to save the clipboard (SAVE_TARGETS), counting those requests.
class ClipboardManager
{
public:
    ClipboardManager() : m_c(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          screen->root_visual, 0, nullptr);
        m_manager = Atom(m_c, "CLIPBOARD_MANAGER", true);
        m_saveTargets = Atom(m_c, "SAVE_TARGETS", true);
        xcb_set_selection_owner(m_c, m_window, m_manager, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Serve(); });
    }
    ~ClipboardManager()
    {
        m_notifier.reset();
        xcb_disconnect(m_c);
    }
    bool owns() const
    {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_manager), nullptr), &std::free);
        return owner && owner->owner == m_window;
    }
    int saveRequests() const { return m_saveRequests; }

private:
    void Serve()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
                const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
                const bool save = request->selection == m_manager && request->target == m_saveTargets;
                m_saveRequests += save ? 1 : 0;
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = save ? request->property : xcb_atom_t(XCB_ATOM_NONE);
                xcb_send_event(m_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(&notify));
                xcb_flush(m_c);
            }
            std::free(event);
        }
    }

    xcb_connection_t *m_c;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_saveTargets = XCB_ATOM_NONE;
    int m_saveRequests = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

// Every program of a case ends before the next case starts, so the X server is left without clients
// between cases, and the keeper is the last one left when the program ends. A server that resets then
// (Xvfb's default) refuses connections for a moment and forgets atoms and selections: the next case's
// other program could not open the display. A desktop's server keeps its state, and so must this one.
void TestClipboardKeeper::initTestCase()
{
    QVERIFY2(!qgetenv("DISPLAY").isEmpty(), "needs an X server: run through CTest (scripts/with-xvfb.sh)");
    const char name[] = "_TOLVAN_TEST_SERVER_KEPT";
    xcb_connection_t *first = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(first));
    QVERIFY(Atom(first, name, true) != XCB_ATOM_NONE);
    xcb_disconnect(first);
    // The server handles the end of its last client at once; under load it may take longer, and
    // then this check passes without having seen the reset.
    QTest::qWait(500);
    xcb_connection_t *second = xcb_connect(nullptr, nullptr);
    const bool connected = !xcb_connection_has_error(second);
    const bool kept = connected && Atom(second, name, false) != XCB_ATOM_NONE;
    xcb_disconnect(second);
    QVERIFY2(connected && kept, "the X server reset when its last client left: start it with -noreset");
}

void TestClipboardKeeper::init()
{
    QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
}

void TestClipboardKeeper::cleanup()
{
    for (std::unique_ptr<QProcess> *process : {&m_tolvan, &m_other}) {
        if (*process && (*process)->state() != QProcess::NotRunning) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
        process->reset();
    }
    // Leave no owner behind for the next case: a keeper ends when another program takes the clipboard
    // and that one ends with it.
    if (!RunningKeepers().isEmpty()) {
        takeClipboard("koniec");
        QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
        m_other->kill();
        m_other->waitForFinished(5000);
        m_other.reset();
    }
    // The next case starts with nobody owning the clipboard: a read sent to a program that has been
    // killed but that the server has not yet let go of would get no answer.
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardOwner(), xcb_window_t(XCB_WINDOW_NONE), 5000);
}

void TestClipboardKeeper::startTolvan(const TempDataFolder &data)
{
    m_tolvan = std::make_unique<QProcess>();
    m_tolvan->setProcessEnvironment(data.programEnvironment(QStringLiteral("xcb")));
    m_tolvan->start(QStringLiteral(TOLVAN_EXE), {});
    QVERIFY2(m_tolvan->waitForStarted(), qPrintable(m_tolvan->errorString()));
    const QByteArray window = Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(m_tolvan->processId())})
                                  .split('\n')
                                  .value(0);
    QVERIFY2(!window.isEmpty(), "the window did not show");
    QVERIFY(!Run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)})
                 .isNull());
}

// Keys as the user presses them, to the window that has the focus.
void TestClipboardKeeper::pressKeys(const QString &keys)
{
    QVERIFY(!Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).isNull());
}

// Ends the program with a signal, or waits for it to end by itself when sig is 0.
void TestClipboardKeeper::endTolvan(int sig)
{
    if (sig != 0)
        ::kill(pid_t(m_tolvan->processId()), sig);
    QVERIFY(m_tolvan->waitForFinished(20000));
    QCOMPARE(m_tolvan->exitStatus(), QProcess::NormalExit);
}

// Another program puts its text on the clipboard.
void TestClipboardKeeper::takeClipboard(const QByteArray &text)
{
    if (m_other) {
        m_other->kill();
        m_other->waitForFinished(5000);
    }
    m_other = std::make_unique<QProcess>();
    m_other->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-i"),
                                             QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(m_other->waitForStarted());
    m_other->write(text);
    m_other->closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), text, 5000);
}

void TestClipboardKeeper::endWhileOwning_textStaysUntilAnotherProgramTakesIt_data()
{
    QTest::addColumn<bool>("closeAfterOk");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("sig");
    QTest::newRow("OK with the close option") << true << QStringLiteral("alt+o") << 0;
    QTest::newRow("Kopiuj, then SIGTERM") << false << QStringLiteral("alt+k") << int(SIGTERM);
    QTest::newRow("Kopiuj, then SIGINT") << false << QStringLiteral("alt+k") << int(SIGINT);
    QTest::newRow("Kopiuj, then SIGHUP") << false << QStringLiteral("alt+k") << int(SIGHUP);
}

void TestClipboardKeeper::endWhileOwning_textStaysUntilAnotherProgramTakesIt()
{
    QFETCH(bool, closeAfterOk);
    QFETCH(QString, keys);
    QFETCH(int, sig);
    const QByteArray utf8 = kDescription.toUtf8();
    TempDataFolder data;
    data.writeFile(QStringLiteral("conf.ini"), SettingsFile(true, closeAfterOk));
    takeClipboard("tekst innego programu");

    startTolvan(data);
    QList<QByteArray> targets;
    if (!closeAfterOk) {
        pressKeys(keys);
        QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), utf8, 5000);
        targets = Targets();
    }
    if (closeAfterOk)
        pressKeys(keys);
    endTolvan(sig);

    // The program has ended; its text is still there, single LF and all, in every target it offered.
    QCOMPARE(ReadClipboard(), utf8);
    QCOMPARE(ReadClipboard(QStringLiteral("UTF8_STRING")), utf8);
    QCOMPARE(ReadClipboard(QStringLiteral("text/plain")), utf8);
    if (!targets.isEmpty())
        QCOMPARE(Targets(), targets);
    QCOMPARE(RunningKeepers().size(), 1);

    // Another program copies: its text is what the clipboard holds, and nothing of ours runs any more.
    takeClipboard("nowszy tekst");
    QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
    QCOMPARE(ReadClipboard(), QByteArray("nowszy tekst"));
}

void TestClipboardKeeper::endWithoutOwning_startsNothingAndLeavesTheClipboard_data()
{
    QTest::addColumn<bool>("copyOption");
    QTest::addColumn<bool>("closeAfterOk");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("takenAfterCopy"); // another program copies after ours, before the end
    QTest::addColumn<int>("sig");
    QTest::newRow("nothing copied, SIGTERM") << true << false << QString() << false << int(SIGTERM);
    QTest::newRow("OK that does not copy, close option") << false << true << QStringLiteral("alt+o") << false << 0;
    QTest::newRow("Kopiuj, another program copies, SIGTERM")
        << true << false << QStringLiteral("alt+k") << true << int(SIGTERM);
    QTest::newRow("OK, another program copies, SIGHUP")
        << true << false << QStringLiteral("alt+o") << true << int(SIGHUP);
}

void TestClipboardKeeper::endWithoutOwning_startsNothingAndLeavesTheClipboard()
{
    QFETCH(bool, copyOption);
    QFETCH(bool, closeAfterOk);
    QFETCH(QString, keys);
    QFETCH(bool, takenAfterCopy);
    QFETCH(int, sig);
    TempDataFolder data;
    data.writeFile(QStringLiteral("conf.ini"), SettingsFile(copyOption, closeAfterOk));
    const QByteArray others = "tekst innego programu\nZażółć";
    takeClipboard(others);
    const QList<QByteArray> targets = Targets();

    startTolvan(data);
    QCOMPARE(ReadClipboard(), others); // our start leaves it alone
    if (!keys.isEmpty())
        pressKeys(keys);
    if (takenAfterCopy) {
        QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), kDescription.toUtf8(), 5000);
        takeClipboard(others);
    }
    endTolvan(sig);

    // Give a wrongly started keeper the time it would need to take the clipboard.
    QTest::qWait(500);
    QVERIFY(RunningKeepers().isEmpty());
    QCOMPARE(ReadClipboard(), others);
    QCOMPARE(Targets(), targets);
    QCOMPARE(m_other->state(), QProcess::Running);
}

// With a clipboard manager the ending program hands the text to it, as Qt does, and starts nothing.
void TestClipboardKeeper::clipboardManagerRuns_getsTheTextAndNothingStarts()
{
    TempDataFolder data;
    data.writeFile(QStringLiteral("conf.ini"), SettingsFile(true, true));
    ClipboardManager manager;
    QVERIFY(manager.owns());

    startTolvan(data);
    pressKeys(QStringLiteral("alt+o"));
    // The manager answers while the program ends: wait with the event loop running.
    QTRY_COMPARE_WITH_TIMEOUT(m_tolvan->state(), QProcess::NotRunning, 20000);
    QCOMPARE(m_tolvan->exitStatus(), QProcess::NormalExit);
    QCOMPARE(manager.saveRequests(), 1);
    QTest::qWait(500);
    QVERIFY(RunningKeepers().isEmpty());
}

// The keeper takes the clipboard only from the window it was started for, and only while that window
// still owns it: once another program has copied, it leaves that program's text alone.
void TestClipboardKeeper::keeperForAnOwnerThatLostTheClipboard_givesUp()
{
    takeClipboard("pierwszy");
    const xcb_window_t first = ClipboardOwner();
    QVERIFY(first != XCB_WINDOW_NONE);
    std::unique_ptr<QProcess> firstOwner = std::move(m_other);
    takeClipboard("drugi");
    QVERIFY(ClipboardOwner() != first);

    QProcess keeper;
    keeper.start(QStringLiteral(TOLVAN_KEEPER_EXE), {QStringLiteral("0x") + QString::number(first, 16)});
    QVERIFY(keeper.waitForStarted());
    keeper.write("nasz tekst");
    keeper.closeWriteChannel();
    QVERIFY(keeper.waitForFinished(10000));
    QCOMPARE(keeper.readAllStandardOutput(), QByteArray("n"));
    QCOMPARE(ReadClipboard(), QByteArray("drugi"));
    QCOMPARE(m_other->state(), QProcess::Running);
    firstOwner->kill();
    firstOwner->waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestClipboardKeeper)
#include "tst_clipboard_keeper.moc"
