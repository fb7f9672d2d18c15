// TDiagram: the diagram document. It is the root of the .dsd component
// stream, owns the components stored with it (the schema's version history
// "VersionHistory", the copy of the schema "StoredDocument") and is bound to
// the schema document it shows.
#pragma once

#include "diagram/export.h"

#include "rtl/component.h"
#include "rtl/filer.h"

#include <QString>

class TSchemaVersionHistory;

class ORVANE_DIAGRAM_EXPORT TDiagram : public TComponent
{
    Q_OBJECT
public:
    // Component names of the stored components the document knows.
    static const QString StoredDocumentName;
    static const QString VersionHistoryName;

    Q_INVOKABLE explicit TDiagram(TComponent *AOwner = nullptr);
    ~TDiagram() override;

    // Frees every component the document owns; the bound document stays.
    void Clear();

    TComponent *GetDocument() const { return FDocument; }
    // Binds the document; the binding is dropped when the document is freed.
    void SetDocument(TComponent *Value);
    // Whether loading takes the bound document from "StoredDocument" and
    // saving writes one. On by default.
    bool GetDocumentStored() const { return FDocumentStored; }
    void SetDocumentStored(bool Value) { FDocumentStored = Value; }

    // Clears the document and reads a .dsd file (resource header required)
    // into it; then, when DocumentStored is on and a document is bound,
    // assigns the document from "StoredDocument" (from nothing when the file
    // holds none). Read errors go to OnReadError when set, else are raised.
    void LoadFromFile(const QString &FileName);
    // Writes the document as a .dsd file; with DocumentStored on and a
    // document bound, a fresh copy of the document goes with it as
    // "StoredDocument". The file is replaced only once all is written.
    void SaveToFile(const QString &FileName);

    // The stored version history; created when there is none and Create is set.
    TSchemaVersionHistory *VersionHistory(bool Create = true);

    // Asked for every error while a file is read into the document.
    TReaderError OnReadError;

    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void RefreshStoredDocument();

    TComponent *FDocument = nullptr;
    bool FDocumentStored = true;
};
