#include "adapters/ib/ibdatabase.h"

#include "adapters/ib/ibdataset.h"
#include "adapters/ib/ibparamblock.h"
#include "adapters/ib/ibstatement.h"
#include "adapters/ib/ibstatus.h"
#include "adapters/ib/ibtransaction.h"
#include "rtl/exceptions.h"
#include "rtl/memorydataset.h"

#include <QByteArray>
#include <QStringList>

static_assert(std::is_same_v<TIBHandle, isc_db_handle>);

namespace {

// Parameters that every connection passes: the user and password when
// given, UTF-8 text and a UTF-8 file name.
TIBParamBlock ConnectionParams(const QString &User, const QString &Password, const QString &CharSet)
{
    TIBParamBlock Params(isc_dpb_version1);
    if (!User.isEmpty())
        Params.AddString(isc_dpb_user_name, User.toUtf8());
    if (!Password.isEmpty())
        Params.AddString(isc_dpb_password, Password.toUtf8());
    Params.AddString(isc_dpb_lc_ctype, CharSet.toUtf8());
    Params.AddString(isc_dpb_utf8_filename, {});
    return Params;
}

// Runs Action; an EDatabaseError it raises gets the statement added on a
// line of its own.
template <typename Function> auto NamingStatement(const QString &SQL, Function Action)
{
    try {
        return Action();
    } catch (EDatabaseError &Error) {
        Error.SetMessage(Error.Message() + u'\n' + SQL);
        throw;
    }
}

} // namespace

TIBDatabase::~TIBDatabase()
{
    if (Connected()) {
        TIBStatus Status;
        isc_detach_database(Status.Vector(), &FHandle);
    }
}

void TIBDatabase::CreateDatabase(const QString &Path, const QString &User, const QString &Password,
                                 int PageSize, const QString &CharSet)
{
    Close();
    TIBParamBlock Params = ConnectionParams(User, Password, QStringLiteral("UTF8"));
    Params.AddInteger(isc_dpb_page_size, PageSize);
    Params.AddInteger(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    Params.AddString(isc_dpb_set_db_charset, CharSet.toUtf8());
    const QByteArray FileName = Path.toUtf8();
    TIBStatus Status;
    isc_create_database(Status.Vector(), 0, FileName.constData(), &FHandle, Params.Length(),
                        Params.Data(), 0);
    Status.Check();
}

void TIBDatabase::Open(const QString &Database, const QString &User, const QString &Password,
                       const QString &CharSet)
{
    Close();
    if (CharSet.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) != 0 &&
        CharSet.compare(QStringLiteral("UNICODE_FSS"), Qt::CaseInsensitive) != 0)
        throw EDatabaseError(SIBCharSetNotUTF8.arg(CharSet));
    const TIBParamBlock Params = ConnectionParams(User, Password, CharSet);
    const QByteArray FileName = Database.toUtf8();
    TIBStatus Status;
    isc_attach_database(Status.Vector(), 0, FileName.constData(), &FHandle, Params.Length(),
                        Params.Data());
    Status.Check();
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    TIBStatus Status;
    isc_detach_database(Status.Vector(), &FHandle);
    Status.Check();
}

void TIBDatabase::DropDatabase()
{
    CheckConnected();
    TIBStatus Status;
    isc_drop_database(Status.Vector(), &FHandle);
    Status.Check();
}

void TIBDatabase::CheckConnected() const
{
    if (!Connected())
        throw EDatabaseError(SDatabaseClosed);
}

void TIBDatabase::Execute(const QString &SQL)
{
    CheckConnected();
    NamingStatement(SQL, [&] {
        TIBTransaction Transaction(&FHandle, TIBTransaction::tmWrite);
        {
            TIBStatement Statement(&FHandle, Transaction, SQL);
            Statement.Execute();
        }
        Transaction.Commit();
    });
}

void TIBDatabase::ReadQuery(const QString &SQL,
                            const std::function<void(const TIBStatement &)> &Describe,
                            const std::function<void(const QVariantList &)> &Row)
{
    CheckConnected();
    NamingStatement(SQL, [&] {
        TIBTransaction Transaction(&FHandle, TIBTransaction::tmRead);
        {
            TIBStatement Statement(&FHandle, Transaction, SQL);
            Describe(Statement);
            Statement.Execute();
            if (Statement.HasCursor()) {
                while (Statement.Fetch())
                    Row(Statement.Row());
            } else if (Statement.ColumnCount() > 0) {
                Row(Statement.Row());
            }
        }
        Transaction.Commit();
    });
}

TQueryRows TIBDatabase::Query(const QString &SQL)
{
    TQueryRows Result;
    ReadQuery(
        SQL, [&Result](const TIBStatement &Statement) { Result.Columns = Statement.ColumnNames(); },
        [&Result](const QVariantList &Values) { Result.Rows.append(Values); });
    return Result;
}

std::unique_ptr<TDataSet> TIBDatabase::OpenQuery(const QString &SQL)
{
    auto DataSet = std::make_unique<TMemoryDataSet>();
    ReadQuery(
        SQL,
        [&DataSet](const TIBStatement &Statement) {
            const QStringList Names = Statement.ColumnNames();
            for (int Index = 0; Index < Statement.ColumnCount(); ++Index) {
                const XSQLVAR &Column = Statement.Column(Index);
                const DB::TFieldType Type = IBFieldType(Column);
                DataSet->FieldDefs().Add(Names.at(Index), Type, IBFieldSize(Column, Type));
            }
        },
        [&DataSet](const QVariantList &Values) { DataSet->AddRecord(VariantsFromQt(Values)); });
    DataSet->Open();
    return DataSet;
}

void TIBDatabase::ExecuteScript(const QString &Script)
{
    for (const QString &Statement : SplitSQLScript(Script, {}, {}, QStringLiteral("SET TERM")))
        Execute(Statement);
}
