// The older text form of filters: one line per group or condition, fields
// separated by "|": level, "NOT", condition (or "GROUP"), first operand (or
// "ALL"/"ANY" for a group), second operand.
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

#include <QHash>

namespace {

// The most groups a filter text may nest, one in another.
constexpr int MaxFilterNesting = 64;

// Walks the lines once with a shared index, recursing for nested groups. With "0||GROUP|ALL",
// "1||equal to|Price|5" and "1||GROUP|ANY", the first line makes the target list an AND group, the
// second adds an eq expression to it, and the third adds an expression whose child list becomes an
// OR group.
class TLegacyFilterReader
{
public:
    explicit TLegacyFilterReader(const QStringList &Lines) : FLines(Lines) {}

    // Reads the group at the current line, Depth groups deep, into
    // Expressions; the line index is left on the first line that does not
    // belong to the group.
    void ReadGroup(TDovFilterExpressions *Expressions, int Depth = 1);
    bool AtEnd() const { return FIndex >= FLines.size(); }

private:
    // Must not be called at the end of the lines, since it indexes FLines unchecked.
    QStringList Fields() const { return FLines[FIndex].trimmed().split(u'|'); }
    // A line may leave out trailing fields; they read as empty.
    static QString Field(const QStringList &Fields, int Index)
    {
        return Index < Fields.size() ? Fields[Index] : QString();
    }
    static QString ConditionName(const QString &Name);
    void ReadCondition(TDovFilterExpression *Expression, const QStringList &Fields);

    QStringList FLines;
    int FIndex = 0;
};

void TLegacyFilterReader::ReadGroup(TDovFilterExpressions *Expressions, int Depth)
{
    // Depth starts at 1, so 64 nested groups pass and the 65th raises. This bounds the recursion
    // however long the text is.
    if (Depth > MaxFilterNesting)
        throw EDovQueryError(SFilterNestedTooDeeply);
    const QStringList groupFields = Fields();
    const int level = StrToInt(Field(groupFields, 0));
    if (Field(groupFields, 2) != QLatin1String("GROUP"))
        throw EDovQueryError(SAssertionFailure);
    // Anything but the exact word ALL, a missing field included, gives OR.
    Expressions->SetGroupOperator(Field(groupFields, 3) == QLatin1String("ALL") ? goAND : goOR);
    ++FIndex;
    while (!AtEnd()) {
        const QStringList fields = Fields();
        // A line at the group's own level or above belongs to an enclosing group, so it stays
        // unread for the caller: in a group at level 1, levels 2, 2, 1 end it at the third line.
        if (StrToInt(Field(fields, 0)) <= level)
            return;
        TDovFilterExpression *expression = Expressions->Add();
        expression->SetNegative(Field(fields, 1) == QLatin1String("NOT"));
        if (Field(fields, 2) == QLatin1String("GROUP")) {
            // The nested call reads the GROUP line itself and moves past its members, so the index
            // must not be advanced again here.
            ReadGroup(expression->GetExpressions(), Depth + 1);
            continue;
        }
        ReadCondition(expression, fields);
        ++FIndex;
    }
}

QString TLegacyFilterReader::ConditionName(const QString &Name)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("equal to"), QStringLiteral("eq")},
        {QStringLiteral("not equal"), QStringLiteral("neq")},
        {QStringLiteral("in set"), QStringLiteral("inset")},
        {QStringLiteral("not in set"), QStringLiteral("notinset")},
        {QStringLiteral("more or equal"), QStringLiteral("gte")},
        {QStringLiteral("more than"), QStringLiteral("gt")},
        {QStringLiteral("match"), QStringLiteral("like")},
        {QStringLiteral("doesn't contain"), QStringLiteral("ncontains")},
    };
    // Only the search is lower-cased; a name not in the table is returned with its case kept.
    return names.value(Name.toLower(), Name);
}

void TLegacyFilterReader::ReadCondition(TDovFilterExpression *Expression, const QStringList &Fields)
{
    QString name = ConditionName(Field(Fields, 2));
    const QString first = Field(Fields, 3);
    const QString second = Field(Fields, 4).trimmed();
    // The old text used the same words for a value list and a subquery; a second operand beginning
    // with "select" tells them apart, turning inset into insel and notinset into notinsel.
    if (second.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
        if (name.compare(QLatin1String("inset"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("insel");
        else if (name.compare(QLatin1String("notinset"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("notinsel");
    }
    // Has to come before the operands are touched, because setting the condition creates them. An
    // unregistered name creates none, and the operand texts are then dropped.
    Expression->SetCondition(name);
    TDovQueryOperands *operands = Expression->GetOperands();
    if (operands->Count() == 0)
        return;
    QString firstText = first;
    firstText.replace(QLatin1String("[dir."), QLatin1String("[Directory."));
    operands->GetItem(0)->SetEditText(firstText);
    if (operands->Count() < 2)
        return;
    TDovQueryOperand *operand = operands->GetItem(1);
    if (name == QLatin1String("insel") || name == QLatin1String("notinsel")) {
        TDovQueryStatement *subSelect = operand->GetOperandStatement();
        subSelect->SetCustomSQL(second);
        subSelect->SetQueryType(qtCustomSQL);
    } else {
        operand->SetEditText(second);
    }
}

} // namespace

// The first line must be the outermost group; its operator becomes that of the statement's own
// expression list.
void TDovQueryFilter::LoadLegacyStream(QIODevice *Stream)
{
    TStringList lines;
    lines.LoadFromStream(Stream);
    TLegacyFilterReader reader(lines.ToStringList());
    if (reader.AtEnd())
        throw EDovQueryError(SAssertionFailure);
    reader.ReadGroup(GetStatement()->GetExpressions());
}
