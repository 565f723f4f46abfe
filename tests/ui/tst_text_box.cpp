// The text-box layer: whole text with CR LF, displayed lines, maximum length, selection in byte
// positions, change and enter events, and the single-line box's exact text and copy.
#include "system_clipboard.h"
#include "text/codec.h"
#include "ui/controls/edit.h"
#include "ui/controls/memo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A shown, active window holding a memo, a single-line box and a plain line edit to take the
// focus from them.
struct Host
{
    QWidget window;
    TMemo *memo = nullptr;
    TEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    int changes = 0;
    int enters = 0;
    int editChanges = 0;

    Host()
    {
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 200, 24);
        memo = new TMemo(&window);
        memo->setGeometry(0, 30, 200, 120);
        edit = new TEdit(&window);
        edit->setGeometry(0, 160, 200, 24);
        window.resize(220, 200);
        QObject::connect(memo, &TMemo::changed, [this] { ++changes; });
        QObject::connect(memo, &TMemo::entered, [this] { ++enters; });
        QObject::connect(edit, &QLineEdit::textChanged, [this] { ++editChanges; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::OtherFocusReason);
    }

    void focusMemoAtEnd()
    {
        memo->setFocus(Qt::OtherFocusReason);
        memo->SetSelStart(memo->Length());
    }
};

// Types text as key presses; '\n' is the Enter key. QTest::keyClicks passes only Latin-1, so
// other characters (a surrogate pair as one) are sent as the text of an unknown key.
void Type(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            QTest::keyClick(w, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }
}

const QString kLongLine = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do "
                                         "eiusmod tempor incididunt ut labore et dolore magna aliqua");

} // namespace

class TestTextBox : public QObject
{
    Q_OBJECT

private slots:
    void setText_normalisesBreaks_data();
    void setText_normalisesBreaks();
    void setText_changesOnlyWhenDifferent();
    void setText_appendingEndsLikeAnySet();
    void appendText_setsTextFollowedByTail_data();
    void appendText_setsTextFollowedByTail();
    void textAndLength_followUserEdits();
    void clear_raisesNoChange();
    void addLine_data();
    void addLine();
    void lines_data();
    void lines();
    void lines_longTypedLineWraps();
    void lines_rightInsideChangeHandler();
    void lines_beforeFirstShow();
    void userEdits_raiseOneChangeEach();
    void maxLength_typing();
    void maxLength_insertedInOnePiece_data();
    void maxLength_insertedInOnePiece();
    void maxLength_setSelText();
    void zeroCharacter_neverEntersABox_data();
    void zeroCharacter_neverEntersABox();
    void maxLength_notForSetTextOrAddLine();
    void selection_countsBreaksAsTwo();
    void copy_keepsNoBreakSpace();
    void onEnter_onlyFromAnotherControl();
    void edit_keepsTextExactly();
    void edit_copyPutsExactText_data();
    void edit_copyPutsExactText();
    void edit_typingObeysCodePage();
};

// The text box's own copy puts the pasteable text on the clipboard itself, on Windows straight onto the system
// clipboard (Qt's would turn LF into CR LF); read and clear it there.
static QString CopiedText()
{
#ifdef Q_OS_WIN
    return SystemClipboardText();
#else
    return QGuiApplication::clipboard()->text();
#endif
}

static void SetCopiedText(const QString &text)
{
#ifdef Q_OS_WIN
    SetSystemClipboardText(text);
#else
    QGuiApplication::clipboard()->setText(text);
#endif
}

