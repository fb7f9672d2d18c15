#include "schema/model/core/routinetext.h"

#include "schema/model/core/argumenttypes.h"
#include "schema/model/core/definitiontext.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

const QRegularExpression &RoutineStatement()
{
    static const QRegularExpression statement(
        QStringLiteral(R"(\b(CREATE\s+)(OR\s+(?:REPLACE|ALTER)\s+)?(FUNCTION|PROCEDURE)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return statement;
}

// The words that end the result type of a header: the routine's attributes
// and the start of its body.
bool EndsResultType(QStringView Word)
{
    static const QStringList words =
        QStringLiteral("AS BEGIN CALLED COST EXTERNAL IMMUTABLE LANGUAGE LEAKPROOF NOT PARALLEL "
                       "RETURN RETURNS ROWS SECURITY SET STABLE STRICT SUPPORT TRANSFORM "
                       "VOLATILE WINDOW")
            .split(u' ');
    return words.contains(Word);
}

bool IsWordChar(QChar Char)
{
    return Char.isLetterOrNumber() || Char == u'_';
}

// Walks a key (upper case outside quotes, single blanks) from From on,
// outside quotes and parentheses, and returns the position of the first
// character at depth 0 for which Stop holds, or the key's size.
template <typename TStop> qsizetype ScanKey(const QString &Key, qsizetype From, TStop Stop)
{
    int depth = 0;
    for (qsizetype i = From; i < Key.size(); ++i) {
        const QChar c = Key[i];
        if (depth == 0 && Stop(i))
            return i;
        if (c == u'\'' || c == u'"') {
            const qsizetype close = Key.indexOf(c, i + 1);
            i = close < 0 ? Key.size() : close;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        }
    }
    return Key.size();
}

// Text with Words after the CREATE that Statement finds (its first group,
// the words it may have already its second), in the letter case of that
// CREATE.
QString WithWordsAfterCreate(const QString &Text, const QRegularExpression &Statement,
                             const QString &Words)
{
    const QRegularExpressionMatch header = Statement.match(Text);
    if (!header.hasMatch() || header.capturedLength(2) > 0)
        return Text;
    const QString create = header.captured(1).trimmed();
    const QString words = create == create.toLower() ? Words.toLower() : Words;
    return QString(Text).insert(header.capturedEnd(1), words + u' ');
}

// Whether the word Word starts at Position of Key (upper case).
bool WordAt(const QString &Key, qsizetype Position, QStringView Word)
{
    const qsizetype end = Position + Word.size();
    return QStringView(Key).sliced(Position).startsWith(Word) &&
           (Position == 0 || !IsWordChar(Key[Position - 1])) &&
           (end == Key.size() || !IsWordChar(Key[end]));
}

// The select list of a view's text, one key per column, and the tables it
// reads (from its FROM up to the clauses that pick and order rows, or the
// whole rest when it joins queries); no columns when the text cannot be read
// or names its columns itself.
struct TSelectParts
{
    QStringList Columns;
    QString Source;
};

TSelectParts SelectParts(const QString &Text)
{
    QString key = SQLTextKey(Text);
    while (key.endsWith(u';'))
        key.chop(1);
    const auto wordAt = [&key](QStringView Word) {
        return [&key, Word](qsizetype i) { return WordAt(key, i, Word); };
    };
    const qsizetype select = ScanKey(key, 0, wordAt(u"SELECT"));
    if (select == key.size() || key.left(select).contains(u'('))
        return {};
    TSelectParts parts;
    const auto from = wordAt(u"FROM");
    qsizetype start = select + 6;
    qsizetype end = start;
    for (;; start = end + 1) {
        end = ScanKey(key, start, [&](qsizetype i) { return key[i] == u',' || from(i); });
        if (end == key.size())
            return {};
        parts.Columns.append(key.sliced(start, end - start).trimmed());
        if (key[end] != u',')
            break;
    }
    QString source = key.sliced(end);
    static const QStringList joined = {QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
                                       QStringLiteral("EXCEPT")};
    static const QStringList rowClauses = {QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                           QStringLiteral("HAVING"), QStringLiteral("WINDOW"),
                                           QStringLiteral("ORDER"),  QStringLiteral("LIMIT"),
                                           QStringLiteral("OFFSET"), QStringLiteral("FETCH")};
    const auto clauseAt = [&source](const QStringList &Words) {
        return ScanKey(source, 0, [&](qsizetype i) {
            return std::any_of(Words.cbegin(), Words.cend(),
                               [&](const QString &Word) { return WordAt(source, i, Word); });
        });
    };
    if (clauseAt(joined) == source.size())
        source.truncate(clauseAt(rowClauses));
    parts.Source = source.trimmed();
    return parts;
}

// The position of the last character of the quoted name or text that
// begins at At in Text ('...', "..." or dollar-quoted $tag$...$tag$); At
// itself when none begins there, -1 when it is not closed.
qsizetype QuotedEnd(const QString &Text, qsizetype At)
{
    const QChar c = Text[At];
    if (c == u'\'' || c == u'"')
        return Text.indexOf(c, At + 1);
    if (c != u'$' || (At > 0 && (IsWordChar(Text[At - 1]) || Text[At - 1] == u'$')))
        return At;
    static const QRegularExpression tag(QStringLiteral(R"(\$(?:[A-Za-z_]\w*)?\$)"));
    const QRegularExpressionMatch opening = tag.match(
        Text, At, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!opening.hasMatch())
        return At;
    const qsizetype close = Text.indexOf(opening.captured(), opening.capturedEnd());
    return close < 0 ? -1 : close + opening.capturedLength() - 1;
}

// The pieces of the parenthesised list that opens at Open in Text, split at
// its commas outside quotes, deeper parentheses and brackets, as they stand;
// false when the list is not closed.
bool ParameterPieces(const QString &Text, qsizetype Open, QStringList &Pieces)
{
    int depth = 0;
    int brackets = 0;
    qsizetype start = Open + 1;
    for (qsizetype i = Open; i < Text.size(); ++i) {
        i = QuotedEnd(Text, i);
        if (i < 0)
            return false;
        const QChar c = Text[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            Pieces.append(Text.sliced(start, i - start));
            return true;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            --brackets;
        } else if (c == u',' && depth == 1 && brackets == 0) {
            Pieces.append(Text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return false;
}

// Where the default of one parameter begins (DEFAULT or "=", outside
// parentheses and quotes), or -1 when it has none.
qsizetype DefaultStart(const QString &Parameter)
{
    static const QLatin1String defaultWord("DEFAULT");
    int depth = 0;
    for (qsizetype i = 0; i < Parameter.size(); ++i) {
        const QChar c = Parameter[i];
        const qsizetype end = i + defaultWord.size();
        if (const qsizetype quoted = QuotedEnd(Parameter, i); quoted != i) {
            if (quoted < 0)
                break;
            i = quoted;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 &&
                   (c == u'=' || (QStringView(Parameter).sliced(i).startsWith(
                                      defaultWord, Qt::CaseInsensitive) &&
                                  (i == 0 || !IsWordChar(Parameter[i - 1])) &&
                                  (end == Parameter.size() || !IsWordChar(Parameter[end]))))) {
            return i;
        }
    }
    return -1;
}

// One parameter as the routine's identity names it: without its default,
// on one line.
QString IdentityParameter(const QString &Parameter)
{
    return Parameter.left(DefaultStart(Parameter)).simplified();
}

// What the engine keeps of a routine whose body is a string (AS $$ ... $$
// or AS '...'), each part as a key: the name (with the schema that
// qualifies it other than the default one), the parameters, the result, the
// options that are not the engine's defaults and the body as written.
struct TRoutineParts
{
    QString Kind;
    QString Schema;
    QString Name;
    QStringList Parameters;
    QString Result;
    QStringList Options;
    QString Body;
};

// A name as a key: in upper case unless quoted; a quoted name that reads
// the same unquoted is written so.
QString NameKey(const QString &Name)
{
    static const QRegularExpression plain(QStringLiteral(R"x(^"([a-z_][a-z0-9_$]*)"$)x"));
    if (const QRegularExpressionMatch match = plain.match(Name); match.hasMatch())
        return match.captured(1).toUpper();
    return Name.startsWith(u'"') ? Name : Name.toUpper();
}

// A type as a key (ParameterTypeKey), without the default schema.
QString TypeKey(const QString &Type)
{
    QString key = ParameterTypeKey(Type);
    if (key.startsWith(QLatin1String("PUBLIC.")))
        key.remove(0, 7);
    return key;
}

class TRoutineReader
{
public:
    explicit TRoutineReader(const QString &Text) : FText(Text) {}

    std::optional<TRoutineParts> Read()
    {
        static const QRegularExpression header(
            QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(FUNCTION|PROCEDURE)\s+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = header.match(FText);
        if (!match.hasMatch())
            return std::nullopt;
        TRoutineParts parts;
        parts.Kind = match.captured(1).toUpper();
        FAt = match.capturedEnd();
        QStringList names;
        for (;;) {
            names.append(NameKey(Name()));
            if (names.constLast().isEmpty() || !Next(u'.'))
                break;
        }
        if (names.constLast().isEmpty() || names.size() > 2 || !Next(u'('))
            return std::nullopt;
        parts.Name = names.takeLast();
        parts.Schema =
            names.isEmpty() || names.constFirst() == u"PUBLIC" ? QString() : names.constFirst();
        QStringList pieces;
        QStringList outputs;
        if (!ParameterPieces(FText, FAt - 1, pieces))
            return std::nullopt;
        for (const QString &piece : std::as_const(pieces)) {
            if (piece.trimmed().isEmpty())
                continue;
            const qsizetype defaultAt = DefaultStart(piece);
            const QString parameter = piece.left(defaultAt).simplified();
            const QString first = parameter.section(u' ', 0, 0).toUpper();
            const bool moded =
                parameter.contains(u' ') &&
                (first == u"IN" || first == u"OUT" || first == u"INOUT" || first == u"VARIADIC");
            const QString name = ParameterNameKey(parameter);
            const QString type = TypeKey(parameter);
            if (moded && first != u"IN" && first != u"VARIADIC")
                outputs.append(type);
            QString key = (moded && first != u"IN" ? first + u' ' : QString()) +
                          (name.isEmpty() ? QString() : NameKey(name) + u' ') + type;
            if (defaultAt >= 0) {
                const qsizetype value =
                    defaultAt + (piece[defaultAt] == u'=' ? 1 : QLatin1String("DEFAULT").size());
                key += QStringLiteral(" DEFAULT ") + SQLTextKey(piece.mid(value));
            }
            parts.Parameters.append(key);
        }
        FAt = ClosingOf(pieces);
        double cost = -1;
        bool body = false;
        QString language;
        while (!AtEnd()) {
            const QString word = Word();
            if (word == u"RETURNS" && Peek() == u"NULL") {
                if (!Words({u"NULL", u"ON", u"NULL", u"INPUT"}))
                    return std::nullopt;
                parts.Options.append(QStringLiteral("STRICT"));
            } else if (word == u"RETURNS") {
                parts.Result = Result();
                if (parts.Result.isEmpty())
                    return std::nullopt;
            } else if (word == u"LANGUAGE") {
                language = Name().remove(u'"').remove(u'\'').toLower();
                if (language.isEmpty())
                    return std::nullopt;
            } else if (word == u"IMMUTABLE" || word == u"STABLE" || word == u"STRICT" ||
                       word == u"LEAKPROOF" || word == u"WINDOW") {
                parts.Options.append(word);
            } else if (word == u"CALLED") {
                if (!Words({u"ON", u"NULL", u"INPUT"}))
                    return std::nullopt;
            } else if (word == u"NOT") {
                if (Word() != u"LEAKPROOF")
                    return std::nullopt;
            } else if (word == u"SECURITY" || word == u"EXTERNAL") {
                if (word == u"EXTERNAL" && Word() != u"SECURITY")
                    return std::nullopt;
                const QString security = Word();
                if (security == u"DEFINER")
                    parts.Options.append(QStringLiteral("SECURITY DEFINER"));
                else if (security != u"INVOKER")
                    return std::nullopt;
            } else if (word == u"PARALLEL") {
                const QString mode = Word();
                if (mode != u"UNSAFE" && mode != u"SAFE" && mode != u"RESTRICTED")
                    return std::nullopt;
                if (mode != u"UNSAFE")
                    parts.Options.append(QStringLiteral("PARALLEL ") + mode);
            } else if (word == u"COST" || word == u"ROWS") {
                bool number = false;
                const double value = Word().toDouble(&number);
                if (!number)
                    return std::nullopt;
                if (word == u"COST")
                    cost = value;
                else if (value != 1000)
                    parts.Options.append(QStringLiteral("ROWS ") + QString::number(value));
            } else if (word == u"SUPPORT") {
                parts.Options.append(QStringLiteral("SUPPORT ") + NameKey(Name()));
            } else if (word == u"SET") {
                const QString setting = Setting();
                if (setting.isEmpty())
                    return std::nullopt;
                parts.Options.append(setting);
            } else if (word == u"AS") {
                body = ReadBody(parts.Body);
                if (!body)
                    return std::nullopt;
            } else {
                // A body the engine keeps as a parsed tree (RETURN, BEGIN
                // ATOMIC) and clauses not read here.
                return std::nullopt;
            }
        }
        if ((FAt < 0 && FRest < 0) || !body)
            return std::nullopt;
        // A function with output parameters gives them as its result.
        if (parts.Kind == u"FUNCTION" && parts.Result.isEmpty() && !outputs.isEmpty())
            parts.Result = outputs.size() == 1 ? outputs.constFirst() : QStringLiteral("RECORD");
        const double usualCost = language == u"c" || language == u"internal" ? 1 : 100;
        if (cost >= 0 && cost != usualCost)
            parts.Options.append(QStringLiteral("COST ") + QString::number(cost));
        parts.Options.sort();
        if (!language.isEmpty())
            parts.Options.prepend(QStringLiteral("LANGUAGE ") + language);
        return parts;
    }

private:
    void SkipBlanks()
    {
        while (FAt < FText.size() && FText[FAt].isSpace())
            ++FAt;
    }
    // True at the end of the text or of its statement.
    bool AtEnd()
    {
        SkipBlanks();
        if (FAt < FText.size() && FText[FAt] == u';') {
            ++FAt;
            SkipBlanks();
            // Another statement after it is no part of the routine.
            if (FAt < FText.size()) {
                FRest = FAt;
                FAt = -1;
            }
            return true;
        }
        return FAt >= FText.size() || FAt < 0;
    }
    bool Next(QChar Char)
    {
        SkipBlanks();
        if (FAt >= FText.size() || FText[FAt] != Char)
            return false;
        ++FAt;
        return true;
    }
    // The next plain word in upper case, or none.
    QString Word()
    {
        SkipBlanks();
        const qsizetype start = FAt;
        while (FAt < FText.size() &&
               (IsWordChar(FText[FAt]) || FText[FAt] == u'$' || FText[FAt] == u'.'))
            ++FAt;
        return FText.sliced(start, FAt - start).toUpper();
    }
    QString Peek()
    {
        const qsizetype at = FAt;
        const QString word = Word();
        FAt = at;
        return word;
    }
    bool Words(std::initializer_list<const char16_t *> Expected)
    {
        return std::all_of(Expected.begin(), Expected.end(),
                           [this](const char16_t *Next) { return Word() == Next; });
    }
    // The next name, plain or quoted ("..." or '...'), as written.
    QString Name()
    {
        SkipBlanks();
        if (FAt < FText.size() && (FText[FAt] == u'"' || FText[FAt] == u'\'')) {
            const qsizetype close = FText.indexOf(FText[FAt], FAt + 1);
            if (close < 0)
                return QString();
            const QString name = FText.sliced(FAt, close + 1 - FAt);
            FAt = close + 1;
            return name;
        }
        const qsizetype start = FAt;
        while (FAt < FText.size() && (IsWordChar(FText[FAt]) || FText[FAt] == u'$'))
            ++FAt;
        return FText.sliced(start, FAt - start);
    }
    // The position after the parameter list that Pieces were read from.
    qsizetype ClosingOf(const QStringList &Pieces) const
    {
        qsizetype at = FAt;
        for (const QString &piece : Pieces)
            at += piece.size() + 1;
        return at;
    }
    // The result after RETURNS: TABLE (columns), SETOF type or a type, up to
    // the next clause.
    QString Result()
    {
        SkipBlanks();
        const qsizetype start = FAt;
        if (Word() == u"TABLE" && Next(u'(')) {
            QStringList columns;
            if (!ParameterPieces(FText, FAt - 1, columns))
                return QString();
            QStringList keys;
            for (const QString &column : std::as_const(columns))
                keys.append(NameKey(ParameterNameKey(column.simplified())) + u' ' +
                            TypeKey(column.simplified()));
            FAt = ClosingOf(columns);
            return QStringLiteral("TABLE(") + keys.join(u',') + u')';
        }
        FAt = start;
        const qsizetype end = ScanKey(FText, start, [this, start](qsizetype i) {
            if (i > start && IsWordChar(FText[i - 1]))
                return false;
            qsizetype last = i;
            while (last < FText.size() && IsWordChar(FText[last]))
                ++last;
            return last > i &&
                   EndsResultType(QStringView(FText).sliced(i, last - i).toString().toUpper());
        });
        QString type = FText.sliced(start, end - start).simplified();
        FAt = end;
        static const QRegularExpression setOf(QStringLiteral(R"(^SETOF\s+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const bool set = setOf.match(type).hasMatch();
        type.remove(setOf);
        return type.isEmpty() ? QString()
                              : (set ? QStringLiteral("SETOF ") : QString()) + TypeKey(type);
    }
    // SET name TO value or = value (a list of values, each quoted or not),
    // as the catalog writes it; FROM CURRENT stays.
    QString Setting()
    {
        const QString name = Word();
        if (name.isEmpty())
            return QString();
        QString setting = QStringLiteral("SET ") + name;
        if (!Next(u'=')) {
            const QString word = Word();
            if (word == u"FROM")
                return Word() == u"CURRENT" ? setting + QStringLiteral(" FROM CURRENT") : QString();
            if (word != u"TO")
                return QString();
        }
        QStringList values;
        do {
            QString value = Name();
            if (value.isEmpty())
                return QString();
            if (value.startsWith(u'\'') || value.startsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            values.append(value);
        } while (Next(u','));
        return setting + QStringLiteral(" TO ") + values.join(u',');
    }
    // The body after AS: one or two strings (a C function's file and
    // symbol), dollar-quoted or in single quotes, as the engine keeps them.
    bool ReadBody(QString &Body)
    {
        QStringList strings;
        do {
            SkipBlanks();
            const qsizetype close = FAt < FText.size() ? QuotedEnd(FText, FAt) : -1;
            if (close <= FAt)
                return false;
            if (FText[FAt] == u'\'') {
                // A quote doubled inside the string is one quote.
                QString string;
                qsizetype at = FAt;
                for (;;) {
                    const qsizetype end = FText.indexOf(u'\'', at + 1);
                    if (end < 0)
                        return false;
                    string += FText.sliced(at + 1, end - at - 1);
                    at = end;
                    if (end + 1 >= FText.size() || FText[end + 1] != u'\'')
                        break;
                    string += u'\'';
                    ++at;
                }
                strings.append(string);
                FAt = at + 1;
            } else if (FText[FAt] == u'$') {
                const qsizetype tag = FText.indexOf(u'$', FAt + 1) + 1 - FAt;
                strings.append(FText.sliced(FAt + tag, close + 1 - FAt - 2 * tag));
                FAt = close + 1;
            } else {
                return false;
            }
        } while (Next(u','));
        Body = SQLTextKey(strings.join(u','));
        return true;
    }

public:
    // Where a statement after the routine's ";" begins; -1 when none does.
    qsizetype Rest() const { return FRest; }

private:
    const QString &FText;
    qsizetype FAt = 0;
    qsizetype FRest = -1;
};

} // namespace

QString RoutineArguments(const QString &Text, bool Function)
{
    qsizetype open = -1;
    const QRegularExpressionMatch header = RoutineStatement().match(Text);
    if (header.hasMatch()) {
        Function = header.captured(3).compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0;
        // The name, its parts quoted or plain, and then the list, if any: a
        // routine without parameters may go without one.
        qsizetype i = header.capturedEnd();
        for (;;) {
            while (i < Text.size() && Text[i].isSpace())
                ++i;
            if (i < Text.size() && Text[i] == u'"') {
                i = Text.indexOf(u'"', i + 1);
                if (i < 0)
                    return QString();
                ++i;
            } else {
                while (i < Text.size() && (IsWordChar(Text[i]) || Text[i] == u'$'))
                    ++i;
            }
            if (i >= Text.size() || Text[i] != u'.')
                break;
            ++i;
        }
        while (i < Text.size() && Text[i].isSpace())
            ++i;
        if (i >= Text.size() || Text[i] != u'(')
            return QStringLiteral("()");
        open = i;
    } else {
        open = Text.trimmed().startsWith(u'(') ? Text.indexOf(u'(') : -1;
    }
    if (open < 0)
        return QString();
    QStringList pieces;
    if (!ParameterPieces(Text, open, pieces))
        return QString();
    QStringList parameters;
    for (const QString &piece : std::as_const(pieces)) {
        const QString parameter = IdentityParameter(piece);
        static const QRegularExpression output(QStringLiteral(R"(^OUT\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (!parameter.isEmpty() && !(Function && output.match(parameter).hasMatch()))
            parameters.append(parameter);
    }
    return u'(' + parameters.join(QStringLiteral(", ")) + u')';
}

QString ArgumentTypesKey(const QString &Arguments)
{
    QStringList pieces;
    if (!ParameterPieces(Arguments, 0, pieces))
        return QString();
    QStringList types;
    for (const QString &piece : std::as_const(pieces))
        types.append(ParameterTypeKey(piece));
    return types.join(u',');
}

bool CreatesRoutine(const QString &Text)
{
    return RoutineStatement().match(Text).hasMatch();
}

QString RoutineKey(const QString &Text)
{
    qsizetype rest = -1;
    const QString key = LeadingRoutineKey(Text, rest);
    return rest < 0 ? key : QString();
}

QString LeadingRoutineKey(const QString &Text, qsizetype &Rest)
{
    TRoutineReader reader(Text);
    const std::optional<TRoutineParts> parts = reader.Read();
    Rest = parts ? reader.Rest() : -1;
    if (!parts)
        return QString();
    QString key = QStringLiteral("CREATE ") + parts->Kind + u' ' +
                  (parts->Schema.isEmpty() ? QString() : parts->Schema + u'.') + parts->Name +
                  u'(' + parts->Parameters.join(u',') + u')';
    if (!parts->Result.isEmpty())
        key += QStringLiteral(" RETURNS ") + parts->Result;
    for (const QString &option : parts->Options)
        key += u' ' + option;
    return key + QStringLiteral(" AS ") + parts->Body;
}

QString RoutineSignature(const QString &Text)
{
    if (const std::optional<TRoutineParts> parts = TRoutineReader(Text).Read())
        return QStringLiteral("CREATE ") + parts->Kind + u' ' + parts->Name + u'(' +
               parts->Parameters.join(u',') + u')' +
               (parts->Result.isEmpty() ? QString() : QStringLiteral("RETURNS ") + parts->Result);
    const QString key = SQLTextKey(Text);
    const QRegularExpressionMatch header = RoutineStatement().match(key);
    if (!header.hasMatch())
        return key;
    // The name without the schema that qualifies it, which the routine's own
    // name in the schema leaves out too.
    qsizetype name = header.capturedEnd();
    qsizetype open = name;
    for (;;) {
        open = ScanKey(key, open, [&key](qsizetype i) { return key[i] == u'(' || key[i] == u'.'; });
        if (open == key.size())
            return key;
        if (key[open] == u'(')
            break;
        name = ++open;
    }
    // The parameter list ends where the depth falls back to 0.
    const qsizetype close = ScanKey(key, open + 1, [&key](qsizetype i) { return key[i] == u')'; });
    if (close == key.size())
        return key;
    qsizetype end = close + 1;
    static const QRegularExpression returns(QStringLiteral(R"( ?RETURNS\b)"));
    const QRegularExpressionMatch result = returns.match(
        key, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (result.hasMatch()) {
        end = ScanKey(key, result.capturedEnd(), [&key](qsizetype i) {
            if (!IsWordChar(key[i]) || (i > 0 && IsWordChar(key[i - 1])))
                return false;
            qsizetype last = i;
            while (last < key.size() && IsWordChar(key[last]))
                ++last;
            return EndsResultType(QStringView(key).sliced(i, last - i));
        });
    }
    return QStringLiteral("CREATE ") + header.captured(3) + u' ' +
           key.sliced(name, end - name).trimmed();
}

QString ReplacingRoutineText(const QString &Text, const QString &Words)
{
    return WithWordsAfterCreate(Text, RoutineStatement(), Words);
}

QString AlteringObjectText(const QString &Text)
{
    static const QRegularExpression statement(
        QStringLiteral(R"(^\s*(CREATE\s+)(OR\s+(?:REPLACE|ALTER)\s+)?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    return WithWordsAfterCreate(Text, statement, QStringLiteral("OR ALTER"));
}

QString ReplacingViewText(const QString &Text)
{
    static const QRegularExpression statement(
        QStringLiteral(R"(\b(CREATE\s+)(OR\s+REPLACE\s+)?(VIEW)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return WithWordsAfterCreate(Text, statement, QStringLiteral("OR REPLACE"));
}

bool KeepsViewColumns(const QString &Old, const QString &New)
{
    const TSelectParts old = SelectParts(Old);
    const TSelectParts now = SelectParts(New);
    return !old.Columns.isEmpty() && old.Source == now.Source &&
           now.Columns.size() >= old.Columns.size() &&
           std::equal(old.Columns.cbegin(), old.Columns.cend(), now.Columns.cbegin());
}

QStringList SelectColumnKeys(const QString &Text)
{
    return SelectParts(Text).Columns;
}
