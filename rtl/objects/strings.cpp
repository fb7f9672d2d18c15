// TStrings of rtl/stringlist.h: the operations every string list shares.
#include "rtl/objects/stringlist.h"

#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textcodec.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

namespace {

// Text of a file's bytes: by its byte-order mark, else UTF-8 when valid,
// else Windows-1252.
QString DecodeFileText(const QByteArray &Bytes)
{
    // The mark is cut off so that it doesn't become the first character of the first line. Bytes
    // without a mark go on to DecodeStoredText.
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        return decoder(QByteArrayView(Bytes).sliced(2));
    }
    return DecodeStoredText(Bytes.constData(), Bytes.size());
}

bool IsLineBreakChar(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// Replaces by deleting and inserting again, so the object must be fetched before Delete discards
// its line. A subclass that forbids inserting at a given place has to override this.
void TStrings::Put(int Index, const QString &S)
{
    const TUpdateGuard update(this);
    QObject *object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

QObject *TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, QObject *) {}

void TStrings::InsertObject(int Index, const QString &S, QObject *AObject)
{
    const TUpdateGuard update(this);
    Insert(Index, S);
    PutObject(Index, AObject);
}

int TStrings::Add(const QString &S)
{
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const QString &S, QObject *AObject)
{
    const TUpdateGuard update(this);
    // Add may put the line elsewhere than at the end, as a sorted list does, so the object is
    // attached at the index it returns.
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::Exchange(int Index1, int Index2)
{
    const TUpdateGuard update(this);
    // The first line's text and object are saved before Put overwrites them; the second line's are
    // still intact when they are copied over.
    const QString s = Get(Index1);
    QObject *object = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, object);
}

// NewIndex counts after the removal, so it is the line's final place: moving 0 to 2 in A, B, C, D
// leaves B, C, D, and inserting at 2 gives B, C, A, D.
void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    const TUpdateGuard update(this);
    const QString s = Get(CurIndex);
    QObject *object = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, object);
}

int TStrings::IndexOf(const QString &S) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype at = s.indexOf(FNameValueSeparator);
        // A line without a separator never matches, while "=x" matches an empty name.
        if (at >= 0 && CompareStrings(s.left(at), Name) == 0)
            return i;
    }
    return -1;
}

