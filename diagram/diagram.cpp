/*
 * Binds a diagram to a document and moves the diagram's own components to and from a file. Those
 * components are found by name, not through kept pointers, so loading, saving and the version
 * history all rely on FindComponent. Saving refreshes the stored copy and then writes; loading
 * clears, reads and then assigns the bound document from the copy.
 */
#include "diagram/diagram.h"

#include "rtl/classregistry.h"
#include "rtl/exceptions.h"
#include "rtl/fileio.h"
#include "rtl/filer.h"
#include "schema/versions/versionhistory.h"

const QString TDiagram::StoredDocumentName = QStringLiteral("StoredDocument");
const QString TDiagram::VersionHistoryName = QStringLiteral("VersionHistory");

namespace {

// Diagram documents, and the version histories they hold, are read from streams.
const bool Registered = [] {
    RegisterClass<TDiagram>();
    RegisterVersionHistoryClasses();
    return true;
}();

} // namespace

TDiagram::TDiagram(TComponent *AOwner) : TComponent(AOwner) {}

TDiagram::~TDiagram()
{
    // Takes back the free notification, so that the document does not call a destroyed diagram
    // later.
    SetDocument(nullptr);
}

void TDiagram::Clear()
{
    DestroyComponents();
}

void TDiagram::SetDocument(TComponent *Value)
{
    if (Value == FDocument)
        return;
    if (FDocument)
        FDocument->RemoveFreeNotification(this);
    FDocument = Value;
    if (FDocument)
        FDocument->FreeNotification(this);
}

void TDiagram::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The document is not owned, so only the pointer is reset when it is freed elsewhere.
    if (Operation == TOperation::opRemove && AComponent == FDocument)
        FDocument = nullptr;
}

void TDiagram::LoadFromFile(const QString &FileName)
{
    // Without this, a copy left from an earlier load could be found when the new file holds none.
    Clear();
    ReadComponentFile(FileName, this, OnReadError);
    if (FDocumentStored && FDocument)
        FDocument->Assign(FindComponent(StoredDocumentName));
}

void TDiagram::RefreshStoredDocument()
{
    TComponent *stored = FindComponent(StoredDocumentName);
    if (!stored) {
        // The copy is created by the class name of the bound document, so that class must be
        // registered.
        stored = CreateComponent(FDocument->ClassName(), this);
        if (!stored)
            throw EClassNotFound(QStringLiteral("Class %1 not found").arg(FDocument->ClassName()));
        stored->SetName(StoredDocumentName);
    }
    stored->Assign(FDocument);
}

void TDiagram::SaveToFile(const QString &FileName)
{
    if (FDocumentStored && FDocument)
        RefreshStoredDocument();
    SaveFileWhole(FileName, [this](QIODevice *Stream) { WriteComponentResource(Stream, this); });
}

TSchemaVersionHistory *TDiagram::VersionHistory(bool Create)
{
    auto *history = qobject_cast<TSchemaVersionHistory *>(FindComponent(VersionHistoryName));
    if (!history && Create) {
        history = new TSchemaVersionHistory(this);
        history->SetName(VersionHistoryName);
    }
    return history;
}

void TDiagram::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *)
{
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent *child = Components(i);
        // A comparison result of zero means equal, so with storing off just the stored copy is
        // kept out of the stream.
        if (FDocumentStored || child->GetName().compare(StoredDocumentName, Qt::CaseInsensitive))
            Proc(child);
    }
}
