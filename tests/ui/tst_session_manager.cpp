// The program under an X11 session manager of the test's own (the manager's side of libSM and libICE, as
// a desktop's session manager runs it): a checkpoint and a logout that is then cancelled save the run and
// leave the window open and answering; the session's end (Die) runs the close sequence; a manager that
// crashes ends the program only after the run is saved.
#include "test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/SM/SMlib.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <vector>

class SessionManager;

class TestSessionManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkpoint_savesAndWindowStays();
    void sessionEnd_savesAndCloses_data();
    void sessionEnd_savesAndCloses();
    void managerGone_savesTheRun();
    void checkpoint_baseBeside_oneFileForTheRun();

private:
    // libSM's manager side is set up once a process.
    std::unique_ptr<SessionManager> m_manager;
};

// One XSMP session manager listening on a local ICE socket; it manages the clients that register with it.
class SessionManager
{
public:
    struct Client
    {
        SmsConn sms = nullptr;
        IceConn ice = nullptr;
        bool registered = false;
        int savesDone = 0;
        bool lastSaveSucceeded = false;
        bool closed = false;
        QSocketNotifier *notifier = nullptr;
        // Ends the connection once the program has gone (its own close, or the end of its socket).
        void Close()
        {
            notifier->setEnabled(false);
            if (sms)
                SmsCleanUp(sms);
            sms = nullptr;
            IceSetShutdownNegotiation(ice, False);
            IceCloseConnection(ice);
            closed = true;
        }
    };

    SessionManager()
    {
        s_manager = this;
        // A client that goes away must not end the manager (libICE's default handler calls exit()).
        IceSetIOErrorHandler([](IceConn) {});
        char error[256] = {};
        m_ready = SmsInitialize("tolvan-test", "1.0", &SessionManager::NewClient, this, &SessionManager::AcceptHost,
                                sizeof error, error);
        if (!m_ready) {
            m_error = QString::fromLocal8Bit(error);
            return;
        }
        int count = 0;
        IceListenObj *listeners = nullptr;
        if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
            m_ready = false;
            m_error = QString::fromLocal8Bit(error);
            return;
        }
        m_listenerArray = listeners;
        m_listeners.assign(listeners, listeners + count);
        for (IceListenObj listener : m_listeners) {
            IceSetHostBasedAuthProc(listener, &SessionManager::AcceptHost);
            char *id = IceGetListenConnectionString(listener);
            // Only the local socket: the program is told no network address.
            if (QByteArray(id).startsWith("local/") || QByteArray(id).startsWith("unix/")) {
                if (!m_address.isEmpty())
                    m_address += ',';
                m_address += id;
            }
            std::free(id);
            auto *notifier = new QSocketNotifier(IceGetListenConnectionNumber(listener), QSocketNotifier::Read);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, listener] { Accept(listener); });
            m_notifiers.emplace_back(notifier);
        }
    }
    ~SessionManager()
    {
        for (auto &client : m_clients)
            if (!client->closed)
                client->Close();
        m_notifiers.clear();
        if (m_listenerArray)
            IceFreeListenObjs(int(m_listeners.size()), m_listenerArray);
        s_manager = nullptr;
    }

    bool Ready() const { return m_ready && !m_address.isEmpty(); }
    QString Error() const { return m_error; }
    // What SESSION_MANAGER says to the program.
    QByteArray Address() const { return m_address; }
    // The client that registered last, when it is still connected.
    Client *Registered() const
    {
        for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it)
            if ((*it)->registered)
                return (*it)->closed ? nullptr : it->get();
        return nullptr;
    }

    // SaveYourself of both the program's own state and the data it shares, interaction allowed, as a
    // desktop's manager sends it at a checkpoint (shutdown false) and at a logout (shutdown true).
    static void SaveYourself(Client *client, bool shutdown)
    {
        SmsSaveYourself(client->sms, SmSaveBoth, shutdown ? True : False, SmInteractStyleAny, False);
    }
    static void ShutdownCancelled(Client *client) { SmsShutdownCancelled(client->sms); }
    static void Die(Client *client) { SmsDie(client->sms); }
    // The manager crashes: its end of the connection goes without a word.
    static void Crash(Client *client)
    {
        ::shutdown(IceConnectionNumber(client->ice), SHUT_RDWR);
        client->Close();
    }

