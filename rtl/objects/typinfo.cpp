/*
 * Turns the Q_PROPERTY declarations and class infos of a QObject class into a table of TPropInfo
 * records, and reads, writes and converts property values through those records. The table is
 * built on the first request for a class, under a mutex, and then kept for the life of the
 * process, so callers may hold the TPropInfo pointers they get from GetPropList or GetPropInfo.
 * Each record carries two ways to the value: a direct call into the declaring class's moc
 * dispatcher when Storage names a matching C++ type, and the slower QVariant route otherwise. The
 * typed getters and setters choose between them, and the text functions at the end sit on top of
 * the typed ones. Integer name converters live in a separate registry that takes no lock, so
 * registration has to be finished before other threads look names up.
 */
#include "rtl/objects/typinfo.h"

#include "rtl/data/variant.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <array>
#include <memory>
#include <unordered_map>

namespace {

// Owns the records of one class. List and both hashes hold plain pointers into Storage, whose
// unique_ptr elements keep each record at a fixed address while the vector grows.
struct TClassProps
{
    QList<const TPropInfo *> List;
    QHash<QString, const TPropInfo *> ByName;      // lower-case name
    QHash<QString, const TPropInfo *> ByExactName; // name as declared
    std::vector<std::unique_ptr<TPropInfo>> Storage;
};

// An absent class info gives a null string, which callers test with isNull to tell it from a
// declared value. indexOfClassInfo searches from Class up through its bases, so a subclass can
// restate the class info of an inherited property.
QString ClassInfoValue(const QMetaObject *Class, const char *Prefix, const QByteArray &Prop)
{
    const QByteArray key = QByteArray(Prefix) + Prop;
    const int i = Class->indexOfClassInfo(key.constData());
    return i < 0 ? QString() : QString::fromUtf8(Class->classInfo(i).value());
}

// Besides returning the kind, this sets IsBoolean and FloatType on info for the types that need
// them. Double leaves FloatType at its ftExtended default.
TTypeKind KindOf(const QMetaProperty &p, TPropInfo &info)
{
    // Flags come first because isEnumType is also true for a flag property.
    if (p.isFlagType())
        return TTypeKind::tkSet;
    if (p.isEnumType())
        return TTypeKind::tkEnumeration;
    const QMetaType type = p.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        info.IsBoolean = true;
        return TTypeKind::tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return TTypeKind::tkInteger;
    case QMetaType::QChar:
        return TTypeKind::tkWChar;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TTypeKind::tkInt64;
    case QMetaType::Float:
        info.FloatType = TFloatType::ftSingle;
        return TTypeKind::tkFloat;
    case QMetaType::Double:
        return TTypeKind::tkFloat;
    case QMetaType::QString:
        return TTypeKind::tkLString;
    default:
        break;
    }
    // Object pointers and TVariant have no fixed built-in id to switch on, so they are recognised
    // by type flag and by name.
    if (type.flags().testFlag(QMetaType::PointerToQObject))
        return TTypeKind::tkClass;
    if (qstrcmp(type.name(), "TVariant") == 0)
        return TTypeKind::tkVariant;
    return TTypeKind::tkUnknown;
}

// Picks a direct storage only where the C++ type used by the accessors matches the property's type
// exactly, because the dispatcher writes through an untyped pointer. A uint, short or float
// property therefore stays on Variant even though KindOf calls it an integer or a float.
TPropStorage StorageOf(const QMetaProperty &p)
{
    // Raw access lends the getter a qint64 as its buffer, so a type wider than 8 bytes has to go
    // through QVariant.
    if (p.isEnumType() || p.isFlagType())
        return p.metaType().sizeOf() <= int(sizeof(qint64)) ? TPropStorage::Raw
                                                            : TPropStorage::Variant;
    const QMetaType type = p.metaType();
    switch (type.id()) {
    case QMetaType::Int:
        return TPropStorage::Int;
    case QMetaType::Bool:
        return TPropStorage::Bool;
    case QMetaType::QString:
        return TPropStorage::String;
    case QMetaType::Double:
        return TPropStorage::Double;
    case QMetaType::LongLong:
        return TPropStorage::Int64;
    default:
        return type.flags().testFlag(QMetaType::PointerToQObject) ? TPropStorage::Object
                                                                  : TPropStorage::Variant;
    }
}

