// TDovBlobStream: the bytes of a blob or memo field as a stream. A stream
// opened for writing stores its content into the field when it is closed,
// if anything was written.
#pragma once

#include "data/memory/export.h"

#include <QBuffer>

class TField;

class ORVANE_DATA_MEMORY_EXPORT TDovBlobStream : public QBuffer
{
    Q_OBJECT
public:
    // Write-only starts empty and counts as modified; otherwise the stream
    // holds the field's value.
    TDovBlobStream(TField *Field, QIODevice::OpenMode Mode);
    ~TDovBlobStream() override;

    bool Modified() const { return FModified; }
    void close() override;

protected:
    qint64 writeData(const char *Data, qint64 Length) override;

private:
    void Store();

    TField *FField;
    QIODevice::OpenMode FMode;
    bool FModified = false;
};
