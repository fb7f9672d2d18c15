// The resource header that frames component streams in files, and the
// reading and writing of whole component files.
#include "rtl/component.h"
#include "rtl/exceptions.h"
#include "rtl/fileio.h"
#include "rtl/filer.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint16 RawDataType = 10;
constexpr quint16 ResourceFlags = 0x1030;
// Limits both sides: the writer cuts longer names, the reader rejects them.
constexpr int MaxNameLength = 63;

// A short write counts as a failure just as -1 does.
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

// For a five-letter class name the header takes 1 + 2 + 5 + 1 + 2 = 11 bytes, followed by the
// 4-byte length. That stays zero until FixupResourceHeader is called with the returned position.
qint64 WriteResourceHeader(QIODevice *Stream, const QString &ClassName)
{
    QByteArray header;
    header.append(char(0xFF));
    header.append(Le16(RawDataType));
    header.append(ClassName.toUpper().toLatin1().left(MaxNameLength));
    header.append('\0');
    header.append(Le16(ResourceFlags));
    WriteOrFail(Stream, header);
    const qint64 lengthPos = Stream->pos();
    WriteOrFail(Stream, Le32(0));
    return lengthPos;
}

void FixupResourceHeader(QIODevice *Stream, qint64 LengthPos)
{
    const qint64 end = Stream->pos();
    // The length field does not count itself: with LengthPos 11 and the end at 115, the length is
    // 100.
    const qint64 length = end - LengthPos - 4;
    Stream->seek(LengthPos);
    WriteOrFail(Stream, Le32(quint32(length)));
    // Back to the end, so that later writes append instead of overwriting the data.
    Stream->seek(end);
}

bool ReadResourceHeader(QIODevice *Stream, QString *ClassName, qint64 *DataLength)
{
    const qint64 start = Stream->pos();
    auto fail = [&] {
        Stream->seek(start);
        return false;
    };
    // The longest header is 3 + 63 + 1 + 6 = 73 bytes; peeking leaves the position alone.
    const QByteArray head = Stream->peek(3 + MaxNameLength + 1 + 6);
    if (head.size() < 3 || quint8(head.at(0)) != 0xFF ||
        qFromLittleEndian<quint16>(head.constData() + 1) != RawDataType)
        return fail();
    // The search starts at 3 because the type word's high byte, at 2, is itself zero.
    const qsizetype nameEnd = head.indexOf('\0', 3);
    if (nameEnd < 0 || nameEnd - 3 > MaxNameLength || head.size() < nameEnd + 7)
        return fail();
    // The two flag bytes after the terminator are skipped unchecked. The unsigned read keeps
    // lengths of 2 GB and more positive.
    const qint64 length = qFromLittleEndian<quint32>(head.constData() + nameEnd + 3);
    const qint64 headerSize = nameEnd + 7;
    if (Stream->size() - start - headerSize < length)
        return fail();
    if (ClassName)
        *ClassName = QString::fromLatin1(head.constData() + 3, nameEnd - 3);
    if (DataLength)
        *DataLength = length;
    Stream->seek(start + headerSize);
    return true;
}

void WriteComponentResource(QIODevice *Stream, TComponent *Root)
{
    const qint64 lengthPos = WriteResourceHeader(Stream, Root->ClassName());
    {
        TWriter writer(Stream);
        writer.WriteRootComponent(Root);
        // The buffered bytes must reach the stream before the fixup, which measures the length by
        // the stream's position.
        writer.FlushBuffer();
    }
    FixupResourceHeader(Stream, lengthPos);
}

void ReadComponentResource(QIODevice *Stream, TComponent *Root, const TReaderError &OnError)
{
    qint64 length = 0;
    if (ReadResourceHeader(Stream, nullptr, &length)) {
        // The reader gets just the framed bytes, so it cannot run into whatever follows them in
        // the stream.
        TReader reader(Stream->read(length));
        reader.OnError = OnError;
        reader.ReadRootComponent(Root);
        return;
    }
    // The failed header read has put the stream back, so the reader starts at the first byte.
    TReader reader(Stream);
    reader.OnError = OnError;
    reader.ReadRootComponent(Root);
}

void ReadComponentFile(const QString &FileName, TComponent *Root, const TReaderError &OnError)
{
    QFile file(FileName);
    OpenFileForReading(file);
    qint64 length = 0;
    if (!ReadResourceHeader(&file, nullptr, &length))
        throw EReadError(QStringLiteral("Invalid stream format"));
    TReader reader(file.read(length));
    reader.OnError = OnError;
    reader.ReadRootComponent(Root);
}