// Reads the property through the declaring class's property call into Value,
// which must have the property's storage.
template <class T> void ReadDirect(const QObject *Instance, const TPropInfo &Info, T &Value)
{
    // The moc dispatcher expects the address of the value in the first argument slot, for reading
    // as well as writing. Info.Call is set whenever Storage is not Variant, so callers must check
    // Storage before coming here.
    void *args[] = {&Value};
    Info.Call(const_cast<QObject *>(Instance), QMetaObject::ReadProperty, Info.CallIndex, args);
}

// The setter only reads through the pointer; the const_cast is there because the argument array is
// untyped and non-const.
template <class T> void WriteDirect(QObject *Instance, const TPropInfo &Info, const T &Value)
{
    void *args[] = {const_cast<T *>(&Value)};
    Info.Call(Instance, QMetaObject::WriteProperty, Info.CallIndex, args);
}

// The names of a set's members by their ordinals from 0 up (the last key of
// an ordinal names it).
QStringList SetNamesByOrdinal(const TPropInfo &Info)
{
    QStringList names;
    for (int i = 0; i < Info.Enum.keyCount(); ++i) {
        const int ord = SetElementOrdinal(Info, i);
        // Keys that are zero or combine several bits have no ordinal and are left out. With keys
        // a=1, c=4 and ac=5 the list is "a", a null gap, "c".
        if (ord >= 0) {
            if (names.size() <= ord)
                names.resize(ord + 1);
            names[ord] = QString::fromLatin1(Info.Enum.key(i));
        }
    }
    return names;
}

// The names of an enumeration's values from 0 up, as texts made once: the
// first key of a value names it, as QMetaEnum::valueToKey does.
QStringList EnumNamesByValue(const QMetaEnum &Enum)
{
    QStringList names;
    for (int i = 0; i < Enum.keyCount(); ++i) {
        const int value = Enum.value(i);
        // The table covers 0 to 255 only, so one large value cannot blow up the list. GetEnumName
        // asks QMetaEnum for values outside it.
        if (value < 0 || value > 255)
            continue;
        if (names.size() <= value)
            names.resize(value + 1);
        // The null test keeps the first key when several share a value, and leaves gaps null so
        // that GetEnumName can recognise them.
        if (names[value].isNull())
            names[value] = QString::fromLatin1(Enum.key(i));
    }
    return names;
}

// Builds the exact-spelling lookup that GetEnumValue tries first. If two keys differ only in case,
// such as "Left" and "left", the result is empty, and GetEnumValue then scans the keys in
// declaration order, so the first one answers for both spellings.
QHash<QString, qint64> EnumValuesByKey(const QMetaEnum &Enum)
{
    QHash<QString, qint64> values;
    QSet<QString> folded;
    for (int i = 0; i < Enum.keyCount(); ++i) {
        const QString key = QString::fromLatin1(Enum.key(i));
        const QString foldedKey = key.toCaseFolded();
        if (folded.contains(foldedKey))
            return {};
        folded.insert(foldedKey);
        values.insert(key, Enum.value(i));
    }
    return values;
}

// The decimal text of an integer; those of small numbers are made once.
QString NumberText(qint64 Value)
{
    // Values 0 to 255 return a shared copy of a prepared text, which saves an allocation; 256 and
    // negative numbers are formatted on each call.
    static const auto small = [] {
        std::array<QString, 256> texts;
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::number(i);
        return texts;
    }();
    return Value >= 0 && Value < qint64(small.size()) ? small[size_t(Value)]
                                                      : QString::number(Value);
}

