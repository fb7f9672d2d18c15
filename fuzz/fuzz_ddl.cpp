// DDL scripts, parsed with the profile the first byte picks.
#include "fuzzsupport.h"

#include "schema/ddl/ddlparser.h"
#include "schema/model/databaseschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const TDBEngineProfile &profile = FuzzProfileOf(Data, Size);
    // The script starts after the profile byte. Empty input gives an empty script without pointing
    // past the data, and fromUtf8 puts replacement characters for invalid bytes.
    const QString text =
        Size ? QString::fromUtf8(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1)
             : QString();
    TDatabaseSchema schema;
    schema.SetTargetDB(profile.GetEngineName());
    Guarded([&] { ParseSQLText(text, &schema, &profile); });
    return 0;
}
