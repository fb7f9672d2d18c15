/*
 * Keeps a page's shapes in z-order, the last one on top, along with an index by place, a table by
 * key, the undo stack and the sheet arithmetic for printing. Shapes join and leave through their
 * own SetPage, which calls AddObject and RemoveObject so that list, index and table follow
 * together. Settings reach the view through Changed, which is silent unless the page is shown. The
 * page's size is derived from the paper, its borders and FRoom, and the print flags rely on the
 * sheet counts that GetSheetCount last stored.
 */
#include "diagram/document/diagrampage.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/shapeindex.h"
#include "diagram/document/shapekeys.h"
#include "diagram/document/undostack.h"
#include "diagram/document/units.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/destroyeditems.h"

#include <algorithm>
#include <climits>

TDiagramPage::TDiagramPage(TComponent *AOwner)
    : TComponent(AOwner), FShapeIndex(std::make_unique<TShapeIndex>(FObjects)),
      FShapeKeys(std::make_unique<TShapeKeys>(FObjects)),
      FUndoStack(std::make_unique<TUndoStack>(this))
{
    ForgetDestroyedSchemaItem(this);
    if (TDiagram *diagram = GetDiagram()) {
        diagram->FPages.append(this);
        // A page read from a file takes its stored name: asking for a new one
        // would raise the stored name counter at every open.
        if (!diagram->IsLoading())
            SetName(diagram->GetUniqueName(QStringLiteral("pg")));
    }
}

TDiagramPage::~TDiagramPage()
{
    // Marks the page first, so that a shape freed from here on sees IsDestroying and adds no
    // snapshot to the undo stack.
    Destroying();
    if (TDiagram *diagram = GetDiagram()) {
        // The page leaves the document's list before the view lets go, so a view that walks the
        // pages meanwhile does not meet it.
        diagram->FPages.removeOne(this);
        if (diagram->GetControl() && diagram->GetControl()->GetPage() == this)
            diagram->GetControl()->SetPage(nullptr);
    }
    // SetPage calls RemoveObject, which shortens the list and so ends the loop. The shapes are not
    // freed here; they stay with their owner.
    while (!FObjects.isEmpty())
        FObjects.last()->SetPage(nullptr);
    FUndoStack->Clear();
}

TDiagram *TDiagramPage::GetDiagram() const
{
    return qobject_cast<TDiagram *>(Owner());
}

IDiagramView *TDiagramPage::GetControl() const
{
    TDiagram *diagram = GetDiagram();
    return diagram ? diagram->GetControl() : nullptr;
}

int TDiagramPage::GetPageIndex() const
{
    TDiagram *diagram = GetDiagram();
    return diagram ? diagram->IndexOfPage(this) : -1;
}

int TDiagramPage::IndexOfObject(const TDiagramObject *Object) const
{
    // The cast only satisfies the list's element type. A shape that is not on the page gives -1,
    // which GetZOrder passes on.
    return int(FObjects.indexOf(const_cast<TDiagramObject *>(Object)));
}

// Both indexes must be valid positions in the list. The index by place is dropped although no
// bounds changed, because it is built over the list whose order changes here.
void TDiagramPage::MoveObject(int CurIndex, int NewIndex)
{
    FObjects.move(CurIndex, NewIndex);
    ShapesChanged();
}

std::vector<int> TDiagramPage::FindObjects(const TRect &R) const
{
    return FShapeIndex->Find(R);
}

std::vector<TDiagramObject *> TDiagramPage::FindKeyedObjects(const QString &Key) const
{
    std::vector<TDiagramObject *> objects = FShapeKeys->Find(Key);
    // A page read from a file may hold more than one.
    if (objects.size() > 1)
        std::sort(objects.begin(), objects.end(), [this](TDiagramObject *A, TDiagramObject *B) {
            // Each comparison searches the list, which is why a single match skips the sort. The
            // result runs from the bottom shape to the top one.
            return IndexOfObject(A) < IndexOfObject(B);
        });
    return objects;
}

// Called by TDiagramObject::SetPage once the shape's own page pointer is set. The end of the list
// is the top of the z-order.
void TDiagramPage::AddObject(TDiagramObject *Object)
{
    FObjects.append(Object);
    ShapesChanged();
    FShapeKeys->Added(Object);
}

