// The input side of a DDL parser run: tokens, the look-ahead, literal text of
// templates matched against it, and positions in the source.
#include "rtl/text/sysutils.h"
#include "schema/ddl/ddlparserimpl.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/core/schemaobjects.h"

#include <algorithm>

namespace {

// Decides whether a one-character token counts as special in ReadLookAhead. A character not listed
// here, such as = or +, becomes an ordinary look-ahead, whose Upper stays empty.
bool IsSpecialChar(QChar Char)
{
    switch (Char.unicode()) {
    case u'"':
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u';':
    case u'[':
    case u']':
    case u'^':
    case u'`':
    case u'{':
    case u'}':
        return true;
    default:
        return false;
    }
}

bool IsWordStart(QChar Char)
{
    return Char.isLetter() || Char == u'_';
}

// The words with one blank between each two, made in one piece.
QString JoinWords(std::span<const QString> Words)
{
    // Starts with the blanks between the words, so the list must not be empty: NOT and NULL give 1
    // + 3 + 4 = 8 characters, which the loop below fills exactly.
    qsizetype size = qsizetype(Words.size()) - 1;
    for (const QString &word : Words)
        size += word.size();
    QString result(size, Qt::Uninitialized);
    QChar *out = result.data();
    for (const QString &word : Words) {
        // The first word is told by its address, not its text, so a later word with the same text
        // still gets its blank.
        if (&word != Words.data())
            *out++ = u' ';
        out = std::copy(word.cbegin(), word.cend(), out);
    }
    return result;
}

} // namespace

// Splits a template's literal text into the units that MatchWords compares: words with only blanks
// between them form one upper-case phrase, a run of digits is one unit, and another character
// stands alone. Quotes and outer blanks are dropped, so "PRIMARY  KEY (" gives "PRIMARY KEY" and
// "(". A text of blanks and quotes gives an empty list.
QStringList DDLTemplateWords(const QString &Text)
{
    QStringList words;
    const qsizetype count = Text.size();
    qsizetype i = 0;
    while (i < count) {
        const QChar c = Text.at(i);
        if (c <= u' ' || c == u'"' || c == u'\'') {
            ++i;
            continue;
        }
        if (c.isDigit()) {
            // A number is one word.
            const qsizetype start = i;
            while (i < count && Text.at(i).isDigit())
                ++i;
            words.append(Text.mid(start, i - start));
            continue;
        }
        if (!IsWordStart(c)) {
            words.append(QString(c).toUpper());
            ++i;
            continue;
        }
        QString word;
        // A blank is only noted here and written when another word character follows. Phrases
        // therefore have single blanks and none at the end, which MatchWords relies on when it
        // counts words by their blanks.
        bool blank = false;
        for (; i < count && (DDLIsWordChar(Text.at(i)) || Text.at(i) <= u' '); ++i) {
            if (Text.at(i) <= u' ') {
                blank = true;
                continue;
            }
            if (blank)
                word.append(u' ');
            blank = false;
            word.append(Text.at(i));
        }
        words.append(word.toUpper());
    }
    return words;
}

// ASCII text without lower-case letters is returned as the same shared string, which costs no copy
// and lets ReadLookAhead see by isSharedWith that nothing was changed.
QString DDLUpper(const QString &Text)
{
    bool lower = false;
    for (const QChar c : Text) {
        // Other letters need the full Unicode mapping, which can change the length: "ß" becomes
        // "SS".
        if (c.unicode() >= 0x80)
            return Text.toUpper();
        lower = lower || (c >= u'a' && c <= u'z');
    }
    if (!lower)
        return Text;
    QString upper = Text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return upper;
}

QString DDLFirstWord(const QString &Text)
{
    const qsizetype blank = Text.indexOf(u' ');
    return blank < 0 ? Text : Text.left(blank);
}

// Takes blanks and quotes off both ends but keeps the case and everything between. A text made of
// nothing else becomes empty.
QString DDLTrimLiteral(const QString &Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    auto isTrimmed = [](QChar c) { return c <= u' ' || c == u'"' || c == u'\''; };
    while (first < last && isTrimmed(Text.at(first)))
        ++first;
    while (last > first && isTrimmed(Text.at(last - 1)))
        --last;
    return Text.mid(first, last - first);
}