private:
    static Bool AcceptHost(char *) { return True; }

    void Accept(IceListenObj listener)
    {
        IceAcceptStatus status;
        IceConn ice = IceAcceptConnection(listener, &status);
        if (!ice)
            return;
        auto client = std::make_unique<Client>();
        client->ice = ice;
        Client *raw = client.get();
        m_pending = raw;
        m_clients.push_back(std::move(client));
        // The connection's setup goes on over a few messages, then XSMP's own.
        auto *notifier = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read);
        raw->notifier = notifier;
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [raw] {
            if (!raw->closed && IceProcessMessages(raw->ice, nullptr, nullptr) == IceProcessMessagesIOError)
                raw->Close();
        });
        m_notifiers.emplace_back(notifier);
    }

    static Status NewClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
    {
        Client *client = s_manager->m_pending;
        for (const auto &c : s_manager->m_clients)
            if (c->ice == SmsGetIceConnection(sms))
                client = c.get();
        client->sms = sms;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        callbacks->register_client.callback = [](SmsConn sms, SmPointer data, char *previousId) -> Status {
            std::free(previousId);
            char *id = SmsGenerateClientID(sms);
            SmsRegisterClientReply(sms, id);
            std::free(id);
            static_cast<Client *>(data)->registered = true;
            return 1;
        };
        callbacks->register_client.manager_data = client;
        callbacks->interact_request.callback = [](SmsConn sms, SmPointer, int) { SmsInteract(sms); };
        callbacks->interact_done.callback = [](SmsConn, SmPointer, Bool) {};
        callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {};
        callbacks->save_yourself_phase2_request.callback = [](SmsConn sms, SmPointer) { SmsSaveYourselfPhase2(sms); };
        callbacks->save_yourself_done.callback = [](SmsConn, SmPointer data, Bool success) {
            auto *c = static_cast<Client *>(data);
            c->lastSaveSucceeded = success;
            ++c->savesDone;
        };
        callbacks->save_yourself_done.manager_data = client;
        callbacks->close_connection.callback = [](SmsConn sms, SmPointer data, int count, char **reasons) {
            SmFreeReasons(count, reasons);
            Q_UNUSED(sms);
            static_cast<Client *>(data)->Close();
        };
        callbacks->close_connection.manager_data = client;
        callbacks->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp **properties) {
            for (int i = 0; i < count; ++i)
                SmFreeProperty(properties[i]);
            std::free(properties);
        };
        callbacks->delete_properties.callback = [](SmsConn, SmPointer, int count, char **names) {
            for (int i = 0; i < count; ++i)
                std::free(names[i]);
            std::free(names);
        };
        callbacks->get_properties.callback = [](SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); };
        return 1;
    }

    static inline SessionManager *s_manager = nullptr;
    bool m_ready = false;
    QString m_error;
    QByteArray m_address;
    IceListenObj *m_listenerArray = nullptr; // libICE's, freed by libICE
    std::vector<IceListenObj> m_listeners;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
    Client *m_pending = nullptr;
};

namespace {

const QByteArray kStartBase = "stary\r\n";
const QByteArray kStartSettings = "[Settings]\r\nCopyToClipboard=1\r\nAddToBase=1\r\nCloseAfterOK=0\r\nCharsLimit=1\r\n"
                                  "Limit=1\r\nClear=0\r\n[Char]\r\nLastString=\r\nLastIndex=-1\r\n[Position]\r\n"
                                  "Left=50\r\nTop=60\r\n[Status]\r\nRowsCount=1\r\n0=\r\n1=\r\n";

// The settings file as the close writes it after the start's, with one description in the box.
QByteArray SettingsWithDescription(const QByteArray &description)
{
    QByteArray settings = kStartSettings;
    return settings.replace("RowsCount=1\r\n0=\r\n1=\r\n", "RowsCount=0\r\n0=" + description + "\r\n");
}

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The program, a client of the manager.
class Tolvan
{
public:
    Tolvan(const TempDataFolder &data, const QString &runtimeDir, const QByteArray &sessionManager)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.configHome());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLatin1(sessionManager));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TOLVAN_EXE), {});
    }
    ~Tolvan()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The window's id once it is mapped and the program handles stop signals; "" when it has none.
    QString Window()
    {
        if (process.state() != QProcess::Running || !CatchesSignal(process.processId(), SIGTERM))
            return {};
        return Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(process.processId())})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // Clicks into the description box, types a new description over the old one and presses OK, which
    // copies it and adds it to the base. True once the clipboard holds it: the window answered.
    bool TypeAndPressOk(const QString &text)
    {
        const QString window = Window();
        if (window.isEmpty() || !OtherProgramCopies())
            return false;
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // The middle of the box, below the tabs (the form puts it at 8, 24 on its page, 313 by 162).
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("160"),
             QStringLiteral("130"), QStringLiteral("click"), QStringLiteral("1")});
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")});
        Run(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+o")});
        QDeadlineTimer deadline(10000);
        while (Run(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}) != text) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    QProcess process;

