// Where a value lands in a documentation page, and how it is made safe
// there. A value in element text or an ordinary attribute is escaped; a value
// in a link (href, src, usemap) or in a name that links aim at (id, name)
// becomes a safe name and is percent-encoded in links, so that a link made of
// an object's name reaches the file and the anchor made of the same name.
// Safe names (SafeReportName) never leave a folder.
#pragma once

#include "script/reports/export.h"

#include "rtl/text/safename.h"

#include <QString>

enum class TValuePlace { Text, Attribute, Url, Anchor };

// Value written at Place.
ORVANE_SCRIPT_REPORTS_EXPORT QString EscapeForPlace(const QString &Value, TValuePlace Place);

// Follows a line of HTML text as it is written, to tell the place of the
// next value: element text, or inside a tag's attribute value.
class ORVANE_SCRIPT_REPORTS_EXPORT TPlaceScanner
{
public:
    void Feed(QStringView Text);
    TValuePlace Place() const;

private:
    enum class TState { Text, TagName, Tag, AttrName, AfterName, BeforeValue, Value };
    TState FState = TState::Text;
    QChar FQuote;
    QString FAttrName;
};
