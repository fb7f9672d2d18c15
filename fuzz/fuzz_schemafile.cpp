// Schema files (.dbs): read, and the schema read written again.
#include "fuzzsupport.h"

#include "schema/model/core/databaseschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TDatabaseSchema schema;
    HandleReadErrors(schema);
    Guarded([&] {
        schema.LoadFromString(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
        schema.SaveToString();
    });
    return 0;
}
