// INI stores: named sections of Name=Value entries. Keys may hold "\" and "/"
// (adapter names such as "IB\FB"); keys and values that hold line breaks,
// "=" in a key, a leading quote or blanks at either end are written quoted
// with backslash escapes, so every text survives a save and a load, while an
// ordinary hand-written INI file reads as it looks. Sections and keys are
// found without regard to case.
#pragma once

#include "ui/settings/export.h"

#include <QHash>
#include <QList>
#include <QString>

class TStrings;

class ORVANE_UI_SETTINGS_EXPORT TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString &FileName) : FFileName(FileName) {}
    virtual ~TCustomIniFile();

    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident,
                               const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident,
                             const QString &Value) = 0;
    // The key names of the section.
    virtual void ReadSection(const QString &Section, TStrings *Strings) const = 0;
    virtual void ReadSections(TStrings *Strings) const = 0;
    // The section's Name=Value lines (the list is not cleared first).
    virtual void ReadSectionValues(const QString &Section, TStrings *Strings) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    // Removes the section's entries but keeps the (empty) section.
    virtual void ClearSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    // Writes pending changes to the file.
    virtual void UpdateFile() = 0;

    virtual bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    // An entry that is no integer gives the default.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);

private:
    QString FFileName;
};

// An INI file held in memory; LoadFromFile reads it, UpdateFile writes it
// whole (readable and writable by its owner only) when it was changed.
class ORVANE_UI_SETTINGS_EXPORT TMemIniFile : public TCustomIniFile
{
public:
    // Reads FileName when it exists; a missing file is an empty store.
    explicit TMemIniFile(const QString &FileName);

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    void ReadSection(const QString &Section, TStrings *Strings) const override;
    void ReadSections(TStrings *Strings) const override;
    void ReadSectionValues(const QString &Section, TStrings *Strings) const override;
    void EraseSection(const QString &Section) override;
    void ClearSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    void UpdateFile() override;
    bool SectionExists(const QString &Section) const override;

    bool Modified() const { return FModified; }
    // The whole store as file text, and back.
    QString GetText() const;
    void SetText(const QString &Text);

private:
    struct TEntry
    {
        QString Name;
        QString Value;
    };
    struct TSection
    {
        QString Name;
        // Sections this small are searched in turn, larger ones through Index.
        static constexpr qsizetype SmallSection = 16;
        QList<TEntry> Entries;
        // For a section of more than SmallSection entries, the first entry of
        // each name (as FoldedName gives it) in Entries; else empty.
        QHash<QString, qsizetype> Index;
        const TEntry *Find(const QString &Ident) const;
        void Append(const QString &Ident, const QString &Value);
        void Reindex();
    };
    const TSection *FindSection(const QString &Section) const;
    TSection &AddSection(const QString &Section);
    void ReindexSections();

    QList<TSection> FSections;
    // Each section's place in FSections by its name as FoldedName gives it.
    QHash<QString, qsizetype> FSectionIndex;
    bool FModified = false;
};

// A memory INI file that writes itself back when it is freed. Callers that
// must see a failed write call UpdateFile first; the destructor only writes
// what is still pending and cannot report a failure.
class ORVANE_UI_SETTINGS_EXPORT TDovMemIniFile : public TMemIniFile
{
public:
    using TMemIniFile::TMemIniFile;
    ~TDovMemIniFile() override;
};
