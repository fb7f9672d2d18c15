/*
 * Rebuilds a tree of components from a tagged binary stream. ReadRootComponent reads the header,
 * then ReadPropertyList and ReadComponent recurse through properties, collections and children,
 * while ReadPropValue hands published values to their setters. Bytes are reached through Take,
 * which moves FPos over a window holding either the whole data or one piece of it. References to
 * components by name wait in FFixups until the tree is complete, and Loaded is called last. A
 * failed property or component is offered to OnError; when handled, FPos returns to a remembered
 * start and the item is skipped by its tags.
 */
#include "rtl/data/variant.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/filer.h"
#include "rtl/streams/readercaches.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textcodec.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

const QString SInvalidImage = QStringLiteral("Invalid stream format");
const QString SInvalidPropertyValue = QStringLiteral("Invalid property value");
const QString SInvalidPropertyPath = QStringLiteral("Invalid property path");
const QString SCollectionRepeated = QStringLiteral("Collection appears twice in the stream");
constexpr int MaxNesting = 256;
// The piece a chunked reader reads at a time.
constexpr int ChunkSize = 64 * 1024;

} // namespace

// Bounds the recursion of nested lists, collections and objects, so that a
// hostile stream cannot exhaust the stack.
struct TNestingGuard
{
    // If EnterNesting raises, this constructor has not finished and the destructor does not run.
    // EnterNesting therefore takes back its own increment, and FDepth stays balanced either way.
    explicit TNestingGuard(TReader *Reader) : R(Reader) { R->EnterNesting(); }
    ~TNestingGuard() { --R->FDepth; }
    TReader *R;
};

TReader::TReader(QIODevice *Stream) : FStream(Stream), FStreamStart(Stream->pos())
{
    // Drains the stream at once, so the window is the whole data and never moves. The destructor
    // later puts the stream back to just after the last byte consumed.
    FData = Stream->readAll();
    FLength = int(FData.size());
    FWindow = FData.constData();
    FWindowSize = FLength;
}

// Reads nothing yet: Fill fetches the pieces as Take asks for them. Length is cut to what the
// stream still holds, and a negative one becomes 0. The stream must stay open and seekable for as
// long as the reader is used.
TReader::TReader(QIODevice *Stream, qint64 Length)
    : FStream(Stream), FStreamStart(Stream->pos()),
      FLength(int(std::clamp<qint64>(Length, 0, Stream->size() - Stream->pos()))), FChunked(true)
{
    FStreamEnd = FStreamStart + FLength;
    FWindow = FData.constData();
}

TReader::TReader(const QByteArray &Data)
    : FData(Data), FWindow(FData.constData()), FWindowSize(int(Data.size())),
      FLength(int(Data.size()))
{}

TReader::~TReader()
{
    // A chunked reader leaves the stream at the end of its range, however much of it was read.
    // Otherwise the stream stands after the last byte taken: started at 100 with 40 bytes
    // consumed, it is left at 140, and the caller can read on from there.
    if (FStream && !FStream->isSequential())
        FStream->seek(FStreamEnd >= 0 ? FStreamEnd : FStreamStart + FPos);
}

void TReader::EnterNesting()
{
    // 256 levels pass and the 257th raises.
    if (++FDepth > MaxNesting) {
        --FDepth;
        Error(SInvalidImage);
    }
}

// Does not return. Functions such as ReadBoolean and ReadInteger rely on this and end with it
// instead of a return value.
void TReader::Error(const QString &Message)
{
    throw EReadError(Message);
}

// Every read goes through here: inlined into each caller. Bytes within the
// window are taken at once (a negative offset or count is far beyond it).
Q_ALWAYS_INLINE const char *TReader::Take(int Count)
{
    // The sum is made in 64 bits so that it cannot wrap. When FPos was set back before the window,
    // say to 50 with FBase at 100, the difference turns into a huge unsigned number and Reach is
    // called to load the earlier bytes again.
    if (quint64(quint32(FPos - FBase)) + quint32(Count) > quint64(FWindowSize))
        Reach(Count);
    // In a chunked reader the pointer holds only until the next Take, which may refill the window.
    // Callers decode or copy the bytes before they read on.
    const char *p = FWindow + (FPos - FBase);
    FPos += Count;
    return p;
}

// Bytes the stream does not hold raise the read error; those of a chunked
// reader outside its window are read into it.
void TReader::Reach(int Count)
{
    // Comparing with what is left, instead of adding Count to FPos, keeps a huge length from
    // overflowing. Length fields read from the stream can therefore go to Take unchecked, negative
    // ones included.
    if (Count < 0 || Count > FLength - FPos)
        Error(SReadError);
    if (FChunked)
        Fill(Count);
}

