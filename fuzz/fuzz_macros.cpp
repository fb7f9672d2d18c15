// SQL macro expansion on random text: a document's definitions and
// insertions run restricted (as those of another user's document do) and
// with a step limit, so random programs reach no files.
#include "fuzzsupport.h"

#include "script/engine/script.h"
#include "script/pascal/pascalcompiler.h"
#include "script/scripting/macroexpand.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    DovPascalCompiler();
    TDovScript script;
    script.SetStepLimit(20000);
    script.SetRestricted(true);
    QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(Data), qsizetype(Size))
                            .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    Guarded([&] { ExpandMacroLines(&script, lines); });
    return 0;
}
