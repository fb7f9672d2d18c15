/*
 * Opens and closes one database connection and runs SQL, version and schema commands on it. SQL
 * enters through EnterCommand, which refuses a second command, connects on demand and keeps the
 * entry busy until the guard it returns is gone; RunCommand then passes the command to the adapter
 * or, for an external entry, to the automation client. SetConnected changes the shared state
 * (handle, adapter, cached schema) and runs the connection scripts in a fixed order. The profile
 * methods turn an entry into one line of settings and back.
 */
#include "data/connections/databasedescription.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databases.h"
#include "data/connections/profileline.h"
#include "data/memory/dovdataset.h"
#include "data/memory/fetchdataset.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

// Shows the hourglass while a command runs, when there is a screen.
class TWaitCursor
{
public:
    // The cast gives null in a console program or without an application object. FShown keeps that
    // answer so that the destructor restores only a cursor set here; Qt stacks override cursors,
    // so each set needs exactly one restore.
    TWaitCursor() : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool FShown;
};

// A new open dataset of the rows of a result packet (as an automation client
// answers); on failure nothing is left.
std::unique_ptr<TDataSet> ResultPacketDataSet(const TVariant &Packet)
{
    auto dataSet = std::make_unique<TDovDataSet>();
    dataSet->LoadResultPacket(Packet, true);
    dataSet->Open();
    return dataSet;
}

// Handlers run from here may call back into the same entry, so RunSQL calls this only while it
// holds its busy guard.
void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace

TDovDatabaseDescription::TDovDatabaseDescription(bool IsExternal)
    : FIsExternal(IsExternal), FParams(std::make_unique<TStringList>())
{}

TDovDatabaseDescription::~TDovDatabaseDescription()
{
    // Closing can raise, for instance when the entry is busy, and an exception leaving a
    // destructor ends the program. It goes to the application's handler instead, or is dropped
    // when none is set.
    try {
        SetConnected(false);
    } catch (const Exception &e) {
        if (DatabaseDescriptions().ApplicationErrorHandler)
            DatabaseDescriptions().ApplicationErrorHandler(e);
    }
    if (OnDestroy)
        OnDestroy(this);
}

int TDovDatabaseDescription::GetID()
{
    // 0 stands for "no id yet"; the number drawn here stays, because the profile line and the keys
    // of stored passwords use it.
    if (FID == 0)
        FID = DatabaseDescriptions().GetNextID();
    return FID;
}

void TDovDatabaseDescription::SetIDText(const QString &Text)
{
    // Text that is no number gives 0, and GetID then draws a fresh id later. A text of "7" gives 7
    // and raises the list's maximum, so the next id drawn is at least 8.
    FID = StrToIntDef(Text.trimmed(), 0);
    DatabaseDescriptions().RaiseMaxID(FID);
}

QString TDovDatabaseDescription::GetProfileString()
{
    // Draws the id before FID is written below; otherwise a new entry would be saved with id 0.
    GetID();
    TStringList params;
    // The passwords are cleared in a copy, so the live parameters keep theirs for the next
    // connect.
    params.Assign(FParams.get());
    ClearPasswordParams(&params);
    const QStringList fields = {AdapterName,        ConnectionString, TargetDB,
                                params.CommaText(), IntToStr(FID),    FAfterOpenScript,
                                FBeforeCloseScript};
    return ComposeProfileLine(DatabaseName, fields);
}

bool TDovDatabaseDescription::SetProfileLine(const QString &Name, const QString &Value)
{
    bool damaged = false;
    // The name is set even when the line turns out damaged, so that LoadFromProfile can name the
    // connection in its message; the other fields change only after the check.
    DatabaseName = ProfileLineName(Name, Value, &damaged);
    SplitProfileValue(Value, &damaged);
    if (damaged)
        return false;
    SetProfileString(Value);
    return true;
}

void TDovDatabaseDescription::SetProfileString(const QString &Value)
{
    QStringList fields = SplitProfileValue(Value);
    // A value with fewer than seven fields is padded with null strings, so the indexes below
    // always exist. A null first field leaves the default adapter name in place.
    fields.resize(7);
    if (!fields.first().isNull())
        AdapterName = fields.first();
    ConnectionString = fields[1];
    TargetDB = fields[2];
    FParams->SetCommaText(fields[3]);
    SetIDText(fields[4]);
    SetAfterOpenScript(fields[5]);
    SetBeforeCloseScript(fields[6]);
}

