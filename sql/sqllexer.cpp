#include "sql/sqllexer.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textcodec.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace {

constexpr int CR = 13;
constexpr int LF = 10;

bool IsBlank(int Char)
{
    return Char >= 0 && Char <= ' ';
}

bool IsAsciiLetterOrDigit(int Char)
{
    return (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') ||
           (Char >= '0' && Char <= '9') || Char == '_';
}

// Characters that stand as tokens of their own.
bool IsSingleChar(int Char)
{
    return Char == '(' || Char == ')' || Char == '=' || Char == ']' || Char == ',' || Char == ';';
}

// Every character belongs to a word except the blanks and control
// characters, the quote characters, "[" and the single characters.
bool IsWordChar(int Char)
{
    return Char > ' ' && Char != '"' && Char != '\'' && Char != '`' && Char != '[' &&
           !IsSingleChar(Char);
}

// After a "." a dotted name goes on unless one of these follows.
bool EndsDottedName(int Char)
{
    return Char < 0 || IsBlank(Char) || Char == '\'' || IsSingleChar(Char);
}

// What the quick readings of the common tokens (a plain word, a quoted token
// on one line) leave to the general one. A character after a plain word that
// could go on with it: a non-ASCII word character, the "." of a dotted name,
// the quote of a prefixed string, a "$" that may open a dollar quote.
bool MayGoOnPlainWord(int Unit)
{
    return Unit >= 128 || Unit == '.' || Unit == '\'' || Unit == '$';
}

// A character of a plain quoted token: ASCII, no control character, not its
// closer.
bool IsPlainQuotedUnit(int Unit, int Closer)
{
    return Unit != Closer && Unit >= ' ' && Unit < 128;
}

// A character after a quoted token's closer that could go on with it: a
// doubled closer, the "." of a dotted name.
bool MayGoOnQuoted(int Unit, int Closer)
{
    return Unit == Closer || Unit == '.';
}

// How PostgreSQL's scanner cuts a run of word characters into tokens, so far
// as the end of a statement depends on it: an identifier takes "$" and digits
// after its first character, a number or parameter ($1) runs on into the
// letters right after it (as trailing junk), and a "$" that begins a token
// opens a dollar quote when a tag ("$$" or "$name$") begins there. The units
// of non-ASCII characters count as letters.
enum class TPGToken { Identifier, Tag, Other };

bool IsPGLetter(char16_t Unit)
{
    return (Unit >= u'a' && Unit <= u'z') || (Unit >= u'A' && Unit <= u'Z') || Unit == u'_' ||
           Unit >= 0x80;
}

bool IsPGDigit(char16_t Unit)
{
    return Unit >= u'0' && Unit <= u'9';
}

// The end of the token that begins at Index of Data[0, Count), and its kind.
size_t PGTokenEnd(const char16_t *Data, size_t Count, size_t Index, TPGToken &Kind)
{
    const auto runEnd = [&](size_t From, bool Dollar) {
        while (From < Count &&
               (IsPGLetter(Data[From]) || IsPGDigit(Data[From]) || (Dollar && Data[From] == u'$')))
            ++From;
        return From;
    };
    Kind = TPGToken::Other;
    const char16_t first = Data[Index];
    size_t end = Index + 1;
    if (IsPGLetter(first)) {
        Kind = TPGToken::Identifier;
        return runEnd(end, true);
    }
    if (first == u'$' && end < Count && !IsPGDigit(Data[end])) {
        const size_t tagEnd = end < Count && IsPGLetter(Data[end]) ? runEnd(end, false) : end;
        if (tagEnd < Count && Data[tagEnd] == u'$') {
            Kind = TPGToken::Tag;
            return tagEnd + 1;
        }
        return end;
    }
    if (IsPGDigit(first) || first == u'$') {
        while (end < Count && IsPGDigit(Data[end]))
            ++end;
        if (end < Count && IsPGLetter(Data[end]))
            end = runEnd(end, true);
    }
    return end;
}

// The first dollar-quote tag among the tokens of Data[From, Count): its start
// (npos: none) and length.
size_t PGDollarTag(const char16_t *Data, size_t Count, size_t From, size_t &Length)
{
    for (size_t index = From; index < Count;) {
        TPGToken kind;
        const size_t end = PGTokenEnd(Data, Count, index, kind);
        if (kind == TPGToken::Tag) {
            Length = end - index;
            return index;
        }
        index = end;
    }
    return std::u16string::npos;
}

// Whether the last token of Data[From, Count) is the identifier E, which
// with a quote right after it begins a string with escapes (E'it\'s').
bool PGEndsWithEscapeMark(const char16_t *Data, size_t Count, size_t From)
{
    if (Count <= From || (Data[Count - 1] != u'E' && Data[Count - 1] != u'e'))
        return false;
    TPGToken kind = TPGToken::Other;
    size_t index = From;
    while (index < Count - 1)
        index = PGTokenEnd(Data, Count, index, kind);
    return index == Count - 1;
}

// The text of a single character token; those of ASCII characters are made
// once.
const std::array<QString, 128> CharTexts = [] {
    std::array<QString, 128> result;
    for (int c = 0; c < 128; ++c)
        result[size_t(c)] = QString(QChar(c));
    return result;
}();

QString CharText(int Char)
{
    return Char >= 0 && Char < 128 ? CharTexts[size_t(Char)] : QString(QChar(Char));
}

// One part of a directive item: a quoted text up to the next double quote
// (the rest up to Separator is passed over), or the text up to Separator;
// trimmed. Index moves past the separator.
QString ReadDirectivePart(const QString &Text, qsizetype &Index, QChar Separator)
{
    const qsizetype count = Text.size();
    while (Index < count && Text[Index] <= u' ')
        ++Index;
    QString part;
    qsizetype end;
    if (Index < count && Text[Index] == u'"') {
        qsizetype close = Text.indexOf(u'"', Index + 1);
        if (close < 0)
            close = count;
        part = Text.mid(Index + 1, close - Index - 1);
        end = Text.indexOf(Separator, std::min(close + 1, count));
    } else {
        end = Text.indexOf(Separator, Index);
        part = Text.mid(Index, (end < 0 ? count : end) - Index);
    }
    Index = end < 0 ? count : end + 1;
    return Trim(part);
}

// Packs a text of up to 16 bytes into two words: its first and its last 8
// bytes (overlapping when it is shorter), or its first and last 4 bytes, or
// below 4 all its bytes in Head. Two texts of the same length are the same
// when their words are.
void PackBytes(const uchar *Data, qint64 Count, quint64 &Head, quint64 &Tail)
{
    Head = 0;
    Tail = 0;
    if (Count >= 8) {
        std::memcpy(&Head, Data, 8);
        std::memcpy(&Tail, Data + Count - 8, 8);
    } else if (Count >= 4) {
        quint32 first;
        quint32 last;
        std::memcpy(&first, Data, 4);
        std::memcpy(&last, Data + Count - 4, 4);
        Head = first | (quint64(last) << 32);
    } else {
        for (qint64 i = 0; i < Count; ++i)
            Head |= quint64(Data[i]) << (8 * i);
    }
}

} // namespace

