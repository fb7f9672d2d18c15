/*
 * Works out where in an HTML line a value is about to be written and escapes it for that place.
 * TPlaceScanner reads the text before the value one character at a time through a small state
 * machine, and Place turns the state and the latest attribute name into the TValuePlace that
 * EscapeForPlace takes. The text has to be fed in the order it is written, with Place asked just
 * before each value.
 */
#include "script/reports/reportplaces.h"

#include "rtl/text/htmlencode.h"
#include "rtl/text/safename.h"

#include <QUrl>

QString EscapeForPlace(const QString &Value, TValuePlace Place)
{
    switch (Place) {
    case TValuePlace::Text:
        return HtmlEncode(Value);
    // The single quote is replaced so that the value cannot end an attribute quoted with it, and
    // line breaks become character references so that they do not split the output line.
    case TValuePlace::Attribute: {
        QString Result = HtmlEncode(Value);
        Result.replace(u'\'', QLatin1String("&#39;"));
        Result.replace(u'\n', QLatin1String("&#10;"));
        Result.replace(u'\r', QLatin1String("&#13;"));
        return Result;
    }
    case TValuePlace::Url:
        return QString::fromLatin1(QUrl::toPercentEncoding(SafeReportName(Value)));
    case TValuePlace::Anchor:
        return HtmlEncode(SafeReportName(Value));
    }
    return Value;
}

// The state is kept between calls, so a tag may arrive in several pieces with values between them.
void TPlaceScanner::Feed(QStringView Text)
{
    for (QChar C : Text) {
        switch (FState) {
        case TState::Text:
            if (C == u'<')
                FState = TState::TagName;
            break;
        case TState::TagName:
            if (C == u'>')
                FState = TState::Text;
            else if (C.isSpace())
                FState = TState::Tag;
            break;
        case TState::Tag:
            if (C == u'>')
                FState = TState::Text;
            else if (!C.isSpace() && C != u'/') {
                FAttrName = C.toLower();
                FState = TState::AttrName;
            }
            break;
        case TState::AttrName:
            if (C == u'=')
                FState = TState::BeforeValue;
            else if (C == u'>')
                FState = TState::Text;
            else if (C.isSpace())
                FState = TState::AfterName;
            else
                FAttrName += C.toLower();
            break;
        case TState::AfterName:
            if (C == u'=')
                FState = TState::BeforeValue;
            else if (C == u'>')
                FState = TState::Text;
            else if (!C.isSpace()) {
                FAttrName = C.toLower();
                FState = TState::AttrName;
            }
            break;
        case TState::BeforeValue:
            if (C == u'"' || C == u'\'') {
                FQuote = C;
                FState = TState::Value;
            } else if (!C.isSpace()) {
                // A null quote marks an unquoted value, which ends at a space or at ">" instead of
                // at a matching quote.
                FQuote = QChar();
                FState = TState::Value;
            }
            break;
        case TState::Value:
            if (FQuote.isNull() ? (C.isSpace() || C == u'>') : C == FQuote)
                FState = C == u'>' ? TState::Text : TState::Tag;
            break;
        }
    }
}

// Once the text up to the opening quote of an href has been fed, the state is Value and the result
// is Url; after the ">" that ends the tag it is Text.
TValuePlace TPlaceScanner::Place() const
{
    if (FState == TState::Text)
        return TValuePlace::Text;
    // Inside a tag but outside a value, the attribute escaping applies.
    if (FState != TState::Value && FState != TState::BeforeValue)
        return TValuePlace::Attribute;
    // Feed has lowered the name, so HREF matches as well.
    if (FAttrName == QLatin1String("href") || FAttrName == QLatin1String("src") ||
        FAttrName == QLatin1String("usemap"))
        return TValuePlace::Url;
    if (FAttrName == QLatin1String("id") || FAttrName == QLatin1String("name"))
        return TValuePlace::Anchor;
    return TValuePlace::Attribute;
}
