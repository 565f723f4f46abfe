/*
 * Splits an initialization file into sections that keep their raw lines, and finds keys through an
 * index from folded name to line position. AddLine fills the index while parsing; FindKey uses it
 * for single reads and for WriteString, which changes the line it finds or adds a new one. Blanks
 * and quotes are stripped only when a value is read, so ToBytes gives untouched lines back as they
 * came. The first section has no header, and lookups skip it.
 */
#include "settings/profile_file.h"

namespace {

// The index needs one spelling per name, so keys are folded both when stored and when looked up:
// "Left" and "LEFT" become "left".
QByteArray Fold(QByteArrayView name)
{
    return name.toByteArray().toLower();
}

bool IsHeader(QByteArrayView trimmedLine)
{
    return trimmedLine.startsWith('[');
}

// Text after the bracket is ignored and a missing bracket is accepted: "[ Char ] x" and "[Char"
// both give "Char". The line must have passed IsHeader, as its first byte is cut off unchecked.
QByteArrayView HeaderName(QByteArrayView trimmedLine)
{
    QByteArrayView name = trimmedLine.sliced(1);
    const qsizetype close = name.indexOf(']');
    if (close >= 0)
        name.truncate(close);
    return name.trimmed();
}

// Splits at the first '=', so "a=b=c" has the value "b=c". Like KeyName, it is used on indexed
// lines, which hold a '='.
QByteArrayView RawValue(QByteArrayView line)
{
    return line.sliced(line.indexOf('=') + 1);
}

QByteArrayView KeyName(QByteArrayView line)
{
    return line.first(line.indexOf('=')).trimmed();
}

// What the profile functions give for a stored value.
QByteArray CleanValue(QByteArrayView raw)
{
    QByteArrayView value = raw.trimmed();
    // Outer blanks are gone by now, but blanks inside the quotes stay. A lone quote is too short
    // to be a pair and is kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(qMin(value.size(), ProfileFile::MaxStringLength)).toByteArray();
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int ReadProfileInteger(QByteArrayView text, int defaultValue)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return defaultValue;

    quint64 value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return defaultValue;
            value = value * 16 + quint64(digit);
            // Tested after each digit, so the 64-bit value cannot overflow however long the text
            // is.
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        // "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1; the unsigned negation wraps instead of
        // overflowing.
        quint32 bits = quint32(value);
        if (negative)
            bits = 0u - bits;
        return int(bits);
    }
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return defaultValue;
        value = value * 10 + quint64(text[i] - '0');
        // 2147483648 passes here because it is valid after a minus sign; without one, the last
        // line turns it into the default.
        if (value > 2147483648u)
            return defaultValue;
    }
    if (negative)
        return int(-qint64(value));
    return value <= 2147483647u ? int(value) : defaultValue;
}

ProfileFile::ProfileFile(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        const QByteArray line(p, qsizetype(q - p));
        const QByteArrayView trimmed = QByteArrayView(line).trimmed();
        if (IsHeader(trimmed)) {
            Section section;
            section.hasHeader = true;
            section.name = HeaderName(trimmed).toByteArray();
            section.header = line;
            m_sections.append(std::move(section));
        } else {
            // There is a last section from the start: the one without a header, which takes the
            // lines before the first header.
            AddLine(m_sections.last(), line);
        }
        // CR LF counts as one break. A break at the very end starts no further line, so "a\r\n"
        // holds one line.
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
}

void ProfileFile::AddLine(Section &section, const QByteArray &line)
{
    section.lines.append(line);
    // Such lines are kept for ToBytes but stay out of the index, so no lookup finds them.
    if (!section.hasHeader || !line.contains('='))
        return;
    const QByteArray folded = Fold(KeyName(line));
    if (!section.keys.contains(folded)) // the first of equal keys is the one read and written
        section.keys.insert(folded, section.lines.size() - 1);
}

QByteArray ProfileFile::ToBytes() const
{
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            size += section.header.size() + 2;
        for (const QByteArray &line : section.lines)
            size += line.size() + 2;
    }
    QByteArray out;
    out.reserve(size);
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            out.append(section.header).append("\r\n", 2);
        for (const QByteArray &line : section.lines)
            out.append(line).append("\r\n", 2);
    }
    return out;
}