// Moves the window of a chunked reader to start at the read position and
// hold at least Count bytes (the caller checked that the stream has them).
void TReader::Fill(int Count)
{
    // With 100 bytes left and Count 4, all 100 are read; with megabytes left, 65536. A single
    // value longer than a chunk, say 200000 bytes, gets a window of its own size, since Take must
    // return it in one run.
    const int size = std::max(Count, std::min(ChunkSize, FLength - FPos));
    // No window until the piece is read: a failed read is tried again.
    FWindowSize = 0;
    // Resizing may move the buffer, so the window pointer is fetched again afterwards.
    FData.resize(size);
    FWindow = FData.constData();
    if (!FStream->seek(FStreamStart + FPos) || FStream->read(FData.data(), size) != size)
        Error(SReadError);
    // Set only after a complete read, together with the size, so the window never claims bytes
    // that did not arrive.
    FBase = FPos;
    FWindowSize = size;
}

// A byte is read for every value and name: inlined like Take.
Q_ALWAYS_INLINE quint8 TReader::ReadByte()
{
    return static_cast<quint8>(*Take(1));
}

Q_ALWAYS_INLINE quint8 TReader::PeekByte()
{
    // Stepping back needs no check, because the byte just read lies in the window. At the end of
    // the data a peek raises like any other read.
    const quint8 byte = ReadByte();
    --FPos;
    return byte;
}

template <class T> T TReader::ReadRaw()
{
    T value;
    // Copied instead of cast, because a value can start at any byte and need not be aligned for
    // its type.
    std::memcpy(&value, Take(int(sizeof(T))), sizeof(T));
    return value; // the stream is little-endian, as is every platform we build for
}

// The reader's own reads of value types are inlined, as its byte reads are.
Q_ALWAYS_INLINE TValueType TReader::TakeValue()
{
    return static_cast<TValueType>(ReadByte());
}

Q_ALWAYS_INLINE TValueType TReader::PeekValue()
{
    return static_cast<TValueType>(PeekByte());
}

Q_ALWAYS_INLINE bool TReader::AtEndOfList()
{
    // Only looks at the marker. A loop that ends on it must still take it with TakeValue, or the
    // next read would start on the marker.
    return PeekValue() == TValueType::vaNull;
}

TValueType TReader::ReadValue()
{
    return TakeValue();
}

TValueType TReader::NextValue()
{
    return PeekValue();
}

Q_ALWAYS_INLINE void TReader::ExpectValue(TValueType Value)
{
    if (TakeValue() != Value) [[unlikely]] {
        // Goes back to the tag and skips the whole value before raising, so whoever catches the
        // error stands after the value instead of inside it. The other typed readers do the same.
        // If the value itself is cut off or its tag is unknown, SkipValue raises its own error
        // first.
        --FPos;
        SkipValue();
        Error(SInvalidPropertyValue);
    }
}

void TReader::CheckValue(TValueType Value)
{
    ExpectValue(Value);
}

bool TReader::EndOfList()
{
    return AtEndOfList();
}

void TReader::ReadSignature()
{
    const char *sig = Take(4);
    if (std::memcmp(sig, "TPF0", 4) != 0)
        Error(SInvalidImage);
}

void TReader::ReadPrefix(int &Flags, int &ChildPos)
{
    Flags = 0;
    ChildPos = 0;
    // The prefix is optional and known by its high four bits. A byte 0xF1 is taken and gives Flags
    // 1; a byte 0x07 is left alone, as it is the length of the class name that follows. At the end
    // of the data both results stay 0 and nothing is raised.
    if (FPos < FLength && (PeekByte() & 0xF0) == 0xF0) {
        Flags = ReadByte() & 0x0F;
        if (Flags & ffChildPos)
            ChildPos = ReadInteger();
    }
}

QString TReader::DecodeText(const char *Data, int Count)
{
    return DecodeStoredText(Data, Count);
}

Q_ALWAYS_INLINE TShortTextCache &TReader::ShortTexts()
{
    // Made when first needed: a reader of a file's header alone needs none.
    if (!FShortTexts) [[unlikely]]
        FShortTexts = std::make_unique<TShortTextCache>();
    return *FShortTexts;
}

// The result refers either to a cache slot or to Made. A slot is overwritten by the next text that
// hashes to it, so use the reference before another short text is read, and let Made live as long
// as the reference.
Q_ALWAYS_INLINE const QString &TReader::ShortText(const char *Data, int Count, QString &Made)
{
    if (const QString *shared = ShortTexts().Find(Data, Count))
        return *shared;
    Made = DecodeText(Data, Count);
    return Made;
}

Q_ALWAYS_INLINE QString TReader::ShortText(const char *Data, int Count)
{
    QString made;
    return ShortText(Data, Count, made);
}

Q_ALWAYS_INLINE QString TReader::TakeStr()
{
    // The length is a single byte, so such a text has at most 255 bytes.
    const int len = ReadByte();
    return ShortText(Take(len), len);
}

