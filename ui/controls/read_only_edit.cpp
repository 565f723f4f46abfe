/*
 * Draws and drives a single-line read-only text box on a plain QWidget. The bytes of m_text are
 * what is copied, while m_shown holds them decoded for display; one index serves both, which needs
 * DecodeText to give one character per byte. The selection lies between caret and anchor, and the
 * methods that move the caret also scroll, repaint and tell assistive technology. Painting and
 * hit-testing share one layout of at most kMostShown characters from m_firstShown, so they agree
 * on where a character stands. After a change of text, caret, width or font, ScrollToCaret must
 * run before that layout is used.
 */
#include "read_only_edit.h"

#include "text/codec.h"
#include "ui/controls/focus_reason.h"
#include "ui/platform/clipboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>

namespace {

// The most characters laid out for the view: far more than the box's width can show (a character
// is at least a pixel or two wide), and a bound on the cost of a change or a repaint.
constexpr int kMostShown = 1024;
// QLineEdit's margins around its text.
constexpr int kHorizontalMargin = 2;
// Counts only towards the size hints; TextTop centres the text in whatever height the box gets.
constexpr int kVerticalMargin = 1;

QString Shown(const QByteArray &text)
{
    // As QLineEdit shows them: control characters (the LF of the pasteable text among them) as spaces.
    QString shown = DecodeText(text);
    // Characters are replaced in place and none is dropped, so positions in the result still match
    // those in m_text: a CR LF shows as two spaces.
    for (QChar &c : shown)
        if (c.unicode() < 0x20)
            c = u' ';
    return shown;
}

QString WithShortcut(const QString &text, QKeySequence::StandardKey key)
{
    // QMenu shows what follows the tab in its shortcut column. This is display only: the action
    // gets no shortcut of its own, and keyPressEvent handles the key.
    return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

// What assistive technology reads: a read-only text with its selection and caret, as for QLineEdit.
class ReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ReadOnlyEditAccessible(TReadOnlyEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // With two base classes the interface part does not start where the object does, so the
        // pointer must be converted before it becomes a void pointer.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // There is one selection at most, at index 0. Otherwise the range stays 0 to 0, because
        // selectionStart() would give -1.
        if (index == 0 && Edit()->hasSelectedText()) {
            *start = Edit()->selectionStart();
            *end = *start + Edit()->selectionLength();
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // The box holds a single selection, so adding one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            Edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            Edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        // An empty or reversed range gives an empty text. An end past the text needs no check,
        // since mid() stops at the last byte.
        if (start < 0 || end <= start)
            return {};
        return DecodeText(Edit()->Text().mid(start, end - start));
    }
    int characterCount() const override { return Edit()->Length(); }
    QRect characterRect(int offset) const override
    {
        const QRect r = Edit()->CharacterRect(offset);
        // Assistive technology works in screen coordinates. An invalid rectangle, for a character
        // that is not laid out, is passed on as invalid.
        return r.isValid() ? QRect(Edit()->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override { return Edit()->PositionAt(Edit()->mapFromGlobal(point)); }
    void scrollToSubstring(int start, int end) override
    {
        // Going to the end first and then back to the start shows the whole range when it fits,
        // and its start when it does not. The caret is left at start and a selection is dropped.
        Edit()->setCursorPosition(end);
        Edit()->setCursorPosition(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    TReadOnlyEdit *Edit() const { return static_cast<TReadOnlyEdit *>(widget()); }
};

QAccessibleInterface *ReadOnlyEditFactory(const QString &className, QObject *object)
{
    // Qt asks with the object's class name first and then with those of its base classes, so a
    // subclass is served too. The name check is what the static casts here and in Edit() rely on.
    if (className == QLatin1String("TReadOnlyEdit") && object && object->isWidgetType())
        return new ReadOnlyEditAccessible(static_cast<TReadOnlyEdit *>(object));
    return nullptr;
}

} // namespace

TReadOnlyEdit::TReadOnlyEdit(QWidget *parent) : QWidget(parent)
{
    // A function-local static is initialised once, when the first box is built, so later boxes do
    // not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ReadOnlyEditFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setCursor(Qt::IBeamCursor);
}

QByteArray TReadOnlyEdit::Text() const
{
    return m_text;
}

void TReadOnlyEdit::SetText(const QByteArray &text)
{
    // An equal text leaves the caret, the selection and the scroll position as they are.
    if (text == m_text)
        return;
    // Has to be read before m_text is overwritten; the decoding is spared when no assistive
    // technology is running.
    const QString before = QAccessible::isActive() ? this->text() : QString();
    m_text = text;
    m_shown = Shown(text);
    // Old positions may lie past the end of a shorter text, so both are reset before ScrollToCaret
    // measures with them. This also drops the selection.
    m_caret = m_anchor = int(m_text.size());
    m_firstShown = std::min(m_firstShown, int(m_text.size()));
    ScrollToCaret();
    update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, before, this->text());
        QAccessible::updateAccessibility(&event);
    }
}

int TReadOnlyEdit::Length() const
{
    return int(m_text.size());
}

int TReadOnlyEdit::MaxLength() const
{
    return m_maxLength;
}

void TReadOnlyEdit::SetMaxLength(int n)
{
    m_maxLength = std::max(n, 0);
}

// The caret goes to the end, so a text wider than the box is scrolled to its tail. In an empty
// text both positions are 0 and nothing is selected.
void TReadOnlyEdit::SelectAllText()
{
    m_anchor = 0;
    m_caret = Length();
    ScrollToCaret();
    ChangedSelection();
}

QString TReadOnlyEdit::text() const
{
    return DecodeText(m_text);
}

QString TReadOnlyEdit::selectedText() const
{
    return hasSelectedText() ? DecodeText(m_text.mid(selectionStart(), selectionLength())) : QString();
}

bool TReadOnlyEdit::hasSelectedText() const
{
    return m_caret != m_anchor;
}

int TReadOnlyEdit::cursorPosition() const
{
    return m_caret;
}

int TReadOnlyEdit::selectionStart() const
{
    // The caret may stand at either end of the selection, hence the minimum. Without a selection
    // the result is -1, which must not be used as an index.
    return hasSelectedText() ? std::min(m_caret, m_anchor) : -1;
}

int TReadOnlyEdit::selectionLength() const
{
    return std::abs(m_caret - m_anchor);
}

void TReadOnlyEdit::setSelection(int start, int length)
{
    start = std::clamp(start, 0, Length());
    m_anchor = start;
    // A negative length puts the caret before the anchor. In a text of 10 bytes, start 8 with
    // length -3 gives anchor 8 and caret 5, while length 5 is cut off at caret 10.
    m_caret = std::clamp(start + length, 0, Length());
    ScrollToCaret();
    ChangedSelection();
}

void TReadOnlyEdit::setCursorPosition(int position)
{
    MoveCaret(std::clamp(position, 0, Length()), false);
}

void TReadOnlyEdit::deselect()
{
    if (!hasSelectedText())
        return;
    // The anchor joins the caret, which stays where it is, so nothing has to be scrolled.
    m_anchor = m_caret;
    ChangedSelection();
}

// Expects a position from 0 to Length(); the callers see to that. With keepAnchor the selection
// grows or shrinks to the new caret, without it the selection is dropped.
void TReadOnlyEdit::MoveCaret(int position, bool keepAnchor)
{
    // Compared before the members are overwritten. Dropping a selection counts as a change even
    // when the caret does not move.
    const bool changed = position != m_caret || (!keepAnchor && hasSelectedText());
    m_caret = position;
    if (!keepAnchor)
        m_anchor = position;
    ScrollToCaret();
    if (changed)
        ChangedSelection();
}

void TReadOnlyEdit::ChangedSelection()
{
    update();
    if (!QAccessible::isActive())
        return;
    if (hasSelectedText()) {
        QAccessibleTextSelectionEvent event(this, selectionStart(), selectionStart() + selectionLength());
        // The event takes the range in ascending order, so the caret is given separately: after
        // selecting leftwards it stands at the start.
        event.setCursorPosition(m_caret);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, m_caret);
        QAccessible::updateAccessibility(&event);
    }
}

// Painting, text geometry and both size hints use this one description, which keeps the drawn
// frame and the room left for the text in step.
void TReadOnlyEdit::InitFrameOption(QStyleOptionFrame *option) const
{
    // As QLineEdit describes its frame to the style.
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

// The area inside the frame, as the style works it out. QWidget's contentsRect(), spelt with a
// small c, is the outer edge of that frame.
QRect TReadOnlyEdit::ContentsRect() const
{
    QStyleOptionFrame option;
    InitFrameOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

QRect TReadOnlyEdit::TextRect() const
{
    return ContentsRect().adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int TReadOnlyEdit::TextTop() const
{
    const QRect contents = ContentsRect();
    // An odd spare pixel goes above the text: a height of 20 and a font 15 high give (5 + 1) / 2 =
    // 3 pixels above and 2 below.
    return contents.y() + (contents.height() - fontMetrics().height() + 1) / 2;
}

int TReadOnlyEdit::ShownEnd() const
{
    return std::min(Length(), m_firstShown + kMostShown);
}

void TReadOnlyEdit::LayOutShown(QTextLayout &layout) const
{
    // Positions in the layout count from m_firstShown, so callers subtract it from a text position
    // going in and add it to one coming out.
    layout.setText(m_shown.mid(m_firstShown, ShownEnd() - m_firstShown));
    layout.setFont(font());
    QTextOption option = layout.textOption();
    // Without wrapping the single line created below takes the whole piece, however narrow the box
    // is.
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

void TReadOnlyEdit::ScrollToCaret()
{
    // The view starts at a whole character. The caret is kept inside it, and while characters are
    // hidden on the left no room is left empty on the right, as in QLineEdit.
    const qreal width = TextRect().width();
    const QFontMetricsF metrics(font());
    const auto advance = [&](int from, int to) { return metrics.horizontalAdvance(m_shown.mid(from, to - from)); };
    // The smallest start from which the text up to end fits into the width.
    const auto fittingStart = [&](int end) {
        int start = end;
        qreal used = 0;
        // Walks left from end, adding one character's width at a time: with a width of 100 and
        // characters 10 wide, end 30 gives start 20. A character wider than the box leaves start
        // equal to end.
        while (start > 0 && end - start < kMostShown) {
            const qreal w = metrics.horizontalAdvance(m_shown.at(start - 1));
            if (used + w > width)
                break;
            used += w;
            --start;
        }
        return start;
    };
    m_firstShown = std::clamp(m_firstShown, 0, Length());
    // A caret left of the view becomes its first character; one past the right edge pulls the view
    // along just far enough. The count is tested before the width, so advance() measures at most
    // kMostShown characters.
    if (m_caret < m_firstShown)
        m_firstShown = m_caret;
    else if (m_caret - m_firstShown > kMostShown || advance(m_firstShown, m_caret) > width)
        m_firstShown = fittingStart(m_caret);
    // With a width of 100, characters 10 wide and 30 of them, a view starting at 25 fills only 50,
    // so it moves back to 20. Widths added singly can differ from the width of the whole piece,
    // for instance through kerning, and the minimum keeps this step from moving the view right.
    if (m_firstShown > 0 && Length() - m_firstShown <= kMostShown && advance(m_firstShown, Length()) < width)
        m_firstShown = std::min(m_firstShown, fittingStart(Length()));
}

int TReadOnlyEdit::PositionAt(const QPoint &point) const
{
    const QRect r = TextRect();
    if (point.x() < r.left())
        return m_firstShown;
    QTextLayout layout;
    LayOutShown(layout);
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid())
        return m_firstShown;
    // Gives the nearest gap between characters: with characters 10 wide, x 14 is gap 1 and x 16 is
    // gap 2. Past the end of the line it gives the last gap. The height of the point plays no
    // part.
    return m_firstShown + line.xToCursor(point.x() - r.left());
}

QRect TReadOnlyEdit::CharacterRect(int position) const
{
    if (position < m_firstShown || position >= ShownEnd())
        return {};
    QTextLayout layout;
    LayOutShown(layout);
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid())
        return {};
    const QRect r = TextRect();
    const qreal left = line.cursorToX(position - m_firstShown);
    const qreal right = line.cursorToX(position - m_firstShown + 1);
    // A character without width still gets one pixel, as an empty rectangle would count as not
    // shown.
    return QRect(r.left() + qRound(left), TextTop(), std::max(1, qRound(right - left)), fontMetrics().height());
}

QSize TReadOnlyEdit::sizeHint() const
{
    // QLineEdit's hint: the width of 17 'x', a line high.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // With a font 16 high and small icons of 16 this is max(16, max(14, 14)) + 2 = 18, before the
    // style adds its frame.
    const int h = std::max(fm.height(), std::max(14, iconSize - 2)) + 2 * kVerticalMargin;
    const int w = fm.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
    QStyleOptionFrame option;
    InitFrameOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize TReadOnlyEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    // Leading replaces the two vertical margins when it is larger than they are together.
    const int h = fm.height() + std::max(2 * kVerticalMargin, fm.leading());
    const int w = fm.maxWidth();
    QStyleOptionFrame option;
    InitFrameOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

void TReadOnlyEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    InitFrameOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect clip = ContentsRect();
    // Set after the frame is drawn, which it would cut off. It keeps text wider than the box from
    // running over the frame.
    painter.setClipRect(clip);

    QTextLayout layout;
    LayOutShown(layout);
    const QTextLine line = layout.lineAt(0);
    if (!line.isValid())
        return;
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        // The selection is cut to the laid-out piece and then counted from its start: with
        // m_firstShown 100, a selection from 90 to 120 becomes range start 0, length 20. One
        // wholly outside leaves start at or past end and is not drawn.
        const int start = std::max(selectionStart(), m_firstShown);
        const int end = std::min(selectionStart() + selectionLength(), ShownEnd());
        if (start < end) {
            QTextLayout::FormatRange range;
            range.start = start - m_firstShown;
            range.length = end - start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    painter.setPen(palette().text().color());
    // The baseline where QLineEdit puts it: the font's ascent below the top of the centred line.
    const QPointF at(TextRect().left(), TextTop() + fontMetrics().ascent() - line.ascent());
    layout.draw(&painter, at, selections, clip);
}

// Words are QLineEdit's: its text layout's word steps over the characters as shown. Only a window
// of the text around the position is laid out, so that a long text costs no more than a short one;
// while the answer lies on the window's edge, where more text could move it, the window widens.
int TReadOnlyEdit::WordBoundary(int position, bool forward) const
{
    const int length = Length();
    position = std::clamp(position, 0, length);
    for (int reach = kMostShown;; reach *= 2) {
        const int from = std::max(0, position - reach);
        const int to = std::min(length, position + reach);
        QTextLayout layout(m_shown.mid(from, to - from), font());
        const int at = from + (forward ? layout.nextCursorPosition(position - from, QTextLayout::SkipWords)
                                       : layout.previousCursorPosition(position - from, QTextLayout::SkipWords));
        // At position 5000 of 20000 the first window runs from 3976 to 6024. A forward step that
        // stops at 6024 may only have met the cut, so the window is doubled; a stop before it is
        // final. The loop ends at the latest when the window reaches the end of the text on that
        // side.
        if (forward ? at < to || to == length : at > from || from == 0)
            return at;
    }
}

int TReadOnlyEdit::WordStartAfter(int position) const
{
    return WordBoundary(position, true);
}

int TReadOnlyEdit::WordStartBefore(int position) const
{
    return WordBoundary(position, false);
}

// As QLineEdit selects the word at a double click: from the word start before the character to the
// next word start, without the spaces after the character.
void TReadOnlyEdit::SelectWordAt(int position)
{
    if (Length() == 0)
        return;
    // Searching from one past the character finds its own word even when it is the first letter:
    // in "ab cd ef", position 3 searches back from 4 and gets 3, where a search from 3 would get
    // 0.
    const int next = std::clamp(position + 1, 0, Length());
    const int start = WordStartBefore(next);
    int end = WordStartAfter(start);
    // Goes no further left than position, so spaces before it stay selected: in "ab  cd", with two
    // spaces, position 3 selects 0 to 3.
    while (end > position && m_shown.at(end - 1).isSpace())
        --end;
    setSelection(start, end - start);
}

void TReadOnlyEdit::Copy() const
{
    // The bytes themselves: LF stays a single LF on every platform.
    if (hasSelectedText())
        SetClipboardText(m_text.mid(selectionStart(), selectionLength()));
}

// Called at the end of key and mouse actions and not from ChangedSelection, so a selection set by
// the program leaves that clipboard alone.
void TReadOnlyEdit::CopyToSelectionClipboard() const
{
    // Where the system has a selection clipboard (X11), selecting is copying, as in QLineEdit.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// The keys that move the caret, where to, and whether they select.
struct TReadOnlyEdit::KeyMove
{
    QKeySequence::StandardKey key;
    enum
    {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        Start,
        End
    } to;
    bool select;
};

const TReadOnlyEdit::KeyMove *TReadOnlyEdit::FindKeyMove(const QKeyEvent *e)
{
    // Which keys a standard key stands for depends on the platform. With a single line, the moves
    // by line, block and document all lead to the same two places.
    static const KeyMove moves[] = {
        {QKeySequence::MoveToNextChar, KeyMove::NextChar, false},
        {QKeySequence::MoveToPreviousChar, KeyMove::PreviousChar, false},
        {QKeySequence::SelectNextChar, KeyMove::NextChar, true},
        {QKeySequence::SelectPreviousChar, KeyMove::PreviousChar, true},
        {QKeySequence::MoveToNextWord, KeyMove::NextWord, false},
        {QKeySequence::MoveToPreviousWord, KeyMove::PreviousWord, false},
        {QKeySequence::SelectNextWord, KeyMove::NextWord, true},
        {QKeySequence::SelectPreviousWord, KeyMove::PreviousWord, true},
        {QKeySequence::MoveToStartOfLine, KeyMove::Start, false},
        {QKeySequence::MoveToStartOfBlock, KeyMove::Start, false},
        {QKeySequence::MoveToStartOfDocument, KeyMove::Start, false},
        {QKeySequence::MoveToEndOfLine, KeyMove::End, false},
        {QKeySequence::MoveToEndOfBlock, KeyMove::End, false},
        {QKeySequence::MoveToEndOfDocument, KeyMove::End, false},
        {QKeySequence::SelectStartOfLine, KeyMove::Start, true},
        {QKeySequence::SelectStartOfBlock, KeyMove::Start, true},
        {QKeySequence::SelectStartOfDocument, KeyMove::Start, true},
        {QKeySequence::SelectEndOfLine, KeyMove::End, true},
        {QKeySequence::SelectEndOfBlock, KeyMove::End, true},
        {QKeySequence::SelectEndOfDocument, KeyMove::End, true},
    };
    for (const KeyMove &move : moves)
        if (e->matches(move.key))
            return &move;
    return nullptr;
}

bool TReadOnlyEdit::event(QEvent *e)
{
    // As QLineEdit: the keys the box acts on are not taken by a shortcut of the window first.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) || FindKeyMove(key)) {
            // Accepting makes Qt deliver the key as an ordinary key press. The keys tested here
            // must stay the same as those keyPressEvent handles.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void TReadOnlyEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy)) {
        Copy();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        SelectAllText();
        CopyToSelectionClipboard();
        e->accept();
        return;
    }
    const KeyMove *move = FindKeyMove(e);
    if (!move) {
        // An ignored key goes on to the parent, which lets a dialog see Enter or Escape.
        e->ignore();
        return;
    }
    // Without Shift, an arrow collapses a selection to its end on that side.
    const bool collapse = hasSelectedText() && !move->select;
    const int first = std::min(m_caret, m_anchor);
    const int last = std::max(m_caret, m_anchor);
    int to = m_caret;
    switch (move->to) {
    case KeyMove::NextChar:
        // With 3 to 7 selected, Right goes to 7 and Left to 3, wherever the caret stands. Without
        // a selection they step by one and stop at the ends of the text.
        to = collapse ? last : std::min(m_caret + 1, Length());
        break;
    case KeyMove::PreviousChar:
        to = collapse ? first : std::max(m_caret - 1, 0);
        break;
    case KeyMove::NextWord:
        to = WordStartAfter(m_caret);
        break;
    case KeyMove::PreviousWord:
        to = WordStartBefore(m_caret);
        break;
    case KeyMove::Start:
        to = 0;
        break;
    case KeyMove::End:
        to = Length();
        break;
    }
    MoveCaret(to, move->select);
    if (move->select)
        CopyToSelectionClipboard();
    e->accept();
}

void TReadOnlyEdit::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_clickPending = true;
    const QPoint at = e->position().toPoint();
    // Qt reports a third click as a plain press. One that comes soon enough after the double click
    // and close enough to it selects the whole text.
    if (m_doubleClickTime.isValid() && m_doubleClickTime.elapsed() < QApplication::doubleClickInterval() &&
        (at - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        // A fourth press then counts as an ordinary one. As m_dragging stays false on this path,
        // moving the mouse before the release does not shrink the selection.
        m_doubleClickTime.invalidate();
        SelectAllText();
        return;
    }
    MoveCaret(PositionAt(at), e->modifiers().testFlag(Qt::ShiftModifier));
    m_dragging = true;
}

void TReadOnlyEdit::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging || !(e->buttons() & Qt::LeftButton))
        return;
    const QRect r = TextRect();
    const int x = int(e->position().x());
    int to;
    // The target lies one character beyond the edge, so ScrollToCaret shifts the view: from
    // m_firstShown 12 the caret goes to 11 and the view starts there. Each move event gives one
    // such step; a mouse held still does not scroll.
    if (x < r.left())
        to = std::max(m_firstShown - 1, 0); // past the left edge: scroll a character at a time
    else if (x > r.right())
        to = std::min(PositionAt(QPoint(r.right(), 0)) + 1, Length());
    else
        to = PositionAt(e->position().toPoint());
    MoveCaret(to, true);
}

void TReadOnlyEdit::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_dragging = false;
    // Covers selections made by dragging and by double or triple click, since all of them end in a
    // release.
    CopyToSelectionClipboard();
    const bool click = m_clickPending && rect().contains(e->position().toPoint());
    // Cleared before the callback runs, which then finds the press finished and may change the
    // text or the selection.
    m_clickPending = false;
    if (click && OnClick)
        OnClick();
}

void TReadOnlyEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // The release that follows is no click of the box: the word stays selected.
    m_clickPending = false;
    m_dragging = false;
    SelectWordAt(PositionAt(e->position().toPoint()));
    // Starts the time within which mousePressEvent takes the next press as a triple click.
    m_doubleClickTime.start();
    m_doubleClickAt = e->position().toPoint();
}

void TReadOnlyEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu of a read-only QLineEdit, with Qt's own texts.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    QAction *copy =
        menu->addAction(WithShortcut(QCoreApplication::translate("QLineEdit", "&Copy"), QKeySequence::Copy));
    copy->setEnabled(hasSelectedText());
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    menu->addSeparator();
    QAction *all =
        menu->addAction(WithShortcut(QCoreApplication::translate("QLineEdit", "Select All"), QKeySequence::SelectAll));
    // Greyed in an empty box and when everything is selected already.
    all->setEnabled(Length() > 0 && selectionLength() < Length());
    connect(all, &QAction::triggered, this, &TReadOnlyEdit::SelectAllText);
    // popup() returns at once while the menu is still open, so the menu has to live on the heap
    // and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TReadOnlyEdit::focusInEvent(QFocusEvent *e)
{
    // As QLineEdit: reached by the keyboard, the whole text is selected.
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        SelectAllText();
    update();
    // Comes after the selection above, so a selection made by OnEnter is the one that stays.
    if (IsFocusFromAnotherControl(reason) && OnEnter)
        OnEnter();
}

// Keeping the selection while a popup has the focus lets Copy in the context menu still find it.
void TReadOnlyEdit::focusOutEvent(QFocusEvent *e)
{
    // As QLineEdit: the selection goes when another control takes the focus, not when the window
    // or a popup does.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        deselect();
    update();
}

void TReadOnlyEdit::resizeEvent(QResizeEvent *)
{
    // A narrower box may hide the caret and a wider one may leave room empty on the right; both
    // are put right here.
    ScrollToCaret();
}

void TReadOnlyEdit::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // A new font or style changes character widths or the frame, so the view is worked out
        // again. updateGeometry tells the parent layout that the size hints may have changed.
        ScrollToCaret();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}