void TDiagramPage::RemoveObject(TDiagramObject *Object)
{
    // Shapes mostly leave from the top, as a page or a document is freed.
    if (const qsizetype index = FObjects.lastIndexOf(Object); index >= 0)
        FObjects.removeAt(index);
    ShapesChanged();
    if (FShapeKeys)
        FShapeKeys->Removed(Object);
}

// Has to be called after a shape's key changes, so that FindKeyedObjects finds it under the new
// key.
void TDiagramPage::ObjectKeyChanged(TDiagramObject *Object)
{
    if (FShapeKeys)
        FShapeKeys->Refile(Object);
}

void TDiagramPage::ShapesChanged()
{
    // Shapes still let go of the page while its members are torn down.
    if (FShapeIndex)
        FShapeIndex->Invalidate();
}

bool TDiagramPage::IsShown() const
{
    IDiagramView *view = GetControl();
    return view && view->GetPage() == this;
}

// Tells the view alone; the document is not marked modified here.
void TDiagramPage::Changed()
{
    if (IsShown())
        GetControl()->PageChanged();
}

void TDiagramPage::SetWidth(int Value)
{
    FWidth = Value;
    Changed();
}

void TDiagramPage::SetHeight(int Value)
{
    FHeight = Value;
    Changed();
}

void TDiagramPage::SetPageSize(QPoint Size)
{
    // Both sizes are stored before the single notice, so the view never lays out a page with one
    // old and one new side.
    FWidth = Size.x();
    FHeight = Size.y();
    Changed();
}

void TDiagramPage::SetBorder(int Index, int Value)
{
    // Index runs from 0 to 3 for left, top, right and bottom, the order the sheet sizes read them
    // in; it is not checked.
    FBorders[Index] = Value;
    Changed();
}

void TDiagramPage::SetBorders(const TRect &Borders)
{
    FBorders[0] = Borders.Left;
    FBorders[1] = Borders.Top;
    FBorders[2] = Borders.Right;
    FBorders[3] = Borders.Bottom;
    Changed();
}

void TDiagramPage::SetPaperFormat(TPaperFormat Value)
{
    if (FPaperFormat != Value) {
        FPaperFormat = Value;
        Changed();
    }
}

void TDiagramPage::SetOrientation(TPrinterOrientation Value)
{
    if (FOrientation != Value) {
        FOrientation = Value;
        Changed();
    }
}

void TDiagramPage::SetRelationStyle(TDrawRelStyle Value)
{
    if (FRelationStyle != Value) {
        FRelationStyle = Value;
        Changed();
    }
}

void TDiagramPage::SetTextInRelation(TRelationText Value)
{
    if (FTextInRelation == Value)
        return;
    FTextInRelation = Value;
    if (!IsLoading())
        Changed();
}

namespace {

// Stores a text mode of the database shapes; a change lets the shapes grow.
template <class T> void SetTextMode(TDiagramPage *Page, T &Field, T Value)
{
    if (Field == Value)
        return;
    // Stored before the check, so that shapes which take the mode from their page measure with the
    // new one.
    Field = Value;
    Page->CheckMinSizes();
}

} // namespace

void TDiagramPage::SetRelationText(TRelationText Value)
{
    SetTextMode(this, FRelationText, Value);
}

void TDiagramPage::SetFieldText(TFieldText Value)
{
    SetTextMode(this, FFieldText, Value);
}

void TDiagramPage::SetIndexText(TIndexText Value)
{
    SetTextMode(this, FIndexText, Value);
}

void TDiagramPage::SetTriggerText(TTriggerText Value)
{
    SetTextMode(this, FTriggerText, Value);
}

void TDiagramPage::SetZoomWithin(int Percent, int Least, double FitScale)
{
    // Least must not exceed MaxZoom, as std::clamp requires ordered limits.
    Percent = std::clamp(Percent, Least, MaxZoom);
    FitScale = std::clamp(FitScale, 0.0, 1.0);
    if (Percent == FZoom && FitScale == FFitScale)
        return;
    FZoom = Percent;
    FFitScale = FitScale;
    // 96 is the DPI at 100 percent, so a zoom of 75 gives 72. The fit scale stays out of it and
    // counts only in GetShownZoom.
    FDPI = MulDiv(96, FZoom, 100);
    if (IsShown()) {
        GetControl()->ZoomChanged();
        Changed();
    }
}

