// Placing schema objects on the diagram editor's page: table views at a
// point or a free position, relationship lines, dropped objects and the
// drags of the tool bar's shape buttons.
#include "app/document/diagrameditor.h"

#include "app/common/dragobject.h"
#include "app/document/placedshapes.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/autolayout.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "diagram/view/dragcursors.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QCursor>
#include <QDrag>

#include <algorithm>

namespace {

// The relationships of a table's relation ends, in the ends' order.
QList<TRelationship *> RelationshipsOf(TTableDefinition *Table)
{
    QList<TRelationship *> result;
    TRelations *ends = Table->GetRelations();
    for (int i = 0; i < ends->Count(); ++i)
        if (TRelationship *relationship = ends->GetItem(i)->GetRelationship();
            !result.contains(relationship))
            result.append(relationship);
    return result;
}

} // namespace

QPoint TfrmDiagram::FreePosition() const
{
    if (FPlacing)
        return FPlacing->FreePosition();
    TDiagramPage *page = GetPage();
    return TFreeArea(page).FreePosition(page ? page->GetWidth() : 0);
}

void TfrmDiagram::PlaceTables(const std::function<void()> &Work, TAfterPlacing After)
{
    TDiagramPage *page = GetPage();
    if (!page || FPlacing) {
        Work();
        return;
    }
    // The view paints what the placing changed once, at the end.
    FDiagramControl->BeginUpdate();
    const TScopeExit paint([this] { FDiagramControl->EndUpdate(); });
    TPlacedShapes placed(page);
    FPlacing = &placed;
    const TScopeExit done([this, page, &placed, After] {
        FPlacing = nullptr;
        // A line's route follows its own two boxes and the page's bounds,
        // which placing more tables leaves as they are (a table placed past
        // the page's edge is moved back to it), and laying a line out again
        // gives the same route: one layout of the page once all are placed
        // routes every line as a layout after each line would.
        if (placed.LinesAdded() && After == TAfterPlacing::LayOutLines)
            page->UpdateLayout(nullptr);
    });
    Work();
}

TDiagramObject *TfrmDiagram::AddTableView(TTableDefinition *Table, QPoint Point, bool WithRelations,
                                          bool Select, bool &Existed)
{
    Existed = false;
    TDiagramPage *page = GetPage();
    if (!page || !Table)
        return nullptr;
    if (TDiagramObject *found = FindTableViewOf(page, Table)) {
        Existed = true;
        return found;
    }
    if (Point.x() < 0 || Point.y() < 0)
        Point = FreePosition();
    auto *view = new TDiagramTableView(FDiagramControl->GetDiagram());
    view->SetTableName(Table->GetName());
    FDiagramControl->InsertObject(view, Point, Select);
    if (WithRelations)
        for (TRelationship *relationship : RelationshipsOf(Table)) {
            bool existed = false;
            AddRelationLine(relationship, existed);
        }
    if (FPlacing)
        FPlacing->Added(view);
    return view;
}

TDiagramRelation *TfrmDiagram::AddRelationLine(TRelationship *Relationship, bool &Existed)
{
    Existed = false;
    TDiagramPage *page = GetPage();
    if (!Relationship || !page)
        return nullptr;
    Relationship->UpdateRelations();
    if (Relationship->GetDetailTableName().isEmpty() ||
        Relationship->GetMasterTableName().isEmpty())
        throw Exception(SRelationNotQualified.arg(Relationship->GetName()));
    if (TDiagramRelation *line =
            FPlacing ? FPlacing->FindLine(Relationship) : FindRelationLine(page, Relationship)) {
        Existed = true;
        return line;
    }
    TDiagramTableView *detail = FindTableView(page, Relationship->GetDetailTableName());
    TDiagramTableView *master = FindTableView(page, Relationship->GetMasterTableName());
    if (!detail || !master)
        return nullptr;
    auto *line = new TDiagramRelation(FDiagramControl->GetDiagram());
    line->SetSrcTableView(detail);
    line->SetDestTableView(master);
    line->SetRelationship(Relationship);
    FDiagramControl->InsertObject(line, {0, 0}, false);
    if (FPlacing)
        FPlacing->Added(line);
    // The new line is laid out as it is inserted. While tables are placed one
    // after the other the page is laid out when all are placed: laying every
    // line out again for each new one would make placing many tables
    // quadratic.
    if (!FPlacing)
        page->UpdateLayout(nullptr);
    return line;
}

void TfrmDiagram::AddItemToPage(TSchemaCollectionItem *Item, QPoint Point, bool Scroll, bool Select)
{
    TDiagramControl *view = FDiagramControl;
    if (auto *table = qobject_cast<TTableDefinition *>(Item)) {
        bool existed = false;
        TDiagramObject *shape = AddTableView(table, Point, true, true, existed);
        if (!shape)
            return;
        if (Scroll)
            view->ScrollIntoView(shape);
        if (Select)
            view->SelectObject(shape, false);
        if (existed) {
            view->HighlightObject(shape);
            throw Exception(STableOnPage.arg(table->GetName()));
        }
        return;
    }
    TRelationship *relationship = qobject_cast<TRelationship *>(Item);
    if (auto *end = qobject_cast<TRelation *>(Item))
        relationship = end->GetRelationship();
    if (!relationship)
        return;
    bool existed = false;
    TDiagramRelation *line = AddRelationLine(relationship, existed);
    if (Scroll && line) {
        view->ScrollIntoView(line);
        view->SelectObject(line, false);
    }
    if (existed) {
        view->HighlightObject(line);
        throw Exception(SRelationOnPage.arg(relationship->GetName()));
    }
    if (!line)
        throw Exception(SRelationTablesMissing);
}

