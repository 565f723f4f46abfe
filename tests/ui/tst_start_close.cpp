// Start and close: what comes back from the data folder and what goes into it.
#include "window_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Every entry of the folder: its kind, permissions and, for a regular file, its bytes. A FIFO is not
// opened.
QMap<QString, QByteArray> FolderEntries(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    // QDir::System makes the listing include FIFOs and links whose target is gone; without it such
    // an entry could vanish or appear and two snapshots would still compare equal.
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        // The permissions come first, in hex, so a changed mode alone makes two snapshots differ.
        // The digits hold no space, which lets a caller find the kind word after them.
        QByteArray entry = QByteArray::number(int(info.permissions()), 16);
        // Asked before isDir and isFile, because those two follow a link and would describe its
        // target instead.
        if (info.isSymLink())
            entry += " link " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            entry += " folder " +
                     QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',').toUtf8();
        else if (!info.isFile())
            entry += " special";
        else {
            QFile file(info.filePath());
            // A file that cannot be opened gives the word "unreadable" rather than failing, so a
            // snapshot can still be compared with a later one.
            entry += " file " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
        entries.insert(info.fileName(), entry);
    }
    return entries;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// for the slot of the same name without that ending, which then runs once per row; renaming one
// means renaming both. The tests share no fields: each builds its own Window and reads the data
// folder through it.
class TestStartClose : public QObject
{
    Q_OBJECT

private slots:
    void firstStart_noFolder();
    void limitSettings_data();
    void limitSettings();
    void savedDescription_comesBack();
    void lastStatus_isAppliedBeforeRows();
    void closeThenStart_roundTrip();
    void okWithClose_savesEverything();
    void cbNotAdd_isCheckedAgainAtStart();
    void unreadableBase_isKeptAndAdditionsGoBeside_data();
    void unreadableBase_isKeptAndAdditionsGoBeside();
    void fileNotReadInFullOrNotWritable_isKeptAndRunGoesBeside_data();
    void fileNotReadInFullOrNotWritable_isKeptAndRunGoesBeside();
    void fileNotReadInFullOrNotWritable_runChangesNothing_folderStaysAsItWas_data();
    void fileNotReadInFullOrNotWritable_runChangesNothing_folderStaysAsItWas();
    void savedPosition_noScreenShows_data();
    void savedPosition_noScreenShows();
    void pastedZeroCharacter_losesNoEntry_data();
    void pastedZeroCharacter_losesNoEntry();
};

