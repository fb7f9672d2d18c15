// The state and the parts of one DDL parser run, shared by the files that
// implement it: ddlparser.cpp (the run and its statement loop), ddlinput.cpp
// (look-ahead, literal text and source positions), ddlmatch.cpp (matching
// templates, candidates and variables) and ddlvalues.cpp (reading property
// values, expressions and statement bodies).
#pragma once

#include "schema/ddl/export.h"

#include "schema/ddl/ddlkeywords.h"
#include "schema/ddl/ddlobjects.h"
#include "schema/ddl/ddlparser.h"
#include "schema/ddl/ddlpartcache.h"
#include "schema/model/core/dbtypes.h"
#include "sql/sqllexer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class TFmtExpression;
struct TFmtOperand;

// Where each word of a keyword phrase starts. Look-aheads are saved and
// restored often: the first starts are held in place and the rest of a long
// phrase in a shared list, so that a copy allocates and loops over nothing.
class ORVANE_SCHEMA_DDL_EXPORT TDDLWordStarts
{
public:
    qsizetype size() const { return FCount; }
    qint64 operator[](qsizetype Index) const
    {
        return Index < InPlace ? FFirst[Index] : FMore[Index - InPlace];
    }
    qint64 first() const { return (*this)[0]; }
    void clear()
    {
        FCount = 0;
        FMore.clear();
    }
    void append(qint64 Start)
    {
        if (FCount < InPlace)
            FFirst[FCount] = Start;
        else
            FMore.append(Start);
        ++FCount;
    }
    // Drops the first Count starts.
    void removeFirst(qsizetype Count);

private:
    static constexpr qsizetype InPlace = 4;
    qint64 FFirst[InPlace] = {};
    QList<qint64> FMore;
    qsizetype FCount = 0;
};

// The item the parser looks at next: a keyword phrase, a name, a string, a
// single character, the delimiter or the end of input. Literal text of a
// template matches only special look-aheads; a value must not be one.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLLookAhead
{
    QString Text;
    QString Upper; // Text in upper case, for literal text (special ones only)
    qint64 Start = 0;
    bool Special = false;
    bool Delimiter = false; // the statement delimiter, or a "GO" comment
    bool Word = false;      // a word, or a phrase of keywords joined by blanks
    TDDLWordStarts WordStarts;
};

using TDDLCandidates = std::vector<const TFmtExpression *>;
// Candidates as they are tried: kept lists, or short ones made on the way.
using TDDLCandidateSpan = std::span<const TFmtExpression *const>;
// A short list of candidates made on the way, without allocating.
using TDDLCandidateList = QVarLengthArray<const TFmtExpression *, 16>;

// A literal text of a template as it is matched: its template words (see
// DDLTemplateWords) and the text trimmed (see DDLTrimLiteral).
struct ORVANE_SCHEMA_DDL_EXPORT TDDLLiteral
{
    QStringList Words;
    QString Trimmed;
};

// What a template can begin with (see TDDLParser::FirstLiterals): its first
// literal texts, and the groups and alternatives passed through on the way
// to them.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLFirstLiterals
{
    std::vector<const TDDLLiteral *> Literals;
    std::vector<const TFmtExpression *> Parts;
    // The first characters of the literals' first words below 128, one bit
    // each; whether one of those words begins with another character, and
    // whether one is a number: a look-ahead that begins with none of them
    // begins with no literal.
    quint64 Leads[2] = {0, 0};
    bool OtherLead = false;
    bool Number = false;
    // The same for the first characters of the trimmed texts, in either
    // case: a list separator that begins with none of them is none of the
    // texts.
    quint64 TrimmedLeads[2] = {0, 0};
    bool OtherTrimmedLead = false;
    void NoteLeads();
    bool MayLead(QChar Char) const
    {
        const char16_t c = Char.unicode();
        return c < 128 ? (Leads[c >> 6] >> (c & 63)) & 1 : OtherLead;
    }
    bool MayBeTrimmed(QChar Char) const
    {
        const char16_t c = Char.unicode();
        return OtherTrimmedLead || c >= 128 || (TrimmedLeads[c >> 6] >> (c & 63)) & 1;
    }
};

// How one template is to be matched: the kind and action it inherits from
// the template it stands in, and the object of the statement.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLMatchCall
{
    const TFmtExpression *Expr = nullptr;
    TDDLObjectKind Kind = TDDLObjectKind::None;
    TDDLAction Action = TDDLAction::Create;
    QPointer<TSchemaCollectionItem> *Object = nullptr;
    // Receives the match count of the template.
    int *Count = nullptr;
};

