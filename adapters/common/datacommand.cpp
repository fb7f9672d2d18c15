/*
 * Runs a table, a query or a statement through a connection's datasets and hands the result out
 * row by row as named values. Preparing builds the dataset, merges the parameters and describes
 * the result columns. Execute sends the current parameter values, opens or runs the dataset and
 * loads the first row, and Next loads the following ones. A change of type, text or provider drops
 * the dataset. The provider is held by plain pointer, so it must stay alive while the command uses
 * it.
 */
#include "adapters/common/datacommand.h"

#include "adapters/common/dovconnection.h"
#include "adapters/common/sqldatasets.h"

#include "data/types/fieldtypemap.h"
#include "data/types/parameters.h"

#include "rtl/text/exceptions.h"

TDovDataCommand::TDovDataCommand(IDovDataProvider *Provider)
    : FParams(std::make_unique<TDovParameters>(this)),
      FFields(std::make_unique<TDovParameters>(this)), FProvider(Provider)
{
    if (!Provider)
        throw EDatabaseError(SDovInvalidProvider);
}

TDovDataCommand::~TDovDataCommand() = default;

void TDovDataCommand::SetCommandType(int Value)
{
    // The dataset was built for the old type, so it goes before the field changes. Setting the
    // same value again unprepares the command too.
    SetPrepared(false);
    FCommandType = Value;
}

void TDovDataCommand::SetCommandText(const QString &Value)
{
    SetPrepared(false);
    FCommandText = Value;
}

void TDovDataCommand::SetProvider(IDovDataProvider *Value)
{
    SetPrepared(false);
    FProvider = Value;
}

void TDovDataCommand::CheckPrepared() const
{
    if (!FPrepared)
        throw EDatabaseError(SDovCommandNotPrepared);
}

void TDovDataCommand::CheckProvider()
{
    if (!FProvider)
        throw EDatabaseError(SDovProviderNotAssigned);
    FProvider->SetConnected(true);
}

namespace {

// Null passes through as null, so that a command can be left without provider. A provider that is
// no TDovConnection is refused, because the datasets are made by that class.
TDovConnection *DatabaseOf(IDovDataProvider *Provider)
{
    auto *database = dynamic_cast<TDovConnection *>(Provider);
    if (Provider && !database)
        throw EDatabaseError(SDovInvalidProvider);
    return database;
}

} // namespace

TDovDataSetCommand::TDovDataSetCommand(IDovDataProvider *Provider)
    : TDovDataCommand(Provider), FDatabase(DatabaseOf(Provider))
{}

TDovDataSetCommand::~TDovDataSetCommand()
{
    // Within a destructor this call reaches this class's DoUnprepare, not an override, so a
    // derived class has to release its own state in its own destructor.
    DoUnprepare();
}

void TDovDataSetCommand::SetProvider(IDovDataProvider *Value)
{
    // The new provider is converted before anything changes, so a refused one leaves the command
    // prepared on its old connection.
    TDovConnection *database = DatabaseOf(Value);
    TDovDataCommand::SetProvider(Value);
    FDatabase = database;
}

void TDovDataSetCommand::SetPrepared(bool Value)
{
    if (Value == FPrepared)
        return;
    if (Value)
        DoPrepare();
    else
        DoUnprepare();
}

