// The element names of the XML form of component streams.
#pragma once

#include "schema/files/export.h"

#include "rtl/streams/filer.h"

#include <QLatin1StringView>
#include <QStringView>

enum TXmlElement {
    xeUnknown = 0,
    xeObject = 1,
    xeProperties = 2,
    xeItem = 3,
    xeSet = 4,
    xeSi = 5,
    xeList = 6,
    xeInt = 7,
    xeIdent = 8,
    xeStr = 9,
    xeBool = 10,
    xeBinary = 11,
    xeCollection = 12,
    xeFloat = 13,
    xeSingle = 14,
    xeCurrency = 15,
    xeDate = 16,
    xeWStr = 17,
    xeInt64 = 18,
};

// Objects, lists and collections nest at most this deep in either form.
constexpr int MaxXmlNesting = 256;

ORVANE_SCHEMA_FILES_EXPORT QLatin1StringView XmlElementName(TXmlElement Element);
// The element of a name, compared without regard to case; xeUnknown for any
// other name.
ORVANE_SCHEMA_FILES_EXPORT TXmlElement XmlElementOf(QStringView Name);
// The element that holds a value of the type; xeUnknown beyond the last type.
ORVANE_SCHEMA_FILES_EXPORT TXmlElement XmlElementOfValueType(TValueType Type);