private:
    // Another program takes the clipboard (xclip serves it in the background), so that the text read
    // back after OK is surely this window's, not one left by an earlier copy of the program.
    static bool OtherProgramCopies()
    {
        const QString marker = QStringLiteral("cudzy tekst");
        QProcess::startDetached(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("printf %s \"$0\" | xclip -selection clipboard"), marker});
        QDeadlineTimer deadline(10000);
        while (Run(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}) != marker) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }
};

QMap<QString, QByteArray> Expected(const QByteArray &base, const QByteArray &settings)
{
    return {{QStringLiteral("opisy.txt"), base}, {QStringLiteral("conf.ini"), settings}};
}

// The next answer to a SaveYourself: its success.
bool WaitSaveDone(SessionManager::Client *client, int before)
{
    QDeadlineTimer deadline(20000);
    while (client->savesDone == before && !deadline.hasExpired())
        QTest::qWait(20);
    return client->savesDone > before && client->lastSaveSucceeded;
}

} // namespace

void TestSessionManager::initTestCase()
{
    QVERIFY2(!qgetenv("DISPLAY").isEmpty(), "needs an X server: run through CTest (with-xvfb.sh)");
    for (const char *program : {"xdotool", "xclip"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is not installed (scripts/deps.sh)").arg(QLatin1String(program))));
    m_manager = std::make_unique<SessionManager>();
    QVERIFY2(m_manager->Ready(), qPrintable(m_manager->Error()));
}

void TestSessionManager::cleanupTestCase()
{
    m_manager.reset();
}

void TestSessionManager::checkpoint_savesAndWindowStays()
{
    SessionManager &manager = *m_manager;
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), kStartBase);
    data.writeFile(QStringLiteral("conf.ini"), kStartSettings);
    Tolvan tolvan(data, runtime.path(), manager.Address());
    QTRY_VERIFY_WITH_TIMEOUT(manager.Registered(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tolvan.Window().isEmpty(), 30000);
    SessionManager::Client *client = manager.Registered();
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("pierwszy")));
    QCOMPARE(data.files(), Expected(kStartBase, kStartSettings));

    // A checkpoint: the run is saved, the window stays and answers.
    int saves = client->savesDone;
    SessionManager::SaveYourself(client, false);
    QVERIFY(WaitSaveDone(client, saves));
    QCOMPARE(data.files(), Expected("pierwszy\r\n" + kStartBase, SettingsWithDescription("pierwszy")));
    QTest::qWait(500);
    QCOMPARE(tolvan.process.state(), QProcess::Running);
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("drugi")));

    // A logout that is then cancelled: saved, and the session goes on with the window.
    saves = client->savesDone;
    SessionManager::SaveYourself(client, true);
    QVERIFY(WaitSaveDone(client, saves));
    QCOMPARE(data.files(), Expected("drugi\r\npierwszy\r\n" + kStartBase, SettingsWithDescription("drugi")));
    SessionManager::ShutdownCancelled(client);
    QTest::qWait(500);
    QCOMPARE(tolvan.process.state(), QProcess::Running);
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("trzeci")));
    QVERIFY(!client->closed);

    ::kill(pid_t(tolvan.process.processId()), SIGTERM);
    QVERIFY(tolvan.process.waitForFinished(20000));
    QCOMPARE(tolvan.process.exitCode(), 0);
    QCOMPARE(data.files(), Expected("trzeci\r\ndrugi\r\npierwszy\r\n" + kStartBase, SettingsWithDescription("trzeci")));
}

void TestSessionManager::sessionEnd_savesAndCloses_data()
{
    QTest::addColumn<bool>("saveFirst"); // the manager asks for the logout's save before Die
    QTest::newRow("logout: SaveYourself, then Die") << true;
    QTest::newRow("Die alone") << false;
}

