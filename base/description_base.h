#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// The ordered entries of the description base, whatever holds them: the plain container below for
// the logic and its tests, the window's list on screen.
class BaseEntries
{
public:
    virtual ~BaseEntries() = default;
    virtual int EntryCount() const = 0;
    virtual QByteArray Entry(int index) const = 0;
    // Inserts a new entry with the given text at index (EntryCount() appends).
    virtual void InsertEntry(int index, QByteArray text) = 0;
    // A hint that about n more entries are coming (loading a large base file); may be ignored.
    virtual void ReserveEntries(int /*n*/) {}
};

// A base held in memory only.
class DescriptionBase : public BaseEntries
{
public:
    int EntryCount() const override { return int(m_entries.size()); }
    QByteArray Entry(int index) const override { return m_entries.at(index); }
    void InsertEntry(int index, QByteArray text) override { m_entries.insert(index, std::move(text)); }
    const QList<QByteArray> &Entries() const { return m_entries; }
    void Reserve(int n) { m_entries.reserve(n); }
    void ReserveEntries(int n) override { m_entries.reserve(m_entries.size() + n); }

private:
    QList<QByteArray> m_entries;
};

// Turns every 0xA0 of text into LF and adds it at the end (append) or at the top. No duplicate check.
void AddBaseEntry(BaseEntries &base, QByteArray text, bool append);
// True when some entry equals text exactly, searched from the top.
bool IsInBase(const BaseEntries &base, const QByteArray &text);
