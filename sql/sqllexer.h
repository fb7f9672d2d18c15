// TSQLLexer cuts SQL script text into tokens and statements: quoted names and
// strings, comments with configurable markers, a statement delimiter that can
// change in the middle of a script (through "##" directive comments or a
// set-terminator phrase such as SET TERM), words and dotted names.
#pragma once

#include "sql/export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBuffer;
class QIODevice;

inline const QString SUnexpectedEndOfToken = QStringLiteral("Unexpected end of token");
inline const QString SSetTermWithoutTerminator =
    QStringLiteral("%1 without a new terminator: statements still end with \"%2\"");
inline const QString SSetTermUnreadableTerminator =
    QStringLiteral("%1 %2: a script reads %2 as a quoted text or a comment, never as the end of "
                   "a statement; statements still end with \"%3\"");
inline const QString SSetTermOtherText =
    QStringLiteral("%1 %2 followed by \"%3\" before \"%4\": that text is not run; statements now "
                   "end with \"%2\"");
inline const QString SInvalidCharacterSize =
    QStringLiteral("Invalid character size %1: a script is read as 1 or 2 byte characters");

// A reading position of a lexer, to go back to after trying a reading.
struct ORVANE_SQL_EXPORT TSQLLexerState
{
    qint64 Position = 0; // stream character position of the next character to read
    qint64 TokenStart = 0;
    int Settings = -1; // the lexer's record of delimiter and phrase; -1: both empty
    int Line = 1;
    int Column = 1;
    int CurrentChar = -1;
    qint64 CurrentCharPos = 0; // stream character position of the current character
    QString TokenText;
    int TokenKind = -1;
};

class ORVANE_SQL_EXPORT TSQLLexer
{
public:
    // Token kinds. Any other kind is a single character, the kind being its
    // character code: "(", ")", "=", "]", and "," or ";" when they are not the
    // delimiter. -1 means that no token has been read yet.
    enum : int {
        tkNone = -1,
        tkEnd = 0,       // end of input
        tkEndOfLine = 1, // CR, LF or a pair of them
        tkComment = 2,   // the comment's content without opener and closer
        tkWord = 3,
        tkName = 4,     // quoted ("", [], ``) or dotted name; the text keeps the quotes
        tkString = 5,   // 'text', a literal prefix with its string, or a word starting with #
        tkDelimiter = 7 // the statement delimiter; the text is the delimiter
    };

    // Called with the whole text of a directive list ("##" comment) once for
    // each of its items whose name the lexer does not handle itself.
    using TSQLDirectiveEvent = std::function<void(TSQLLexer *Sender, const QString &Text)>;

    static inline const QString DefaultCommentChars = QStringLiteral("--;/*,*/;//");
    static inline const QString DefaultDelimiter = QStringLiteral(";");

    // Reads Stream (not owned, seekable) from its current position, as
    // characters of CharSize bytes: 1 reads UTF-8 (Windows-1252 where the
    // bytes are no valid UTF-8), 2 reads UTF-16 little-endian. Empty
    // CommentChars means the default markers; an empty Delimiter keeps ";".
    explicit TSQLLexer(QIODevice *Stream, const QString &CommentChars = {},
                       const QString &Delimiter = {}, int CharSize = 1, int BufferSize = 1024);
    ~TSQLLexer();
    TSQLLexer(const TSQLLexer &) = delete;
    TSQLLexer &operator=(const TSQLLexer &) = delete;

    // A lexer over its own UTF-8 copy of Text; positions count its bytes.
    static std::unique_ptr<TSQLLexer> CreateFromString(const QString &Text,
                                                       const QString &CommentChars = {},
                                                       const QString &Delimiter = {});
    // Reads the UTF-8 text Utf8 from its start in place of what a lexer made
    // by CreateFromString read, with the settings it has now: one lexer
    // serves many texts read alike. Positions count its bytes.
    void ReadString(const QByteArray &Utf8);

