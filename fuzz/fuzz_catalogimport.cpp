// Reverse engineering from the answers of a hostile or broken server: the
// profile the first byte picks sends its catalog queries, which the rest of
// the input answers in turn (catalogreplies.h); the schema read is then
// written out as the profile's create script and as a schema file, as the
// import window goes on to use it.
#include "catalogreplies.h"
#include "fuzzsupport.h"

#include "schema/catalog/reverseengineer.h"
#include "schema/model/core/databaseschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const TDBEngineProfile &profile = FuzzProfileOf(Data, Size);
    TCatalogReplies replies(
        Size ? QByteArray(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1)
             : QByteArray());
    TDatabaseSchema schema;
    schema.SetTargetDB(profile.GetEngineName());
    const TReverseEngineerContext context{[](int, const QString &) {}, [](const Exception &) {}};
    Guarded([&] {
        ReverseEngineerSchema(
            profile, &schema, [&replies](const QString &) { return replies.Next(); }, context);
        profile.GetCreateSchemaSQL(&schema);
        schema.SaveToString();
    });
    return 0;
}