// A template being matched.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLMatchState
{
    const TFmtExpression *Expr;
    TDDLObjectKind Kind;
    TDDLAction Action;
    QPointer<TSchemaCollectionItem> *Object;
    bool Result = false;
    int Count = 0;
};

// What matching one operand asks of its template.
enum class TDDLStep {
    Go,   // go on with the next operand
    Fail, // the template fails: a syntax error once something of it matched

    Stop, // the template does not match, whatever matched before
    Error // a syntax error inside the operand: the template fails with it
};

// How matching a template ended. A syntax error gives way up to the
// candidates being tried, which go back and try the next one.
enum class TDDLMatch { None, Matched, SyntaxError };

// An error caught while candidates were tried: its message, or for a syntax
// error of a template that gave way where it occurred, its message made only
// where it is shown (most such errors only lead to the next candidate).
struct ORVANE_SCHEMA_DDL_EXPORT TDDLCaughtError
{
    QString Message;
    qint64 Offset = -1; // the look-ahead the syntax error is near
    QString Near;
    bool IsEmpty() const { return Message.isEmpty() && Offset < 0; }
};

// The parser state that candidates and alternatives go back to.
struct ORVANE_SCHEMA_DDL_EXPORT TDDLSavedState
{
    TSQLLexerState Lexer;
    TDDLLookAhead LookAhead;
    QString ListSeparator;
    size_t StackSize = 0;
    QList<TDDLPendingValue> Pending;
    TDDLRedefinition Redefinition = TDDLRedefinition::None;
    qsizetype Created = 0;
    qsizetype SetAside = 0;
    std::optional<QString> TypeSize;
};

// Letters, digits and "_" make words.
inline bool DDLIsWordChar(QChar Char)
{
    return Char.isLetterOrNumber() || Char == u'_';
}

class ORVANE_SCHEMA_DDL_EXPORT TDDLParser
{
public:
    TDDLParser(QIODevice *Stream, TDatabaseSchema *Schema, const TDBEngineProfile &Profile,
               const QString &Delimiter, const TDDLProgressEvent &OnProgress);
    ~TDDLParser();
    TDDLParser(const TDDLParser &) = delete;
    TDDLParser &operator=(const TDDLParser &) = delete;

    void Run();

private:
    // --- the run (ddlparser.cpp)
    void PrepareTemplates();
    void CollectKeywords();
    void AddKeywords(const QString &Text);
    void ParseStatement();
    // Reads up to and past the end of the statement that began at Start;
    // the source text of the statement. An error on the way goes to Error
    // unless it holds one already.
    QString SkipStatement(qint64 Start, QString &Error);
    // Reads the next look-ahead; an error there goes to Error (unless it
    // holds one already) and the token is passed over.
    void ReadLookAheadSafely(QString &Error);
    // Reads the look-ahead that begins the next statement, after the
    // set-terminator lines (SET TERM ^ ;) before it, which the lexer reads
    // as every script runner of the program does. An error there belongs to
    // that statement: it is reported after the current one.
    void ReadNextStatement();
    void ReportDeferredError();
    // Names the object ("KIND name") of a statement not read in the schema's
    // objects not read; a table also in FTablesNotRead.
    void RecordObjectNotRead(const QString &Object, int Line);
    void DropForeignKeysOfTablesNotRead();
    void FinishRun();
    void Report(int Kind, const QString &Text, int Percent);
    // The message of an error with its position and the template stack.
    QString ErrorText(const Exception &Error) const;
    // The message with its position when it has none of its own.
    QString ErrorCore(const Exception &Error) const;
    struct TStackEntry
    {
        const TFmtExpression *Expr;
        qint64 Mark;
    };
    // The templates of the stack, innermost first.
    QString StackText(const std::vector<TStackEntry> &Stack) const;
    QString StackText() const { return StackText(FStack); }
    QString TemplateLabel(const TFmtExpression *Expr) const;

