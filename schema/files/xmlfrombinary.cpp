// ObjectBinaryToXml: the XML text of a binary component stream.
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/files/xmlelements.h"
#include "schema/files/xmlstream.h"
#include "schema/files/xmltext.h"
#include "schema/files/xmlvalues.h"

#include <QIODevice>
#include <cstring>

namespace {

const QString SUnknownValueType = QStringLiteral("%s%s%s. Error: %s");
const QString SNestedTooDeeply = QStringLiteral("Stream nested too deeply");
constexpr QLatin1StringView CRLF("\r\n");

// Counts one level of nested objects, lists or collections while it lives.
class TNesting
{
public:
    explicit TNesting(int &Depth) : FDepth(Depth)
    {
        // The check comes before the count: 256 levels fit and the next one raises. A constructor
        // that throws gets no destructor call, so the count stays balanced.
        if (FDepth >= MaxXmlNesting)
            throw EReadError(SNestedTooDeeply);
        ++FDepth;
    }
    ~TNesting() { --FDepth; }
    TNesting(const TNesting &) = delete;
    TNesting &operator=(const TNesting &) = delete;

private:
    int &FDepth;
};

// Walks a binary stream once from front to back and appends the matching XML to FXml.
// ConvertObject calls itself for child objects, and ConvertValue branches to the routines for
// lists, sets and collections, which come back to it for the values they hold.
class TBinaryToXml
{
public:
    explicit TBinaryToXml(const QByteArray &Data) : FData(Data), FReader(Data) {}

    // Converts the signature and the root object.
    QString Convert();
    // The bytes read so far, which after Convert is the length of the signature and the root
    // object.
    int Consumed() const { return FReader.Position(); }

private:
    void Indent();
    // CR LF and the indent of the current level.
    void NewLine();
    void Attribute(QLatin1StringView Name, const QString &Value);
    void OpenTag(TXmlElement Element);
    void CloseTag(TXmlElement Element);
    // The type of the next value; an unknown one raises EReadError.
    TValueType NextValue();

    void ConvertObject();
    void ConvertProperty();
    void ConvertValue();
    void ConvertList();
    void ConvertSet();
    void ConvertCollection();
    void ConvertBinary();
    void ConvertExtended();

