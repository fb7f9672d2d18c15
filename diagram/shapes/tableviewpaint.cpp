// Painting a table view: body, header band with icons, field rows with the
// key highlight of the selected line, the more marker and the collapsible
// regions; and the arrowhead primitive that table views and lines share.
#include "diagram/document/canvas.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagramview.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/shapepaint.h"
#include "diagram/shapes/tableview.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/colors/qtcolors.h"

#include <QPainter>

namespace {

constexpr int rgFields = int(TDiagramTableView::TViewRegionEx::vrFields);
constexpr int rgRelations = int(TDiagramTableView::TViewRegionEx::vrRelations);
constexpr int rgIndexes = int(TDiagramTableView::TViewRegionEx::vrIndexes);

// Two colours set apart from the box's own font colour: the first marks key fields of the selected
// line, the second the arrowheads of relation rows.
constexpr TColor HighlightColor = 0xFF8080;
constexpr TColor RegionItemColor = 0xFF6633;
// Indexed by region number. Entry 0 is blank because the fields region has no title band, and the
// loops that read the table start at rgRelations.
const char *const RegionTitles[] = {"", "Relations", "Indexes", "Triggers"};

// The text of row K of a relations, indexes or triggers region.
QString RegionRowText(TTableDefinition *Table, TDiagramPage *Page, int Region, int K)
{
    // GetContentWidth measures with this same function, so the measured text and the painted text
    // agree. K must be below RegionItemCount(Region), and a region that is neither relations nor
    // indexes is taken as triggers, so rgFields must not be passed.
    if (Region == rgRelations)
        return GetRelationLabel(Table->GetRelations()->GetItem(K), Page->GetRelationText(), false);
    if (Region == rgIndexes)
        return GetIndexLabel(static_cast<TIndexDefinition *>(Table->GetIndexDefs()->Items(K)),
                             Page->GetIndexText());
    return GetTriggerLabel(static_cast<TTriggerDefinition *>(Table->GetTriggers()->Items(K)),
                           Page->GetTriggerText());
}

} // namespace

// The painting of one table view at the page's DPI.
class TTableViewPainter
{
public:
    TTableViewPainter(TDiagramTableView *View, QPainter *Canvas, bool Printing)
        : V(View), C(Canvas), Printing(Printing), Dpi(View->GetPageDPI()),
          Images(KindImages(View->GetDiagramControl()))
    {
        // At least one device pixel, since a low resolution would round the border away: at 24
        // DPI, 1 * 24 / 96 comes to 0.
        w = std::max(1, s(1));
        rh = s(V->FRowHeight);
        hh = s(TDiagramTableView::HeaderHeight);
    }

    void Paint();

private:
    // Turns shape units of 1/96 inch into device pixels: at 144 DPI the header height of 20
    // becomes 30.
    int s(int v) const { return MulDiv(v, Dpi, 96); }
    void Icon(int Index, int X, int Y) { DrawScaledImage(C, Images, Index, Printing, Dpi, Y, X); }
    void SetFontStyle(TFont::TFontStyles Style, TColor Color);
    QString HighlightedKeys() const;
    void PaintFields(const TRect &Inner);
    void PaintMoreMarker(const TRect &Fields);
    void PaintRegion(int Region, const TRect &Inner);

    TDiagramTableView *V;
    QPainter *C;
    bool Printing;
    int Dpi;
    // A reference, so the image list must outlive the painter.
    const QList<QImage> &Images;
    int w = 1;
    int rh = 16;
    int hh = 20;
    // Null until Paint looks it up. PaintFields and PaintRegion use it unchecked, so they may run
    // only after Paint has tested it.
    TTableDefinition *Table = nullptr;
};

// Changes bold and underline on the canvas's current font and keeps its family and size, so
// SetScaledFont has to come first. Both attributes are set on each call, so an empty Style clears
// them. The brush is reset as well; set a fill after this call, not before.
void TTableViewPainter::SetFontStyle(TFont::TFontStyles Style, TColor Color)
{
    QFont font = C->font();
    font.setBold(Style & TFont::fsBold);
    font.setUnderline(Style & TFont::fsUnderline);
    C->setFont(font);
    C->setPen(ToQColor(Color));
    C->setBrush(Qt::NoBrush);
}

