#include "memo.h"

#include "text/codec.h"
#include "ui/controls/focus_reason.h"
#include "ui/controls/user_text.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

// CR LF stays; a lone CR and a lone LF each become CR LF, so LF CR gives two breaks. A zero byte
// goes: the base file ends its text at one, so an entry holding it would lose every later entry.
QByteArray NormaliseBreaks(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out += kLineBreak;
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += kLineBreak;
        } else if (c != '\0') {
            out += c;
        }
    }
    return out;
}

// Normalised bytes as the document holds them: one paragraph break per CR LF.
QString ToDocumentText(const QByteArray &normalised)
{
    QString text = DecodeText(normalised);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The first bytes of a normalised text that fit into room, never half a CR LF.
QByteArray CutToRoom(QByteArray text, qsizetype room)
{
    if (room <= 0)
        return {};
    if (text.size() <= room)
        return text;
    text.truncate(room);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    // An always-present scroll bar keeps the wrap width fixed, so the displayed lines read inside a
    // change handler are the ones the user sees afterwards. QPlainTextEdit wraps at the widget's width,
    // at word boundaries or anywhere, of its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control; the description never holds typed tabs.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::DocumentChanged);
    // contentsChange comes before contentsChanged, which reaches DocumentChanged as textChanged through
    // a connection Qt made before any of ours: counted on contentsChanged, the text would be read stale.
    connect(document(), &QTextDocument::contentsChange, this, [this] { ++m_contentsChanges; });
}

TMemo::~TMemo()
{
    // The document goes with the base class; no change it reports then may reach a handler.
    disconnect(this, &QPlainTextEdit::textChanged, this, &TMemo::DocumentChanged);
    disconnect(document(), nullptr, this, nullptr);
}

QByteArray TMemo::Text() const
{
    // Built again only after the contents changed: the refresh, the style list and the start ask for
    // it many times between two changes of a long description.
    if (m_cachedTextAt == m_contentsChanges)
        return m_cachedText;
    // The raw text keeps the no-break space (0xA0), which toPlainText() would turn into a plain one;
    // it separates the paragraphs by U+2029.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    m_cachedText = EncodeText(text);
    m_cachedTextAt = m_contentsChanges;
    return m_cachedText;
}

void TMemo::SetText(const QByteArray &text)
{
    const QByteArray normalised = NormaliseBreaks(text);
    const QByteArray current = Text();
    if (normalised == current)
        return;
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        if (!current.isEmpty() && normalised.startsWith(current))
            AppendNormalised(normalised.mid(current.size()));
        else
            setPlainText(ToDocumentText(normalised));
    }
    RaiseChange();
}

void TMemo::AppendText(const QByteArray &tail)
{
    if (tail.isEmpty())
        return;
    // The whole text holds no lone CR or LF, so normalising it together with the tail changes the
    // tail alone (an LF after the final CR LF is a break of its own).
    const QByteArray added = NormaliseBreaks(tail);
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        if (Length() == 0)
            setPlainText(ToDocumentText(added));
        else
            AppendNormalised(added);
    }
    RaiseChange();
}

void TMemo::InsertAtEnd(const QByteArray &normalised)
{
    // Not recording the insertion also spares the document one undo command per paragraph.
    QTextDocument *doc = document();
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    doc->setUndoRedoEnabled(false);
    end.insertText(ToDocumentText(normalised));
    doc->setUndoRedoEnabled(true);
}

void TMemo::AppendNormalised(const QByteArray &normalised)
{
    // Only the new part is laid out, instead of the whole document again. The caret, the scroll
    // position and the undo history end as setPlainText leaves them.
    InsertAtEnd(normalised);
    setTextCursor(QTextCursor(document()));
}

int TMemo::Length() const
{
    // The document holds one character per byte, and one paragraph break (two bytes) per CR LF; it
    // counts a final paragraph break of its own.
    const QTextDocument *doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void TMemo::EnsureWrapWidth() const
{
    // A widget that has not been shown has not had its resize events yet, so its document would be
    // laid out for a default width. Deliver them now, so the start sequence counts the lines the
    // window will show; Qt delivers them again when the widget is shown, which changes nothing.
    if (isVisible())
        return;
    auto *self = const_cast<TMemo *>(this);
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        self->ensurePolished();
        QResizeEvent resize(size(), QSize());
        QCoreApplication::sendEvent(self, &resize);
    }
    // The viewport's resize event sets the wrap width.
    if (viewport()->width() != m_wrapWidth) {
        QResizeEvent resize(viewport()->size(), QSize());
        QCoreApplication::sendEvent(viewport(), &resize);
    }
}

void TMemo::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    m_wrapWidth = viewport()->width();
}

QList<QByteArray> TMemo::Lines() const
{
    EnsureWrapWidth();
    QList<QByteArray> lines;
    QTextDocument *doc = document();
    QAbstractTextDocumentLayout *docLayout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // The empty paragraph after a trailing break (or of an empty box) is no displayed line.
        if (!block.next().isValid() && text.isEmpty())
            break;
        // The layout of a changed block is dropped and rebuilt lazily; asking for its rectangle
        // rebuilds it now, at the current wrap width.
        docLayout->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0 || !layout->preeditAreaText().isEmpty()) {
            lines.append(EncodeText(text));
            continue;
        }
        // A line's text includes the spaces it ends with, so the space at a wrap point belongs to
        // the piece before the wrap, as in a Windows edit control.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(EncodeText(text.mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

