/*
 * Turns a component tree into a binary stream of names and values, most values led by a type byte.
 * WriteRootComponent writes the signature and the root; WriteComponent then writes the properties
 * of each component and calls itself for its children. Properties pass through WriteProperties and
 * WriteProperty to the typed value methods, and those bring their bytes to the end of FBuffer
 * through Extend. FPropPath holds the dotted prefix of nested properties, and code that changes it
 * restores it afterwards. The bytes reach the stream in FlushBuffer, or the caller through
 * TakeBuffer.
 */
#include "rtl/data/variant.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/textcodec.h"

#include <QBuffer>
#include <QIODevice>

#include <cstring>
#include <limits>
#include <utility>

TWriter::TWriter(QIODevice *Stream) : FStream(Stream) {}

TWriter::~TWriter()
{
    // A writer destroyed by an exception must not leave half a stream behind.
    if (std::uncaught_exceptions() == 0)
        FlushBuffer();
}

// Without a stream this does nothing, and the bytes wait for TakeBuffer. A short write raises
// before the buffer is cleared.
void TWriter::FlushBuffer()
{
    if (FStream && !FBuffer.isEmpty()) {
        if (FStream->write(FBuffer) != FBuffer.size())
            throw EWriteError(QStringLiteral("Stream write error"));
        FBuffer.clear();
    }
}

// Leaves the buffer empty, so the destructor has nothing left to flush.
QByteArray TWriter::TakeBuffer()
{
    return std::exchange(FBuffer, QByteArray());
}

// Lengthens the buffer by Count bytes and returns where they start. The caller must fill them, and
// must do so before the next call, which may move the buffer.
char *TWriter::Extend(qsizetype Count)
{
    // Grow by doubling: appending to a byte array does not always do so.
    const qsizetype size = FBuffer.size();
    const qsizetype needed = size + Count;
    // With a capacity of 4096 and 4097 bytes needed, this reserves 2 * 4096 + 4096 = 12288.
    if (needed > FBuffer.capacity())
        FBuffer.reserve(std::max<qsizetype>(needed, 2 * FBuffer.capacity() + 4096));
    FBuffer.resize(needed);
    return FBuffer.data() + size;
}

void TWriter::WriteBytes(const void *Data, qsizetype Count)
{
    if (Count > 0)
        std::memcpy(Extend(Count), Data, size_t(Count));
}

// Keeps just the low byte of each UTF-16 unit, so callers test the text with IsAsciiText first.
void TWriter::WriteAscii(const QString &Value)
{
    const QChar *in = Value.constData();
    char *out = Extend(Value.size());
    for (qsizetype i = 0; i < Value.size(); ++i)
        out[i] = char(in[i].unicode());
}

void TWriter::WriteBytes(const QByteArray &Data)
{
    WriteBytes(Data.constData(), Data.size());
}

// Copies the value's memory as it is. The type argument fixes the number of bytes in the stream,
// which is why callers name it.
template <class T> void TWriter::WriteRaw(T Value)
{
    WriteBytes(&Value, int(sizeof(T)));
}

void TWriter::WriteValue(TValueType Value)
{
    const char byte = char(Value);
    WriteBytes(&byte, 1);
}

void TWriter::WriteSignature()
{
    WriteBytes("TPF0", 4);
}

// Flags of 0, as WriteComponent passes, write nothing. Otherwise the flags fill the low half of a
// byte whose high half is 0xF, so 2 gives 0xF2, and the child position follows if ffChildPos is
// set.
void TWriter::WritePrefix(int Flags, int ChildPos)
{
    if (Flags == 0)
        return;
    WriteRaw<quint8>(quint8(0xF0 | Flags));
    if (Flags & ffChildPos)
        WriteInteger(ChildPos);
}

void TWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse);
}