void TDovDatabaseDescription::Assign(const TDovDatabaseDescription *Source)
{
    if (!Source)
        return;
    // Closes with the old adapter and settings before they are overwritten; a busy connection
    // raises here with nothing copied. The id is not copied, so the entry keeps its own key in the
    // password store.
    SetConnected(false);
    ConnectionString = Source->ConnectionString;
    FIsExternal = Source->FIsExternal;
    DatabaseName = Source->DatabaseName;
    TargetDB = Source->TargetDB;
    AdapterName = Source->AdapterName;
    FParams->Assign(Source->FParams.get());
    FAfterOpenScript = Source->FAfterOpenScript;
    FBeforeCloseScript = Source->FBeforeCloseScript;
}

QString TDovDatabaseDescription::GetDisplayText() const
{
    return DatabaseName + QStringLiteral(" - ") + TargetDB + QStringLiteral(" via ") + AdapterName;
}

void TDovDatabaseDescription::CheckNotBusy() const
{
    if (FBusy > 0)
        throw EDatabaseError(Format(SConnectionBusy, {DatabaseName}));
}

TDovDatabaseDescription::TBusyGuard TDovDatabaseDescription::EnterCommand()
{
    // The check is needed here too, since SetConnected returns early when already connected. The
    // guard is taken only after connecting, because the after-open script runs through this same
    // method and would be refused if the entry were already busy.
    CheckNotBusy();
    SetConnected(true);
    return TBusyGuard(FBusy);
}

void TDovDatabaseDescription::SetConnected(bool Value)
{
    if (FConnected == Value)
        return;
    CheckNotBusy();
    // Results still fetching read from this connection, so they copy their rows before the script
    // runs and the handle goes.
    if (!Value)
        FinishOpenResults();
    if (!FIsExternal) {
        if (Value) {
            std::shared_ptr<IDovOrvaneAdapter> adapter = GetDBAdapter(AdapterName);
            // Handle is 0 while the adapter tries to open, and FAdapter is set only after success,
            // so a failed open leaves the entry disconnected.
            Handle = 0;
            Handle = adapter->OpenConnection(DatabaseName, AdapterName, ConnectionString,
                                             FParams->CommaText());
            if (Handle == 0)
                throw EDatabaseError(Format(SUnableToOpenConnection, {DatabaseName}));
            FAdapter = std::move(adapter);
        } else {
            // Runs while FConnected is still true; after it is cleared, the script's EnterCommand
            // would open the connection again.
            RunConnectionScript(false);
            // The entry is already fully disconnected when the adapter is called, so an exception
            // from CloseConnection cannot leave a stale handle behind. The local pointer keeps the
            // adapter alive for that call.
            std::shared_ptr<IDovOrvaneAdapter> adapter = std::move(FAdapter);
            const int handle = std::exchange(Handle, 0);
            FConnected = false;
            FSchema.reset();
            adapter->CloseConnection(handle);
        }
    } else if (!Value) {
        RunConnectionScript(false);
    }
    // Must be set before the after-open script, whose EnterCommand would otherwise call back into
    // here and connect a second time.
    FConnected = Value;
    if (FConnected)
        RunConnectionScript(true);
    else
        FSchema.reset();
    if (OnConnectionChange)
        OnConnectionChange(this);
}

void TDovDatabaseDescription::RunConnectionScript(bool AfterOpen)
{
    const QString &script = AfterOpen ? FAfterOpenScript : FBeforeCloseScript;
    if (script.isEmpty())
        return;
    // A failing script is reported but not raised again, so it stops neither the opening nor the
    // closing of the connection.
    try {
        ExecuteSQL(script);
    } catch (Exception &e) {
        e.SetMessage(Format(SConnectionScriptError, {AfterOpen ? QStringLiteral("after open")
                                                               : QStringLiteral("before close"),
                                                     e.Message()}));
        if (DatabaseDescriptions().ApplicationErrorHandler)
            DatabaseDescriptions().ApplicationErrorHandler(e);
    }
}

int TDovDatabaseDescription::ExecuteCommand(int Command, TDovCommandData &Data)
{
    // Neither connects nor marks the entry busy; callers in this class do that through
    // EnterCommand. An external entry has no adapter and raises here.
    if (!FAdapter)
        throw EDatabaseError(Format(SUnableToOpenConnection, {DatabaseName}));
    const int result = FAdapter->ExecuteCommand(Handle, Command, Data);
    // On failure the adapter's message is taken from Data.Value, so a normal return is always 0.
    if (result != 0)
        throw EDatabaseError(SDataAdapterError + VarToStr(Data.Value));
    return result;
}