// Needs Kind, Enum and the name tables of info already filled in. A bad enumeration name ends the
// program, an unknown set member throws EPropertyError from StringToSet, and other kinds take the
// number that toLongLong returns, which is 0 for text that is not a number.
qint64 ParseDefault(const TPropInfo &info, const QString &text)
{
    switch (info.Kind) {
    case TTypeKind::tkEnumeration: {
        const qint64 v = GetEnumValue(info, text);
        if (v < 0)
            qFatal("Bad declared default %s for property %s", qPrintable(text),
                   info.Name8.constData());
        return v;
    }
    case TTypeKind::tkSet:
        return StringToSet(info, text);
    default:
        return text.toLongLong();
    }
}

std::unique_ptr<TClassProps> BuildProps(const QMetaObject *Class)
{
    auto props = std::make_unique<TClassProps>();
    // Property indexes run from the base class down, so starting at QObject's count skips its own
    // properties and keeps base properties ahead of derived ones.
    for (int i = QObject::staticMetaObject.propertyCount(); i < Class->propertyCount(); ++i) {
        const QMetaProperty p = Class->property(i);
        auto info = std::make_unique<TPropInfo>();
        info->Name8 = QByteArray(p.name());
        info->Name = QString::fromLatin1(info->Name8);
        info->Prop = p;
        info->Writable = p.isWritable();
        const QMetaObject *declaring = p.enclosingMetaObject();
        // Without a dispatcher, Call stays null and Storage stays Variant, which sends the
        // accessors through QMetaProperty.
        if (declaring && declaring->d.static_metacall) {
            info->Call = declaring->d.static_metacall;
            // The dispatcher of a class counts only the properties that class declares, so it
            // takes the relative index and not the one used in this loop.
            info->CallIndex = p.relativePropertyIndex();
            info->Storage = StorageOf(p);
        }
        // The order from here on matters: the kind decides which name tables are built, and
        // ParseDefault below reads those tables.
        info->Kind = KindOf(p, *info);
        if (p.isEnumType() || p.isFlagType())
            info->Enum = p.enumerator();
        if (info->Kind == TTypeKind::tkEnumeration && info->Enum.isValid()) {
            info->EnumNames = EnumNamesByValue(info->Enum);
            info->EnumValues = EnumValuesByKey(info->Enum);
        }
        if (info->Kind == TTypeKind::tkSet && info->Enum.isValid())
            info->SetNames = SetNamesByOrdinal(*info);
        info->NeverStored = !p.isStored();
        // Class infos are looked up on Class and not on the declaring class, so that a subclass
        // can change them for a property it inherits.
        const QString floatType = ClassInfoValue(Class, "float:", info->Name8);
        if (floatType == QLatin1String("date"))
            info->FloatType = TFloatType::ftDate;
        else if (floatType == QLatin1String("currency"))
            info->FloatType = TFloatType::ftCurr;
        const QString def = ClassInfoValue(Class, "default:", info->Name8);
        if (!def.isNull()) {
            info->HasDefault = true;
            info->Default = ParseDefault(*info, def);
        }
        info->IdentType = ClassInfoValue(Class, "ident:", info->Name8);
        const QString assigned = ClassInfoValue(Class, "assign:", info->Name8);
        // Without an "assign:" class info, a property is copied if it can be written and is not
        // marked STORED false. With one, only the exact text "True" turns copying on.
        info->Assigned = assigned.isNull() ? info->Writable && !info->NeverStored
                                           : assigned == QLatin1String("True");
        const QString stored = ClassInfoValue(Class, "stored:", info->Name8);
        if (!stored.isNull()) {
            const QByteArray sig = stored.toLatin1() + "()";
            int m = Class->indexOfMethod(sig.constData());
            // The second form takes the property's name. Meta-object signatures are normalised, so
            // a const QString & parameter appears as QString.
            if (m < 0)
                m = Class->indexOfMethod(stored.toLatin1() + "(QString)");
            if (m < 0)
                qFatal("Stored test %s of %s::%s not found", sig.constData(), Class->className(),
                       info->Name8.constData());
            info->StoredTest = Class->method(m);
        }
        // A property redeclared in a subclass replaces the base declaration.
        const QString key = info->Name.toLower();
        // The replacement takes over the list position of the base declaration. If a base has A
        // and B and a subclass redeclares A, the list is the new A at 0 and B at 1. The replaced
        // record remains in Storage.
        if (const TPropInfo *prev = props->ByName.value(key)) {
            info->Index = prev->Index;
            props->List[prev->Index] = info.get();
        } else {
            info->Index = int(props->List.size());
            props->List.append(info.get());
        }
        props->ByName.insert(key, info.get());
        props->ByExactName.insert(info->Name, info.get());
        // The move comes last because it empties info, which the lines above still use.
        props->Storage.push_back(std::move(info));
    }
    return props;
}

