#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

// The tolerant integer reading of profile values: spaces, an optional sign, then decimal digits in the
// signed 32-bit range or a hexadecimal prefix ("$", "x", "X", "0x", "0X") with digits that fit in 32
// bits (two's complement); the sign applies last. Anything else gives defaultValue.
int ReadProfileInteger(QByteArrayView text, int defaultValue);

// An initialization file of [sections] and key=value lines, kept as the file's own lines so that a
// rewrite changes only what is written: other sections, keys, comments and the spelling of names stay
// as they were. Section and key names match without regard to (ASCII) letter case. Values read the way
// the Windows profile functions read them: blanks around a value and one pair of surrounding quotes
// are dropped, and a string is cut to MaxStringLength characters.
class ProfileFile
{
public:
    static constexpr qsizetype MaxStringLength = 2047;

    ProfileFile() = default;
    // Parses bytes whose lines end in CR LF, lone CR or lone LF.
    explicit ProfileFile(const QByteArray &bytes);
    // Every line followed by CR LF.
    QByteArray ToBytes() const;

    bool HasSection(QByteArrayView section) const;
    bool HasKey(QByteArrayView section, QByteArrayView key) const;

    QByteArray ReadString(QByteArrayView section, QByteArrayView key, const QByteArray &defaultValue = {}) const;
    int ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const;
    bool ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    // Replaces the key's value where it stands; a missing key goes to the end of its section, a missing
    // section to the end of the file. A value ends at its first line break, which a line cannot hold.
    void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void WriteInteger(QByteArrayView section, QByteArrayView key, int value);
    void WriteBool(QByteArrayView section, QByteArrayView key, bool value);

    // Removes the section's header and every line up to the next header (every section of that name).
    void EraseSection(QByteArrayView section);

    // The values of one section (the first of that name holding each key), keyed by the folded key
    // name, for reading many keys at once.
    QHash<QByteArray, QByteArray> ReadSectionValues(QByteArrayView section) const;

private:
    struct Section
    {
        bool hasHeader = false; // false only for the lines before the first header
        QByteArray name;
        QByteArray header;
        QList<QByteArray> lines;
        QHash<QByteArray, qsizetype> keys; // folded key name -> index in lines of its first line
        qsizetype nextOfName = -1;         // the next section of the same name, -1 for the last
    };

    // The sections of one folded name, in file order: a chain through Section::nextOfName. A file may
    // repeat a name; for such a name, each folded key maps to the first of its sections holding it.
    struct Named
    {
        qsizetype first = -1;
        qsizetype last = -1;
        QHash<QByteArray, qsizetype> holders;
    };

    qsizetype FindSection(QByteArrayView section) const;
    bool FindKey(QByteArrayView section, QByteArrayView key, qsizetype &sectionIndex, qsizetype &lineIndex) const;
    void AddLine(Section &section, const QByteArray &line);
    void IndexSection(qsizetype index);
    void RebuildIndex();

    QList<Section> m_sections{Section{}};
    // Folded section name -> its sections, so that a key is found without passing every section
    // (a file of millions of sections would make each lookup as slow as reading the file).
    QHash<QByteArray, Named> m_byName;
};