void TDovDatabaseDescription::RunCommand(int Command, TDovCommandData &Data)
{
    if (FIsExternal)
        DatabaseDescriptions().FireDatabaseVerb(Handle, Command, Data);
    else
        ExecuteCommand(Command, Data);
}

void TDovDatabaseDescription::ExecuteSQL(const QString &SQL, std::unique_ptr<TDataSet> *ResultSet)
{
    RunSQL(SQL, false, ResultSet);
}

void TDovDatabaseDescription::OpenResult(const QString &SQL, std::unique_ptr<TDataSet> &ResultSet,
                                         int FirstRecords)
{
    // The old result is freed before the SQL runs, so the caller holds null if the statement
    // raises.
    ResultSet.reset();
    std::unique_ptr<TDataSet> returned;
    RunSQL(SQL, true, &returned);
    // A TDovDataSet already holds its rows in memory, and no dataset means no rows; neither needs
    // the fetching wrapper.
    if (!returned || qobject_cast<TDovDataSet *>(returned.get())) {
        ResultSet = std::move(returned);
        return;
    }
    if (!returned->GetActive())
        returned->Open();
    auto result = std::make_unique<TDovFetchDataSet>(std::move(returned));
    result->FetchRows(FirstRecords);
    if (result->CanFetchMore()) {
        // Drops the entries of results freed since, then notes this one for FinishOpenResults. The
        // QPointer follows the object, so moving its owner to the caller below does no harm.
        FOpenResults.removeAll(nullptr);
        FOpenResults.append(result.get());
    }
    ResultSet = std::move(result);
}

void TDovDatabaseDescription::FinishOpenResults()
{
    // The list is emptied first and each result tried by itself, so one failed copy does not keep
    // the others from finishing.
    for (const QPointer<TDovFetchDataSet> &result : std::exchange(FOpenResults, {}))
        if (result) {
            try {
                result->FetchAll();
            } catch (const Exception &) {
                // The result keeps the records copied and the error's message.
            }
        }
}

void TDovDatabaseDescription::RunSQL(const QString &SQL, bool Cursor,
                                     std::unique_ptr<TDataSet> *ResultSet)
{
    TWaitCursor cursor;
    // Taken before events are processed, so that a click handled meanwhile cannot close the
    // connection or start another command on it.
    TBusyGuard busy = EnterCommand();
    TDovCommandData data{TVariant(SQL)};
    ProcessPendingEvents();
    const bool opensCursor = Cursor && !FIsExternal && FAdapter && FAdapter->OpensCursors();
    RunCommand(opensCursor ? adcOpenCursor : adcExecuteSQL, data);
    // An answer comes either as a dataset or as a packet of rows in Value, which is loaded into
    // memory. With neither, the caller's pointer is left alone.
    if (ResultSet && data.DataSet)
        *ResultSet = std::move(data.DataSet);
    else if (ResultSet && VarIsArray(data.Value))
        *ResultSet = ResultPacketDataSet(data.Value);
    ProcessPendingEvents();
}

QStringList TDovDatabaseDescription::ExecuteApart(const QList<QStringList> &Runs)
{
    if (FIsExternal)
        throw EDatabaseError(Format(SApartNotSupported, {DatabaseName}));
    TWaitCursor cursor;
    TBusyGuard busy = EnterCommand();
    QList<TVariant> runs;
    for (const QStringList &run : Runs) {
        QList<TVariant> statements;
        for (const QString &statement : run)
            statements.append(TVariant(statement));
        runs.append(VarArrayOf(statements));
    }
    TDovCommandData data{VarArrayOf(runs)};
    ExecuteCommand(adcExecuteApart, data);
    QStringList values;
    // One text per run even when the answer is shorter: with three runs and values at 0 and 1, the
    // third gets a null string. Null differs from an empty text the statement returned.
    for (int i = 0; i < Runs.size(); ++i) {
        const TVariant value = VarIsArray(data.Value) && i <= VarArrayHighBound(data.Value, 1)
                                   ? data.Value[VarArrayLowBound(data.Value, 1) + i]
                                   : Null();
        values.append(VarIsNull(value) ? QString() : VarToStr(value));
    }
    return values;
}

