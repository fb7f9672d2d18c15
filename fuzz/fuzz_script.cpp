// The script engine on random input: the first byte picks a method, an
// expression or a unit file; the rest is compiled and run with a step limit,
// in the scope of a unit (so that methods may call each other). Only the
// engine's own members are bound: the packages' file functions stay out of
// reach of random programs.
#include "fuzzsupport.h"

#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/unit.h"
#include "script/pascal/pascalcompiler.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    DovPascalCompiler();
    if (Size == 0)
        return 0;
    const int mode = Data[0] % 3;
    QByteArray bytes(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1);
    TDovScript script;
    script.SetStepLimit(20000);
    TDovUnit unit;
    Guarded([&] {
        if (mode == 2) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            unit.LoadFromStream(&buffer);
        } else {
            TDovScriptCode *method = unit.AddMethod(QStringLiteral("Main"));
            method->SetIsExpression(mode == 1);
            method->SetCode(QString::fromUtf8(bytes));
        }
    });
    for (int i = 0; i < unit.GetMethodCount(); ++i) {
        Guarded([&] {
            TVariant value;
            script.ExecuteWithParams(unit.GetMethod(i), VarArrayOf({TVariant(1), TVariant(2)}),
                                     &unit, value);
        });
        Guarded([&] {
            TVariant value;
            script.Execute(unit.GetMethod(i), &unit, value);
        });
    }
    return 0;
}