double TDiagramPage::GetShownZoom() const
{
    // With a fit scale the percentage is worked back from the whole-numbered DPI: a zoom of 25
    // gives a DPI of 24, and a scale of 0.5 then shows 12.5.
    return FFitScale == 1 ? FZoom : FDPI * FFitScale * 100 / 96;
}

bool TDiagramPage::CheckMinSizes()
{
    bool allLargeEnough = true;
    // Goes through every shape without stopping at the first that grew, then lays out once for
    // them all.
    for (TDiagramObject *object : std::as_const(FObjects))
        if (!object->CheckMinSize())
            allLargeEnough = false;
    if (!allLargeEnough)
        UpdateLayout(nullptr);
    return allLargeEnough;
}

void TDiagramPage::UpdateLayout(TDiagramObject *View)
{
    TDiagram *diagram = GetDiagram();
    // Nothing is laid out while the page or its document is being read, when shapes may still be
    // missing.
    if (IsLoading() || (diagram && diagram->IsLoading()))
        return;
    // A layout within a layout ends what shapes kept for the outer one.
    const TScopeExit endPass([this] { FLayoutPass = 0; });
    // Counting up first makes the first pass 1, so with a document a running layout differs from
    // the 0 that means none.
    FLayoutPass = diagram ? ++diagram->FLayoutPasses : 0;
    // Walks by index and asks for the size each time, so a shape that joins or leaves during the
    // layout does not invalidate an iterator.
    for (int i = 0; i < FObjects.size(); ++i)
        FObjects.at(i)->UpdateLayout(View);
}

TDiagramObject *TDiagramPage::FindItemObject(TPersistent *Item) const
{
    // Searches from the bottom of the z-order, so the lowest shape wins when several refer to the
    // item.
    for (TDiagramObject *object : FObjects)
        if (object->RefersToItem(Item))
            return object;
    return nullptr;
}

namespace {

// Paper size less its two borders, at least 1 and without overflow.
int PrintableSize(int Size, int Low, int High)
{
    // A paper of 800 with borders of 40 and 40 leaves 720. The lower limit of 1 matters because
    // the result is used as a divisor in GetPageRect and SheetAt.
    return int(std::clamp<qint64>(qint64(Size) - Low - High, 1, INT_MAX));
}

} // namespace

int TDiagramPage::GetSheetWidth() const
{
    return PrintableSize(FWidth, FBorders[0], FBorders[2]);
}

int TDiagramPage::GetSheetHeight() const
{
    return PrintableSize(FHeight, FBorders[1], FBorders[3]);
}

TRect TDiagramPage::GetSheetRect(int Col, int Row) const
{
    const int w = GetSheetWidth();
    const int h = GetSheetHeight();
    // Right and bottom are the left and top of the next sheets: with sheets of 700 by 1000, column
    // 2 of row 1 is (1400, 1000, 2100, 2000).
    return {Col * w, Row * h, Col * w + w, Row * h + h};
}

TRect TDiagramPage::GetPageRect() const
{
    const QPoint max = ScaleByUnit(muMillimeters, MaxExtent, 96);
    const int w = GetSheetWidth();
    const int h = GetSheetHeight();
    // Whole sheets around the room; a sheet set wider than any page at run
    // time gives a page of at most the largest integer.
    const auto across = [](int Largest, int Room, int Sheet) {
        // The largest extent is rounded down to whole sheets and the room is rounded up; the
        // greater count wins. With a largest extent of 3000 and sheets of 700, no room gives 4
        // sheets or 2800, while a room of 3100 gives 5 sheets or 3500.
        const qint64 sheets = std::max<qint64>(Largest / Sheet, (qint64(Room) + Sheet - 1) / Sheet);
        return int(std::min<qint64>(sheets * Sheet, INT_MAX));
    };
    return {0, 0, across(max.x(), FRoom.x(), w), across(max.y(), FRoom.y(), h)};
}

void TDiagramPage::ShrinkToShapes()
{
    // The page does not shrink below the whole sheets of the largest extent, since GetPageRect
    // takes the greater of the two.
    FRoom = GetExtent();
    Changed();
}

void TDiagramPage::GrowTo(QPoint Extent)
{
    const TRect page = GetPageRect();
    if (Extent.x() <= page.Right && Extent.y() <= page.Bottom)
        return;
    // Taking the maximum on each axis keeps the room gained earlier on the other one. The page
    // itself then grows by whole sheets.
    FRoom = {std::max(FRoom.x(), Extent.x()), std::max(FRoom.y(), Extent.y())};
    Changed();
}