// Returns the table of a class, building it on first use; Class must not be null. The reference
// stays valid after the lock is released, since entries are neither removed nor rebuilt.
const TClassProps &ClassProps(const QMetaObject *Class)
{
    // Streams ask for the same class many times in a row.
    thread_local const QMetaObject *lastClass = nullptr;
    thread_local const TClassProps *lastProps = nullptr;
    // This path takes no lock: both variables belong to the calling thread, and a finished table
    // is only read.
    if (Class == lastClass)
        return *lastProps;
    // Tables are held by pointer, so a rehash of the map does not move them.
    static std::unordered_map<const QMetaObject *, std::unique_ptr<TClassProps>> cache;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    std::unique_ptr<TClassProps> &entry = cache[Class];
    // BuildProps runs with the mutex held, and the mutex is not recursive, so nothing it calls may
    // come back to ClassProps. If it throws, the entry stays null and the next request tries
    // again.
    if (!entry)
        entry = BuildProps(Class);
    const TClassProps *props = entry.get();
    lock.unlock();
    lastClass = Class;
    lastProps = props;
    return *props;
}

// The two converters of one integer type, stored under the name that an "ident:" class info gives.
struct TIntegerConsts
{
    TIdentToInt ToInt;
    TIntToIdent ToIdent;
};

// Registered at library start-up, read afterwards.
QHash<QString, TIntegerConsts> &IntegerConsts()
{
    // A function-local static is constructed on first use, so registrations made by static
    // initialisers in other units find it ready.
    static QHash<QString, TIntegerConsts> consts;
    return consts;
}

} // namespace

void RegisterIntegerConsts(const QString &TypeName, const TIdentToInt &ToInt,
                           const TIntToIdent &ToIdent)
{
    // Registering a type name again replaces its earlier converters.
    IntegerConsts().insert(TypeName, {ToInt, ToIdent});
}

// Returns false when the property's type has no registered converters, or when the converter
// itself has no name for the value.
bool IntToIdentProp(const TPropInfo &Info, qint64 Value, QString &Ident)
{
    const auto it = IntegerConsts().constFind(Info.IdentType);
    return it != IntegerConsts().constEnd() && it->ToIdent(Value, Ident);
}

bool IdentToIntProp(const TPropInfo &Info, const QString &Ident, qint64 &Value)
{
    const auto it = IntegerConsts().constFind(Info.IdentType);
    return it != IntegerConsts().constEnd() && it->ToInt(Ident, Value);
}

const QList<const TPropInfo *> &GetPropList(const QMetaObject *Class)
{
    return ClassProps(Class).List;
}

namespace {

// A recent answer of GetPropInfo. The slot holds a reference to the name's
// text block, so while it is there no other text can take its place in
// memory: the same class and the same block give the same answer. Texts not
// in a block of their own (literals, raw data) are not kept.
struct TPropLookup
{
    const QMetaObject *Class = nullptr;
    QString Name;
    const TPropInfo *Info = nullptr;
};

// Each thread has its own table of this size, and each used slot keeps one name's text alive until
// another lookup lands on it.
constexpr size_t PropLookupSlots = 512;

const TPropInfo *FindPropInfo(const QMetaObject *Class, const QString &Name)
{
    const TClassProps &props = ClassProps(Class);
    // The declared spelling is tried first because a hit avoids making a lower-case copy of the
    // name.
    if (const TPropInfo *exact = props.ByExactName.value(Name))
        return exact;
    return props.ByName.value(Name.toLower());
}

} // namespace