    // --- input (ddlinput.cpp)
    // The next token; an error of the lexer names where the token began.
    void Advance();
    // Whether the current token is a comment that ends a statement ("GO").
    bool IsGoComment() const;
    // Hands a "##" directive comment to the lexer; true when it was one.
    bool HandleDirectiveComment();
    // Passes over line ends and comments other than "GO" comments.
    void SkipLineEndsAndComments();
    void ReadLookAhead();
    bool AtEnd() const;
    // Whether the word is a keyword; Upper receives it in upper case.
    bool IsKeyword(const QString &Word, QString &Upper) const;
    // Whether the template word matches the look-ahead (see MatchWords).
    bool StartsWithWord(const QString &Word) const
    {
        const TDDLLookAhead &look = FLookAhead;
        // A number of the template matches the same number in the script,
        // which stays a value everywhere else.
        if (!look.Special)
            return look.Word && look.Text == Word &&
                   std::all_of(Word.cbegin(), Word.cend(), [](QChar c) { return c.isDigit(); });
        // Any other word matches a special look-ahead that begins with it as
        // a whole word.
        const qsizetype size = Word.size();
        return size <= look.Upper.size() &&
               std::equal(Word.cbegin(), Word.cend(), look.Upper.cbegin()) &&
               (look.Upper.size() == size || !DDLIsWordChar(look.Upper.at(size)));
    }
    // Matches template words against the look-ahead, consuming them; the
    // number of words that matched.
    qsizetype MatchWords(const QStringList &Words);
    // The words and the trimmed text of a literal text or list separator of
    // a template (kept by the text's address: templates do not change
    // during a run).
    const TDDLLiteral &Literal(const QString &Text);
    std::pair<int, int> LineColumn(qint64 Offset) const;
    std::pair<int, int> LookAheadPosition() const { return LineColumn(FLookAhead.Start); }
    // Raises the message with the line and column of Offset.
    [[noreturn]] void RaiseAt(const QString &Message, qint64 Offset) const;
    // The same for a statement that ends where its template does not.
    [[noreturn]] void RaiseSyntaxAt(const QString &Message, qint64 Offset) const;
    // The message of a syntax error near the text at the offset.
    QString SyntaxErrorNear(const QString &Near, qint64 Offset) const;
    QString CaughtErrorText(const TDDLCaughtError &Error) const;
    TDDLSavedState SaveState() const;
    // Goes back to a saved state; the objects made since are deleted again.
    void RestoreState(const TDDLSavedState &State);

