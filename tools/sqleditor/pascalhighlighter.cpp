/*
 * Splits Pascal lines into tokens for colouring, one token for each call of Next. Next records the
 * start in FTokenPos, picks a branch from the first one or two characters and leaves FRun behind
 * the token, with its kind in FTokenKind. FRange is the only state carried between tokens: while
 * it names an open comment, Next goes straight to CommentProc, also at the start of a new line.
 * Strings, numbers and "//" comments leave it unchanged and so end with their line at the latest.
 */
#include "tools/sqleditor/pascalhighlighter.h"

#include "rtl/text/texthash.h"

namespace {

const TTextSet &ReservedWords()
{
    // Built on the first call and shared by all highlighters of this class, since Next looks up
    // every word here.
    static const TTextSet words = [] {
        TTextSet result;
        for (const QString &word :
             QStringLiteral(
                 "and,array,as,asm,begin,case,class,const,constructor,destructor,div,do,downto,"
                 "else,end,except,exports,file,finalization,finally,for,function,goto,if,"
                 "implementation,in,inherited,initialization,interface,is,label,library,mod,nil,"
                 "not,object,of,or,out,packed,procedure,program,property,raise,record,repeat,"
                 "resourcestring,set,shl,shr,string,then,threadvar,to,try,type,unit,until,uses,"
                 "var,while,with,xor")
                 .split(u','))
            result.insert(word);
        return result;
    }();
    return words;
}

bool IsDigit(char16_t Char)
{
    return Char >= u'0' && Char <= u'9';
}

bool IsHexDigit(char16_t Char)
{
    return IsDigit(Char) || (Char >= u'a' && Char <= u'f') || (Char >= u'A' && Char <= u'F');
}

} // namespace

TSynHighlighterPascal::TSynHighlighterPascal(QObject *Parent) : TSyntaxScanner(Parent)
{
    // In the order of TPascalTokenKind.
    AddAttribute(QStringLiteral("Comment"), QColor(128, 128, 128), false, true);
    AddAttribute(QStringLiteral("Identifier"));
    AddAttribute(QStringLiteral("Reserved Word"), QColor(), true);
    AddAttribute(QStringLiteral("Number"));
    AddAttribute(QStringLiteral("Space"));
    AddAttribute(QStringLiteral("String"), QColor(0, 0, 128));
    AddAttribute(QStringLiteral("Symbol"));
    FRange = rsNormal;
}

QString TSynHighlighterPascal::GetLanguageName() const
{
    return QStringLiteral("ObjectPascal");
}

QString TSynHighlighterPascal::GetSampleSource() const
{
    return QStringLiteral("begin\n  ShowMessage('Hello');\nend.");
}

QString TSynHighlighterPascal::GetDefaultFilter() const
{
    return QStringLiteral("Pascal Files (*.pas;*.inc)|*.pas;*.inc");
}

bool TSynHighlighterPascal::IsIdentChar(char32_t Char) const
{
    return IsWordPart(Char);
}

const TSyntaxAttribute *TSynHighlighterPascal::GetTokenAttribute() const
{
    // The kind is the attribute's index, so the enum and the constructor's calls must stay in
    // step; Null comes last and has no attribute.
    return FTokenKind == TPascalTokenKind::Null ? nullptr : Attribute(int(FTokenKind));
}