void TestStartClose::firstStart_noFolder()
{
    Window w;
    // The precondition of the whole test: with a folder already there, the same check after the
    // start would say nothing about what the start wrote.
    QVERIFY(!QFileInfo::exists(w.data.dataFolder()));
    TForm1 *f = w.Start();
    QVERIFY(!QFileInfo::exists(w.data.dataFolder())); // nothing is written at start
    QCOMPARE(f->ListView1->Count(), 0);
    QCOMPARE(f->PageControl1->currentWidget(), f->TabSheet1);
    QVERIFY(f->cbAutoCopy->isChecked());
    QVERIFY(f->cbAutoAdd->isChecked());
    QVERIFY(!f->cbClose->isChecked());
    QVERIFY(!f->cbClean->isChecked());
    QVERIFY(f->cbNotAdd->isChecked());
    QVERIFY(f->cbLimit->isChecked());
    QVERIFY(f->rbGG->isChecked());
    QCOMPARE(f->pos(), QPoint(200, 200));
    // Two empty rows by default: the pasteable text is one LF.
    QCOMPARE(f->Memo1->Text(), QByteArray("\r\n\r\n"));
    // The line breaks are LF here and CR LF in the box, and the last one is dropped: two CR LF
    // pairs in Memo1 become a single LF.
    QCOMPARE(f->Edit1->Text(), QByteArray("\n"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 2"));
    // The counter takes each CR and LF as a character, so the two empty rows already use 4 of the
    // 70.
    QCOMPARE(f->PanelText(0), QStringLiteral("Znaków: 4/70"));
    QCOMPARE(f->ComboBox1->currentIndex(), -1);
    QCOMPARE(f->ComboBox2->currentIndex(), -1);
    QCOMPARE(f->sbZnak->text(), QString());
    QCOMPARE(QApplication::focusWidget(), f->Memo1);
}

// A maxLength of 0 stands for no limit, and the test then also expects the panel of remaining
// characters to be empty.
void TestStartClose::limitSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("radiosEnabled");
    QTest::addColumn<bool>("ggChecked");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("panel0");

    QTest::newRow("GG") << QByteArray("[Settings]\r\nCharsLimit=1\r\nLimit=1\r\n") << true << true << 70
                        << QStringLiteral("Znaków: 4/70");
    QTest::newRow("Tlen") << QByteArray("[Settings]\r\nCharsLimit=1\r\nLimit=0\r\n") << true << false << 100
                          << QStringLiteral("Znaków: 4/100");
    QTest::newRow("off, Tlen chosen") << QByteArray("[Settings]\r\nCharsLimit=0\r\nLimit=0\r\n") << false << false << 0
                                      << QStringLiteral("Znaków: 4");
    // The section and key are in lower case on purpose: they must be found all the same. Limit is
    // absent, so the GG choice comes from the default, though both radio buttons are disabled.
    QTest::newRow("off, GG chosen") << QByteArray("[settings]\r\ncharslimit=0\r\n") << false << true << 0
                                    << QStringLiteral("Znaków: 4");
}

void TestStartClose::limitSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, radiosEnabled);
    QFETCH(bool, ggChecked);
    QFETCH(int, maxLength);
    QFETCH(QString, panel0);

    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), ini);
    TForm1 *f = w.Start();
    QCOMPARE(f->rbGG->isEnabled(), radiosEnabled);
    QCOMPARE(f->rbTlen->isEnabled(), radiosEnabled);
    QCOMPARE(f->rbGG->isChecked(), ggChecked);
    QCOMPARE(f->rbTlen->isChecked(), !ggChecked);
    QCOMPARE(f->Memo1->MaxLength(), maxLength);
    QCOMPARE(f->Memo2->MaxLength(), maxLength);
    QCOMPARE(f->PanelText(0), panel0);
    // The 4 characters are the two default empty rows: 70 leaves 66 and 100 leaves 96.
    if (maxLength)
        QCOMPARE(f->PanelText(2), QStringLiteral("Zostało: %1").arg(maxLength - 4));
    else
        QCOMPARE(f->PanelText(2), QString());
}

void TestStartClose::savedDescription_comesBack()
{
    Window w;
    // RowsCount is the index of the last row, not the number of rows: 2 here means rows 0, 1 and
    // 2. The empty row in the middle must survive, and so must the two bytes above 0x7F.
    w.data.writeFile(QStringLiteral("conf.ini"),
                     "[Status]\r\nRowsCount=2\r\n0=pierwszy\r\n1=\r\n2=trzeci \xB9\xE6\r\n");
    TForm1 *f = w.Start();
    QCOMPARE(f->Memo1->Text(), QByteArray("pierwszy\r\n\r\ntrzeci \xB9\xE6\r\n"));
    QCOMPARE(f->Edit1->Text(), QByteArray("pierwszy\n\ntrzeci \xB9\xE6"));
    QCOMPARE(f->PanelText(1), QStringLiteral("Wierszy: 3"));

    // The restored description is no step to undo: Ctrl+Z right after the start keeps it, and the
    // caret waits at its end.
    f->Memo1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(f->Memo1->SelStart(), f->Memo1->Length());
    QTest::keyClick(f->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->Memo1->Text(), QByteArray("pierwszy\r\n\r\ntrzeci \xB9\xE6\r\n"));
}

void TestStartClose::lastStatus_isAppliedBeforeRows()
{
    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), "[Status]\r\nLastStatus=stary\r\nRowsCount=0\r\n0=nowy\r\n");
    TForm1 *f = w.Start();
    // The old text comes first and row 0 is added below it. Applied the other way round,
    // LastStatus would replace the row or end up after it. Unlike a text restored from rows alone,
    // this one has no closing line break.
    QCOMPARE(f->Memo1->Text(), QByteArray("stary\r\nnowy"));
    w.Close();
    // LastStatus is read, never written.
    QVERIFY(!w.data.readFile(QStringLiteral("conf.ini")).contains("LastStatus"));
}

