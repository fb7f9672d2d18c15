/*
 * Tells platform collection items with a published Name from schema objects, and looks up
 * published properties so that callers get a reference or an exception, never a null.
 */
#include "schema/model/core/assignhelpers.h"

#include "rtl/objects/typinfo.h"
#include "schema/model/core/schemaitem.h"

bool IsNamedItem(const TPersistent *Object)
{
    return qobject_cast<const TCollectionItem *>(Object) &&
           !qobject_cast<const TSchemaCollectionItem *>(Object) &&
           GetPropInfo(Object, QStringLiteral("Name"));
}

const TPropInfo &RequiredProp(const QObject *Object, const QString &Name)
{
    const TPropInfo *info = GetPropInfo(Object, Name);
    if (!info)
        RaiseUnknownProperty(Name);
    return *info;
}
