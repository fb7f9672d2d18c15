// Connection profile lines "name=value", one per input line: read, written
// and read back to the same entry, but for the values of its password
// parameters, which a profile line never holds.
#include "fuzzsupport.h"

#include "data/connections/databasedescription.h"
#include "data/connections/profileline.h"
#include "rtl/objects/stringlist.h"

namespace {

// What an entry keeps of its line (its id is given anew when it has none,
// and an empty adapter name is written as none: the default adapter).
QStringList Fields(TDovDatabaseDescription &Entry)
{
    static const QString defaultAdapter = TDovDatabaseDescription().AdapterName;
    return {
        Entry.DatabaseName,       Entry.AdapterName.isEmpty() ? defaultAdapter : Entry.AdapterName,
        Entry.ConnectionString,   Entry.TargetDB,
        Entry.Params()->Text(),   Entry.AfterOpenScript(),
        Entry.BeforeCloseScript()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size));
    for (const QString &line : text.split(u'\n')) {
        const qsizetype equal = line.indexOf(u'=');
        TDovDatabaseDescription entry;
        if (!entry.SetProfileLine(line.left(equal), equal < 0 ? line : line.mid(equal + 1)))
            continue;
        const QString written = entry.GetProfileString();
        ClearPasswordParams(entry.Params());
        TDovDatabaseDescription back;
        const qsizetype at = written.indexOf(u'=');
        if (!back.SetProfileLine(written.left(at), written.mid(at + 1)) ||
            Fields(back) != Fields(entry))
            qFatal("a profile line does not read back what was written: %s", qPrintable(written));
    }
    return 0;
}