void TestStartClose::closeThenStart_roundTrip()
{
    Window w;
    w.data.writeFile(QStringLiteral("opisy.txt"), "drugi\r\npierwszy\r\n");
    TForm1 *f = w.Start();
    f->cbAutoCopy->setChecked(false);
    f->cbClose->setChecked(true);
    f->cbClean->setChecked(true);
    f->rbTlen->click();
    f->ComboBox1->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand to have the choice handled as a real one.
    f->ComboBox1->activated(2);
    f->move(321, 123);
    f->Memo1->SetText("linia jeden\r\nlinia dwa");
    f->Button6->click(); // adds at the top
    // The list shows the entry with an LF between its lines, although the box held CR LF.
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"linia jeden\nlinia dwa", "drugi", "pierwszy"}));
    // Taken from the window instead of repeating 321, 123, so the test compares with where the
    // window really ended up.
    const QPoint pos = f->pos();
    w.Close();

    // The base file has one entry per line, so a line break inside an entry is stored as the byte
    // 0xA0. The start below must turn it back into LF.
    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")),
             QByteArray("linia jeden\xA0linia dwa\r\ndrugi\r\npierwszy\r\n"));

    TForm1 *g = w.Start();
    QVERIFY(!g->cbAutoCopy->isChecked());
    QVERIFY(g->cbClose->isChecked());
    QVERIFY(g->cbClean->isChecked());
    QVERIFY(g->rbTlen->isChecked());
    QCOMPARE(g->Memo1->MaxLength(), 100);
    QCOMPARE(g->ComboBox1->currentIndex(), 2);
    // Restoring the index is not enough: the button must also show the character belonging to that
    // choice, as it does after activated.
    QCOMPARE(g->sbZnak->text(), QStringLiteral("™"));
    QCOMPARE(g->pos(), pos);
    QCOMPARE(BaseEntriesOf(g), (QList<QByteArray>{"linia jeden\nlinia dwa", "drugi", "pierwszy"}));
    // The text was set without a closing line break and comes back with one, since each saved row
    // is added as a full line. Edit1 leaves that last break out again.
    QCOMPARE(g->Memo1->Text(), QByteArray("linia jeden\r\nlinia dwa\r\n"));
    QCOMPARE(g->Edit1->Text(), QByteArray("linia jeden\nlinia dwa"));
}

// Here the OK button ends the run instead of w.Close(), so this path must save both files by
// itself. The entry reaches the base without Button6, because cbAutoAdd is checked by default.
void TestStartClose::okWithClose_savesEverything()
{
    Window w;
    TForm1 *f = w.Start();
    f->cbClose->setChecked(true);
    f->Memo1->SetText("koniec");
    Click(f->Button1);
    // Waits, since the window need not be hidden yet when the click returns. The form is then
    // destroyed before the files are read, so anything it writes on its way out is included.
    QTRY_VERIFY(!f->isVisible());
    w.form.reset();
    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), QByteArray("koniec\r\n"));
    const QByteArray ini = w.data.readFile(QStringLiteral("conf.ini"));
    QVERIFY(ini.contains("CloseAfterOK=1\r\n"));
    // One row gives RowsCount=0, the index of the last row.
    QVERIFY(ini.contains("[Status]\r\nRowsCount=0\r\n0=koniec\r\n"));
}

void TestStartClose::cbNotAdd_isCheckedAgainAtStart()
{
    Window w;
    w.Start()->cbNotAdd->setChecked(false);
    w.Close();
    // The box was left unchecked at the close, so a checked one here shows that this option does
    // not carry over from one run to the next.
    QVERIFY(w.Start()->cbNotAdd->isChecked());
}

void TestStartClose::unreadableBase_isKeptAndAdditionsGoBeside_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : unreadableKinds())
        QTest::newRow(kind.toLatin1()) << kind;
}

