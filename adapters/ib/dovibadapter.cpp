/*
 * Runs the operations of a generic connection on a Firebird or InterBase database. TIBDatabaseExt
 * holds one TIBDatabase and passes statements and transactions on to it, while table names and
 * indexes come from queries on the system tables. TDovIBAdapter creates the connection, and
 * TIBRangeCursor takes a table from it and filters that table by key.
 */
#include "adapters/ib/dovibadapter.h"

#include "adapters/ib/ibconnectiondialog.h"
#include "adapters/ib/ibdatabase.h"

#include "adapters/common/sqldatasets.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

TIBDatabaseExt::TIBDatabaseExt() : FDatabase(std::make_unique<TIBDatabase>()) {}

// Defined here, where TIBDatabase is a complete type; the header only declares that class, and
// unique_ptr needs its definition to delete it.
TIBDatabaseExt::~TIBDatabaseExt() = default;

bool TIBDatabaseExt::GetConnected() const
{
    return FDatabase->Connected();
}

void TIBDatabaseExt::DoConnect()
{
    // An empty user name or character set falls back to SYSDBA or UTF8, while the password is
    // passed on as it stands, even when empty.
    const QString user = Params()->Values(QStringLiteral("User_Name"));
    const QString charSet = Params()->Values(QStringLiteral("lc_ctype"));
    FDatabase->Open(GetDatabaseURL(), user.isEmpty() ? QStringLiteral("SYSDBA") : user,
                    Params()->Values(QStringLiteral("Password")),
                    charSet.isEmpty() ? QStringLiteral("UTF8") : charSet);
}

void TIBDatabaseExt::DoDisconnect()
{
    FDatabase->Close();
}

std::unique_ptr<TDataSet> TIBDatabaseExt::ExecSQL(const QString &SQL, const TDovBoundValues &Params)
{
    return FDatabase->ExecSQL(SQL, false, Params);
}

std::unique_ptr<TDataSet> TIBDatabaseExt::ExecRow(const QString &SQL, const TDovBoundValues &Params)
{
    return FDatabase->ExecSQL(SQL, true, Params);
}

qint64 TIBDatabaseExt::ExecChange(const QString &SQL, const TDovBoundValues &Params)
{
    return FDatabase->Execute(SQL, Params);
}

QList<TDovIndexDef> TIBDatabaseExt::GetIndexDefs(const QString &TableName)
{
    // Names without quotes are stored in capitals.
    const QString stored = IsValidIdent(TableName) ? TableName.toUpper() : TableName;
    // The join gives one row per column of an index. Sorting by index name and then position keeps
    // an index's columns together and in key order, which the loop below needs. TRIM removes the
    // blanks that pad names in the system tables, and a null unique flag counts as not unique.
    const TQueryRows rows = FDatabase->Query(
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME), "
                       "COALESCE(I.RDB$UNIQUE_FLAG, 0) FROM RDB$INDICES I JOIN "
                       "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                       "WHERE I.RDB$RELATION_NAME = ? "
                       "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
        {{stored, DB::TFieldType::ftString}});
    QList<TDovIndexDef> indexes;
    for (const QVariantList &row : rows.Rows) {
        // A change of name starts a new index: rows PK A, PK B, X1 C give PK with A and B, then X1
        // with C.
        if (indexes.isEmpty() || indexes.last().Name != row.value(0).toString()) {
            indexes.append({row.value(0).toString(), {}, row.value(2).toInt() != 0});
        }
        indexes.last().Fields.append(row.value(1).toString());
    }
    return indexes;
}

void TIBDatabaseExt::StartTransaction()
{
    FDatabase->StartTransaction();
}

void TIBDatabaseExt::Commit()
{
    FDatabase->Commit();
}

void TIBDatabaseExt::Rollback()
{
    FDatabase->Rollback();
}

bool TIBDatabaseExt::InTransaction() const
{
    return FDatabase->InTransaction();
}

bool TIBDatabaseExt::FindKey(TDataSet *, const TVariant &, int)
{
    throw EDatabaseError(SDovCapabilityNotSupported);
}

std::unique_ptr<TDBRangeCursor> TIBDatabaseExt::CreateRangeCursor(const TDovRangeArgs &Args)
{
    return std::make_unique<TIBRangeCursor>(this, Args);
}

TIBRangeCursor::TIBRangeCursor(TIBDatabaseExt *Database, const TDovRangeArgs &Args)
    : TDBRangeCursor(Database->CreateTable(Args.TableName), Args)
{
    FilterByKey(Args);
}

QStringList TIBDatabaseExt::GetTableNames()
{
    // A view has a value in RDB$VIEW_BLR and is left out; a null system flag counts as 0, a user's
    // table.
    const TQueryRows rows = FDatabase->Query(
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR "
                       "IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    QStringList names;
    for (const QVariantList &row : rows.Rows)
        names.append(row.value(0).toString());
    return names;
}

bool TDovIBAdapter::BuildConnectionString(QString &ConnectionString)
{
    return EditIBConnectionString(ConnectionString);
}

std::unique_ptr<TDovConnection> TDovIBAdapter::CreateConnection()
{
    return std::make_unique<TIBDatabaseExt>();
}
