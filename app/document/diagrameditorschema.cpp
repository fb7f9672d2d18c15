// The diagram editor's commands that change the schema through the document
// module: new tables and text boxes, drawn relationships and link tables,
// the selected shape's properties, dropping objects and pages.
#include "app/document/diagrameditor.h"

#include "app/document/document.h"
#include "app/options/options.h"

#include "diagram/dialogs/addrelation.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editorkinds.h"
#include "ui/editors/editorlist.h"

#include <QCursor>

#include <exception>

namespace {

// Announces a new object of the schema, which opens its editor, and places
// its shape. A missing editor for the object does not keep the shape off
// the page: it is reported once the shape is placed.
void AnnounceAndPlace(TSchemaCollectionItem *Item, const std::function<void()> &Place)
{
    // Only an EEditorError is held back. Any other exception from AddNewObject leaves at once, and
    // the shape is not placed.
    std::exception_ptr noEditor;
    try {
        dmSchema()->AddNewObject(Item, true);
    } catch (const EEditorError &) {
        noEditor = std::current_exception();
    }
    Place();
    // Reached only when Place returns normally; an exception from Place itself goes out instead of
    // the held one.
    if (noEditor)
        std::rethrow_exception(noEditor);
}

} // namespace

// Opens a diagram on its first page and creates a page if it has none. A null diagram leads to
// ShowPage with two null pointers.
void TfrmDiagram::BindDocument(TDiagram *Diagram)
{
    TDiagramPage *page = Diagram && Diagram->PageCount() > 0 ? Diagram->Pages(0) : nullptr;
    if (Diagram && !page) {
        page = dmSchema()->CreateDiagramPage(QString());
        // The new page is announced before it is shown, so the document's editors learn of it as
        // an added object.
        dmSchema()->DocumentEditors()->Notify(page, nkAdded, QString());
    }
    ShowPage(Diagram, page);
}

// A diagram opens on its first page, a page opens as itself, and any other object, null included,
// leaves the editor without a page.
void TfrmDiagram::LoadFromObject()
{
    QObject *object = GetEditedObject();
    if (auto *diagram = qobject_cast<TDiagram *>(object)) {
        BindDocument(diagram);
    } else if (auto *page = qobject_cast<TDiagramPage *>(object)) {
        ShowPage(page->GetDiagram(), page);
    } else {
        ShowPage(nullptr, nullptr);
    }
}

void TfrmDiagram::DeletePage()
{
    if (TDiagramPage *page = GetPage())
        dmSchema()->DeleteObject(page, true, true, true, true);
}

// Deletes the table or relationship behind the single selected shape from the schema, not merely
// its shape on the page.
void TfrmDiagram::DropSchemaObject()
{
    if (TSchemaCollectionItem *item = SelectedItem())
        dmSchema()->DeleteObject(item, true, true, true, true);
}

void TfrmDiagram::NewTable(QPoint Point, bool IsView, bool Scroll)
{
    TDatabaseSchema *schema = Schema();
    // Checked before the table is added, so that no table enters the schema without a page to show
    // it on.
    if (!schema || !GetPage())
        return;
    TTableDefinition *table = schema->GetTableDefs()->Add(IsView);
    AnnounceAndPlace(table, [this, table, Point, Scroll] {
        bool existed = false;
        // Relation lines are not requested for the new table, and its view is inserted selected. A
        // Point with a negative coordinate makes AddTableView look for a free position.
        TDiagramObject *view = AddTableView(table, Point, false, true, existed);
        if (Scroll && view)
            FDiagramControl->ScrollIntoView(view);
    });
}

void TfrmDiagram::NewTableAtMouse()
{
    TDiagramControl *view = FDiagramControl;
    // The cursor position goes from screen to viewport coordinates and then through ConvertPoint,
    // as a dropped object's point does.
    NewTable(view->ConvertPoint(view->viewport()->mapFromGlobal(QCursor::pos()), true), false,
             false);
}

void TfrmDiagram::NewTextBoxAtMouse()
{
    TDiagramControl *view = FDiagramControl;
    if (!GetPage())
        return;
    auto *box = new TDiagramTextBox(view->GetDiagram());
    view->InsertObject(
        box, view->ConvertPoint(view->viewport()->mapFromGlobal(QCursor::pos()), true), true);
    dmSchema()->EditObject(box, true);
}