// A base file that is there but cannot be read starts an empty base; closing must not put that
// empty base (or what the user added to it) in its place.
void TestStartClose::unreadableBase_isKeptAndAdditionsGoBeside()
{
    QFETCH(QString, kind);
    Window w;
    const QString path = w.data.dataFolder() + QStringLiteral("opisy.txt");
    QVERIFY(makeUnreadable(path, kind));
    // Records what stands at the path without opening it: the link target, whether it is a folder,
    // and the names inside. For something that is not a folder the last part is empty.
    const auto snapshot = [&] {
        const QFileInfo info(path);
        return QStringList{info.symLinkTarget(), QString::number(info.isDir()),
                           QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u',')};
    };
    const QStringList before = snapshot();
    // Lists the folder anew at each call, so the same lambda serves before and after the second
    // run.
    const auto added = [&] {
        return QDir(w.data.dataFolder()).entryList({QStringLiteral("opisy-dodane-*.txt")}, QDir::Files);
    };

    TForm1 *f = w.Start();
    QCOMPARE(f->ListView1->Count(), 0);
    // The settings are still saved by this close, as the check for conf.ini shows; an unreadable
    // base must not stop them.
    w.Close(); // nothing added: nothing is written beside
    QCOMPARE(snapshot(), before);
    QVERIFY(added().isEmpty());
    QVERIFY(w.data.exists(QStringLiteral("conf.ini")));

    f = w.Start();
    // Selecting everything first makes the typed text replace the default empty rows, and further
    // down the previous entry, instead of joining them.
    QTest::keyClick(f->Memo1, Qt::Key_A, Qt::ControlModifier);
    Type(f->Memo1, QStringLiteral("nowy opis\ndwa"));
    Click(f->Button6);
    QTest::keyClick(f->Memo1, Qt::Key_A, Qt::ControlModifier);
    Type(f->Memo1, QStringLiteral("drugi"));
    Click(f->Button6);
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{"drugi", "nowy opis\ndwa"}));
    w.Close();
    QCOMPARE(snapshot(), before);
    const QStringList beside = added();
    // Both additions of the run go into one file, newest first, not one file per entry.
    QCOMPARE(beside.size(), 1);
    // The name ends in a date and six digits after the underscore, as in
    // opisy-dodane-2001-02-03_040506.txt.
    const QRegularExpression name(QStringLiteral("^opisy-dodane-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.txt$"));
    QVERIFY2(name.match(beside[0]).hasMatch(), qPrintable(beside[0]));
    // The literal is cut after \xA0 because a hex escape takes in every hex digit that follows,
    // and the d of "dwa" is one.
    QCOMPARE(w.data.readFile(beside[0]), QByteArray("drugi\r\nnowy opis\xA0"
                                                    "dwa\r\n"));

    // Once the file can be read again, it is the base as before.
    if (kind != QLatin1String("folder"))
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(QDir(path).removeRecursively());
    w.data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    f = w.Start();
    // The file written beside is not read back: its two entries stay out of the base, and the
    // close leaves opisy.txt as it was.
    QCOMPARE(BaseEntriesOf(f), QList<QByteArray>{"stary"});
    w.Close();
    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), QByteArray("stary\r\n"));
}

void TestStartClose::fileNotReadInFullOrNotWritable_isKeptAndRunGoesBeside_data()
{
    QTest::addColumn<QString>("file"); // the file the case is about
    QTest::addColumn<QString>("kind"); // what is there
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("shown"); // the base at start
    QTest::addColumn<bool>("beside");             // the run goes beside it (else the file is replaced)

    const QString base = QStringLiteral("opisy.txt");
    const QString settings = QStringLiteral("conf.ini");
    const QList<QByteArray> old{"stary"};
    // The length is passed because QByteArray would otherwise stop at the zero. Reading does stop
    // there: "drugi" is the last entry shown, and "reszta" and "czwarty" are not in the base, so
    // rewriting the file would lose them.
    QTest::newRow("opisy.txt with a zero byte")
        << base << QStringLiteral("file") << QByteArray("pierwszy\r\ndrugi\0reszta\r\nczwarty\r\n", 32)
        << QList<QByteArray>{"pierwszy", "drugi"} << true;
    // The first zero is the high byte of the letter a, so the base has a single entry made of the
    // two mark bytes and that letter. The literal is cut before "a" because it would be read as
    // part of the hex escape.
    QTest::newRow("opisy.txt saved as UTF-16") << base << QStringLiteral("file")
                                               << QByteArray("\xFF\xFE"
                                                             "a\0b\0\r\0\n\0c\0\r\0\n\0",
                                                             16)
                                               << QList<QByteArray>{"\xFF\xFE"
                                                                    "a"}
                                               << true;
    QTest::newRow("opisy.txt a FIFO") << base << QStringLiteral("FIFO") << QByteArray() << QList<QByteArray>{} << true;
    // This file is read in full, so its entry is shown; it is the write at the close that cannot
    // take place.
    QTest::newRow("opisy.txt read-only") << base << QStringLiteral("read-only") << QByteArray("stary\r\n") << old
                                         << true;
    QTest::newRow("conf.ini a FIFO") << settings << QStringLiteral("FIFO") << QByteArray() << old << true;
    QTest::newRow("conf.ini a folder") << settings << QStringLiteral("folder") << QByteArray() << old << true;
    // The old value is CloseAfterOK=0 and the run checks the box, so the file beside must say 1
    // while this one keeps 0.
    QTest::newRow("conf.ini read-only") << settings << QStringLiteral("read-only")
                                        << QByteArray("[Settings]\r\nCloseAfterOK=0\r\n[Moje]\r\nklucz=1\r\n") << old
                                        << true;
    // A zero byte ends nothing in the settings file: it stays in its line, and the file is rewritten.
    QTest::newRow("conf.ini with a zero byte")
        << settings << QStringLiteral("file") << QByteArray("[Moje]\r\nklucz=a\0b\r\n", 19) << old << false;
}

