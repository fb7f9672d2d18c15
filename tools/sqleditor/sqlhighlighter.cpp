/*
 * Splits a line of SQL into tokens and gives each one a display attribute. Next picks a branch
 * from the first character of the token, moves FRun past it and sets FTokenKind, which
 * GetTokenAttribute then maps to an attribute. FRange is the only state that outlives a line: it
 * tells the next line that a brace comment is still open. Words get their kind from FNames and
 * FWords, and a change in either list, or a switch to another list, emits Changed.
 */
#include "tools/sqleditor/sqlhighlighter.h"

#include <array>

namespace {

// What the first character of a token starts.
enum class TStart : quint8 {
    // Must stay the first value: the table starts out filled with zeros, so each character it does
    // not name counts as Unknown.
    Unknown,
    Space,
    LineBreak,
    Word,
    Number,
    DashOrSlash,
    Brace,
    Quote,
    Symbol
};

constexpr std::array<TStart, 128> StartTable = [] {
    std::array<TStart, 128> table{};
    for (int c = 1; c <= 32; ++c)
        table[c] = TStart::Space;
    // Both line break characters lie in the range 1 to 32 filled above, so they have to be set
    // after that loop.
    table['\n'] = TStart::LineBreak;
    table['\r'] = TStart::LineBreak;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = TStart::Word;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = TStart::Word;
    table['#'] = TStart::Word;
    table['_'] = TStart::Word;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = TStart::Number;
    table['-'] = TStart::DashOrSlash;
    table['/'] = TStart::DashOrSlash;
    table['{'] = TStart::Brace;
    table['\''] = TStart::Quote;
    table['('] = TStart::Symbol;
    table[';'] = TStart::Symbol;
    return table;
}();

// Attribute indexes, in the order they are made.
enum : int {
    aComments,
    aIdentifiers,
    aDataType,
    aFunction,
    aKeywords,
    aNumbers,
    aSpaces,
    aStrings,
    aSymbols
};

} // namespace

TSynHighlighterCustomSQL::TSynHighlighterCustomSQL(QObject *Parent) : TSyntaxScanner(Parent)
{
    AddAttribute(QStringLiteral("Comments"), QColor(128, 128, 128), false, true);
    AddAttribute(QStringLiteral("Identifiers"), QColor(0, 128, 0), true);
    AddAttribute(QStringLiteral("DataType"), QColor(128, 0, 128));
    AddAttribute(QStringLiteral("Function"), QColor(0, 0, 255), true);
    AddAttribute(QStringLiteral("Keywords"), QColor(0, 0, 255));
    AddAttribute(QStringLiteral("Numbers"), QColor(0, 0, 128));
    AddAttribute(QStringLiteral("Spaces"));
    AddAttribute(QStringLiteral("Strings"), QColor(0, 0, 255));
    AddAttribute(QStringLiteral("Symbols"), QColor(0, 0, 0));
    // Indexed by the number of the TSQLTokenKind, not by attribute order: kind 2 (Key) gives
    // aKeywords, kind 9 (Null) gives -1 for no attribute, and kind 10 (Unknown) is shown like a
    // symbol.
    const int attributes[11] = {aComments, aIdentifiers, aKeywords, aSpaces, aNumbers, aStrings,
                                aSymbols,  aDataType,    aFunction, -1,      aSymbols};
    std::copy(std::begin(attributes), std::end(attributes), FKindAttributes);
    SelectList(FWords, DefaultWordList());
    SelectList(FNames, DefaultIdentifierList());
    FRange = rsNormal;
}

TSynHighlighterCustomSQL::~TSynHighlighterCustomSQL() = default;

QString TSynHighlighterCustomSQL::GetLanguageName() const
{
    return QStringLiteral("Custom SQL");
}

QString TSynHighlighterCustomSQL::GetSampleSource() const
{
    return QStringLiteral("SELECT * FROM DUAL");
}

