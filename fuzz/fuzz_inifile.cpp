// INI store texts: read, written out and read back.
#include "fuzzsupport.h"

#include "ui/settings/inifile.h"

// Compares the first written text with the second rather than with the input, which need not be in
// the form GetText writes; a difference aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TMemIniFile ini{QString()};
    ini.SetText(QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    const QString text = ini.GetText();
    TMemIniFile again{QString()};
    again.SetText(text);
    if (again.GetText() != text)
        qFatal("an INI store does not read back what it wrote");
    return 0;
}