// The user's file stays byte for byte, and what the run did is in a new file beside it: the base with
// the entry added, the settings with the option changed. The user's other files are untouched.
void TestStartClose::fileNotReadInFullOrNotWritable_isKeptAndRunGoesBeside()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, shown);
    QFETCH(bool, beside);
#ifdef Q_OS_UNIX
    // A true result ends the row here for this process; nothing below runs.
    if (kind == QLatin1String("read-only") && RanAsSecondUser())
        return;
#else
    if (kind == QLatin1String("read-only") || kind == QLatin1String("FIFO"))
        QSKIP("Unix files");
#endif
    const bool isBase = file == QLatin1String("opisy.txt");
    Window w;
    // Bystanders: the run has no reason to touch the two .backup files, and the loop over the
    // first snapshot checks that they are unchanged.
    w.data.writeFile(QStringLiteral("opisy.txt.backup"), "kopia\r\n");
    w.data.writeFile(QStringLiteral("conf.ini.backup"), "[Settings]\r\n");
    if (!isBase)
        w.data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    const QString path = w.data.dataFolder() + file;
    if (kind == QLatin1String("file") || kind == QLatin1String("read-only"))
        w.data.writeFile(file, bytes);
    else
        QVERIFY(makeUnreadable(path, kind));
    // Set after the bytes are written, or the write itself would be refused, and before the
    // snapshot, which includes permissions.
    if (kind == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QMap<QString, QByteArray> before = FolderEntries(w.data.dataFolder());

    TForm1 *f = w.Start();
    QCOMPARE(BaseEntriesOf(f), shown);
    QTest::keyClick(f->Memo1, Qt::Key_A, Qt::ControlModifier);
    Type(f->Memo1, QStringLiteral("nowy"));
    Click(f->Button6);
    // Changes one option, so the settings differ from those at the start just as the base does. A
    // run without changes writes nothing beside.
    Click(f->cbClose);
    QVERIFY(f->cbClose->isChecked());
    w.Close();

    QMap<QString, QByteArray> after = FolderEntries(w.data.dataFolder());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!beside && it.key() == file)
            continue;
        if (!isBase && it.key() == QLatin1String("opisy.txt"))
            continue; // read in full: replaced
        // take removes each entry as it is compared, leaving in the map what the run wrote. For a
        // file that has disappeared it returns an empty value, which matches no snapshot entry, so
        // a deletion fails here too.
        QCOMPARE(after.take(it.key()), it.value());
    }
    // What the run wrote: the two files, in place or beside.
    QList<QByteArray> runBase{"nowy"};
    runBase += shown;
    QByteArray baseBytes;
    for (const QByteArray &entry : std::as_const(runBase))
        baseBytes += entry + "\r\n";
    // A prefix for a file written beside, whose date and time are not known in advance, and the
    // full name for one written in place.
    const QString baseName = isBase && beside ? QStringLiteral("opisy-dodane-") : QStringLiteral("opisy.txt");
    const QString settingsName = !isBase && beside ? QStringLiteral("conf-dodane-") : QStringLiteral("conf.ini");
    // One base and one settings file, whichever way each was written; a leftover temporary file
    // would make it three.
    QCOMPARE(after.size(), 2);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Cuts off the permissions and the kind: " file " is 6 characters long, and its first
        // occurrence is the one FolderEntries put there, even if the content has the same word.
        const QByteArray content = it.value().mid(it.value().indexOf(" file ") + 6);
        if (it.key().startsWith(baseName)) {
            if (baseName != QLatin1String("opisy.txt"))
                QVERIFY2(QRegularExpression(QStringLiteral("^opisy-dodane-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.txt$"))
                             .match(it.key())
                             .hasMatch(),
                         qPrintable(it.key()));
            QCOMPARE(content, baseBytes);
        } else {
            QVERIFY2(it.key().startsWith(settingsName), qPrintable(it.key()));
            if (settingsName != QLatin1String("conf.ini"))
                QVERIFY2(QRegularExpression(QStringLiteral("^conf-dodane-\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.ini$"))
                             .match(it.key())
                             .hasMatch(),
                         qPrintable(it.key()));
            // Rewritten, the user's line stays first, zero byte and all.
            const QByteArray kept = beside ? QByteArray() : bytes;
            // In the row that is rewritten, the content must begin with [Moje] and klucz=a, the
            // zero and b, and go on with [Settings]. For a file beside, [Settings] is the very
            // first line.
            QVERIFY(content.startsWith(kept + "[Settings]\r\nCopyToClipboard=1\r\nAddToBase=1\r\nCloseAfterOK=1\r\n"));
            QVERIFY(content.endsWith("[Status]\r\nRowsCount=0\r\n0=nowy\r\n"));
        }
    }
}

