#include "adapters/ib/ibstatement.h"

#include "adapters/ib/ibstatus.h"
#include "adapters/ib/ibtransaction.h"
#include "adapters/ib/ibvalue.h"

#include <QByteArray>

namespace {

constexpr unsigned short Dialect = SQL_DIALECT_V6;
// isc_dsql_fetch's result after the last row.
constexpr ISC_STATUS EndOfCursor = 100;

} // namespace

TIBStatement::THandle::~THandle()
{
    if (Value) {
        TIBStatus Status;
        isc_dsql_free_statement(Status.Vector(), &Value, DSQL_drop);
    }
}

TIBStatement::TIBStatement(isc_db_handle *Database, TIBTransaction &Transaction, const QString &SQL)
    : FDatabase(Database), FTransaction(Transaction)
{
    TIBStatus Status;
    isc_dsql_allocate_statement(Status.Vector(), FDatabase, &FHandle.Value);
    Status.Check();
    const QByteArray Text = SQL.toUtf8();
    isc_dsql_prepare(Status.Vector(), FTransaction.Handle(), &FHandle.Value, 0, Text.constData(),
                     Dialect, FOutput.Descriptor());
    Status.Check();
    if (!FOutput.HasRoom()) {
        FOutput.SetCapacity(FOutput.Count());
        isc_dsql_describe(Status.Vector(), &FHandle.Value, Dialect, FOutput.Descriptor());
        Status.Check();
    }
    FOutput.Bind();
    FType = ReadStatementType();
}

int TIBStatement::ReadStatementType()
{
    const char Items[] = {isc_info_sql_stmt_type};
    char Buffer[16];
    TIBStatus Status;
    isc_dsql_sql_info(Status.Vector(), &FHandle.Value, sizeof(Items), Items, sizeof(Buffer),
                      Buffer);
    Status.Check();
    // isc_info_sql_stmt_type, a two-byte length, then the value.
    const short Length = short(isc_vax_integer(Buffer + 1, 2));
    return int(isc_vax_integer(Buffer + 3, Length));
}

bool TIBStatement::HasCursor() const
{
    return FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd;
}

QStringList TIBStatement::ColumnNames() const
{
    QStringList Names;
    for (int Index = 0; Index < FOutput.Count(); ++Index) {
        const XSQLVAR &Column = FOutput.Column(Index);
        Names.append(QString::fromUtf8(Column.aliasname, Column.aliasname_length));
    }
    return Names;
}

void TIBStatement::Execute()
{
    TIBStatus Status;
    if (HasCursor() || FOutput.Count() == 0)
        isc_dsql_execute(Status.Vector(), FTransaction.Handle(), &FHandle.Value, Dialect, nullptr);
    else
        isc_dsql_execute2(Status.Vector(), FTransaction.Handle(), &FHandle.Value, Dialect, nullptr,
                          FOutput.Descriptor());
    Status.Check();
}

bool TIBStatement::Fetch()
{
    TIBStatus Status;
    if (isc_dsql_fetch(Status.Vector(), &FHandle.Value, Dialect, FOutput.Descriptor()) ==
        EndOfCursor)
        return false;
    Status.Check();
    return true;
}

QVariantList TIBStatement::Row() const
{
    QVariantList Values;
    Values.reserve(FOutput.Count());
    for (int Index = 0; Index < FOutput.Count(); ++Index)
        Values.append(IBColumnValue(FOutput.Column(Index), FDatabase, FTransaction.Handle()));
    return Values;
}
