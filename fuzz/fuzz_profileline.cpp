// Connection profile lines "name=value", one per input line: read, written
// and read back to the same entry.
#include "fuzzsupport.h"

#include "data/connections/databasedescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size));
    for (const QString &line : text.split(u'\n')) {
        const qsizetype equal = line.indexOf(u'=');
        TDovDatabaseDescription entry;
        if (!entry.SetProfileLine(line.left(equal), equal < 0 ? line : line.mid(equal + 1)))
            continue;
        const QString written = entry.GetProfileString();
        TDovDatabaseDescription back;
        const qsizetype at = written.indexOf(u'=');
        if (!back.SetProfileLine(written.left(at), written.mid(at + 1)) ||
            back.GetProfileString() != written)
            qFatal("a profile line does not read back what was written");
    }
    return 0;
}
