/*
 * Keeps a font's height in pixels as the stored value and derives the point size from it and the
 * resolution. Setters call OnChange only when the value differs.
 */
#include "diagram/document/font.h"

#include "diagram/document/geometry.h"

#include <QFont>

TFont::TFont() : FName(QStringLiteral("Arial"))
{
    SetSize(8);
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void TFont::SetCharset(int Value)
{
    if (FCharset != Value) {
        FCharset = Value;
        Changed();
    }
}

void TFont::SetColor(TColor Value)
{
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}

void TFont::SetHeight(int Value)
{
    if (FHeight != Value) {
        FHeight = Value;
        Changed();
    }
}

void TFont::SetName(const QString &Value)
{
    if (FName != Value) {
        FName = Value;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch Value)
{
    if (FPitch != Value) {
        FPitch = Value;
        Changed();
    }
}

// Heights are negative for a positive point size: -11 at 96 pixels per inch gives 8.
int TFont::GetSize() const
{
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

// Rounds to whole pixels: 8 points at 96 give 10.67, stored as -11.
void TFont::SetSize(int Value)
{
    SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles Value)
{
    if (FStyle != Value) {
        FStyle = Value;
        Changed();
    }
}

void TFont::SetPixelsPerInch(int Value)
{
    // Read before the resolution changes, as GetSize depends on it.
    const int size = GetSize();
    FPixelsPerInch = Value;
    SetSize(size);
}

// Keeps this font's own resolution: -11 at 96 becomes -22 at 192. Notifies once, even if nothing
// differs.
void TFont::Assign(TPersistent *Source)
{
    auto *font = qobject_cast<TFont *>(Source);
    if (!font) {
        TPersistent::Assign(Source);
        return;
    }
    FCharset = font->FCharset;
    FColor = font->FColor;
    FHeight = MulDiv(font->FHeight, FPixelsPerInch, font->FPixelsPerInch);
    FName = font->FName;
    FPitch = font->FPitch;
    FStyle = font->FStyle;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont font(FName);
    font.setPixelSize(qMax(1, qAbs(FHeight)));
    font.setBold(FStyle.testFlag(fsBold));
    font.setItalic(FStyle.testFlag(fsItalic));
    font.setUnderline(FStyle.testFlag(fsUnderline));
    font.setStrikeOut(FStyle.testFlag(fsStrikeOut));
    if (FPitch == fpFixed)
        font.setFixedPitch(true);
    return font;
}

// Compares whole points, so fonts at different resolutions can match.
bool SameFont(const TFont *A, const TFont *B)
{
    return A->GetColor() == B->GetColor() &&
           A->GetName().compare(B->GetName(), Qt::CaseInsensitive) == 0 &&
           A->GetSize() == B->GetSize() && A->GetStyle() == B->GetStyle();
}

// Starts from 96, not the current resolution, so repeated zooms do not multiply.
void ScaleFont(TFont *Font, int Numerator, int Denominator)
{
    Font->SetPixelsPerInch(MulDiv(TFont::ScreenPixelsPerInch, Numerator, Denominator));
}