TSQLLexer::TSQLLexer(QIODevice *Stream, const QString &CommentChars, const QString &Delimiter,
                     int CharSize, int BufferSize)
    : FStream(Stream), FCharSize(CharSize), FBufferSize(std::max(BufferSize, 1))
{
    if (CharSize != 1 && CharSize != 2)
        throw EDatabaseError(SInvalidCharacterSize.arg(CharSize));
    SetCommentChars(CommentChars.isEmpty() ? DefaultCommentChars : CommentChars);
    if (!Delimiter.isEmpty())
        SetDelimiter(Delimiter);
    Start();
}

void TSQLLexer::Start()
{
    FBufferStart = FStream->pos() / FCharSize;
    FBufferLength = 0;
    FillBuffer();
    FLine = 1;
    FColumn = 0;
    FCurrentChar = -1;
    FTokenKind = tkNone;
    FTokenText.clear();
    FTokenStart = 0;
    FStatementStart = 0;
    FBuffer.clear();
    FWordUnits = Units::npos;
    ReadChar();
    FColumn = 1;
}

void TSQLLexer::ReadString(const QByteArray &Utf8)
{
    Q_ASSERT(FOwnedStream && FCharSize == 1);
    FOwnedStream->close();
    FOwnedStream->setData(Utf8);
    FOwnedStream->open(QIODevice::ReadOnly);
    Start();
}

TSQLLexer::~TSQLLexer() = default;

std::unique_ptr<TSQLLexer> TSQLLexer::CreateFromString(const QString &Text,
                                                       const QString &CommentChars,
                                                       const QString &Delimiter)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(Text.toUtf8());
    stream->open(QIODevice::ReadOnly);
    auto lexer = std::make_unique<TSQLLexer>(stream.get(), CommentChars, Delimiter, 1, 1024);
    lexer->FOwnedStream = std::move(stream);
    return lexer;
}

// --- Settings ---------------------------------------------------------------

void TSQLLexer::SetCommentChars(const QString &Markers)
{
    FCommentChars = Markers;
    TStringList items;
    items.SetDelimiter(u';');
    items.SetQuoteChar(u'"');
    items.SetDelimitedText(Markers);
    FMarkers.clear();
    FCommentStarts.clear();
    for (int i = 0; i < items.Count(); ++i) {
        const QString item = items[i];
        const qsizetype comma = item.indexOf(u',');
        CommentMarker marker;
        marker.Opener = ToUnits(comma < 0 ? item : item.left(comma));
        if (marker.Opener.empty())
            continue;
        if (comma >= 0)
            marker.Closer = ToUnits(item.mid(comma + 1));
        FCommentStarts.push_back(marker.Opener.front());
        FMarkers.push_back(std::move(marker));
    }
    UpdateCharFlags();
}

void TSQLLexer::SetDelimiter(const QString &Value)
{
    if (Value == FDelimiter)
        return;
    FDelimiter = Value;
    FSettings = -1;
    FDelimiterChar = -1;
    const Units encoded = ToUnits(Value);
    if (!encoded.empty() && !IsAsciiLetterOrDigit(encoded.front()) && IsWordChar(encoded.front()))
        FDelimiterChar = encoded.front();
    UpdateCharFlags();
}

void TSQLLexer::SetSetTermPhrase(const QString &Value)
{
    FSetTermPhrase = Value;
    FSettings = -1;
}

