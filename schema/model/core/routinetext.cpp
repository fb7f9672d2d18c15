#include "schema/model/core/routinetext.h"

#include "schema/model/core/definitiontext.h"

#include <QRegularExpression>
#include <QStringList>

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

} // namespace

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
    const QRegularExpressionMatch header = RoutineStatement().match(Text);
    if (!header.hasMatch() || header.capturedLength(2) > 0)
        return Text;
    const QString create = header.captured(1).trimmed();
    const QString words = create == create.toLower() ? Words.toLower() : Words;
    return QString(Text).insert(header.capturedEnd(1), words + u' ');
}