void TestStartClose::fileNotReadInFullOrNotWritable_runChangesNothing_folderStaysAsItWas_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("opisy.txt with a zero byte")
        << QStringLiteral("opisy.txt") << QStringLiteral("file") << QByteArray("pierwszy\r\ndrugi\0reszta\r\n", 24);
    QTest::newRow("opisy.txt saved as UTF-16") << QStringLiteral("opisy.txt") << QStringLiteral("file")
                                               << QByteArray("\xFF\xFE"
                                                             "a\0\r\0\n\0",
                                                             8);
    QTest::newRow("opisy.txt a FIFO") << QStringLiteral("opisy.txt") << QStringLiteral("FIFO") << QByteArray();
    QTest::newRow("conf.ini a FIFO") << QStringLiteral("conf.ini") << QStringLiteral("FIFO") << QByteArray();
    // This row needs neither a name nor bytes: the branch for its kind goes through both files by
    // name.
    QTest::newRow("both read-only") << QString() << QStringLiteral("read-only") << QByteArray();
}

// What a run that changed nothing would put beside is what the folder holds already: nothing is added.
void TestStartClose::fileNotReadInFullOrNotWritable_runChangesNothing_folderStaysAsItWas()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("read-only") && RanAsSecondUser())
        return;
#else
    QSKIP("Unix files");
#endif
    Window w;
    // What a close of an unchanged run writes, byte for byte.
    w.data.writeFile(QStringLiteral("opisy.txt"), "stary\r\n");
    // This first run creates conf.ini in the program's own form. A handwritten file could differ
    // from what the next close produces, and that difference would count as a change.
    w.Start();
    w.Close();
    // One file is replaced, or both made read-only, only after that run; done earlier, it would be
    // the first close that met the obstacle.
    if (kind == QLatin1String("file"))
        w.data.writeFile(file, bytes);
    else if (kind == QLatin1String("FIFO"))
        QVERIFY(QFile::remove(w.data.dataFolder() + file) && makeUnreadable(w.data.dataFolder() + file, kind));
    else
        for (const QString &name : {QStringLiteral("opisy.txt"), QStringLiteral("conf.ini")})
            QVERIFY(QFile::setPermissions(w.data.dataFolder() + name,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QMap<QString, QByteArray> before = FolderEntries(w.data.dataFolder());
    // The base and the settings: the first run must have left nothing else, or the comparison at
    // the end would start from a wrong state.
    QCOMPARE(before.size(), 2);
    w.Start();
    w.Close();
    QCOMPARE(FolderEntries(w.data.dataFolder()), before);
}

void TestStartClose::savedPosition_noScreenShows_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("shown") << QPoint(50, 60) << QPoint(50, 60);
    // A window that is partly visible stays where it was saved; negative coordinates alone are no
    // reason to move it.
    QTest::newRow("partly left of the screen") << QPoint(-100, 10) << QPoint(-100, 10);
    QTest::newRow("partly above the screen") << QPoint(50, -5) << QPoint(50, -5);
    QTest::newRow("Left 5000") << QPoint(5000, 60) << QPoint(200, 200);
    // Left=50 would be fine by itself, but the position is replaced as a pair, not one coordinate
    // at a time.
    QTest::newRow("Top -5000") << QPoint(50, -5000) << QPoint(200, 200);
    QTest::newRow("beyond both ends") << QPoint(-2000000000, 2000000000) << QPoint(200, 200);
}