// Opens the box's context menu as the menu key does and clicks the item of that caption;
// shortcutShown tells whether its text is to show its shortcut.
static void ChooseFromMenu(QWidget *box, const QString &caption, bool shortcutShown)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(box, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction *action = nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *candidate : actions) {
        if (candidate->text().startsWith(caption))
            action = candidate;
    }
    QVERIFY(action);
    QCOMPARE(action->text().contains(u'\t'), shortcutShown);
    // Chosen by its access letter, as from the keyboard (Qt 6.8's menus let an offscreen pointer that has not
    // yet moved over them pass unnoticed).
    const int letter = caption.indexOf(u'&') + 1;
    QTest::keyClick(menu, caption.at(letter).toLower().toLatin1());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestTextBox::setText_normalisesBreaks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
    QTest::newRow("trailing LF") << QByteArray("ab\n") << QByteArray("ab\r\n");
    QTest::newRow("no-break space and high bytes")
        << QByteArray("\xA0\x62\xB9\x81\x99") << QByteArray("\xA0\x62\xB9\x81\x99");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestTextBox::setText_normalisesBreaks()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    Host h;
    h.memo->SetText(text);
    QCOMPARE(h.memo->Text(), expected);
    QCOMPARE(h.memo->Length(), int(expected.size()));
    QCOMPARE(h.changes, expected.isEmpty() ? 0 : 1);
}

void TestTextBox::setText_changesOnlyWhenDifferent()
{
    Host h;
    QByteArray seen;
    QObject::connect(h.memo, &TMemo::changed, [&] { seen = h.memo->Text(); }); // after the host's count
    h.memo->SetText("ab\r\n");
    QCOMPARE(h.changes, 1);
    QCOMPARE(seen, QByteArray("ab\r\n")); // the handler sees the new text
    h.memo->SetText("ab\r\n");
    h.memo->SetText("ab\n"); // the same once normalised
    QCOMPARE(h.changes, 1);
    h.memo->SetText("ab");
    QCOMPARE(h.changes, 2);
    h.memo->SetText({});
    QCOMPARE(h.changes, 3);
    h.memo->SetText({});
    QCOMPARE(h.changes, 3);
}

void TestTextBox::setText_appendingEndsLikeAnySet()
{
    // Text that only grows at the end is added, not set anew; nothing of that may show.
    Host h;
    h.memo->SetText("ab");
    h.memo->moveCursor(QTextCursor::End);
    Type(h.memo, QStringLiteral("x")); // leaves something to undo
    QCOMPARE(h.memo->Text(), QByteArray("abx"));
    h.changes = 0;
    h.memo->SetText("abx\rc\nd\xA0");
    QCOMPARE(h.changes, 1);
    QCOMPARE(h.memo->Text(), QByteArray("abx\r\nc\r\nd\xA0"));
    QCOMPARE(h.memo->LineCount(), 3);
    QCOMPARE(h.memo->SelStart(), 0);
    QCOMPARE(h.memo->SelLength(), 0);
    QVERIFY(!h.memo->document()->isUndoAvailable());
    // Growing after a trailing break, and then after a lone CR given last.
    h.memo->SetText("abx\r\nc\r\nd\xA0\r\n");
    h.memo->SetText(h.memo->Text() + '\r');
    QCOMPARE(h.memo->Text(), QByteArray("abx\r\nc\r\nd\xA0\r\n\r\n"));
    QCOMPARE(h.changes, 3);
}

void TestTextBox::appendText_setsTextFollowedByTail_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("letter") << QByteArray("ab") << QByteArray("c") << QByteArray("abc");
    QTest::newRow("into empty box") << QByteArray() << QByteArray("c") << QByteArray("c");
    QTest::newRow("lone CR") << QByteArray("ab") << QByteArray("\r") << QByteArray("ab\r\n");
    QTest::newRow("lone CR into empty box") << QByteArray() << QByteArray("\r") << QByteArray("\r\n");
    // The whole text ends with a complete break, so an LF after it is a break of its own.
    QTest::newRow("LF after a break") << QByteArray("ab\r\n") << QByteArray("\n") << QByteArray("ab\r\n\r\n");
    QTest::newRow("CR LF") << QByteArray("ab") << QByteArray("\r\nc") << QByteArray("ab\r\nc");
    QTest::newRow("nothing") << QByteArray("ab") << QByteArray() << QByteArray("ab");
}