void TSQLLexer::UpdateCharFlags()
{
    for (int c = 0; c < int(FCharFlags.size()); ++c) {
        const bool commentStart = FCommentStarts.find(char16_t(c)) != Units::npos;
        // A "$" may open a dollar quote in the middle of a word.
        const bool plainWord = c < 128 && IsWordChar(c) && !commentStart && c != '.' &&
                               c != FDelimiterChar && !(c == '$' && FDollarQuoting);
        const bool lineBlank = IsBlank(c) && c != CR && c != LF;
        const bool quote = c == '"' || c == '`' || c == '[' || c == '\'';
        // "," and ";" stand alone even where a comment opener begins with them.
        const bool singleChar = c == ',' || c == ';' || (IsSingleChar(c) && !commentStart);
        FCharFlags[size_t(c)] = (commentStart ? cfCommentStart : 0) |
                                (plainWord ? cfPlainWord : 0) | (lineBlank ? cfLineBlank : 0) |
                                (quote ? cfQuote : 0) | (singleChar ? cfSingleChar : 0);
    }
}

void TSQLLexer::SetDollarQuoting(bool Value)
{
    if (Value == FDollarQuoting)
        return;
    FDollarQuoting = Value;
    UpdateCharFlags();
}

void TSQLLexer::SetLiteralPrefixes(const QString &CommaText)
{
    TStringList items;
    items.SetCommaText(CommaText);
    FLiteralPrefixes = items.ToStringList();
}

// --- Reading characters -----------------------------------------------------

void TSQLLexer::FillBuffer()
{
    FBufferStart += FBufferLength;
    FBufferIndex = 0;
    // One block of memory serves every fill.
    if (FRaw.isEmpty()) {
        FRaw.resize(FBufferSize * FCharSize);
        FData = reinterpret_cast<const uchar *>(FRaw.constData());
    }
    FBufferLength = std::max<qint64>(FStream->read(FRaw.data(), FRaw.size()), 0) / FCharSize;
    // A zero byte after the characters read ends every run of word or quoted
    // characters, so ReadPlainToken scans without watching the end.
    FRaw.data()[FBufferLength * FCharSize] = 0;
}

inline int TSQLLexer::UnitAt(qint64 Index) const
{
    if (FCharSize == 1)
        return FData[Index];
    return FData[2 * Index] | (FData[2 * Index + 1] << 8);
}

template <class TPred> inline qint64 TSQLLexer::RunEnd(TPred Pred) const
{
    qint64 end = FBufferIndex;
    if (FCharSize == 1) {
        while (end < FBufferLength && Pred(int(FData[end])))
            ++end;
    } else {
        while (end < FBufferLength && Pred(UnitAt(end)))
            ++end;
    }
    return end;
}

inline void TSQLLexer::TakeRun(qint64 End, bool Keep)
{
    if (Keep) {
        const size_t size = FBuffer.size();
        FBuffer.resize(size + size_t(End - FBufferIndex));
        char16_t *out = FBuffer.data() + size;
        if (FCharSize == 1) {
            std::copy(FData + FBufferIndex, FData + End, out);
        } else {
            for (qint64 i = FBufferIndex; i < End; ++i)
                *out++ = char16_t(UnitAt(i));
        }
    }
    FColumn += int(End - FBufferIndex);
    FBufferIndex = End;
}

int TSQLLexer::ReadUnit()
{
    if (FBufferIndex >= FBufferLength) {
        FillBuffer();
        if (FBufferLength == 0)
            return -1;
    }
    return UnitAt(FBufferIndex++);
}

// Most characters are in the buffer and end no line: those are read here,
// in line, and the rest by ReadCharSlowly.
inline void TSQLLexer::ReadChar()
{
    if (FBufferIndex < FBufferLength) {
        const int unit = UnitAt(FBufferIndex);
        if (unit != CR && unit != LF) {
            FCurrentCharPos = FBufferStart + FBufferIndex;
            ++FBufferIndex;
            ++FColumn;
            FCurrentChar = unit;
            return;
        }
    }
    ReadCharSlowly();
}

void TSQLLexer::ReadCharSlowly()
{
    FCurrentCharPos = GetPosition();
    const int unit = ReadUnit();
    if (unit < 0) {
        if (FCurrentChar >= 0)
            ++FColumn;
        FCurrentChar = -1;
        return;
    }
    ++FColumn;
    FCurrentChar = unit;
    if (unit != CR && unit != LF)
        return;
    // A line end, together with one CR or LF right after it, is one CR.
    FCurrentChar = CR;
    if (FBufferIndex >= FBufferLength)
        FillBuffer();
    if (FBufferIndex < FBufferLength) {
        const int next = UnitAt(FBufferIndex);
        if (next == CR || next == LF)
            ++FBufferIndex;
    }
}

void TSQLLexer::AppendAndRead()
{
    Append(FCurrentChar);
    ReadChar();
}

// A line end inside a token: counted here, since no end-of-line token follows.
void TSQLLexer::NewLineInside()
{
    ++FLine;
    FColumn = 0;
}

// --- Tokens -----------------------------------------------------------------

bool TSQLLexer::IsCommentStart(int Char) const
{
    if (Char < int(FCharFlags.size()))
        return Char >= 0 && (FCharFlags[size_t(Char)] & cfCommentStart) != 0;
    return FCommentStarts.find(char16_t(Char)) != Units::npos;
}