const TPropInfo *GetPropInfo(const QMetaObject *Class, const QString &Name)
{
    // Scripts ask each of many objects for the same few names in turn.
    if (!Name.data_ptr().isMutable())
        return FindPropInfo(Class, Name);
    thread_local std::array<TPropLookup, PropLookupSlots> recent;
    const auto address = quintptr(Name.constData());
    // The shifts drop low address bits, which alignment leaves nearly constant, so that lookups
    // spread over the slots. Two lookups that land on the same slot merely overwrite each other.
    TPropLookup &slot =
        recent[((quintptr(Class) >> 4) ^ (address >> 3) ^ (address >> 12)) % PropLookupSlots];
    // Comparing addresses is enough because the slot's own reference makes anyone who modifies the
    // text detach from it first. The length is compared too, since strings of different length can
    // start at the same address.
    if (slot.Class == Class && slot.Name.constData() == Name.constData() &&
        slot.Name.size() == Name.size())
        return slot.Info;
    const TPropInfo *info = FindPropInfo(Class, Name);
    // A null answer is remembered as well, so asking again for a name the class lacks is just as
    // quick.
    slot = {Class, Name, info};
    return info;
}

const TPropInfo *GetPropInfo(const QObject *Instance, const QString &Name)
{
    return GetPropInfo(Instance->metaObject(), Name);
}

void RaiseUnknownProperty(const QString &Name)
{
    throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(Name));
}

bool IsStoredProp(const QObject *Instance, const TPropInfo &Info)
{
    if (Info.NeverStored)
        return false;
    if (!Info.StoredTest.isValid())
        return true;
    // Called straight through the meta-object: this runs for every object written.
    bool result = true;
    // The first slot receives the return value and the second is the parameter. A stored test
    // without parameters simply does not look at the second.
    void *args[] = {&result, const_cast<QString *>(&Info.Name)};
    QMetaObject::metacall(const_cast<QObject *>(Instance), QMetaObject::InvokeMetaMethod,
                          Info.StoredTest.methodIndex(), args);
    return result;
}

// Returns any ordinal as a qint64, first by direct storage and then through QVariant for types
// such as QChar, uint or short.
qint64 GetOrdProp(const QObject *Instance, const TPropInfo &Info)
{
    switch (Info.Storage) {
    case TPropStorage::Int: {
        int value = 0;
        ReadDirect(Instance, Info, value);
        return value;
    }
    case TPropStorage::Bool: {
        bool value = false;
        ReadDirect(Instance, Info, value);
        return value ? 1 : 0;
    }
    case TPropStorage::Raw: {
        // Enumerations and flags are stored as their underlying integer.
        qint64 value = 0;
        // The getter fills only as many bytes as the type has, so value must start at zero. On a
        // little-endian machine a 4-byte enumeration holding -1 comes back as 4294967295, not -1;
        // GetEnumName narrows to int before asking QMetaEnum, which restores it.
        ReadDirect(Instance, Info, value);
        return value;
    }
    default:
        break;
    }
    const QVariant v = Info.Prop.read(Instance);
    if (Info.Kind == TTypeKind::tkWChar)
        return v.value<QChar>().unicode();
    if (Info.IsBoolean)
        return v.toBool() ? 1 : 0;
    if (Info.Kind == TTypeKind::tkSet || Info.Kind == TTypeKind::tkEnumeration) {
        // Enumerations and flags are stored as their underlying integer.
        qint64 value = 0;
        const QMetaType mt = v.metaType();
        // A type wider than 8 bytes is not copied and reads as 0.
        if (mt.sizeOf() <= int(sizeof(value)))
            std::memcpy(&value, v.constData(), size_t(mt.sizeOf()));
        return value;
    }
    return v.toLongLong();
}