void TDovDatabaseDescription::SendSystemTable(const QString &Name)
{
    if (FIsExternal)
        return;
    TDovCommandData table{TVariant(Name)};
    RunCommand(adcSetSystemTable, table);
}

int TDovDatabaseDescription::ReadSchemaVersion()
{
    const auto &name = DatabaseDescriptions().DocumentSystemTableName;
    return ReadSchemaVersionFrom(name ? name() : QString());
}

int TDovDatabaseDescription::ReadSchemaVersionFrom(const QString &SystemTableName)
{
    TBusyGuard busy = EnterCommand();
    TDovCommandData data;
    // The table is named first, since the version command itself carries no table name.
    SendSystemTable(SystemTableName);
    RunCommand(adcGetVersion, data);
    Version = StrToVersion(VarToStr(data.Value));
    return Version;
}

void TDovDatabaseDescription::WriteSchemaVersion(int AVersion)
{
    const QString text = VersionToStr(AVersion);
    TBusyGuard busy = EnterCommand();
    const auto &name = DatabaseDescriptions().DocumentSystemTableName;
    SendSystemTable(name ? name() : QString());
    TDovCommandData data{TVariant(text)};
    RunCommand(adcSetVersion, data);
    // Reached only when the command succeeded, so Version never holds a number that failed to be
    // written.
    Version = AVersion;
}

int TDovDatabaseDescription::ReverseEngineer(TDatabaseSchema *Schema, bool DropSystemTable,
                                             const TReverseEngineerContext &Context)
{
    int notRead = 0;
    const QString targetDB = Schema->GetTargetDB();
    TWaitCursor cursor;
    // Puts the target engine back on every way out, also after an exception, whatever the loading
    // did to it.
    TScopeExit restore([&] { Schema->SetTargetDB(targetDB); });
    QString systemTable = Schema->GetSystemTableName().trimmed();
    if (systemTable.isEmpty())
        systemTable = QStringLiteral("SysTable");
    // No guard is held across the catalog read: each query goes through ExecuteSQL, which takes
    // its own and would be refused under an outer one.
    CheckNotBusy();
    SetConnected(true);
    TEngineProfilePtr profile = GetEngineProfile(targetDB);
    if (profile->SupportsReverseEngineering()) {
        notRead = ReverseEngineerSchema(
            *profile, Schema,
            [this](const QString &SQL) {
                std::unique_ptr<TDataSet> result;
                ExecuteSQL(SQL, &result);
                return result;
            },
            Context);
    } else {
        TBusyGuard busy = EnterCommand();
        TDovCommandData data;
        SendSystemTable(systemTable);
        RunCommand(adcReverseEngineer, data);
        Schema->LoadFromString(VarArrayToStr(data.Value));
        profile->UpdateSQLFieldTypes(Schema);
    }
    if (DropSystemTable)
        delete Schema->GetTableDefs()->Find(systemTable);
    return notRead;
}

TDatabaseSchema *TDovDatabaseDescription::GetSchema()
{
    return FSchema ? FSchema.get() : ReadSchema();
}

TDatabaseSchema *TDovDatabaseDescription::ReadSchema()
{
    auto schema = std::make_unique<TDatabaseSchema>();
    schema->SetTargetDB(TargetDB);
    // Filled apart from the cache. The pointer returned belongs to the entry and dies with the
    // next ReadSchema or disconnect.
    ReverseEngineer(schema.get(), true);
    FSchema = std::move(schema);
    return FSchema.get();
}

void TDovDatabaseDescription::HandlePragma(QObject *, const QString &PragmaText)
{
    const qsizetype colon = PragmaText.indexOf(u':');
    if (colon < 0 || !SameText(PragmaText.left(colon).trimmed(), QStringLiteral("ASSERT")))
        return;
    const QString sql = PragmaText.mid(colon + 1).trimmed();
    std::unique_ptr<TDataSet> result;
    try {
        ExecuteSQL(sql, &result);
    } catch (const Exception &e) {
        throw EDatabaseError(Format(SPragmaFailed, {sql, e.Message()}));
    }
    // Holds when the first field of the first row is a non-zero number: a count of 3 passes, while
    // 0, no rows or no result at all fail.
    const bool holds = result && result->FieldCount() > 0 && !result->IsEmpty() &&
                       result->Fields(0)->AsInteger() != 0;
    if (!holds)
        throw EDatabaseError(Format(SAssertionFailed, {sql}));
}