void TestTextBox::appendText_setsTextFollowedByTail()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, expected);
    Host h;
    h.memo->SetText(text);
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("x"));
    QTest::keyClick(h.memo, Qt::Key_Backspace); // leaves something to undo
    const int before = h.changes;

    h.memo->AppendText(tail);
    QCOMPARE(h.memo->Text(), expected);
    QCOMPARE(h.memo->Length(), int(expected.size()));
    QCOMPARE(h.changes, before + (tail.isEmpty() ? 0 : 1));
    if (tail.isEmpty())
        return;
    // As after setting the whole text: the caret at the start, nothing to undo.
    QCOMPARE(h.memo->SelStart(), 0);
    QCOMPARE(h.memo->SelLength(), 0);
    QVERIFY(!h.memo->document()->isUndoAvailable());
}

void TestTextBox::textAndLength_followUserEdits()
{
    // The whole text is kept between changes; every kind of edit the user makes must reach it.
    Host h;
    h.focusMemoAtEnd();
    const auto check = [&h](const QByteArray &expected) {
        QCOMPARE(h.memo->Text(), expected);
        QCOMPARE(h.memo->Length(), int(expected.size()));
        QCOMPARE(h.memo->SelText(), QByteArray());
    };
    Type(h.memo, QStringLiteral("ab\ncd"));
    check("ab\r\ncd");
    QTest::keyClick(h.memo, Qt::Key_Home);
    QTest::keyClick(h.memo, Qt::Key_Backspace); // joins the two lines
    check("abcd");
    QTest::keyClick(h.memo, Qt::Key_Z, Qt::ControlModifier);
    check("ab\r\ncd");
    const QKeyCombination redo = QKeySequence(QKeySequence::Redo)[0];
    QTest::keyClick(h.memo, redo.key(), redo.keyboardModifiers());
    check("abcd");
    QTest::keyClick(h.memo, Qt::Key_End);
    QTest::keyClick(h.memo, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(h.memo, Qt::Key_X, Qt::ControlModifier);
    check("abc");
    QTest::keyClick(h.memo, Qt::Key_Home);
    QTest::keyClick(h.memo, Qt::Key_V, Qt::ControlModifier);
    check("dabc");
    QTest::keyClick(h.memo, Qt::Key_Delete);
    check("dbc");
}

void TestTextBox::clear_raisesNoChange()
{
    Host h;
    h.memo->SetText("abc\r\nde");
    h.memo->Clear();
    QCOMPARE(h.changes, 1);
    QCOMPARE(h.memo->Text(), QByteArray());
    QCOMPARE(h.memo->LineCount(), 0);
    // Typing afterwards is a change again, also when it brings back a text seen before.
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("a"));
    QCOMPARE(h.changes, 2);
    h.memo->Clear();
    h.memo->SetText("abc\r\nde");
    QCOMPARE(h.changes, 3);
}

void TestTextBox::addLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty box") << QByteArray() << QByteArray("a") << QByteArray("a\r\n");
    QTest::newRow("after a break") << QByteArray("x\r\n") << QByteArray("a") << QByteArray("x\r\na\r\n");
    QTest::newRow("after a line without break") << QByteArray("x") << QByteArray("a") << QByteArray("x\r\na");
    QTest::newRow("empty line into empty box") << QByteArray() << QByteArray() << QByteArray("\r\n");
    QTest::newRow("empty line after a break") << QByteArray("\r\n") << QByteArray() << QByteArray("\r\n\r\n");
    QTest::newRow("line with an LF") << QByteArray() << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
}

void TestTextBox::addLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    Host h;
    h.memo->SetText(text);
    const int before = h.changes;
    h.memo->AddLine(line);
    QCOMPARE(h.memo->Text(), expected);
    QCOMPARE(h.changes, before + 1);
}