// Source is the child, or detail, side of the link and Destination the parent, or master, side.
void TfrmDiagram::CreateLink(TDiagramObject *Source, TDiagramObject *Destination)
{
    // The mode is copied and cleared before any check, so the drawing mode also ends when the
    // shapes do not fit or the dialog gives no relationship.
    const int mode = FLinkMode;
    FLinkMode = lmNone;
    for (const char *name : {"actDiagramRelation", "actDiagramRelationNM"})
        Action(QString::fromLatin1(name))->setChecked(false);
    auto *child = qobject_cast<TDiagramTableView *>(Source);
    auto *parent = qobject_cast<TDiagramTableView *>(Destination);
    // Both ends must be table views that have a table; a line drawn to a text box ends here
    // without a message.
    if (!child || !parent || !child->GetTable() || !parent->GetTable())
        return;
    TdmSchema *module = dmSchema();
    if (mode == lmRelation) {
        module->CheckSchemaProfile();
        TRelationshipServices services;
        // The callbacks let the dialog initialise, name and record the relationship through the
        // document module without being tied to it.
        services.InitNewObject = [module](TSchemaCollectionItem *Item) {
            module->InitNewObject(Item);
        };
        services.ExpandNameTemplate = [module](const QString &Kind, const QString &TableName,
                                               const QString &FieldName, const QString &FKTableName,
                                               const QString &FKFieldName,
                                               TSchemaCollectionItem *Item) {
            return module->ExpandNameTemplate(Kind, TableName, FieldName, FKTableName, FKFieldName,
                                              Item);
        };
        services.SetModified = [module] { module->SetModified(); };
        // The dialog takes the parent table first, the reverse of the order in which the shapes
        // arrive here.
        TRelationship *relationship =
            AddRelationDialog(parent->GetTable(), child->GetTable(), services);
        if (!relationship)
            return;
        // The line is added before the two table views are told of the change. This runs even if
        // no editor could be opened for the relationship.
        AnnounceAndPlace(relationship, [this, relationship, child, parent] {
            bool existed = false;
            AddRelationLine(relationship, existed);
            child->ItemChanged(child->GetTable());
            parent->ItemChanged(parent->GetTable());
        });
    } else if (mode == lmLinkTable) {
        TTableDefinition *linkTable = nullptr;
        if (!module->CreateLinkTable(child->GetTable(), parent->GetTable(), linkTable))
            return;
        // Halfway between the two upper left corners: views at (100, 40) and (500, 240) give (300,
        // 140).
        const QPoint middle((child->GetLeft() + parent->GetLeft()) / 2,
                            (child->GetTop() + parent->GetTop()) / 2);
        child->ItemChanged(child->GetTable());
        parent->ItemChanged(parent->GetTable());
        bool existed = false;
        // Asking for relations draws the link table's lines to both tables, whose views are
        // already on the page.
        AddTableView(linkTable, middle, true, false, existed);
    }
}

// Without a selection the page's own properties are shown, with one shape that shape's, and with
// several nothing happens.
void TfrmDiagram::EditProperties()
{
    TDiagramControl *view = FDiagramControl;
    TDiagramPage *page = GetPage();
    if (!page)
        return;
    if (view->GetSelectionCount() == 0) {
        ShowPageProperties(page, GetEditor());
        return;
    }
    if (view->GetSelectionCount() != 1)
        return;
    TDiagramObject *shape = view->GetSelected(0);
    if (auto *table = qobject_cast<TDiagramTableView *>(shape)) {
        if (table->GetTable())
            dmSchema()->EditTable(table->GetTable());
    } else if (qobject_cast<TDiagramTextBox *>(shape)) {
        dmSchema()->EditObject(shape, true);
    } else if (auto *line = qobject_cast<TDiagramRelation *>(shape)) {
        if (line->GetRelation())
            dmSchema()->EditObject(line->GetRelationship(), true);
    }
    // Runs for a single selected shape whatever its type, even if no editor was opened above.
    if (AppOptions()->FMoveDiagramObjectInViewOnEdit)
        view->ScrollIntoView(shape);
}
