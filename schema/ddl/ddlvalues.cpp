// Reading the values of property variables: a single look-ahead, the rest of
// a line, an expression up to its closing parenthesis, or a statement body.
#include "rtl/text/sysutils.h"
#include "schema/ddl/ddlparserimpl.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"

#include <QRegularExpression>

namespace {

QString AnyLineBreaksToBlanks(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(u'\r', u' ');
    Text.replace(u'\n', u' ');
    return Text;
}

bool IsBlockKind(TDDLObjectKind Kind)
{
    return Kind == TDDLObjectKind::Trigger || Kind == TDDLObjectKind::StoredProc ||
           Kind == TDDLObjectKind::Module;
}

bool IsWord(const QString &Text, const char *Word)
{
    return Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}

// A word that opens and closes dollar-quoted text: "$$" or "$tag$".
bool IsDollarTag(const QString &Word)
{
    if (Word.size() < 2 || !Word.startsWith(u'$') || !Word.endsWith(u'$'))
        return false;
    for (qsizetype i = 1; i + 1 < Word.size(); ++i)
        if (!Word.at(i).isLetterOrNumber() && Word.at(i) != u'_')
            return false;
    return Word.size() == 2 || !Word.at(1).isDigit();
}

// A whole definition that an alter statement gives (ALTER PROCEDURE P ...)
// is the object's create statement (CREATE PROCEDURE P ...).
QString AsCreateStatement(const QString &Statement)
{
    static const QRegularExpression alter(QStringLiteral(R"(^(alter)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = alter.match(Statement);
    if (!match.hasMatch())
        return Statement;
    const bool lower = match.captured(1).at(0).isLower();
    return (lower ? QStringLiteral("create") : QStringLiteral("CREATE")) +
           Statement.mid(match.capturedEnd(1));
}

} // namespace

TDDLStep TDDLParser::MatchPropertyValue(const TTemplateVariable &Variable, TDDLMatchState &T)
{
    const TDDLVariable &variable = FState.Variable(Variable);
    QString value;
    bool hasValue = true;
    if (Variable.ToLineEnd) {
        hasValue = !FLookAhead.Delimiter && !AtEnd();
        if (hasValue)
            value = ReadToLineEnd();
    } else if (IsExpressionField(variable)) {
        hasValue = !(FLookAhead.Special && FLookAhead.Text == QLatin1String(")"));
        if (hasValue)
            value = ReadExpression();
    } else if (variable.Property == TDDLProperty::Arguments) {
        // The parameter list after a routine's name, if there is one, goes
        // whole, with its parentheses: "()" names a routine without
        // parameters, nothing the only routine of its name.
        const qint64 start = FLookAhead.Start;
        if (FLookAhead.Special && FLookAhead.Text == QLatin1String("("))
            SkipParenthesis();
        Assign(variable, Trim(FLexer->GetText(start, FLookAhead.Start)), T);
        T.Result = true;
        T.Count += 2;
        return TDDLStep::Go;
    } else if (variable.Property == TDDLProperty::DefaultExpression) {
        // A default is one operand, which may go on after its first token.
        if (!ReadOperand(value))
            return TDDLStep::Fail;
        Assign(variable, value, T);
        T.Result = true;
        T.Count += 2;
        return TDDLStep::Go;
    } else if (variable.StatementField) {
        hasValue = !FLookAhead.Delimiter && !AtEnd();
        // With "^" the text of the body begins with the statement itself.
        if (hasValue)
            value = ReadBody(T, Variable.SourceOnly ? FStatementStart : FLookAhead.Start);
        if (hasValue && Variable.SourceOnly && T.Action == TDDLAction::Alter)
            value = AsCreateStatement(value);
    } else if (FLookAhead.Special) {
        // A keyword that the engine takes as a name is one here ("key"); the
        // keywords after it stay.
        const QString word = NameKeyword();
        if (word.isEmpty())
            return TDDLStep::Fail;
        Assign(variable, DDLFirstWord(FLookAhead.Text), T);
        MatchWords({word});
        hasValue = false;
    } else {
        // The look-ahead is the value as it stands.
        Assign(variable, FLookAhead.Text, T);
        ReadLookAhead();
        hasValue = false;
    }
    if (hasValue) {
        Assign(variable, value, T);
        ReadLookAhead();
    }
    T.Result = true;
    T.Count += 2;
    return TDDLStep::Go;
}

// Whether the variable's value is an expression up to its closing
// parenthesis (FExpressionFields), told once per variable.
bool TDDLParser::IsExpressionField(const TDDLVariable &Variable) const
{
    if (!Variable.ExpressionField)
        Variable.ExpressionField =
            FExpressionFields.contains(Variable.Template.Name, Qt::CaseInsensitive);
    return *Variable.ExpressionField;
}

void TDDLParser::Assign(const TTemplateVariable &Variable, const QString &Value,
                        const TDDLMatchState &T)
{
    Assign(FState.Variable(Variable), Value, T);
}

void TDDLParser::Assign(const TDDLVariable &Variable, const QString &Value, const TDDLMatchState &T)
{
    if (Variable.Property == TDDLProperty::SQLFieldType && !Variable.Template.Negated)
        FSQLType = Value;
    else if (Variable.Sets(TDDLProperty::Size))
        FTypeSize = Value;
    AssignTemplateVariable(FState, *T.Object, Variable, Value, T.Kind, T.Action);
}

// The source text from the look-ahead to the end of its line (or to the
// delimiter or a comment on that line).
QString TDDLParser::ReadToLineEnd()
{
    const qint64 start = FLookAhead.Start;
    for (;;) {
        const int kind = FLexer->TokenKind();
        if (kind == TSQLLexer::tkEndOfLine || kind == TSQLLexer::tkEnd ||
            kind == TSQLLexer::tkDelimiter || kind == TSQLLexer::tkComment)
            break;
        Advance();
    }
    return AnyLineBreaksToBlanks(FLexer->GetText(start, FLexer->TokenStart()));
}

// The source text from the look-ahead up to the ")" that closes the
// parenthesis the expression stands in; it never runs past the statement.
QString TDDLParser::ReadExpression()
{
    const qint64 start = FLookAhead.Start;
    if (FLookAhead.Delimiter)
        RaiseSyntaxAt(SUnexpectedEndOfStatement, start);
    if (AtEnd())
        RaiseSyntaxAt(SUnexpectedEndOfFile, start);
    int depth = FLookAhead.Special && FLookAhead.Text == QLatin1String("(") ? 1 : 0;
    for (;;) {
        const int kind = FLexer->TokenKind();
        if (kind == TSQLLexer::tkEnd)
            RaiseSyntaxAt(SUnexpectedEndOfFile, start);
        if (kind == TSQLLexer::tkDelimiter || IsGoComment())
            RaiseSyntaxAt(SUnexpectedEndOfStatement, start);
        if (kind == '(') {
            ++depth;
        } else if (kind == ')') {
            if (depth == 0)
                break;
            --depth;
        } else {
            HandleDirectiveComment();
        }
        Advance();
    }
    return AnyLineBreaksToBlanks(FLexer->GetText(start, FLexer->TokenStart()));
}

// Passes over the parenthesis that the look-ahead opens, up to and past the
// ")" that closes it; it never runs past the statement.
void TDDLParser::SkipParenthesis()
{
    const qint64 start = FLookAhead.Start;
    for (int depth = 1; depth > 0; Advance()) {
        const int kind = FLexer->TokenKind();
        if (kind == TSQLLexer::tkEnd)
            RaiseSyntaxAt(SUnexpectedEndOfFile, start);
        if (kind == TSQLLexer::tkDelimiter || IsGoComment())
            RaiseSyntaxAt(SUnexpectedEndOfStatement, start);
        if (kind == '(')
            ++depth;
        else if (kind == ')')
            --depth;
    }
    ReadLookAhead();
}

// One operand as a column default writes it: a literal, a name or a keyword
// (NULL, CURRENT_TIMESTAMP), a typed literal (DATE '2020-01-01'), a function
// call (now(), nextval('s')) or an expression in parentheses, each followed
// by any number of PostgreSQL casts ('x'::text, '{}'::text[],
// 'a'::character varying(10)). Of a keyword phrase only the first word is
// taken. False when the look-ahead begins no operand.
bool TDDLParser::ReadOperand(QString &Value)
{
    const qint64 start = FLookAhead.Start;
    auto isOpening = [this] { return FLookAhead.Special && FLookAhead.Text == QLatin1String("("); };
    auto isPlainWord = [this](const char *Prefix) {
        return !FLookAhead.Special && FLookAhead.Text.startsWith(QLatin1String(Prefix));
    };
    if (isOpening()) {
        SkipParenthesis();
    } else if (FLookAhead.Special && !FLookAhead.Word) {
        return false;
    } else {
        const bool word = FLookAhead.Word;
        if (FLookAhead.Special)
            MatchWords({DDLFirstWord(FLookAhead.Upper)});
        else
            ReadLookAhead();
        if (word && isPlainWord("'"))
            ReadLookAhead();
        else if (word && isOpening())
            SkipParenthesis();
    }
    while (isPlainWord("::")) {
        // "::" alone is followed by the type's name.
        if (FLookAhead.Text == QLatin1String("::"))
            ReadLookAhead();
        ReadLookAhead();
        // The second word of "character varying" or "double precision",
        // which a type pattern of the profile may have made a keyword.
        for (;;) {
            const QString word =
                FLookAhead.Special ? DDLFirstWord(FLookAhead.Upper) : FLookAhead.Text;
            if (!FLookAhead.Word || !(IsWord(word, "varying") || IsWord(word, "precision")))
                break;
            if (FLookAhead.Special)
                MatchWords({word});
            else
                ReadLookAhead();
        }
        if (isOpening())
            SkipParenthesis();
        while (isPlainWord("["))
            ReadLookAhead();
    }
    Value = Trim(FLexer->GetText(start, FLookAhead.Start));
    return true;
}

// The text of a body between two positions, without the blanks and line
// breaks before the end.
QString TDDLParser::BodyText(qint64 Start, qint64 End)
{
    return TrimRight(FLexer->GetText(Start, End));
}

// The source text from the look-ahead up to the delimiter. The bodies of
// triggers, procedures and modules in a script whose delimiter is ";" hold
// that character themselves: they are read up to the ";" after the "end" that
// closes their outermost "begin".
QString TDDLParser::ReadBody(const TDDLMatchState &T, qint64 TextStart)
{
    const QString delimiter = FLexer->Delimiter();
    if (IsBlockKind(T.Kind) && (delimiter.isEmpty() || delimiter == QLatin1String(";")))
        return ReadBlockBody(T, TextStart);
    while (FLexer->TokenKind() != TSQLLexer::tkDelimiter &&
           FLexer->TokenKind() != TSQLLexer::tkEnd && !IsGoComment()) {
        HandleDirectiveComment();
        Advance();
    }
    // A ";" at the end terminates the statement; it is no part of the body.
    QString body = BodyText(TextStart, FLexer->TokenStart());
    if (body.endsWith(u';'))
        body = TrimRight(body.chopped(1));
    return body;
}

// Counts blocks from the body's first word (the words of the look-ahead
// first, then the tokens after it): "begin" and "case" open a block, "end"
// closes one unless it ends a statement that opens none (END IF, END LOOP,
// END WHILE, END REPEAT, END FOR); the object's name after "end" closes
// every block. The body ends before what follows the "end" that closes the
// outermost block, or before a ";" outside any block unless declarations
// ("declare") come before the block. Dollar-quoted text ($$ ... $$) is
// passed over whole.
QString TDDLParser::ReadBlockBody(const TDDLMatchState &T, qint64 TextStart)
{
    struct TWord
    {
        int Kind;
        QString Text;
        qint64 Start;
    };
    const qint64 start = FLookAhead.Start;
    const TSchemaCollectionItem *object = *T.Object;
    const QString name =
        object ? object->GetName() : ExtractName(FState.PendingValue(TDDLProperty::Name));
    QList<TWord> phrase;
    if (FLookAhead.Word) {
        const QStringList words = FLookAhead.Text.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i)
            phrase.append({TSQLLexer::tkWord, words[i],
                           i < FLookAhead.WordStarts.size() ? FLookAhead.WordStarts[i] : start});
    }
    // A "GO" comment ends the statement like the end of input.
    constexpr int goComment = -2;
    auto current = [&]() -> TWord {
        if (!phrase.isEmpty())
            return phrase.first();
        SkipLineEndsAndComments();
        return {IsGoComment() ? goComment : FLexer->TokenKind(), FLexer->TokenText(),
                FLexer->TokenStart()};
    };
    auto next = [&] {
        if (!phrase.isEmpty())
            phrase.removeFirst();
        else
            Advance();
    };
    auto isWord = [](const TWord &Word, std::initializer_list<const char *> Texts) {
        if (Word.Kind != TSQLLexer::tkWord)
            return false;
        for (const char *text : Texts)
            if (IsWord(Word.Text, text))
                return true;
        return false;
    };

    auto endOfInput = [&](const TWord &Word) {
        return Word.Kind == TSQLLexer::tkEnd || Word.Kind == goComment;
    };
    int level = 0;
    bool declarations = false;
    for (;;) {
        const TWord word = current();
        if (endOfInput(word)) {
            if (level >= 1)
                RaiseSyntaxAt(word.Kind == TSQLLexer::tkEnd ? SUnexpectedEndOfFile
                                                            : SUnexpectedEndOfStatement,
                              start);
            return BodyText(TextStart, word.Start);
        }
        if (level == 0 && !declarations &&
            (word.Kind == ';' || word.Kind == TSQLLexer::tkDelimiter)) {
            const QString body = BodyText(TextStart, word.Start);
            if (word.Kind == ';' && phrase.isEmpty())
                Advance();
            return body;
        }
        next();
        if (word.Kind == TSQLLexer::tkWord && IsDollarTag(word.Text)) {
            for (TWord inner = current(); !endOfInput(inner); inner = current()) {
                next();
                if (inner.Kind == TSQLLexer::tkWord && inner.Text == word.Text)
                    break;
            }
            continue;
        }
        declarations = declarations || (level == 0 && isWord(word, {"declare"}));
        if (isWord(word, {"begin", "case"})) {
            ++level;
            continue;
        }
        if (!isWord(word, {"end"}))
            continue;
        TWord after = current();
        if (isWord(after, {"if", "loop", "while", "repeat", "for"})) {
            next();
            continue;
        }
        const bool named = (after.Kind == TSQLLexer::tkWord || after.Kind == TSQLLexer::tkName) &&
                           !name.isEmpty() &&
                           ExtractName(after.Text).compare(name, Qt::CaseInsensitive) == 0;
        if (named) {
            next();
            after = current();
        }
        level = named ? 0 : level - 1;
        if (level >= 1)
            continue;
        const QString body = BodyText(TextStart, after.Start);
        // The ";" that ends the body ends the statement too: as the delimiter
        // it stays for the statement to end with; without a delimiter it is
        // passed over.
        if (phrase.isEmpty() && FLexer->TokenKind() == ';')
            Advance();
        return body;
    }
}