inline int TSQLLexer::ReadPlainToken()
{
    const uchar *const current = FData + FBufferIndex - 1;
    const uchar *const end = FData + FBufferLength;
    const uchar *first = current;
    while (FCharFlags[*first] & cfLineBlank) {
        if (++first == end)
            return tkNone;
    }
    const int c = *first;
    const quint8 flags = FCharFlags[size_t(c)];
    const uchar *last = first + 1; // one past the token
    int kind;
    if (flags & cfQuote) {
        const int closer = c == '[' ? ']' : c;
        while (IsPlainQuotedUnit(*last, closer))
            ++last;
        if (last + 1 >= end || *last != closer || MayGoOnQuoted(last[1], closer))
            return tkNone;
        ++last;
        kind = c == '\'' ? tkString : tkName;
    } else if (flags & cfPlainWord) {
        while (FCharFlags[*last] & cfPlainWord)
            ++last;
        if (last >= end || MayGoOnPlainWord(*last))
            return tkNone;
        kind = tkWord;
    } else if ((flags & cfSingleChar) && last < end) {
        kind = FDelimiter.size() == 1 && FDelimiter.at(0).unicode() == c ? tkDelimiter : c;
    } else {
        return tkNone;
    }
    FTokenStart = FBufferStart + (first - FData);
    if (kind == tkWord) {
        FTokenText = SharedText(first, last - first);
        kind = WordKind(FTokenText);
        if (kind == tkDelimiter)
            FTokenText = FDelimiter;
    } else if (kind == tkDelimiter) {
        FTokenText = FDelimiter;
    } else if (kind > tkDelimiter) {
        FTokenText = CharText(kind);
    } else {
        FTokenText = SharedText(first, last - first);
    }
    // The character after the token becomes the current one.
    FColumn += int(last - current) - 1;
    FBufferIndex = last - FData;
    ReadChar();
    return kind;
}

int TSQLLexer::NextToken()
{
    if (FTokenKind == tkEndOfLine) {
        ++FLine;
        FColumn = 1;
    }
    // The current character is in the buffer unless a restored state, a
    // line end or the end of input left it behind (a lone CR reads as no
    // plain token).
    if (FCharSize == 1 && FBufferIndex > 0 && FCurrentCharPos == FBufferStart + FBufferIndex - 1) {
        const int kind = ReadPlainToken();
        if (kind != tkNone)
            return FTokenKind = kind;
    }
    return ReadToken();
}

int TSQLLexer::ReadToken()
{
    const auto isLineBlank = [](int Unit) { return IsBlank(Unit) && Unit != CR && Unit != LF; };
    while (isLineBlank(FCurrentChar)) {
        TakeRun(RunEnd(isLineBlank), false);
        ReadChar();
    }
    FBuffer.clear();
    FWordUnits = Units::npos;
    FTokenStart = FCurrentCharPos;
    FTokenKind = tkNone; // a failure below leaves no half-read token behind
    int kind = ReadTokenBody();
    if ((kind == tkWord || kind == tkName) && FCurrentChar == '.')
        kind = ReadDottedParts();
    if (kind == tkDelimiter)
        FTokenText = FDelimiter;
    else if (kind > tkDelimiter)
        FTokenText = CharText(kind);
    else if (FWordUnits == FBuffer.size())
        FTokenText = std::move(FWord);
    else if (FBuffer.empty())
        FTokenText.clear();
    else
        FTokenText = FromUnits(FBuffer.data(), qsizetype(FBuffer.size()));
    FTokenKind = kind;
    return kind;
}

inline int TSQLLexer::ReadTokenBody()
{
    switch (FCurrentChar) {
    case -1:
        return tkEnd;
    case CR:
        ReadChar();
        return tkEndOfLine;
    case '"':
    case '`':
        ReadQuotedToken(FCurrentChar, true);
        return tkName;
    case '[':
        ReadQuotedToken(']', false);
        return tkName;
    case '\'':
        ReadQuotedToken('\'', true);
        return tkString;
    case ',':
    case ';':
        return ReadSingleChar();
    default:
        break;
    }
    if (IsCommentStart(FCurrentChar)) {
        if (ReadComment())
            return tkComment;
        ReadWordPart(false);
    } else if (IsSingleChar(FCurrentChar)) {
        return ReadSingleChar();
    } else if (ReadPlainWord()) {
        return ClassifyWord();
    } else {
        ReadWordPart(true);
    }
    if (FDollarQuoting && ReadDollarQuoted(0))
        return tkString;
    return ClassifyWord();
}

inline int TSQLLexer::ReadSingleChar()
{
    const int current = FCurrentChar;
    ReadChar();
    if (FDelimiter.size() == 1 && FDelimiter.at(0).unicode() == current)
        return tkDelimiter;
    return current;
}

inline void TSQLLexer::ReadQuotedToken(int Closer, bool Doubling)
{
    if (!ReadPlainQuoted(Closer))
        ReadQuoted(Closer, Doubling);
}