// Also stores the counts that the sheet flags are laid out by, so it has to run after a change of
// page or sheet size and before the flags are used.
QPoint TDiagramPage::GetSheetCount()
{
    const TRect page = GetPageRect();
    FSheetCols = page.Right / GetSheetWidth();
    FSheetRows = page.Bottom / GetSheetHeight();
    return {FSheetCols, FSheetRows};
}

// With sheets 700 wide, X 1500 is column 2 with an offset of 100. Coordinates should not be
// negative: division truncates towards zero, so -5 would count as column 0.
QPoint TDiagramPage::SheetAt(int X, int Y, QPoint *Offset) const
{
    const int w = GetSheetWidth();
    const int h = GetSheetHeight();
    if (Offset)
        *Offset = {X % w, Y % h};
    return {X / w, Y / h};
}

// Hidden shapes count here, unlike in GetUsedRect. An empty page gives (0, 0).
QPoint TDiagramPage::GetExtent() const
{
    QPoint extent(0, 0);
    for (const TDiagramObject *object : FObjects) {
        extent.setX(std::max(extent.x(), object->GetLeft() + object->GetWidth()));
        extent.setY(std::max(extent.y(), object->GetTop() + object->GetHeight()));
    }
    return extent;
}

TRect TDiagramPage::GetUsedRect() const
{
    TRect used;
    bool any = false;
    for (const TDiagramObject *object : FObjects) {
        if (!object->GetVisible())
            continue;
        const TRect r = object->GetBoundsRect();
        // The first visible shape starts the rectangle; joining it to the default one would draw
        // in a place no shape covers. Without a visible shape the default rectangle is returned.
        if (!any)
            used = r;
        else
            used = {std::min(used.Left, r.Left), std::min(used.Top, r.Top),
                    std::max(used.Right, r.Right), std::max(used.Bottom, r.Bottom)};
        any = true;
    }
    return used;
}

bool TDiagramPage::GetSheetFlag(int Col, int Row) const
{
    // Flags lie row by row: with 3 columns, column 1 of row 2 is at 1 + 2 * 3 = 7. A list shorter
    // than the current grid reads as unset.
    const size_t index = size_t(Col + Row * FSheetCols);
    if (FPrintSheets.size() < size_t(FSheetCols) * size_t(FSheetRows) ||
        index >= FPrintSheets.size())
        return false;
    return FPrintSheets[index];
}

void TDiagramPage::SetSheetFlag(int Col, int Row, bool Value)
{
    const size_t count = size_t(FSheetCols) * size_t(FSheetRows);
    // The list only grows here, with new flags unset; MarkUsedSheets is what sizes it afresh.
    if (FPrintSheets.size() < count)
        FPrintSheets.resize(count, false);
    const size_t index = size_t(Col + Row * FSheetCols);
    if (index < FPrintSheets.size())
        FPrintSheets[index] = Value;
}

void TDiagramPage::MarkUsedSheets()
{
    GetSheetCount();
    FPrintSheets.assign(size_t(FSheetCols) * size_t(FSheetRows), false);
    const QPoint extent = GetExtent();
    const QPoint last = SheetAt(extent.x(), extent.y());
    // Marks the whole block from the first sheet to the one holding the extent, empty sheets
    // between included. An extent on the page's edge gives a sheet one past the last, which the
    // comparisons with the counts keep out. An empty page marks its first sheet.
    for (int row = 0; row <= last.y() && row < FSheetRows; ++row)
        for (int col = 0; col <= last.x() && col < FSheetCols; ++col)
            FPrintSheets[size_t(col + row * FSheetCols)] = true;
}

bool TDiagramPage::HasPrintSheets() const
{
    return std::find(FPrintSheets.begin(), FPrintSheets.end(), true) != FPrintSheets.end();
}

bool TDiagramPage::ToggleSheet(int X, int Y)
{
    QPoint offset;
    const QPoint sheet = SheetAt(X, Y, &offset);
    // The part that reacts is 32 by 16 pixels at the sheet's top left, whatever the zoom: an
    // offset of (60, 20) is (30, 10) at a DPI of 48 and hits, but misses at 96.
    const QPoint pixels = MulDivPoint(offset, FDPI, 96);
    if (pixels.x() > 32 || pixels.y() > 16)
        return false;
    SetSheetFlag(sheet.x(), sheet.y(), !GetSheetFlag(sheet.x(), sheet.y()));
    Changed();
    return true;
}

