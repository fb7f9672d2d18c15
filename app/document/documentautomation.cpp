// The document module with an automation client attached: the document it
// hands over and takes back, its connections and its events.
#include "app/document/automationclient.h"
#include "app/document/document.h"

#include "app/common/categories.h"
#include "app/document/historyupgrade.h"
#include "app/options/options.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"

#include <QFileInfo>

TDovAutomationClient::~TDovAutomationClient() = default;

void TdmSchema::SetAutomationObject(TDovAutomationClient *Client)
{
    if (FAutomationObject && FAutomationObject != Client)
        RemoveClientDatabases();
    FAutomationObject = Client;
    TDovDatabases &databases = DatabaseDescriptions();
    if (!Client) {
        OnEnumDatabases = nullptr;
        databases.OnDatabaseVerb = nullptr;
        return;
    }
    OnEnumDatabases = [Client] { Client->FireEnumDatabases(); };
    databases.OnDatabaseVerb = [Client](int Handle, int Verb, TDovCommandData &Data) {
        return Client->FireDatabaseVerb(Handle, Verb, Data);
    };
}

void TdmSchema::RemoveClientDatabases()
{
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Items(i)->IsExternal())
            list.Delete(i);
}

void TdmSchema::SetSchemaText(const QByteArray &Text)
{
    LoadFromAutomation(Text);
}

QByteArray TdmSchema::GetSchemaText() const
{
    return FSchema->SaveToString();
}

void TdmSchema::LoadFromAutomation(const QByteArray &Text)
{
    if (!FAutomationObject)
        throw Exception(SNoAutomationClient);
    ResetCategories(nullptr);
    ClearHistory();
    CloseAllEditors();
    FLayoutOfferWaiting = false;
    {
        // The document is consistent whatever the client handed over.
        const TScopeExit tail([this] {
            FinishLoad();
            FModified = false;
            FPartlyLoaded = false;
            DoChange(this);
        });
        try {
            FSchema->LoadFromString(Text);
        } catch (...) {
            FSchema->Clear();
            throw;
        }
        const QString modulePath = FAutomationObject->ModulePath();
        FDocumentFileName =
            modulePath.isEmpty() ? SNewSchemaName : QFileInfo(modulePath).absoluteFilePath();
        UnlockFile();
        FDiagram->BeginUpdate();
        const TScopeExit endUpdate([this] { FDiagram->EndUpdate(); });
        FDiagram->Clear();
        FDiagram->SetDocumentStored(false);
        if (!modulePath.isEmpty() && QFileInfo::exists(FDocumentFileName)) {
            CheckFileLock(FDocumentFileName, true);
            FDiagram->LoadFromFile(FDocumentFileName);
            LockFile();
        }
        // The copy the diagram keeps of the schema is the newer one.
        if (TComponent *stored = FDiagram->GetStoredComponent(TDiagram::StoredDocumentName))
            FSchema->Assign(stored);
        FDiagram->RemoveStoredComponent(TDiagram::StoredDocumentName);
        FDiagram->VersionHistory(true);
        if (FSchema->GetTargetDB().isEmpty())
            FSchema->SetTargetDB(AppOptions()->FTargetDB);
        UpgradeVersionHistory(FDiagram);
        UpdateDiagramSQLFieldTypes(FDiagram);
    }
    UpdateHighlighterNames();
    UpdateHighlighterWords();
    RestoreEditedPages();
    ResetCategories(FSchema);
}
