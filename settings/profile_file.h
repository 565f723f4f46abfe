#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QVarLengthArray>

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
    // A section or key name, matched and hashed without regard to (ASCII) letter case: a view into the
    // parsed bytes or into a line written since, both kept for the file's life.
    struct Name
    {
        explicit Name(QByteArrayView name) noexcept : text(name), hash(Hash(name)) {}
        QByteArrayView text;
        // Kept beside the view: names are compared only where their hashes agree.
        size_t hash;
        friend bool operator==(const Name &a, const Name &b) noexcept
        {
            return a.hash == b.hash && a.text.compare(b.text, Qt::CaseInsensitive) == 0;
        }
        friend size_t qHash(const Name &name, size_t seed) noexcept { return name.hash ^ seed; }
        static size_t Hash(QByteArrayView text) noexcept;
    };

    // A section's lines, as views. Most sections of a file hold one line, which stays inside the
    // section itself: a file of millions of sections is parsed without an allocation each.
    using Lines = QVarLengthArray<QByteArrayView, 1>;

    // 64 bytes: a file of millions of sections keeps them all.
    struct Section
    {
        QByteArrayView header; // the header line as it stands; null for the lines before the first
        Lines lines;
        QHash<Name, qsizetype> keys; // a section of many lines only: key -> index in lines of its first line

        bool HasHeader() const { return !header.isNull(); }
        QByteArrayView SectionName() const; // between the brackets, without the blanks around it
    };

    // The sections of one name, in file order; for a name that the file repeats, each key to the first
    // of them holding it.
    struct Named
    {
        QList<qsizetype> sections;
        QHash<Name, qsizetype> holders;
    };

    QByteArrayView Own(QByteArray text);
    const Named *Find(QByteArrayView section) const; // valid until the next call
    qsizetype FindSection(QByteArrayView section) const;
    static qsizetype FindLine(const Section &section, Name key);
    bool FindKey(QByteArrayView section, QByteArrayView key, qsizetype &sectionIndex, qsizetype &lineIndex) const;
    static void IndexKeys(Section &section);

    QByteArray m_source;       // the bytes parsed, never changed: unchanged lines are views into it
    QList<QByteArray> m_owned; // the text of lines written since, never changed either
    QList<Section> m_sections{Section{}};
    // The hash of every section's name, beside the sections: a name is found by one pass over these
    // numbers (a few milliseconds for millions of sections) when first asked for, and then from
    // m_named until an erasure moves sections. A table of every name would cost more to fill at each
    // parse (1 to 2 s for 4.8 million sections) than the few names the program asks for.
    QList<size_t> m_nameHashes{0};
    mutable QHash<QByteArray, Named> m_named; // folded name -> its sections, for the names asked for so far
};
