#include "sql/sqllexer.h"

#include "rtl/exceptions.h"
#include "rtl/stringlist.h"
#include "rtl/sysutils.h"
#include "rtl/textcodec.h"

#include <QBuffer>

#include <algorithm>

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

// One part of a directive item: a quoted text up to the next double quote
// (the rest up to Separator is passed over), or the text up to Separator;
// trimmed. Index moves past the separator.
QString ReadDirectivePart(const QString &Text, qsizetype &Index, QChar Separator)
{
    const qsizetype Count = Text.size();
    while (Index < Count && Text[Index] <= u' ')
        ++Index;
    QString Part;
    qsizetype End;
    if (Index < Count && Text[Index] == u'"') {
        qsizetype Close = Text.indexOf(u'"', Index + 1);
        if (Close < 0)
            Close = Count;
        Part = Text.mid(Index + 1, Close - Index - 1);
        End = Text.indexOf(Separator, std::min(Close + 1, Count));
    } else {
        End = Text.indexOf(Separator, Index);
        Part = Text.mid(Index, (End < 0 ? Count : End) - Index);
    }
    Index = End < 0 ? Count : End + 1;
    return Trim(Part);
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
    FBufferStart = FStream->pos() / FCharSize;
    FillBuffer();
    ReadChar();
    FColumn = 1;
}

TSQLLexer::~TSQLLexer() = default;

std::unique_ptr<TSQLLexer> TSQLLexer::CreateFromString(const QString &Text,
                                                       const QString &CommentChars,
                                                       const QString &Delimiter)
{
    auto Stream = std::make_unique<QBuffer>();
    Stream->setData(Text.toUtf8());
    Stream->open(QIODevice::ReadOnly);
    auto Lexer = std::make_unique<TSQLLexer>(Stream.get(), CommentChars, Delimiter, 1, 1024);
    Lexer->FOwnedStream = std::move(Stream);
    return Lexer;
}

// --- Settings ---------------------------------------------------------------

void TSQLLexer::SetCommentChars(const QString &Markers)
{
    FCommentChars = Markers;
    TStringList Items;
    Items.SetDelimiter(u';');
    Items.SetQuoteChar(u'"');
    Items.SetDelimitedText(Markers);
    FMarkers.clear();
    FCommentStarts.clear();
    for (int I = 0; I < Items.Count(); ++I) {
        const QString Item = Items[I];
        const qsizetype Comma = Item.indexOf(u',');
        CommentMarker Marker;
        Marker.Opener = ToUnits(Comma < 0 ? Item : Item.left(Comma));
        if (Marker.Opener.empty())
            continue;
        if (Comma >= 0)
            Marker.Closer = ToUnits(Item.mid(Comma + 1));
        FCommentStarts.push_back(Marker.Opener.front());
        FMarkers.push_back(std::move(Marker));
    }
}

void TSQLLexer::SetDelimiter(const QString &Value)
{
    if (Value == FDelimiter)
        return;
    FDelimiter = Value;
    FDelimiterChar = -1;
    const Units Encoded = ToUnits(Value);
    if (!Encoded.empty() && !IsAsciiLetterOrDigit(Encoded.front()) && IsWordChar(Encoded.front()))
        FDelimiterChar = Encoded.front();
}

void TSQLLexer::SetLiteralPrefixes(const QString &CommaText)
{
    TStringList Items;
    Items.SetCommaText(CommaText);
    FLiteralPrefixes = Items.ToStringList();
}

// --- Reading characters -----------------------------------------------------

void TSQLLexer::FillBuffer()
{
    FBufferStart += FBufferLength;
    FBufferIndex = 0;
    FRaw = FStream->read(FBufferSize * FCharSize);
    FBufferLength = FRaw.size() / FCharSize;
}

