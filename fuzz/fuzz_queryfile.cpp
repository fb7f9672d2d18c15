// Query files (.dvq): read, and their SQL made.
#include "fuzzsupport.h"

#include "data/query/query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("dvq"));
    TDovQuery query;
    Guarded([&] {
        query.LoadFromFile(path);
        // Loading again replaces, and so frees, what the first load built.
        query.LoadFromFile(path);
        query.StatementSQL();
    });
    return 0;
}