QString TReader::ReadStr()
{
    return TakeStr();
}

TClassNames &TReader::ClassNames(const QMetaObject *Class)
{
    // Remembers the class asked for last, as runs of objects often share one. The names are held
    // by pointer, so a reference handed out stays valid when nested objects add other classes to
    // the map.
    if (Class != FNamesClass) {
        std::shared_ptr<TClassNames> &names = FClassNames[Class];
        if (!names)
            names = std::make_shared<TClassNames>();
        FNamesClass = Class;
        FNames = names.get();
    }
    return *FNames;
}

bool TReader::ReadBoolean()
{
    const TValueType v = TakeValue();
    if (v == TValueType::vaTrue)
        return true;
    if (v == TValueType::vaFalse)
        return false;
    --FPos;
    SkipValue();
    Error(SInvalidPropertyValue);
}

qint32 TReader::ReadInteger()
{
    switch (TakeValue()) {
    case TValueType::vaInt8:
        return ReadRaw<qint8>();
    case TValueType::vaInt16:
        return ReadRaw<qint16>();
    case TValueType::vaInt32:
        return ReadRaw<qint32>();
    // Accepts only the three narrow integer tags. A vaInt64 value raises here, even a small one;
    // ReadInt64 takes both kinds.
    default:
        --FPos;
        SkipValue();
        Error(SInvalidPropertyValue);
    }
}

qint64 TReader::ReadInt64()
{
    if (PeekValue() == TValueType::vaInt64) {
        TakeValue();
        return ReadRaw<qint64>();
    }
    return ReadInteger();
}

double TReader::ReadFloat()
{
    // Looks at the tag without taking it, since the readers called below take it themselves. A tag
    // not listed falls through ReadInt64 to ReadInteger, so whole numbers are accepted and
    // anything else raises there.
    switch (PeekValue()) {
    case TValueType::vaExtended: {
        TakeValue();
        unsigned char bytes[10];
        std::memcpy(bytes, Take(10), 10);
        return ExtendedToDouble(bytes);
    }
    case TValueType::vaSingle:
        return ReadSingle();
    case TValueType::vaCurrency:
        // Currency is stored as a whole number of ten-thousandths: 12345 stands for 1.2345.
        return double(ReadCurrency()) / 10000.0;
    case TValueType::vaDate:
        return ReadDate();
    default:
        return double(ReadInt64());
    }
}

float TReader::ReadSingle()
{
    if (PeekValue() != TValueType::vaSingle)
        return float(ReadInt64());
    TakeValue();
    return ReadRaw<float>();
}

qint64 TReader::ReadCurrency()
{
    // The result is scaled whichever way the value was stored, so a plain integer 5 becomes 50000.
    if (PeekValue() != TValueType::vaCurrency)
        return ReadInt64() * 10000;
    TakeValue();
    return ReadRaw<qint64>();
}

double TReader::ReadDate()
{
    if (PeekValue() != TValueType::vaDate)
        return double(ReadInt64());
    TakeValue();
    return ReadRaw<double>();
}

QString TReader::ReadString()
{
    switch (TakeValue()) {
    case TValueType::vaString:
        return TakeStr();
    case TValueType::vaLString: {
        const qint32 len = ReadRaw<qint32>();
        return DecodeText(Take(len), len);
    }
    case TValueType::vaUTF8String: {
        const qint32 len = ReadRaw<qint32>();
        return QString::fromUtf8(Take(len), len);
    }
    case TValueType::vaWString: {
        const qint32 count = ReadRaw<qint32>();
        // The count is in UTF-16 units of two bytes each. It is checked before it is doubled,
        // because a count of 0x40000000 or more would overflow an int and get past the check in
        // Take.
        if (count < 0 || count > (FLength - FPos) / 2)
            Error(SReadError);
        const char *p = Take(count * 2);
        QString text(count, Qt::Uninitialized);
        std::memcpy(text.data(), p, size_t(count) * 2);
        return text;
    }
    default:
        --FPos;
        SkipValue();
        Error(SInvalidPropertyValue);
    }
}

QString TReader::ReadChar()
{
    const QString text = ReadString();
    // Exactly one UTF-16 unit is accepted: an empty string raises, and so does a character that
    // needs a surrogate pair.
    if (text.size() != 1)
        Error(SInvalidPropertyValue);
    return text;
}

QString TReader::ReadIdent()
{
    switch (TakeValue()) {
    case TValueType::vaIdent:
        return TakeStr();
    // These identifiers have tags of their own and no text in the stream, so their words are
    // supplied here.
    case TValueType::vaFalse:
        return QStringLiteral("False");
    case TValueType::vaTrue:
        return QStringLiteral("True");
    case TValueType::vaNil:
        return QStringLiteral("nil");
    case TValueType::vaNull:
        return QStringLiteral("Null");
    default:
        --FPos;
        SkipValue();
        Error(SInvalidPropertyValue);
    }
}

