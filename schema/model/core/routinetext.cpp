#include "schema/model/core/routinetext.h"

#include "schema/model/core/argumenttypes.h"
#include "schema/model/core/definitiontext.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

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

// One parameter as the routine's identity names it: without its default
// (DEFAULT or "=", outside parentheses and quotes), on one line.
QString IdentityParameter(const QString &Parameter)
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
            return Parameter.left(i).simplified();
        }
    }
    return Parameter.simplified();
}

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

QString RoutineSignature(const QString &Text)
{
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