int TMemo::LineCount() const
{
    return int(Lines().size());
}

int TMemo::MaxLength() const
{
    return m_maxLength;
}

void TMemo::SetMaxLength(int n)
{
    m_maxLength = std::max(n, 0);
}

void TMemo::AddLine(const QByteArray &line)
{
    AddLines({line});
}

void TMemo::AddLines(const QList<QByteArray> &rows)
{
    // An empty box, or a text ending with a line break, ends with an empty paragraph.
    bool atLineStart = document()->lastBlock().length() == 1;
    QByteArray added;
    for (const QByteArray &row : rows) {
        const QByteArray normalised = NormaliseBreaks(row);
        added += atLineStart ? normalised + kLineBreak : kLineBreak + normalised;
        atLineStart = added.endsWith('\n');
    }
    if (added.isEmpty())
        return;
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        InsertAtEnd(added);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        setTextCursor(end);
    }
    RaiseChange();
}

int TMemo::ToBytePosition(int documentPosition) const
{
    // Every paragraph break before the position is one character in the document and two bytes.
    return documentPosition + document()->findBlock(documentPosition).blockNumber();
}

int TMemo::ToDocumentPosition(int bytePosition, bool afterBreak) const
{
    // Every CR LF before the position is one character in the document. A position between the CR
    // and the LF of a break is taken as before the break for a start and after it for an end, so a
    // selection always covers the bytes it was asked for.
    const QByteArray text = Text();
    const int position = bytePosition - int(text.first(bytePosition).count("\r\n"));
    const bool inBreak = bytePosition > 0 && text.at(bytePosition - 1) == '\r' && bytePosition < text.size();
    return inBreak && !afterBreak ? position - 1 : position;
}

int TMemo::SelStart() const
{
    return ToBytePosition(textCursor().selectionStart());
}

int TMemo::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return ToBytePosition(cursor.selectionEnd()) - ToBytePosition(cursor.selectionStart());
}

void TMemo::SetSelStart(int pos)
{
    pos = std::clamp(pos, 0, Length());
    QTextCursor cursor = textCursor();
    cursor.setPosition(ToDocumentPosition(pos, false));
    setTextCursor(cursor);
}

void TMemo::SetSelLength(int length)
{
    const int start = SelStart();
    const int end = start + std::clamp(length, 0, Length() - start);
    QTextCursor cursor = textCursor();
    cursor.setPosition(ToDocumentPosition(start, false));
    cursor.setPosition(ToDocumentPosition(end, true), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QByteArray TMemo::SelText() const
{
    return Text().mid(SelStart(), SelLength());
}

void TMemo::SetSelText(const QByteArray &text)
{
    bool done = false;
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        done = InsertAtSelection(NormaliseBreaks(text));
    }
    if (done)
        RaiseChange();
}

void TMemo::Clear()
{
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        clear();
    }
    m_text.clear();
}

bool TMemo::InsertAtSelection(const QByteArray &normalised)
{
    QTextCursor cursor = textCursor();
    QByteArray inserted = normalised;
    if (m_maxLength > 0)
        inserted = CutToRoom(inserted, qsizetype(m_maxLength) - (Length() - SelLength()));
    if (inserted.isEmpty() && !cursor.hasSelection())
        return false;
    cursor.insertText(ToDocumentText(inserted));
    setTextCursor(cursor);
    return true;
}

void TMemo::InsertUserText(const QString &text)
{
    InsertAtSelection(NormaliseBreaks(UserTextToBytes(text)));
    ensureCursorVisible();
}

void TMemo::DocumentChanged()
{
    // Qt also reports changes that leave the text as it was; only a real change is one.
    if (!m_quiet && Text() != m_text)
        RaiseChange();
}

void TMemo::RaiseChange()
{
    m_text = Text();
    emit changed();
}

void TMemo::keyPressEvent(QKeyEvent *e)
{
    if (!isReadOnly()) {
        // Shift+Enter would put a Unicode line separator into the paragraph; both are a CR LF here.
        if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator)) {
            InsertUserText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        // Tab reaches this point only when it does not move the focus.
        if (IsTypedText(e, true)) {
            InsertUserText(e->text());
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemo::inputMethodEvent(QInputMethodEvent *e)
{
    if (isReadOnly() || e->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QByteArray commit = NormaliseBreaks(UserTextToBytes(e->commitString()));
    if (m_maxLength > 0)
        commit = CutToRoom(commit, qsizetype(m_maxLength) - (Length() - SelLength()));
    QInputMethodEvent limited(e->preeditString(), e->attributes());
    limited.setCommitString(ToDocumentText(commit), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&limited);
    e->setAccepted(limited.isAccepted());
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // Pasting, dropping and the middle-button paste all come here.
    if (!source || isReadOnly())
        return;
    const QString text = source->text();
    if (text.isNull())
        return;
    InsertUserText(text);
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    // The document's own conversion turns the no-break space into a space; take the bytes.
    auto *data = new QMimeData;
    QByteArray selected = SelText();
    selected.replace(kLineBreak, QByteArrayLiteral("\n"));
    data->setText(DecodeText(selected));
    return data;
}

void TMemo::contextMenuEvent(QContextMenuEvent *e)
{
    PopUpStandardMenu(createStandardContextMenu(e->pos()), e->globalPos());
}

void TMemo::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (IsFocusFromAnotherControl(e->reason()))
        emit entered();
}
