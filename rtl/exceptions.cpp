/*
 * Raises the silent exception that ends an operation without a message.
 */
#include "rtl/exceptions.h"

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}
