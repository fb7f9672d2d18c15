// XmlToObjectBinary: the binary component stream of an XML text.
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/files/xmlelements.h"
#include "schema/files/xmlstream.h"
#include "schema/files/xmltext.h"
#include "schema/files/xmltokenizer.h"
#include "schema/files/xmlvalues.h"

#include <QBuffer>
#include <QList>
#include <optional>

namespace {

const QString SInvalidBinaryData = QStringLiteral("Invalid binary data");
const QString SXmlNoObject = QStringLiteral("The XML text holds no object");
// In the messages with an offset it is the last argument, because Fail appends it after the
// caller's own; messages without one are raised directly.
const QString SXmlFirstNotObject =
    QStringLiteral("The XML text starts with <%s> instead of an object (offset %d)");
const QString SXmlAfterRoot =
    QStringLiteral("Element <%s> after the end of the root object (offset %d)");
const QString SXmlMisplaced = QStringLiteral("Element <%s> cannot stand in <%s> (offset %d)");
const QString SXmlNoName = QStringLiteral("Element <%s> has no name (offset %d)");
const QString SXmlNoClassName = QStringLiteral("Object without a class name (offset %d)");
const QString SXmlNoProperties = QStringLiteral("Object without properties (offset %d)");
const QString SXmlUnmatchedClose =
    QStringLiteral("Closing tag </%s> does not match <%s> (offset %d)");
const QString SXmlStrayClose =
    QStringLiteral("Closing tag </%s> without an opening tag (offset %d)");
const QString SXmlUnexpectedEnd = QStringLiteral("The XML text ends inside <%s>");
const QString SXmlTooDeep = QStringLiteral("XML elements nested too deeply (offset %d)");
const QString SXmlEmptyMember = QStringLiteral("Empty set member (offset %d)");
const QString SXmlInvalidInteger = QStringLiteral("'%s' is not a valid integer value (offset %d)");

// These may stand as a property's value or as a list member. Objects, properties, items and set
// members are left out, since CheckPlacement admits them by rules of their own.
bool IsValueElement(TXmlElement Element)
{
    switch (Element) {
    case xeSet:
    case xeList:
    case xeInt:
    case xeIdent:
    case xeStr:
    case xeBool:
    case xeBinary:
    case xeCollection:
    case xeFloat:
    case xeSingle:
    case xeCurrency:
    case xeDate:
    case xeWStr:
    case xeInt64:
        return true;
    default:
        return false;
    }
}

// Elements whose content is one text.
bool HoldsText(TXmlElement Element)
{
    // These are the elements whose collected Text WriteClosing writes out; a new text element must
    // be added in both places.
    return Element == xeSi || (IsValueElement(Element) && Element != xeSet && Element != xeList &&
                               Element != xeCollection);
}

// The five entities that every XML text may use.
const TXmlEntityNames &XmlStandardEntities()
{
    static const TXmlEntityNames names{{QStringLiteral("lt"), U'<'},
                                       {QStringLiteral("gt"), U'>'},
                                       {QStringLiteral("amp"), U'&'},
                                       {QStringLiteral("quot"), U'"'},
                                       {QStringLiteral("apos"), U'\''}};
    return names;
}

// Elements that count for the nesting limit.
bool IsNestingElement(TXmlElement Element)
{
    // Items and sets need no count: an item stands only directly in a collection, which is
    // counted, and a set holds nothing but its members.
    return Element == xeObject || Element == xeList || Element == xeCollection;
}

// The bytes of hexadecimal text, blanks ignored.
QByteArray HexToBytes(QString Text)
{
    // Line breaks in character data have already been read as blanks, so hexadecimal text may span
    // lines. "0A 1f" becomes "0A1f" and gives the bytes 10 and 31.
    Text.remove(u' ');
    if (Text.size() % 2 != 0)
        throw Exception(SInvalidBinaryData);
    QByteArray bytes(Text.size() / 2, Qt::Uninitialized);
    const auto digit = [](QChar c) {
        const qsizetype d = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (d < 0)
            throw Exception(SInvalidBinaryData);
        return int(d);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(digit(Text[2 * i]) * 16 + digit(Text[2 * i + 1]));
    return bytes;
}

// An element whose opening tag was read and whose closing tag is to come.
struct TOpenElement
{
    TXmlElement Element = xeUnknown;
    // The spelling found in the text, kept for messages; opening and closing tags are matched by
    // Element.
    QString TagName;
    QString Name;
    QString ClassName;
    QString Idx;
    QString Flag;
    QString ChildPos;
    // Grows over several tokens, as a comment or a CDATA section splits the content of one
    // element.
    QString Text;
    // Used for objects only. It is set when the first child element opens, and from then on only
    // child objects may follow.
    bool PropertiesSeen = false;
};

// The state of one conversion: the open elements and the binary output,
// which reaches the caller's stream only when the whole text converted.
class TXmlParseData
{
public:
    explicit TXmlParseData(bool WithHeader) : FWithHeader(WithHeader)
    {
        FBuffer.open(QIODevice::ReadWrite);
    }

    // Tokens must come in the order the tokenizer reports them. OpenTag checks the place of an
    // element and pushes it, SetAttribute collects its attributes, EndOpeningTag writes what
    // precedes the content once all attributes are known, and CloseTag writes the text value or
    // the end marker and pops the element.
    void HandleToken(qsizetype Position, TXmlTokenKind Kind, const QString &Text,
                     const QString &Value);
    // Checks that the text was complete and returns the stream.
    QByteArray Finish();

private:
    [[noreturn]] void Fail(const QString &Message, const QList<TFormatArg> &Args);
    void OpenTag(const QString &TagName);
    void SetAttribute(const QString &Name, const QString &Value);
    void EndOpeningTag();
    void CloseTag(const QString &TagName);
    void CheckPlacement(TXmlElement Element, const QString &TagName);
    void WriteObjectHeader(const TOpenElement &Object);
    void WriteClosing(const TOpenElement &Element);

    bool FWithHeader;
    QBuffer FBuffer;
    // Empty until the root object's header is written, which also tells Finish whether any object
    // was found. Other elements may use it unchecked because CheckPlacement lets nothing but an
    // object come first.
    std::optional<TWriter> FWriter;
    // Returned by WriteResourceHeader and handed to FixupResourceHeader in Finish; it has no
    // meaning without a header.
    qint64 FLengthPos = 0;
    QList<TOpenElement> FOpen;
    // The element whose opening tag came last, until any other tag.
    TXmlElement FElement = xeUnknown;
    int FNesting = 0;
    bool FRootDone = false;
    // A tag whose ">" is still to come, with its name ("/" first for a
    // closing tag).
    bool FInTag = false;
    QString FTagName;
    TXmlTokenKind FLastKind = xtCharData;
    qsizetype FPosition = 0;
};

void TXmlParseData::Fail(const QString &Message, const QList<TFormatArg> &Args)
{
    // FPosition is where the tokenizer stood when it reported the current token, for a tag just
    // after its name. It counts characters of the decoded text, not bytes of the input.
    QList<TFormatArg> args = Args;
    args.append(FPosition);
    throw EReadError(Format(Message, args));
}

void TXmlParseData::HandleToken(qsizetype Position, TXmlTokenKind Kind, const QString &Text,
                                const QString &Value)
{
    // The end of a tag closed with "/>" comes at the place of its ">".
    const bool selfClosing = Kind == xtTagClose && FLastKind == xtTagEnd && Position == FPosition;
    FPosition = Position;
    FLastKind = Kind;
    switch (Kind) {
    case xtTagOpen:
        FInTag = true;
        FTagName = Text;
        OpenTag(Text);
        break;
    case xtAttribute:
        // While FElement is not xeUnknown it is the element on top of FOpen, which is what makes
        // FOpen.last() valid here and in the cases below. Attributes of unknown elements are
        // dropped.
        if (FElement != xeUnknown)
            SetAttribute(Text, Value);
        break;
    case xtCharData:
        // Text standing directly in an object, list or other container is collected as well, but
        // WriteClosing does not use it, so indentation there does no harm.
        if (FElement != xeUnknown)
            FOpen.last().Text += DecodeXmlText(Text, &XmlStandardEntities());
        break;
    case xtCData:
        // CDATA is taken literally: "&lt;" in it stays four characters.
        if (FElement != xeUnknown)
            FOpen.last().Text += Text;
        break;
    case xtTagEnd:
        FInTag = false;
        // The ">" of a closing tag arrives here too; CloseTag has reset FElement by then, so
        // nothing is written twice.
        if (FElement != xeUnknown)
            EndOpeningTag();
        break;
    case xtTagClose:
        if (!selfClosing) {
            FInTag = true;
            FTagName = u'/' + Text;
        }
        CloseTag(Text);
        break;
    case xtComment:
        break;
    }
}

void TXmlParseData::CheckPlacement(TXmlElement Element, const QString &TagName)
{
    // With nothing open the element must be the root: an object, and the only one. FRootDone tells
    // the time before the root from the time after it.
    if (FOpen.isEmpty()) {
        if (FRootDone)
            Fail(SXmlAfterRoot, {TagName});
        if (Element != xeObject)
            Fail(SXmlFirstNotObject, {TagName});
        return;
    }
    TOpenElement &parent = FOpen.last();
    bool allowed = false;
    switch (parent.Element) {
    case xeObject:
        // The first known element in an object must be its properties, and after it only child
        // objects are allowed. A second properties element is therefore reported as misplaced, and
        // a child object ahead of the properties as a missing properties element.
        if (!parent.PropertiesSeen && Element != xeProperties)
            Fail(SXmlNoProperties, {});
        allowed = parent.PropertiesSeen ? Element == xeObject : Element == xeProperties;
        parent.PropertiesSeen = true;
        break;
    case xeProperties:
    case xeItem:
    case xeList:
        allowed = IsValueElement(Element);
        break;
    case xeCollection:
        allowed = Element == xeItem;
        break;
    case xeSet:
        allowed = Element == xeSi;
        break;
    // Text elements and set members accept no known element inside them.
    default:
        break;
    }
    if (!allowed)
        Fail(SXmlMisplaced, {TagName, parent.TagName});
}

void TXmlParseData::OpenTag(const QString &TagName)
{
    // Text is read whole or not at all: an element this form does not know
    // would split it.
    if (!FOpen.isEmpty() && HoldsText(FOpen.last().Element) && XmlElementOf(TagName) == xeUnknown)
        Fail(SXmlMisplaced, {TagName, FOpen.last().TagName});
    FElement = XmlElementOf(TagName);
    // Only the tag is skipped, not its content: nothing is pushed, so a known element inside an
    // unknown one is checked and written as if it stood directly in the enclosing known element.
    // CloseTag passes over the matching closing tag in the same way.
    if (FElement == xeUnknown)
        return;
    // Must run before the push below, while the top of FOpen is still the parent.
    CheckPlacement(FElement, TagName);
    // Exactly MaxXmlNesting levels are accepted and the next one fails. CloseTag counts down for
    // the same elements, so both must go by IsNestingElement.
    if (IsNestingElement(FElement) && ++FNesting > MaxXmlNesting)
        Fail(SXmlTooDeep, {});
    TOpenElement element;
    element.Element = FElement;
    element.TagName = TagName;
    FOpen.append(element);
}

void TXmlParseData::SetAttribute(const QString &Name, const QString &Value)
{
    TOpenElement &e = FOpen.last();
    const auto is = [&Name](const char *Attribute) {
        return Name.compare(QLatin1StringView(Attribute), Qt::CaseInsensitive) == 0;
    };
    // Names are stored as they stand, with no references decoded. When an attribute is repeated
    // the last one wins, and attributes not listed here are ignored.
    if (is("name"))
        e.Name = Value;
    else if (FElement == xeObject && is("classname"))
        e.ClassName = Value;
    else if (FElement == xeObject && is("childpos"))
        e.ChildPos = Value;
    else if (FElement == xeObject && is("flag"))
        e.Flag = Value;
    else if (FElement == xeItem && is("idx"))
        e.Idx = Value;
}

void TXmlParseData::EndOpeningTag()
{
    const TOpenElement &e = FOpen.last();
    const TXmlElement parent = FOpen.size() > 1 ? FOpen.at(FOpen.size() - 2).Element : xeUnknown;
    // In properties and items the name goes ahead of its value in the binary form. Members of a
    // list have no name, so one given there is ignored.
    if (IsValueElement(e.Element) && (parent == xeProperties || parent == xeItem)) {
        if (e.Name.isEmpty())
            Fail(SXmlNoName, {e.TagName});
        FWriter->WriteStr(e.Name);
    }
    switch (e.Element) {
    case xeObject:
        WriteObjectHeader(e);
        break;
    case xeItem: {
        int idx;
        // A missing or unreadable index, or -1, writes no number. With idx 3 the output is the
        // integer 3, the list begin, the item's properties and, on closing, the list end.
        if (TryStrToInt(e.Idx, idx) && idx != -1)
            FWriter->WriteInteger(idx);
        FWriter->WriteListBegin();
        break;
    }
    case xeSet:
        // The members follow as strings and an empty string ends them: a set of a and b is written
        // as vaSet, "a", "b", "".
        FWriter->WriteValue(TValueType::vaSet);
        break;
    case xeList:
        FWriter->WriteListBegin();
        break;
    case xeCollection:
        FWriter->WriteValue(TValueType::vaCollection);
        break;
    default:
        break;
    }
}

void TXmlParseData::WriteObjectHeader(const TOpenElement &Object)
{
    if (Object.ClassName.isEmpty())
        Fail(SXmlNoClassName, {});
    // Runs for the root only; child objects continue with the same writer. The resource header
    // goes straight into FBuffer, so it must be there before the writer puts out its first byte.
    if (!FWriter) {
        if (FWithHeader)
            FLengthPos = WriteResourceHeader(&FBuffer, Object.ClassName);
        FWriter.emplace(&FBuffer);
        FWriter->WriteSignature();
    }
    int flags = 0;
    // Any other flag text counts as no flag, and case does not matter.
    if (SameText(Object.Flag, QStringLiteral("inherited")))
        flags |= ffInherited;
    else if (SameText(Object.Flag, QStringLiteral("inline")))
        flags |= ffInline;
    int childPos = 0;
    // Zero is a valid position; a missing, unreadable or negative one leaves the flag out. Flag
    // "inherited" with ChildPos "2" gives ffInherited and ffChildPos together, with 2 passed as
    // the position.
    if (TryStrToInt(Object.ChildPos, childPos) && childPos >= 0)
        flags |= ffChildPos;
    FWriter->WritePrefix(flags, childPos);
    FWriter->WriteStr(Object.ClassName);
    FWriter->WriteStr(Object.Name);
}

void TXmlParseData::CloseTag(const QString &TagName)
{
    FElement = xeUnknown; // data after a closing tag belongs to no element
    const TXmlElement element = XmlElementOf(TagName);
    if (element == xeUnknown)
        return;
    if (FOpen.isEmpty())
        Fail(SXmlStrayClose, {TagName});
    // Compared by kind, not by spelling. Elements must close in reverse order of opening, because
    // each closing writes the end marker that belongs to the top element.
    if (FOpen.last().Element != element)
        Fail(SXmlUnmatchedClose, {TagName, FOpen.last().TagName});
    // Must come before the removal, as it works on a reference to the entry in FOpen.
    WriteClosing(FOpen.last());
    FOpen.removeLast();
    if (IsNestingElement(element))
        --FNesting;
    // Becomes true only when the root itself closes; CheckPlacement then refuses any further known
    // element.
    FRootDone = FOpen.isEmpty();
}

void TXmlParseData::WriteClosing(const TOpenElement &Element)
{
    const QString &text = Element.Text;
    switch (Element.Element) {
    case xeObject:
        // Catches an object that closes without any known child; one that has a child was already
        // checked in CheckPlacement.
        if (!Element.PropertiesSeen)
            Fail(SXmlNoProperties, {});
        // Ends the list of child objects, while the properties element has already ended its own
        // list. An object with neither properties nor children thus finishes with two list ends in
        // a row.
        FWriter->WriteListEnd();
        break;
    case xeProperties:
    case xeItem:
    case xeList:
    case xeCollection:
        FWriter->WriteListEnd();
        break;
    case xeSet:
        // The empty string that ends a set.
        FWriter->WriteStr(QString());
        break;
    case xeSi:
        // An empty member would be read as the end of the set and cut off the members after it.
        if (text.isEmpty())
            Fail(SXmlEmptyMember, {});
        FWriter->WriteStr(text);
        break;
    case xeInt: {
        int value;
        // Blanks around a number are dropped, whereas the strings below keep theirs, since there
        // they are part of the value. The message shows the text untrimmed.
        if (!TryStrToInt(Trim(text), value))
            Fail(SXmlInvalidInteger, {text});
        FWriter->WriteInteger(value);
        break;
    }
    case xeInt64: {
        qint64 value;
        if (!TryStrToInt64(Trim(text), value))
            Fail(SXmlInvalidInteger, {text});
        FWriter->WriteInteger(value);
        break;
    }
    case xeIdent:
    case xeBool:
        // Both kinds are written by their text; nothing here checks that a boolean's text is one.
        FWriter->WriteIdent(text);
        break;
    case xeStr:
        FWriter->WriteString(text);
        break;
    case xeWStr:
        FWriter->WriteWideString(text);
        break;
    case xeBinary:
        FWriter->WriteBinary(HexToBytes(text));
        break;
    case xeFloat: {
        const TExtendedBytes value = XmlToExtended(text);
        FWriter->WriteValue(TValueType::vaExtended);
        // The bytes of the number go into FBuffer directly, past the writer's own buffer. Without
        // this flush the type marker, and anything else still held back, would land after them.
        FWriter->FlushBuffer();
        FBuffer.write(reinterpret_cast<const char *>(value.data()), qint64(value.size()));
        break;
    }
    case xeSingle:
        FWriter->WriteSingle(XmlToSingle(text));
        break;
    case xeCurrency:
        FWriter->WriteCurrency(XmlToCurrency(text));
        break;
    case xeDate:
        FWriter->WriteDate(XmlToDate(text));
        break;
    case xeUnknown:
        break;
    }
}

QByteArray TXmlParseData::Finish()
{
    if (!FOpen.isEmpty())
        throw EReadError(Format(SXmlUnexpectedEnd, {FOpen.last().TagName}));
    // A closing tag pops its element as soon as its name is read, so text cut off within the
    // root's last tag leaves FOpen empty and only FInTag shows the loss. The message then names
    // the tag with its "/".
    if (FInTag)
        throw EReadError(Format(SXmlUnexpectedEnd, {FTagName}));
    // Reached by empty text and by text that holds only unknown elements.
    if (!FWriter)
        throw EReadError(SXmlNoObject);
    // The writer may still hold bytes back; they must be in FBuffer before the header is completed
    // and the data taken.
    FWriter->FlushBuffer();
    if (FWithHeader)
        FixupResourceHeader(&FBuffer, FLengthPos);
    return FBuffer.data();
}

} // namespace

void XmlToObjectBinary(QIODevice *Input, QIODevice *Output, bool WithHeader)
{
    TXmlParseData data(WithHeader);
    // The stop flag is left alone, so the whole text is read; errors leave the parse as
    // exceptions, which the tokenizer does not catch.
    ParseXmlStream(Input, [&data](qsizetype Position, TXmlTokenKind Kind, const QString &Text,
                                  const QString &Value,
                                  bool &) { data.HandleToken(Position, Kind, Text, Value); });
    const QByteArray binary = data.Finish();
    // A short write and the -1 of a failed one both end up here; part of the data may have reached
    // Output by then.
    if (Output->write(binary) != binary.size())
        throw EWriteError(SWriteError);
}
