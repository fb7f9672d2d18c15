#include "schema/catalog/serverpartitionbounds.h"
#include "schema/catalog/servervalues.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/partitionbound.h"
#include "schema/model/objects/tabledefinition.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The columns of a partition key written as the catalog writes it (RANGE
// (day), LIST ("Code")); none when the key holds an expression, a collation
// or an operator class.
QStringList KeyColumns(const QString &PartitionBy)
{
    static const QRegularExpression key(QStringLiteral(R"(^\s*\w+\s*\((.*)\)\s*$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression name(QStringLiteral(R"re(^(?:[A-Za-z_][\w$]*|"(?:[^"]|"")*")$)re"));
    const QRegularExpressionMatch match = key.match(PartitionBy);
    if (!match.hasMatch())
        return {};
    QStringList columns;
    for (const QString &part : match.captured(1).split(u',')) {
        const QString column = part.trimmed();
        if (!name.match(column).hasMatch())
            return {};
        columns.append(ServerHeldName(column));
    }
    return columns;
}

// What the server makes of a bound: the text around its values (by
// SQLTextKey) and the rows of the partition key its values give, as the
// server writes them back; empty when the bound holds an expression or the
// server refuses a value. The values reach the server inside one literal of
// hex digits, which the statement decodes into JSON rows and reads as rows
// of the partitioned table (Table, quoted by the profile).
QString ServerBound(const QString &RowsSQL, const QString &Table, const QStringList &Columns,
                    const QString &Bound, const TServerStatement &Run)
{
    QList<TPartitionBoundValue> values;
    if (!ReadPartitionBoundValues(Bound, values))
        return QString();
    QList<QJsonObject> rows;
    for (auto value = values.crbegin(); value != values.crend(); ++value) {
        if (value->Column >= Columns.size())
            return QString();
        while (rows.size() <= value->Row)
            rows.append(QJsonObject());
        rows[value->Row].insert(Columns[value->Column], value->Text);
    }
    const QString frame = WithPartitionBoundValues(
        Bound, values, [](const TPartitionBoundValue &) { return QStringLiteral("?"); });
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    const QString hex = ServerHexValues(array);
    try {
        const std::unique_ptr<TDataSet> result = Run(Format(RowsSQL, {Table, hex}));
        if (!result)
            return QString();
        if (!result->GetActive())
            result->Open();
        result->First();
        if (result->IsEmpty() || result->FieldCount() == 0)
            return QString();
        return SQLTextKey(frame) + u'\n' + result->Fields(0)->AsString();
    } catch (const Exception &) {
        return QString();
    }
}

} // namespace

int TakeServerPartitionBounds(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                              TDatabaseSchema *Catalog, const TServerStatement &Run)
{
    const QString rowsSQL = Profile.EngineValue(QStringLiteral("ServerBoundRows"));
    if (rowsSQL.isEmpty() || !Schema || !Catalog)
        return 0;
    int taken = 0;
    TTableDefinitions *tables = Schema->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        const QString bound = table->GetPropValue(SPartitionBoundProp);
        TTableDefinition *held = bound.isEmpty() ? nullptr : Catalog->FindTable(table->GetName());
        const QString heldBound = held ? held->GetPropValue(SPartitionBoundProp) : QString();
        if (heldBound.isEmpty() || SameSQLText(SPartitionBoundProp, bound, heldBound))
            continue;
        TTableDefinition *parent =
            Catalog->FindTable(held->GetPropValue(QStringLiteral("PartitionOf")));
        const QStringList columns =
            parent ? KeyColumns(parent->GetPropValue(QStringLiteral("PartitionBy")))
                   : QStringList();
        // Only a name the engine encloses in quotes goes to the server.
        const QString name = parent ? Profile.QuoteIdentifier(parent->GetName()) : QString();
        if (columns.isEmpty() || name == parent->GetName())
            continue;
        const QString mine = ServerBound(rowsSQL, name, columns, bound, Run);
        if (!mine.isEmpty() && mine == ServerBound(rowsSQL, name, columns, heldBound, Run)) {
            held->SetPropValue(SPartitionBoundProp, bound);
            ++taken;
        }
    }
    return taken;
}
