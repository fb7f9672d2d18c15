/*
 * Holds what the connections of all engines share: the list of data providers, the making of
 * datasets, key lookup, cursors for relations, the import of a database into a schema and the
 * version record in the system table. Work on the link goes through DoConnect, DoDisconnect,
 * ExecSQL and ExecChange. GetSchemaVersion, SetSchemaVersion and ReverseEngineer demand an open
 * connection and do not open one. The version label is cached until the next connect or version
 * write.
 */
#include "adapters/common/dovconnection.h"

#include "adapters/common/datacommand.h"
#include "adapters/common/rangecursor.h"
#include "adapters/common/sqldatasets.h"

#include "data/types/dataproviders.h"
#include "data/types/parameters.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

// Compares without regard to case, so a table reported as "VERTAB" is found under the name
// "VerTab".
bool ContainsText(const QStringList &List, const QString &Text)
{
    for (const QString &item : List)
        if (SameText(item, Text))
            return true;
    return false;
}

// The engine profile of the catalog queries, loaded from the program's
// profile folder when the program has not loaded it.
TEngineProfilePtr CatalogProfile(const QString &Engine)
{
    if (!FindEngineProfile(Engine)) {
        // The profiles are loaded with an owner that lives until the program ends, so they outlast
        // this call.
        static TComponent owner;
        LoadEngineProfiles(&owner);
    }
    return GetEngineProfile(Engine);
}

} // namespace

IDovDataProvider::~IDovDataProvider() = default;

// Keeps a provider listed while it has a name. A rename does not list it twice, and an empty name
// takes it off.
void UpdateDataProviderList(IDovDataProvider *Provider)
{
    QList<IDovDataProvider *> &providers = DataProviders();
    if (Provider->GetDatabaseName().isEmpty())
        providers.removeAll(Provider);
    else if (!providers.contains(Provider))
        providers.append(Provider);
}

void RemoveDataProvider(IDovDataProvider *Provider)
{
    DataProviders().removeAll(Provider);
}

TDovConnection::TDovConnection() : FParams(std::make_unique<TStringList>()) {}

TDovConnection::~TDovConnection()
{
    // The list holds plain pointers, so this one must leave it before the object is gone.
    RemoveDataProvider(this);
    FSystemTableName.clear();
}

void TDovConnection::SetDatabaseName(const QString &Value)
{
    // The name is stored first because the list update reads it back through GetDatabaseName.
    FDatabaseName = Value;
    UpdateDataProviderList(this);
}

std::unique_ptr<TDovDataSetCommand> TDovConnection::CreateCommand()
{
    return std::make_unique<TDovDataSetCommand>(this);
}

std::unique_ptr<TDovTableDataSet> TDovConnection::CreateTable(const QString &TableName)
{
    auto table = std::make_unique<TDovTableDataSet>(this);
    table->SetTableName(TableName);
    return table;
}

std::unique_ptr<TDovQueryDataSet> TDovConnection::CreateQuery(const QString &SQL)
{
    auto query = std::make_unique<TDovQueryDataSet>(this);
    query->SetSQL(SQL);
    return query;
}

namespace {

// Refuses a query made by another connection just like a dataset that is no query. Null fails the
// cast and raises the same error.
TDovQueryDataSet *QueryOf(const TDovConnection *Connection, TDataSet *DataSet)
{
    auto *query = qobject_cast<TDovQueryDataSet *>(DataSet);
    if (!query || query->Connection() != Connection)
        throw EDatabaseError(SDovNotAQuery);
    return query;
}

} // namespace

QString TDovConnection::GetSQLText(TDataSet *DataSet) const
{
    return QueryOf(this, DataSet)->SQL();
}

void TDovConnection::SetSQLText(TDataSet *DataSet, const QString &SQL) const
{
    QueryOf(this, DataSet)->SetSQL(SQL);
}

void TDovConnection::GetParams(TDataSet *DataSet, TDovParameters *Params) const
{
    Params->Assign(QueryOf(this, DataSet)->Params());
}