int TSQLLexer::UnitAt(qint64 Index) const
{
    const auto *Data = reinterpret_cast<const uchar *>(FRaw.constData());
    if (FCharSize == 1)
        return Data[Index];
    return Data[2 * Index] | (Data[2 * Index + 1] << 8);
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

void TSQLLexer::ReadChar()
{
    FCurrentCharPos = GetPosition();
    const int Char = ReadUnit();
    if (Char < 0) {
        if (FCurrentChar >= 0)
            ++FColumn;
        FCurrentChar = -1;
        return;
    }
    ++FColumn;
    FCurrentChar = Char;
    if (Char != CR && Char != LF)
        return;
    // A line end, together with one CR or LF right after it, is one CR.
    FCurrentChar = CR;
    if (FBufferIndex >= FBufferLength)
        FillBuffer();
    if (FBufferIndex < FBufferLength) {
        const int Next = UnitAt(FBufferIndex);
        if (Next == CR || Next == LF)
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
    return Char >= 0 && FCommentStarts.find(char16_t(Char)) != Units::npos;
}

int TSQLLexer::NextToken()
{
    if (FTokenKind == tkEndOfLine) {
        ++FLine;
        FColumn = 1;
    }
    while (IsBlank(FCurrentChar) && FCurrentChar != CR)
        ReadChar();
    FBuffer.clear();
    FTokenStart = FCurrentCharPos;
    FTokenKind = tkNone; // a failure below leaves no half-read token behind
    int Kind = ReadTokenBody();
    if (Kind == tkWord || Kind == tkName) {
        if (FCurrentChar == '.') {
            ReadDottedParts();
            Kind = tkName;
        }
    }
    if (Kind == tkDelimiter)
        FTokenText = FDelimiter;
    else if (Kind > tkDelimiter)
        FTokenText = QString(QChar(Kind));
    else
        FTokenText = FromUnits(FBuffer.data(), qsizetype(FBuffer.size()));
    FTokenKind = Kind;
    return Kind;
}

int TSQLLexer::ReadTokenBody()
{
    switch (FCurrentChar) {
    case -1:
        return tkEnd;
    case CR:
        ReadChar();
        return tkEndOfLine;
    case '"':
        ReadQuoted('"', true);
        return tkName;
    case '`':
        ReadQuoted('`', true);
        return tkName;
    case '[':
        ReadQuoted(']', false);
        return tkName;
    case '\'':
        ReadQuoted('\'', true);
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
        return ClassifyWord();
    }
    if (IsSingleChar(FCurrentChar))
        return ReadSingleChar();
    ReadWordPart(true);
    return ClassifyWord();
}

int TSQLLexer::ReadSingleChar()
{
    const int Char = FCurrentChar;
    ReadChar();
    if (FDelimiter.size() == 1 && FDelimiter[0].unicode() == Char)
        return tkDelimiter;
    return Char;
}

void TSQLLexer::ReadQuoted(int Closer, bool Doubling)
{
    AppendAndRead();
    for (;;) {
        if (FCurrentChar < 0)
            throw EDatabaseError(SUnexpectedEndOfToken);
        if (FCurrentChar == CR) {
            Append(CR);
            NewLineInside();
            ReadChar();
            continue;
        }
        const bool Closing = FCurrentChar == Closer;
        AppendAndRead();
        if (!Closing)
            continue;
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
    Units Candidate(1, char16_t(FCurrentChar));
    const CommentMarker *Match = nullptr;
    bool AllConsumed = false;
    for (;;) {
        const auto Prefix = std::find_if(FMarkers.begin(), FMarkers.end(), [&](const auto &M) {
            return M.Opener.size() >= Candidate.size() &&
                   M.Opener.compare(0, Candidate.size(), Candidate) == 0;
        });
        if (Prefix == FMarkers.end())
            break;
        ReadChar();
        if (Candidate == Prefix->Opener) {
            Match = &*Prefix;
            break;
        }
        if (FCurrentChar < 0) {
            AllConsumed = true;
            break;
        }
        Candidate.push_back(char16_t(FCurrentChar));
    }
    if (!Match) {
        // The last candidate character is still the current one, unless the
        // input ended.
        if (!AllConsumed)
            Candidate.pop_back();
        FBuffer = Candidate;
        return false;
    }
    const Units &Closer = Match->Closer;
    for (;;) {
        if (FCurrentChar < 0)
            return true;
        if (FCurrentChar == CR) {
            NewLineInside();
            if (Closer.empty()) {
                ReadChar();
                return true;
            }
        }
        AppendAndRead();
        if (!Closer.empty() && FBuffer.size() >= Closer.size() &&
            FBuffer.compare(FBuffer.size() - Closer.size(), Closer.size(), Closer) == 0) {
            FBuffer.resize(FBuffer.size() - Closer.size());
            return true;
        }
    }
}

// Appends word characters. With TakeFirst the current character begins the
// part whatever it is (such as a "." or the delimiter character); otherwise
// the buffer already holds the start of an opener that began no comment.
// The delimiter character ends the part unless the part began with it.
void TSQLLexer::ReadWordPart(bool TakeFirst)
{
    const size_t PartStart = TakeFirst ? FBuffer.size() : 0;
    if (TakeFirst)
        AppendAndRead();
    const bool BeganWithDelimiter =
        FDelimiterChar >= 0 && FBuffer[PartStart] == char16_t(FDelimiterChar);
    while (IsWordChar(FCurrentChar) && !IsCommentStart(FCurrentChar) && FCurrentChar != '.' &&
           (FCurrentChar != FDelimiterChar || BeganWithDelimiter))
        AppendAndRead();
}

int TSQLLexer::ClassifyWord()
{
    const QString Word = FromUnits(FBuffer.data(), qsizetype(FBuffer.size()));
    if (!FDelimiter.isEmpty() && SameText(Word, FDelimiter))
        return tkDelimiter;
    if (FCurrentChar == '\'' && FLiteralPrefixes.contains(Word, Qt::CaseInsensitive)) {
        ReadQuoted('\'', true);
        return tkString;
    }
    if (Word.startsWith(u'#'))
        return tkString;
    return tkWord;
}

// The current character is a "." after a word or a quoted name.
void TSQLLexer::ReadDottedParts()
{
    while (FCurrentChar == '.') {
        AppendAndRead();
        if (EndsDottedName(FCurrentChar))
            return;
        switch (FCurrentChar) {
        case '"':
        case '`':
            ReadQuoted(FCurrentChar, true);
            break;
        case '[':
            ReadQuoted(']', false);
            break;
        default:
            ReadWordPart(true);
        }
    }
}

// --- Statements ---------------------------------------------------------------

// Compares the current word token with the set-terminator phrase from
// PhrasePos: all its characters must agree (without regard to case) and the
// phrase must end there or go on with a blank, over which PhrasePos moves.
bool TSQLLexer::MatchPhraseWord(qsizetype &PhrasePos) const
{
    const qsizetype End = PhrasePos + FTokenText.size();
    if (FTokenKind != tkWord || End > FSetTermPhrase.size() ||
        !SameText(FSetTermPhrase.mid(PhrasePos, FTokenText.size()), FTokenText) ||
        (End < FSetTermPhrase.size() && FSetTermPhrase[End] > u' '))
        return false;
    PhrasePos = End;
    while (PhrasePos < FSetTermPhrase.size() && FSetTermPhrase[PhrasePos] <= u' ')
        ++PhrasePos;
    return true;
}

// The current token matched the phrase up to PhrasePos. Matches the rest of
// the phrase; when it is used up, the token after it becomes the delimiter
// and the rest of the line is passed over. False when the phrase did not
// match fully; the current token is then the first one that did not match.
bool TSQLLexer::ReadSetTermLine(qsizetype PhrasePos)
{
    NextToken();
    while (PhrasePos < FSetTermPhrase.size()) {
        if (!MatchPhraseWord(PhrasePos))
            return false;
        NextToken();
    }
    if (FTokenKind != tkEnd && FTokenKind != tkEndOfLine && FTokenKind != tkComment) {
        SetDelimiter(FTokenText);
        NextToken();
    }
    while (FTokenKind != tkEnd && FTokenKind != tkEndOfLine && FTokenKind != tkComment)
        NextToken();
    if (FTokenKind != tkEnd)
        NextToken();
    return true;
}

bool TSQLLexer::NextStatement(QString &Text)
{
    Text.clear();
    if (FTokenKind == tkNone)
        NextToken();
    if (FTokenKind == tkEnd)
        return false;
    qint64 Start = FTokenStart;
    qint64 End = -1;
    bool AtStart = true;
    while (FTokenKind != tkDelimiter && FTokenKind != tkEnd) {
        if (AtStart && !FSetTermPhrase.isEmpty()) {
            qsizetype PhrasePos = 0;
            while (PhrasePos < FSetTermPhrase.size() && FSetTermPhrase[PhrasePos] <= u' ')
                ++PhrasePos;
            if (MatchPhraseWord(PhrasePos)) {
                if (ReadSetTermLine(PhrasePos))
                    Start = FTokenStart;
                else
                    AtStart = false;
                continue;
            }
        }
        if (FTokenKind == tkComment) {
            const QString Comment = Trim(FTokenText);
            if (Comment.startsWith(QStringLiteral("##"))) {
                HandleDirectives(Comment.mid(2));
            } else if (Comment.startsWith(QStringLiteral("GO "))) {
                End = FTokenStart;
                NextToken();
                break;
            }
        }
        if (FTokenKind >= tkWord)
            AtStart = false;
        NextToken();
        if (AtStart)
            Start = FTokenStart;
    }
    if (End < 0) {
        End = FTokenStart;
        if (FTokenKind == tkDelimiter)
            NextToken();
    }
    Text = Trim(GetText(Start, End));
    return FTokenKind != tkEnd || !Text.isEmpty();
}

void TSQLLexer::HandleDirectives(const QString &Text)
{
    qsizetype Index = 0;
    for (;;) {
        while (Index < Text.size() && Text[Index] <= u' ')
            ++Index;
        if (Index >= Text.size())
            return;
        const QString Name = ReadDirectivePart(Text, Index, u':');
        const QString Value = ReadDirectivePart(Text, Index, u';');
        if (SameText(Name, QStringLiteral("comments")))
            SetCommentChars(Value);
        else if (SameText(Name, QStringLiteral("delimiter")))
            SetDelimiter(Value);
        else if (SameText(Name, QStringLiteral("setterm")))
            SetSetTermPhrase(Value);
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
    const qint64 Saved = FStream->pos();
    FStream->seek(From * FCharSize);
    const QByteArray Bytes = FStream->read((To - From) * FCharSize);
    FStream->seek(Saved);
    return DecodeBytes(Bytes);
}

TSQLLexerState TSQLLexer::SaveState() const
{
    TSQLLexerState State;
    State.Position = GetPosition();
    State.TokenStart = FTokenStart;
    State.Delimiter = FDelimiter;
    State.SetTermPhrase = FSetTermPhrase;
    State.Line = FLine;
    State.Column = FColumn;
    State.CurrentChar = FCurrentChar;
    State.CurrentCharPos = FCurrentCharPos;
    State.TokenText = FTokenText;
    State.TokenKind = FTokenKind;
    return State;
}

void TSQLLexer::RestoreState(const TSQLLexerState &State)
{
    FStream->seek(State.Position * FCharSize);
    FBufferStart = State.Position;
    FBufferLength = 0;
    FillBuffer();
    FTokenStart = State.TokenStart;
    SetDelimiter(State.Delimiter);
    FSetTermPhrase = State.SetTermPhrase;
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
    const QByteArray Bytes = Text.toUtf8();
    Units Result;
    Result.reserve(size_t(Bytes.size()));
    for (const char Byte : Bytes)
        Result.push_back(char16_t(uchar(Byte)));
    return Result;
}

QString TSQLLexer::FromUnits(const char16_t *Data, qsizetype Count) const
{
    if (FCharSize == 2)
        return QString::fromUtf16(Data, Count);
    QByteArray Bytes(Count, Qt::Uninitialized);
    for (qsizetype I = 0; I < Count; ++I)
        Bytes[I] = char(Data[I]);
    return DecodeBytes(Bytes);
}

QString TSQLLexer::DecodeBytes(const QByteArray &Bytes) const
{
    if (FCharSize == 2)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()),
                                  Bytes.size() / 2);
    return DecodeStoredText(Bytes.constData(), Bytes.size());
}