void TestTextBox::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("two lines") << QByteArray("ab\r\ncd") << QList<QByteArray>{"ab", "cd"};
    QTest::newRow("trailing break adds no line") << QByteArray("ab\r\n") << QList<QByteArray>{"ab"};
    QTest::newRow("two empty lines") << QByteArray("\r\n\r\n") << QList<QByteArray>{"", ""};
    QTest::newRow("empty box") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("code page bytes") << QByteArray("\xA5\xA0z") << QList<QByteArray>{"\xA5\xA0z"};
}

void TestTextBox::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, expected);
    Host h;
    h.memo->SetText(text);
    QCOMPARE(h.memo->Lines(), expected);
    QCOMPARE(h.memo->LineCount(), int(expected.size()));
}

void TestTextBox::lines_longTypedLineWraps()
{
    Host h;
    h.focusMemoAtEnd();
    Type(h.memo, kLongLine);
    const QList<QByteArray> lines = h.memo->Lines();
    QVERIFY2(lines.size() > 1, "the line should wrap in a 200-pixel box");
    QVERIFY(!h.memo->Text().contains('\r'));
    // The pieces cover the text exactly (a wrap point's space stays at the end of its piece), and
    // joined as the pasteable text they carry an LF where the box wraps.
    QCOMPARE(lines.join(QByteArray()), EncodeText(kLongLine));
    const QByteArray joined = lines.join('\n');
    QCOMPARE(joined.count('\n'), lines.size() - 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines.at(i).endsWith(' '), lines.at(i).constData());
}

void TestTextBox::lines_rightInsideChangeHandler()
{
    Host h;
    // A second box of the same size is the reference: what the box shows for each text seen.
    TMemo reference(&h.window);
    reference.setGeometry(h.memo->geometry());
    reference.show();
    QList<QByteArray> texts;
    QList<QList<QByteArray>> linesSeen;
    QObject::connect(h.memo, &TMemo::changed, [&] {
        texts.append(h.memo->Text());
        linesSeen.append(h.memo->Lines());
    });
    h.focusMemoAtEnd();
    Type(h.memo, kLongLine + QStringLiteral("\nab\n"));
    QCOMPARE(texts.size(), kLongLine.size() + 4);
    QVERIFY(linesSeen.last().size() > 2);
    QCOMPARE(linesSeen.last(), h.memo->Lines());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        reference.SetText(texts.at(i));
        QCOMPARE(linesSeen.at(i), reference.Lines());
    }
    // Right after Enter the new empty line is not yet a line.
    QCOMPARE(linesSeen.at(linesSeen.size() - 4).size(), linesSeen.at(linesSeen.size() - 5).size());
}

void TestTextBox::lines_beforeFirstShow()
{
    // The start sequence counts the lines before the window is first shown.
    QWidget window;
    window.resize(220, 200);
    TMemo memo(&window);
    memo.setGeometry(0, 30, 200, 120);
    memo.SetText(EncodeText(kLongLine + QStringLiteral("\nx")));
    const QList<QByteArray> hidden = memo.Lines();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(hidden.size() > 2);
    QCOMPARE(hidden, memo.Lines());
}