namespace {

// The setters' ways through the property's QVariant, kept apart so that
// their direct writes, which streams make for every property read, stay small.
Q_NEVER_INLINE void SetOrdPropVariant(QObject *Instance, const TPropInfo &Info, qint64 Value)
{
    QVariant v;
    if (Info.Kind == TTypeKind::tkWChar)
        v = QVariant::fromValue(QChar(char16_t(Value)));
    else if (Info.IsBoolean)
        v = QVariant(Value != 0);
    else if (Info.Kind == TTypeKind::tkSet || Info.Kind == TTypeKind::tkEnumeration) {
        const QMetaType mt = Info.Prop.metaType();
        // Constructing the variant from the type alone gives it a default value of the right size,
        // whose bytes are then overwritten with the ordinal.
        v = QVariant(mt);
        std::memcpy(v.data(), &Value, size_t(std::min<int>(mt.sizeOf(), sizeof(Value))));
    } else
        v = QVariant(Value).value<qint64>();
    // The variant holds a qint64 at this point, so it is converted to the declared type, such as
    // uint or short, before the write.
    if (Info.Kind == TTypeKind::tkInteger)
        v.convert(Info.Prop.metaType());
    Info.Prop.write(Instance, v);
}

Q_NEVER_INLINE void SetStrPropVariant(QObject *Instance, const TPropInfo &Info,
                                      const QString &Value)
{
    Info.Prop.write(Instance, QVariant(Value));
}

} // namespace

void SetOrdProp(QObject *Instance, const TPropInfo &Info, qint64 Value)
{
    switch (Info.Storage) {
    case TPropStorage::Int:
        WriteDirect(Instance, Info, int(Value));
        return;
    case TPropStorage::Bool:
        WriteDirect(Instance, Info, Value != 0);
        return;
    case TPropStorage::Raw:
        // The setter reads only its own type's size from the start of the qint64, which on a
        // little-endian machine is the low-order part.
        WriteDirect(Instance, Info, Value);
        return;
    default:
        SetOrdPropVariant(Instance, Info, Value);
        return;
    }
}

qint64 GetInt64Prop(const QObject *Instance, const TPropInfo &Info)
{
    if (Info.Storage == TPropStorage::Int64) {
        qlonglong value = 0;
        ReadDirect(Instance, Info, value);
        return value;
    }
    return Info.Prop.read(Instance).toLongLong();
}

void SetInt64Prop(QObject *Instance, const TPropInfo &Info, qint64 Value)
{
    QVariant v(Value);
    // Covers the unsigned 64-bit type as well, which shares the tkInt64 kind but is a different
    // type to QVariant.
    v.convert(Info.Prop.metaType());
    Info.Prop.write(Instance, v);
}

double GetFloatProp(const QObject *Instance, const TPropInfo &Info)
{
    // A float property is not read directly, since its getter would fill only 4 of the 8 bytes of
    // a double; it takes the QVariant route below.
    if (Info.Storage == TPropStorage::Double) {
        double value = 0;
        ReadDirect(Instance, Info, value);
        return value;
    }
    return Info.Prop.read(Instance).toDouble();
}

void SetFloatProp(QObject *Instance, const TPropInfo &Info, double Value)
{
    QVariant v(Value);
    v.convert(Info.Prop.metaType());
    Info.Prop.write(Instance, v);
}

QString GetStrProp(const QObject *Instance, const TPropInfo &Info)
{
    if (Info.Storage == TPropStorage::String) {
        QString value;
        ReadDirect(Instance, Info, value);
        return value;
    }
    return Info.Prop.read(Instance).toString();
}

void SetStrProp(QObject *Instance, const TPropInfo &Info, const QString &Value)
{
    if (Info.Storage == TPropStorage::String)
        WriteDirect(Instance, Info, Value);
    else
        SetStrPropVariant(Instance, Info, Value);
}

