/*
 * Puts a database link behind the adapter's connection class. TDatabaseExt owns the link from
 * DoConnect to DoDisconnect and passes statements, transactions and catalog queries to it; without
 * a link those calls raise, while GetConnected and InTransaction answer false. TBDERangeCursor
 * narrows a table by key values, using the index definitions TDatabaseExt reads from the catalog.
 * ExecuteApart does not use the link but derives a target of its own from the connection's URL and
 * parameters.
 */
#include "adapters/bde/dovbdeadapter.h"

#include "adapters/bde/bdeconnectiondialog.h"
#include "adapters/bde/bdelink.h"
#include "adapters/bde/databaseurl.h"
#include "adapters/bde/postgresqlapart.h"
#include "adapters/bde/postgresqltarget.h"

#include "adapters/common/sqldatasets.h"
#include "adapters/common/sqlliterals.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

// The runs of adcExecuteApart: an array of arrays of statement texts.
QList<QStringList> ApartRuns(const TVariant &Value)
{
    // Both levels must be one-dimensional arrays: [[a, b], [c]] gives two runs, the first with two
    // statements. The bounds are read from the arrays, so they need not start at 0.
    if (VarArrayDimCount(Value) != 1)
        throw EDatabaseError(SDovNoStatements);
    QList<QStringList> runs;
    for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i) {
        const TVariant run = Value[i];
        if (VarArrayDimCount(run) != 1)
            throw EDatabaseError(SDovNoStatements);
        QStringList statements;
        for (int j = VarArrayLowBound(run, 1); j <= VarArrayHighBound(run, 1); ++j)
            statements.append(VarToStr(run[j]));
        runs.append(statements);
    }
    return runs;
}

} // namespace

TDatabaseExt::TDatabaseExt() = default;

TDatabaseExt::~TDatabaseExt() = default;

bool TDatabaseExt::GetConnected() const
{
    return FConnection && FConnection->Connected();
}

// Tests that a link exists, not that it is still connected. The reference is good only until
// DoConnect or DoDisconnect resets FConnection.
TBDELink &TDatabaseExt::Link() const
{
    if (!FConnection)
        throw EDatabaseError(SODBCNotConnected);
    return *FConnection;
}

void TDatabaseExt::DoConnect()
{
    // The old link goes before the new one opens, and if opening raises, no link is left and
    // GetConnected answers false.
    FConnection.reset();
    FConnection = OpenBDELink(ODBCConnectionString(GetDatabaseURL(), Params()));
}

void TDatabaseExt::DoDisconnect()
{
    if (FConnection)
        FConnection->Close();
    FConnection.reset();
}

std::unique_ptr<TDataSet> TDatabaseExt::OpenCursor(const QString &SQL)
{
    return Link().OpenCursor(SQL);
}

std::unique_ptr<TDataSet> TDatabaseExt::ExecSQL(const QString &SQL, const TDovBoundValues &Params)
{
    return Link().ExecSQL(SQL, Params);
}

QStringList TDatabaseExt::GetTableNames()
{
    return Link().Tables();
}

qint64 TDatabaseExt::ExecChange(const QString &SQL, const TDovBoundValues &Params)
{
    return Link().Execute(SQL, Params);
}

QList<TDovIndexDef> TDatabaseExt::GetIndexDefs(const QString &TableName)
{
    // The catalog takes the name as stored: find it among the tables.
    QString stored = TableName;
    for (const QString &name : Link().Tables())
        if (SameText(name, TableName))
            stored = name;
    QList<TDovIndexDef> indexes;
    for (const TODBCIndexColumn &column : Link().IndexColumns(stored)) {
        // The columns arrive index by index, so a change of name starts a new definition: (I1, A),
        // (I1, B), (I2, C) gives I1 with A and B, then I2 with C.
        if (indexes.isEmpty() || indexes.last().Name != column.Index)
            indexes.append({column.Index, {}, column.Unique});
        indexes.last().Fields.append(column.Column);
    }
    return indexes;
}

void TDatabaseExt::StartTransaction()
{
    Link().StartTransaction();
}

void TDatabaseExt::Commit()
{
    Link().Commit();
}

void TDatabaseExt::Rollback()
{
    Link().Rollback();
}

bool TDatabaseExt::InTransaction() const
{
    return FConnection && FConnection->InTransaction();
}

std::unique_ptr<TDBRangeCursor> TDatabaseExt::CreateRangeCursor(const TDovRangeArgs &Args)
{
    return std::make_unique<TBDERangeCursor>(this, Args);
}

// Ends in one of three ways: without key fields it adds no restriction of its own, without a
// fitting index it filters by key, and with one it applies the key values as a range and leaves
// the remaining condition to the filter.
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
    // A blank filter switches filtering off, so only the range restricts the rows.
    table->SetFiltered(!table->Filter().trimmed().isEmpty());
}

QStringList TBDERangeCursor::FindIndex(TDatabaseExt *Database, const TDovRangeArgs &Args) const
{
    // The index must begin with the key fields, followed by the sort fields in order; further
    // fields may follow. For the key K and the sort A;B, an index on K, A, B, C fits and one on A,
    // K, B does not. The first fit is returned with all its fields, and an empty list means none.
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
    // A product name that merely contains a known engine is reduced to that engine's plain name;
    // other names are returned unchanged.
    const QString product = Link().DBMSName();
    for (const QString &engine : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")})
        if (product.contains(engine, Qt::CaseInsensitive))
            return engine;
    return product;
}

bool TDovBDEAdapter::BuildConnectionString(QString &ConnectionString)
{
    return EditBDEConnectionString(ConnectionString);
}

QString TDovBDEAdapter::LoginUser(const TDovConnection &Connection) const
{
    // The base class's answer comes first; the connection string is consulted only when that is
    // empty.
    const QString user = TDovAdapter::LoginUser(Connection);
    return user.isEmpty() ? ODBCLoginUser(ODBCConnectionString(Connection.GetDatabaseURL(),
                                                               Connection.Params()))
                          : user;
}

std::unique_ptr<TDovConnection> TDovBDEAdapter::CreateConnection()
{
    return std::make_unique<TDatabaseExt>();
}

void TDovBDEAdapter::ExecuteApart(TDovConnection &Connection, TDovCommandData &Data)
{
    // The statements are unpacked before the target is worked out, so a malformed value raises
    // before anything runs.
    const QList<QStringList> runs = ApartRuns(Data.Value);
    const TPostgreSQLTarget target =
        PostgreSQLTarget(ODBCConnectionString(Connection.GetDatabaseURL(), Connection.Params()));
    // The results replace the statements in the same field, and only once the run has returned; if
    // it raises, Data is left as it was.
    Data.Value = VarArrayOf(RunPostgreSQLApart(target, runs));
    Data.DataSet.reset();
}
