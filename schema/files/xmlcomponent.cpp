// Components written to and read from XML streams and files.
#include "rtl/objects/classregistry.h"
#include "rtl/objects/component.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "schema/files/xmlstream.h"

#include <QBuffer>
#include <QFile>
#include <memory>

namespace {

// A new component of the class that names the root of a binary stream.
TComponent *CreateRootOf(const QByteArray &Binary)
{
    // This reader serves only to learn the class and goes no further than its name. The caller
    // reads the same bytes again from the start with a reader of its own.
    TReader reader(Binary);
    reader.ReadSignature();
    int flags;
    int childPos;
    reader.ReadPrefix(flags, childPos);
    const QMetaObject *rootClass = FindClass(reader.ReadStr());
    return CreateComponent(QString::fromLatin1(rootClass->className()), nullptr);
}

} // namespace

void WriteComponentToXmlStream(QIODevice *Output, TComponent *Component)
{
    QBuffer binary;
    binary.open(QIODevice::ReadWrite);
    {
        TWriter writer(&binary);
        writer.WriteRootComponent(Component);
        writer.FlushBuffer();
    }
    // The writer left the buffer at its end, and the conversion reads from the current position,
    // so without this it would find no data.
    binary.seek(0);
    ObjectBinaryToXml(&binary, Output);
}

TComponent *ReadComponentFromXmlStream(QIODevice *Input, TComponent *Root,
                                       const TReaderError &OnError)
{
    QBuffer binary;
    binary.open(QIODevice::ReadWrite);
    XmlToObjectBinary(Input, &binary, false);
    // Owns only a component created here: if reading raises, that one is destroyed, while a Root
    // passed in stays with the caller.
    std::unique_ptr<TComponent> created;
    if (!Root) {
        created.reset(CreateRootOf(binary.data()));
        Root = created.get();
    }
    TReader reader(binary.data());
    reader.OnError = OnError;
    reader.ReadRootComponent(Root);
    // Reading succeeded, so a created component now belongs to the caller.
    created.release();
    return Root;
}

void WriteComponentToXmlFile(const QString &FileName, TComponent *Component)
{
    SaveFileWhole(FileName,
                  [Component](QIODevice *Stream) { WriteComponentToXmlStream(Stream, Component); });
}

TComponent *ReadComponentFromXmlFile(const QString &FileName, TComponent *Root,
                                     const TReaderError &OnError)
{
    QFile file(FileName);
    OpenFileForReading(file);
    return ReadComponentFromXmlStream(&file, Root, OnError);
}