void TSQLLexer::ReadQuoted(int Closer, bool Doubling, bool Escapes)
{
    AppendAndRead();
    // After a backslash that escapes: the next character is taken whatever it is.
    bool escaped = false;
    for (;;) {
        if (FCurrentChar < 0)
            throw EDatabaseError(SUnexpectedEndOfToken);
        if (FCurrentChar == CR) {
            Append(CR);
            NewLineInside();
            ReadChar();
            escaped = false;
            continue;
        }
        if (Escapes && !escaped && FCurrentChar == '\\') {
            escaped = true;
            AppendAndRead();
            continue;
        }
        if (escaped || FCurrentChar != Closer) {
            escaped = false;
            Append(FCurrentChar);
            TakeRun(RunEnd([Closer, Escapes](int Unit) {
                        return Unit != Closer && Unit != CR && Unit != LF &&
                               !(Escapes && Unit == '\\');
                    }),
                    true);
            ReadChar();
            continue;
        }
        AppendAndRead();
        if (!Doubling || FCurrentChar != Closer)
            return;
        AppendAndRead();
    }
}

// The current character starts a comment when the characters from it make up
// the opener of a marker. On a match the comment's content is read into the
// buffer; otherwise the buffer holds the characters read, which begin a word.
bool TSQLLexer::ReadComment()
{
    Units candidate(1, char16_t(FCurrentChar));
    const CommentMarker *match = nullptr;
    bool allConsumed = false;
    for (;;) {
        const auto prefix = std::find_if(FMarkers.begin(), FMarkers.end(), [&](const auto &M) {
            return M.Opener.size() >= candidate.size() &&
                   M.Opener.compare(0, candidate.size(), candidate) == 0;
        });
        if (prefix == FMarkers.end())
            break;
        ReadChar();
        if (candidate == prefix->Opener) {
            match = &*prefix;
            break;
        }
        if (FCurrentChar < 0) {
            allConsumed = true;
            break;
        }
        candidate.push_back(char16_t(FCurrentChar));
    }
    if (!match) {
        // The last candidate character is still the current one, unless the
        // input ended.
        if (!allConsumed)
            candidate.pop_back();
        FBuffer = candidate;
        return false;
    }
    const Units &closer = match->Closer;
    const Units &opener = match->Opener;
    // Nested levels, and the end of the last marker read (no character is
    // part of two markers).
    int depth = 1;
    size_t markerEnd = 0;
    const auto endsWith = [&](const Units &Marker) {
        return FBuffer.size() >= markerEnd + Marker.size() &&
               FBuffer.compare(FBuffer.size() - Marker.size(), Marker.size(), Marker) == 0;
    };
    if (closer.empty()) {
        // A line comment: the units up to the line's end, a run at a time.
        while (FCurrentChar >= 0 && FCurrentChar != CR) {
            Append(FCurrentChar);
            TakeRun(RunEnd([](int Unit) { return Unit != CR && Unit != LF; }), true);
            ReadChar();
        }
        if (FCurrentChar == CR) {
            NewLineInside();
            ReadChar();
        }
        return true;
    }
    for (;;) {
        if (FCurrentChar < 0)
            return true;
        if (FCurrentChar == CR)
            NewLineInside();
        AppendAndRead();
        if (endsWith(closer)) {
            markerEnd = FBuffer.size();
            if (--depth > 0)
                continue;
            FBuffer.resize(FBuffer.size() - closer.size());
            return true;
        }
        if (FNestedComments && endsWith(opener)) {
            markerEnd = FBuffer.size();
            ++depth;
        }
    }
}

// Appends word characters. With TakeFirst the current character begins the
// part whatever it is (such as a "." or the delimiter character); otherwise
// the buffer already holds the start of an opener that began no comment.
// The delimiter character ends the part unless the part began with it.
void TSQLLexer::ReadWordPart(bool TakeFirst)
{
    const size_t partStart = TakeFirst ? FBuffer.size() : 0;
    if (TakeFirst)
        AppendAndRead();
    const bool beganWithDelimiter =
        FDelimiterChar >= 0 && FBuffer[partStart] == char16_t(FDelimiterChar);
    while (IsWordChar(FCurrentChar) && !IsCommentStart(FCurrentChar) && FCurrentChar != '.' &&
           (FCurrentChar != FDelimiterChar || beganWithDelimiter)) {
        Append(FCurrentChar);
        TakeRun(RunEnd([this](int Unit) { return IsPlainWordUnit(Unit); }), true);
        ReadChar();
    }
}

// The common word: plain characters only, up to a character that surely ends
// it (no ".", quote or non-ASCII character that could go on with it), all in
// the buffer. Its text is made straight from the buffer into FWord.
inline bool TSQLLexer::ReadPlainWord()
{
    const qint64 begin = FBufferIndex - 1;
    if (!IsPlainWordUnit(FCurrentChar) || begin < 0 || FCurrentCharPos != FBufferStart + begin)
        return false;
    const qint64 end = RunEnd([this](int Unit) { return IsPlainWordUnit(Unit); });
    if (end >= FBufferLength)
        return false;
    if (MayGoOnPlainWord(UnitAt(end)))
        return false;
    TakeText(begin, end);
    return true;
}

// A quoted token on one line, of ASCII characters, without doubled closers
// and not followed by a ".": its text is made straight from the buffer.
inline bool TSQLLexer::ReadPlainQuoted(int Closer)
{
    const qint64 begin = FBufferIndex - 1;
    if (!FBuffer.empty() || begin < 0 || FCurrentCharPos != FBufferStart + begin)
        return false;
    const qint64 close = RunEnd([Closer](int Unit) { return IsPlainQuotedUnit(Unit, Closer); });
    if (close + 1 >= FBufferLength || UnitAt(close) != Closer ||
        MayGoOnQuoted(UnitAt(close + 1), Closer))
        return false;
    TakeText(begin, close + 1);
    return true;
}

