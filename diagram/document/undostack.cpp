/*
 * Keeps a page's user actions as lists of shape copies and plays them back and forth. BeginAction
 * opens an entry, snapshots are added through GetCurrentAction, and Undo and Redo revert an entry
 * and move FCurrent, the index of the last action in effect, or -1 for none. Entries above
 * FCurrent are those that can be redone.
 */
#include "diagram/document/undostack.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/scopeexit.h"

const QString SMoveResize = QStringLiteral("Move/Resize");
const QString SDelete = QStringLiteral("Delete");
const QString SAlign = QStringLiteral("Align");
const QString SExpand = QStringLiteral("Expand");
const QString SCollapse = QStringLiteral("Collapse");
const QString SPaste = QStringLiteral("Paste");
const QString SColorChanged = QStringLiteral("Color Changed");
const QString SBorderColorChanged = QStringLiteral("Border Color Changed");
const QString SFontChanged = QStringLiteral("Font Changed");
const QString STextAlignmentChanged = QStringLiteral("Text Alignment Changed");

TDiagramObject *CopyShape(TDiagramObject *Shape, TComponent *Owner)
{
    const QString className = Shape->ClassName();
    FindClass(className);
    auto *copy = qobject_cast<TDiagramObject *>(CreateComponent(className, Owner));
    // A failed copy is deleted here, since the caller never gets the pointer and an owner would
    // keep a half-filled shape.
    try {
        copy->CopyFrom(Shape);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

TUndoObject::TUndoObject(TDiagramObject *Shape, TUndoKind Kind)
    : FShape(CopyShape(Shape, nullptr)), FKind(Kind)
{}

// Defined here because deleting the shape needs its full type, which the header only declares.
TUndoObject::~TUndoObject() = default;

TDiagramObject *TUndoObject::LiveShape() const
{
    TDiagramPage *page = FShape->GetPage();
    TDiagram *diagram = page ? page->GetDiagram() : nullptr;
    // The shape is looked up by name, not by pointer, since undoing a delete creates a new object
    // in place of the old one.
    return diagram ? qobject_cast<TDiagramObject *>(diagram->FindComponent(FShape->GetName()))
                   : nullptr;
}

void TUndoObject::Recreate() const
{
    TDiagramPage *page = FShape->GetPage();
    // The result may be dropped, as the diagram owns the new shape.
    if (TDiagram *diagram = page ? page->GetDiagram() : nullptr)
        CopyShape(FShape.get(), diagram)->Invalidate();
}

// A modification ignores Direction, as it swaps states. For the others, undoing an insert compares
// true with false and frees the shape, undoing a delete compares false with false and re-creates
// it; redoing turns both round.
void TUndoObject::Apply(bool Direction)
{
    if (FKind == ukModify) {
        TDiagramObject *live = LiveShape();
        if (!live)
            return;
        // The present state is copied before it is overwritten and becomes the snapshot. If the
        // shape was recorded at 100 and now stands at 300, undo moves it to 100 and keeps 300 for
        // redo.
        std::unique_ptr<TDiagramObject> current(CopyShape(live, nullptr));
        // Invalidated before and after the copy, so that both the old and the new place are
        // repainted.
        live->Invalidate();
        live->CopyFrom(FShape.get());
        live->Invalidate();
        FShape = std::move(current);
        return;
    }
    // An insert is undone by freeing, a delete by re-creating.
    if ((FKind == ukInsert) == Direction)
        Recreate();
    else if (TDiagramObject *live = LiveShape())
        live->Free();
}

void TUndoList::AddSnapshot(TDiagramObject *Shape, TUndoKind Kind)
{
    FItems.push_back(std::make_unique<TUndoObject>(Shape, Kind));
    FReverted = false;
}

void TUndoList::Revert()
{
    for (const auto &item : FItems)
        item->Apply(FReverted);
    // Flipped only after all snapshots went through, so the next call runs the other way.
    FReverted = !FReverted;
}

TUndoStack::TUndoStack(TDiagramPage *Page) : FPage(Page) {}

TUndoStack::~TUndoStack()
{
    Clear();
}

void TUndoStack::BeginAction(const QString &Caption)
{
    if (FLocked)
        return;
    // With five entries and two undone, FCurrent is 2 and the entries 4 and 3 go.
    while (Count() > FCurrent + 1)
        Delete(Count() - 1);
    while (Count() > MaxEntries)
        Delete(0);
    FEntries.emplace_back(Caption, std::make_unique<TUndoList>());
    FCurrent = Count() - 1;
}

TUndoList *TUndoStack::GetCurrentAction() const
{
    // While an undo or redo runs, its own changes to shapes must not be recorded as new ones;
    // callers have to expect null.
    if (FBusy || FSuspended || FCurrent < 0 || FCurrent >= Count())
        return nullptr;
    return Objects(FCurrent);
}

void TUndoStack::RevertAt(int Index)
{
    FBusy = true;
    // Clears the flag even when a snapshot throws, or recording would stay off.
    const TScopeExit idle([this] { FBusy = false; });
    Objects(Index)->Revert();
}

void TUndoStack::Undo()
{
    if (Count() > 0 && FCurrent >= 0) {
        RevertAt(FCurrent);
        // The position moves only after the entry was reverted, so an exception leaves it where it
        // was.
        --FCurrent;
    }
}

void TUndoStack::Redo()
{
    if (Count() > 0 && FCurrent < Count() - 1) {
        RevertAt(FCurrent + 1);
        ++FCurrent;
    }
}

void TUndoStack::Clear()
{
    FEntries.clear();
    FCurrent = -1;
    // Clearing also lifts the lock, but leaves a suspension in place.
    FLocked = false;
}

void TUndoStack::Delete(int Index)
{
    FEntries.erase(FEntries.begin() + Index);
    // Pulls the position back onto the last entry, or to -1 when none is left.
    if (FCurrent >= Count())
        FCurrent = Count() - 1;
}
