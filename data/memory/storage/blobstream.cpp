#include "data/memory/storage/blobstream.h"

#include "rtl/data/dataset.h"

namespace {

const QString SReadOnlyBlob = QStringLiteral("Unable to write into a read-only blob stream");

} // namespace

TDovBlobStream::TDovBlobStream(TField *Field, QIODevice::OpenMode Mode) : FField(Field), FMode(Mode)
{
    if (Mode == QIODevice::WriteOnly) {
        FModified = true;
    } else {
        const TVariant value = Field->Value();
        if (VarIsArray(value))
            buffer() = value.ToBytes();
        else
            buffer() = VarToStr(value).toUtf8();
    }
    // The buffer itself is always readable and writable: writing in read
    // mode is refused with the blob stream's own message.
    open(QIODevice::ReadWrite);
}

TDovBlobStream::~TDovBlobStream()
{
    // close() reports a failed store; a destructor cannot throw, so it warns.
    try {
        Store();
    } catch (const Exception &error) {
        qWarning("%s", error.what());
    }
}

void TDovBlobStream::close()
{
    Store();
    QBuffer::close();
}

qint64 TDovBlobStream::writeData(const char *Data, qint64 Length)
{
    if (!(FMode & QIODevice::WriteOnly))
        throw EDatabaseError(SReadOnlyBlob);
    FModified = true;
    return QBuffer::writeData(Data, Length);
}

void TDovBlobStream::Store()
{
    if (!FModified || !(FMode & QIODevice::WriteOnly))
        return;
    FModified = false;
    if (FField->DataType() == DB::TFieldType::ftBlob ||
        FField->DataType() == DB::TFieldType::ftGraphic)
        FField->SetValue(TVariant::FromBytes(buffer()));
    else
        FField->SetValue(TVariant(QString::fromUtf8(buffer())));
}