// Takes the units from Begin (the current character's) to End, all in the
// buffer and on one line, as the text of the token into FWord.
inline void TSQLLexer::TakeText(qint64 Begin, qint64 End)
{
    const qint64 count = End - Begin;
    if (FCharSize == 1) {
        FWord = SharedText(FData + Begin, count);
    } else {
        FWord = QString(count, Qt::Uninitialized);
        QChar *out = FWord.data();
        for (qint64 i = 0; i < count; ++i)
            out[i] = QChar(ushort(UnitAt(Begin + i)));
    }
    FWordUnits = FBuffer.size();
    TakeRun(End, false);
    ReadChar();
}

inline QString TSQLLexer::SharedText(const uchar *Data, qint64 Count)
{
    if (Count > 16)
        return QString::fromLatin1(reinterpret_cast<const char *>(Data), Count);
    quint64 head;
    quint64 tail;
    PackBytes(Data, Count, head, tail);
    constexpr quint64 Mix = 0x9E3779B97F4A7C15ULL;
    const quint64 hash = ((head * Mix) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ quint64(Count)) * Mix;
    RecentText &recent = FRecentTexts[size_t(hash >> 56)];
    if (recent.Text.size() != Count || recent.Head != head || recent.Tail != tail) {
        recent.Text = QString::fromLatin1(reinterpret_cast<const char *>(Data), Count);
        recent.Head = head;
        recent.Tail = tail;
    }
    return recent.Text;
}

bool TSQLLexer::ReadDollarQuoted(size_t From)
{
    size_t length = 0;
    size_t tag = PGDollarTag(FBuffer.data(), FBuffer.size(), From, length);
    if (tag == Units::npos)
        return false;
    for (;;) {
        // The word may hold the whole string, and go on after it with
        // another one.
        const Units opener = FBuffer.substr(tag, length);
        const size_t closer = FBuffer.find(opener, tag + length);
        if (closer != Units::npos) {
            tag = PGDollarTag(FBuffer.data(), FBuffer.size(), closer + length, length);
            if (tag == Units::npos)
                return true;
            continue;
        }
        // Otherwise the string runs on to its closing tag, which ends the token.
        for (;;) {
            if (FCurrentChar < 0)
                throw EDatabaseError(SUnexpectedEndOfToken);
            if (FCurrentChar == CR)
                NewLineInside();
            AppendAndRead();
            if (FBuffer.size() >= tag + 2 * length &&
                FBuffer.compare(FBuffer.size() - length, length, opener) == 0)
                return true;
        }
    }
}

inline int TSQLLexer::ClassifyWord()
{
    // The token's text unless more is read into the buffer.
    if (FWordUnits != FBuffer.size()) {
        FWord = FromUnits(FBuffer.data(), qsizetype(FBuffer.size()));
        FWordUnits = FBuffer.size();
    }
    const int kind = WordKind(FWord);
    if (kind != tkDelimiter && FCurrentChar == '\'') {
        const bool escapes =
            FEscapeStrings &&
            PGEndsWithEscapeMark(reinterpret_cast<const char16_t *>(FWord.constData()),
                                 size_t(FWord.size()), 0);
        if (escapes || FLiteralPrefixes.contains(FWord, Qt::CaseInsensitive)) {
            ReadQuoted('\'', true, escapes);
            return tkString;
        }
    }
    return kind;
}

inline int TSQLLexer::WordKind(const QString &Word) const
{
    if (!FDelimiter.isEmpty() && Word.size() == FDelimiter.size() && SameText(Word, FDelimiter))
        return tkDelimiter;
    if (!Word.isEmpty() && Word.front() == u'#')
        return tkString;
    return tkWord;
}

// The current character is a "." after a word or a quoted name.
int TSQLLexer::ReadDottedParts()
{
    while (FCurrentChar == '.') {
        AppendAndRead();
        if (EndsDottedName(FCurrentChar))
            return tkName;
        switch (FCurrentChar) {
        case '"':
        case '`':
            ReadQuoted(FCurrentChar, true);
            break;
        case '[':
            ReadQuoted(']', false);
            break;
        default: {
            const size_t part = FBuffer.size();
            ReadWordPart(true);
            // The part may open a string, as after any "." of PostgreSQL's.
            if (FDollarQuoting && ReadDollarQuoted(part))
                return tkString;
            if (FCurrentChar == '\'' && FEscapeStrings &&
                PGEndsWithEscapeMark(FBuffer.data(), FBuffer.size(), part)) {
                ReadQuoted('\'', true, true);
                return tkString;
            }
        }
        }
    }
    return tkName;
}

// --- Statements ---------------------------------------------------------------

