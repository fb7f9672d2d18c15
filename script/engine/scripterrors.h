// The exceptions of the script engine and its run-time messages.
#pragma once

#include "script/engine/export.h"

#include "rtl/data/variant.h"
#include "rtl/text/exceptions.h"

// Every run-time error of the engine.
ORVANE_EXCEPTION(ORVANE_SCRIPT_ENGINE_EXPORT, EDovScriptError, Exception)

// A value raised by a script: the message is its string form.
class ORVANE_SCRIPT_ENGINE_EXPORT EVariantException : public Exception
{
public:
    // The message goes through DovValueText, so raising an object gives its class name as the text
    // instead of a conversion error.
    explicit EVariantException(const TVariant &AValue);
    ~EVariantException() override;
    const char *ClassName() const override;

    // The raised value itself, kept beside the message because the text alone cannot give back an
    // object or a number.
    TVariant Value;
};

// A compile error: the language's error code, the token's position, extra
// text and the script's name; the message is
// "Error compiling %s. %s at line %d, pos %d".
class ORVANE_SCRIPT_ENGINE_EXPORT EDovScriptCompileError : public Exception
{
public:
    EDovScriptCompileError(int AErrorCode, const QString &ErrorText, const QString &AErrorInfo,
                           const QString &AScriptName, int ALine, int APosition);
    ~EDovScriptCompileError() override;
    const char *ClassName() const override;

    int ErrorCode;
    int Line;
    int Position;
    // Kept apart from ErrorInfo, the script name and the position, which the message joins into
    // one line.
    QString ErrorText;
    QString ErrorInfo;
    QString ScriptName;
};

// Being noreturn, it can stand as a plain guard: CallMember uses Object right after its nil check,
// with no else branch.
[[noreturn]] ORVANE_SCRIPT_ENGINE_EXPORT void RaiseScriptError(const QString &Message);
// "Unable to invoke method or property %s in this manner".
[[noreturn]] ORVANE_SCRIPT_ENGINE_EXPORT void RaiseCannotInvoke(const QString &Name);

// Run-time messages.
inline const QString SUnsupportedInstruction = QStringLiteral("Unsupported instruction");
inline const QString SNotEnoughParameters = QStringLiteral("Not enough actual parameters");
inline const QString STooManyParameters = QStringLiteral("Too many actual parameters");
inline const QString SRestrictedMember =
    QStringLiteral("%s is not allowed in a script from another user's document");
// LeaveCode raises it when a method ends with less on the stack than its caller had: ending at 2
// under a caller at 4 gives SPRT = 2, saved_SPTR = 4.
inline const QString SIncorrectStackRestoration =
    QStringLiteral("Incorrect stack restoration after execute. SPRT = %d, saved_SPTR = %d.");
// One case is a BEGIN that declares more parameters than the stack holds: three parameters with SP
// 1 give a base of -2, below the lowest allowed, -1.
inline const QString SStackUnderflow = QStringLiteral("Stack underflow");
// Covers two limits: script calls nested to FMaxDepth, and a slot index at or past the stack's
// size.
inline const QString SStackOverflow = QStringLiteral("Stack overflow");
// CallOnObject also ends here when the value under the arguments is not an object at all.
inline const QString SMethodNotFound = QStringLiteral("Method not found. Method: %s");
inline const QString SErrorAssigningProperty = QStringLiteral("Error assigning property: %s");
inline const QString SMultidimensionalArrays =
    QStringLiteral("Multidimensional arrays are not supported");
inline const QString SNotAnArray = QStringLiteral("Variable is not an array");
inline const QString SCannotBeArray = QStringLiteral("%s.%s cannot be references as an array");
inline const QString SNotAnObject = QStringLiteral("Variant is not an object");
inline const QString SInvalidPropertyType = QStringLiteral("Invalid property type: %s.%s");
// For an index applied to a nil object the name shown is "_", the name under which
// IndexedObjectCall asks for the default member.
inline const QString SNilObject =
    QStringLiteral("Error accessing a field or method %s of nil object");
inline const QString SCannotInvoke =
    QStringLiteral("Unable to invoke method or property %s in this manner");
// A code with parent code runs only while the parent has a frame below it: StartState searches the
// saved states from the nearest down to 0.
inline const QString SParentNotFound = QStringLiteral("Parent process not found");
inline const QString STooManyArguments = QStringLiteral("Too many arguments");
inline const QString STerminated = QStringLiteral("Process terminated by user");
inline const QString STimeLimitReached =
    QStringLiteral("Process stopped for taking too long: it ran longer than %d ms");
inline const QString SStepLimitReached =
    QStringLiteral("Process stopped for taking too long: it ran more than %d steps");
inline const QString SInvalidVarRef = QStringLiteral("Invalid variable reference");
inline const QString SCompilerNotFound = QStringLiteral("Compiler not found for %s");
inline const QString SCompileErrorMessage =
    QStringLiteral("Error compiling %s. %s at line %d, pos %d");
inline const QString SIndexOutOfBounds = QStringLiteral("String index out of range: %d");
inline const QString SNotOwnObject =
    QStringLiteral("Cannot free %s: the object was not created by the script");
// Concerns the length of a single text, and is raised even in a run without a memory limit,
// because ReserveText checks the length before Reserve looks at FLimit.
inline const QString SStringTooLong = QStringLiteral("String too long");
// Raised only after the script's values have been measured again, so memory they let go of since
// the last measurement is counted as free.
inline const QString SOutOfMemory = QStringLiteral("Out of memory");
inline const QString SNotSupportedOnPlatform =
    QStringLiteral("%s is not supported on this platform");
