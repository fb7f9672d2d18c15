// The document module with an automation client attached: the document it
// hands over and takes back, its connections and its events.
#include "app/document/automationclient.h"
#include "app/document/document.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"

#include <QFileInfo>

// Connects the document to an automation client and exchanges the schema with it as text.
// Attaching a client installs two callbacks that forward database requests to it, and detaching
// clears them and drops the connections it supplied. Incoming text passes through
// LoadFromAutomation, which needs an attached client, and is then combined with the diagram file
// found at the client's module path.
TDovAutomationClient::~TDovAutomationClient() = default;

void TdmSchema::SetAutomationObject(TDovAutomationClient *Client)
{
    // Setting the same client again keeps its connections; only a change of client or a detach
    // removes them.
    if (FAutomationObject && FAutomationObject != Client)
        RemoveClientDatabases();
    FAutomationObject = Client;
    TDovDatabases &databases = DatabaseDescriptions();
    if (!Client) {
        OnEnumDatabases = nullptr;
        databases.OnDatabaseVerb = nullptr;
        return;
    }
    // Both callbacks hold the bare pointer, so the client must stay alive until another call here
    // replaces or clears them.
    OnEnumDatabases = [Client] { Client->FireEnumDatabases(); };
    databases.OnDatabaseVerb = [Client](int Handle, int Verb, TDovCommandData &Data) {
        return Client->FireDatabaseVerb(Handle, Verb, Data);
    };
}

void TdmSchema::RemoveClientDatabases()
{
    TDovDatabases &list = DatabaseDescriptions();
    // Deleting shifts later entries down, so the walk runs backwards: going forwards, removing
    // entry 0 would move entry 1 into its place and skip it.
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
    // The client's module path names the diagram file of its schema.
    const QString modulePath = FAutomationObject->ModulePath();
    LoadDocument(modulePath, false, [this, &Text, &modulePath] {
        FDiagram->SetDocumentStored(false);
        ReadDocument(FDocumentFileName, [this, &Text, &modulePath](TSchemaLoader &) {
            try {
                FSchema->LoadFromString(Text);
            } catch (...) {
                // A failed parse may leave half a schema behind, so it is emptied before the error
                // travels on.
                FSchema->Clear();
                throw;
            }
            if (!modulePath.isEmpty() && QFileInfo::exists(FDocumentFileName))
                ReadingFile(FDocumentFileName,
                            [this] { FDiagram->LoadFromFile(FDocumentFileName); });
            // The copy the diagram keeps of the schema is the newer one.
            if (TComponent *stored = FDiagram->GetStoredComponent(TDiagram::StoredDocumentName))
                FSchema->Assign(stored);
            // Removed only after Assign, which reads from it.
            FDiagram->RemoveStoredComponent(TDiagram::StoredDocumentName);
            FDiagram->VersionHistory(true);
        });
    });
}
