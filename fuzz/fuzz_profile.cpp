// Engine profile texts: read, and every statement expanded over a small
// schema by writing its create and drop scripts.
#include "fuzzsupport.h"

#include "schema/model/databaseschema.h"
#include "tests/support/shopschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("dbp"));
    static TDatabaseSchema *shop = [] {
        auto *schema = new TDatabaseSchema;
        BuildShop(*schema);
        return schema;
    }();
    TDBEngineProfile profile;
    Guarded([&] {
        profile.LoadFromFile(path);
        profile.GetCreateSchemaSQL(shop);
        profile.GetDropSchemaSQL(shop);
    });
    return 0;
}