// Count may reach or exceed the number of starts, which leaves the list empty. MatchWords calls
// this only when at least one start remains, since it reads the first one afterwards.
void TDDLWordStarts::removeFirst(qsizetype Count)
{
    TDDLWordStarts rest;
    for (qsizetype i = Count; i < FCount; ++i)
        rest.append((*this)[i]);
    *this = std::move(rest);
}

// Moves the lexer on by one token. A parser error passes unchanged, while another database error
// is raised anew with the line and column of the lexer's token.
void TDDLParser::Advance()
{
    try {
        FLexer->NextToken();
    } catch (const EDDLParserError &) {
        throw;
    } catch (const EDatabaseError &error) {
        RaiseAt(error.Message(), FLexer->TokenStart());
    }
}

// The word must be in upper case and end after two letters: a comment "GO" or "GO;" counts, "go"
// does not. ReadLookAhead turns such a comment into a statement delimiter.
bool TDDLParser::IsGoComment() const
{
    if (FLexer->TokenKind() != TSQLLexer::tkComment)
        return false;
    const QString text = Trim(FLexer->TokenText());
    return text.startsWith(QLatin1String("GO")) && (text.size() == 2 || !DDLIsWordChar(text.at(2)));
}

// Works on the lexer's current token, so it has to be called before Advance moves past the
// comment. Comments that do not begin with ## are left alone.
bool TDDLParser::HandleDirectiveComment()
{
    if (FLexer->TokenKind() != TSQLLexer::tkComment)
        return false;
    const QString text = Trim(FLexer->TokenText());
    if (!text.startsWith(QLatin1String("##")))
        return false;
    FLexer->HandleDirectives(text.mid(2));
    return true;
}

// Stops at a GO comment, so that it ends a keyword phrase and the next ReadLookAhead still finds
// it as a delimiter.
void TDDLParser::SkipLineEndsAndComments()
{
    while (FLexer->TokenKind() == TSQLLexer::tkEndOfLine ||
           (FLexer->TokenKind() == TSQLLexer::tkComment && !IsGoComment())) {
        HandleDirectiveComment();
        Advance();
    }
}

// The lexer is one token further than the look-ahead, so its end alone is not enough: the
// look-ahead may still hold the last token of the script.
bool TDDLParser::AtEnd() const
{
    return FLookAhead.Special && !FLookAhead.Delimiter && FLookAhead.Text.isEmpty() &&
           FLexer->TokenKind() == TSQLLexer::tkEnd;
}

bool TDDLParser::IsKeyword(const QString &Word, QString &Upper) const
{
    return FKeywords.Contains(Word, Upper);
}

