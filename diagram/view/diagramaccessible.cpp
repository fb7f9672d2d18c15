// Screen readers see the diagram view as a canvas whose children are the
// shapes of its page in z-order: table boxes by their table names, lines by
// their relationships and the tables they join.
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramcontrol.h"
#include "ui/controls/accessibleitems.h"

#include <QAccessible>

namespace {

QAccessibleInterface *AccessibleDiagram(const QString &, QObject *Object)
{
    auto *control = qobject_cast<TDiagramControl *>(Object);
    if (!control)
        return nullptr;
    return new TAccessibleItems(
        control, QAccessible::Canvas,
        [control] { return control->GetPage() ? control->GetPage()->GetObjectCount() : 0; },
        [control](int Index) {
            TDiagramPage *page = control->GetPage();
            if (!page || Index >= page->GetObjectCount())
                return TAccessibleItemInfo{};
            const TDiagramObject *shape = page->GetObject(Index);
            const QRect onViewport = control->PageToClient(shape->GetBoundsRect()).ToQRect();
            return TAccessibleItemInfo{
                shape->GetAccessibleRole(), shape->GetAccessibleName(),
                onViewport.translated(control->viewport()->geometry().topLeft()),
                shape->GetFlag(TDiagramObject::flSelected)};
        });
}

void InstallAccessibleDiagram()
{
    QAccessible::installFactory(AccessibleDiagram);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(InstallAccessibleDiagram)
