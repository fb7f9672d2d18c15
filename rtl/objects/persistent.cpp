/*
 * Assignment works by double dispatch: Assign on the destination hands that object to the source's
 * AssignTo, so a subclass on either side can supply the copy. Where neither does, or the source is
 * null, control ends in RaiseAssignError, which throws EConvertError. AssignPublishedProps is a
 * separate route driven by property lists, and comes back to Assign for nested objects.
 */
#include "rtl/objects/persistent.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"

void RaiseAssignError(const TPersistent *Source, const TPersistent *Dest)
{
    const QString sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, Dest->ClassName()));
}

void TPersistent::Assign(TPersistent *Source)
{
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

bool TPersistent::ReadDefinedProperty(TReader *, const QString &)
{
    return false;
}

void AssignPublishedProps(QObject *Dest, const QObject *Source, const QMetaObject *Class,
                          const QMetaObject *Base)
{
    const QList<const TPropInfo *> &props = GetPropList(Class);
    // Relies on the list of Class starting with the properties of Base: with 4 in Base and 6 in
    // Class, only 4 and 5 are visited.
    for (qsizetype i = Base ? GetPropList(Base).size() : 0; i < props.size(); ++i) {
        const TPropInfo &info = *props[i];
        if (!info.Assigned)
            continue;
        if (info.Kind == TTypeKind::tkClass)
            qobject_cast<TPersistent *>(GetObjectProp(Dest, info))
                ->Assign(qobject_cast<TPersistent *>(GetObjectProp(Source, info)));
        else
            info.Prop.write(Dest, info.Prop.read(Source));
    }
}
