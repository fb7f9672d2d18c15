/*
 * Loads a schema file, script or database catalog into a schema and diagram given by the caller,
 * and copies chosen objects and pages into the open document. LoadImportFile and
 * ReverseEngineerIntoSchema fill the source side; ImportObjects then reads the raw pointers listed
 * in a TImportRun, so the source objects must stay alive until it returns. State changed for the
 * length of a run, such as read handlers and update locks, is put back by TScopeExit guards, also
 * when an exception leaves the function.
 */
#include "tools/import/importengine.h"

#include "data/connections/databasedescription.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/component.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/log/log.h"

#include <QFileInfo>

#include <memory>

namespace {

// The open schema's collection for an imported top-level object, or none.
TSchemaItemsCollection *TargetCollection(TSchemaCollectionItem *Item, TDatabaseSchema *Target)
{
    for (const TSchemaObjectKind &Kind : SchemaObjectKinds())
        if (Item->metaObject()->inherits(Kind.ItemClass))
            return Kind.Collection(Target);
    return nullptr;
}

} // namespace

QString ImportSummaryText(int Count, bool Message)
{
    return SImportCompleted.arg(Count) + (Message ? QStringLiteral(".") : QString());
}

void LoadImportFile(const QString &FileName, TDatabaseSchema *Schema,
                    std::unique_ptr<TDiagram> &Diagram, const QString &Engine,
                    const TDDLProgressEvent &OnProgress,
                    const std::function<void(const QString &Message)> &ShowError)
{
    if (FileName.isEmpty())
        throw Exception(SImportSelectFile);
    QStringList Reported;
    // Marking the error as handled lets reading go on. Errors whose reader has the caller's
    // diagram as root are dropped without a message; the others are shown once per text.
    const TReaderError OnReadError = [&](TReader *Reader, const QString &Message, bool &Handled) {
        Handled = true;
        if (Reader && Reader->Root() == Diagram.get())
            return;
        if (Reported.contains(Message))
            return;
        Reported.append(Message);
        if (ShowError)
            ShowError(SImportReadError.arg(Message));
    };
    const TReaderError SchemaHandler = std::exchange(Schema->OnReadError, OnReadError);
    const TReaderError DiagramHandler = std::exchange(Diagram->OnReadError, OnReadError);
    // Runs on success and on failure alike. Diagram is captured by reference, so after the XML
    // branch has swapped the object the old handler lands on the new diagram.
    TScopeExit Restore([&] {
        Schema->OnReadError = SchemaHandler;
        if (Diagram)
            Diagram->OnReadError = DiagramHandler;
        Schema->ResetSchemaGUID();
    });
    const QString Ext = QFileInfo(FileName).suffix().toUpper();
    if (Ext == QStringLiteral("DBS")) {
        // A failed read may leave the schema half filled, so it is emptied before the error
        // travels on.
        try {
            Schema->LoadFromFile(FileName);
        } catch (...) {
            Schema->Clear();
            throw;
        }
        Diagram->Clear();
        // For /work/shop.v2.dbs this gives /work/shop.v2.dsd, because completeBaseName cuts only
        // the last suffix. A missing file is no error: the diagram just stays empty.
        const QString Side =
            QFileInfo(FileName).path() + u'/' + QFileInfo(FileName).completeBaseName() + ".dsd";
        if (QFileInfo::exists(Side)) {
            Diagram->SetDocumentStored(false);
            TScopeExit Stored([&] { Diagram->SetDocumentStored(true); });
            Diagram->LoadFromFile(Side);
        }
        if (TEngineProfilePtr Profile = FindEngineProfile(Engine))
            Profile->UpdateSQLFieldTypes(Schema);
    } else if (Ext == QStringLiteral("DSD")) {
        Diagram->LoadFromFile(FileName);
    } else if (Ext == QStringLiteral("XML")) {
        // No object exists yet that could carry the handler, so it is passed in. The casts below
        // sort out what was read, and a component that is not released is freed with Read.
        std::unique_ptr<TComponent> Read(ReadComponentFromXmlFile(FileName, nullptr, OnReadError));
        if (auto *ReadDiagram = qobject_cast<TDiagram *>(Read.get())) {
            // Ownership moves from Read to Diagram; the former diagram is destroyed here, so
            // pointers to its pages must not be used afterwards.
            Read.release();
            Diagram.reset(ReadDiagram);
            Diagram->SetDocument(Schema);
            if (TComponent *Stored =
                    Diagram->GetStoredComponent(TDiagram::StoredDocumentName, nullptr)) {
                Schema->Assign(Stored);
                Diagram->RemoveStoredComponent(TDiagram::StoredDocumentName);
            } else {
                Schema->Clear();
            }
        } else if (auto *ReadSchema = qobject_cast<TDatabaseSchema *>(Read.get())) {
            Diagram->Clear();
            Schema->Assign(ReadSchema);
        } else {
            throw Exception(SImportUnknownXml);
        }
    } else {
        Diagram->Clear();
        TEngineProfilePtr Profile = GetEngineProfile(Engine);
        ParseSQLFile(FileName, Schema, Profile.get(), OnProgress);
    }
}

