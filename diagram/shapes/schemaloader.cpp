/*
 * Runs one load at a time: LoadFromFile resets the error state, installs ReaderError on the schema
 * and the diagram, and picks a reader by the file's extension. A schema file is read first and its
 * diagram pages after it, while an XML file is read into a temporary object whose schema is then
 * assigned to the bound one. Read errors on these paths meet in ReaderError, which counts them and
 * filters repeated messages.
 */
#include "diagram/shapes/schemaloader.h"

#include "diagram/document/diagram.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"

#include <QFile>
#include <memory>

TSchemaLoader::TSchemaLoader(TDatabaseSchema *Schema, TDiagram *Diagram)
    : FDiagram(Diagram), FSchema(Schema)
{
    FDiagram->SetName(QStringLiteral("FDiagram"));
    FDiagram->SetDocument(FSchema);
}

void TSchemaLoader::LoadFromFile(const QString &FileName)
{
    if (FileName.isEmpty())
        throw Exception(SPleaseSelectFile);
    FReportedErrors.clear();
    FErrorCount = 0;
    FDiagramErrorCount = 0;
    const TReaderError handler = [this](TReader *Reader, const QString &Message, bool &Handled) {
        ReaderError(Reader, Message, Handled);
    };
    FSchema->OnReadError = handler;
    FDiagram->OnReadError = handler;
    // The handlers capture this loader, while the schema and the diagram outlive it. Clearing them
    // on scope exit also covers a load that throws.
    const TScopeExit removeHandlers([this] {
        FSchema->OnReadError = nullptr;
        FDiagram->OnReadError = nullptr;
    });

    const QString extension = ExtractFileExt(FileName).toUpper();
    if (extension == QLatin1String(".DBS"))
        LoadSchemaFile(FileName);
    else if (extension == QLatin1String(".DSD"))
        FDiagram->LoadFromFile(FileName);
    else if (extension == QLatin1String(".XML"))
        LoadXmlFile(FileName);
}

void TSchemaLoader::LoadSchemaFile(const QString &FileName)
{
    try {
        FSchema->LoadFromFile(FileName);
    } catch (...) {
        // A failed read can leave the schema half filled, so it is emptied before the caller sees
        // the exception. The diagram has not been touched yet.
        FSchema->Clear();
        throw;
    }
    FDiagram->Clear();
    const QString diagramFile = ChangeFileExt(FileName, QStringLiteral(".dsd"));
    {
        // Only the pages: the schema stays as read from the schema file.
        FDiagram->SetDocumentStored(false);
        // Restores the storing of the document even when reading the pages throws.
        const TScopeExit storeAgain([this] { FDiagram->SetDocumentStored(true); });
        if (QFile::exists(diagramFile))
            FDiagram->LoadFromFile(diagramFile);
        // The schema file's schema is the one that counts.
        FDiagram->RemoveStoredComponent(TDiagram::StoredDocumentName);
    }
    UpdateDiagramSQLFieldTypes(FDiagram);
}

void TSchemaLoader::LoadXmlFile(const QString &FileName)
{
    const std::unique_ptr<TComponent> root(ReadComponentFromXmlFile(
        FileName, nullptr, [this](TReader *Reader, const QString &Message, bool &Handled) {
            ReaderError(Reader, Message, Handled);
        }));
    if (auto *diagram = qobject_cast<TDiagram *>(root.get())) {
        FSchema->Assign(diagram->FindComponent(TDiagram::StoredDocumentName));
    } else if (auto *schema = qobject_cast<TDatabaseSchema *>(root.get())) {
        FDiagram->Clear();
        FSchema->Assign(schema);
    } else {
        throw Exception(SUnknownXmlObject);
    }
}

void TSchemaLoader::ReaderError(TReader *Reader, const QString &Message, bool &Handled)
{
    Handled = true;
    // Without a reader, or with another root such as an XML object, the error counts as one of the
    // schema.
    if (Reader && Reader->Root() == FDiagram)
        ++FDiagramErrorCount;
    else
        ++FErrorCount;
    // Repeats are counted above before this return, so three equal errors give a count of 3 and
    // one message.
    if (FReportedErrors.contains(Message, Qt::CaseInsensitive))
        return;
    FReportedErrors.append(Message);
    if (OnError)
        OnError(SSchemaReadError.arg(Message));
}