void TSynHighlighterPascal::Next()
{
    FTokenPos = FRun;
    if (AtEnd()) {
        FTokenKind = TPascalTokenKind::Null;
        return;
    }
    // Must come before the look at the characters: inside an open comment, quotes, digits and
    // words have no meaning of their own.
    if (FRange != rsNormal) {
        CommentProc();
        return;
    }
    const char16_t first = CharAt(FRun);
    const char16_t second = CharAt(FRun + 1);
    int length = 0;
    if (IsBlank(first) || first == u'\n' || first == u'\r') {
        FTokenKind = TPascalTokenKind::Space;
        while (!AtEnd() &&
               (IsBlank(CharAt(FRun)) || CharAt(FRun) == u'\n' || CharAt(FRun) == u'\r'))
            ++FRun;
    } else if (first == u'{' || (first == u'(' && second == u'*')) {
        // Set before the call, because CommentProc chooses the closer from FRange.
        FRange = first == u'{' ? rsBraceComment : rsParenComment;
        // Skips the whole opener, so in "(*)" the star cannot serve for the closer as well.
        FRun += first == u'{' ? 1 : 2;
        CommentProc();
    } else if (first == u'/' && second == u'/') {
        FTokenKind = TPascalTokenKind::Comment;
        SkipToLineEnd();
    } else if (first == u'\'' || first == u'#') {
        StringProc();
    } else if (IsDigit(first) || first == u'$') {
        NumberProc();
    } else if (!IsDigit(first) && IsWordPart(CodePointAt(FRun, length))) {
        // The word has to be skipped before the lookup, which needs the complete token.
        SkipWord();
        FTokenKind = ReservedWords().contains(GetToken()) ? TPascalTokenKind::Key
                                                          : TPascalTokenKind::Identifier;
    } else {
        FTokenKind = TPascalTokenKind::Symbol;
        SkipCodePoint();
    }
}

void TSynHighlighterPascal::CommentProc()
{
    FTokenKind = TPascalTokenKind::Comment;
    const QStringView closer = FRange == rsBraceComment ? u"}" : u"*)";
    // Only the closer of the comment's own style counts, and comments do not nest. In "(* } *)"
    // the brace is passed over, "*)" is found at 5 and FRun becomes 7. Without a closer FRange
    // stays set for the next line.
    const qsizetype end = FLine.indexOf(closer, FRun);
    if (end < 0) {
        FRun = FLine.size();
        return;
    }
    FRun = end + closer.size();
    FRange = rsNormal;
}

void TSynHighlighterPascal::StringProc()
{
    FTokenKind = TPascalTokenKind::String;
    // Quoted parts and character codes, as many as follow each other.
    for (;;) {
        if (CharAt(FRun) == u'\'') {
            ++FRun;
            // Stops at an apostrophe not followed by another; a doubled one is stepped over as a
            // pair. In 'It''s' the pair at 3 and 4 moves FRun to 5, the loop stops at 6 and the
            // token is 7 long.
            while (!AtEnd() && !(CharAt(FRun) == u'\'' && CharAt(FRun + 1) != u'\''))
                FRun += CharAt(FRun) == u'\'' ? 2 : 1;
            if (!AtEnd())
                ++FRun;
        } else if (CharAt(FRun) == u'#') {
            ++FRun;
            if (CharAt(FRun) == u'$') {
                ++FRun;
                // This loop and the digit loops have no end check, so they rely on CharAt giving
                // no digit past the end of the line.
                while (IsHexDigit(CharAt(FRun)))
                    ++FRun;
            } else {
                while (IsDigit(CharAt(FRun)))
                    ++FRun;
            }
        } else {
            // Neither an apostrophe nor "#" follows, so the run is over: 'a'#13#10'b' is one
            // token.
            return;
        }
    }
}

void TSynHighlighterPascal::NumberProc()
{
    FTokenKind = TPascalTokenKind::Number;
    if (CharAt(FRun) == u'$') {
        ++FRun;
        while (IsHexDigit(CharAt(FRun)))
            ++FRun;
        // Hexadecimal numbers end here; in "$1E" the "E" is a digit, not an exponent.
        return;
    }
    while (IsDigit(CharAt(FRun)))
        ++FRun;
    // The dot counts only with a digit behind it, so the range "1..10" gives "1", two symbols and
    // "10".
    if (CharAt(FRun) == u'.' && IsDigit(CharAt(FRun + 1))) {
        ++FRun;
        while (IsDigit(CharAt(FRun)))
            ++FRun;
    }
    const char16_t e = CharAt(FRun);
    if (e == u'e' || e == u'E') {
        const qsizetype sign = CharAt(FRun + 1) == u'+' || CharAt(FRun + 1) == u'-' ? 1 : 0;
        // The exponent is taken only if a digit follows the optional sign. In "1e-5" sign is 1 and
        // the digit is at 3, so all four characters are the number; in "1else" the number is just
        // "1" and "else" becomes the next token.
        if (IsDigit(CharAt(FRun + 1 + sign))) {
            FRun += 1 + sign;
            while (IsDigit(CharAt(FRun)))
                ++FRun;
        }
    }
}