QObject *GetObjectProp(const QObject *Instance, const TPropInfo &Info)
{
    if (Info.Storage == TPropStorage::Object) {
        QObject *value = nullptr;
        ReadDirect(Instance, Info, value);
        return value;
    }
    return Info.Prop.read(Instance).value<QObject *>();
}

void SetObjectProp(QObject *Instance, const TPropInfo &Info, QObject *Value)
{
    QVariant v = QVariant::fromValue(Value);
    // fromValue makes a variant of plain QObject pointer type, so it is converted to the pointer
    // type the property declares.
    v.convert(Info.Prop.metaType());
    Info.Prop.write(Instance, v);
}

QVariant GetVariantPropRaw(const QObject *Instance, const TPropInfo &Info)
{
    return Info.Prop.read(Instance);
}

void SetVariantPropRaw(QObject *Instance, const TPropInfo &Info, const QVariant &Value)
{
    Info.Prop.write(Instance, Value);
}

// The position in the result is the value or bit ordinal, and gaps hold empty strings, so callers
// have to skip those. Negative enumeration values are left out.
QStringList GetEnumNames(const TPropInfo &Info)
{
    if (Info.IsBoolean)
        return {QStringLiteral("False"), QStringLiteral("True")};
    QStringList names;
    if (!Info.Enum.isValid())
        return names;
    // Uses the list prepared by BuildProps and works it out again only when that list is empty.
    if (Info.Kind == TTypeKind::tkSet)
        return Info.SetNames.isEmpty() ? SetNamesByOrdinal(Info) : Info.SetNames;
    for (int i = 0; i < Info.Enum.keyCount(); ++i) {
        const int v = Info.Enum.value(i);
        if (v < 0)
            continue;
        if (names.size() <= v)
            names.resize(v + 1);
        // A later key with the same value replaces the earlier one here, whereas EnumNames keeps
        // the first: with a=0, b=1 and c=1 this gives "a", "c".
        names[v] = QString::fromLatin1(Info.Enum.key(i));
    }
    return names;
}

int SetElementOrdinal(const TPropInfo &Info, int KeyIndex)
{
    const unsigned v = unsigned(Info.Enum.value(KeyIndex));
    // v & (v - 1) clears the lowest set bit, so a nonzero rest means several bits. For 8 it gives
    // 8 & 7 = 0 and the ordinal is 3; for 6 it gives 6 & 5 = 4 and the result is -1.
    if (v == 0 || (v & (v - 1)) != 0)
        return -1;
    return std::countr_zero(v);
}

// Tries the prepared table, then QMetaEnum for gaps and values beyond the table, and finally falls
// back to the decimal number, so the result is not empty for a value without a name.
QString GetEnumName(const TPropInfo &Info, qint64 Value)
{
    if (Info.IsBoolean)
        return Value ? QStringLiteral("True") : QStringLiteral("False");
    if (Value >= 0 && Value < Info.EnumNames.size() && !Info.EnumNames[Value].isNull())
        return Info.EnumNames[Value];
    const char *key = Info.Enum.isValid() ? Info.Enum.valueToKey(int(Value)) : nullptr;
    return key ? QString::fromLatin1(key) : QString::number(Value);
}

qint64 GetEnumValue(const TPropInfo &Info, const QString &Name)
{
    const QString name = Name.trimmed();
    if (Info.IsBoolean) {
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return 1;
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        return -1;
    }
    if (!Info.Enum.isValid())
        return -1;
    // An exact match needs one hash lookup; other spellings fall through to the scan.
    if (const auto exact = Info.EnumValues.constFind(name); exact != Info.EnumValues.cend())
        return *exact;
    // Case is compared letter by letter: keys of another length differ.
    for (int i = 0; i < Info.Enum.keyCount(); ++i) {
        const QLatin1StringView key(Info.Enum.key(i));
        if (key.size() == name.size() && name.compare(key, Qt::CaseInsensitive) == 0)
            return Info.Enum.value(i);
    }
    return -1;
}

