// Published-property tables. A class publishes its properties with
// Q_PROPERTY, in declaration order, base class first. Two class infos add what
// Q_PROPERTY does not carry:
//   Q_CLASSINFO("default:<Prop>", "<value>")  declared default (ordinal, boolean,
//                                             enumeration identifier or set "[a,b]")
//   Q_CLASSINFO("stored:<Prop>", "<Method>")  stored test: a Q_INVOKABLE bool Method() const,
//                                             or bool Method(const QString &Prop) const,
//                                             given the property's name
//   Q_CLASSINFO("ident:<Prop>", "<Type>")    an integer property whose values of that type may
//                                             have names (colours: "clWhite"), written and read
//                                             by the names registered with RegisterIntegerConsts
//   Q_CLASSINFO("assign:<Prop>", "False")     AssignPublishedProps leaves the property to the
//                                             class ("True" copies a property never stored)
// STORED false on the Q_PROPERTY marks a property that is never stored.
// Booleans are enumerations (False, True); Q_ENUM types are enumerations; Q_FLAG
// types are sets whose element values are the bits 1 << ordinal.
#pragma once

#include "rtl/export.h"

#include <QHash>
#include <QList>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <functional>

class QObject;

enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};

// How a floating-point property travels in a component stream.
enum class TFloatType { ftSingle, ftExtended, ftCurr, ftDate };

// The value a property's direct access reads and writes: Raw holds an
// enumeration or a set as its underlying bytes; Variant goes through QVariant.
enum class TPropStorage : quint8 { Variant, Int, Bool, Raw, String, Double, Int64, Object };

struct ORVANE_RTL_EXPORT TPropInfo
{
    QString Name;
    QByteArray Name8;
    TTypeKind Kind = TTypeKind::tkUnknown;
    TFloatType FloatType = TFloatType::ftExtended;
    bool IsBoolean = false;
    bool Writable = false;
    QMetaProperty Prop;
    QMetaEnum Enum;           // enumeration or set element names
    QStringList EnumNames;    // an enumeration's names by value, from 0 up (empty for gaps)
    QStringList SetNames;     // a set's member names by ordinal, from 0 up (empty for gaps)
    bool HasDefault = false;  // a default was declared
    qint64 Default = 0;       // the declared default (ordinals, booleans, sets)
    bool NeverStored = false; // STORED false
    QMetaMethod StoredTest;   // dynamic stored test, when declared
    QString IdentType;        // integer type with named values (ident: class info)
    bool Assigned = false;    // copied by AssignPublishedProps (writable and stored by default)
    int Index = -1;           // position in the class's property list
    // Direct access: the property call of the declaring class (the getter
    // and setter as moc dispatches them), its index there, and the storage of
    // its value. Streams, copies and scripts read and write through it.
    QMetaObject::Data::StaticMetacallFunction Call = nullptr;
    int CallIndex = -1;
    TPropStorage Storage = TPropStorage::Variant;
    // An enumeration's values by key as declared; empty when two keys differ
    // only in case (the first such key wins, which the key order decides).
    QHash<QString, qint64> EnumValues;
};

// Published properties of a class, base class first, QObject's own left out.
ORVANE_RTL_EXPORT const QList<const TPropInfo *> &GetPropList(const QMetaObject *Class);
// Published property of that name (case-insensitive), or null.
ORVANE_RTL_EXPORT const TPropInfo *GetPropInfo(const QMetaObject *Class, const QString &Name);
ORVANE_RTL_EXPORT const TPropInfo *GetPropInfo(const QObject *Instance, const QString &Name);

// Whether the property is stored for this object (STORED and the stored test).
ORVANE_RTL_EXPORT bool IsStoredProp(const QObject *Instance, const TPropInfo &Info);

// Typed access. Ordinals are integers, enumerations, booleans, characters and sets.
ORVANE_RTL_EXPORT qint64 GetOrdProp(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetOrdProp(QObject *Instance, const TPropInfo &Info, qint64 Value);
ORVANE_RTL_EXPORT qint64 GetInt64Prop(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetInt64Prop(QObject *Instance, const TPropInfo &Info, qint64 Value);
ORVANE_RTL_EXPORT double GetFloatProp(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetFloatProp(QObject *Instance, const TPropInfo &Info, double Value);
ORVANE_RTL_EXPORT QString GetStrProp(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetStrProp(QObject *Instance, const TPropInfo &Info, const QString &Value);
ORVANE_RTL_EXPORT QObject *GetObjectProp(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetObjectProp(QObject *Instance, const TPropInfo &Info, QObject *Value);
ORVANE_RTL_EXPORT QVariant GetVariantPropRaw(const QObject *Instance, const TPropInfo &Info);
ORVANE_RTL_EXPORT void SetVariantPropRaw(QObject *Instance, const TPropInfo &Info,
                                         const QVariant &Value);

// Enumeration and set names.
ORVANE_RTL_EXPORT QString GetEnumName(const TPropInfo &Info, qint64 Value);
// Ordinal of an identifier (case-insensitive), or -1.
ORVANE_RTL_EXPORT qint64 GetEnumValue(const TPropInfo &Info, const QString &Name);
// "a,b" (no brackets) for the set's members in ordinal order.
ORVANE_RTL_EXPORT QString SetToString(const TPropInfo &Info, qint64 Value, bool Brackets = false);
// The names of the set's members, in ordinal order.
ORVANE_RTL_EXPORT QStringList SetMembers(const TPropInfo &Info, qint64 Value);
// Accepts "a,b" or "[a, b]"; raises EPropertyError on an unknown member.
ORVANE_RTL_EXPORT qint64 StringToSet(const TPropInfo &Info, const QString &Value);
// Element names of a set or enumeration property, in ordinal order.
ORVANE_RTL_EXPORT QStringList GetEnumNames(const TPropInfo &Info);
// Ordinal position of a set bit value (bit 1 << n gives n).
ORVANE_RTL_EXPORT int SetElementOrdinal(const TPropInfo &Info, int KeyIndex);

// The property as text: enumerations as identifiers, sets without brackets,
// numbers in decimal, strings as they are. Objects give an empty text.
ORVANE_RTL_EXPORT QString GetPropText(const QObject *Instance, const TPropInfo &Info);
// Writes the property from text (raises EConvertError or EPropertyError on bad text).
ORVANE_RTL_EXPORT void SetPropText(QObject *Instance, const TPropInfo &Info, const QString &Value);

// Names of the values of an integer type (colours, cursors), as streams write them.
using TIdentToInt = std::function<bool(const QString &Ident, qint64 &Value)>;
using TIntToIdent = std::function<bool(qint64 Value, QString &Ident)>;
ORVANE_RTL_EXPORT void RegisterIntegerConsts(const QString &TypeName, const TIdentToInt &ToInt,
                                             const TIntToIdent &ToIdent);
// The name of the property's value, when its type has one for it.
ORVANE_RTL_EXPORT bool IntToIdentProp(const TPropInfo &Info, qint64 Value, QString &Ident);
// The value of a name of the property's type.
ORVANE_RTL_EXPORT bool IdentToIntProp(const TPropInfo &Info, const QString &Ident, qint64 &Value);

// Raises EPropertyError "Property %s does not exist".
[[noreturn]] ORVANE_RTL_EXPORT void RaiseUnknownProperty(const QString &Name);