    // Markers: a ";" list of openers and "opener,closer" pairs; an opener
    // without closer starts a comment that ends with the line.
    void SetCommentChars(const QString &Markers);
    const QString &CommentChars() const { return FCommentChars; }
    void SetDelimiter(const QString &Value);
    const QString &Delimiter() const { return FDelimiter; }
    // Comma text of words that, directly followed by a string, form one
    // string token with it (such as N'text'); compared without regard to case.
    void SetLiteralPrefixes(const QString &CommaText);
    const QStringList &LiteralPrefixes() const { return FLiteralPrefixes; }
    // Words that, at the start of a statement, are followed by a new
    // delimiter, as "SET TERM" in "SET TERM ^ ;". Empty: none.
    void SetSetTermPhrase(const QString &Value);
    const QString &SetTermPhrase() const { return FSetTermPhrase; }
    // Whether a dollar tag ("$$" or "$name$") where PostgreSQL's scanner
    // begins a token (not inside a name such as x$$) starts a string that runs
    // to the same tag, as PostgreSQL quotes function bodies. Off by default.
    void SetDollarQuoting(bool Value);
    bool DollarQuoting() const { return FDollarQuoting; }
    // Whether the word E (either case) right before a quote, where
    // PostgreSQL's scanner begins a token (after a "." too, not inside a
    // name), makes a string in which a backslash takes the character after it
    // (E'it\'s'), as PostgreSQL writes strings with escapes. Off by default.
    void SetEscapeStrings(bool Value) { FEscapeStrings = Value; }
    bool EscapeStrings() const { return FEscapeStrings; }
    // Whether a comment marker's opener inside such a comment opens one more
    // level that its own closer ends ("/* a /* b */ c */" is one comment),
    // as PostgreSQL reads block comments. Off by default.
    void SetNestedComments(bool Value) { FNestedComments = Value; }
    bool NestedComments() const { return FNestedComments; }

    // Reads the next token and returns its kind. Raises "Unexpected end of
    // token" (EDatabaseError) when the input ends inside a quoted token.
    int NextToken();
    int TokenKind() const { return FTokenKind; }
    const QString &TokenText() const { return FTokenText; }
    qint64 TokenStart() const { return FTokenStart; }
    // Current reading position, both from 1.
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

    // Reads the next statement up to the delimiter (excluded), a "GO "
    // comment or the end of input, handling directive comments and
    // set-terminator lines on the way; Text is trimmed. False at the end.
    // With ";" as the delimiter, a CREATE TRIGGER whose body begins with
    // BEGIN runs to the first ";" after an END that follows a ";", as the
    // SQLite shell reads trigger bodies.
    bool NextStatement(QString &Text);
    // The character position where the statement that NextStatement read
    // last begins.
    qint64 StatementStart() const { return FStatementStart; }
    // At the start of a statement whose current token begins the
    // set-terminator phrase, followed by the rest of the phrase: reads that
    // statement as isql does. Its next text up to a blank (or up to the
    // present delimiter that follows it at once, as in "SET TERM ^;")
    // becomes the delimiter; the statement runs on to the present delimiter,
    // over line ends and comments, and the token after it is read, so that a
    // statement on the same line ("SET TERM ^ ; SELECT 1^") is read with the
    // new one. False, with nothing read, where the phrase does not stand. A
    // statement that names no terminator, or one that the lexer would read as
    // something else (a quote, a comment), raises a clear error
    // (EDatabaseError) once it is passed over, the delimiter unchanged; other
    // text before the present delimiter (which isql passes over) raises one
    // with the new delimiter in force. NextStatement reads these statements
    // itself.
    bool ReadSetTermLine();
    // Handles a directive list "name: value; ...": "comments", "delimiter"
    // and "setterm" set the lexer; any other name goes to OnDirective.
    void HandleDirectives(const QString &Text);

    // The source text between two character positions.
    QString GetText(qint64 From, qint64 To);
    // Character position of the next character to read.
    qint64 GetPosition() const { return FBufferStart + FBufferIndex; }
    TSQLLexerState SaveState() const
    {
        if (FSettings < 0)
            RecordSettings();
        return {GetPosition(), FTokenStart,     FSettings,  FLine,     FColumn,
                FCurrentChar,  FCurrentCharPos, FTokenText, FTokenKind};
    }
    void RestoreState(const TSQLLexerState &State);

    TSQLDirectiveEvent OnDirective;

private:
    // Text in the reading units: UTF-8 bytes or UTF-16 code units.
    using Units = std::u16string;
    struct CommentMarker
    {
        Units Opener;
        Units Closer; // empty: the comment ends with the line
    };

    // Adds a record of the present delimiter and phrase for saved states.
    void RecordSettings() const;
    void FillBuffer();
    int UnitAt(qint64 Index) const;
    // The buffer index where the run of units from the next one to read that
    // all satisfy Pred ends (never past the buffer).
    template <class TPred> qint64 RunEnd(TPred Pred) const;
    // Passes over the units up to End (in the buffer, no line ends among
    // them), appending them to the token's buffer with Keep.
    void TakeRun(qint64 End, bool Keep);
    bool IsPlainWordUnit(int Unit) const
    {
        return unsigned(Unit) < FCharFlags.size() && (FCharFlags[size_t(Unit)] & cfPlainWord) != 0;
    }
    void UpdateCharFlags();
    // Begins to read the stream from its present position.
    void Start();
    int ReadUnit();
    void ReadChar();
    void ReadCharSlowly();
    void Append(int Char) { FBuffer.push_back(char16_t(Char)); }
    void AppendAndRead();
    void NewLineInside();