qsizetype ProfileFile::FindSection(QByteArrayView section) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].hasHeader && QByteArrayView(m_sections[i].name).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Sections of the same name act as one: where the first lacks the key, later ones are searched.
// The indexes are set only when the result is true, and hold until lines or sections are added or
// removed.
bool ProfileFile::FindKey(QByteArrayView section, QByteArrayView key, qsizetype &sectionIndex,
                          qsizetype &lineIndex) const
{
    const QByteArray folded = Fold(key);
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        if (!s.hasHeader || QByteArrayView(s.name).compare(section, Qt::CaseInsensitive) != 0)
            continue;
        const auto it = s.keys.constFind(folded);
        if (it != s.keys.cend()) {
            sectionIndex = i;
            lineIndex = it.value();
            return true;
        }
    }
    return false;
}

bool ProfileFile::HasSection(QByteArrayView section) const
{
    return FindSection(section) >= 0;
}

bool ProfileFile::HasKey(QByteArrayView section, QByteArrayView key) const
{
    qsizetype s = 0;
    qsizetype l = 0;
    return FindKey(section, key, s, l);
}

QByteArray ProfileFile::ReadString(QByteArrayView section, QByteArrayView key, const QByteArray &defaultValue) const
{
    qsizetype s = 0;
    qsizetype l = 0;
    if (!FindKey(section, key, s, l))
        return defaultValue;
    return CleanValue(RawValue(m_sections[s].lines[l]));
}

int ProfileFile::ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const
{
    qsizetype s = 0;
    qsizetype l = 0;
    if (!FindKey(section, key, s, l))
        return defaultValue;
    // A blank after the digits survives CleanValue when it stands inside quotes, and then gives
    // the default.
    return ReadProfileInteger(CleanValue(RawValue(m_sections[s].lines[l])), defaultValue);
}

// Any number but 0 is true; text that is no number, such as "yes", gives defaultValue.
bool ProfileFile::ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QHash<QByteArray, QByteArray> ProfileFile::ReadSectionValues(QByteArrayView section) const
{
    QHash<QByteArray, QByteArray> values;
    for (const Section &s : m_sections) {
        if (!s.hasHeader || QByteArrayView(s.name).compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (auto it = s.keys.cbegin(); it != s.keys.cend(); ++it) {
            // Sections come in file order, so keeping the earlier value agrees with what
            // ReadString finds.
            if (!values.contains(it.key()))
                values.insert(it.key(), CleanValue(RawValue(s.lines[it.value()])));
        }
    }
    return values;
}

void ProfileFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // A break left in the value would split it, and the rest could be read as a key or header at
    // the next load.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            value.truncate(i);
            break;
        }
    }

    qsizetype s = 0;
    qsizetype l = 0;
    if (FindKey(section, key, s, l)) {
        QByteArray &line = m_sections[s].lines[l];
        // The name keeps its spelling but loses the blanks around it: "  Left = 5" written with 7
        // becomes "Left=7".
        line = KeyName(line).toByteArray() + '=' + value.toByteArray();
        return;
    }
    // No section of this name holds the key, so it goes to the first of them.
    s = FindSection(section);
    if (s < 0) {
        Section added;
        added.hasHeader = true;
        added.name = section.toByteArray();
        added.header = '[' + added.name + ']';
        m_sections.append(std::move(added));
        s = m_sections.size() - 1;
    }
    // Taken after the append, which may move the sections in memory.
    Section &target = m_sections[s];
    // After the section's last line that is not blank, so that blank lines keep standing between
    // sections; only blank lines move, and they hold no key.
    qsizetype at = target.lines.size();
    while (at > 0 && QByteArrayView(target.lines[at - 1]).trimmed().isEmpty())
        --at;
    target.lines.insert(at, key.toByteArray() + '=' + value.toByteArray());
    target.keys.insert(Fold(key), at);
}

void ProfileFile::WriteInteger(QByteArrayView section, QByteArrayView key, int value)
{
    WriteString(section, key, QByteArray::number(value));
}

void ProfileFile::WriteBool(QByteArrayView section, QByteArrayView key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void ProfileFile::EraseSection(QByteArrayView section)
{
    // Line positions count within their own section, so the remaining indexes stay valid. The
    // section without a header is kept even for an empty name.
    m_sections.removeIf([section](const Section &s) {
        return s.hasHeader && QByteArrayView(s.name).compare(section, Qt::CaseInsensitive) == 0;
    });
}
