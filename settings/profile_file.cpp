/*
 * Parses an INI text into sections of lines, answers reads and writes by section and key without
 * regard to ASCII case, and joins the lines again with CR LF ends. The lines are views, into
 * m_source for parsed text and into m_owned for text written later, so both must outlive them.
 * m_sections and m_nameHashes run in parallel, and entry 0 stands for the lines before the first
 * header. Lookups go through Find, which remembers the sections of a name in m_named, and then
 * FindLine; whatever changes sections or keys must keep these indexes in step.
 */
#include "settings/profile_file.h"

#include <algorithm>

namespace {

QByteArray Fold(QByteArrayView name)
{
    return name.toByteArray().toLower();
}

bool IsHeader(QByteArrayView trimmedLine)
{
    return trimmedLine.startsWith('[');
}

// Needs a line that IsHeader accepted. Text after the bracket is ignored and the bracket may be
// absent: "[Status] x" and "[Status" both give "Status".
QByteArrayView HeaderName(QByteArrayView trimmedLine)
{
    QByteArrayView name = trimmedLine.sliced(1);
    const qsizetype close = name.indexOf(']');
    if (close >= 0)
        name.truncate(close);
    return name.trimmed();
}

QByteArrayView RawValue(QByteArrayView line)
{
    return line.sliced(line.indexOf('=') + 1);
}

// Only for a line IsKeyLine accepts, since first() needs a length that is not negative. The first
// "=" splits, so "a = b=c" has the key "a" and the raw value " b=c".
QByteArrayView KeyName(QByteArrayView line)
{
    return line.first(line.indexOf('=')).trimmed();
}

// What the profile functions give for a stored value.
QByteArray CleanValue(QByteArrayView raw)
{
    QByteArrayView value = raw.trimmed();
    // One pair of equal quotes goes and the spaces inside it stay; a value that is a single quote
    // is kept.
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

// Takes leading spaces, a sign, then decimal or hexadecimal digits; anything else, even a trailing
// space, gives defaultValue. ReadInteger passes a value already trimmed.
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
    // Nothing left after the sign or prefix, as in "-" or "0x", is no number.
    if (i == n)
        return defaultValue;

    quint64 value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return defaultValue;
            value = value * 16 + quint64(digit);
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        // The 32 bits are read as two's complement: "$FFFFFFFF" gives -1, and so does "-$1".
        quint32 bits = quint32(value);
        if (negative)
            bits = 0u - bits;
        return int(bits);
    }
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return defaultValue;
        value = value * 10 + quint64(text[i] - '0');
        // Checked at each digit so that value cannot overflow. The bound is one above the largest
        // int because "-2147483648" is valid; the return at the end refuses the same digits
        // without the minus.
        if (value > 2147483648u)
            return defaultValue;
    }
    if (negative)
        return int(-qint64(value));
    return value <= 2147483647u ? int(value) : defaultValue;
}

namespace {

// Up to this many lines a section is searched line by line; past it, its keys are hashed.
constexpr qsizetype kLinesSearched = 16;

bool IsKeyLine(QByteArrayView line)
{
    return line.contains('=');
}

} // namespace