QStringList TReader::ReadSetIdents()
{
    CheckValue(TValueType::vaSet);
    QStringList members;
    // An empty name ends the set; it is consumed and not returned.
    for (QString member = ReadStr(); !member.isEmpty(); member = ReadStr())
        members.append(member);
    return members;
}

QByteArray TReader::ReadBinary()
{
    CheckValue(TValueType::vaBinary);
    const qint32 len = ReadRaw<qint32>();
    // Copies the bytes, as the window they lie in may be replaced by the next read.
    return QByteArray(Take(len), len);
}

TVariant TReader::ReadVariant()
{
    switch (PeekValue()) {
    case TValueType::vaNil:
        TakeValue();
        return Unassigned();
    case TValueType::vaNull:
        TakeValue();
        return Null();
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
        return TVariant(ReadInteger());
    case TValueType::vaInt64:
        return TVariant(ReadInt64());
    case TValueType::vaExtended:
        return TVariant(ReadFloat());
    case TValueType::vaSingle:
        return TVariant(ReadSingle());
    case TValueType::vaCurrency:
        return TVariant::FromCurrencyScaled(ReadCurrency());
    case TValueType::vaDate:
        return TVariant::FromDate(ReadDate());
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
        return TVariant(ReadString());
    case TValueType::vaFalse:
    case TValueType::vaTrue:
        return TVariant(ReadBoolean());
    default:
        // Sets, lists, identifiers, binaries and collections have no variant form. The tag was
        // only peeked at, so SkipValue can start without stepping back.
        SkipValue();
        Error(SInvalidPropertyValue);
    }
}

// Passes over one value of any kind by its tag. It must consume exactly the bytes the matching
// reader would, since reading goes on from there after a handled error. Lists and collections
// recurse, hence the nesting guard.
void TReader::SkipValue()
{
    TNestingGuard guard(this);
    switch (TakeValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        return;
    case TValueType::vaList:
        while (!AtEndOfList())
            SkipValue();
        TakeValue();
        return;
    case TValueType::vaInt8:
        Take(1);
        return;
    case TValueType::vaInt16:
        Take(2);
        return;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
        Take(4);
        return;
    case TValueType::vaExtended:
        Take(10);
        return;
    case TValueType::vaString:
    case TValueType::vaIdent:
        // The length byte is read first and then that many bytes are passed over: a byte 5 moves
        // the position by 6 in all.
        Take(ReadByte());
        return;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
        Take(ReadRaw<qint32>());
        return;
    case TValueType::vaWString: {
        const qint32 count = ReadRaw<qint32>();
        if (count < 0 || count > (FLength - FPos) / 2)
            Error(SReadError);
        Take(count * 2);
        return;
    }
    case TValueType::vaSet:
        // Members are length-prefixed names, and the zero length that ends them is consumed by the
        // loop.
        for (quint8 length = ReadByte(); length != 0; length = ReadByte())
            Take(length);
        return;
    case TValueType::vaCollection:
        // Each item is an optional integer, a vaList tag, its properties and an end marker. One
        // more end marker closes the collection. ReadCollection follows the same layout, and the
        // two must change together.
        while (!AtEndOfList()) {
            const TValueType v = PeekValue();
            if (v == TValueType::vaInt8 || v == TValueType::vaInt16 || v == TValueType::vaInt32)
                SkipValue();
            CheckValue(TValueType::vaList);
            while (!AtEndOfList())
                SkipProperty();
            TakeValue();
        }
        TakeValue();
        return;
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaInt64:
        Take(8);
        return;
    default:
        // The size of a value with an unknown tag cannot be told, so there is no place from which
        // reading could go on.
        Error(SInvalidImage);
    }
}

void TReader::SkipProperty()
{
    ReadStr();
    SkipValue();
}

void TReader::SkipComponent(bool SkipHeader)
{
    TNestingGuard guard(this);
    // The header is the prefix, the class name and the component's name. Pass false when these are
    // already read. Two lists follow, the properties and then the child components, each closed by
    // its own end marker.
    if (SkipHeader) {
        int flags, childPos;
        ReadPrefix(flags, childPos);
        ReadStr();
        ReadStr();
    }
    while (!AtEndOfList())
        SkipProperty();
    TakeValue();
    while (!AtEndOfList())
        SkipComponent(true);
    TakeValue();
}

bool TReader::HandleError(const QString &Message)
{
    // Without an OnError handler, or when the handler leaves the flag alone, the error counts as
    // unhandled and the caller raises it.
    bool handled = false;
    if (OnError)
        OnError(this, Message, handled);
    return handled;
}

