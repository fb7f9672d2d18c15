// TStrings and TStringList: lists of text lines, each line with an associated
// object (not owned). TStrings holds the operations common to every list and
// leaves the storage to a subclass; TStringList stores the lines itself and
// adds sorting, duplicate control and change events.
#pragma once

#include "rtl/export.h"

#include "rtl/objects/persistent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

class ORVANE_RTL_EXPORT TStrings : public TPersistent
{
    Q_OBJECT
public:
    explicit TStrings(QObject *parent = nullptr) : TPersistent(parent) {}

    // Storage. Get, Count, Insert, Delete and Clear are what a subclass must
    // give; the others have defaults built on them (objects are not kept by
    // the defaults).
    virtual int Count() const = 0;
    virtual QString Get(int Index) const = 0;
    virtual void Put(int Index, const QString &S);
    virtual QObject *GetObject(int Index) const;
    virtual void PutObject(int Index, QObject *AObject);
    virtual void Insert(int Index, const QString &S) = 0;
    virtual void InsertObject(int Index, const QString &S, QObject *AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    // Appends a line; returns its index.
    virtual int Add(const QString &S);
    virtual int AddObject(const QString &S, QObject *AObject);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // Index of the first line equal to S by CompareStrings (without regard to
    // case unless the list says otherwise), -1 when none.
    virtual int IndexOf(const QString &S) const;
    // Index of the first Name=Value line of that name, -1 when none.
    virtual int IndexOfName(const QString &Name) const;
    int IndexOfObject(const QObject *AObject) const;

    QString Strings(int Index) const { return Get(Index); }
    QObject *Objects(int Index) const { return GetObject(Index); }
    QString operator[](int Index) const { return Get(Index); }

    void AddStrings(const TStrings *Strings);
    void AddStrings(const QStringList &Strings);
    QStringList ToStringList() const;
    // The same lines in the same order (compared case-sensitively).
    bool Equals(const TStrings *Strings) const;
    // Copies the lines, objects and separators of another TStrings; any other
    // source is refused with the assignment error.
    void Assign(TPersistent *Source) override;
    // Streams the lines as the nested property "Strings", a list of texts.
    void DefineProperties(TFiler *Filer) override;

    // Change notifications are held back until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // Name=Value lines, split at the first NameValueSeparator.
    // The name part of a line; empty when the line has no separator.
    QString Names(int Index) const;
    // The value of the first line of that name; empty when there is none.
    QString Values(const QString &Name) const;
    // Replaces the value of the line of that name, appends "Name=Value" for a
    // new name, and deletes the line when Value is empty.
    void SetValue(const QString &Name, const QString &Value);
    // The value part of the line at Index; empty for a negative index or a
    // line without separator.
    QString ValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const QString &Value);

    // Every line followed by LineBreak. Setting splits at CR LF, LF or CR (or,
    // with any other LineBreak, at that text).
    QString Text() const;
    virtual void SetText(const QString &Value);
    // DelimitedText with "," and '"', never strict.
    QString CommaText() const;
    void SetCommaText(const QString &Value);
    // The lines joined by Delimiter; a line holding a blank or control
    // character (unless StrictDelimiter), the delimiter or QuoteChar is quoted
    // with QuoteChar (inner ones doubled); a list of one empty line is written
    // as two quote characters. Reading splits at the delimiter and, unless
    // StrictDelimiter, also at blanks and control characters, which are
    // skipped around items; quoted items are unquoted; a delimiter at the very
    // end gives a last, empty item.
    QString DelimitedText() const;
    void SetDelimitedText(const QString &Value);

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString &Value) { FLineBreak = Value; }

    // Text files: read as UTF-8 or UTF-16 by their byte-order mark, else as
    // UTF-8 when valid, else as Windows-1252; written as UTF-8. Saving to a
    // file goes through a temporary file, so a failed save keeps the old one.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;
    void LoadFromStream(QIODevice *Stream);
    void SaveToStream(QIODevice *Stream) const;

protected:
    // Compares two lines for IndexOf and IndexOfName: without regard to case.
    virtual int CompareStrings(const QString &S1, const QString &S2) const;
    // Called when the outermost update block begins (true) and ends (false).
    virtual void SetUpdateState(bool) {}
    // Raises EStringListError with Message formatted with Data.
    [[noreturn]] void Error(const QString &Message, int Data) const;

private:
    QString GetDelimitedText(QChar Delim, QChar Quote, bool Strict) const;
    void SetDelimitedText(const QString &Value, QChar Delim, QChar Quote, bool Strict);

    int FUpdateCount = 0;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
    bool FStrictDelimiter = false;
    QString FLineBreak = QStringLiteral("\r\n");
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the lines at two indexes of a list: negative, zero or positive.
using TStringListSortCompare = std::function<int(TStringList *List, int Index1, int Index2)>;

class ORVANE_RTL_EXPORT TStringList : public TStrings
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStringList(QObject *parent = nullptr) : TStrings(parent) {}

    int Count() const override { return int(FList.size()); }
    QString Get(int Index) const override;
    // Raises "Operation not allowed on sorted list" on a sorted list.
    void Put(int Index, const QString &S) override;
    QObject *GetObject(int Index) const override;
    void PutObject(int Index, QObject *AObject) override;
    // Raise "Operation not allowed on sorted list" on a sorted list.
    void Insert(int Index, const QString &S) override;
    void InsertObject(int Index, const QString &S, QObject *AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    // On a sorted list the line goes to its sorted place, and a line that is
    // already there is handled as Duplicates says (dupIgnore: the index of the
    // existing line; dupError: "String list does not allow duplicates").
    int Add(const QString &S) override;
    int AddObject(const QString &S, QObject *AObject) override;
    void Exchange(int Index1, int Index2) override;
    // Raises "Operation not allowed on sorted list" on a sorted list.
    void Move(int CurIndex, int NewIndex) override;
    int IndexOf(const QString &S) const override;

    // Binary search of a sorted list: true when S is there; Index is its first
    // place, or where it would be inserted.
    bool Find(const QString &S, int &Index) const;
    // Sort an unsorted list (stable); a sorted list is left as it is.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare &Compare);

    bool Sorted() const { return FSorted; }
    // Making a list sorted sorts it.
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    // A sorted list is sorted again by the new comparison.
    void SetCaseSensitive(bool Value);

    // Before and after every change; inside an update block OnChanging comes
    // before the first change and OnChange once at its end, when anything changed.
    std::function<void(TStrings *Sender)> OnChange;
    std::function<void(TStrings *Sender)> OnChanging;

protected:
    int CompareStrings(const QString &S1, const QString &S2) const override;
    void SetUpdateState(bool Updating) override;
    virtual void Changing();
    virtual void Changed();

private:
    struct TStringItem
    {
        QString FString;
        QObject *FObject = nullptr;
    };

    void CheckIndex(int Index) const;
    void InsertItem(int Index, const QString &S, QObject *AObject);

    QList<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    bool FChangedInUpdate = false;
};