// Picks the narrowest type that holds the value: 127 takes one byte after the type byte, 128 takes
// two, and 40000, being above 32767, takes four.
void TWriter::WriteInteger(qint64 Value)
{
    if (Value >= std::numeric_limits<qint8>::min() && Value <= std::numeric_limits<qint8>::max()) {
        WriteValue(TValueType::vaInt8);
        WriteRaw<qint8>(qint8(Value));
    } else if (Value >= std::numeric_limits<qint16>::min() &&
               Value <= std::numeric_limits<qint16>::max()) {
        WriteValue(TValueType::vaInt16);
        WriteRaw<qint16>(qint16(Value));
    } else if (Value >= std::numeric_limits<qint32>::min() &&
               Value <= std::numeric_limits<qint32>::max()) {
        WriteValue(TValueType::vaInt32);
        WriteRaw<qint32>(qint32(Value));
    } else {
        WriteValue(TValueType::vaInt64);
        WriteRaw<qint64>(Value);
    }
}

void TWriter::WriteFloat(double Value)
{
    unsigned char bytes[10];
    DoubleToExtended(Value, bytes);
    WriteValue(TValueType::vaExtended);
    WriteBytes(bytes, 10);
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(TValueType::vaSingle);
    WriteRaw<float>(Value);
}

// Value is already scaled by 10000: an amount of 12.5 arrives as 125000.
void TWriter::WriteCurrency(qint64 Value)
{
    WriteValue(TValueType::vaCurrency);
    WriteRaw<qint64>(Value);
}

void TWriter::WriteDate(double Value)
{
    WriteValue(TValueType::vaDate);
    WriteRaw<double>(Value);
}

// ASCII text of up to 255 characters gets a one-byte length, longer ASCII text a four-byte one.
// Other text is written as UTF-8 whatever its length.
void TWriter::WriteString(const QString &Value)
{
    if (!IsAsciiText(Value)) {
        const QByteArray utf8 = Value.toUtf8();
        WriteValue(TValueType::vaUTF8String);
        // The count is in bytes, not characters: a single "é" counts as 2.
        WriteRaw<qint32>(qint32(utf8.size()));
        WriteBytes(utf8);
        return;
    }
    if (Value.size() <= 255) {
        WriteValue(TValueType::vaString);
        WriteRaw<quint8>(quint8(Value.size()));
    } else {
        WriteValue(TValueType::vaLString);
        WriteRaw<qint32>(qint32(Value.size()));
    }
    WriteAscii(Value);
}

void TWriter::WriteWideString(const QString &Value)
{
    WriteValue(TValueType::vaWString);
    // Counts UTF-16 units, each of two bytes, so a character stored as a surrogate pair counts
    // twice.
    WriteRaw<qint32>(qint32(Value.size()));
    WriteBytes(Value.utf16(), Value.size() * 2);
}

// Writes a length byte and the text without a type byte, so the reader must know from the position
// that a name comes here.
void TWriter::WriteStr(const QString &Value)
{
    // Names and identifiers are ASCII; anything else is kept as UTF-8 bytes.
    const bool ascii = IsAsciiText(Value);
    const QByteArray utf8 = ascii ? QByteArray() : Value.toUtf8();
    const qsizetype size = ascii ? Value.size() : utf8.size();
    // The length has to fit in one byte, and it is measured after encoding: 128 letters of two
    // UTF-8 bytes each make 256 and are refused.
    if (size > 255)
        throw EWriteError(QStringLiteral("Name too long to be written: %1").arg(Value.left(40)));
    WriteRaw<quint8>(quint8(size));
    if (ascii)
        WriteAscii(Value);
    else
        WriteBytes(utf8);
}

void TWriter::WriteIdent(const QString &Value)
{
    // These four words have type bytes of their own and are written without text, in whatever case
    // they come.
    if (Value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaFalse);
    else if (Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaTrue);
    else if (Value.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaNil);
    else if (Value.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        WriteValue(TValueType::vaNull);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(Value);
    }
}

void TWriter::WriteChar(QChar Value)
{
    if (Value.unicode() < 0x80)
        WriteString(QString(Value));
    else
        WriteWideString(QString(Value));
}