    // --- matching (ddlmatch.cpp)
    TDDLMatch MatchTemplate(const TDDLMatchCall &Call);
    // The index of the candidate that matched, or -1; when none did, Error
    // (when given) receives the error of the first candidate that failed
    // with one, with the templates being matched then.
    int MatchCandidates(TDDLCandidateSpan List, TDDLObjectKind Kind, TDDLAction Action,
                        QPointer<TSchemaCollectionItem> *Object, QString *Error = nullptr);
    // The first error of the candidates of a statement, with the first error
    // caught before it in the statement (none for one with a message of its
    // own) and the templates being matched then.
    struct TCandidateError
    {
        TDDLCaughtError Error;
        TDDLCaughtError Within;
        std::vector<TStackEntry> Stack;
    };
    void Push(const TFmtExpression *Expr);
    void Pop() { FStack.pop_back(); }
    struct TStatementKind
    {
        bool HasKind = false;
        TDDLObjectKind Kind = TDDLObjectKind::None;
        bool HasAction = false;
        TDDLAction Action = TDDLAction::Create;
    };
    void ApplyStatementName(const TStatementKind &Statement, TDDLObjectKind &Kind,
                            TDDLAction &Action);
    TStatementKind KindOfStatement(const QString &Name) const;
    // What matching a template needs of it: the kind and action its name
    // sets, the literal text of each operand (null for other operands), and
    // whether an operand matches nothing in a script (a literal text without
    // words, a variable that stands for nothing), so that it is passed over.
    struct TTemplateParts
    {
        TStatementKind Statement;
        std::vector<const TDDLLiteral *> Literals;
        std::vector<char> PassedOver;
    };
    const TTemplateParts &TemplateParts(const TFmtExpression *Expr);
    const std::optional<TDDLFirstLiterals> &FirstLiterals(const TFmtExpression *Expr,
                                                          TDDLAction Action);
    bool FailsAtStart(const TFmtExpression *Expr, TDDLAction Action);
    // Whether no template that begins so can begin at the look-ahead; Expr
    // is the template, if it is one.
    bool FailsAtStart(const TDDLFirstLiterals &First, const TFmtExpression *Expr) const;
    const std::optional<TDDLFirstLiterals> &ListFirstLiterals(const TTemplateVariable &Variable,
                                                              const TDDLCandidates &List,
                                                              TDDLAction Action);
    // Whether every template of the list (of templates or children) that
    // the variable names fails at the look-ahead.
    bool ListFailsAtStart(const TTemplateVariable &Variable, const TDDLCandidates &List,
                          TDDLAction Action);
    // Whether the literal text is the list separator just read (it is passed
    // over).
    bool IsListSeparator(const TDDLLiteral &Literal) const;
    TDDLStep MatchLiteral(const TDDLLiteral &Literal, TDDLMatchState &T);
    TDDLStep MatchGroup(const TFmtOperand &Operand, TDDLMatchState &T);
    TDDLStep MatchAlternatives(const TFmtOperand &Operand, TDDLMatchState &T);
    TDDLStep MatchVariable(const TTemplateVariable &Variable, TDDLMatchState &T);
    TDDLStep MatchInclude(const TTemplateVariable &Variable, TDDLMatchState &T);
    // The templates that an "&" list names, and the child statements that a
    // list of children stands for with the action.
    const TDDLCandidates &TemplateListItems(const TTemplateVariable &Variable);
    const TDDLCandidates &ChildCandidates(const TTemplateVariable &Variable, TDDLAction Action);
    TDDLStep MatchTemplateList(const TTemplateVariable &Variable, TDDLMatchState &T);
    TDDLStep MatchChildList(const TTemplateVariable &Variable, TDDLMatchState &T);
    // Repeats matching items of a list, with the separator between them.
    // Returns whether one matched.
    // (Defined where it is used, in ddlmatch.cpp.)
    template <class MatchItem> bool RepeatList(const QString &Separator, const MatchItem &Item);
    // An included template that may be absent: empty, made only of "&"
    // lists, or made only of optional groups.
    bool IsOptionalTemplate(const TFmtExpression *Expr);
    TDDLStep MatchConstant(const TTemplateVariable &Variable, TDDLMatchState &T);
    TDDLStep MatchDataType(TDDLMatchState &T);
    QString WrittenTypeName(qint64 Start);
    const TFmtExpression *FindDataType(const QString &Name) const;
    TDDLStep MatchFieldType(TDDLMatchState &T);
    QString NameKeyword() const;
    QString UserTypeName(const QString &Text) const;
    QString ReadTypeName();
    void KeepTypeSize(const TDDLMatchState &T);
    const TFmtExpression *FindStatement(const QString &Name) const;
    const TDDLCandidates &Alternatives(const TFmtOperand &Operand);

    // --- values (ddlvalues.cpp)
    TDDLStep MatchPropertyValue(const TTemplateVariable &Variable, TDDLMatchState &T);
    void Assign(const TTemplateVariable &Variable, const QString &Value, const TDDLMatchState &T);
    QString ReadToLineEnd();
    QString ReadExpression();
    void SkipParenthesis();
    bool ReadOperand(QString &Value);
    QString BodyText(qint64 Start, qint64 End);
    // A statement body; its text begins at TextStart.
    QString ReadBody(const TDDLMatchState &T, qint64 TextStart);
    QString ReadBlockBody(const TDDLMatchState &T, qint64 TextStart);

    // --- values of variables worked out once per run (ddlvalues.cpp)
    void Assign(const TDDLVariable &Variable, const QString &Value, const TDDLMatchState &T);

    TDatabaseSchema *FSchema;
    const TDBEngineProfile &FProfile;
    TDDLProgressEvent FOnProgress;
    qint64 FStreamStart;
    qint64 FStreamSize;
    std::unique_ptr<TSQLLexer> FLexer;