// Reads the next unit of the script into FLookAhead and leaves the lexer on the token after it. In
// the switch, "continue" passes over a token that stands for nothing, and "break" ends the
// reading. Keyword phrases return directly because they have set Upper themselves.
void TDDLParser::ReadLookAhead()
{
    TDDLLookAhead &look = FLookAhead;
    look.Text.clear();
    look.Upper.clear();
    look.Special = false;
    look.Delimiter = false;
    look.Word = false;
    look.WordStarts.clear();
    for (;;) {
        const int kind = FLexer->TokenKind();
        look.Start = FLexer->TokenStart();
        switch (kind) {
        case TSQLLexer::tkEndOfLine:
            Advance();
            continue;
        case TSQLLexer::tkComment:
            if (IsGoComment()) {
                // The comment takes on the text of the current delimiter, so that matching sees no
                // difference between the two.
                look.Text = FLexer->Delimiter();
                look.Special = true;
                look.Delimiter = true;
                Advance();
                break;
            }
            HandleDirectiveComment();
            Advance();
            continue;
        case TSQLLexer::tkEnd:
            // The text stays empty and the lexer is not moved; AtEnd recognizes the end by this.
            look.Special = true;
            break;
        case TSQLLexer::tkWord: {
            look.Text = FLexer->TokenText();
            look.Word = true;
            QString upper;
            if (!IsKeyword(look.Text, upper)) {
                Advance();
                break;
            }
            // Keywords that follow one another form one phrase, also across
            // line ends and comments. The phrase is upper-cased word by word;
            // one written in upper case is its own upper case.
            look.Special = true;
            // Each word of a phrase keeps its own start, so that MatchWords can take leading words
            // and still give the right position for the rest.
            look.WordStarts.append(look.Start);
            QString firstUpper = std::move(upper);
            // A keyword already in upper case comes back from IsKeyword sharing its data with the
            // token. While this holds for the whole phrase, Text serves as Upper too.
            bool cased = !firstUpper.isSharedWith(look.Text);
            // When this returns false, the lexer stands on the first token that is not part of the
            // phrase, ready for the next look-ahead.
            auto nextKeyword = [&] {
                Advance();
                SkipLineEndsAndComments();
                return FLexer->TokenKind() == TSQLLexer::tkWord &&
                       IsKeyword(FLexer->TokenText(), upper);
            };
            if (!nextKeyword()) {
                look.Upper = cased ? std::move(firstUpper) : look.Text;
                return;
            }
            // The texts of a longer phrase are joined once, when it has ended.
            QVarLengthArray<QString, 4> texts{look.Text};
            QVarLengthArray<QString, 4> uppers{std::move(firstUpper)};
            do {
                const QString &token = FLexer->TokenText();
                cased = cased || !upper.isSharedWith(token);
                texts.append(token);
                uppers.append(upper);
                look.WordStarts.append(FLexer->TokenStart());
            } while (nextKeyword());
            look.Text = JoinWords(texts);
            look.Upper = cased ? JoinWords(uppers) : look.Text;
            return;
        }
        // A name is not looked up among the keywords, so one spelled like a keyword remains a
        // name.
        case TSQLLexer::tkName:
            look.Text = FLexer->TokenText();
            Advance();
            break;
        case TSQLLexer::tkString:
            look.Text = FLexer->TokenText();
            Advance();
            // Strings that follow one another, also on later lines, are joined to one text. A
            // comment between them ends the run.
            for (;;) {
                while (FLexer->TokenKind() == TSQLLexer::tkEndOfLine)
                    Advance();
                if (FLexer->TokenKind() != TSQLLexer::tkString)
                    break;
                look.Text += FLexer->TokenText();
                Advance();
            }
            break;
        case TSQLLexer::tkDelimiter:
            look.Text = FLexer->Delimiter();
            look.Special = true;
            look.Delimiter = true;
            Advance();
            break;
        default:
            // Kinds from 33 to 128 are used as the code of the character itself; a kind outside
            // this range that has no case above is an error.
            if (kind < 33 || kind > 128) {
                const auto [line, column] = LineColumn(look.Start);
                throw EDDLParserError(
                    SUnexpectedTokenAt.arg(QString::number(line), QString::number(column)));
            }
            look.Text = FLexer->TokenText();
            look.Special = IsSpecialChar(QChar(kind));
            Advance();
            break;
        }
        break;
    }
    if (!look.Special)
        return;
    // Most special look-aheads are single characters without case.
    const char16_t only = look.Text.size() == 1 ? look.Text.at(0).unicode() : 0x80;
    // A text of more than one character has been given 0x80 and so goes through DDLUpper, while a
    // single "(" is taken as it is.
    look.Upper = only < 0x80 && !(only >= u'a' && only <= u'z') ? look.Text : DDLUpper(look.Text);
}

// Returns how many words matched, in order. Words already consumed are not put back when a later
// one fails, so the caller must compare the result with the size of the list and restore a saved
// state if it needs the old place.
qsizetype TDDLParser::MatchWords(const QStringList &Words)
{
    TDDLLookAhead &look = FLookAhead;
    qsizetype matched = 0;
    for (const QString &word : Words) {
        if (!StartsWithWord(word))
            return matched;
        ++matched;
        if (!look.Special || look.Upper.size() == word.size()) {
            ReadLookAhead();
            continue;
        }
        // The word is a leading part of a keyword phrase: the rest stays.
        const qsizetype taken = word.count(u' ') + 1;
        // With "NOT NULL PRIMARY KEY" ahead and the word "NOT NULL", taken is 2: "PRIMARY KEY"
        // stays as the look-ahead, and its start becomes that of PRIMARY.
        look.Text = Trim(look.Text.mid(word.size()));
        look.Upper = DDLUpper(look.Text);
        if (taken < look.WordStarts.size()) {
            look.WordStarts.removeFirst(taken);
            look.Start = look.WordStarts.first();
        }
        if (look.Text.isEmpty())
            ReadLookAhead();
    }
    return matched;
}

