/*
 * Turns the text of a partition's bounds into a key, so that different spellings of one bound
 * compare equal. PartitionBoundKey drives it: ReadPartitionBoundValues scans the text once and
 * notes where the values stand, WithPartitionBoundValues rebuilds the text around those places,
 * and SQLTextKey makes the key of the result. Quoted values are rewritten by DateTimeValue and
 * bare ones by NumberValue. When the scan meets an expression it gives up, and the key is that of
 * the unchanged text.
 */
#include "schema/model/core/partitionbound.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/definitiontext.h"
#include "sql/sqltext.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// A date, or a date and time, with an optional offset from UTC, written one
// way; any other text as it is.
QString DateTimeValue(const QString &Text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the offset. The anchors
    // leave alone a literal that merely contains a date.
    static const QRegularExpression stamp(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)"
                       R"((?:\.(\d+))?)?\s*(Z|UTC|[+-]\d{1,2}(?::?\d{2})?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = stamp.match(Text);
    if (!match.hasMatch())
        return Text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    // Digits can fit the pattern and still be no date, such as 2022-02-30; they stay as written. A
    // date alone passes, as its empty time groups read as 0.
    if (!date.isValid() || !time.isValid())
        return Text;
    const bool hasTime = match.capturedLength(4) > 0;
    QString fraction = match.captured(7);
    // .500 becomes .5 and .000 goes altogether. The fraction is carried as text because QDateTime
    // holds no more than milliseconds.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        fraction.prepend(u'.');
    const QString offset = match.captured(8).toUpper();
    if (offset.isEmpty()) {
        return hasTime ? QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                             fraction
                       : date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    int seconds = 0;
    if (offset != u"Z" && offset != u"UTC") {
        // What is left is hours alone, or hours and two digits of minutes. For 2022-4-1 1:30+05:30
        // the digits are 0530, seconds is 19800 and the result is 2022-03-31 20:00:00+00.
        const QString digits = offset.mid(1).remove(u':');
        const int hours = digits.left(digits.size() > 2 ? digits.size() - 2 : 2).toInt();
        const int minutes = digits.size() > 2 ? digits.right(2).toInt() : 0;
        seconds = (hours * 60 + minutes) * 60 * (offset.startsWith(u'-') ? -1 : 1);
    }
    const QDateTime moment(date, time, QTimeZone(seconds));
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + fraction +
           QStringLiteral("+00");
}

// A number without a plus sign or the zeros before its first digit.
QString NumberValue(const QString &Text)
{
    QString number = Text;
    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+'))
        number.remove(0, 1);
    // A zero stays when no digit follows it, so 00 gives 0 and 0.5 is unchanged, while -007 gives
    // -7.
    while (number.size() > 1 && number.startsWith(u'0') && number[1].isDigit())
        number.remove(0, 1);
    return negative ? u'-' + number : number;
}

} // namespace

bool ReadPartitionBoundValues(const QString &Bound, QList<TPartitionBoundValue> &Values)
{
    // After a false result this may hold the values read up to that point, so callers should use
    // it only after true.
    Values.clear();
    int depth = 0;
    // The row of the next value, and whether each value of the list is a
    // row of its own (IN).
    int row = -1;
    int column = 0;
    bool rowPerValue = false;
    bool valueList = false;
    QString lastWord;
    for (qsizetype i = 0; i < Bound.size();) {
        const QChar c = Bound[i];
        if (const qsizetype end = SQLCommentEnd(Bound, i); end > i) {
            i = end;
            continue;
        }
        if (c == u'(') {
            ++depth;
            if (depth == 1) {
                // The word before the parenthesis tells a list of bound values from other lists,
                // whose contents are passed over.
                valueList = lastWord.compare(u"FROM", Qt::CaseInsensitive) == 0 ||
                            lastWord.compare(u"TO", Qt::CaseInsensitive) == 0 ||
                            lastWord.compare(u"IN", Qt::CaseInsensitive) == 0;
                if (valueList) {
                    rowPerValue = lastWord.compare(u"IN", Qt::CaseInsensitive) == 0;
                    // FROM (1, 2) TO (3, 4) gives rows 0, 0, 1, 1 and columns 0, 1, 0, 1; IN (5,
                    // 6) gives rows 0 and 1, both in column 0.
                    ++row;
                    column = 0;
                }
            } else if (valueList) {
                return false;
            }
            lastWord.clear();
            ++i;
            continue;
        }
        if (c == u')') {
            depth = qMax(0, depth - 1);
            ++i;
            continue;
        }
        const bool inList = depth == 1 && valueList;
        if (c == u',' && inList) {
            if (rowPerValue)
                ++row;
            else
                ++column;
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            const qsizetype end = SQLQuotedEnd(Bound, i, c);
            if (inList && c == u'\'') {
                Values.append({i, end - i, AnsiDequotedStr(Bound.mid(i, end - i), u'\''), true,
                               row, column});
            }
            lastWord.clear();
            i = end;
            continue;
        }
        // A sign starts a number only with a digit right after it; otherwise it counts as an
        // operator, which ends the reading of a list.
        const bool sign =
            (c == u'+' || c == u'-') && i + 1 < Bound.size() && Bound[i + 1].isDigit();
        if (inList && (c.isDigit() || sign)) {
            qsizetype end = i + 1;
            while (end < Bound.size() && (Bound[end].isDigit() || Bound[end] == u'.'))
                ++end;
            Values.append({i, end - i, Bound.mid(i, end - i), false, row, column});
            i = end;
            continue;
        }
        if (IsSQLWordChar(c)) {
            qsizetype end = i + 1;
            while (end < Bound.size() && IsSQLWordChar(Bound[end]))
                ++end;
            lastWord = Bound.mid(i, end - i);
            static const QStringList plainWords{QStringLiteral("MINVALUE"),
                                                QStringLiteral("MAXVALUE"), QStringLiteral("TRUE"),
                                                QStringLiteral("FALSE"), QStringLiteral("NULL")};
            // Function names stop the reading here, and so does the e5 of 1e5. The plain words add
            // no value but keep their column: in FROM (MINVALUE, 5) the 5 has column 1.
            if (inList && !plainWords.contains(lastWord, Qt::CaseInsensitive))
                return false;
            i = end;
            continue;
        }
        // A cast or any other operator in a list makes the value an
        // expression.
        if (inList && !c.isSpace())
            return false;
        ++i;
    }
    return true;
}

QString WithPartitionBoundValues(const QString &Bound, const QList<TPartitionBoundValue> &Values,
                                 const std::function<QString(const TPartitionBoundValue &)> &Write)
{
    QString text;
    text.reserve(Bound.size());
    qsizetype from = 0;
    // Start and Length refer to Bound, which is not changed, so Write may return text of any
    // length. The values must be in ascending order without overlap, and Write must supply the
    // quotes of a literal itself, as the replaced stretch includes them.
    for (const TPartitionBoundValue &value : Values) {
        text.append(QStringView(Bound).sliced(from, value.Start - from));
        text.append(Write(value));
        from = value.Start + value.Length;
    }
    text.append(QStringView(Bound).sliced(from));
    return text;
}

QString PartitionBoundKey(const QString &Bound)
{
    QList<TPartitionBoundValue> values;
    if (!ReadPartitionBoundValues(Bound, values))
        return SQLTextKey(Bound);
    return SQLTextKey(
        WithPartitionBoundValues(Bound, values, [](const TPartitionBoundValue &Value) {
            return Value.Quoted ? QuotedStr(DateTimeValue(Value.Text)) : NumberValue(Value.Text);
        }));
}