// The test platform's own screen decides.
void TestStartClose::savedPosition_noScreenShows()
{
    QFETCH(QPoint, saved);
    QFETCH(QPoint, expected);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen must hold the fallback place, reaching to 544 across and 600 down; on a smaller
    // one the expected positions below would not be a fair test.
    QVERIFY(screen.contains(QRect(200, 200, 344, 400)));
    const auto position = [](QPoint p) {
        return QStringLiteral("[Position]\r\nLeft=%1\r\nTop=%2\r\n").arg(p.x()).arg(p.y()).toLatin1();
    };
    Window w;
    w.data.writeFile(QStringLiteral("conf.ini"), position(saved));
    TForm1 *f = w.Start();
    QCOMPARE(f->pos(), expected);
    w.Close();
    // The close saves the place really used: for Left 5000 the file now has Left=200 and Top=200,
    // so the unusable position does not come back at the next start.
    QVERIFY(w.data.readFile(QStringLiteral("conf.ini")).contains(position(expected)));
}

void TestStartClose::pastedZeroCharacter_losesNoEntry_data()
{
    // The object name of the button to press, looked up with findChild; each of the three adds the
    // text of its box to the base.
    QTest::addColumn<QString>("button");
    QTest::newRow("Dodaj") << QStringLiteral("Button6");
    QTest::newRow("OK") << QStringLiteral("Button1");
    QTest::newRow("BitBtn1") << QStringLiteral("BitBtn1");
}

// A zero byte ends the base file's text when it is read: an entry holding one would take every
// entry after it with it at the next close.
void TestStartClose::pastedZeroCharacter_losesNoEntry()
{
    QFETCH(QString, button);
    // The Windows clipboard keeps a text up to its first zero character, so there the paste brings "ab"
    // (as it would into any program); other platforms' clipboards carry the zero, which the box drops.
    const QByteArray pasted = QGuiApplication::platformName() == QLatin1String("windows") ? "ab" : "abcd";
    Window w;
    w.data.writeFile(QStringLiteral("opisy.txt"), "pierwszy\r\ndrugi\r\n");
    TForm1 *f = w.Start();
    TMemo *box = f->Memo1;
    // This button works with Memo2 on the second tab, which has to be opened first so that the box
    // can take the mouse and the keys.
    if (button == QLatin1String("BitBtn1")) {
        QTabBar *tabs = f->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(f->PageControl1->currentWidget(), f->TabSheet2);
        box = f->Memo2;
    }
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // The length 5 is given because fromUtf16 would otherwise end the string at the zero and put
    // just "ab" on the clipboard.
    SetClipboard(QString::fromUtf16(u"ab\0cd", 5));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->Text(), pasted);
    Click(f->findChild<QPushButton *>(button));
    QCOMPARE(BaseEntriesOf(f), (QList<QByteArray>{pasted, "pierwszy", "drugi"}));
    w.Close();

    // The damage would show one run late: the first close could still write all three entries, a
    // zero among them, and this start would read up to it and save the shortened base.
    w.Start();
    w.Close();
    QCOMPARE(w.data.readFile(QStringLiteral("opisy.txt")), pasted + "\r\npierwszy\r\ndrugi\r\n");
    // The text of the box is saved in conf.ini as well, row by row, so a zero could also get in
    // there.
    QVERIFY(!w.data.readFile(QStringLiteral("conf.ini")).contains('\0'));
}

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStartClose)
#include "tst_start_close.moc"
