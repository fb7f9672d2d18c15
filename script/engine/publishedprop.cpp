// Published properties read and written as script values.
#include "script/engine/introspector.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

#include <climits>

namespace {

// Reads and writes an object's published properties as script values, with the property's type
// kind choosing the conversion in both directions. The property is looked up by name first, so an
// unknown name ends in a script error. Writing is the stricter side: it refuses read-only
// properties, objects of a wrong class, variable references and integers outside the declared
// type's range. These refusals come before the setter is called, so they leave the property as it
// was.
const TPropInfo &PropInfoOf(QObject *Instance, const QString &Name)
{
    const TPropInfo *info = GetPropInfo(Instance, Name);
    if (!info)
        RaiseScriptError(Format(SMethodNotFound, {Name}));
    return *info;
}

[[noreturn]] void AssignError(const TPropInfo &Info)
{
    RaiseScriptError(Format(SErrorAssigningProperty, {Info.Name}));
}

// The bounds of an integer property's type.
void OrdinalRange(const TPropInfo &Info, qint64 &Min, qint64 &Max)
{
    // The declared type decides, as the type kind alone does not tell the width: for unsigned char
    // the bounds are 0 and 255, so 300 is refused instead of wrapping to 44.
    switch (Info.Prop.metaType().id()) {
    case QMetaType::UInt:
        Min = 0;
        Max = UINT_MAX;
        return;
    case QMetaType::Short:
        Min = SHRT_MIN;
        Max = SHRT_MAX;
        return;
    case QMetaType::UShort:
    case QMetaType::QChar:
        Min = 0;
        Max = USHRT_MAX;
        return;
    case QMetaType::UChar:
        Min = 0;
        Max = UCHAR_MAX;
        return;
    case QMetaType::SChar:
        Min = SCHAR_MIN;
        Max = SCHAR_MAX;
        return;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        Min = LLONG_MIN;
        Max = LLONG_MAX;
        return;
    default:
        Min = INT_MIN;
        Max = INT_MAX;
        return;
    }
}

qint64 CheckedOrdinal(const TPropInfo &Info, const TVariant &Value)
{
    qint64 min = 0;
    qint64 max = 0;
    OrdinalRange(Info, min, max);
    qint64 value = 0;
    try {
        // Floats and dates lose their fraction toward zero, so 3.7 becomes 3 and -3.7 becomes -3.
        // An Exception from the conversion is reported as an error of this property.
        value = VarIsFloat(Value) || Value.Type() == varDate ? qint64(Value.ToDouble())
                                                             : Value.ToInt64();
    } catch (const Exception &) {
        AssignError(Info);
    }
    if (value < min || value > max)
        AssignError(Info);
    return value;
}

} // namespace

TVariant GetPublishedProp(QObject *Instance, const QString &Name)
{
    const TPropInfo &info = PropInfoOf(Instance, Name);
    switch (info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return TVariant(int(GetOrdProp(Instance, info)));
    case TTypeKind::tkEnumeration:
        if (info.IsBoolean)
            return TVariant(GetOrdProp(Instance, info) != 0);
        return TVariant(int(GetOrdProp(Instance, info)));
    case TTypeKind::tkFloat:
        return TVariant(GetFloatProp(Instance, info));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        return TVariant(GetStrProp(Instance, info));
    case TTypeKind::tkSet:
        return TVariant(int(GetOrdProp(Instance, info)));
    case TTypeKind::tkClass:
        return ObjectToVar(GetObjectProp(Instance, info));
    case TTypeKind::tkVariant:
        // A QVariant that cannot be converted to a TVariant gives a default one.
        return GetVariantPropRaw(Instance, info).value<TVariant>();
    case TTypeKind::tkInt64:
        return TVariant(double(GetInt64Prop(Instance, info)));
    default:
        RaiseScriptError(Format(SInvalidPropertyType,
                                {QString::fromLatin1(Instance->metaObject()->className()), Name}));
    }
}

void SetPublishedProp(QObject *Instance, const QString &Name, const TVariant &Value)
{
    const TPropInfo &info = PropInfoOf(Instance, Name);
    if (!info.Writable)
        RaiseCannotInvoke(Name);
    // An object goes only into a property of a class type.
    if (VarIsObject(Value) || info.Kind == TTypeKind::tkClass) {
        // Reached when either side is an object, so both must be: a number for a class property
        // fails here, and so does an object for an integer property.
        if (!VarIsObject(Value) || info.Kind != TTypeKind::tkClass)
            AssignError(info);
        QObject *object = Value.ObjectRef();
        // A null reference skips the class check and is stored as null; another object must be of
        // the property's class or derive from it.
        if (object && !object->metaObject()->inherits(info.Prop.metaType().metaObject()))
            AssignError(info);
        SetObjectProp(Instance, info, object);
        return;
    }
    // A reference names a stack slot of a running frame and is no value to keep, so even a variant
    // property refuses it.
    if (Value.Type() == varVarRef)
        AssignError(info);
    switch (info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        SetOrdProp(Instance, info, CheckedOrdinal(info, Value));
        return;
    case TTypeKind::tkEnumeration: {
        qint64 ordinal = 0;
        if (VarIsStr(Value)) {
            ordinal = GetEnumValue(info, Value.ToString());
            if (ordinal < 0)
                AssignError(info);
        } else if (Value.Type() == varBoolean) {
            ordinal = Value.ToBoolean() ? 1 : 0;
        } else {
            ordinal = CheckedOrdinal(info, Value);
            // The check above used the bounds of an integer type; this one narrows them to the
            // named values, so with three names only 0 to 2 pass.
            if (ordinal < 0 || ordinal >= info.EnumNames.size())
                AssignError(info);
        }
        SetOrdProp(Instance, info, ordinal);
        return;
    }
    case TTypeKind::tkFloat:
        SetFloatProp(Instance, info, Value.ToDouble());
        return;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        SetStrProp(Instance, info, VarToStr(Value));
        return;
    case TTypeKind::tkSet:
        // A number is stored as the set's ordinal; other values, a Boolean among them, go through
        // their text, which StringToSet parses.
        if (VarIsOrdinal(Value) && Value.Type() != varBoolean)
            SetOrdProp(Instance, info, Value.ToInt64());
        else
            SetOrdProp(Instance, info, StringToSet(info, VarToStr(Value)));
        return;
    case TTypeKind::tkVariant:
        SetVariantPropRaw(Instance, info, QVariant::fromValue(Value));
        return;
    case TTypeKind::tkInt64:
        SetInt64Prop(Instance, info, CheckedOrdinal(info, Value));
        return;
    default:
        AssignError(info);
    }
}