namespace {

// Follows the tokens of a statement to tell whether a ";" delimiter ends it:
// inside the BEGIN ... END body of a CREATE [TEMP] TRIGGER only the one
// after "; END" does, as the SQLite shell completes statements.
class TTriggerBody
{
public:
    void Note(int Kind, const QString &Text)
    {
        if (Kind < TSQLLexer::tkWord)
            return;
        const bool word = Kind == TSQLLexer::tkWord;
        auto is = [&](const char *Word) { return word && SameText(Text, QLatin1String(Word)); };
        if (FActive && !FBody) {
            if (FWords == 0)
                FActive = is("CREATE");
            else if (FTrigger)
                FBody = is("BEGIN");
            else if (FWords > 1 || !(is("TEMP") || is("TEMPORARY")))
                FActive = FTrigger = is("TRIGGER");
            ++FWords;
        }
        FBeforeLast = FLast;
        FLast = Kind == TSQLLexer::tkDelimiter ? Last::Delimiter
                : is("END")                    ? Last::End
                                               : Last::Other;
    }
    // Whether the delimiter that is the current token ends the statement.
    bool EndsAtDelimiter() const
    {
        return !FBody || (FLast == Last::End && FBeforeLast == Last::Delimiter);
    }

private:
    enum class Last { Other, Delimiter, End };
    bool FActive = true;
    bool FTrigger = false;
    bool FBody = false;
    int FWords = 0;
    Last FLast = Last::Other;
    Last FBeforeLast = Last::Other;
};

} // namespace

// Compares the current word token with the set-terminator phrase from
// PhrasePos: all its characters must agree (without regard to case) and the
// phrase must end there or go on with a blank, over which PhrasePos moves.
bool TSQLLexer::MatchPhraseWord(qsizetype &PhrasePos) const
{
    const qsizetype end = PhrasePos + FTokenText.size();
    if (FTokenKind != tkWord || end > FSetTermPhrase.size() ||
        !SameText(FSetTermPhrase.mid(PhrasePos, FTokenText.size()), FTokenText) ||
        (end < FSetTermPhrase.size() && FSetTermPhrase[end] > u' '))
        return false;
    PhrasePos = end;
    while (PhrasePos < FSetTermPhrase.size() && FSetTermPhrase[PhrasePos] <= u' ')
        ++PhrasePos;
    return true;
}

bool TSQLLexer::ReadSetTermLine()
{
    qsizetype phrasePos = 0;
    while (phrasePos < FSetTermPhrase.size() && FSetTermPhrase[phrasePos] <= u' ')
        ++phrasePos;
    if (phrasePos >= FSetTermPhrase.size() || !MatchPhraseWord(phrasePos))
        return false;
    const TSQLLexerState phraseStart = SaveState();
    while (phrasePos < FSetTermPhrase.size()) {
        NextToken();
        if (!MatchPhraseWord(phrasePos)) {
            RestoreState(phraseStart);
            return false;
        }
    }
    // The new terminator as written, up to a blank, or up to the present
    // delimiter when that follows it at once ("SET TERM ^;").
    const auto isLineBlank = [](int Unit) { return IsBlank(Unit) && Unit != CR && Unit != LF; };
    while (isLineBlank(FCurrentChar))
        ReadChar();
    FBuffer.clear();
    const Units present = ToUnits(FDelimiter);
    bool ended = false;
    while (FCurrentChar >= 0 && !IsBlank(FCurrentChar) && !ended) {
        AppendAndRead();
        ended = !present.empty() && FBuffer.size() > present.size() &&
                FBuffer.compare(FBuffer.size() - present.size(), present.size(), present) == 0;
    }
    if (ended)
        FBuffer.resize(FBuffer.size() - present.size());
    const QString terminator = FromUnits(FBuffer.data(), qsizetype(FBuffer.size()));
    const bool usable = !terminator.isEmpty() && ReadsAsDelimiter(terminator);
    // As isql reads it, the statement runs on to the present delimiter, over
    // line ends and comments; what else stands before it is not read. A
    // statement without a usable terminator ends with its line, and so does
    // one that names the present delimiter again (as a script does whose
    // directive comment named it already): it changes nothing.
    const bool lineOnly = !usable || terminator == FDelimiter;
    qint64 otherStart = -1;
    while (!lineOnly && !ended && NextToken() != tkEnd && FTokenKind != tkDelimiter) {
        if (FTokenKind != tkComment && FTokenKind != tkEndOfLine && otherStart < 0)
            otherStart = FTokenStart;
    }
    const QString other = otherStart < 0 ? QString() : Trim(GetText(otherStart, FTokenStart));
    while (lineOnly && FCurrentChar >= 0 && FCurrentChar != CR)
        ReadChar();
    // The tokens after the statement are read with the new delimiter.
    const QString previous = FDelimiter;
    if (usable)
        SetDelimiter(terminator);
    if (NextToken() == tkEndOfLine)
        NextToken();
    const QString phrase = FSetTermPhrase.simplified();
    if (terminator.isEmpty())
        throw EDatabaseError(SSetTermWithoutTerminator.arg(phrase, previous));
    if (!usable)
        throw EDatabaseError(SSetTermUnreadableTerminator.arg(phrase, terminator, previous));
    if (!other.isEmpty())
        throw EDatabaseError(SSetTermOtherText.arg(phrase, terminator, other, previous));
    return true;
}

bool TSQLLexer::ReadsAsDelimiter(const QString &Text) const
{
    const std::unique_ptr<TSQLLexer> lexer = CreateFromString(Text, FCommentChars, Text);
    lexer->SetDollarQuoting(FDollarQuoting);
    lexer->SetLiteralPrefixes(FLiteralPrefixes.join(u','));
    try {
        return lexer->NextToken() == tkDelimiter && lexer->TokenText() == Text &&
               lexer->NextToken() == tkEnd;
    } catch (const Exception &) {
        return false;
    }
}

