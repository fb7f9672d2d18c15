// SQL history files: read up to the history's limit and written again.
#include "fuzzsupport.h"

#include "app/options/sqlhistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("sql"));
    TDovSQLHistory history(path);
    Guarded([&] {
        history.LoadFromFile();
        history.SaveToFile();
    });
    return 0;
}