QString TSynHighlighterCustomSQL::GetDefaultFilter() const
{
    return QStringLiteral("SQL (*.sql)|*.sql");
}

bool TSynHighlighterCustomSQL::IsIdentChar(char32_t Char) const
{
    return IsWordPart(Char);
}

const TSyntaxAttribute *TSynHighlighterCustomSQL::GetTokenAttribute() const
{
    const int index = FKindAttributes[int(FTokenKind)];
    return index < 0 ? nullptr : Attribute(index);
}

const TSyntaxAttribute *TSynHighlighterCustomSQL::GetDefaultAttribute(int Index) const
{
    // This order is neither that of the token kinds nor that of the attributes: index 4 is white
    // space here, while token kind 4 is a number.
    static constexpr int attributes[] = {aComments, aIdentifiers, aKeywords, aStrings, aSpaces,
                                         aSymbols,  aNumbers,     aDataType, aFunction};
    if (Index < 0 || Index >= int(std::size(attributes)))
        return nullptr;
    return Attribute(attributes[Index]);
}

TSQLTokenKind TSynHighlighterCustomSQL::IdentKind(QStringView Word) const
{
    // Object names win, so a table called DATE is shown as an identifier although DATE is a
    // built-in data type; IsKeyword then returns false for it too.
    if (FNames->Contains(Word))
        return TSQLTokenKind::Identifier;
    return FWords->Kind(Word);
}

bool TSynHighlighterCustomSQL::IsKeyword(QStringView Word) const
{
    const TSQLTokenKind kind = IdentKind(Word);
    return kind == TSQLTokenKind::Key || kind == TSQLTokenKind::DataType ||
           kind == TSQLTokenKind::Function;
}

void TSynHighlighterCustomSQL::SetKeywords(const TStrings *Extra)
{
    // In shared mode FWords is the shared list, so this changes the words of every highlighter
    // that uses it. The same holds for the setters below.
    SetWordList(SQLKeywordsText, Extra, FWords, TSQLTokenKind::Key);
}

void TSynHighlighterCustomSQL::SetDataTypes(const TStrings *Extra)
{
    SetWordList(SQLDataTypesText, Extra, FWords, TSQLTokenKind::DataType);
}

void TSynHighlighterCustomSQL::SetFunctions(const TStrings *Extra)
{
    SetWordList(SQLFunctionsText, Extra, FWords, TSQLTokenKind::Function);
}

void TSynHighlighterCustomSQL::SetIdentifiers(const TStrings *Names)
{
    SetWordList(QString(), Names, FNames, TSQLTokenKind::Identifier);
}

void TSynHighlighterCustomSQL::SetSharedKeywords(bool Shared)
{
    if (Shared == GetSharedKeywords())
        return;
    if (Shared) {
        SelectList(FWords, DefaultWordList());
        return;
    }
    // Filled before it is connected, so listeners get the one Changed of SelectList instead of one
    // for each kind of word. Extra words loaded into the shared list are not carried over.
    auto *own = new TSQLWordList(this);
    AddBuiltInWords(own);
    SelectList(FWords, own);
}

void TSynHighlighterCustomSQL::SetSharedIdentifiers(bool Shared)
{
    if (Shared == GetSharedIdentifiers())
        return;
    SelectList(FNames, Shared ? DefaultIdentifierList() : new TSQLWordList(this));
}

// Makes Value the current list and follows its changes. The old list is deleted only when this
// highlighter is its parent; a shared list has no parent and is merely disconnected. Value must
// not be null, nor an own list that is already current, as that would be deleted first.
void TSynHighlighterCustomSQL::SelectList(TSQLWordList *&List, TSQLWordList *Value)
{
    if (List) {
        disconnect(List, nullptr, this, nullptr);
        if (List->parent() == this)
            delete List;
    }
    List = Value;
    connect(List, &TSQLWordList::Changed, this, &TSyntaxScanner::Changed);
    emit Changed();
}

