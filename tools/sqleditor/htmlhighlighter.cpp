/*
 * Splits HTML lines into tokens for colouring, one token for each call of Next. Next marks the
 * token's start in FTokenPos, and the procedure chosen by FRange moves FRun past its end and sets
 * FTokenKind. FRange is the state that outlives a token: TextProc enters a tag or comment, and
 * TagProc or CommentProc returns to text at the closer. Reaching the end of a line leaves FRange
 * alone, so an open tag or comment goes on in the next line.
 */
#include "tools/sqleditor/htmlhighlighter.h"

namespace {

bool IsSpace(char16_t Char)
{
    // A no-break space is not among these, so it stays inside a text token instead of splitting
    // it.
    return Char == u' ' || Char == u'\t' || Char == u'\n' || Char == u'\r' || Char == u'\f';
}

} // namespace

TSynHighlighterHTML::TSynHighlighterHTML(QObject *Parent) : TSyntaxScanner(Parent)
{
    // In the order of THTMLTokenKind.
    AddAttribute(QStringLiteral("Comment"), QColor(128, 128, 128), false, true);
    AddAttribute(QStringLiteral("Tag"), QColor(0, 0, 128), true);
    AddAttribute(QStringLiteral("Attribute"), QColor(128, 0, 0));
    AddAttribute(QStringLiteral("Value"), QColor(0, 0, 255));
    AddAttribute(QStringLiteral("Entity"), QColor(128, 0, 128));
    AddAttribute(QStringLiteral("Space"));
    AddAttribute(QStringLiteral("Symbol"));
    AddAttribute(QStringLiteral("Text"));
    FRange = rsText;
}

QString TSynHighlighterHTML::GetLanguageName() const
{
    return QStringLiteral("HTML");
}

QString TSynHighlighterHTML::GetSampleSource() const
{
    return QStringLiteral("<b>Bold</b> &amp; <font color=\"red\">red</font>");
}

QString TSynHighlighterHTML::GetDefaultFilter() const
{
    return QStringLiteral("HTML Document (*.htm;*.html)|*.htm;*.html");
}

bool TSynHighlighterHTML::IsIdentChar(char32_t Char) const
{
    return IsWordPart(Char);
}

const TSyntaxAttribute *TSynHighlighterHTML::GetTokenAttribute() const
{
    // The kind is the attribute's index, so the enum and the constructor's calls must keep the
    // same order. Null, the last kind, has no attribute.
    return FTokenKind == THTMLTokenKind::Null ? nullptr : Attribute(int(FTokenKind));
}

void TSynHighlighterHTML::Next()
{
    FTokenPos = FRun;
    if (AtEnd())
        FTokenKind = THTMLTokenKind::Null;
    else if (FRange == rsComment)
        CommentProc();
    else if (FRange == rsTag)
        TagProc();
    else
        TextProc();
}

void TSynHighlighterHTML::CommentProc()
{
    FTokenKind = THTMLTokenKind::Comment;
    // The search starts at FRun, which TextProc has already put behind "<!--", so the dashes of
    // the opener cannot close the comment. In "<!-- a -->" the closer is found at 7 and the token
    // ends at 10.
    const qsizetype end = FLine.indexOf(u"-->", FRun);
    if (end < 0) {
        // No closer in this line: the rest is comment and FRange stays rsComment for the next one.
        FRun = FLine.size();
        return;
    }
    FRun = end + 3;
    FRange = rsText;
}

