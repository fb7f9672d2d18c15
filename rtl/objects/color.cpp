/*
 * Translates colours between names and numbers and resolves symbolic colours to plain RGB values.
 * One table of names serves both directions: IdentToColor searches it by name, and the converters
 * registered for TColor at program start use it to read and write colour properties. ColorToRGB
 * works apart from the names, taking negative colours as indexes into a fixed table of system
 * colours.
 */
#include "rtl/objects/color.h"

#include "rtl/objects/typinfo.h"

#include <array>

namespace {

struct TColorName
{
    TColor Value;
    const char *Name;
};

// Both searches run from the top and stop at the first match, so if two names shared a value, the
// earlier one would be the name given for it.
const std::array ColorNames = {
    TColorName{clBlack, "clBlack"},
    TColorName{clMaroon, "clMaroon"},
    TColorName{clGreen, "clGreen"},
    TColorName{clOlive, "clOlive"},
    TColorName{clNavy, "clNavy"},
    TColorName{clPurple, "clPurple"},
    TColorName{clTeal, "clTeal"},
    TColorName{clGray, "clGray"},
    TColorName{clSilver, "clSilver"},
    TColorName{clRed, "clRed"},
    TColorName{clLime, "clLime"},
    TColorName{clYellow, "clYellow"},
    TColorName{clBlue, "clBlue"},
    TColorName{clFuchsia, "clFuchsia"},
    TColorName{clAqua, "clAqua"},
    TColorName{clWhite, "clWhite"},
    TColorName{clMoneyGreen, "clMoneyGreen"},
    TColorName{clSkyBlue, "clSkyBlue"},
    TColorName{clCream, "clCream"},
    TColorName{clMedGray, "clMedGray"},
    TColorName{clScrollBar, "clScrollBar"},
    TColorName{clBackground, "clBackground"},
    TColorName{clActiveCaption, "clActiveCaption"},
    TColorName{clInactiveCaption, "clInactiveCaption"},
    TColorName{clMenu, "clMenu"},
    TColorName{clWindow, "clWindow"},
    TColorName{clWindowFrame, "clWindowFrame"},
    TColorName{clMenuText, "clMenuText"},
    TColorName{clWindowText, "clWindowText"},
    TColorName{clCaptionText, "clCaptionText"},
    TColorName{clActiveBorder, "clActiveBorder"},
    TColorName{clInactiveBorder, "clInactiveBorder"},
    TColorName{clAppWorkSpace, "clAppWorkSpace"},
    TColorName{clHighlight, "clHighlight"},
    TColorName{clHighlightText, "clHighlightText"},
    TColorName{clBtnFace, "clBtnFace"},
    TColorName{clBtnShadow, "clBtnShadow"},
    TColorName{clGrayText, "clGrayText"},
    TColorName{clBtnText, "clBtnText"},
    TColorName{clInactiveCaptionText, "clInactiveCaptionText"},
    TColorName{clBtnHighlight, "clBtnHighlight"},
    TColorName{cl3DDkShadow, "cl3DDkShadow"},
    TColorName{cl3DLight, "cl3DLight"},
    TColorName{clInfoText, "clInfoText"},
    TColorName{clInfoBk, "clInfoBk"},
    TColorName{clNone, "clNone"},
    TColorName{clDefault, "clDefault"},
};

// The classic values of the system colours, by index.
const std::array<TColor, 25> SystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF,
};

} // namespace

// Ignores case, so "CLRED" finds clRed. Color is left untouched when the name is unknown, and
// numbers written as text are not accepted here.
bool IdentToColor(const QString &Ident, TColor &Color)
{
    for (const TColorName &c : ColorNames)
        if (Ident.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            Color = c.Value;
            return true;
        }
    return false;
}

namespace {

// The variable exists so that its initialiser runs the registration once, during static
// initialisation. The converters capture nothing, so they can be kept for as long as the program
// runs.
const bool Registered = [] {
    RegisterIntegerConsts(
        QStringLiteral("TColor"),
        [](const QString &Ident, qint64 &Value) {
            TColor color = 0;
            if (!IdentToColor(Ident, color))
                return false;
            Value = color;
            return true;
        },
        [](qint64 Value, QString &Ident) {
            // The comparison is made in 64 bits with the sign kept, so a negative colour is found
            // only if Value is negative as well. A colour without a name gives false and leaves
            // Ident alone.
            for (const TColorName &c : ColorNames)
                if (c.Value == Value) {
                    Ident = QLatin1String(c.Name);
                    return true;
                }
            return false;
        });
    return true;
}();

} // namespace

TColor ColorToRGB(TColor Color)
{
    if (Color < 0) {
        // The low byte picks the system colour: a negative colour ending in 5 gives entry 5,
        // 0xFFFFFF. The table ends at 24, so 25 to 255 fall back to black.
        const quint32 index = quint32(Color) & 0xFF;
        return index < SystemColors.size() ? SystemColors[index] : clBlack;
    }
    // These two stand for no particular colour, so they must be caught before the mask below would
    // turn their low bits into one.
    if (Color == clNone || Color == clDefault)
        return clBlack;
    // Drops what lies above the three colour bytes: 0x020000FF becomes 0x0000FF.
    return Color & 0xFFFFFF;
}