void TSynHighlighterCustomSQL::Next()
{
    FTokenPos = FRun;
    const char16_t first = CharAt(FRun);
    // An open brace comment goes on from the first character of the line. Line breaks and the line
    // end are left to the code below, which keeps FRange, so the comment also runs across empty
    // lines.
    if (FRange == rsBraceComment && !AtEnd() && first != u'\n' && first != u'\r') {
        BraceCommentProc();
        return;
    }
    if (AtEnd()) {
        FTokenKind = TSQLTokenKind::Null;
        return;
    }
    TStart start = TStart::Unknown;
    if (first < 128) {
        start = StartTable[first];
    } else {
        int length = 0;
        if (IsWordPart(CodePointAt(FRun, length)))
            start = TStart::Word;
    }
    switch (start) {
    case TStart::Space:
        FTokenKind = TSQLTokenKind::Space;
        // FRun has not moved yet, so IsBlank has to accept whatever the table marks as Space, or
        // the token would have no length.
        while (IsBlank(CharAt(FRun)))
            ++FRun;
        break;
    case TStart::LineBreak:
        FTokenKind = TSQLTokenKind::Space;
        SkipLineBreak();
        break;
    case TStart::Word:
        SkipWord(u'#');
        FTokenKind = IdentKind(GetToken());
        break;
    case TStart::Number:
        FTokenKind = TSQLTokenKind::Number;
        ++FRun;
        for (;;) {
            const char16_t c = CharAt(FRun);
            // A point ends the number only when another follows: "1.5" is one token, while "1..5"
            // stops after "1".
            if (c == u'.' ? CharAt(FRun + 1) == u'.' : c < u'0' || c > u'9')
                break;
            ++FRun;
        }
        break;
    case TStart::DashOrSlash:
        // Only the same character twice opens a comment: "--" and "//" do, "-/" gives a single
        // symbol.
        if (CharAt(FRun + 1) == first) {
            FTokenKind = TSQLTokenKind::Comment;
            SkipToLineEnd();
        } else {
            FTokenKind = TSQLTokenKind::Symbol;
            ++FRun;
        }
        break;
    case TStart::Brace:
        BraceCommentProc();
        break;
    case TStart::Quote:
        StringProc();
        break;
    case TStart::Symbol:
        FTokenKind = TSQLTokenKind::Symbol;
        ++FRun;
        break;
    case TStart::Unknown:
        FTokenKind = TSQLTokenKind::Unknown;
        SkipCodePoint();
        break;
    }
}

void TSynHighlighterCustomSQL::BraceCommentProc()
{
    FTokenKind = TSQLTokenKind::Comment;
    // Set before the scan, so a line that ends without a closing brace leaves the range open for
    // the next one. The first "}" closes the comment however many "{" came before it.
    FRange = rsBraceComment;
    for (;;) {
        const char16_t c = CharAt(FRun);
        if (AtEnd() || c == u'\n' || c == u'\r')
            return;
        ++FRun;
        if (c == u'}') {
            FRange = rsNormal;
            return;
        }
    }
}

void TSynHighlighterCustomSQL::StringProc()
{
    FTokenKind = TSQLTokenKind::String;
    // Three apostrophes in a row: the first two are skipped and the third opens the string, so
    // '''x' is one token of five characters.
    if (CharAt(FRun + 1) == u'\'' && CharAt(FRun + 2) == u'\'')
        FRun += 2;
    // The opening apostrophe is stepped over before the first test, otherwise it would count as
    // the closing one. A string left open ends at the line break.
    do {
        const char16_t c = CharAt(FRun);
        if (AtEnd() || c == u'\n' || c == u'\r')
            break;
        ++FRun;
    } while (CharAt(FRun) != u'\'');
    if (CharAt(FRun) == u'\'')
        ++FRun;
}