int ReverseEngineerIntoSchema(TDovDatabaseDescription *Database, TDatabaseSchema *Schema,
                              const QString &SystemTableName,
                              const std::function<void(int Kind, const QString &Text)> &OnProgress)
{
    if (!Database)
        throw Exception(SImportSelectDatabase);
    Schema->SetTargetDB(Database->TargetDB);
    Schema->SetSystemTableName(SystemTableName);
    TReverseEngineerContext Context;
    Context.OnInfoSchemaProgress = OnProgress;
    Context.ApplicationErrorHandler = [&](const Exception &Error) {
        if (OnProgress)
            OnProgress(ipkError, Error.Message());
    };
    return Database->ReverseEngineer(Schema, false, Context);
}

int ImportObjects(TImportRun &Run)
{
    int Copied = 0;
    // ToAll counts only once Asking is false; until then each existing object is asked about anew.
    TOverwriteAnswer ToAll = oaYes;
    bool Asking = true;
    QString SystemTable = Run.Target->GetSystemTableName().trimmed();
    if (SystemTable.isEmpty())
        SystemTable = QStringLiteral("SysTable");
    if (Run.Log)
        Run.Log->BeginOperation(SImportSelectedStarted, TDovLog::tmNone, true);
    if (Run.TargetDiagram)
        Run.TargetDiagram->BeginUpdate();
    Run.Target->BeginUpdate();
    // Copied is captured by reference, so the summary shows the final count even after a cancel.
    // The layout is updated only once both update locks are released.
    TScopeExit End([&] {
        Run.Target->EndUpdate();
        if (Run.TargetDiagram) {
            Run.TargetDiagram->EndUpdate();
            Run.TargetDiagram->UpdateLayout();
            Run.TargetDiagram->SetModified(true);
        }
        if (Run.Log)
            Run.Log->EndOperation(ImportSummaryText(Copied, false), TDovLog::tmNone, false);
    });
    QList<TRelationship *> Relationships;
    for (TSchemaCollectionItem *Item : std::as_const(Run.Objects)) {
        if (qobject_cast<TTableDefinition *>(Item) &&
            Item->GetName().compare(SystemTable, Qt::CaseInsensitive) == 0) {
            if (Run.Log)
                Run.Log->AddMessage(SImportSystemTableSkipped.arg(SystemTable),
                                    TDovLog::lkInformation, false);
            continue;
        }
        TSchemaItemsCollection *Collection = TargetCollection(Item, Run.Target);
        if (!Collection)
            continue;
        TSchemaCollectionItem *Existing = Collection->FindCounterpart(Item);
        if (Existing) {
            TOverwriteAnswer Answer = ToAll;
            if (Asking) {
                Answer = Run.AskOverwrite ? Run.AskOverwrite(Item->GetName()) : oaYes;
                if (Answer == oaNoToAll || Answer == oaYesToAll) {
                    Asking = false;
                    // A to-all answer is reduced to plain yes or no for this and later duplicates.
                    // After oaNoToAll both values are oaNo: later duplicates are skipped without a
                    // question, while objects new to the target are still added.
                    Answer = ToAll = Answer == oaNoToAll ? oaNo : oaYes;
                }
            }
            if (Answer == oaCancel)
                return Copied;
            if (Answer == oaNo)
                continue;
        } else {
            Existing = static_cast<TSchemaCollectionItem *>(Collection->Add());
        }
        Existing->UpdateFrom(Item, true);
        if (auto *Relationship = qobject_cast<TRelationship *>(Existing))
            Relationships.append(Relationship);
        ++Copied;
    }
    // Done after the loop, when the tables chosen along with the relationships are in the target
    // too.
    for (TRelationship *Relationship : std::as_const(Relationships))
        Relationship->UpdateRelations();
    if (Run.TargetDiagram) {
        for (TDiagramPage *Page : std::as_const(Run.Pages)) {
            // Creates a page of the same class as the source page. newInstance gives null when
            // that class has no invokable constructor for this argument; such a page is skipped
            // and not counted.
            auto *Copy = qobject_cast<TDiagramPage *>(
                Page->metaObject()->newInstance(Q_ARG(TComponent *, Run.TargetDiagram)));
            if (!Copy)
                continue;
            Copy->Assign(Page);
            ++Copied;
        }
        // An empty first page is dropped only when another page exists, so the diagram is not left
        // without pages.
        if (Run.TargetDiagram->PageCount() > 1 &&
            Run.TargetDiagram->Pages(0)->GetObjectCount() == 0)
            Run.TargetDiagram->DeletePage(Run.TargetDiagram->Pages(0));
    }
    return Copied;
}