void TSynHighlighterHTML::TextProc()
{
    const char16_t first = CharAt(FRun);
    // Tested before the plain "<", whose branch would take the "<!" as the start of a tag.
    if (first == u'<' && FLine.mid(FRun).startsWith(u"<!--")) {
        FRange = rsComment;
        FRun += 4;
        CommentProc();
    } else if (first == u'<') {
        // The token stops after the name, and TagProc takes over from there: "</b>" gives "</b"
        // and then ">".
        FTokenKind = THTMLTokenKind::Tag;
        ++FRun;
        if (CharAt(FRun) == u'/' || CharAt(FRun) == u'!')
            ++FRun;
        SkipName();
        FRange = rsTag;
    } else if (first == u'&') {
        // An entity up to its ";"; a lone "&" is text.
        qsizetype end = FRun + 1;
        if (CharAt(end) == u'#')
            ++end;
        while (end < FLine.size() && (IsWordPart(FLine[end].unicode())))
            ++end;
        // For "&#169;" end stops at the ";" at 5 and the token is 6 long. The second condition
        // turns down "&;".
        if (CharAt(end) == u';' && end > FRun + 1) {
            FTokenKind = THTMLTokenKind::Entity;
            FRun = end + 1;
        } else {
            FTokenKind = THTMLTokenKind::Text;
            // Only the "&" is consumed; what follows is scanned afresh, so "a&b" gives three text
            // tokens.
            ++FRun;
        }
    } else if (IsSpace(first)) {
        FTokenKind = THTMLTokenKind::Space;
        while (!AtEnd() && IsSpace(CharAt(FRun)))
            ++FRun;
    } else {
        FTokenKind = THTMLTokenKind::Text;
        // Stops at the characters that have branches of their own above. The first character is
        // none of them, so the token is never empty.
        while (!AtEnd() && CharAt(FRun) != u'<' && CharAt(FRun) != u'&' && !IsSpace(CharAt(FRun)))
            ++FRun;
    }
}

void TSynHighlighterHTML::TagProc()
{
    const char16_t first = CharAt(FRun);
    if (IsSpace(first)) {
        FTokenKind = THTMLTokenKind::Space;
        while (!AtEnd() && IsSpace(CharAt(FRun)))
            ++FRun;
    } else if (first == u'>' || (first == u'/' && CharAt(FRun + 1) == u'>')) {
        FTokenKind = THTMLTokenKind::Tag;
        // Steps over ">" or both characters of "/>".
        FRun += first == u'>' ? 1 : 2;
        FRange = rsText;
    } else if (first == u'"' || first == u'\'') {
        // A quoted value ends at its quote or at the end of the line.
        FTokenKind = THTMLTokenKind::Value;
        // Searching from FRun + 1 skips the opening quote. In color="red" the quotes are at 6 and
        // 10, so FRun becomes 11. Without a closing quote the value takes the rest of the line,
        // but FRange stays rsTag, so the next line starts with tag contents, not inside the value.
        const qsizetype end = FLine.indexOf(QChar(first), FRun + 1);
        FRun = end < 0 ? FLine.size() : end + 1;
    } else if (first == u'=') {
        FTokenKind = THTMLTokenKind::Symbol;
        ++FRun;
    } else if (FRun > 0 && CharAt(FRun - 1) == u'=') {
        // An unquoted value follows the "=" directly.
        FTokenKind = THTMLTokenKind::Value;
        // A "/" belongs to the value: "a=b/>" gives the value "b/" and then ">".
        while (!AtEnd() && !IsSpace(CharAt(FRun)) && CharAt(FRun) != u'>')
            ++FRun;
    } else {
        int length = 0;
        if (IsWordPart(CodePointAt(FRun, length))) {
            FTokenKind = THTMLTokenKind::Attribute;
            SkipName();
        } else {
            FTokenKind = THTMLTokenKind::Symbol;
            SkipCodePoint();
        }
    }
}

void TSynHighlighterHTML::SkipName()
{
    // Takes separators and words in turn until SkipWord no longer moves FRun, so "xlink:href" and
    // "data-id" are single names. That check is also what ends the loop at a character fitting
    // neither.
    while (!AtEnd()) {
        const char16_t c = CharAt(FRun);
        if (c == u'-' || c == u':' || c == u'.') {
            ++FRun;
            continue;
        }
        const qsizetype before = FRun;
        SkipWord();
        if (FRun == before)
            return;
    }
}