void TDiagramPage::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDiagramPage *>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    FScrollPos = QPoint(0, 0);
    FPageName = source->FPageName;
    std::copy(std::begin(source->FBorders), std::end(source->FBorders), std::begin(FBorders));
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FPaperFormat = source->FPaperFormat;
    FOrientation = source->FOrientation;
    FColor = source->FColor;
    FTextInRelation = source->FTextInRelation;
    FFieldText = source->FFieldText;
    FRelationText = source->FRelationText;
    FIndexText = source->FIndexText;
    FTriggerText = source->FTriggerText;
    FShowPageBorders = source->FShowPageBorders;
    // The former shapes stay with the document; only the list lets go of them.
    for (TDiagramObject *object : std::as_const(FObjects)) {
        object->FPage = nullptr;
        object->FOnPage = false;
    }
    FObjects.clear();
    ShapesChanged();
    TDiagram *diagram = GetDiagram();
    // Without a document there is nobody to own the copies, so only the settings are taken over.
    if (!diagram)
        return;
    QList<TDiagramObject *> copies;
    // The copies that name other shapes (lines, their boxes) name them by
    // the names of the source page: they learn all the new names at once,
    // as a copy may take the name another source shape had.
    QHash<QString, QString> renamed;
    // A copy joins the source page before it comes here: walk a snapshot.
    // Shapes of another document's page know their schema objects by name
    // only: the item ids there are another schema's.
    const bool sameDocument = source->GetDiagram() == diagram;
    const QList<TDiagramObject *> sources = source->FObjects;
    for (TDiagramObject *object : sources) {
        const QString className = object->ClassName();
        FindClass(className);
        auto *copy = qobject_cast<TDiagramObject *>(CreateComponent(className, diagram));
        // Named before copying, because CopyFrom takes the source's name when the copy has none.
        copy->SetName(diagram->GetUniqueName(QStringLiteral("obj")));
        if (sameDocument)
            copy->CopyFrom(object);
        else
            copy->Assign(object);
        // The copy has an owner, so CopyFrom has put it on the source page; this moves it here. As
        // each lands on top, the copies keep the order of their sources.
        copy->SetPage(this);
        copies.append(copy);
        // The key is in upper case, as ObjectsRenamed expects: obj4 copied as obj9 is entered as
        // OBJ4 with the value obj9.
        renamed.insert(object->GetName().toUpper(), copy->GetName());
    }
    for (TDiagramObject *copy : std::as_const(copies))
        copy->ObjectsRenamed(renamed);
}

void TDiagramPage::ClampBorders()
{
    // A file may hold a paper larger than any drawing, or borders outside
    // the paper or leaving no printable area; the sheet arithmetic needs a
    // paper within the coordinates of shapes and at least a small sheet.
    auto clampAxis = [](int &Size, int &Low, int &High) {
        Size = std::clamp(Size, MinSheetSize, TDiagramObject::MaxCoordinate);
        if (Low >= 0 && High >= 0 && PrintableSize(Size, Low, High) >= MinSheetSize)
            return;
        // The low border gets at most half of what the smallest sheet leaves over, and the high
        // one the rest. Were MinSheetSize 100, borders of 700 and 600 on a paper of 1000 would
        // both become 450, leaving a sheet of 100.
        Low = std::clamp(Low, 0, (Size - MinSheetSize) / 2);
        High = std::clamp(High, 0, Size - MinSheetSize - Low);
    };
    clampAxis(FWidth, FBorders[0], FBorders[2]);
    clampAxis(FHeight, FBorders[1], FBorders[3]);
}

void TDiagramPage::Loaded()
{
    TComponent::Loaded();
    // Comes before the growth below, which divides by the sheet size that these borders give.
    ClampBorders();
    // Shapes a grown page kept beyond the largest extent keep their room.
    GrowTo(GetExtent());
}

void TDiagramPage::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *)
{
    // The document owns the shapes, but they are handed out here to be written under their page,
    // from the bottom up. Reading appends them in the same order, which preserves the z-order.
    for (TDiagramObject *object : std::as_const(FObjects))
        Proc(object);
}
