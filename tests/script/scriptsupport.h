// Helpers of the script tests: compiling and running small scripts.
#pragma once

#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/pascal/pascalcompiler.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

// Runs a method or expression text and gives its value.
inline TVariant RunScript(const QString &Text, bool Expression = false, QObject *Scope = nullptr,
                          qint64 StepLimit = 1000000)
{
    DovPascalCompiler();
    TDovScript script;
    script.SetStepLimit(StepLimit);
    TDovScriptCode code;
    code.SetIsExpression(Expression);
    code.SetCode(Text);
    TVariant value;
    script.Execute(&code, Scope, value);
    return value;
}

// The message of the error a text raises when run; empty when none.
inline QString RunError(const QString &Text, bool Expression = false, QObject *Scope = nullptr)
{
    try {
        RunScript(Text, Expression, Scope);
    } catch (const Exception &E) {
        return E.Message();
    }
    return QString();
}
