// TFont: a font as diagram files store it and shapes draw with it: name,
// height in pixels at its resolution, style, pitch, character set and colour.
// The point size follows from the height and the resolution (pixels per
// inch, 96 unless scaled), so a font scaled to a zoomed page keeps its size.
#pragma once

#include "diagram/document/export.h"
#include "rtl/objects/color.h"

#include "rtl/objects/persistent.h"

#include <functional>

class QFont;

class ORVANE_DIAGRAM_DOCUMENT_EXPORT TFont : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(int Charset READ GetCharset WRITE SetCharset)
    Q_PROPERTY(int Color READ GetColor WRITE SetColor)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(TFontPitch Pitch READ GetPitch WRITE SetPitch)
    Q_PROPERTY(int Size READ GetSize WRITE SetSize STORED false)
    Q_PROPERTY(TFontStyles Style READ GetStyle WRITE SetStyle)
    Q_CLASSINFO("ident:Color", "TColor")
    Q_CLASSINFO("default:Pitch", "fpDefault")
public:
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)

    static constexpr int DefaultCharset = 1;
    static constexpr int ScreenPixelsPerInch = 96;

    // Arial, 8 points, at the screen's resolution.
    TFont();

    int GetCharset() const { return FCharset; }
    void SetCharset(int Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    const QString &GetName() const { return FName; }
    void SetName(const QString &Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int GetSize() const;
    void SetSize(int Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    // Changes the resolution and keeps the point size; the height follows.
    void SetPixelsPerInch(int Value);

    // Copies a font; the height is converted to this font's resolution.
    void Assign(TPersistent *Source) override;
    // The font as Qt draws it (the height in pixels).
    QFont ToQFont() const;

    // Called after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    int FCharset = DefaultCharset;
    TColor FColor = clWindowText;
    int FHeight = 0;
    QString FName;
    TFontPitch FPitch = fpDefault;
    TFontStyles FStyle;
    int FPixelsPerInch = ScreenPixelsPerInch;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)

// Whether two fonts draw alike: colour, name (case ignored), size and style;
// the character set and pitch do not count.
ORVANE_DIAGRAM_DOCUMENT_EXPORT bool SameFont(const TFont *A, const TFont *B);
// Sets the font's resolution to MulDiv(96, Numerator, Denominator) and its
// point size again, so that its pixel height follows a zoom (DPI, 96).
ORVANE_DIAGRAM_DOCUMENT_EXPORT void ScaleFont(TFont *Font, int Numerator, int Denominator);
