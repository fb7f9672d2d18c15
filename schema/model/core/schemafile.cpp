// Reading and writing schemas as .dbs streams, strings and files, and taking
// the schema out of a diagram document.
#include "schema/model/core/schemafile.h"

#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/persistentschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemamessages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

TDiagramStub::TDiagramStub(TComponent *AOwner) : TComponent(AOwner) {}

void IgnoreReaderError(TReader *, const QString &, bool &Handled)
{
    // Reader passes over the error and goes on, so a property or class it cannot read costs only
    // itself and not the whole document.
    Handled = true;
}

void ReadDiagramFile(TComponent *Root, const QString &FileName)
{
    ReadComponentFile(FileName, Root, IgnoreReaderError);
}

void TDatabaseSchema::SaveToStream(QIODevice *Stream)
{
    TPersistentDatabaseSchema root(this);
    // Must come before the write, which sees the settings only through root; LoadFromStream does
    // the reverse after its read.
    root.TakeSettingsFrom(this);
    WriteComponentResource(Stream, &root);
}

void TDatabaseSchema::DoReadError(TReader *Reader, const QString &Message, bool &Handled)
{
    // With no handler set, Handled keeps the value the reader gave it.
    if (OnReadError)
        OnReadError(Reader, Message, Handled);
}

void TDatabaseSchema::LoadFromStream(QIODevice *Stream)
{
    TPersistentDatabaseSchema root(this);
    // Held to the end of the method, also when the read throws, so clearing, reading and taking
    // the settings count as one update.
    const TUpdateGuard update(this);
    for (const TSchemaObjectKind &kind : SchemaObjectKinds())
        kind.Collection(this)->Clear();
    // Reset after the clearing and before the read: each SetItemID during the read raises it
    // again, so it ends up reflecting the stream's IDs and not those of the old objects.
    FHighestItemID = 0;
    ReadComponentResource(Stream, &root,
                          [this](TReader *Reader, const QString &Message, bool &Handled) {
                              DoReadError(Reader, Message, Handled);
                          });
    root.GiveSettingsTo(this);
}

QByteArray TDatabaseSchema::SaveToString()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(&buffer);
    return buffer.data();
}

void TDatabaseSchema::LoadFromString(const QByteArray &Data)
{
    // QBuffer needs an array it may write to; the copy shares its bytes with Data.
    QByteArray copy = Data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(&buffer);
}

void TDatabaseSchema::SaveToFile(const QString &FileName)
{
    SaveFileWhole(FileName, [this](QIODevice *Stream) { SaveToStream(Stream); });
}

void TDatabaseSchema::LoadFromSchemaFile(const QString &FileName)
{
    QFile file(FileName);
    OpenFileForReading(file);
    LoadFromStream(&file);
}

void TDatabaseSchema::LoadFromFile(const QString &FileName)
{
    // Only the part after the last dot counts, in either case: "model.v2.DSD" is read as a
    // diagram, "model.dsd.dbs" as a schema.
    if (QFileInfo(FileName).suffix().compare(QLatin1String("dsd"), Qt::CaseInsensitive) == 0)
        LoadFromDiagramFile(FileName);
    else
        LoadFromSchemaFile(FileName);
}

void TDatabaseSchema::LoadFromDiagramFile(const QString &FileName)
{
    auto stub = std::make_unique<TDiagramStub>();
    ReadDiagramFile(stub.get(), FileName);
    auto *stored =
        qobject_cast<TDatabaseSchema *>(stub->FindComponent(QStringLiteral("StoredDocument")));
    // Null both when the component is absent and when it is of another class. Thrown before
    // Assign, so this schema keeps its contents.
    if (!stored)
        throw Exception(SNoSchemaInformation.arg(QDir::toNativeSeparators(FileName)));
    Assign(stored);
}