// Copies by name. Source parameters the query does not have are skipped, and query parameters
// without a source keep their values, whereas GetParams assigns the whole collection.
void TDovConnection::SetParams(TDataSet *DataSet, const TDovParameters *Params) const
{
    TDovParameters *target = QueryOf(this, DataSet)->Params();
    for (int i = 0; i < Params->Count(); ++i) {
        const TDovParameter *source = Params->Items(i);
        if (TDovParameter *param = target->FindParam(source->GetName())) {
            param->SetDataType(source->GetDataType());
            param->SetParamType(source->GetParamType());
            param->SetValue(source->GetValue());
        }
    }
}

void TDovConnection::ExecDataSet(TDataSet *DataSet) const
{
    QueryOf(this, DataSet)->ExecSQL();
}

// Searches by walking the table from its first row and comparing the key fields, so the cost grows
// with the table. On a match the table stays on that row and the result is true; otherwise it
// returns to where it was.
bool TDovConnection::FindKey(TDataSet *Table, const TVariant &KeyValues, int Count)
{
    auto *table = qobject_cast<TDovTableDataSet *>(Table);
    if (!table || table->Connection() != this)
        throw EDatabaseError(SDovNotATable);
    // The table's own index fields come first, then those of the first unique index reported for
    // it.
    QStringList names = table->IndexFieldNames().split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        for (const TDovIndexDef &index : GetIndexDefs(table->TableName()))
            if (index.Unique) {
                names = index.Fields;
                break;
            }
    }
    QList<TField *> fields;
    // Count may be smaller than the index, for a search on its leading fields, and a larger one is
    // cut: "A; B" with Count 1 compares A alone, with Count 5 both. Trimming removes the blank
    // that the split leaves before B.
    for (int i = 0; i < qMin(Count, int(names.size())); ++i)
        fields.append(table->FieldByName(names[i].trimmed()));
    if (fields.isEmpty())
        throw EDatabaseError(SDovCapabilityNotSupported);
    // One field is compared with KeyValues itself, so its key must come as a plain value and not
    // as an array. Several fields are read from the array's own lower bound: with a bound of 1,
    // the second field takes KeyValues[2].
    const int low = fields.size() == 1 ? 0 : VarArrayLowBound(KeyValues, 1);
    // Taken before First moves the table, or the old row could not be found again after a failed
    // search.
    const QByteArray position = table->GetBookmark();
    for (table->First(); !table->Eof(); table->Next()) {
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i)
            match = fields[i]->Value() == (fields.size() == 1 ? KeyValues : KeyValues[low + i]);
        if (match)
            return true;
    }
    if (!position.isEmpty())
        table->GotoBookmark(position);
    return false;
}

std::unique_ptr<TDBRangeCursor> TDovConnection::CreateRelationCursor(TRelation *Relation,
                                                                     const TVariant &KeyValues)
{
    // Without a foreign table and its key fields there is no range to open; names of blanks alone
    // count as missing.
    if (!Relation || Relation->GetForeignTable().trimmed().isEmpty() ||
        Relation->GetForeignKeyFields().trimmed().isEmpty())
        throw EDatabaseError(SDovInvalidRangeParams);
    TDovRangeArgs args;
    args.TableName = Relation->GetForeignTable();
    args.KeyFields = Relation->GetForeignKeyFields();
    args.KeyValues = KeyValues;
    args.Condition = Relation->GetForeignCondition();
    args.CaseInsensitive = Relation->GetCaseInsensitive();
    return CreateRangeCursor(args);
}

void TDovConnection::SetConnected(bool Value)
{
    // Acts only on a change of state, so callers can ask for a connection before every command at
    // no cost.
    if (Value == GetConnected())
        return;
    if (Value) {
        DoConnect();
        // The version may have changed since the last connect, so the label has to be read again.
        FVersionLabel.clear();
    } else {
        DoDisconnect();
    }
}

void TDovConnection::SetSchema(std::unique_ptr<TDatabaseSchema> Schema)
{
    FSchema = std::move(Schema);
}

QString TDovConnection::GetSystemTableName() const
{
    // Blanks alone give the default name. Any other name is returned untrimmed, so callers that
    // need it exact must trim it, as VersionTableName does.
    return FSystemTableName.trimmed().isEmpty() ? SDovDefaultSystemTable : FSystemTableName;
}