    TDDLLookAhead FLookAhead;
    qint64 FStatementStart = 0;
    TDDLKeywordSet FKeywords;
    QHash<QString, const TFmtExpression *> FStatements; // by upper-cased name
    TDDLCandidates FImportTemplates;
    // The type patterns named after no SQL type of the profile.
    TDDLCandidates FGeneralDataTypes;
    // The SQL types of the profile's type map and synonyms, by their names
    // in upper case.
    QHash<QString, QString> FSQLTypes;
    // Every leading run of words of those names ("CHARACTER" of "CHARACTER
    // VARYING"), the names included.
    QSet<QString> FSQLTypePrefixes;
    // The type patterns, by their names in upper case without "DATATYPE.".
    QHash<QString, const TFmtExpression *> FDataTypes;
    // The SQL type that a type pattern gives (its name without "DATATYPE."),
    // for the patterns that do not set the SQL type themselves.
    QHash<const TFmtExpression *, QString> FDataTypeSQLTypes;
    QStringList FExpressionFields;
    // The keywords that the engine takes as names where a name stands, in
    // upper case.
    QSet<QString> FNameKeywords;
    // The data types of the SQL types met, as the profile maps them: the
    // name, and the value the DataType property reads it as.
    struct TFieldTypeOfSQLType
    {
        QString Name;
        std::optional<DbTypes::TFieldDataType> Value;
    };
    QHash<QString, TFieldTypeOfSQLType> FFieldTypes;
    // The SQL type that the type being read was given last.
    QString FSQLType;
    // The size read with the type being read, if any.
    std::optional<QString> FTypeSize;
    QString FListSeparator;
    // The first error of a candidate that gave way in the statement.
    TDDLCaughtError FCapturedError;
    QString FDeferredError;
    // The statements that declare an object and were not read.
    int FObjectsNotRead = 0;
    // The names of the tables whose statements could not be read, as the
    // schema would name them, case-folded, with the lines of the statements.
    QHash<QString, int> FTablesNotRead;
    qint64 FDeferredStart = 0;

    std::vector<TStackEntry> FStack;
    TDDLBuildState FState;

    // Caches of what the templates tell, by their parts.
    template <class Key, class Value> using TCache = TDDLPartCache<Key, Value>;
    template <class Key, class Value, class Make>
    static const Value &Cached(TCache<Key, Value> &Cache, const Key *Part, const Make &MakeValue)
    {
        if (const Value *found = Cache.Find(Part))
            return *found;
        return MakeCached(Cache, Part, MakeValue);
    }
    // Kept apart, so that the look-up above stays small where it is used.
    template <class Key, class Value, class Make>
    Q_NEVER_INLINE static const Value &MakeCached(TCache<Key, Value> &Cache, const Key *Part,
                                                  const Make &MakeValue)
    {
        return Cache.Insert(Part, MakeValue());
    }
    // Literal texts and list separators, by the text.
    TCache<QString, TDDLLiteral> FLiterals;
    TCache<TFmtOperand, TDDLCandidates> FAlternatives;
    // The statements that includes and "&" lists name, by their variables.
    TCache<TTemplateVariable, const TFmtExpression *> FIncludes;
    TCache<TTemplateVariable, TDDLCandidates> FTemplateLists;
    // By action, then child list.
    TCache<TTemplateVariable, TDDLCandidates> FChildLists[3];
    TCache<TFmtExpression, TTemplateParts> FTemplateParts;
    // By the action the template is matched with.
    TCache<TFmtExpression, std::optional<TDDLFirstLiterals>> FFirstLiterals[3];
    std::vector<const TFmtExpression *> FFirstLiteralsInProgress;
    // By the action, then the list of templates or children.
    TCache<TTemplateVariable, std::optional<TDDLFirstLiterals>> FListFirstLiterals[3];

    // The last position turned into a line and column.
    mutable qint64 FPosOffset = 0;
    mutable int FPosLine = 1;
    mutable int FPosColumn = 1;
    mutable bool FPosAfterCR = false;

    // The data types of SQL types (FFieldTypes) for the columns of a script,
    // which mostly have one of the few types met last.
    const TFieldTypeOfSQLType &FieldTypeOfSQLType(const QString &SQLType);
    struct TRecentFieldType
    {
        QString SQLType;
        TFieldTypeOfSQLType Type;
    };
    // The latest first.
    std::array<TRecentFieldType, 4> FRecentFieldTypes;
    qsizetype FRecentFieldTypeCount = 0;

    bool IsExpressionField(const TDDLVariable &Variable) const;
};

// The template words of a literal text: blanks, control characters and
// quotes are passed over; a word beginning with a letter or "_" runs over
// letters, digits, "_" and blanks (so a keyword phrase is one word, its blanks
// made single); any other character is a word of its own. Upper case.
ORVANE_SCHEMA_DDL_EXPORT QStringList DDLTemplateWords(const QString &Text);
// The text in upper case; the ASCII letters of a plain ASCII text are
// converted without going through the Unicode tables.
ORVANE_SCHEMA_DDL_EXPORT QString DDLUpper(const QString &Text);
// The text up to its first blank (the first word of a keyword phrase); the
// text itself when it has none.
QString DDLFirstWord(const QString &Text);
// The literal text without leading and trailing blanks and quotes.
ORVANE_SCHEMA_DDL_EXPORT QString DDLTrimLiteral(const QString &Text);