// The cache goes by the address of Text, not its content. Pass a string that stays in place
// unchanged during the run, such as an operand's text, never a temporary one.
const TDDLLiteral &TDDLParser::Literal(const QString &Text)
{
    return Cached(FLiterals, &Text, [&] {
        return TDDLLiteral{DDLTemplateWords(Text), DDLTrimLiteral(Text)};
    });
}

// A CR LF pair, a CR and an LF each end a line.
std::pair<int, int> TDDLParser::LineColumn(qint64 Offset) const
{
    // The position of the last call is kept, and only the text after it is counted. An earlier
    // offset starts again from the beginning of the stream.
    if (Offset < FPosOffset) {
        FPosOffset = FStreamStart;
        FPosLine = 1;
        FPosColumn = 1;
        FPosAfterCR = false;
    }
    const QString text = FLexer->GetText(FPosOffset, Offset);
    for (const QChar c : text) {
        // The LF of a CR LF pair was counted with its CR. The flag outlives the call, so this also
        // holds when one call ends between the two.
        if (c == u'\n' && FPosAfterCR) {
            FPosAfterCR = false;
            continue;
        }
        FPosAfterCR = c == u'\r';
        if (c == u'\r' || c == u'\n') {
            ++FPosLine;
            FPosColumn = 1;
        } else {
            ++FPosColumn;
        }
    }
    FPosOffset = std::max(Offset, FPosOffset);
    return {FPosLine, FPosColumn};
}

void TDDLParser::RaiseAt(const QString &Message, qint64 Offset) const
{
    const auto [line, column] = LineColumn(Offset);
    throw EDDLParserError(
        SAtLineInPos.arg(Message, QString::number(line), QString::number(column)));
}

// MatchCandidates catches this exception type, goes back and tries the next candidate; the
// EDDLParserError of RaiseAt passes through it.
void TDDLParser::RaiseSyntaxAt(const QString &Message, qint64 Offset) const
{
    const auto [line, column] = LineColumn(Offset);
    throw EDDLSyntaxError(
        SAtLineInPos.arg(Message, QString::number(line), QString::number(column)));
}

QString TDDLParser::SyntaxErrorNear(const QString &Near, qint64 Offset) const
{
    const auto [line, column] = LineColumn(Offset);
    return SSyntaxErrorNear.arg(Near, QString::number(line), QString::number(column));
}

// A negative offset marks a message that is already complete. Otherwise the text is made only
// here, so that no lines are counted for errors that are dropped.
QString TDDLParser::CaughtErrorText(const TDDLCaughtError &Error) const
{
    return Error.Offset < 0 ? Error.Message : SyntaxErrorNear(Error.Near, Error.Offset);
}

// For the stack, the created objects and those set aside, only the counts are saved. A state can
// therefore be restored only while the entries it counted are still there.
TDDLSavedState TDDLParser::SaveState() const
{
    // An empty list of pending values is not shared, so that the next value
    // does not copy it.
    return {FLexer->SaveState(),
            FLookAhead,
            FListSeparator,
            FStack.size(),
            FState.Pending.isEmpty() ? QList<TDDLPendingValue>() : FState.Pending,
            FState.Redefinition,
            FState.Created.size(),
            FState.SetAside.Count(),
            FTypeSize};
}

void TDDLParser::RestoreState(const TDDLSavedState &State)
{
    FLexer->RestoreState(State.Lexer);
    FLookAhead = State.LookAhead;
    FListSeparator = State.ListSeparator;
    // Templates that failed with a syntax error leave their entries on the stack; they are cut off
    // here.
    FStack.resize(State.StackSize);
    FState.Pending = State.Pending;
    FState.Redefinition = State.Redefinition;
    FTypeSize = State.TypeSize;
    // Objects made since the state was saved are deleted, the newest first, before those set aside
    // are put back.
    while (FState.Created.size() > State.Created) {
        TSchemaCollectionItem *item = FState.Created.takeLast();
        // A foreign key goes with the relationship it made.
        if (auto *end = qobject_cast<TRelation *>(item))
            delete end->GetRelationship();
        else
            delete item;
    }
    FState.SetAside.PutBack(State.SetAside);
}