// Names that differ only in ASCII case must hash alike, so A to Z are folded first. Each piece's
// hash seeds the next: a name of 100 bytes is hashed as 64 and then 36.
size_t ProfileFile::Name::Hash(QByteArrayView text) noexcept
{
    // The folded name is hashed by Qt's own function, folded in pieces on the stack.
    char folded[64];
    size_t hash = 0;
    for (qsizetype at = 0; at < text.size(); at += qsizetype(sizeof folded)) {
        const qsizetype n = qMin(text.size() - at, qsizetype(sizeof folded));
        for (qsizetype i = 0; i < n; ++i) {
            const char c = text[at + i];
            folded[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        hash = qHash(QByteArrayView(folded, n), hash);
    }
    return hash;
}

ProfileFile::ProfileFile(const QByteArray &bytes) : m_source(bytes)
{
    // About one section for each line that begins with a bracket, and room for the few a save adds.
    const qsizetype headers = m_source.count("\n[") + 1 + 8;
    m_sections.reserve(headers);
    m_nameHashes.reserve(headers);
    const char *p = m_source.constData();
    const char *end = p + m_source.size();
    // CR LF, a lone CR and a lone LF each end a line, so "a\r\n\nb" gives "a", an empty line and
    // "b". A line end that closes the text adds no empty line.
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        const QByteArrayView line(p, qsizetype(q - p));
        const QByteArrayView trimmed = line.trimmed();
        if (IsHeader(trimmed)) {
            // A new header means the section before it has all its lines, so its keys can be
            // hashed now; the last section gets this after the loop.
            IndexKeys(m_sections.last());
            Section section;
            section.header = line;
            m_sections.append(std::move(section));
            m_nameHashes.append(Name::Hash(HeaderName(trimmed)));
        } else {
            m_sections.last().lines.append(line);
        }
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
    IndexKeys(m_sections.last());
}

// The view stays good through later appends, which may move the QByteArray objects but not their
// characters. Text that a later write replaces stays in m_owned too.
QByteArrayView ProfileFile::Own(QByteArray text)
{
    m_owned.append(std::move(text));
    return m_owned.last();
}

QByteArrayView ProfileFile::Section::SectionName() const
{
    return HasHeader() ? HeaderName(header.trimmed()) : QByteArrayView();
}

// The sections of a name, found at the first time it is asked for; nullptr when the file has none.
const ProfileFile::Named *ProfileFile::Find(QByteArrayView section) const
{
    QByteArray folded = Fold(section);
    auto known = m_named.constFind(folded);
    if (known == m_named.cend()) {
        Named named;
        // Equal hashes may come from different names, so they only sift the sections and the names
        // are compared as well. Index 0 is passed over because it has no header.
        const size_t hash = Name::Hash(section);
        const size_t *hashes = m_nameHashes.constData();
        for (qsizetype i = 1, n = m_nameHashes.size(); i < n; ++i) {
            if (hashes[i] == hash && m_sections[i].SectionName().compare(section, Qt::CaseInsensitive) == 0)
                named.sections.append(i);
        }
        // With several sections of one name, a key belongs to the first of them that has it; a
        // single section needs no such map.
        if (named.sections.size() > 1) {
            for (const qsizetype i : std::as_const(named.sections)) {
                for (const QByteArrayView line : m_sections[i].lines) {
                    if (IsKeyLine(line) && !named.holders.contains(Name(KeyName(line))))
                        named.holders.insert(Name(KeyName(line)), i);
                }
            }
        }
        // A name without sections is remembered too, with an empty list, so WriteString must
        // replace that entry when it adds the section.
        known = m_named.insert(std::move(folded), std::move(named));
    }
    return known->sections.isEmpty() ? nullptr : &*known;
}

// A section past the lines searched one by one gets its keys hashed (the first of equal keys is the
// one read and written); once hashed, WriteString keeps them.
void ProfileFile::IndexKeys(Section &section)
{
    if (!section.HasHeader() || section.lines.size() <= kLinesSearched || !section.keys.isEmpty())
        return;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const QByteArrayView line = section.lines[i];
        if (IsKeyLine(line) && !section.keys.contains(Name(KeyName(line))))
            section.keys.insert(Name(KeyName(line)), i);
    }
}

QByteArray ProfileFile::ToBytes() const
{
    // The lengths are added up first so that out is allocated once. The 2 is for CR LF, which each
    // line gets whatever ended it in the source.
    qsizetype size = 0;
    for (const Section &section : m_sections) {
        if (section.HasHeader())
            size += section.header.size() + 2;
        for (const QByteArrayView line : section.lines)
            size += line.size() + 2;
    }
    QByteArray out;
    out.reserve(size);
    for (const Section &section : m_sections) {
        if (section.HasHeader())
            out.append(section.header).append("\r\n", 2);
        for (const QByteArrayView line : section.lines)
            out.append(line).append("\r\n", 2);
    }
    return out;
}

qsizetype ProfileFile::FindSection(QByteArrayView section) const
{
    const Named *named = Find(section);
    return named ? named->sections.front() : -1;
}

qsizetype ProfileFile::FindLine(const Section &section, Name key)
{
    if (!section.keys.isEmpty())
        return section.keys.value(key, -1);
    if (section.lines.size() > kLinesSearched)
        return -1; // hashed, and no key among them
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const QByteArrayView line = section.lines[i];
        if (IsKeyLine(line) && KeyName(line).compare(key.text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Sets sectionIndex and lineIndex only when it returns true; callers must not use them otherwise.
bool ProfileFile::FindKey(QByteArrayView section, QByteArrayView key, qsizetype &sectionIndex,
                          qsizetype &lineIndex) const
{
    const Named *named = Find(section);
    if (!named)
        return false;
    const Name name(key);
    qsizetype holder = named->sections.front();
    if (named->sections.size() > 1) {
        holder = named->holders.value(name, -1);
        if (holder < 0)
            return false;
    }
    const qsizetype line = FindLine(m_sections[holder], name);
    if (line < 0)
        return false;
    sectionIndex = holder;
    lineIndex = line;
    return true;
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
    // A missing key and a value that spells no number both end in defaultValue.
    return ReadProfileInteger(CleanValue(RawValue(m_sections[s].lines[l])), defaultValue);
}

// A number other than 0 is true, so "-1" and "$10" are; a text such as "yes" gives defaultValue.
bool ProfileFile::ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Merges the sections of the name in file order and keeps the first of equal keys, so it agrees
// with FindKey. The keys come back in lower case.
QHash<QByteArray, QByteArray> ProfileFile::ReadSectionValues(QByteArrayView section) const
{
    QHash<QByteArray, QByteArray> values;
    const Named *named = Find(section);
    for (const qsizetype i : named ? named->sections : QList<qsizetype>()) {
        for (const QByteArrayView line : m_sections[i].lines) {
            if (!IsKeyLine(line))
                continue;
            const QByteArray folded = Fold(KeyName(line));
            if (!values.contains(folded))
                values.insert(folded, CleanValue(RawValue(line)));
        }
    }
    return values;
}

void ProfileFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // A line break inside the value would start a new line in the file, so the value ends before
    // it: "a\r\nb" is stored as "a".
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            value.truncate(i);
            break;
        }
    }

    qsizetype s = 0;
    qsizetype l = 0;
    if (FindKey(section, key, s, l)) {
        QByteArrayView &line = m_sections[s].lines[l];
        // The key keeps its spelling from the file, but the spaces around "=" go: "Left = 5"
        // written with 7 becomes "Left=7".
        line = Own(KeyName(line).toByteArray() + '=' + value.toByteArray());
        return;
    }
    s = FindSection(section);
    if (s < 0) {
        const QByteArrayView header = Own('[' + section.toByteArray() + ']');
        Section added;
        added.header = header;
        m_sections.append(std::move(added));
        m_nameHashes.append(Name::Hash(m_sections.last().SectionName()));
        s = m_sections.size() - 1;
        m_named.insert(Fold(section), Named{{s}, {}});
    }
    Section &target = m_sections[s];
    // After the section's last line that is not blank, so that blank lines keep standing between
    // sections; only blank lines move, and they hold no key.
    qsizetype at = target.lines.size();
    while (at > 0 && target.lines[at - 1].trimmed().isEmpty())
        --at;
    const QByteArrayView line = Own(key.toByteArray() + '=' + value.toByteArray());
    // Key lines all stand before at, so the line numbers in target.keys stay right. With the lines
    // "A=1", "" and "", the new one goes in at 1.
    target.lines.insert(target.lines.begin() + at, line);
    const Name added(KeyName(line));
    // Once a section is hashed, FindLine looks only in the table, so a new key must be entered
    // there. Otherwise IndexKeys builds the table if this line takes the section past 16.
    if (!target.keys.isEmpty())
        target.keys.insert(added, at);
    else
        IndexKeys(target);
    // No section of the name held the key, and the first of them holds it now.
    if (const auto named = m_named.find(Fold(section)); named != m_named.end() && named->sections.size() > 1)
        named->holders.insert(added, s);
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
    const Named *named = Find(section);
    if (!named)
        return;
    const QList<qsizetype> erased = named->sections; // in file order
    const qsizetype kept = m_sections.size() - erased.size();
    // The indexes ascend, so the first equals kept only when the erased sections are the last
    // ones: erasing 4 and 5 of 6 sections keeps 4.
    if (erased.front() == kept) {
        // The last sections (as "Status" is after a save): nothing moves.
        m_sections.resize(kept);
        m_nameHashes.resize(kept);
    } else {
        // Moved into a new list: Qt 6.4's QVarLengthArray leaks the heap storage of an array it is moved over.
        QList<Section> sections;
        QList<size_t> hashes;
        sections.reserve(kept + 8);
        hashes.reserve(kept + 8);
        // e marks the next index to leave out; one pass is enough because erased ascends. Names
        // and sections are moved over together to keep the two lists parallel.
        for (qsizetype i = 0, e = 0; i < m_sections.size(); ++i) {
            if (e < erased.size() && erased[e] == i) {
                ++e;
                continue;
            }
            sections.append(std::move(m_sections[i]));
            hashes.append(m_nameHashes[i]);
        }
        m_sections.swap(sections);
        m_nameHashes.swap(hashes);
    }
    // The sections after them moved up; their names are found again when next asked for.
    m_named.clear();
}
