// Reading and writing schemas as .dbs streams, strings and files, and taking
// the schema out of a diagram document.
#include "schema/schemafile.h"

#include "rtl/exceptions.h"
#include "schema/databaseschema.h"
#include "schema/persistentschema.h"
#include "schema/schemaitem.h"
#include "schema/schemamessages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

TDiagramStub::TDiagramStub(TComponent *AOwner) : TComponent(AOwner) {}

void IgnoreReaderError(TReader *, const QString &, bool &Handled)
{
    Handled = true;
}

namespace {

void OpenForReading(QFile &File)
{
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(File.fileName()), File.errorString()));
}

} // namespace

void ReadDiagramFile(TComponent *Root, const QString &FileName)
{
    QFile file(FileName);
    OpenForReading(file);
    qint64 length = 0;
    // The header supplies the length, and only that many bytes after it are read; whatever follows
    // in the file is ignored.
    if (!ReadResourceHeader(&file, nullptr, &length))
        throw EReadError(QStringLiteral("Invalid stream format"));
    TReader reader(file.read(length));
    // A bare root does not declare the properties stored for a diagram, so errors about them are
    // expected. Marking them handled lets the read go on to the components.
    reader.OnError = IgnoreReaderError;
    reader.ReadRootComponent(Root);
}

void TDatabaseSchema::SaveToStream(QIODevice *Stream)
{
    // A temporary root stands in for the schema in the stream and must take over its settings
    // before writing; LoadFromStream hands them back after reading.
    TPersistentDatabaseSchema root(this);
    root.TakeSettingsFrom(this);
    WriteComponentResource(Stream, &root);
}

void TDatabaseSchema::DoReadError(TReader *Reader, const QString &Message, bool &Handled)
{
    // Without a handler Handled keeps its value, which leaves the decision to the reader.
    if (OnReadError)
        OnReadError(Reader, Message, Handled);
}

void TDatabaseSchema::LoadFromStream(QIODevice *Stream)
{
    TPersistentDatabaseSchema root(this);
    // Both ways out call EndUpdate, so a failed load does not leave the update block open. The old
    // contents are cleared before reading and do not come back after a failure.
    BeginUpdate();
    try {
        for (TSchemaItemsCollection *collection : Collections())
            collection->Clear();
        // Reset between clearing and reading, so the old contents' highest ID does not carry over.
        FHighestItemID = 0;
        ReadComponentResource(Stream, &root,
                              [this](TReader *Reader, const QString &Message, bool &Handled) {
                                  DoReadError(Reader, Message, Handled);
                              });
        // Reached only after a complete read; an exception skips it.
        root.GiveSettingsTo(this);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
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
    // QBuffer needs a non-const array. The copy shares its bytes with Data through Qt's implicit
    // sharing.
    QByteArray copy = Data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(&buffer);
}

void TDatabaseSchema::SaveToFile(const QString &FileName)
{
    // The file is replaced only once the whole stream has been written.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(FileName), file.errorString()));
    SaveToStream(&file);
    // The commit also fails if an earlier write did, so this check covers write errors inside
    // SaveToStream.
    if (!file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(FileName), file.errorString()));
}

void TDatabaseSchema::LoadFromSchemaFile(const QString &FileName)
{
    QFile file(FileName);
    OpenForReading(file);
    LoadFromStream(&file);
}

void TDatabaseSchema::LoadFromFile(const QString &FileName)
{
    // Only the last suffix counts: plan.v2.DSD is read as a diagram, plan.dsd.bak as a schema
    // file.
    if (QFileInfo(FileName).suffix().compare(QLatin1String("dsd"), Qt::CaseInsensitive) == 0)
        LoadFromDiagramFile(FileName);
    else
        LoadFromSchemaFile(FileName);
}

void TDatabaseSchema::LoadFromDiagramFile(const QString &FileName)
{
    auto stub = std::make_unique<TDiagramStub>();
    ReadDiagramFile(stub.get(), FileName);
    // A missing component and one of another class both give null, and so end in the exception
    // below.
    auto *stored =
        qobject_cast<TDatabaseSchema *>(stub->FindComponent(QStringLiteral("StoredDocument")));
    if (!stored)
        throw Exception(SNoSchemaInformation.arg(QDir::toNativeSeparators(FileName)));
    // The schema is copied because the stub, and what was read into it, goes away on return.
    Assign(stored);
}
