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

QByteArrayView KeyName(QByteArrayView line)
{
    return line.first(line.indexOf('=')).trimmed();
}

// What the profile functions give for a stored value.
QByteArray CleanValue(QByteArrayView raw)
{
    QByteArrayView value = raw.trimmed();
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
            if (value > 0xFFFFFFFFu)
                return defaultValue;
        }
        quint32 bits = quint32(value);
        if (negative)
            bits = 0u - bits;
        return int(bits);
    }
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return defaultValue;
        value = value * 10 + quint64(text[i] - '0');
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
            AddLine(m_sections.last(), line);
        }
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
    RebuildIndex();
}

void ProfileFile::IndexSection(qsizetype index)
{
    Section &section = m_sections[index];
    section.nextOfName = -1;
    if (!section.hasHeader)
        return;
    Named &named = m_byName[section.name.toLower()];
    if (named.first < 0)
        named.first = index;
    else
        m_sections[named.last].nextOfName = index;
    named.last = index;
}

void ProfileFile::RebuildIndex()
{
    m_byName.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        IndexSection(i);
    // Only names the file repeats need their keys merged; a single section answers for itself.
    for (Named &named : m_byName) {
        if (named.first == named.last)
            continue;
        for (qsizetype i = named.first; i >= 0; i = m_sections[i].nextOfName) {
            const QHash<QByteArray, qsizetype> &keys = m_sections[i].keys;
            for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
                if (!named.holders.contains(it.key()))
                    named.holders.insert(it.key(), i);
            }
        }
    }
}

void ProfileFile::AddLine(Section &section, const QByteArray &line)
{
    section.lines.append(line);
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
    const auto named = m_byName.constFind(Fold(section));
    return named == m_byName.cend() ? -1 : named->first;
}

bool ProfileFile::FindKey(QByteArrayView section, QByteArrayView key, qsizetype &sectionIndex,
                          qsizetype &lineIndex) const
{
    const auto named = m_byName.constFind(Fold(section));
    if (named == m_byName.cend())
        return false;
    const QByteArray folded = Fold(key);
    qsizetype holder = named->first;
    if (named->first != named->last) {
        const auto it = named->holders.constFind(folded);
        if (it == named->holders.cend())
            return false;
        holder = it.value();
    }
    const auto it = m_sections[holder].keys.constFind(folded);
    if (it == m_sections[holder].keys.cend())
        return false;
    sectionIndex = holder;
    lineIndex = it.value();
    return true;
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
    return ReadProfileInteger(CleanValue(RawValue(m_sections[s].lines[l])), defaultValue);
}

bool ProfileFile::ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QHash<QByteArray, QByteArray> ProfileFile::ReadSectionValues(QByteArrayView section) const
{
    QHash<QByteArray, QByteArray> values;
    for (qsizetype i = FindSection(section); i >= 0; i = m_sections[i].nextOfName) {
        const Section &s = m_sections[i];
        for (auto it = s.keys.cbegin(); it != s.keys.cend(); ++it) {
            if (!values.contains(it.key()))
                values.insert(it.key(), CleanValue(RawValue(s.lines[it.value()])));
        }
    }
    return values;
}

void ProfileFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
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
        line = KeyName(line).toByteArray() + '=' + value.toByteArray();
        return;
    }
    s = FindSection(section);
    if (s < 0) {
        Section added;
        added.hasHeader = true;
        added.name = section.toByteArray();
        added.header = '[' + added.name + ']';
        m_sections.append(std::move(added));
        s = m_sections.size() - 1;
        IndexSection(s);
    }
    Section &target = m_sections[s];
    // After the section's last line that is not blank, so that blank lines keep standing between
    // sections; only blank lines move, and they hold no key.
    qsizetype at = target.lines.size();
    while (at > 0 && QByteArrayView(target.lines[at - 1]).trimmed().isEmpty())
        --at;
    target.lines.insert(at, key.toByteArray() + '=' + value.toByteArray());
    const QByteArray folded = Fold(key);
    target.keys.insert(folded, at);
    // No section of the name held the key, and the first of them holds it now.
    Named &named = m_byName[Fold(section)];
    if (named.first != named.last)
        named.holders.insert(folded, s);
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
    const auto named = m_byName.constFind(Fold(section));
    if (named == m_byName.cend())
        return;
    QList<qsizetype> erased; // in file order
    for (qsizetype i = named->first; i >= 0; i = m_sections[i].nextOfName)
        erased.append(i);
    m_byName.erase(named);

    qsizetype out = erased.front();
    for (qsizetype in = out, e = 0; in < m_sections.size(); ++in) {
        if (e < erased.size() && erased[e] == in)
            ++e;
        else
            m_sections[out++] = std::move(m_sections[in]);
    }
    m_sections.resize(out);

    // The sections after an erased one moved up by the erased ones before them.
    const auto moved = [&erased](qsizetype i) {
        return i < erased.front() ? i : i - qsizetype(std::lower_bound(erased.cbegin(), erased.cend(), i) - erased.cbegin());
    };
    for (Section &s : m_sections) {
        if (s.nextOfName >= 0)
            s.nextOfName = moved(s.nextOfName);
    }
    for (Named &n : m_byName) {
        n.first = moved(n.first);
        n.last = moved(n.last);
        for (qsizetype &holder : n.holders)
            holder = moved(holder);
    }
}