void TfrmDiagram::AutoLayoutTables()
{
    if (GetPage())
        ::AutoLayoutTables(GetPage());
}

void TfrmDiagram::LayOutSuspended(const std::function<void()> &Work)
{
    TDiagramPage *page = GetPage();
    if (!page)
        return;
    TDiagramControl *view = FDiagramControl;
    view->BeginUpdate();
    view->BeginSelectionUpdate();
    {
        const TScopeExit resume([view] {
            view->ClearSelection();
            view->EndSelectionUpdate();
            view->EndUpdate();
        });
        Work();
        ::AutoLayoutTables(page);
    }
    view->Repaint();
    ZoomToFit();
    // Laid out before the window is on screen (a file opened at start-up):
    // fitted again once the view has its size.
    FFitWhenShown = !isVisible();
}

void TfrmDiagram::AddAllTables()
{
    TDatabaseSchema *schema = Schema();
    if (!GetPage() || !schema)
        return;
    FDiagramControl->GetDiagram()->ClearUndo();
    LayOutSuspended([this, schema] {
        PlaceTables(
            [this, schema] {
                TTableDefinitions *tables = schema->GetTableDefs();
                QPoint point(20, 20);
                for (int i = 0; i < tables->Count(); ++i, point += QPoint(20, 20)) {
                    TTableDefinition *table = tables->GetItem(i);
                    bool existed = false;
                    if (table->GetFieldDefs()->Count() > 0)
                        AddTableView(table, point, true, false, existed);
                }
            },
            TAfterPlacing::AutoLayout);
    });
}

void TfrmDiagram::AutoLayoutPage()
{
    LayOutSuspended([this] {
        TDiagramPage *page = GetPage();
        FDiagramControl->BeginUndoAction(QStringLiteral("Auto Layout Tables"));
        for (int i = 0; i < page->GetObjectCount(); ++i)
            FDiagramControl->RecordUndo(page->GetObject(i), ukModify);
    });
}

void TfrmDiagram::AddRelatedTables()
{
    TDiagramControl *view = FDiagramControl;
    auto *tableView = qobject_cast<TDiagramTableView *>(view->GetSingleSelection());
    TTableDefinition *table = tableView ? tableView->GetTable() : nullptr;
    if (!table)
        return;
    view->BeginPropertyUndo(QStringLiteral("Add Related Tables"));
    const TScopeExit end([view] { view->EndPropertyUndo(); });
    QPoint point(tableView->GetBoundsRect().Right + 40, tableView->GetTop());
    QList<TTableDefinition *> related;
    TRelations *ends = table->GetRelations();
    for (int i = 0; i < ends->Count(); ++i)
        if (TRelation *peer = ends->GetItem(i)->GetPeerRelation())
            related.append(peer->GetTableDef());
    // A place past the page's right or bottom edge puts the table at that
    // edge: the page keeps its bounds, and the lines are laid out once.
    PlaceTables(
        [this, &related, &point] {
            for (TTableDefinition *other : related) {
                bool existed = false;
                AddTableView(other, point, true, false, existed);
                if (!existed)
                    point.ry() += 160;
            }
        },
        TAfterPlacing::LayOutLines);
}

bool TfrmDiagram::AcceptsDrag(const QMimeData *Data) const
{
    const TSimpleDragObject *drag = TDragObjectData::DragOf(Data);
    QObject *item = drag ? drag->DragItem() : nullptr;
    if (!item || !GetPage())
        return false;
    return std::find(std::begin(FToolButtons), std::end(FToolButtons), item) !=
               std::end(FToolButtons) ||
           qobject_cast<TTableDefinition *>(item) || qobject_cast<TRelation *>(item) ||
           qobject_cast<TRelationship *>(item);
}

void TfrmDiagram::DropObject(const TSimpleDragObject &Drag, QPoint ClientPoint)
{
    TDiagramControl *view = FDiagramControl;
    if (!GetPage())
        return;
    const QPoint point = view->ConvertPoint(ClientPoint, true);
    QObject *item = Drag.DragItem();
    if (item == FToolButtons[0] || item == FToolButtons[1]) {
        NewTable(point, item == FToolButtons[1], true);
    } else if (item == FToolButtons[2] || item == FToolButtons[3]) {
        auto *box = new TDiagramTextBox(view->GetDiagram());
        if (item == FToolButtons[3]) {
            box->SetAutoSize(true);
            box->SetText(SStampText);
        }
        view->InsertObject(box, point, true);
    } else if (auto *schemaItem = qobject_cast<TSchemaCollectionItem *>(item)) {
        AddItemToPage(schemaItem, point, true, true);
    }
}

void TfrmDiagram::StartToolDrag(QObject *Button, int Cursor)
{
    TSimpleDragObject dragObject;
    dragObject.SetDragItem(Button, Cursor);
    auto *drag = new QDrag(Button);
    drag->setMimeData(new TDragObjectData(dragObject));
    const QCursor cursor = ScreenCursor(dragObject.GetDragCursor(true));
    drag->setDragCursor(cursor.pixmap(), Qt::CopyAction);
    drag->setDragCursor(ScreenCursor(dragObject.GetDragCursor(false)).pixmap(), Qt::IgnoreAction);
    drag->exec(Qt::CopyAction);
}