bool TSQLLexer::NextStatement(QString &Text)
{
    Text.clear();
    if (FTokenKind == tkNone)
        NextToken();
    if (FTokenKind == tkEnd)
        return false;
    qint64 start = FTokenStart;
    qint64 end = -1;
    bool atStart = true;
    TTriggerBody trigger;
    // A trigger body holds only the ";" delimiter (SET TERM may change it on
    // the way).
    while (FTokenKind != tkEnd && (FTokenKind != tkDelimiter || (FDelimiter == DefaultDelimiter &&
                                                                 !trigger.EndsAtDelimiter()))) {
        if (atStart && ReadSetTermLine()) {
            start = FTokenStart;
            continue;
        }
        if (FTokenKind == tkComment) {
            const QString comment = Trim(FTokenText);
            if (comment.startsWith(QStringLiteral("##"))) {
                HandleDirectives(comment.mid(2));
            } else if (comment.startsWith(QStringLiteral("GO "))) {
                end = FTokenStart;
                NextToken();
                break;
            }
        }
        if (FTokenKind >= tkWord)
            atStart = false;
        trigger.Note(FTokenKind, FTokenText);
        NextToken();
        if (atStart)
            start = FTokenStart;
    }
    if (end < 0) {
        end = FTokenStart;
        if (FTokenKind == tkDelimiter)
            NextToken();
    }
    FStatementStart = start;
    Text = Trim(GetText(start, end));
    return FTokenKind != tkEnd || !Text.isEmpty();
}

void TSQLLexer::HandleDirectives(const QString &Text)
{
    qsizetype index = 0;
    for (;;) {
        while (index < Text.size() && Text[index] <= u' ')
            ++index;
        if (index >= Text.size())
            return;
        const QString name = ReadDirectivePart(Text, index, u':');
        const QString value = ReadDirectivePart(Text, index, u';');
        if (SameText(name, QStringLiteral("comments")))
            SetCommentChars(value);
        else if (SameText(name, QStringLiteral("delimiter")))
            SetDelimiter(value);
        else if (SameText(name, QStringLiteral("setterm")))
            SetSetTermPhrase(value);
        else if (OnDirective)
            OnDirective(this, Trim(Text));
    }
}

// --- Positions ----------------------------------------------------------------

QString TSQLLexer::GetText(qint64 From, qint64 To)
{
    From = std::max<qint64>(From, 0);
    if (To <= From)
        return {};
    const qint64 saved = FStream->pos();
    FStream->seek(From * FCharSize);
    const QByteArray bytes = FStream->read((To - From) * FCharSize);
    FStream->seek(saved);
    return DecodeBytes(bytes);
}

void TSQLLexer::RecordSettings() const
{
    FSettingsRecords.push_back({FDelimiter, FSetTermPhrase});
    FSettings = int(FSettingsRecords.size()) - 1;
}

void TSQLLexer::RestoreState(const TSQLLexerState &State)
{
    // A position in the buffer is read on from there; the stream stands
    // after the buffer already.
    if (State.Position >= FBufferStart && State.Position <= FBufferStart + FBufferLength) {
        FBufferIndex = State.Position - FBufferStart;
    } else {
        FStream->seek(State.Position * FCharSize);
        FBufferStart = State.Position;
        FBufferLength = 0;
        FillBuffer();
    }
    FTokenStart = State.TokenStart;
    if (State.Settings != FSettings || State.Settings < 0) {
        const bool recorded = State.Settings >= 0 && State.Settings < int(FSettingsRecords.size());
        const Settings settings = recorded ? FSettingsRecords[size_t(State.Settings)] : Settings();
        SetDelimiter(settings.Delimiter);
        FSetTermPhrase = settings.SetTermPhrase;
        FSettings = recorded ? State.Settings : -1;
    }
    FLine = State.Line;
    FColumn = State.Column;
    FCurrentChar = State.CurrentChar;
    FCurrentCharPos = State.CurrentCharPos;
    FTokenText = State.TokenText;
    FTokenKind = State.TokenKind;
}

// --- Encodings ----------------------------------------------------------------

TSQLLexer::Units TSQLLexer::ToUnits(const QString &Text) const
{
    if (FCharSize == 2)
        return Units(reinterpret_cast<const char16_t *>(Text.utf16()), size_t(Text.size()));
    const QByteArray bytes = Text.toUtf8();
    Units result;
    result.reserve(size_t(bytes.size()));
    for (const char byte : bytes)
        result.push_back(char16_t(uchar(byte)));
    return result;
}

QString TSQLLexer::FromUnits(const char16_t *Data, qsizetype Count) const
{
    if (Count == 0)
        return {};
    if (FCharSize == 2)
        return QString::fromUtf16(Data, Count);
    // ASCII bytes, the usual case, are their own characters.
    if (Count > 0 && std::all_of(Data, Data + Count, [](char16_t Unit) { return Unit < 0x80; }))
        return QString(reinterpret_cast<const QChar *>(Data), Count);
    QByteArray bytes(Count, Qt::Uninitialized);
    for (qsizetype i = 0; i < Count; ++i)
        bytes[i] = char(Data[i]);
    return DecodeBytes(bytes);
}

QString TSQLLexer::DecodeBytes(const QByteArray &Bytes) const
{
    if (FCharSize == 2)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()),
                                  Bytes.size() / 2);
    return DecodeStoredText(Bytes.constData(), Bytes.size());
}
