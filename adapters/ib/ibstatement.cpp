/*
 * Takes one SQL text from preparation to its rows through the client library's DSQL calls. The
 * constructor allocates, prepares and describes, so the other methods find filled descriptors and
 * a known statement type. Execute binds the parameter values and runs the statement. The rows of a
 * select are then read by calling Fetch and Row in turn, while the single row of any other
 * statement with output columns is ready for Row straight after Execute. All rows pass through the
 * same FOutput buffers, so a new one overwrites the last.
 */
#include "adapters/ib/ibstatement.h"

#include "adapters/ib/ibcharset.h"
#include "adapters/ib/ibstatus.h"
#include "adapters/ib/ibtransaction.h"
#include "adapters/ib/ibvalue.h"

#include <QByteArray>

namespace {

constexpr unsigned short Dialect = SQL_DIALECT_V6;
// isc_dsql_fetch's result after the last row.
constexpr ISC_STATUS EndOfCursor = 100;

} // namespace

// As a member with its own destructor, the handle is dropped even when the constructor of
// TIBStatement throws after allocating it. The status goes unchecked because a destructor must not
// throw.
TIBStatement::THandle::~THandle()
{
    if (Value) {
        TIBStatus status;
        isc_dsql_free_statement(status.Vector(), &Value, DSQL_drop);
    }
}

TIBStatement::TIBStatement(isc_db_handle *Database, TIBTransaction &Transaction, const QString &SQL,
                           const TIBCharSet &CharSet)
    : FDatabase(Database), FTransaction(Transaction), FCharSet(CharSet)
{
    const QByteArray text = FCharSet.Encode(SQL);
    TIBStatus status;
    isc_dsql_allocate_statement(status.Vector(), FDatabase, &FHandle.Value);
    status.Check();
    isc_dsql_prepare(status.Vector(), FTransaction.Handle(), &FHandle.Value, 0, text.constData(),
                     Dialect, FOutput.Descriptor());
    status.Check();
    // FOutput starts with room for one column. A select of three reports sqld 3 against sqln 1, so
    // the descriptor grows to 3 and must be described again, as SetCapacity discards what it held.
    if (!FOutput.HasRoom()) {
        FOutput.SetCapacity(FOutput.Count());
        isc_dsql_describe(status.Vector(), &FHandle.Value, Dialect, FOutput.Descriptor());
        status.Check();
    }
    // Bind sizes the value memory from the described types and lengths, so it has to follow the
    // final describe. FInput is left unbound here: FParams.Fill points it at the values on each
    // Execute.
    FOutput.Bind();
    isc_dsql_describe_bind(status.Vector(), &FHandle.Value, Dialect, FInput.Descriptor());
    status.Check();
    if (!FInput.HasRoom()) {
        FInput.SetCapacity(FInput.Count());
        isc_dsql_describe_bind(status.Vector(), &FHandle.Value, Dialect, FInput.Descriptor());
        status.Check();
    }
    FType = ReadStatementType();
}

int TIBStatement::ReadStatementType()
{
    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16];
    TIBStatus status;
    isc_dsql_sql_info(status.Vector(), &FHandle.Value, sizeof(items), items, sizeof(buffer),
                      buffer);
    status.Check();
    // isc_info_sql_stmt_type, a two-byte length, then the value.
    const short length = short(isc_vax_integer(buffer + 1, 2));
    return int(isc_vax_integer(buffer + 3, length));
}

bool TIBStatement::HasCursor() const
{
    return FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd;
}

QStringList TIBStatement::ColumnNames() const
{
    QStringList names;
    for (int index = 0; index < FOutput.Count(); ++index) {
        const XSQLVAR &column = FOutput.Column(index);
        // The length is passed along because the alias is a counted text, not a zero-terminated
        // one.
        names.append(FCharSet.Decode(column.aliasname, column.aliasname_length));
    }
    return names;
}

void TIBStatement::Execute(const TDovBoundValues &Params)
{
    FParams.Fill(FInput, Params, FDatabase, FTransaction.Handle(), FCharSet);
    XSQLDA *input = FInput.Count() > 0 ? FInput.Descriptor() : nullptr;
    TIBStatus status;
    // A cursor's rows arrive later through Fetch, and without output columns there is nothing to
    // receive. Only the remaining case needs execute2, which writes its one row into FOutput at
    // once.
    if (HasCursor() || FOutput.Count() == 0)
        isc_dsql_execute(status.Vector(), FTransaction.Handle(), &FHandle.Value, Dialect, input);
    else
        isc_dsql_execute2(status.Vector(), FTransaction.Handle(), &FHandle.Value, Dialect, input,
                          FOutput.Descriptor());
    status.Check();
}

qint64 TIBStatement::RowsAffected()
{
    const char items[] = {isc_info_sql_records};
    char buffer[128] = {};
    TIBStatus status;
    isc_dsql_sql_info(status.Vector(), &FHandle.Value, sizeof items, items, sizeof buffer, buffer);
    status.Check();
    if (buffer[0] != isc_info_sql_records)
        return 0;
    // The counts follow as items of a tag, a two-byte length and the value.
    qint64 count = 0;
    const char *end = buffer + sizeof buffer;
    // The first three bytes are the outer item's tag and length. An update of 5 rows then appears
    // as its tag, the length 4 and the value 5: count becomes 5 and p moves on by 3 + 4 bytes.
    // Other items, such as the count of selected rows, are stepped over.
    for (const char *p = buffer + 3; p + 3 <= end && *p != isc_info_end;) {
        const char item = *p;
        const short length = short(isc_vax_integer(p + 1, 2));
        p += 3;
        // Keeps both the read and the next step inside the buffer when a length does not fit.
        if (length < 0 || p + length > end)
            break;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            count += isc_vax_integer(p, length);
        p += length;
    }
    return count;
}

bool TIBStatement::Fetch()
{
    TIBStatus status;
    // The end of the rows is a return value, not an error, so it is told apart before Check.
    if (isc_dsql_fetch(status.Vector(), &FHandle.Value, Dialect, FOutput.Descriptor()) ==
        EndOfCursor)
        return false;
    status.Check();
    return true;
}

QVariantList TIBStatement::Row() const
{
    QVariantList values;
    values.reserve(FOutput.Count());
    // Blob columns hold just an id in the buffer and are read from the server here, so the
    // transaction must still be open.
    for (int index = 0; index < FOutput.Count(); ++index)
        values.append(
            IBColumnValue(FOutput.Column(index), FDatabase, FTransaction.Handle(), FCharSet));
    return values;
}
