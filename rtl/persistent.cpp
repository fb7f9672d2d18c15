/*
 * Assignment is settled between two objects: Assign hands the work to the source's AssignTo, whose
 * base version raises EConvertError naming both classes.
 */
#include "rtl/persistent.h"

#include "rtl/exceptions.h"

void RaiseAssignError(const TPersistent *Source, const TPersistent *Dest)
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, Dest->ClassName()));
}

void TPersistent::Assign(TPersistent *Source)
{
    // A null Source has no AssignTo to call; the error names it nil.
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent *Dest)
{
    RaiseAssignError(this, Dest);
}

void TPersistent::AssignError(TPersistent *Source)
{
    RaiseAssignError(Source, this);
}

QString TPersistent::GetNamePath() const
{
    return ClassName();
}

void TPersistent::DefineProperties(TFiler *) {}
