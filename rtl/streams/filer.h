// The binary component stream: TReader and TWriter over an in-memory buffer of
// the stream's bytes. Every length read is checked against the bytes that
// remain, so a damaged stream raises EReadError instead of reading past its end.
#pragma once

#include "rtl/export.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>

class QIODevice;
class QObject;
class TPersistent;
class TComponent;
class TCollection;
class TVariant;
struct TPropInfo;
class TShortTextCache;
class TClassNames;
class TIdentValues;
class Exception;

// Value type bytes of the component stream.
enum class TValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// Prefix flags of an object record.
enum TFilerFlag { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

class TReader;
class TWriter;

// What reads or writes a defined property: the caller's function object,
// called while DefineProperty runs and never kept, so that defining a
// property copies nothing.
template <class Arg> class TFilerProc
{
public:
    TFilerProc() = default;
    TFilerProc(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TFilerProc> &&
                                                std::is_invocable_v<F &, Arg>>>
    TFilerProc(F &&Function)
        : FFunction(const_cast<void *>(static_cast<const void *>(std::addressof(Function)))),
          FCall([](void *Object, Arg Value) {
              (*static_cast<std::remove_reference_t<F> *>(Object))(Value);
          })
    {}

    explicit operator bool() const { return FCall != nullptr; }
    void operator()(Arg Value) const { FCall(FFunction, Value); }

private:
    void *FFunction = nullptr;
    void (*FCall)(void *, Arg) = nullptr;
};

using TReaderProc = TFilerProc<TReader *>;
using TWriterProc = TFilerProc<TWriter *>;
using TStreamProc = TFilerProc<QIODevice *>;
// Asked for every error while reading; setting Handled skips the offending
// property (or object) and reading goes on.
using TReaderError = std::function<void(TReader *Reader, const QString &Message, bool &Handled)>;

class ORVANE_RTL_EXPORT TFiler
{
public:
    virtual ~TFiler() = default;
    // Registers one non-published property of the object being filed.
    virtual void DefineProperty(const QString &Name, const TReaderProc &ReadData,
                                const TWriterProc &WriteData, bool HasData) = 0;
    virtual void DefineBinaryProperty(const QString &Name, const TStreamProc &ReadData,
                                      const TStreamProc &WriteData, bool HasData) = 0;
    TComponent *Root() const { return FRoot; }

protected:
    TComponent *FRoot = nullptr;
};

class ORVANE_RTL_EXPORT TReader : public TFiler
{
public:
    // Reads from the stream's current position; the stream is left just after
    // the bytes consumed when the reader is destroyed.
    explicit TReader(QIODevice *Stream);
    // Reads the next Length bytes of a seekable stream a piece at a time, so
    // that a large file is never held whole; the stream is left after them.
    TReader(QIODevice *Stream, qint64 Length);
    // Reads from bytes held in memory.
    explicit TReader(const QByteArray &Data);
    ~TReader() override;

    TReaderError OnError;
    // Offered the class name of every object record before the class registry.
    std::function<const QMetaObject *(const QString &ClassName)> OnFindComponentClass;

    // Reads a whole stream ("TPF0" and one object record) into Root; the
    // root's own class name in the stream is not checked.
    void ReadRootComponent(TComponent *Root);
    // Reads the properties of Instance up to the end of the list (also ends the list).
    void ReadPropertyList(TPersistent *Instance);
    void ReadProperty(TPersistent *Instance);
    void ReadCollection(TCollection *Collection);

    // Primitive values.
    TValueType ReadValue();
    TValueType NextValue();
    void CheckValue(TValueType Value);
    bool EndOfList();
    void ReadListBegin() { CheckValue(TValueType::vaList); }
    void ReadListEnd() { CheckValue(TValueType::vaNull); }
    void ReadSignature();
    void ReadPrefix(int &Flags, int &ChildPos);
    bool ReadBoolean();
    qint32 ReadInteger();
    qint64 ReadInt64();
    double ReadFloat();
    float ReadSingle();
    qint64 ReadCurrency(); // the value times 10000
    double ReadDate();
    QString ReadString();
    QString ReadIdent();
    QString ReadChar();
    // A short string (length byte and bytes) as stored for names.
    QString ReadStr();
    QStringList ReadSetIdents();
    QByteArray ReadBinary();
    TVariant ReadVariant();
    // Skips one value of any type.
    void SkipValue();

    // Raises a read error with the message (the caller's catch offers it to OnError).
    [[noreturn]] void Error(const QString &Message);
    int Position() const { return FPos; }
    int Size() const { return FLength; }

    void DefineProperty(const QString &Name, const TReaderProc &ReadData,
                        const TWriterProc &WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString &Name, const TStreamProc &ReadData,
                              const TStreamProc &WriteData, bool HasData) override;

private:
    // An object property naming a component, set once the whole stream is
    // read. The object may be freed before then (a collection read again
    // frees its items): its fixup is dropped with it.
    struct TFixup
    {
        QPointer<QObject> Instance;
        const TPropInfo *Info;
        QString Name;
    };

    TComponent *ReadComponent(TComponent *Parent);
    void SkipComponent(bool SkipHeader);
    void SkipProperty();
    // Reads one property, whose name's length byte was just read, of an
    // object of the class whose names are Names; Next is where the name
    // after the last one read stands there.
    void ReadProperty(TPersistent *Instance, TClassNames &Names, int &Next, int Length);
    // ReadProperty's way for a name not met before for the class (Known is
    // -1), one not kept, a property path or a defined property not found
    // before.
    void ReadOtherProperty(TPersistent *Instance, TClassNames &Names, int &Next,
                           const char *Bytes, int Length, int Known);
    // Offers the failure of the property whose name starts at NameStart to
    // OnError, then skips its value; raises the read error when not handled.
    void PropertyFailed(TPersistent *Instance, int NameStart, int ValueStart,
                        const Exception &Failure);
    // A property of a nested object, as "Props.Strings".
    void ReadPropertyPath(TPersistent *Instance, const QString &Path);
    // Reads a published property's value. Idents, when given, keeps the
    // identifiers met for the property.
    void ReadPropValue(TPersistent *Instance, const TPropInfo &Info, TIdentValues *Idents = nullptr);
    qint64 ReadEnumValue(const TPropInfo &Info, TIdentValues *Idents);
    qint64 ReadSetValue(const TPropInfo &Info, TIdentValues *Idents);
    // A property the object defines itself (DefineProperties); raises when
    // it defines none of that name. Spelling, when given, takes the
    // definition's own text of the name when that is the same as Name.
    void ReadDefinedProperty(TPersistent *Instance, const QString &Name,
                             QString *Spelling = nullptr);
    // Whether Name is the defined property being looked for (which is then
    // found: the looking ends).
    bool FindsPropName(const QString &Name);
    bool HandleError(const QString &Message);
    void ResolveFixups();
    const char *Take(int Count);
    // Take's way when the bytes are not all in the window.
    void Reach(int Count);
    void Fill(int Count);
    quint8 PeekByte();
    quint8 ReadByte();
    // ReadValue, NextValue and EndOfList as the reader itself uses them.
    TValueType TakeValue();
    TValueType PeekValue();
    bool AtEndOfList();
    void ExpectValue(TValueType Value);
    template <class T> T ReadRaw();
    QString DecodeText(const char *Data, int Count);
    // The text of a short string's bytes, shared with earlier ones when short and ASCII.
    QString ShortText(const char *Data, int Count);
    // The same without a copy: the shared text, or the text made into Made.
    const QString &ShortText(const char *Data, int Count, QString &Made);
    QString TakeStr();
    TShortTextCache &ShortTexts();
    TClassNames &ClassNames(const QMetaObject *Class);
    void EnterNesting();

    QIODevice *FStream = nullptr;
    qint64 FStreamStart = 0;
    qint64 FStreamEnd = -1; // where the stream is left; -1: after what was read
    // A window of the data from stream offset FBase; the whole data unless
    // the reader reads the stream piece by piece (FChunked). The window lies
    // within the stream: bytes in it need no other check.
    QByteArray FData;
    const char *FWindow = nullptr; // FData's bytes
    int FWindowSize = 0;
    int FBase = 0;
    int FLength = 0;
    bool FChunked = false;
    int FPos = 0;
    int FDepth = 0;
    QString FPropName;                 // defined property being looked for
    QString *FPropSpelling = nullptr;  // takes the definition's text of it
    QList<TComponent *> FLoaded;
    QList<TFixup> FFixups;
    QSet<const TCollection *> FReadCollections; // each is read once per stream
    // The member names of each set property met, by ordinal (GetEnumNames).
    QHash<const TPropInfo *, QStringList> FSetNames;
    // Short texts met, made when first needed.
    std::unique_ptr<TShortTextCache> FShortTexts;
    // The property names met for each class, and those of the class met last.
    QHash<const QMetaObject *, std::shared_ptr<TClassNames>> FClassNames;
    const QMetaObject *FNamesClass = nullptr;
    TClassNames *FNames = nullptr;
    friend struct TNestingGuard;
};

class ORVANE_RTL_EXPORT TWriter : public TFiler
{
public:
    // Writes at the stream's current position when flushed or destroyed.
    explicit TWriter(QIODevice *Stream);
    ~TWriter() override;

    // Writes "TPF0" and the root's object record.
    void WriteRootComponent(TComponent *Root);
    void WriteComponent(TComponent *Component);
    // Writes the stored published properties, then the defined ones.
    void WriteProperties(TPersistent *Instance);
    void WriteCollection(TCollection *Collection);

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(TValueType::vaList); }
    void WriteListEnd() { WriteValue(TValueType::vaNull); }
    void WriteSignature();
    void WritePrefix(int Flags, int ChildPos);
    void WriteBoolean(bool Value);
    // The smallest of the 8-, 16- and 32-bit forms that holds the value, else 64-bit.
    void WriteInteger(qint64 Value);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(qint64 Value); // the value times 10000
    void WriteDate(double Value);
    // ASCII text as a short or long string; other text as a UTF-8 string.
    void WriteString(const QString &Value);
    void WriteWideString(const QString &Value);
    // Identifiers; False, True, nil and Null take their own value types.
    void WriteIdent(const QString &Value);
    void WriteChar(QChar Value);
    void WriteStr(const QString &Value); // short string, for names
    void WriteSet(const QStringList &Members);
    void WriteBinary(const QByteArray &Data);
    void WriteVariant(const TVariant &Value);
    void WritePropName(const QString &Name);
    void WritePropName(const TPropInfo &Info);

    // Moves the buffered bytes to the stream.
    void FlushBuffer();
    const QByteArray &Buffer() const { return FBuffer; }
    // Hands the buffered bytes over, leaving the buffer empty.
    QByteArray TakeBuffer();
    // Appends bytes as they are.
    void WriteBytes(const void *Data, qsizetype Count);

    void DefineProperty(const QString &Name, const TReaderProc &ReadData,
                        const TWriterProc &WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString &Name, const TStreamProc &ReadData,
                              const TStreamProc &WriteData, bool HasData) override;

private:
    void WriteProperty(TPersistent *Instance, const TPropInfo &Info);
    void WriteBytes(const QByteArray &Data);
    // Room for Count more bytes at the end of the buffer, which grows by doubling.
    char *Extend(qsizetype Count);
    // ASCII text, one byte a character.
    void WriteAscii(const QString &Value);
    template <class T> void WriteRaw(T Value);

    QIODevice *FStream;
    QByteArray FBuffer;
    QString FPropPath;
};

// 80-bit extended precision, as ten little-endian bytes.
ORVANE_RTL_EXPORT void DoubleToExtended(double Value, unsigned char Bytes[10]);
ORVANE_RTL_EXPORT double ExtendedToDouble(const unsigned char Bytes[10]);

// The 16-bit resource header that frames a component stream in a file.
// Writes it for the class name and returns the position of its length field.
ORVANE_RTL_EXPORT qint64 WriteResourceHeader(QIODevice *Stream, const QString &ClassName);
// Fills the length field with the bytes written since the header's end.
ORVANE_RTL_EXPORT void FixupResourceHeader(QIODevice *Stream, qint64 LengthPos);
// Reads a header; false (and the stream put back) when there is none or when
// its length field promises more bytes than the stream holds.
ORVANE_RTL_EXPORT bool ReadResourceHeader(QIODevice *Stream, QString *ClassName = nullptr,
                                          qint64 *DataLength = nullptr);

// Root with a resource header, as a component file holds it.
ORVANE_RTL_EXPORT QByteArray ComponentResourceBytes(TComponent *Root);
// Writes Root with a resource header, as a component file holds it. An empty
// QBuffer takes the written bytes over instead of a copy of them.
ORVANE_RTL_EXPORT void WriteComponentResource(QIODevice *Stream, TComponent *Root);
// Reads a component file, which must be a regular file of at most
// MaxDocumentFileSize bytes starting with a resource header, into Root.
ORVANE_RTL_EXPORT void ReadComponentFile(const QString &FileName, TComponent *Root,
                                         const TReaderError &OnError);
// Reads a component stream, with or without resource header, into Root.
ORVANE_RTL_EXPORT void ReadComponentResource(QIODevice *Stream, TComponent *Root,
                                             const TReaderError &OnError);