// Paints from the back to the front: body, header band, name, icons, field rows, then the regions
// that are present. It stops after the band when the text would be illegible on screen, and after
// the name when no table is bound.
void TTableViewPainter::Paint()
{
    const TRect box = MulDivRect(V->GetClientRect(), Dpi, 96);
    // Body.
    const TColor color = V->FColor;
    // A box without a colour is left transparent on screen but filled white in print.
    if (color == clNone && !Printing)
        C->setBrush(Qt::NoBrush);
    else
        C->setBrush(ToQColor(color == clNone ? clWhite : color));
    C->setPen(QPen(ToQColor(V->FBorderColor), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    DrawRectangle(C, box, true);
    // The fills and rows below stay inside this rectangle so that they don't cover the border.
    const TRect inner = box.Inflate(-w, -w);

    // Header band.
    Table = V->GetTable();
    const QString name = V->GetTableName();
    C->fillRect(QRect(inner.Left, inner.Top, inner.Width(), hh), ToQColor(clBtnFace));
    // Zoomed out this far, the box and its header band are all that shows.
    if (!Printing && !V->TextLegible())
        return;
    SetScaledFont(C, &V->FFont, Dpi);
    SetFontStyle(TFont::fsBold, clBtnText);
    // With a field filter set, a square of header height at the right end is kept free for the
    // filter icon.
    const int textRight = inner.Right - (V->FShowFields ? hh : 0);
    // An unbound box still shows the name it remembers: "Orders" appears as "(?)Orders".
    DrawTextLine(C, QRect(hh, inner.Top, textRight - hh, hh),
                 Table ? name : QStringLiteral("(?)") + name);
    if (!Table)
        return;

    // Header icons.
    Icon(Table->GetIsView() ? 10 : 9, s(2), s(2));
    // The mark lies over the table or view icon, one unit further in. There is one place for it,
    // so an external table shows 15 even when its SQL is off too.
    if (Table->GetExternal())
        Icon(15, s(3), s(3));
    else if (!Table->GetProduceSQL())
        Icon(13, s(3), s(3));
    if (V->FShowFields)
        Icon(14, inner.Right - hh, s(2));

    PaintFields(inner);
    for (int r = rgRelations; r < TDiagramTableView::RegionCount; ++r)
        if (V->RegionPresent(r))
            PaintRegion(r, inner);
}

// Gives the key fields at this box's end of the single selected relationship line, wrapped in
// semicolons so that a caller can search for whole names. The result is empty when printing,
// because a selection belongs to the screen.
QString TTableViewPainter::HighlightedKeys() const
{
    if (Printing)
        return {};
    IDiagramView *view = V->GetDiagramControl();
    auto *line = view ? qobject_cast<TDiagramRelation *>(view->GetSingleSelection()) : nullptr;
    TRelationship *relationship = line ? line->GetRelationship() : nullptr;
    if (!relationship)
        return {};
    // The source end holds the detail keys. For a line with both ends on this box this test comes
    // first, so the detail keys are the ones marked.
    if (line->GetSrcTableView() == V)
        return QLatin1Char(';') + relationship->GetDetailKeyFields() + QLatin1Char(';');
    if (line->GetDestTableView() == V)
        return QLatin1Char(';') + relationship->GetMasterKeyFields() + QLatin1Char(';');
    return {};
}

void TTableViewPainter::PaintFields(const TRect &Inner)
{
    const QPoint size(V->FWidth, V->FHeight);
    const int regionHeight = V->GetRegionHeight(rgFields, size);
    TFieldDefinitions *fields = Table->GetFieldDefs();
    const int visible = V->GetVisibleFieldCount();
    // The fields region includes the box header, so that is taken off before whole rows are
    // counted: a region 100 high with rows of 16 gives (100 - 20) / 16 = 5. A box too low for its
    // header gives 0, not a negative count.
    const int rows =
        std::min(std::max(0, (regionHeight - TDiagramTableView::HeaderHeight) / V->FRowHeight),
                 fields->Count());
    const QString keys = HighlightedKeys();
    const bool nameAndType = V->GetPage()->GetFieldText() == TDiagramPage::ftNameAndType;
    const TColor fontColor = V->FFont.GetColor();
    // Counts painted rows while i counts fields, so a field that the filter hides leaves no gap.
    int row = 0;
    for (int i = 0; i < fields->Count() && row < rows; ++i) {
        const TDiagramTableView::TViewFields flags = V->FFieldFlags.at(i);
        // One matching flag is enough. With a filter of vfPK | vfFK (3), a field with flags 6
        // passes as 6 & 3 = 2, and a field with flags 4 is skipped. An empty filter shows all
        // fields.
        if (V->FShowFields && !(flags & V->FShowFields))
            continue;
        TFieldDefinition *field = fields->GetItem(i);
        // The whole offset is scaled, not a scaled row height multiplied, so rounding errors don't
        // add up. At 100 DPI row 10 lies at s(160) = 167, where 10 * 17 would give 170.
        const int top = hh + s(row * V->FRowHeight);
        ++row;
        // One icon per field, the strongest role winning: primary key, then foreign key, then
        // index, with 1 for a plain field.
        int icon = 1;
        if (flags & TDiagramTableView::vfPK)
            icon = 2;
        else if (flags & TDiagramTableView::vfFK)
            icon = 5;
        else if (flags & TDiagramTableView::vfIndex)
            icon = 3;
        Icon(icon, w, top);
        int left = hh;
        // A field that is both kinds of key gets a second icon, and its text moves right by one
        // row height to make room.
        if ((flags & TDiagramTableView::vfPK) && (flags & TDiagramTableView::vfFK)) {
            Icon(5, w + rh, top);
            left += rh;
        }
        // The semicolons on both sides prevent partial matches: "ID" isn't found in
        // ";CustomerID;". The comparison respects case.
        const bool highlighted =
            !keys.isEmpty() &&
            keys.contains(QLatin1Char(';') + field->GetName() + QLatin1Char(';'));
        if (highlighted)
            SetFontStyle(TFont::fsUnderline, HighlightColor);
        else
            SetFontStyle({}, fontColor);
        const int width = Inner.Right - left;
        // Name and type each get half of the width, the type taking the odd pixel: 101 splits into
        // 50 and 51. GetContentWidth depends on this split.
        if (nameAndType) {
            DrawTextLine(C, QRect(left, top, width / 2, rh), field->GetName());
            DrawTextLine(C, QRect(left + width / 2, top, width - width / 2, rh),
                         field->GetDisplayFieldTypeSize());
        } else {
            DrawTextLine(C, QRect(left, top, width, rh), field->GetName());
        }
    }
    // Compares with the fields that pass the filter, not all fields, so hidden ones don't raise
    // the marker.
    if (rows < visible)
        PaintMoreMarker(MulDivRect(V->GetRegionRect(rgFields, size), Dpi, 96));
}

void TTableViewPainter::PaintMoreMarker(const TRect &Fields)
{
    // A QRect built from two points includes both corners, hence the extra 1 on the right and
    // bottom. At 96 DPI with rows of 16 the marker is 16 wide and 12 high.
    const QRect marker(QPoint(Fields.Right - rh - w, Fields.Bottom - s(V->FRowHeight - 4) - 2 * w),
                       QPoint(Fields.Right - w - 1, Fields.Bottom - 2 * w - 1));
    C->setPen(ToQColor(clBtnFace));
    C->setBrush(ToQColor(clBtnFace));
    C->drawRoundedRect(marker, 2 * w, 2 * w);
    const int cx = marker.center().x();
    const int tipY = marker.center().y() + 2 * w;
    C->setPen(Qt::black);
    C->setBrush(Qt::black);
    C->drawPolygon(QPolygon(
        {QPoint(cx, tipY), QPoint(cx - s(4), tipY - s(4)), QPoint(cx + s(4), tipY - s(4))}));
}

// Draws the title band of a region and, when it is expanded, its rows. RegionPresent must hold for
// the region, as Paint checks.
void TTableViewPainter::PaintRegion(int Region, const TRect &Inner)
{
    const QPoint size(V->FWidth, V->FHeight);
    const TRect region = MulDivRect(V->GetRegionRect(Region, size), Dpi, 96);
    const bool expanded = V->FShowRegions & TDiagramTableView::RegionBit(Region);
    // Header band: a grey line on top, the triangle and the title.
    C->setPen(QPen(ToQColor(clGray), 1));
    C->drawLine(region.Left, region.Top, region.Right - 1, region.Top);
    C->setPen(Qt::black);
    C->setBrush(Qt::black);
    const int cx = region.Left + rh / 2;
    const int cy = region.Top + hh / 2;
    const int half = s(4) / 2;
    // The triangle points up when a click would collapse the region and down when it would expand
    // it.
    if (expanded)
        C->drawPolygon(QPolygon(
            {QPoint(cx, cy - half), QPoint(cx - s(4), cy + half), QPoint(cx + s(4), cy + half)}));
    else
        C->drawPolygon(QPolygon(
            {QPoint(cx, cy + half), QPoint(cx - s(4), cy - half), QPoint(cx + s(4), cy - half)}));
    SetFontStyle(TFont::fsBold, V->FFont.GetColor());
    DrawTextLine(C, QRect(region.Left + hh, region.Top, Inner.Right - region.Left - hh, hh),
                 QLatin1String(RegionTitles[Region]));
    if (!expanded)
        return;
    SetFontStyle({}, V->FFont.GetColor());
    TDiagramPage *page = V->GetPage();
    const int left = region.Left + hh;
    // Leaves one row height free at the right; GetContentWidth adds FRowHeight to its rows for
    // this margin.
    const int right = region.Right - rh;
    const int count = V->RegionItemCount(Region);
    for (int k = 0; k < count; ++k) {
        const int top = region.Top + hh + s(k * V->FRowHeight);
        // The box may be lower than its rows need, so rows starting at or below the region's
        // bottom are dropped.
        if (top >= region.Bottom)
            break;
        const QRect rowRect(left, top, right - left, rh);
        const int centre = top + rh / 2;
        const QString text = RegionRowText(Table, page, Region, k);
        if (Region == rgRelations) {
            const TRelationType type = Table->GetRelations()->GetItem(k)->GetRelationType();
            const int heads = type == rtManyToOne || type == rtManyToMany ? 2 : 1;
            C->setPen(ToQColor(RegionItemColor));
            // The arrow stands in the icon column, its first tip 4 units left of the text: x = 16
            // at 96 DPI.
            DrawArrowHead(C, hh - s(4), centre, 4, 4, 1, 1, heads, 1, Dpi);
            // The arrowhead was drawn with its own pen colour, which the text would otherwise take
            // over.
            SetFontStyle({}, V->FFont.GetColor());
        } else {
            Icon(Region == rgIndexes ? 3 : 12, w, top);
        }
        DrawTextLine(C, rowRect, text);
    }
}

// Repeats the painter's horizontal layout in unscaled units, so a change to margins, icons or
// columns there has to be made here too.
int TDiagramTableView::GetContentWidth() const
{
    // The widths the painter gives each text at 96 dots per inch, with room
    // for the border and a few units of air.
    constexpr int Air = 6;
    constexpr int HH = HeaderHeight;
    TFont bold;
    // Bold is set on a copy, leaving the box's own font as it is.
    bold.Assign(const_cast<TFont *>(&FFont));
    bold.SetStyle(bold.GetStyle() | TFont::fsBold);
    const auto width = [this](const QString &Text) { return MeasureText(&FFont, Text).width(); };
    const auto boldWidth = [&bold](const QString &Text) {
        return MeasureText(&bold, Text).width();
    };
    int content = HH + boldWidth(FTableName) + (FShowFields ? HH : 0);
    TDiagramPage *page = GetPage();
    if (!FTable || !page)
        return std::max(GetMinSize().x(), content + Air);
    const bool nameAndType = page->GetFieldText() == TDiagramPage::ftNameAndType;
    TFieldDefinitions *fields = FTable->GetFieldDefs();
    // The count is dropped; the call is there for the field flags, which are worked out lazily and
    // which the loop reads straight from FFieldFlags.
    GetVisibleFieldCount();
    for (int i = 0; i < fields->Count(); ++i) {
        const TViewFields flags = FFieldFlags.at(i);
        if (FShowFields && !(flags & FShowFields))
            continue;
        TFieldDefinition *field = fields->GetItem(i);
        const int left = HH + ((flags & vfPK) && (flags & vfFK) ? FRowHeight : 0);
        const int text = width(field->GetName()) + Air;
        // The painter halves the text width, so both halves must fit the wider text. A name of 60
        // and a type of 40 need 2 * max(66, 46) = 132, plus 20 for the icon: 152.
        content = std::max(
            content,
            left + (nameAndType ? 2 * std::max(text, width(field->GetDisplayFieldTypeSize()) + Air)
                                : text));
    }
    for (int r = rgRelations; r < RegionCount; ++r) {
        if (!RegionPresent(r))
            continue;
        // The title shows even on a collapsed region, so it counts in both states; the rows count
        // only when expanded.
        content = std::max(content, HH + boldWidth(QLatin1String(RegionTitles[r])));
        if (FShowRegions & RegionBit(r))
            for (int k = 0; k < RegionItemCount(r); ++k)
                content =
                    std::max(content, HH + width(RegionRowText(FTable, page, r, k)) + FRowHeight);
    }
    return std::max(GetMinSize().x(), content + Air);
}

void TDiagramTableView::FitContentWidth()
{
    const int content = GetContentWidth();
    if (FWidth < content)
        SetWidth(content);
}

void TDiagramTableView::Paint(QPainter *Canvas, bool Printing)
{
    TTableViewPainter(this, Canvas, Printing).Paint();
}

void DrawArrowHead(QPainter *Canvas, int X, int Y, int Length, int HalfWidth, int Direction,
                   int Style, int Count, int Thickness, int DPI)
{
    // Per direction: the x and y signs of the first leg, those of the second leg, then a unit step
    // along the arrow's axis.
    static const int table[4][6] = {
        {1, -1, 1, 1, 1, 0}, {-1, -1, -1, 1, -1, 0}, {-1, 1, 1, 1, 0, -1}, {-1, -1, 1, -1, 0, 1}};
    if (Direction < 0 || Direction > 3)
        return;
    const int *d = table[Direction];
    const bool vertical = Direction >= 2;
    // Length runs along the axis and HalfWidth across it, so the two swap for vertical arrows.
    const int sx = MulDiv(vertical ? HalfWidth : Length, DPI, 96);
    const int sy = MulDiv(vertical ? Length : HalfWidth, DPI, 96);
    // Half the thickness widens the filled head at the tip. A thickness of 1 gives 0, the two tip
    // points coincide and the shape is a plain triangle.
    const int t = Thickness / 2;
    QPoint tip(X, Y);
    for (int i = 0; i < Count; ++i) {
        const QPoint leg1(tip.x() + d[0] * sx, tip.y() + d[1] * sy);
        const QPoint leg2(tip.x() + d[2] * sx, tip.y() + d[3] * sy);
        if (Style == 2) {
            // The fill takes the pen's colour and stays set on the canvas afterwards.
            Canvas->setBrush(Canvas->pen().color());
            Canvas->drawPolygon(
                QPolygon({QPoint(leg1.x(), leg1.y() - t), QPoint(tip.x(), tip.y() - t),
                          QPoint(tip.x(), tip.y() + t), QPoint(leg2.x(), leg2.y() + t)}));
        } else {
            // Bold means drawing the lines a second time, shifted by one device pixel that doesn't
            // scale with DPI.
            const int passes = Style == 1 ? 2 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const QPoint shift(pass * d[4], pass * d[5]);
                Canvas->drawLine(tip + shift, leg1 + shift);
                Canvas->drawLine(tip + shift, leg2 + shift);
            }
        }
        tip += QPoint(d[4] * sx * (vertical ? 0 : 1), d[5] * sy * (vertical ? 1 : 0));
    }
}
