/*
 * Reads identifiers from Qt's meta-object; an undeclared value gives an empty string.
 */
#include "data/types/datatypes.h"

#include <QMetaEnum>

QString DovDataTypeName(TDovDataType Value)
{
    return QString::fromLatin1(QMetaEnum::fromType<TDovDataType>().valueToKey(Value));
}