// Reads one property, whose name's length byte was just read. A name met
// before for the class, of a published property or of a defined one found
// before, is read here at once; every other goes the long way. Inlined into
// the property list's loop.
Q_ALWAYS_INLINE void TReader::ReadProperty(TPersistent *Instance, TClassNames &Names, int &Next,
                                           int Length)
{
    // The position of the name's length byte. With it at 100 and a name of 4 bytes, the value
    // starts at 105. PropertyFailed needs both places: one to read the name again, the other to
    // skip the value.
    const int nameStart = FPos - 1;
    // Taken outside the try block: when the name itself is cut off there is no value to skip, so
    // the error goes straight to the caller.
    const char *bytes = Take(Length);
    try {
        // Objects of a class name the same few properties over and over: a
        // name met before for the class is known by its bytes alone.
        const int known = Names.Find(bytes, Length, Next);
        TClassNames::TName *name = known >= 0 ? &Names[known] : nullptr;
        if (name && name->Info) [[likely]]
            ReadPropValue(Instance, *name->Info, &name->Idents);
        else if (name && name->TextFromDefinition)
            ReadDefinedProperty(Instance, name->Text);
        else
            ReadOtherProperty(Instance, Names, Next, bytes, Length, known);
    } catch (const Exception &e) {
        PropertyFailed(Instance, nameStart, nameStart + 1 + Length, e);
    }
}

void TReader::ReadPropertyList(TPersistent *Instance)
{
    TClassNames &names = ClassNames(Instance->metaObject());
    // The index at which the next name is looked for first. With Left, Top and Width kept at 0, 1
    // and 2, an object that leaves out Top finds Left at 0, starts at 1 and finds Width at 2.
    int next = 0;
    // Each name's length byte; the end of the list is a zero byte.
    for (int length = ReadByte(); length != 0; length = ReadByte())
        ReadProperty(Instance, names, next, length);
}

void TReader::ReadProperty(TPersistent *Instance)
{
    int next = 0;
    ReadProperty(Instance, ClassNames(Instance->metaObject()), next, ReadByte());
}

void TReader::ReadOtherProperty(TPersistent *Instance, TClassNames &Names, int &Next,
                                const char *Bytes, int Length, int Known)
{
    if (Known < 0) {
        const QString path = ShortText(Bytes, Length);
        // Names with dots are resolved afresh each time and not kept, since the property they end
        // at belongs to another object, whose class may differ from one instance to the next.
        if (std::find(path.cbegin(), path.cend(), QLatin1Char('.')) != path.cend()) {
            ReadPropertyPath(Instance, path);
            return;
        }
        const TPropInfo *info = GetPropInfo(Instance->metaObject(), path);
        Known = Names.Add(Bytes, Length, info, path);
        // The table is full or the name too long. The property is still read, only without the
        // caches for its name and identifiers.
        if (Known < 0) {
            if (info)
                ReadPropValue(Instance, *info);
            else
                ReadDefinedProperty(Instance, path);
            return;
        }
        // Find leaves Next as it was when it misses, so it is moved past the new name here.
        Next = Known + 1;
    }
    // A defined property is found by its name's text the first time; its
    // definition's own text is taken then.
    TClassNames::TName &name = Names[Known];
    if (name.Info) {
        ReadPropValue(Instance, *name.Info, &name.Idents);
    } else {
        ReadDefinedProperty(Instance, name.Text, &name.Text);
        // Set only when the read did not raise. A name that no definition took comes back through
        // here the next time and is looked for again.
        name.TextFromDefinition = true;
    }
}

void TReader::PropertyFailed(TPersistent *Instance, int NameStart, int ValueStart,
                             const Exception &Failure)
{
    // The failure may have come while a definition was still being looked for. A pending name left
    // here could be matched by a later object's definitions.
    FPropName.clear();
    FPropSpelling = nullptr;
    // Goes back to the name so that ReadStr can supply it for the message, which then reads like
    // "Error reading Form1.Left: Invalid property value".
    FPos = NameStart;
    const QString message = QStringLiteral("Error reading %1.%2: %3")
                                .arg(Instance->GetNamePath(), ReadStr(), Failure.Message());
    if (!HandleError(message))
        throw EReadError(message);
    // Skip the whole value from its start; a value cut off by the end of
    // the data raises again from here.
    FPos = ValueStart;
    SkipValue();
}

void TReader::ReadPropertyPath(TPersistent *Instance, const QString &Path)
{
    QObject *target = Instance;
    const QStringList parts = Path.split(QLatin1Char('.'));
    // Walks every part but the last. For "Font.Color" it moves from the instance to its Font
    // object, and Color is then read as a property of that object. A part that is not an object
    // property, or whose object is null, raises.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const TPropInfo *info = GetPropInfo(target, parts[i]);
        QObject *child =
            info && info->Kind == TTypeKind::tkClass ? GetObjectProp(target, *info) : nullptr;
        if (!child)
            Error(SInvalidPropertyPath);
        target = child;
    }
    auto *persistent = target == Instance ? Instance : qobject_cast<TPersistent *>(target);
    if (const TPropInfo *info = GetPropInfo(target, parts.last()))
        ReadPropValue(persistent, *info);
    else
        ReadDefinedProperty(persistent, parts.last());
}