void TestTextBox::userEdits_raiseOneChangeEach()
{
    Host h;
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("abc"));
    QCOMPARE(h.changes, 3);
    QTest::keyClick(h.memo, Qt::Key_Backspace);
    QCOMPARE(h.changes, 4);
    QTest::keyClick(h.memo, Qt::Key_Return);
    QCOMPARE(h.changes, 5);
    QCOMPARE(h.memo->Text(), QByteArray("ab\r\n"));
    QTest::keyClick(h.memo, Qt::Key_A, Qt::ControlModifier);
    Type(h.memo, QStringLiteral("x")); // replaces the selection in one change
    QCOMPARE(h.changes, 6);
    QCOMPARE(h.memo->Text(), QByteArray("x"));
    QTest::keyClick(h.memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.changes, 7);
    QCOMPARE(h.memo->Text(), QByteArray("ab\r\n"));
    QTest::keyClick(h.memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(h.memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(h.changes, 8);
    QCOMPARE(h.memo->Text(), QByteArray());
    QTest::keyClick(h.memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.changes, 9);
    QCOMPARE(h.memo->Text(), QByteArray("ab\r\n"));
    // A key that changes nothing raises nothing.
    QTest::keyClick(h.memo, Qt::Key_Delete);
    QCOMPARE(h.changes, 9);
}

void TestTextBox::maxLength_typing()
{
    Host h;
    h.memo->SetMaxLength(5);
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("abcdefg"));
    QCOMPARE(h.memo->Text(), QByteArray("abcde"));
    QCOMPARE(h.changes, 5);

    // Enter needs two characters of room.
    h.memo->SetText("abc");
    h.memo->SetMaxLength(4);
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("\n"));
    QCOMPARE(h.memo->Text(), QByteArray("abc"));
    h.memo->SetMaxLength(5);
    Type(h.memo, QStringLiteral("\nx"));
    QCOMPARE(h.memo->Text(), QByteArray("abc\r\n"));

    // Typing over a selection frees its room first.
    h.memo->SetSelStart(0);
    h.memo->SetSelLength(2);
    Type(h.memo, QStringLiteral("XYZ"));
    QCOMPARE(h.memo->Text(), QByteArray("XYc\r\n"));
}

void TestTextBox::maxLength_insertedInOnePiece_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("expected");
    for (const QString &way : {QStringLiteral("paste"), QStringLiteral("drop"), QStringLiteral("input method")}) {
        const QByteArray w = way.toLatin1();
        QTest::newRow(w + ": fits, code page")
            << way << 0 << QStringLiteral("x\u2192\nż😀") << QByteArray("abx?\r\n\xBF?");
        QTest::newRow(w + ": cut") << way << 5 << QStringLiteral("cdefgh") << QByteArray("abcde");
        QTest::newRow(w + ": cut never splits CR LF") << way << 5 << QStringLiteral("cd\nef") << QByteArray("abcd");
        QTest::newRow(w + ": break fits") << way << 6 << QStringLiteral("cd\nef") << QByteArray("abcd\r\n");
        QTest::newRow(w + ": lone CR becomes a break") << way << 0 << QStringLiteral("c\rd") << QByteArray("abc\r\nd");
        QTest::newRow(w + ": full") << way << 2 << QStringLiteral("cd") << QByteArray("ab");
    }
}