void TDovConnection::CheckConnected() const
{
    if (!GetConnected())
        throw EDatabaseError(SDovDatabaseClosed);
}

// A closed connection gives the label of version 0 without touching the database. On an open one
// the first call reads the version and later calls return the cached text.
QString TDovConnection::VersionLabel()
{
    if (!GetConnected())
        return VersionToStr(0);
    if (FVersionLabel.isEmpty())
        FVersionLabel = VersionToStr(GetSchemaVersion());
    return FVersionLabel;
}

int TDovConnection::GetSchemaVersion()
{
    CheckConnected();
    return ReadVersionInfo(*this);
}

void TDovConnection::SetSchemaVersion(int Version)
{
    CheckConnected();
    WriteVersionInfo(*this, Version);
    // Cleared after the write, so a write that raises keeps the cached label.
    FVersionLabel.clear();
}

void TDovConnection::ReverseEngineer()
{
    CheckConnected();
    if (!FSchema)
        throw EDatabaseError(SDovSchemaNotAssigned);
    // Settled before the import, so that the lookup at the end uses the name the schema had at the
    // start.
    QString systemTable = FSchema->GetSystemTableName().trimmed();
    if (systemTable.isEmpty())
        systemTable = SDovDefaultSystemTable;
    const TEngineProfilePtr profile = CatalogProfile(CatalogEngine());
    FSchema->SetTargetDB(profile->GetEngineName());
    ReverseEngineerSchema(*profile, FSchema.get(),
                          [this](const QString &SQL) { return ExecSQL(SQL); });
    // The version table is bookkeeping and not part of the user's model. If Find gives null, the
    // delete does nothing.
    delete FSchema->GetTableDefs()->Find(systemTable);
}

// The schema's name goes before the connection's, which has a default. Callers put the result into
// SQL text, where a table name cannot be bound as a parameter, so it must be an identifier. Dots
// are allowed: "OWNER.VERTAB" passes, "VER TAB" raises.
QString VersionTableName(TDovConnection &Connection)
{
    const TDatabaseSchema *schema = Connection.GetSchema();
    QString name = schema ? schema->GetSystemTableName().trimmed() : QString();
    if (name.isEmpty())
        name = Connection.GetSystemTableName().trimmed();
    if (!IsValidIdent(name, true))
        throw EDatabaseError(SDovInvalidSystemTable.arg(name));
    return name;
}

int ReadVersionInfo(TDovConnection &Connection)
{
    const QString table = VersionTableName(Connection);
    // Asking for the table list first spares a database without a version table a failing SELECT;
    // its version is 0.
    if (!ContainsText(Connection.GetTableNames(), table))
        return 0;
    std::unique_ptr<TDataSet> rows =
        Connection.ExecSQL(QStringLiteral("SELECT VERINFO FROM %1").arg(table));
    // No dataset, no row or no column is read like an empty version text. With several rows only
    // the first counts.
    if (!rows || rows->IsEmpty() || rows->FieldCount() == 0)
        return StrToVersion(QString());
    rows->First();
    return StrToVersion(rows->Fields(0)->AsString());
}

// Tries the update first and inserts only when there was nothing to update. A table with its row
// takes one UPDATE, an empty table an UPDATE and an INSERT, and a missing table a CREATE and an
// INSERT. The UPDATE has no condition, so it sets every row.
void WriteVersionInfo(TDovConnection &Connection, int Version)
{
    const QString table = VersionTableName(Connection);
    const TDovBoundValue text{VersionToStr(Version), DB::TFieldType::ftString};
    if (ContainsText(Connection.GetTableNames(), table)) {
        const QString update = QStringLiteral("UPDATE %1 SET VERINFO = ?").arg(table);
        // Only a result of 0 leads on to the insert; any other, a negative one too, counts as
        // written.
        if (Connection.ExecChange(update, {text}) != 0)
            return;
        // The table holds no row yet: the record is inserted.
    } else {
        Connection.ExecSQL(QStringLiteral("CREATE TABLE %1 (VERINFO CHAR(20))").arg(table));
    }
    Connection.ExecChange(QStringLiteral("INSERT INTO %1(VERINFO) VALUES (?)").arg(table), {text});
}