void TReader::ReadDefinedProperty(TPersistent *Instance, const QString &Name, QString *Spelling)
{
    // The instance is first asked for the property directly, by name. Only if it declines are its
    // definitions run through with DefineProperties.
    if (Instance && Instance->ReadDefinedProperty(this, Name))
        return;
    // Works as a question to the DefineProperty calls that follow: FindsPropName clears the name
    // when a definition matches. If it is still set after DefineProperties, no definition wanted
    // the property.
    FPropName = Name;
    FPropSpelling = Spelling;
    if (Instance)
        Instance->DefineProperties(this);
    FPropSpelling = nullptr;
    if (!FPropName.isEmpty()) {
        FPropName.clear();
        RaiseUnknownProperty(Name);
    }
}

bool TReader::FindsPropName(const QString &Name)
{
    if (FPropName.isEmpty())
        return false;
    // A definition whose text was taken before is known by its address.
    const bool same = Name.constData() == FPropName.constData() && Name.size() == FPropName.size();
    if (!same && !AnsiSameText(Name, FPropName))
        return false;
    // Replaces the kept text with the definition's own, so that the next comparison succeeds by
    // address. Done only when the two are identical; a match that differs in case leaves the kept
    // text alone.
    if (FPropSpelling && !same && *FPropSpelling == Name)
        *FPropSpelling = Name;
    // Both are cleared before the definition reads its data, because that read may come to other
    // defined properties and use these fields itself. An empty name also makes the remaining
    // definitions of this object answer false at once.
    FPropSpelling = nullptr;
    FPropName.clear();
    return true;
}

