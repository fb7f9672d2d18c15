// The XML form of component streams: converted to the binary stream and read
// into a schema.
#include "fuzzsupport.h"

#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QByteArray input(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TDatabaseSchema schema;
    HandleReadErrors(schema);
    Guarded([&] {
        XmlToObjectBinary(&in, &out, true);
        schema.LoadFromString(out.data());
    });
    return 0;
}