// Builds the dataset in a local pointer and moves it into FDataSet once its definitions are read.
// Any failure drops what was built and is raised again, so FPrepared is true only after every step
// has succeeded.
void TDovDataSetCommand::DoPrepare()
{
    FPrepared = false;
    CheckProvider();
    try {
        if (CommandType() == dctTable) {
            std::unique_ptr<TDovTableDataSet> table = FDatabase->CreateTable(CommandText());
            table->UpdateFieldDefs();
            FDataSet = std::move(table);
        } else {
            std::unique_ptr<TDovQueryDataSet> query = FDatabase->CreateQuery(CommandText());
            // The query's parameters are merged with the command's by name. If the query has A and
            // B and the command only A, A takes the command's types and B is added to the command
            // with the query's value.
            TDovParameters params(nullptr);
            FDatabase->GetParams(query.get(), &params);
            for (int i = 0; i < params.Count(); ++i) {
                TDovParameter *param = params[i];
                if (const TDovParameter *own = Params()->FindParam(param->GetName())) {
                    param->SetDataType(own->GetDataType());
                    param->SetParamType(own->GetParamType());
                } else {
                    Params()
                        ->AddParameter(param->GetName(), param->GetParamType(), 0, ddtUnknown)
                        ->SetValue(param->GetValue());
                }
            }
            // Only the types go back to the query at this point; the command's values reach it in
            // Execute.
            FDatabase->SetParams(query.get(), &params);
            if (CommandType() == dctQuery)
                query->UpdateFieldDefs();
            FDataSet = std::move(query);
        }
        Fields()->Clear();
        const TFieldDefs &defs = FDataSet->FieldDefs();
        for (int i = 0; i < defs.Count(); ++i)
            Fields()->AddParameter(defs.Items(i).Name, dptOutput, defs.Items(i).Size,
                                   FieldTypeToDataType(defs.Items(i).DataType));
    } catch (...) {
        DoUnprepare();
        throw;
    }
    FPrepared = true;
}

void TDovDataSetCommand::DoUnprepare()
{
    FDataSet.reset();
    FEof = true;
    FPrepared = false;
}

void TDovDataSetCommand::Execute()
{
    // This cannot be left to DoPrepare: SetPrepared(true) returns at once on a prepared command
    // and would not reopen a closed connection.
    CheckProvider();
    SetPrepared(true);
    FEof = false;
    if (CommandType() == dctStatement) {
        // The statement runs with the values the parameters hold now.
        auto *query = static_cast<TDovQueryDataSet *>(FDataSet.get());
        FDatabase->SetParams(query, Params());
        query->ExecSQL();
        TDovParameters params(nullptr);
        FDatabase->GetParams(query, &params);
        // Output, input-output and result parameters are copied back by name, and added when the
        // command lacks them. Plain inputs keep the command's values.
        for (int i = 0; i < params.Count(); ++i) {
            const TDovParameter *param = params[i];
            if (param->GetParamType() != dptOutput && param->GetParamType() != dptInputOutput &&
                param->GetParamType() != dptResult)
                continue;
            TDovParameter *own = Params()->FindParam(param->GetName());
            if (!own)
                own = Params()->AddParameter(param->GetName(), param->GetParamType(),
                                             param->GetDataSize(), param->GetDataType());
            own->SetValue(param->GetValue());
        }
    } else {
        // Closing first makes a second Execute read the rows again with the parameter values of
        // now.
        FDataSet->Close();
        if (CommandType() == dctQuery)
            FDatabase->SetParams(FDataSet.get(), Params());
        FDataSet->Open();
    }
    FetchRow();
}

void TDovDataSetCommand::FetchRow()
{
    // Clearing comes before the end test, so that past the last row no values of that row remain.
    Fields()->ClearValues();
    FEof = FDataSet->Eof();
    if (FEof)
        return;
    for (int i = 0; i < FDataSet->FieldCount(); ++i)
        Fields()->SetParamValue(FDataSet->Fields(i)->FieldName(), FDataSet->Fields(i)->Value());
}

void TDovDataSetCommand::Next()
{
    CheckPrepared();
    FDataSet->Next();
    FetchRow();
}

bool TDovDataSetCommand::GetEof() const
{
    CheckPrepared();
    return !FDataSet->GetActive() || FEof;
}

void TDovDataSetCommand::BeginFetch()
{
    CheckPrepared();
    FDataSet->DisableControls();
}

// Has to meet the same prepared dataset as BeginFetch, since the controls are disabled on the
// dataset itself. Only the dataset goes back to its first row; Fields and FEof stay as the last
// fetch left them.
void TDovDataSetCommand::EndFetch()
{
    CheckPrepared();
    FDataSet->EnableControls();
    if (FDataSet->GetActive())
        FDataSet->First();
}
