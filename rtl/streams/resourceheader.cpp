// The resource header that frames component streams in files, and the
// reading and writing of whole component files.
#include "rtl/objects/component.h"
#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// Written after the 0xFF byte and compared on reading; a header with another value is rejected.
constexpr quint16 RawDataType = 10;
constexpr quint16 ResourceFlags = 0x1030;
// Shared by both sides: the writer cuts the name to it, and the reader rejects a longer one.
constexpr int MaxNameLength = 63;

void WriteOrFail(QIODevice *Stream, const QByteArray &Bytes)
{
    if (Stream->write(Bytes) != Bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

QByteArray Le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

// The header with a zero length field, which comes last.
QByteArray ResourceHeader(const QString &ClassName)
{
    // The size is 10 bytes plus the name: 1 + 2 + name + 1 + 2 + 4. A six-letter class name gives
    // 16 bytes, with the length field at offset 12.
    QByteArray header;
    header.append(char(0xFF));
    header.append(Le16(RawDataType));
    header.append(ClassName.toUpper().toLatin1().left(MaxNameLength));
    header.append('\0');
    header.append(Le16(ResourceFlags));
    header.append(Le32(0));
    return header;
}

// Returns the position of the length field, which FixupResourceHeader needs once the data has been
// written.
qint64 WriteResourceHeader(QIODevice *Stream, const QString &ClassName)
{
    WriteOrFail(Stream, ResourceHeader(ClassName));
    return Stream->pos() - 4;
}

// Call this with the stream at the end of the data, on a device that can seek. The length leaves
// out the field itself: with the field at 12 and the end at 116, it is 116 - 12 - 4 = 100. The
// position returns to the end so that writing can go on.
void FixupResourceHeader(QIODevice *Stream, qint64 LengthPos)
{
    const qint64 end = Stream->pos();
    const qint64 length = end - LengthPos - 4;
    Stream->seek(LengthPos);
    WriteOrFail(Stream, Le32(quint32(length)));
    Stream->seek(end);
}

// On success the stream stands at the first data byte; on failure it goes back to the start, and
// neither output is set.
bool ReadResourceHeader(QIODevice *Stream, QString *ClassName, qint64 *DataLength)
{
    const qint64 start = Stream->pos();
    auto fail = [&] {
        Stream->seek(start);
        return false;
    };
    // The longest header takes 3 + 63 + 1 + 6 = 73 bytes. A shorter result is no error yet, as a
    // short name needs less.
    const QByteArray head = Stream->peek(3 + MaxNameLength + 1 + 6);
    if (head.size() < 3 || quint8(head.at(0)) != 0xFF ||
        qFromLittleEndian<quint16>(head.constData() + 1) != RawDataType)
        return fail();
    const qsizetype nameEnd = head.indexOf('\0', 3);
    // The 7 bytes are the terminator, two of flags and four of length. The flags are not checked.
    if (nameEnd < 0 || nameEnd - 3 > MaxNameLength || head.size() < nameEnd + 7)
        return fail();
    const qint64 length = qFromLittleEndian<quint32>(head.constData() + nameEnd + 3);
    const qint64 headerSize = nameEnd + 7;
    // A length that runs past the end of the stream means this is no usable header.
    if (Stream->size() - start - headerSize < length)
        return fail();
    if (ClassName)
        *ClassName = QString::fromLatin1(head.constData() + 3, nameEnd - 3);
    if (DataLength)
        *DataLength = length;
    Stream->seek(start + headerSize);
    return true;
}

QByteArray ComponentResourceBytes(TComponent *Root)
{
    const QByteArray header = ResourceHeader(Root->ClassName());
    // Without a stream the writer keeps all bytes in its buffer, so the length can be patched
    // there without seeking.
    TWriter writer(nullptr);
    writer.WriteBytes(header.constData(), header.size());
    writer.WriteRootComponent(Root);
    QByteArray bytes = writer.TakeBuffer();
    qToLittleEndian(quint32(bytes.size() - header.size()), bytes.data() + header.size() - 4);
    return bytes;
}

void WriteComponentResource(QIODevice *Stream, TComponent *Root)
{
    QByteArray bytes = ComponentResourceBytes(Root);
    auto *buffer = qobject_cast<QBuffer *>(Stream);
    // An empty buffer can take over the array without a copy. The seek leaves the position where a
    // normal write would have left it.
    if (buffer && buffer->isWritable() && buffer->size() == 0) {
        buffer->buffer() = std::move(bytes);
        buffer->seek(buffer->size());
        return;
    }
    WriteOrFail(Stream, bytes);
}

namespace {

// A reader of the next Length bytes of the stream, which ReadResourceHeader
// found there: those of an in-memory buffer read in place (valid while the
// buffer is left alone), those of a file a piece at a time, those of a
// sequential device read whole.
std::unique_ptr<TReader> BodyReader(QIODevice *Stream, qint64 Length)
{
    if (auto *buffer = qobject_cast<QBuffer *>(Stream)) {
        const qint64 pos = buffer->pos();
        // Moves past the body before it is read, so the position doesn't depend on how much the
        // reader consumes.
        buffer->seek(pos + Length);
        return std::make_unique<TReader>(
            QByteArray::fromRawData(buffer->data().constData() + pos, Length));
    }
    if (Stream->isSequential())
        return std::make_unique<TReader>(Stream->read(Length));
    return std::make_unique<TReader>(Stream, Length);
}

} // namespace

void ReadComponentResource(QIODevice *Stream, TComponent *Root, const TReaderError &OnError)
{
    qint64 length = 0;
    // Without a header the position is unchanged, and the stream is read as a bare component
    // stream.
    if (ReadResourceHeader(Stream, nullptr, &length)) {
        const std::unique_ptr<TReader> reader = BodyReader(Stream, length);
        reader->OnError = OnError;
        reader->ReadRootComponent(Root);
        return;
    }
    TReader reader(Stream);
    reader.OnError = OnError;
    reader.ReadRootComponent(Root);
}

void ReadComponentFile(const QString &FileName, TComponent *Root, const TReaderError &OnError)
{
    QFile file(FileName);
    OpenFileForReading(file);
    qint64 length = 0;
    // Here the header is required, unlike in ReadComponentResource.
    if (!ReadResourceHeader(&file, nullptr, &length))
        throw EReadError(QStringLiteral("Invalid stream format"));
    TReader reader(&file, length);
    reader.OnError = OnError;
    reader.ReadRootComponent(Root);
}