// Each member is a bare name. The empty name at the end, a single zero byte, closes the set, so no
// member may be empty.
void TWriter::WriteSet(const QStringList &Members)
{
    WriteValue(TValueType::vaSet);
    for (const QString &m : Members)
        WriteStr(m);
    WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray &Data)
{
    WriteValue(TValueType::vaBinary);
    WriteRaw<qint32>(qint32(Data.size()));
    WriteBytes(Data);
}

// The stream keeps the value rather than the exact variant type: a varInt64 holding 5 goes through
// WriteInteger and becomes a vaInt8.
void TWriter::WriteVariant(const TVariant &Value)
{
    switch (VarType(Value)) {
    case varEmpty:
        WriteValue(TValueType::vaNil);
        return;
    case varNull:
        WriteValue(TValueType::vaNull);
        return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        WriteInteger(Value.ToInt64());
        return;
    case varSingle:
        WriteSingle(float(Value.ToDouble()));
        return;
    case varDouble:
        WriteFloat(Value.ToDouble());
        return;
    case varCurrency:
        WriteCurrency(Value.ToCurrencyScaled());
        return;
    case varDate:
        WriteDate(Value.ToDouble());
        return;
    case varOleStr:
        WriteWideString(Value.ToString());
        return;
    case varString:
        WriteString(Value.ToString());
        return;
    case varBoolean:
        WriteBoolean(Value.ToBoolean());
        return;
    // A type without a case raises, rather than leaving a property name with no value behind it.
    default:
        throw EWriteError(QStringLiteral("Invalid variant type to write"));
    }
}

void TWriter::WritePropName(const QString &Name)
{
    WriteStr(FPropPath + Name);
}

// At the top level the ready-made bytes in Name8 spare the conversion in WriteStr. With a prefix
// the full name has to be built, as "Font." and "Size" become "Font.Size".
void TWriter::WritePropName(const TPropInfo &Info)
{
    if (!FPropPath.isEmpty()) {
        WritePropName(Info.Name);
        return;
    }
    const char length = char(Info.Name8.size());
    WriteBytes(&length, 1);
    WriteBytes(Info.Name8);
}

// A null collection is written like an empty one: the type byte and the closing list end.
void TWriter::WriteCollection(TCollection *Collection)
{
    WriteValue(TValueType::vaCollection);
    if (Collection) {
        const QString savedPath = FPropPath;
        // Names inside an item are relative to that item, so the prefix of the collection's owner
        // must not appear in them.
        FPropPath.clear();
        for (TCollectionItem *item : Collection->ItemList()) {
            WriteListBegin();
            WriteProperties(item);
            WriteListEnd();
        }
        FPropPath = savedPath;
    }
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent *Instance)
{
    for (const TPropInfo *info : GetPropList(Instance->metaObject()))
        if (IsStoredProp(Instance, *info))
            WriteProperty(Instance, *info);
    // Properties the object defines itself follow the listed ones, and come back through
    // DefineProperty or DefineBinaryProperty.
    Instance->DefineProperties(this);
}