    // A reference, not a copy: the array must outlive the converter. ConvertExtended takes raw
    // bytes from it.
    const QByteArray &FData;
    TReader FReader;
    QString FXml;
    // The indent in steps of two blanks. It is separate from FDepth, since properties and items
    // indent without counting as nesting.
    int FLevel = 0;
    int FDepth = 0;
    // The object and property being converted, kept for the message about an unknown value type.
    QString FObjectName;
    QString FPropName;
};

QString TBinaryToXml::Convert()
{
    FReader.ReadSignature();
    ConvertObject();
    return FXml;
}

void TBinaryToXml::Indent()
{
    FXml += QString(FLevel * 2, u' ');
}

void TBinaryToXml::NewLine()
{
    FXml += CRLF;
    Indent();
}

void TBinaryToXml::Attribute(QLatin1StringView Name, const QString &Value)
{
    FXml += u' ';
    FXml += Name;
    FXml += QLatin1StringView("=\"");
    FXml += Value;
    FXml += u'"';
}

void TBinaryToXml::OpenTag(TXmlElement Element)
{
    FXml += u'<' + XmlElementName(Element) + u'>';
}

void TBinaryToXml::CloseTag(TXmlElement Element)
{
    FXml += QLatin1StringView("</");
    FXml += XmlElementName(Element);
    FXml += u'>';
}

TValueType TBinaryToXml::NextValue()
{
    // Only looks at the type and leaves it in the stream, so ConvertProperty can choose the
    // element and ConvertValue can ask again. Type code 40 in property Size of Table1 would raise
    // "Table1.Size. Error: 40".
    const TValueType type = FReader.NextValue();
    if (XmlElementOfValueType(type) == xeUnknown)
        throw EReadError(Format(SUnknownValueType, {FObjectName, QStringLiteral("."), FPropName,
                                                    QString::number(int(type))}));
    return type;
}

// Follows the layout of the stream: prefix, class name, object name, the list of properties, then
// the list of child objects. With the root at the margin, its properties element and its children
// stand at two blanks and the single properties at four.
void TBinaryToXml::ConvertObject()
{
    TNesting nesting(FDepth);
    int flags;
    int childPos;
    FReader.ReadPrefix(flags, childPos);
    const QString className = FReader.ReadStr();
    const QString name = FReader.ReadStr();
    const QString outerObject = FObjectName;
    // An object without a name appears under its class name in error messages.
    FObjectName = name.isEmpty() ? className : name;

    Indent();
    FXml += QLatin1StringView("<object");
    // The flag attribute holds one word, so inherited wins when both flags are set.
    if (flags & ffInherited)
        Attribute(QLatin1StringView("flag"), QStringLiteral("inherited"));
    else if (flags & ffInline)
        Attribute(QLatin1StringView("flag"), QStringLiteral("inline"));
    Attribute(QLatin1StringView("classname"), className);
    if (!name.isEmpty())
        Attribute(QLatin1StringView("name"), name);
    if (flags & ffChildPos)
        Attribute(QLatin1StringView("childpos"), QString::number(childPos));
    FXml += u'>' + CRLF;

    ++FLevel;
    Indent();
    OpenTag(xeProperties);
    FXml += CRLF;
    ++FLevel;
    while (!FReader.EndOfList())
        ConvertProperty();
    // EndOfList only detects the end marker; this reads it. Left in place, it would also end the
    // loop over the children at once.
    FReader.ReadValue();
    --FLevel;
    Indent();
    CloseTag(xeProperties);
    FXml += CRLF;
    while (!FReader.EndOfList())
        ConvertObject();
    FReader.ReadValue();
    --FLevel;
    Indent();
    CloseTag(xeObject);
    FXml += CRLF;
    FObjectName = outerObject;
}

// Writes the tags around the value, while ConvertValue writes only the content. That lets list
// entries use the same routine inside elements without a name.
void TBinaryToXml::ConvertProperty()
{
    FPropName = FReader.ReadStr();
    const TXmlElement element = XmlElementOfValueType(NextValue());
    Indent();
    FXml += u'<' + XmlElementName(element);
    Attribute(QLatin1StringView("name"), FPropName);
    FXml += u'>';
    ConvertValue();
    CloseTag(element);
    FXml += CRLF;
}

void TBinaryToXml::ConvertValue()
{
    // Needs no default branch for unknown codes, as NextValue has already raised for them.
    switch (NextValue()) {
    case TValueType::vaList:
        ConvertList();
        return;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
        FXml += QString::number(FReader.ReadInteger());
        return;
    case TValueType::vaInt64:
        FXml += QString::number(FReader.ReadInt64());
        return;
    case TValueType::vaExtended:
        ConvertExtended();
        return;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
        FXml += EncodeXmlText(FReader.ReadString());
        return;
    // Wide strings have an encoding and an element of their own, so they stay apart from the other
    // string types.
    case TValueType::vaWString:
        FXml += EncodeXmlWideText(FReader.ReadString());
        return;
    // These values are all read as words; the element around them tells booleans from identifiers.
    case TValueType::vaNull:
    case TValueType::vaIdent:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
        FXml += EncodeXmlText(FReader.ReadIdent());
        return;
    case TValueType::vaBinary:
        ConvertBinary();
        return;
    case TValueType::vaSet:
        ConvertSet();
        return;
    case TValueType::vaCollection:
        ConvertCollection();
        return;
    case TValueType::vaSingle:
        FXml += SingleToXml(FReader.ReadSingle());
        return;
    case TValueType::vaCurrency:
        FXml += CurrencyToXml(FReader.ReadCurrency());
        return;
    case TValueType::vaDate:
        FXml += DateToXml(FReader.ReadDate());
        return;
    }
}

void TBinaryToXml::ConvertList()
{
    TNesting nesting(FDepth);
    // Reads the type byte that opens the list; the ReadValue after the loop reads its end marker.
    FReader.ReadValue();
    ++FLevel;
    while (!FReader.EndOfList()) {
        const TXmlElement element = XmlElementOfValueType(NextValue());
        NewLine();
        OpenTag(element);
        ConvertValue();
        CloseTag(element);
    }
    FReader.ReadValue();
    --FLevel;
    // Puts the closing tag on its own line at the owner's indent, for an empty list too.
    NewLine();
}

void TBinaryToXml::ConvertSet()
{
    FReader.ReadValue();
    ++FLevel;
    bool any = false;
    // An empty string ends the set, in place of a list end marker. Sets hold only names, so they
    // need no nesting count.
    for (QString member = FReader.ReadStr(); !member.isEmpty(); member = FReader.ReadStr()) {
        NewLine();
        OpenTag(xeSi);
        FXml += EncodeXmlText(member);
        CloseTag(xeSi);
        any = true;
    }
    --FLevel;
    // Without members no line was begun, so the closing tag follows the opening one directly.
    if (any)
        NewLine();
}

void TBinaryToXml::ConvertCollection()
{
    TNesting nesting(FDepth);
    FReader.ReadValue();
    ++FLevel;
    bool any = false;
    while (!FReader.EndOfList()) {
        NewLine();
        FXml += QLatin1StringView("<item");
        // An item may have an integer in front of its properties, which becomes the idx attribute.
        // Any other type is left for the check below.
        const TValueType order = FReader.NextValue();
        if (order == TValueType::vaInt8 || order == TValueType::vaInt16 ||
            order == TValueType::vaInt32)
            Attribute(QLatin1StringView("idx"), QString::number(FReader.ReadInteger()));
        FXml += u'>' + CRLF;
        // The item's properties are a list of their own, apart from the list of items, so each has
        // its own end marker to read.
        FReader.CheckValue(TValueType::vaList);
        ++FLevel;
        while (!FReader.EndOfList())
            ConvertProperty();
        FReader.ReadValue();
        --FLevel;
        Indent();
        CloseTag(xeItem);
        any = true;
    }
    FReader.ReadValue();
    --FLevel;
    if (any)
        NewLine();
}

void TBinaryToXml::ConvertBinary()
{
    const QByteArray data = FReader.ReadBinary();
    const QByteArray hex = data.toHex().toUpper();
    constexpr int chunkDigits = 64;
    ++FLevel;
    for (qsizetype at = 0; at < hex.size(); at += chunkDigits) {
        // Data of 32 bytes or more goes on lines of 64 digits, shorter data stays beside its tag.
        // 40 bytes make 80 digits, so one line of 64 and one of 16; 31 bytes make 62 digits within
        // the line.
        if (data.size() >= chunkDigits / 2)
            NewLine();
        FXml += QLatin1StringView(hex.mid(at, chunkDigits));
    }
    --FLevel;
}

void TBinaryToXml::ConvertExtended()
{
    // The position must be taken before SkipValue moves the reader past the value. The bytes are
    // then copied as stored and handed to ExtendedToXml, not read as a number first.
    const int start = FReader.Position() + 1; // after the type byte
    FReader.SkipValue();
    TExtendedBytes bytes;
    std::memcpy(bytes.data(), FData.constData() + start, bytes.size());
    FXml += ExtendedToXml(bytes);
}

} // namespace

void ObjectBinaryToXml(QIODevice *Input, QIODevice *Output)
{
    // readAll takes everything up to the end, so the start is kept to set the position back. For a
    // start at 100 and 40 bytes converted, Input ends at 140, ready for what follows the object.
    const qint64 start = Input->pos();
    const QByteArray data = Input->readAll();
    TBinaryToXml converter(data);
    // The whole text is made before anything is written, so a conversion that raises leaves Output
    // untouched.
    const QByteArray xml = converter.Convert().toUtf8();
    // A sequential device cannot go back; there, the data after the object has been used up.
    if (!Input->isSequential())
        Input->seek(start + converter.Consumed());
    if (Output->write(xml) != xml.size())
        throw EWriteError(SWriteError);
}
