#include "adapters/bde/dovbdeadapter.h"

#include "adapters/bde/bdeconnectiondialog.h"
#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcconnection.h"

#include "adapters/common/sqldatasets.h"
#include "adapters/common/sqlliterals.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

TDatabaseExt::TDatabaseExt() : FConnection(std::make_unique<TODBCConnection>()) {}

TDatabaseExt::~TDatabaseExt() = default;

bool TDatabaseExt::GetConnected() const
{
    return FConnection->Connected();
}

void TDatabaseExt::DoConnect()
{
    FConnection->Open(ODBCConnectionString(GetDatabaseURL(), Params()));
}

void TDatabaseExt::DoDisconnect()
{
    FConnection->Close();
}

std::unique_ptr<TDataSet> TDatabaseExt::OpenCursor(const QString &SQL)
{
    return FConnection->OpenCursor(SQL);
}

std::unique_ptr<TDataSet> TDatabaseExt::ExecSQL(const QString &SQL, const TDovBoundValues &Params)
{
    return FConnection->ExecSQL(SQL, Params);
}

QStringList TDatabaseExt::GetTableNames()
{
    return FConnection->Tables();
}

qint64 TDatabaseExt::ExecChange(const QString &SQL, const TDovBoundValues &Params)
{
    return FConnection->Execute(SQL, Params);
}

QList<TDovIndexDef> TDatabaseExt::GetIndexDefs(const QString &TableName)
{
    // The catalog takes the name as stored: find it among the tables.
    QString stored = TableName;
    for (const QString &name : FConnection->Tables())
        if (SameText(name, TableName))
            stored = name;
    QList<TDovIndexDef> indexes;
    for (const TODBCIndexColumn &column : FConnection->IndexColumns(stored)) {
        if (indexes.isEmpty() || indexes.last().Name != column.Index)
            indexes.append({column.Index, {}, column.Unique});
        indexes.last().Fields.append(column.Column);
    }
    return indexes;
}

void TDatabaseExt::StartTransaction()
{
    FConnection->StartTransaction();
}

void TDatabaseExt::Commit()
{
    FConnection->Commit();
}

void TDatabaseExt::Rollback()
{
    FConnection->Rollback();
}

bool TDatabaseExt::InTransaction() const
{
    return FConnection->InTransaction();
}

std::unique_ptr<TDBRangeCursor> TDatabaseExt::CreateRangeCursor(const TDovRangeArgs &Args)
{
    return std::make_unique<TBDERangeCursor>(this, Args);
}

TBDERangeCursor::TBDERangeCursor(TDatabaseExt *Database, const TDovRangeArgs &Args)
    : TDBRangeCursor(Database->CreateTable(Args.TableName), Args)
{
    if (KeyFields().isEmpty())
        return;
    const QStringList index = FindIndex(Database, Args);
    if (index.isEmpty()) {
        FilterByKey(Args);
        return;
    }
    TDovTableDataSet *table = Table();
    table->SetIndexFieldNames(index.join(u';'));
    table->ApplyRange(BoundKeyCondition(KeyFields(), Args.KeyValues));
    if (Args.Condition != table->Filter())
        table->SetFilter(Args.Condition);
    table->SetFiltered(!table->Filter().trimmed().isEmpty());
}

QStringList TBDERangeCursor::FindIndex(TDatabaseExt *Database, const TDovRangeArgs &Args) const
{
    QStringList wanted;
    for (const TFieldDef &field : KeyFields())
        wanted.append(field.Name);
    wanted += Args.IndexFields.split(u';', Qt::SkipEmptyParts);
    for (const TDovIndexDef &index : Database->GetIndexDefs(Args.TableName)) {
        if (index.CaseInsensitive != Args.CaseInsensitive || index.Fields.size() < wanted.size())
            continue;
        bool fits = true;
        for (int i = 0; i < wanted.size() && fits; ++i)
            fits = SameText(index.Fields[i], wanted[i].trimmed());
        if (fits)
            return index.Fields;
    }
    return {};
}

QString TDatabaseExt::CatalogEngine()
{
    const QString product = FConnection->DBMSName();
    for (const QString &engine : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")})
        if (product.contains(engine, Qt::CaseInsensitive))
            return engine;
    return product;
}

bool TDovBDEAdapter::BuildConnectionString(QString &ConnectionString)
{
    return EditBDEConnectionString(ConnectionString);
}

std::unique_ptr<TDovConnection> TDovBDEAdapter::CreateConnection()
{
    return std::make_unique<TDatabaseExt>();
}
