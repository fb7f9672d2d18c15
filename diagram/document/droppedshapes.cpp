/*
 * Captions are stored as text while the shapes still exist; later, each QPointer that has turned
 * null picks its stored caption for the report.
 */
#include "diagram/document/droppedshapes.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"

#include <QStringList>

namespace {

// A table box by its table's name; a line by the boxes it joins; anything
// else by its component name.
QString ShapeCaption(const TDiagramPage *Page, const TDiagramObject *Shape)
{
    if (Shape->HasPageKey())
        return STableBoxLeftOut.arg(Shape->GetPageKey());
    QStringList ends;
    // Ends come in z-order, not in the line's direction: box A below box B gives "A - B".
    for (int i = 0; i < Page->GetObjectCount(); ++i) {
        TDiagramObject *box = Page->GetObject(i);
        if (box->HasPageKey() && Shape->RefersToView(false, box))
            ends.append(box->GetPageKey());
    }
    if (ends.isEmpty())
        return Shape->GetName();
    return SRelationLineLeftOut.arg(ends.join(QStringLiteral(" - ")));
}

} // namespace

TPageShapesWatch::TPageShapesWatch(const TDiagramPage *Page) : FPageName(Page->GetPageName())
{
    // Must run before relinking, since a line's caption needs its boxes still on the page.
    for (int i = 0; i < Page->GetObjectCount(); ++i) {
        TDiagramObject *shape = Page->GetObject(i);
        FShapes.append({shape, ShapeCaption(Page, shape)});
    }
}

QString TPageShapesWatch::LeftOut() const
{
    QStringList gone;
    for (const TWatchedShape &shape : FShapes)
        if (!shape.Shape)
            gone.append(shape.Caption);
    if (gone.isEmpty())
        return QString();
    // Both arguments go in one call, so a "%2" within the page name stays plain text.
    return SShapesLeftOut.arg(FPageName, gone.join(QStringLiteral(", ")));
}