    // Reads the common token that begins at the current character or after
    // the blanks before it (a plain word, a quoted token on one line or a
    // single character, all in the buffer of 1 byte characters) straight
    // from the buffer, with the bookkeeping done once; tkNone leaves
    // everything as it was.
    int ReadPlainToken();
    // Reads any token from the current character.
    int ReadToken();
    int ReadTokenBody();
    int ReadSingleChar();
    bool ReadComment();
    // A quoted token: a plain one straight from the buffer, any other one
    // with ReadQuoted.
    void ReadQuotedToken(int Closer, bool Doubling);
    // Reads a quoted text into the buffer, up to Closer (a doubled one when
    // Doubling stands for the character itself; with Escapes, a backslash
    // takes the character after it).
    void ReadQuoted(int Closer, bool Doubling, bool Escapes = false);
    void ReadWordPart(bool TakeFirst);
    // Reads a word of plain characters straight from the buffer into FWord
    // when it can; false leaves everything as it was.
    bool ReadPlainWord();
    // The same for a quoted token that begins the token.
    bool ReadPlainQuoted(int Closer);
    void TakeText(qint64 Begin, qint64 End);
    // The text of Count ASCII bytes; texts recur (keywords, types, names), and
    // a short one seen lately is shared instead of made again.
    QString SharedText(const uchar *Data, qint64 Count);
    // The buffer holds a word; when its part from From holds a dollar tag
    // where a token begins, reads on to the closing tag and returns true.
    bool ReadDollarQuoted(size_t From);
    int ClassifyWord();
    // The kind of a word read whole, unless a literal prefix makes it a
    // string: the delimiter, a string when it begins with "#", or a word.
    int WordKind(const QString &Word) const;
    // Reads the parts of a dotted name; the kind of the token: a name, or a
    // string when a part opens one.
    int ReadDottedParts();

    bool IsCommentStart(int Char) const;
    bool MatchPhraseWord(qsizetype &PhrasePos) const;
    // Whether a lexer like this one reads Text, as its delimiter, as the
    // delimiter token alone.
    bool ReadsAsDelimiter(const QString &Text) const;

    Units ToUnits(const QString &Text) const;
    QString FromUnits(const char16_t *Data, qsizetype Count) const;
    QString DecodeBytes(const QByteArray &Bytes) const;

    std::unique_ptr<QBuffer> FOwnedStream;
    QIODevice *FStream;
    int FCharSize;
    qint64 FBufferSize;
    QByteArray FRaw;
    const uchar *FData = nullptr; // FRaw's bytes
    qint64 FBufferStart = 0;      // character position of FRaw's first character
    qint64 FBufferLength = 0;
    qint64 FBufferIndex = 0;

    int FCurrentChar = -1; // -1 at the end of input
    qint64 FCurrentCharPos = 0;
    int FLine = 1;
    int FColumn = 0;

    int FTokenKind = tkNone;
    QString FTokenText;
    qint64 FTokenStart = 0;
    qint64 FStatementStart = 0;
    Units FBuffer;
    // The text of the word that ClassifyWord looked at, and the length of
    // the buffer then (npos: none; the word is made from the buffer).
    QString FWord;
    size_t FWordUnits = Units::npos;

    QString FDelimiter = DefaultDelimiter;
    int FDelimiterChar = -1;
    QString FSetTermPhrase;
    // Delimiter and phrase as saved states hold them: a record is added when
    // a state is saved after a change, so that a state is saved and restored
    // without copying texts. FSettings is the record of the present values
    // (-1: changed since the last record).
    struct Settings
    {
        QString Delimiter;
        QString SetTermPhrase;
    };
    mutable std::vector<Settings> FSettingsRecords;
    mutable int FSettings = -1;
    bool FDollarQuoting = false;
    bool FEscapeStrings = false;
    bool FNestedComments = false;
    QString FCommentChars;
    std::vector<CommentMarker> FMarkers;
    Units FCommentStarts;
    QStringList FLiteralPrefixes;
    // What each unit below 256 is to the lexer: cfPlainWord for the ASCII
    // characters that go on any word part (word characters that start no
    // comment and are neither "." nor the delimiter character, nor "$" where
    // it may open a dollar quote), cfCommentStart
    // for the first units of comment openers, cfLineBlank for the blanks
    // that end no line, cfQuote for the characters that open a quoted token
    // and cfSingleChar for those that stand as tokens of their own.
    enum : quint8 {
        cfPlainWord = 1,
        cfCommentStart = 2,
        cfLineBlank = 4,
        cfQuote = 8,
        cfSingleChar = 16
    };
    std::array<quint8, 256> FCharFlags{};
    // Token texts of up to 16 ASCII bytes taken from the buffer lately, by a
    // hash of their bytes, with the bytes packed to compare them quickly.
    struct RecentText
    {
        QString Text;
        quint64 Head = 0;
        quint64 Tail = 0;
    };
    std::array<RecentText, 256> FRecentTexts;
};