void TestTextBox::maxLength_insertedInOnePiece()
{
    QFETCH(QString, way);
    QFETCH(int, maxLength);
    QFETCH(QString, input);
    QFETCH(QByteArray, expected);
    Host h;
    h.memo->SetText("ab");
    h.memo->SetMaxLength(maxLength);
    h.focusMemoAtEnd();
    const int before = h.changes;
    if (way == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(h.memo, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(input);
        const QPoint end = h.memo->viewport()->rect().bottomRight() - QPoint(2, 2);
        // A drop goes to the widget that accepted the drag's entering.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h.memo->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h.memo->viewport(), &drop);
    } else {
        QInputMethodEvent event;
        event.setCommitString(input);
        QCoreApplication::sendEvent(h.memo, &event);
    }
    QCOMPARE(h.memo->Text(), expected);
    QCOMPARE(h.changes, before + (expected == "ab" ? 0 : 1));
    QCOMPARE(h.memo->toPlainText(), DecodeText(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestTextBox::zeroCharacter_neverEntersABox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("expected");
    for (const QString &box : {QStringLiteral("memo"), QStringLiteral("edit")}) {
        QStringList ways{QStringLiteral("paste"), QStringLiteral("input method")};
        if (box == QLatin1String("memo")) // the program's own ways in, too (styles, palette, settings file)
            ways << QStringLiteral("drop") << QStringLiteral("SetSelText") << QStringLiteral("SetText");
        for (const QString &way : std::as_const(ways)) {
            const QByteArray row = (box + QStringLiteral(": ") + way).toLatin1();
            QTest::newRow(row + ", no limit") << box << way << 0 << QByteArray("abcd");
            // The dropped zeros take no room: "cd" still fits.
            if (box == QLatin1String("memo"))
                QTest::newRow(row + ", full after") << box << way << 4 << QByteArray("abcd");
        }
        QTest::newRow((box + QStringLiteral(": zero-character keys")).toLatin1())
            << box << QStringLiteral("key") << 0 << QByteArray("ab");
    }
}

// A zero character would end the base file's text when read back, and every later entry with it.
void TestTextBox::zeroCharacter_neverEntersABox()
{
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(int, maxLength);
    QFETCH(QByteArray, expected);
    const QString input = QString::fromUtf16(u"\0c\0\0d\0", 6);
    Host h;
    const bool memo = box == QLatin1String("memo");
    QWidget *target = memo ? static_cast<QWidget *>(h.memo) : h.edit;
    if (memo) {
        h.memo->SetText("ab");
        h.memo->SetMaxLength(maxLength);
        h.focusMemoAtEnd();
    } else {
        h.edit->SetText("ab");
        h.edit->setFocus(Qt::OtherFocusReason);
        h.edit->end(false);
    }
    if (way == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("input method")) {
        QInputMethodEvent event;
        event.setCommitString(input);
        QCoreApplication::sendEvent(target, &event);
    } else if (way == QLatin1String("key")) {
        // Ctrl+Space and Ctrl+@ give the zero character as the key's text on X11.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_Space, QString(QChar::Null), Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(QChar::Null), Qt::NoModifier);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(input);
        const QPoint end = h.memo->viewport()->rect().bottomRight() - QPoint(2, 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h.memo->viewport(), &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(h.memo->viewport(), &drop);
    } else if (way == QLatin1String("SetSelText")) {
        h.memo->SetSelText(EncodeText(input));
    } else {
        h.memo->SetText(EncodeText(QStringLiteral("ab") + input));
    }
    QCOMPARE(memo ? h.memo->Text() : h.edit->Text(), expected);
    QVERIFY(!(memo ? h.memo->toPlainText() : h.edit->text()).contains(QChar::Null));
}

void TestTextBox::maxLength_setSelText()
{
    Host h;
    h.memo->SetText("abcd");
    h.memo->SetMaxLength(6);
    h.memo->SetSelStart(2);
    const int before = h.changes;
    h.memo->SetSelText("XYZ"); // two of three fit
    QCOMPARE(h.memo->Text(), QByteArray("abXYcd"));
    QCOMPARE(h.memo->SelStart(), 4);
    QCOMPARE(h.memo->SelLength(), 0);
    QCOMPARE(h.changes, before + 1);

    h.memo->SetSelText("Q"); // full, nothing selected
    QCOMPARE(h.memo->Text(), QByteArray("abXYcd"));
    QCOMPARE(h.changes, before + 1);

    h.memo->SetSelStart(0);
    h.memo->SetSelLength(1);
    h.memo->SetSelText("QRS"); // the selection's room only
    QCOMPARE(h.memo->Text(), QByteArray("QbXYcd"));
    QCOMPARE(h.changes, before + 2);

    h.memo->SetSelText({}); // nothing selected, nothing given
    QCOMPARE(h.changes, before + 2);

    h.memo->SetSelStart(1);
    h.memo->SetSelLength(3);
    h.memo->SetSelText({}); // removing the selection is a change
    QCOMPARE(h.memo->Text(), QByteArray("Qcd"));
    QCOMPARE(h.changes, before + 3);

    h.memo->SetSelText("1\r2\n3"); // breaks normalised, counted as two, never split
    QCOMPARE(h.memo->Text(), QByteArray("Q1\r\ncd"));
    h.memo->SetMaxLength(0);
    h.memo->SetSelText("\r4\n\r");
    QCOMPARE(h.memo->Text(), QByteArray("Q1\r\n\r\n4\r\n\r\ncd"));
}

void TestTextBox::maxLength_notForSetTextOrAddLine()
{
    Host h;
    h.memo->SetMaxLength(3);
    h.memo->SetText("abcdef");
    QCOMPARE(h.memo->Text(), QByteArray("abcdef"));
    h.memo->AddLine("gh");
    QCOMPARE(h.memo->Text(), QByteArray("abcdef\r\ngh"));
    QCOMPARE(h.memo->MaxLength(), 3);
    // Over the maximum the user can delete but not add.
    h.focusMemoAtEnd();
    Type(h.memo, QStringLiteral("x"));
    QCOMPARE(h.memo->Length(), 10);
    QTest::keyClick(h.memo, Qt::Key_Backspace);
    QCOMPARE(h.memo->Text(), QByteArray("abcdef\r\ng"));
}

void TestTextBox::selection_countsBreaksAsTwo()
{
    Host h;
    // a0 b1 CR2 LF3 c4 d5 CR6 LF7 e8 f9
    h.memo->SetText("ab\r\ncd\r\nef");
    h.memo->SetSelStart(4);
    QCOMPARE(h.memo->SelStart(), 4);
    QCOMPARE(h.memo->SelLength(), 0);
    QCOMPARE(h.memo->textCursor().position(), 3);

    h.memo->SetSelLength(2);
    QCOMPARE(h.memo->SelText(), QByteArray("cd"));
    // An end between CR and LF takes the whole break.
    h.memo->SetSelLength(3);
    QCOMPARE(h.memo->SelLength(), 4);
    QCOMPARE(h.memo->SelText(), QByteArray("cd\r\n"));
    QCOMPARE(h.memo->textCursor().position(), h.memo->textCursor().selectionEnd()); // caret at the end

    // A start between CR and LF stands before the break.
    h.memo->SetSelStart(3);
    QCOMPARE(h.memo->SelStart(), 2);
    h.memo->SetSelLength(2);
    QCOMPARE(h.memo->SelText(), QByteArray("\r\n"));

    // Fewer characters when the text ends sooner.
    h.memo->SetSelStart(8);
    h.memo->SetSelLength(10);
    QCOMPARE(h.memo->SelLength(), 2);
    QCOMPARE(h.memo->SelText(), QByteArray("ef"));
    h.memo->SetSelText("X");
    QCOMPARE(h.memo->Text(), QByteArray("ab\r\ncd\r\nX"));
    QCOMPARE(h.memo->SelStart(), 9);

    // Whole text selected as the style list does it, and a selection made by the user.
    h.memo->SetSelStart(0);
    h.memo->SetSelLength(h.memo->Length());
    QCOMPARE(h.memo->SelText(), h.memo->Text());
    QTextCursor cursor = h.memo->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(7, QTextCursor::KeepAnchor); // "b", break, "cd", break, "X" in the document
    h.memo->setTextCursor(cursor);
    QCOMPARE(h.memo->SelStart(), 1);
    QCOMPARE(h.memo->SelText(), QByteArray("b\r\ncd\r\nX"));
    h.memo->SetSelStart(100);
    QCOMPARE(h.memo->SelStart(), h.memo->Length());
}

void TestTextBox::copy_keepsNoBreakSpace()
{
    Host h;
    h.memo->SetText("a\xA0\x62\r\nc");
    h.memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(h.memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(h.memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\u00A0b\nc"));
}

void TestTextBox::onEnter_onlyFromAnotherControl()
{
    Host h;
    h.memo->setFocus(Qt::OtherFocusReason);
    QCOMPARE(h.enters, 1);
    h.memo->setFocus(Qt::OtherFocusReason); // already there
    QCOMPARE(h.enters, 1);

    // Tab moves on from the memo to the next control rather than typing a tab.
    QWidget::setTabOrder(h.other, h.memo);
    QWidget::setTabOrder(h.memo, h.edit);
    QTest::keyClick(h.memo, Qt::Key_Tab);
    QVERIFY(h.edit->hasFocus());
    QCOMPARE(h.memo->Text(), QByteArray());
    QTest::keyClick(h.edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(h.memo->hasFocus());
    QCOMPARE(h.enters, 2);

    // Focus coming back after a popup or on window activation is no entering.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(h.memo, &out);
    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(h.memo, &back);
    QFocusEvent activated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(h.memo, &activated);
    QCOMPARE(h.enters, 2);

    // A click from another control enters.
    h.other->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(h.memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(h.memo->hasFocus());
    QCOMPARE(h.enters, 3);
}

void TestTextBox::edit_keepsTextExactly()
{
    Host h;
    QByteArray seen;
    QObject::connect(h.edit, &QLineEdit::textChanged, [&] { seen = h.edit->Text(); }); // after the host's count
    const QByteArray text("a\nb\r\n\xA0\x81\xB9\n");
    h.edit->SetText(text);
    QCOMPARE(h.edit->Text(), text);
    QCOMPARE(seen, text);
    QCOMPARE(h.editChanges, 1);
    h.edit->SetText(text);
    QCOMPARE(h.editChanges, 1);
    h.edit->SetText({});
    QCOMPARE(h.editChanges, 2);
    const QByteArray longText(40000, 'x'); // beyond QLineEdit's default maximum
    h.edit->SetText(longText);
    QCOMPARE(h.edit->Text(), longText);
}

void TestTextBox::edit_copyPutsExactText_data()
{
    QTest::addColumn<bool>("menusHideShortcuts");
    QTest::addColumn<bool>("windowHasPasteShortcut");
    QTest::newRow("shortcuts shown in menus") << false << false;
    QTest::newRow("menus hide shortcuts") << true << false;
    // Qt leaves a shortcut out of the menu when another action of the program has it.
    QTest::newRow("another action has Ctrl+V") << false << true;
}

void TestTextBox::edit_copyPutsExactText()
{
    QFETCH(bool, menusHideShortcuts);
    QFETCH(bool, windowHasPasteShortcut);
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, menusHideShortcuts);
    const auto restore =
        qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false); });
    Host h;
    if (windowHasPasteShortcut) {
        auto *pasteElsewhere = new QAction(&h.window);
        pasteElsewhere->setShortcut(QKeySequence::Paste);
        h.window.addAction(pasteElsewhere);
    }
    h.edit->setReadOnly(true);
    h.edit->SetText("ab\ncd\n\xB3");
    h.edit->setFocus(Qt::OtherFocusReason);
    SetCopiedText(QString());
    h.edit->selectAll();
    QTest::keyClick(h.edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(CopiedText(), QStringLiteral("ab\ncd\nł"));
    QCOMPARE(h.edit->Text(), QByteArray("ab\ncd\n\xB3")); // read-only: copy changes nothing

    // The same through the context menu, whether or not its items show their shortcuts.
    SetCopiedText(QString());
    ChooseFromMenu(h.edit, QStringLiteral("&Copy"), !menusHideShortcuts);
    QCOMPARE(CopiedText(), QStringLiteral("ab\ncd\nł"));

    // Pasting from the menu takes the text through the code page, as typing does.
    h.edit->setReadOnly(false);
    h.edit->SetText({});
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u2192z"));
    ChooseFromMenu(h.edit, QStringLiteral("&Paste"), !menusHideShortcuts && !windowHasPasteShortcut);
    QCOMPARE(h.edit->text(), QStringLiteral("x?z"));
    QCOMPARE(h.edit->Text(), QByteArray("x?z"));
}

void TestTextBox::edit_typingObeysCodePage()
{
    Host h;
    h.edit->setFocus(Qt::OtherFocusReason);
    Type(h.edit, QStringLiteral("a\u2192ą"));
    QCOMPARE(h.edit->Text(), QByteArray("a?\xB9"));
    QCOMPARE(h.edit->text(), QStringLiteral("a?ą"));
    QCOMPARE(h.editChanges, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u2192z"));
    QTest::keyClick(h.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.edit->Text(), QByteArray("a?\xB9x?z"));
    QCOMPARE(h.editChanges, 4);
}

QTEST_MAIN(TestTextBox)
#include "tst_text_box.moc"