void TReader::ReadPropValue(TPersistent *Instance, const TPropInfo &Info, TIdentValues *Idents)
{
    switch (Info.Kind) {
    case TTypeKind::tkInteger: {
        qint64 value = 0;
        // An integer property may be stored as a named constant, which is translated back to its
        // number here.
        if (PeekValue() != TValueType::vaIdent)
            value = ReadInteger();
        else if (!IdentToIntProp(Info, ReadIdent(), value))
            Error(SInvalidPropertyValue);
        SetOrdProp(Instance, Info, value);
        return;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        SetOrdProp(Instance, Info, ReadChar().at(0).unicode());
        return;
    case TTypeKind::tkEnumeration: {
        if (Info.IsBoolean) {
            SetOrdProp(Instance, Info, ReadBoolean() ? 1 : 0);
            return;
        }
        const qint64 value = ReadEnumValue(Info, Idents);
        // A negative result means that the identifier names no value of the enumeration.
        if (value < 0)
            Error(SInvalidPropertyValue);
        SetOrdProp(Instance, Info, value);
        return;
    }
    case TTypeKind::tkSet:
        SetOrdProp(Instance, Info, ReadSetValue(Info, Idents));
        return;
    case TTypeKind::tkFloat:
        // Chosen by the property's declared type, not by the tag. Each reader then accepts its own
        // tag or a whole number, and ReadFloat takes the other float tags as well.
        switch (Info.FloatType) {
        case TFloatType::ftSingle:
            SetFloatProp(Instance, Info, ReadSingle());
            return;
        case TFloatType::ftCurr:
            SetFloatProp(Instance, Info, double(ReadCurrency()) / 10000.0);
            return;
        case TFloatType::ftDate:
            SetFloatProp(Instance, Info, ReadDate());
            return;
        default:
            SetFloatProp(Instance, Info, ReadFloat());
            return;
        }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString: {
        // A short string's shared text is handed to the setter as it is.
        if (PeekValue() != TValueType::vaString) {
            SetStrProp(Instance, Info, ReadString());
            return;
        }
        TakeValue();
        const int length = ReadByte();
        const char *bytes = Take(length);
        QString made;
        SetStrProp(Instance, Info, ShortText(bytes, length, made));
        return;
    }
    case TTypeKind::tkInt64:
        SetInt64Prop(Instance, Info, ReadInt64());
        return;
    case TTypeKind::tkVariant:
        SetVariantPropRaw(Instance, Info, QVariant::fromValue(ReadVariant()));
        return;
    case TTypeKind::tkClass: {
        switch (PeekValue()) {
        case TValueType::vaNil:
            TakeValue();
            // A nil for a property that cannot be written is consumed and ignored, not reported.
            if (Info.Writable)
                SetObjectProp(Instance, Info, nullptr);
            return;
        case TValueType::vaCollection: {
            // The collection must already exist in its owner: the stream fills it and does not
            // create it.
            auto *collection = qobject_cast<TCollection *>(GetObjectProp(Instance, Info));
            if (!collection)
                Error(SInvalidPropertyValue);
            TakeValue();
            ReadCollection(collection);
            return;
        }
        default:
            // A reference to a component by name. The component may come later in the stream, so
            // the name is kept and looked up by ResolveFixups.
            FFixups.append({Instance, &Info, ReadIdent()});
            return;
        }
    }
    default:
        Error(QStringLiteral("Invalid property type: %1").arg(Info.Name));
    }
}

// An enumeration's identifier, known by its bytes when met before for the
// property.
qint64 TReader::ReadEnumValue(const TPropInfo &Info, TIdentValues *Idents)
{
    // Without a table, or for a value whose tag stands for a fixed word such as True, the plain
    // lookup by name is used.
    if (!Idents || PeekValue() != TValueType::vaIdent)
        return GetEnumValue(Info, ReadIdent());
    TakeValue();
    const int length = ReadByte();
    const char *bytes = Take(length);
    if (const qint64 *known = Idents->Find(bytes, length))
        return *known;
    const qint64 value = GetEnumValue(Info, ShortText(bytes, length));
    // Kept whatever the lookup gave, so an identifier it did not know is also answered from the
    // table the next time; the caller rejects the negative value.
    Idents->Keep(bytes, length, value);
    return value;
}

namespace {

// The ordinal of a set's member: its name as it stands, else in any case; -1 for none.
int SetMemberOrdinal(const QStringList &Names, const QString &Member)
{
    const int ord = int(Names.indexOf(Member, 0));
    if (ord >= 0)
        return ord;
    for (int i = 0; i < Names.size(); ++i)
        if (Names[i].compare(Member, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// A set's members, each known by its bytes when met before for the
// property. A member the set does not have raises once all are read.
qint64 TReader::ReadSetValue(const TPropInfo &Info, TIdentValues *Idents)
{
    ExpectValue(TValueType::vaSet);
    // One bit for each member's ordinal: members 0 and 3 give 1 | 8 = 9, an empty set gives 0, and
    // a repeated member changes nothing.
    qint64 mask = 0;
    bool unknown = false;
    const QStringList *names = nullptr;
    for (int length = ReadByte(); length != 0; length = ReadByte()) {
        const char *bytes = Take(length);
        const qint64 *known = Idents ? Idents->Find(bytes, length) : nullptr;
        qint64 ord = known ? *known : -1;
        if (!known) {
            const QString member = ShortText(bytes, length);
            if (member.isEmpty())
                break;
            if (!names) {
                // The list of member names is fetched once for each property, and only when a
                // member is not in the table.
                auto found = FSetNames.constFind(&Info);
                if (found == FSetNames.cend())
                    found = FSetNames.insert(&Info, GetEnumNames(Info));
                names = &*found;
            }
            ord = SetMemberOrdinal(*names, member);
            // An unknown member is kept with -1, so its next appearance is recognized and refused
            // without a search.
            if (Idents)
                Idents->Keep(bytes, length, ord);
        }
        if (ord < 0)
            unknown = true;
        else
            mask |= qint64(1) << ord;
    }
    if (unknown)
        Error(SInvalidPropertyValue);
    return mask;
}

void TReader::ReadCollection(TCollection *Collection)
{
    // A second copy would free the items of the first while the rest of the
    // stream may still refer to them.
    if (FReadCollections.contains(Collection))
        Error(SCollectionRepeated);
    // Noted before anything is read, so a collection whose reading failed part way also counts as
    // read.
    FReadCollections.insert(Collection);
    TNestingGuard guard(this);
    const TUpdateGuard update(Collection);
    // The items in the stream replace those the collection held; they are not merged.
    Collection->Clear();
    // Room for as many items as the collection of the class read before had,
    // made at once instead of step by step. The names of a class stay where
    // they are while the items' own collections are read.
    TClassNames &items = ClassNames(Collection->ItemClass());
    Collection->Reserve(items.CollectionCount);
    while (!AtEndOfList()) {
        // An item may begin with an integer. It is read and dropped, since items are simply added
        // in stream order.
        const TValueType v = PeekValue();
        if (v == TValueType::vaInt8 || v == TValueType::vaInt16 || v == TValueType::vaInt32)
            ReadInteger();
        ExpectValue(TValueType::vaList);
        TCollectionItem *item = Collection->Add();
        ReadPropertyList(item);
    }
    TakeValue();
    // Updated only when the whole collection was read. After one of 40 items, the next collection
    // with the same item class reserves room for 40.
    items.CollectionCount = Collection->Count();
}

TComponent *TReader::ReadComponent(TComponent *Parent)
{
    TNestingGuard guard(this);
    // Remembered before the prefix, so that a component that cannot be created can be skipped from
    // its very beginning.
    const int start = FPos;
    int flags, childPos;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    const QString name = ReadStr();
    TComponent *component = nullptr;
    // Covers creating and attaching the component only. Errors in its properties are handled one
    // by one in ReadProperty, and those of its children in their own ReadComponent.
    try {
        // The handler may supply a class of its own for the name in the stream; the registry is
        // asked only when it gives none.
        const QMetaObject *cls = OnFindComponentClass ? OnFindComponentClass(className) : nullptr;
        if (!cls)
            cls = FindClass(className);
        TComponent *owner = Parent->GetChildOwner();
        if (!owner)
            owner = FRoot;
        component = CreateComponent(QString::fromLatin1(cls->className()), owner);
        if (!component)
            component = CreateComponent(className, owner);
        if (!component)
            Error(QStringLiteral("Class %1 not found").arg(className));
        // Comes before the name and parent are set, so the component is already in its loading and
        // reading state when those setters run.
        component->Loading();
        component->BeginReading();
        FLoaded.append(component);
        component->SetName(name);
        component->SetParentComponent(Parent->GetChildParent());
    } catch (const Exception &e) {
        if (component) {
            // Taken off the list before it is deleted, or the final pass in ReadRootComponent
            // would call Loaded on a freed object.
            FLoaded.removeAll(component);
            delete component;
        }
        if (!HandleError(e.Message()))
            throw;
        // Back to the prefix, then over the whole component with its properties and children. The
        // caller's loop goes on with the next sibling.
        FPos = start;
        SkipComponent(true);
        return nullptr;
    }
    ReadPropertyList(component);
    while (!AtEndOfList())
        ReadComponent(component);
    TakeValue();
    component->EndReading();
    return component;
}

void TReader::ReadRootComponent(TComponent *Root)
{
    FRoot = Root;
    ReadSignature();
    int flags, childPos;
    ReadPrefix(flags, childPos);
    ReadStr(); // the root's class name: the caller chose the root
    const QString name = ReadStr();
    Root->Loading();
    Root->BeginReading();
    FLoaded.clear();
    FLoaded.append(Root);
    try {
        // A root that already has a name keeps it, and the one in the stream is ignored.
        if (!name.isEmpty() && Root->GetName().isEmpty())
            Root->SetName(name);
        ReadPropertyList(Root);
        while (!AtEndOfList())
            ReadComponent(Root);
        TakeValue();
        // Runs when the whole tree has been read, so references to later components are found, and
        // before any Loaded call, so that Loaded sees them set.
        ResolveFixups();
    } catch (...) {
        for (TComponent *c : std::as_const(FLoaded)) {
            c->EndReading();
            c->Loaded();
        }
        // Emptied before the exception goes on, so the reader keeps no pointers to components its
        // caller may then delete.
        FLoaded.clear();
        throw;
    }
    Root->EndReading();
    // Works on a copy so that FLoaded is already empty if a Loaded call raises or uses this reader
    // again. The root comes first, and parents come before their children, as they were added.
    const QList<TComponent *> loaded = FLoaded;
    FLoaded.clear();
    for (TComponent *c : loaded)
        c->Loaded();
}

void TReader::ResolveFixups()
{
    for (const TFixup &f : std::as_const(FFixups)) {
        TComponent *target = nullptr;
        // The root is compared separately, as a reference may name the root itself. Upper and
        // lower case are not told apart here.
        if (f.Name.compare(FRoot->GetName(), Qt::CaseInsensitive) == 0)
            target = FRoot;
        else
            target = FRoot->FindComponent(f.Name);
        // A name that matches no component leaves the property as it is and raises nothing.
        if (!target || !f.Instance || !f.Info->Writable)
            continue;
        try {
            SetObjectProp(f.Instance, *f.Info, target);
        } catch (const Exception &e) {
            const QString message =
                QStringLiteral("Error reading %1: %2").arg(f.Info->Name, e.Message());
            // When the handler accepts the error, only this reference is given up and the loop
            // goes on with the rest.
            if (!HandleError(message))
                throw EReadError(message);
        }
    }
    FFixups.clear();
}

// Called by an object's DefineProperties for its definitions, while FPropName holds the name being
// looked for. ReadData runs only for the one that matches and must consume exactly the property's
// value.
void TReader::DefineProperty(const QString &Name, const TReaderProc &ReadData, const TWriterProc &,
                             bool)
{
    // ReadData is tested first so that a definition that can only write does not use up the
    // pending name.
    if (ReadData && FindsPropName(Name))
        ReadData(this);
}

void TReader::DefineBinaryProperty(const QString &Name, const TStreamProc &ReadData,
                                   const TStreamProc &, bool)
{
    // The value is read whole before the callback runs, so whatever the callback leaves unread
    // does not disturb the reader's position. The buffer lives on the stack, and the callback must
    // not keep the pointer to it.
    if (ReadData && FindsPropName(Name)) {
        QByteArray data = ReadBinary();
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        ReadData(&buffer);
    }
}
