// Rectangle and point arithmetic of diagram pages: rectangles with exclusive
// right and bottom edges, MulDiv scaling with rounding, handle points, and
// the fitting and scaling of shapes' rectangles.
#pragma once

#include "diagram/document/export.h"

#include <QPoint>
#include <QRect>
#include <vector>

struct ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QPoint TopLeft() const { return {Left, Top}; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(QPoint P) const
    {
        return P.x() >= Left && P.x() < Right && P.y() >= Top && P.y() < Bottom;
    }
    bool Intersects(const TRect &R) const;
    TRect Offset(int DX, int DY) const { return {Left + DX, Top + DY, Right + DX, Bottom + DY}; }
    TRect Inflate(int DX, int DY) const { return {Left - DX, Top - DY, Right + DX, Bottom + DY}; }
    // The pixels the rectangle covers, as Qt counts them.
    QRect ToQRect() const { return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)); }
    static TRect FromQRect(const QRect &R)
    {
        return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
    }
    friend bool operator==(const TRect &, const TRect &) = default;
};

// A handle of a selected shape: its point in page units, its rectangle in the
// view's client pixels and its hit part.
struct TDiagramHandle
{
    int X = 0;
    int Y = 0;
    TRect Rect;
    int Part = 0;
};

// Number * Numerator / Denominator in 64 bits, rounded to the nearest integer
// (halves away from zero); -1 for a denominator of 0.
ORVANE_DIAGRAM_DOCUMENT_EXPORT int MulDiv(int Number, int Numerator, int Denominator);
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPoint MulDivPoint(QPoint Value, int Numerator, int Denominator);
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect MulDivRect(const TRect &Value, int Numerator, int Denominator);

// (|width|, |height|).
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPoint RectSize(const TRect &R);
inline bool SamePoint(QPoint A, QPoint B)
{
    return A == B;
}
inline QPoint OffsetPoint(QPoint P, int DX, int DY)
{
    return {P.x() + DX, P.y() + DY};
}
// R with each edge pulled inside Bounds where it lies beyond it.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect ClipRectTo(const TRect &R, const TRect &Bounds);
// R moved inside Bounds inflated by 1, keeping its size where it fits; a
// rectangle larger than that ends up as the inflated Bounds.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect FitRectInto(const TRect &R, const TRect &Bounds);
// Raises Size to at least Min in both coordinates; true when nothing changed.
ORVANE_DIAGRAM_DOCUMENT_EXPORT bool RaiseToMinSize(QPoint &Size, QPoint Min);
ORVANE_DIAGRAM_DOCUMENT_EXPORT bool RectInside(const TRect &Inner, const TRect &Outer);
// Left not right of Right, Top not below Bottom.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect NormalizeRect(const TRect &R);
// V between A and B inclusive, A and B in either order.
ORVANE_DIAGRAM_DOCUMENT_EXPORT bool InRange(int V, int A, int B);
// A + (B - A) / 2, truncating toward zero.
inline int MidValue(int A, int B)
{
    return A + (B - A) / 2;
}

// The nine handles of a rectangle in the numeric-keypad layout, parts 1 to 9:
// bottom row first, then the middle row, then the top row.
ORVANE_DIAGRAM_DOCUMENT_EXPORT std::vector<TDiagramHandle> GetRectHandles(const TRect &R);
// R with the offset added to the edges that the part touches (5 moves all of
// them), normalised.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect ChangeRectAtPart(const TRect &R, int Part, QPoint Offset);
// R, lying inside Old, scaled proportionally into New.
ORVANE_DIAGRAM_DOCUMENT_EXPORT TRect ScaleRectInto(const TRect &R, const TRect &Old,
                                                   const TRect &New);