void TestSessionManager::sessionEnd_savesAndCloses()
{
    QFETCH(bool, saveFirst);
    SessionManager &manager = *m_manager;
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), kStartBase);
    data.writeFile(QStringLiteral("conf.ini"), kStartSettings);
    Tolvan tolvan(data, runtime.path(), manager.Address());
    QTRY_VERIFY_WITH_TIMEOUT(manager.Registered(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tolvan.Window().isEmpty(), 30000);
    SessionManager::Client *client = manager.Registered();
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("pierwszy")));

    if (saveFirst) {
        const int saves = client->savesDone;
        SessionManager::SaveYourself(client, true);
        QVERIFY(WaitSaveDone(client, saves));
        QCOMPARE(tolvan.process.state(), QProcess::Running);
        // Keys between the save and the end still count: the end's close saves them.
        QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("drugi")));
    }
    SessionManager::Die(client);
    QVERIFY(tolvan.process.waitForFinished(20000));
    QCOMPARE(tolvan.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tolvan.process.exitCode(), 0);
    if (saveFirst)
        QCOMPARE(data.files(), Expected("drugi\r\npierwszy\r\n" + kStartBase, SettingsWithDescription("drugi")));
    else
        QCOMPARE(data.files(), Expected("pierwszy\r\n" + kStartBase, SettingsWithDescription("pierwszy")));
}

// libICE ends the program when the manager's connection breaks (its default I/O error handler calls
// exit): the run is saved first.
void TestSessionManager::managerGone_savesTheRun()
{
    SessionManager &manager = *m_manager;
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), kStartBase);
    data.writeFile(QStringLiteral("conf.ini"), kStartSettings);
    Tolvan tolvan(data, runtime.path(), manager.Address());
    QTRY_VERIFY_WITH_TIMEOUT(manager.Registered(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tolvan.Window().isEmpty(), 30000);
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("pierwszy")));
    SessionManager::Crash(manager.Registered());
    QVERIFY(tolvan.process.waitForFinished(20000));
    QCOMPARE(tolvan.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(data.files(), Expected("pierwszy\r\n" + kStartBase, SettingsWithDescription("pierwszy")));
}

// A base file that could not be read is never replaced: the run's base goes beside it, and a checkpoint
// and the end's close of the same run write one file there, not one each.
void TestSessionManager::checkpoint_baseBeside_oneFileForTheRun()
{
    SessionManager &manager = *m_manager;
    TempDataFolder data;
    QTemporaryDir runtime;
    QVERIFY(makeUnreadable(data.dataFolder() + QStringLiteral("opisy.txt"), QStringLiteral("folder")));
    data.writeFile(QStringLiteral("conf.ini"), kStartSettings);
    const auto beside = [&] {
        return QDir(data.dataFolder()).entryList({QStringLiteral("opisy-dodane-*.txt")}, QDir::Files);
    };
    Tolvan tolvan(data, runtime.path(), manager.Address());
    QTRY_VERIFY_WITH_TIMEOUT(manager.Registered(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!tolvan.Window().isEmpty(), 30000);
    SessionManager::Client *client = manager.Registered();
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("pierwszy")));
    const int saves = client->savesDone;
    SessionManager::SaveYourself(client, false);
    QVERIFY(WaitSaveDone(client, saves));
    QCOMPARE(beside().size(), 1);
    const QString name = beside().first();
    QCOMPARE(data.readFile(name), QByteArray("pierwszy\r\n"));

    QTest::qWait(1100); // the close comes in another second than the checkpoint, as it would
    QVERIFY(tolvan.TypeAndPressOk(QStringLiteral("drugi")));
    SessionManager::Die(client);
    QVERIFY(tolvan.process.waitForFinished(20000));
    QCOMPARE(tolvan.process.exitCode(), 0);
    QCOMPARE(beside(), QStringList{name});
    QCOMPARE(data.readFile(name), QByteArray("drugi\r\npierwszy\r\n"));
    QCOMPARE(data.readFile(QStringLiteral("conf.ini")), SettingsWithDescription("drugi"));
    QVERIFY(QFileInfo(data.dataFolder() + QStringLiteral("opisy.txt")).isDir());
    QVERIFY(QFile::exists(data.dataFolder() + QStringLiteral("opisy.txt/a.txt")));
}

QTEST_GUILESS_MAIN(TestSessionManager)
#include "tst_session_manager.moc"
