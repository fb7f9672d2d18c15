/*
 * Integer arithmetic for diagram rectangles: scaling with rounding, clipping, fitting into bounds,
 * and resizing by numbered handles. The scaling functions all go through MulDiv and so round
 * alike.
 */
#include "diagram/document/geometry.h"

#include <algorithm>
#include <cstdlib>

// Rectangles that only share an edge do not intersect.
bool TRect::Intersects(const TRect &R) const
{
    return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom;
}

// Rounds halves away from zero, so 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The product is taken
// in 64 bits, where two ints cannot overflow it. A zero denominator answers -1.
int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    const qint64 product = qint64(Number) * Numerator;
    const qint64 half = std::llabs(Denominator) / 2;
    const bool negative = (product < 0) != (Denominator < 0);
    const qint64 magnitude = (std::llabs(product) + half) / std::llabs(Denominator);
    return int(negative ? -magnitude : magnitude);
}

QPoint MulDivPoint(QPoint Value, int Numerator, int Denominator)
{
    return {MulDiv(Value.x(), Numerator, Denominator), MulDiv(Value.y(), Numerator, Denominator)};
}

TRect MulDivRect(const TRect &Value, int Numerator, int Denominator)
{
    return {MulDiv(Value.Left, Numerator, Denominator), MulDiv(Value.Top, Numerator, Denominator),
            MulDiv(Value.Right, Numerator, Denominator),
            MulDiv(Value.Bottom, Numerator, Denominator)};
}

QPoint RectSize(const TRect &R)
{
    return {std::abs(R.Right - R.Left), std::abs(R.Bottom - R.Top)};
}

// Without an overlap the result has its edges reversed, Right below Left or Bottom below Top.
TRect ClipRectTo(const TRect &R, const TRect &Bounds)
{
    return {std::max(R.Left, Bounds.Left), std::max(R.Top, Bounds.Top),
            std::min(R.Right, Bounds.Right), std::min(R.Bottom, Bounds.Bottom)};
}

namespace {

// Fits the edges [Low, High] of one axis into [Min, Max].
void FitAxis(int &Low, int &High, int Min, int Max)
{
    // Shifts before it cuts: -5 to 20 in 0 to 100 becomes 0 to 25, while a span longer than the
    // range ends up filling it.
    if (Low < Min) {
        High = std::min(High + (Min - Low), Max);
        Low = Min;
    }
    if (High > Max) {
        Low = std::max(Low - (High - Max), Min);
        High = Max;
    }
}

} // namespace

TRect FitRectInto(const TRect &R, const TRect &Bounds)
{
    const TRect page = Bounds.Inflate(1, 1);
    TRect result = R;
    FitAxis(result.Left, result.Right, page.Left, page.Right);
    FitAxis(result.Top, result.Bottom, page.Top, page.Bottom);
    return result;
}

// Answers true when Size was already large enough and stays unchanged.
bool RaiseToMinSize(QPoint &Size, QPoint Min)
{
    const QPoint old = Size;
    Size = {std::max(Size.x(), Min.x()), std::max(Size.y(), Min.y())};
    return Size == old;
}

bool RectInside(const TRect &Inner, const TRect &Outer)
{
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

TRect NormalizeRect(const TRect &R)
{
    TRect result = R;
    if (result.Right < result.Left)
        std::swap(result.Left, result.Right);
    if (result.Bottom < result.Top)
        std::swap(result.Top, result.Bottom);
    return result;
}

// The limits are inclusive and may come in either order.
bool InRange(int V, int A, int B)
{
    return V >= std::min(A, B) && V <= std::max(A, B);
}

// Numbers the handles like a numeric keypad: 1 is bottom left, 5 the centre, 9 top right.
// ChangeRectAtPart relies on this numbering.
std::vector<TDiagramHandle> GetRectHandles(const TRect &R)
{
    const int midX = MidValue(R.Left, R.Right);
    const int midY = MidValue(R.Top, R.Bottom);
    const int xs[3] = {R.Left, midX, R.Right};
    const int ys[3] = {R.Bottom, midY, R.Top};
    std::vector<TDiagramHandle> handles;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            handles.push_back({xs[col], ys[row], TRect(), row * 3 + col + 1});
    return handles;
}

// Part 5 is in all four lists, so it moves the whole rectangle. An edge dragged past its opposite
// is swapped with it: 10 to 30 with the right edge moved by -50 becomes -20 to 10.
TRect ChangeRectAtPart(const TRect &R, int Part, QPoint Offset)
{
    TRect result = R;
    auto touches = [Part](std::initializer_list<int> Parts) {
        return std::find(Parts.begin(), Parts.end(), Part) != Parts.end();
    };
    if (touches({5, 7, 8, 9}))
        result.Top += Offset.y();
    if (touches({1, 2, 3, 5}))
        result.Bottom += Offset.y();
    if (touches({1, 4, 5, 7}))
        result.Left += Offset.x();
    if (touches({3, 5, 6, 9}))
        result.Right += Offset.x();
    return NormalizeRect(result);
}

// Scales the size apart from the position, so rectangles of equal size stay equal wherever they
// lie. From 0 to 100 into 50 to 250, the span 10 to 30 becomes 70 to 110.
TRect ScaleRectInto(const TRect &R, const TRect &Old, const TRect &New)
{
    const QPoint oldSize = RectSize(Old);
    const QPoint newSize = RectSize(New);
    const QPoint size = RectSize(R);
    TRect result;
    result.Left = New.Left + MulDiv(R.Left - Old.Left, newSize.x(), oldSize.x());
    result.Top = New.Top + MulDiv(R.Top - Old.Top, newSize.y(), oldSize.y());
    result.Right = result.Left + MulDiv(size.x(), newSize.x(), oldSize.x());
    result.Bottom = result.Top + MulDiv(size.y(), newSize.y(), oldSize.y());
    return NormalizeRect(result);
}