QStringList SetMembers(const TPropInfo &Info, qint64 Value)
{
    QStringList members;
    const QStringList names = GetEnumNames(Info);
    // Ordinal n stands for bit 1 << n. With names a, b, c the value 5 gives a and c. Bits that
    // have no name are dropped without notice.
    for (int ord = 0; ord < names.size(); ++ord)
        if (!names[ord].isEmpty() && (Value & (qint64(1) << ord)))
            members.append(names[ord]);
    return members;
}

QString SetToString(const TPropInfo &Info, qint64 Value, bool Brackets)
{
    const QString text = SetMembers(Info, Value).join(QLatin1Char(','));
    return Brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

// The inverse of SetToString, with or without brackets. With names a, b, c the text "[a, c]"
// becomes 1 | 4 = 5; "[]" gives 0, as blank parts are skipped.
qint64 StringToSet(const TPropInfo &Info, const QString &Value)
{
    QString text = Value.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    qint64 result = 0;
    const QStringList names = GetEnumNames(Info);
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString member = part.trimmed();
        if (member.isEmpty())
            continue;
        int ord = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(member, Qt::CaseInsensitive) == 0)
                ord = i;
        // Without this throw an unknown name would leave ord at -1, which is not a valid shift
        // count.
        if (ord < 0)
            throw EPropertyError(QStringLiteral("Invalid property value"));
        result |= qint64(1) << ord;
    }
    return result;
}

QString GetPropText(const QObject *Instance, const TPropInfo &Info)
{
    switch (Info.Kind) {
    case TTypeKind::tkInteger:
        return NumberText(GetOrdProp(Instance, Info));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return QString(QChar(char16_t(GetOrdProp(Instance, Info))));
    case TTypeKind::tkEnumeration:
        return GetEnumName(Info, GetOrdProp(Instance, Info));
    case TTypeKind::tkSet:
        // Uses the default of no brackets; StringToSet accepts the text either way.
        return SetToString(Info, GetOrdProp(Instance, Info));
    case TTypeKind::tkInt64:
        return QString::number(GetInt64Prop(Instance, Info));
    case TTypeKind::tkFloat:
        return FloatToStr(GetFloatProp(Instance, Info));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        return GetStrProp(Instance, Info);
    case TTypeKind::tkVariant:
        return VarToStr(GetVariantPropRaw(Instance, Info).value<TVariant>());
    default:
        return QString();
    }
}

// Each case parses the whole text before it calls a setter, so text that fails to parse throws and
// leaves the property as it was. Numbers and enumeration names are trimmed first, while strings
// are written exactly as given.
void SetPropText(QObject *Instance, const TPropInfo &Info, const QString &Value)
{
    switch (Info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        bool ok = false;
        const qint64 v = Value.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Value));
        if (Info.Kind == TTypeKind::tkInteger)
            SetOrdProp(Instance, Info, v);
        else
            SetInt64Prop(Instance, Info, v);
        return;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // Only the first UTF-16 unit is used; empty text writes character 0.
        SetOrdProp(Instance, Info, Value.isEmpty() ? 0 : Value.at(0).unicode());
        return;
    case TTypeKind::tkEnumeration: {
        const qint64 v = GetEnumValue(Info, Value);
        // GetEnumValue reports an unknown name as -1, so negative results are refused here and not
        // written.
        if (v < 0)
            throw EPropertyError(QStringLiteral("Invalid property value"));
        SetOrdProp(Instance, Info, v);
        return;
    }
    case TTypeKind::tkSet:
        SetOrdProp(Instance, Info, StringToSet(Info, Value));
        return;
    case TTypeKind::tkFloat: {
        SetFloatProp(Instance, Info, StrToFloat(Value.trimmed()));
        return;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        SetStrProp(Instance, Info, Value);
        return;
    case TTypeKind::tkVariant:
        SetVariantPropRaw(Instance, Info, QVariant::fromValue(TVariant(Value)));
        return;
    default:
        // Object properties end up here: GetPropText gives an empty text for them, but no text can
        // set them.
        throw EPropertyError(QStringLiteral("Invalid property type: %1").arg(Info.Name));
    }
}
