/*
 * Builds the engine's exceptions, whose message is fixed when they are constructed while the parts
 * it was made from stay readable in fields. The two Raise functions throw the general run-time
 * error for the rest of the engine.
 */
#include "script/engine/scripterrors.h"

#include "rtl/text/sysutils.h"
#include "script/engine/scriptcode.h"

ORVANE_EXCEPTION_DEFINE(EDovScriptError)

EVariantException::EVariantException(const TVariant &AValue)
    : Exception(DovValueText(AValue)), Value(AValue)
{}

EVariantException::~EVariantException() = default;

const char *EVariantException::ClassName() const
{
    return "EVariantException";
}

// The text "Bad token" with the info "end" becomes "Bad token: end"; without info the colon is
// left out. Inside the initializers ErrorText is the parameter, which hides the field of that
// name, so the message does not read a field before it is built.
EDovScriptCompileError::EDovScriptCompileError(int AErrorCode, const QString &ErrorText,
                                               const QString &AErrorInfo,
                                               const QString &AScriptName, int ALine, int APosition)
    : Exception(
          Format(SCompileErrorMessage,
                 {AScriptName,
                  AErrorInfo.isEmpty() ? ErrorText : ErrorText + QStringLiteral(": ") + AErrorInfo,
                  ALine, APosition})),
      ErrorCode(AErrorCode), Line(ALine), Position(APosition), ErrorText(ErrorText),
      ErrorInfo(AErrorInfo), ScriptName(AScriptName)
{}

EDovScriptCompileError::~EDovScriptCompileError() = default;

const char *EDovScriptCompileError::ClassName() const
{
    return "EDovScriptCompileError";
}

void RaiseScriptError(const QString &Message)
{
    throw EDovScriptError(Message);
}

void RaiseCannotInvoke(const QString &Name)
{
    throw EDovScriptError(Format(SCannotInvoke, {Name}));
}
