// SQL macro expansion on random text: a document's definitions and
// insertions run restricted (as those of another user's document do), with
// the standard packages and with limits of steps, time and memory, so random
// programs reach no files and every function of the packages meets hostile
// arguments.
#include "fuzzsupport.h"

#include "script/engine/script.h"
#include "script/packages/packages.h"
#include "script/pascal/pascalcompiler.h"
#include "script/scripting/macroexpand.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    DovPascalCompiler();
    TDovPkgSysUtils::Register();
    TDovPkgClasses::Register();
    TDovScript script;
    script.SetStepLimit(20000);
    script.SetTimeLimit(250);
    // Small, so that the values of one input take little time to make.
    script.SetMemoryLimit(4 * 1024 * 1024);
    script.SetRestricted(true);
    QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size))
                            .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    Guarded([&] { ExpandMacroLines(&script, lines); });
    return 0;
}
