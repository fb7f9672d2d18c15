// The document module's ways to the diagram editor: binding its view to the
// document, placing items on the active page and finding them on the pages.
#include "app/document/document.h"

#include "app/document/diagrameditor.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

namespace {

// Looks up the diagram form among the document's editors and gives null when there is none. The
// methods below each fetch it afresh and do nothing without it, so they may be called whether or
// not the diagram editor exists.
TfrmDiagram *DiagramEditor(TDovEditorList *List)
{
    return qobject_cast<TfrmDiagram *>(List->FindForm(EditorFormClass<TfrmDiagram>()));
}

} // namespace

void TdmSchema::BindDiagramEditor()
{
    if (TfrmDiagram *editor = DiagramEditor(FDocumentEditors.get()))
        editor->BindDocument(FDiagram);
}

void TdmSchema::OfferDiagramLayout()
{
    TfrmDiagram *editor = DiagramEditor(FDocumentEditors.get());
    if (!editor || FSchema->GetTableDefs()->Count() == 0)
        return;
    // While offers are held, the request is only noted. Several held requests set the same flag
    // and so lead to a single question later.
    if (FLayoutOfferHeld) {
        FLayoutOfferWaiting = true;
        return;
    }
    if (Ask(QMessageBox::Question, SLayoutDiagramQuestion, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // The editor made an empty first page when it took the document.
    TDiagramPage *page =
        FDiagram->PageCount() > 0 ? FDiagram->Pages(0) : CreateDiagramPage(QString());
    // AddAllTables is given no page, so the page meant to receive the tables is opened first.
    FDocumentEditors->OpenEditor(page, true);
    editor->AddAllTables();
}

void TdmSchema::OfferWaitingDiagramLayout()
{
    if (!FLayoutOfferWaiting)
        return;
    // Cleared before the call because OfferDiagramLayout sets the flag again if offers are still
    // held; clearing it afterwards would lose that request.
    FLayoutOfferWaiting = false;
    OfferDiagramLayout();
}

void TdmSchema::AddToActiveDiagram(TSchemaCollectionItem *Item)
{
    TfrmDiagram *editor = DiagramEditor(FDocumentEditors.get());
    if (editor && GetActiveDiagramPage())
        editor->AddItemToPage(Item, {-1, -1}, true, true);
}

void TdmSchema::DrawOnActiveDiagram(TRelationship *Relationship)
{
    TfrmDiagram *editor = DiagramEditor(FDocumentEditors.get());
    // A line needs both ends, so a relationship still lacking its detail or master table is not
    // drawn.
    if (!editor || !GetActiveDiagramPage() || !Relationship->GetTable(rsDetail) ||
        !Relationship->GetTable(rsMaster))
        return;
    bool existed = false;
    editor->AddRelationLine(Relationship, existed);
}

void TdmSchema::FindOnDiagram(QObject *Item, bool AllPages)
{
    TfrmDiagram *editor = DiagramEditor(FDocumentEditors.get());
    if (!FDiagram || !editor || !Item)
        return;
    TDiagramObject *found = nullptr;
    // Opens the page and scrolls to the item's shape if the page has one, and tells the caller
    // whether it did. The shape is kept in found for the selection at the end.
    const auto show = [this, editor, Item, &found](TDiagramPage *Page) {
        TDiagramObject *shape = Page->FindItemObject(qobject_cast<TPersistent *>(Item));
        if (!shape)
            return false;
        FDocumentEditors->OpenEditor(Page, true);
        editor->DiagramControl()->ScrollIntoView(shape);
        found = shape;
        return true;
    };
    TDiagramPage *active = GetActiveDiagramPage();
    // The active page is tried first, and a hit there ends the search even with AllPages set.
    // Otherwise the pages are tried in order: with the item on pages 1 and 3 and page 0 active,
    // the search stops at page 1, or with AllPages opens 1 and then 3.
    if (!active || !show(active))
        for (int i = 0; i < FDiagram->PageCount(); ++i)
            if (show(FDiagram->Pages(i)) && !AllPages)
                break;
    // Selection waits until the search is over, so just the last shape found is selected and
    // highlighted.
    if (found) {
        editor->DiagramControl()->SelectObject(found, false);
        editor->DiagramControl()->HighlightObject(found);
    }
}