// Null finds the first line that has no object.
int TStrings::IndexOfObject(const QObject *AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TStrings::AddStrings(const TStrings *Strings)
{
    // The count is taken once, so a list added to itself is doubled instead of growing under the
    // loop without end.
    const int count = Strings->Count();
    const TUpdateGuard update(this);
    for (int i = 0; i < count; ++i)
        AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::AddStrings(const QStringList &Strings)
{
    const TUpdateGuard update(this);
    for (const QString &s : Strings)
        Add(s);
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result.append(Get(i));
    return result;
}

// Objects and separators don't count, and CompareStrings is not used, so a list that ignores case
// can still differ here by case alone.
bool TStrings::Equals(const TStrings *Strings) const
{
    if (Strings->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

void TStrings::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TStrings *>(Source);
    // Null and sources of other classes end up here; the base lets such a source copy itself
    // through AssignTo, or raises.
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would otherwise empty the source before it is copied.
    if (source == this)
        return;
    const TUpdateGuard update(this);
    Clear();
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    FNameValueSeparator = source->FNameValueSeparator;
    FStrictDelimiter = source->FStrictDelimiter;
    FLineBreak = source->FLineBreak;
    // Lines go in through AddObject, so a sorted destination keeps its own order and duplicate
    // rule.
    AddStrings(source);
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // The count drops before the call, so SetUpdateState(false) already sees UpdateCount() as 0
    // and can send the notification held back.
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

QString TStrings::Names(int Index) const
{
    const QString s = Get(Index);
    const qsizetype at = s.indexOf(FNameValueSeparator);
    return at >= 0 ? s.left(at) : QString();
}

QString TStrings::Values(const QString &Name) const
{
    const int index = IndexOfName(Name);
    return index >= 0 ? ValueFromIndex(index) : QString();
}

void TStrings::SetValue(const QString &Name, const QString &Value)
{
    const int index = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (index >= 0)
            Delete(index);
    } else if (index >= 0) {
        // The name is stored as the caller spells it: setting "SIZE" to 2 turns "size=1" into
        // "SIZE=2". A sorted TStringList refuses this Put, though it accepts the Add of a new
        // name.
        Put(index, Name + FNameValueSeparator + Value);
    } else {
        Add(Name + FNameValueSeparator + Value);
    }
}

QString TStrings::ValueFromIndex(int Index) const
{
    // Lets a failed IndexOfName result be passed straight in.
    if (Index < 0)
        return QString();
    const QString s = Get(Index);
    const qsizetype at = s.indexOf(FNameValueSeparator);
    // Only the first separator splits: "a=b=c" has the value "b=c".
    return at >= 0 ? s.mid(at + 1) : QString();
}

void TStrings::SetValueFromIndex(int Index, const QString &Value)
{
    if (Value.isEmpty()) {
        if (Index >= 0)
            Delete(Index);
    } else if (Index >= 0) {
        Put(Index, Names(Index) + FNameValueSeparator + Value);
    } else {
        Add(FNameValueSeparator + Value);
    }
}

QString TStrings::Text() const
{
    QString result;
    for (int i = 0; i < Count(); ++i) {
        result += Get(i);
        result += FLineBreak;
    }
    return result;
}

// The loop ends with the text, so a final break closes the last line and adds no empty one, which
// makes this the inverse of Text. An empty Value leaves no lines.
void TStrings::SetText(const QString &Value)
{
    const bool standardBreak = FLineBreak == u"\r\n" || FLineBreak == u"\n" || FLineBreak == u"\r";
    const TUpdateGuard update(this);
    Clear();
    qsizetype start = 0;
    while (start < Value.size()) {
        qsizetype end;
        qsizetype next;
        // CR followed by LF is taken as one break, so "a", CR LF, LF, "b" gives "a", an empty line
        // and "b". Each of the three standard breaks is recognised, whichever one LineBreak holds.
        if (standardBreak) {
            end = start;
            while (end < Value.size() && !IsLineBreakChar(Value[end]))
                ++end;
            next = end;
            if (next < Value.size() && Value[next] == u'\r')
                ++next;
            if (next < Value.size() && Value[next] == u'\n')
                ++next;
        } else {
            // An empty LineBreak takes the whole text as one line; searching for it would match at
            // start each time and never advance.
            end = FLineBreak.isEmpty() ? -1 : Value.indexOf(FLineBreak, start);
            if (end < 0)
                end = Value.size();
            next = qMin(end + FLineBreak.size(), Value.size());
        }
        Add(Value.mid(start, end - start));
        start = next;
    }
}

QString TStrings::CommaText() const
{
    return GetDelimitedText(u',', u'"', false);
}

void TStrings::SetCommaText(const QString &Value)
{
    SetDelimitedText(Value, u',', u'"', false);
}

QString TStrings::DelimitedText() const
{
    return GetDelimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const QString &Value)
{
    SetDelimitedText(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStrings::GetDelimitedText(QChar Delim, QChar Quote, bool Strict) const
{
    // Joined plainly, one empty line would give an empty text, the same as an empty list. In
    // longer lists the delimiters show the empty lines: "a" and an empty line give "a," and are
    // read back as two.
    if (Count() == 1 && Get(0).isEmpty())
        return QString(2, Quote);
    const auto needsQuotes = [&](const QString &s) {
        for (QChar c : s)
            if ((!Strict && c <= u' ') || c == Quote || c == Delim)
                return true;
        return false;
    };
    QString result;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            result += Delim;
        const QString s = Get(i);
        result += needsQuotes(s) ? AnsiQuotedStr(s, Quote) : s;
    }
    return result;
}

// Unless Strict, blanks separate items as well: "a b,c" gives "a", "b", "c", but "a b", "c" when
// Strict. A quote character has its meaning only at the start of an item; further inside it is
// plain text.
void TStrings::SetDelimitedText(const QString &Value, QChar Delim, QChar Quote, bool Strict)
{
    const qsizetype n = Value.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (!Strict && i < n && Value[i] <= u' ')
            ++i;
    };
    const TUpdateGuard update(this);
    Clear();
    skipBlanks();
    while (i < n) {
        if (Value[i] == Quote) {
            // The call must move i past the quoted item, since nothing else in this branch does.
            Add(AnsiExtractQuotedStr(Value, i, Quote));
        } else {
            const qsizetype start = i;
            // May stop at once on a delimiter, which gives an empty item: ",a" is read as an empty
            // line and "a". The delimiter is then consumed below, so the loop still advances.
            while (i < n && (Strict || Value[i] > u' ') && Value[i] != Delim)
                ++i;
            Add(Value.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && Value[i] == Delim) {
            // Nothing follows this delimiter, so the loop would end without the last, empty item.
            if (i + 1 == n)
                Add(QString());
            ++i;
            skipBlanks();
        }
    }
}

void TStrings::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    OpenFileForReading(file);
    LoadFromStream(&file);
}

void TStrings::SaveToFile(const QString &FileName) const
{
    SaveFileWhole(FileName, [this](QIODevice *Stream) { SaveToStream(Stream); });
}

void TStrings::LoadFromStream(QIODevice *Stream)
{
    // Checked before SetText, which clears the list, so an unreadable stream leaves the old lines
    // in place.
    if (!Stream->isReadable())
        throw EReadError(SReadError);
    SetText(DecodeFileText(Stream->readAll()));
}

void TStrings::SaveToStream(QIODevice *Stream) const
{
    // Files end their lines as the platform's text files do, whatever
    // LineBreak the text in memory uses.
    QString text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        text += u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    // Compares bytes, not characters, so a short write and the -1 of a failed one both raise. An
    // empty list writes nothing and passes.
    if (Stream->write(bytes) != bytes.size())
        throw EWriteError(SWriteError);
}

int TStrings::CompareStrings(const QString &S1, const QString &S2) const
{
    return AnsiCompareText(S1, S2);
}

void TStrings::Error(const QString &Message, int Data) const
{
    throw EStringListError(Format(Message, {Data}));
}
