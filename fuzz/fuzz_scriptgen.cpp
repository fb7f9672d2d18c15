// Scripts written over a schema read from the input: create, drop and the
// update against an empty schema, with the profile the first byte picks.
#include "fuzzsupport.h"

#include "schema/model/core/databaseschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const TDBEngineProfile &profile = FuzzProfileOf(Data, Size);
    TDatabaseSchema schema, empty;
    HandleReadErrors(schema);
    Guarded([&] {
        schema.LoadFromString(
            QByteArray(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1));
        schema.SetTargetDB(profile.GetEngineName());
        profile.UpdateSQLFieldTypes(&schema);
        profile.GetCreateSchemaSQL(&schema);
        profile.GetDropSchemaSQL(&schema);
        profile.GetUpdateSchemaSQL(&empty, &schema);
    });
    return 0;
}
