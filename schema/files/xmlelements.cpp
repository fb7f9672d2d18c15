/*
 * Maps between the element codes, their names in the XML text and the value types of binary
 * streams. Two constant tables, indexed by element code and by value type code, answer the
 * lookups, so their entries must keep the order of the enumerations.
 */
#include "schema/files/xmlelements.h"

#include <iterator>

namespace {

constexpr QLatin1StringView ElementNames[] = {
    QLatin1StringView(""),           QLatin1StringView("object"), QLatin1StringView("properties"),
    QLatin1StringView("item"),       QLatin1StringView("set"),    QLatin1StringView("si"),
    QLatin1StringView("list"),       QLatin1StringView("int"),    QLatin1StringView("ident"),
    QLatin1StringView("str"),        QLatin1StringView("bool"),   QLatin1StringView("binary"),
    QLatin1StringView("collection"), QLatin1StringView("float"),  QLatin1StringView("single"),
    QLatin1StringView("currency"),   QLatin1StringView("date"),   QLatin1StringView("wstr"),
    QLatin1StringView("int64"),
};

// By value type code. UTF-8 strings are plain texts here and travel as str
// elements, which read back as UTF-8 strings when they are not ASCII.
constexpr TXmlElement ValueElements[] = {
    xeIdent,      xeList,   xeInt,      xeInt,    xeInt,  xeFloat, xeStr,
    xeIdent,      xeBool,   xeBool,     xeBinary, xeSet,  xeStr,   xeIdent,
    xeCollection, xeSingle, xeCurrency, xeDate,   xeWStr, xeInt64, xeStr,
};

} // namespace

QLatin1StringView XmlElementName(TXmlElement Element)
{
    return ElementNames[Element];
}

TXmlElement XmlElementOf(QStringView Name)
{
    // The search begins after xeUnknown, whose table entry is a placeholder and no element name.
    for (int e = xeObject; e <= xeInt64; ++e)
        if (Name.compare(ElementNames[e], Qt::CaseInsensitive) == 0)
            return TXmlElement(e);
    return xeUnknown;
}

TXmlElement XmlElementOfValueType(TValueType Type)
{
    // A code past the end of the table gives xeUnknown instead of a read beyond it; the binary
    // converter takes that as an unknown type.
    const auto code = size_t(Type);
    return code < std::size(ValueElements) ? ValueElements[code] : xeUnknown;
}