// Writes the name and the value together or neither, leaving out defaults, empty strings, empty
// variants and unnamed component references.
void TWriter::WriteProperty(TPersistent *Instance, const TPropInfo &Info)
{
    switch (Info.Kind) {
    case TTypeKind::tkClass: {
        QObject *value = GetObjectProp(Instance, Info);
        if (auto *collection = qobject_cast<TCollection *>(value)) {
            WritePropName(Info);
            WriteCollection(collection);
        } else if (auto *component = qobject_cast<TComponent *>(value)) {
            // A component is written as a reference by name, not with its contents. Without a name
            // there is nothing to refer to.
            if (!component->GetName().isEmpty()) {
                WritePropName(Info);
                WriteIdent(component->GetName());
            }
        } else if (auto *persistent = qobject_cast<TPersistent *>(value)) {
            const QString savedPath = FPropPath;
            // A nested object gets no entry of its own; its properties appear in the owner's list
            // under dotted names.
            FPropPath += Info.Name + QLatin1Char('.');
            WriteProperties(persistent);
            FPropPath = savedPath;
        }
        return;
    }
    case TTypeKind::tkVariant: {
        const TVariant v = GetVariantPropRaw(Instance, Info).value<TVariant>();
        if (!VarIsEmpty(v)) {
            WritePropName(Info);
            WriteVariant(v);
        }
        return;
    }
    default:
        break;
    }
    // Each value is read once: the default test and the writing share it.
    switch (Info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: {
        const qint64 value = GetOrdProp(Instance, Info);
        if (Info.HasDefault && value == Info.Default)
            return;
        WritePropName(Info);
        QString ident;
        // An integer that has an identifier is written as that name, any other as a number.
        if (Info.Kind == TTypeKind::tkInteger && IntToIdentProp(Info, value, ident))
            WriteIdent(ident);
        else if (Info.Kind == TTypeKind::tkInteger)
            WriteInteger(value);
        else if (Info.Kind == TTypeKind::tkEnumeration && Info.IsBoolean)
            WriteBoolean(value != 0);
        else if (Info.Kind == TTypeKind::tkEnumeration)
            WriteIdent(GetEnumName(Info, value));
        else if (Info.Kind == TTypeKind::tkSet)
            WriteSet(SetMembers(Info, value));
        else
            WriteChar(QChar(char16_t(value)));
        return;
    }
    case TTypeKind::tkInt64: {
        const qint64 value = GetInt64Prop(Instance, Info);
        if (Info.HasDefault && value == Info.Default)
            return;
        WritePropName(Info);
        WriteInteger(value);
        return;
    }
    case TTypeKind::tkFloat: {
        const double value = GetFloatProp(Instance, Info);
        if (Info.HasDefault && value == double(Info.Default))
            return;
        WritePropName(Info);
        switch (Info.FloatType) {
        case TFloatType::ftSingle:
            WriteSingle(float(value));
            break;
        case TFloatType::ftCurr:
            // The scaled amount is rounded to the nearest integer, since a plain conversion would
            // cut off a fraction left by binary floating point.
            WriteCurrency(qint64(std::llround(value * 10000.0)));
            break;
        case TFloatType::ftDate:
            WriteDate(value);
            break;
        default:
            WriteFloat(value);
            break;
        }
        return;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString: {
        const QString value = GetStrProp(Instance, Info);
        if (value.isEmpty())
            return;
        WritePropName(Info);
        WriteString(value);
        return;
    }
    default:
        throw EWriteError(QStringLiteral("Invalid property type: %1").arg(Info.Name));
    }
}

// Writes the class name, the name, the properties, a list end, the children and a second list end.
// A component without children therefore ends with two list ends in a row.
void TWriter::WriteComponent(TComponent *Component)
{
    WritePrefix(0, 0);
    WriteStr(Component->ClassName());
    WriteStr(Component->GetName());
    const QString savedPath = FPropPath;
    // A component starts with an empty prefix, because its property names are relative to itself.
    FPropPath.clear();
    WriteProperties(Component);
    WriteListEnd();
    Component->GetChildren([this](TComponent *child) { WriteComponent(child); }, FRoot);
    WriteListEnd();
    FPropPath = savedPath;
}

void TWriter::WriteRootComponent(TComponent *Root)
{
    // Must be set before WriteComponent, which hands it to GetChildren at each level.
    FRoot = Root;
    WriteSignature();
    WriteComponent(Root);
}

// Called back from an object's DefineProperties. The reading procedure is ignored here, and
// without data not even the name is written.
void TWriter::DefineProperty(const QString &Name, const TReaderProc &, const TWriterProc &WriteData,
                             bool HasData)
{
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteData(this);
    }
}

void TWriter::DefineBinaryProperty(const QString &Name, const TStreamProc &,
                                   const TStreamProc &WriteData, bool HasData)
{
    if (HasData && WriteData) {
        // The data is collected in memory first, because WriteBinary puts the byte count ahead of
        // it.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteData(&buffer);
        WritePropName(Name);
        WriteBinary(buffer.data());
    }
}
