/*
 * Holds the out-of-line members of the exception classes and Abort, which raises the silent
 * EAbort.
 */
#include "rtl/text/exceptions.h"

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

Exception::~Exception() = default;

const char *Exception::ClassName() const
{
    // A derived class without its own override would report this name.
    return "Exception";
}

// Each name needs its ORVANE_EXCEPTION declaration in the header, as the macro defines the members
// declared there.
ORVANE_EXCEPTION_DEFINE(EAbort)
ORVANE_EXCEPTION_DEFINE(EConvertError)
ORVANE_EXCEPTION_DEFINE(EInvalidCast)
ORVANE_EXCEPTION_DEFINE(EInvalidOperation)
ORVANE_EXCEPTION_DEFINE(EListError)
ORVANE_EXCEPTION_DEFINE(EStringListError)
ORVANE_EXCEPTION_DEFINE(EVariantError)
ORVANE_EXCEPTION_DEFINE(EInOutError)
ORVANE_EXCEPTION_DEFINE(EStreamError)
ORVANE_EXCEPTION_DEFINE(EFCreateError)
ORVANE_EXCEPTION_DEFINE(EFOpenError)
ORVANE_EXCEPTION_DEFINE(EFilerError)
ORVANE_EXCEPTION_DEFINE(EReadError)
ORVANE_EXCEPTION_DEFINE(EWriteError)
ORVANE_EXCEPTION_DEFINE(EClassNotFound)
ORVANE_EXCEPTION_DEFINE(EComponentError)
ORVANE_EXCEPTION_DEFINE(EPropertyError)
ORVANE_EXCEPTION_DEFINE(EDatabaseError)
