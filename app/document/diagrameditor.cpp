/*
 * Shows a diagram page in a view inside an editor form and turns double clicks, links, clicks and
 * drops there into commands run through RunCommand. BindViewEvents connects the view's callbacks
 * to this form and to the document module, which is told of changes, deleted text boxes and undo
 * steps. ShowPage switches the page and brings the title, zoom box and actions in line with it.
 * The document module can be null, so the code here tests dmSchema() before using it.
 */
#include "app/document/diagrameditor.h"

#include "app/common/dragobject.h"
#include "app/common/editorcommon.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"

#include "diagram/dialogs/fieldsfilter.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDropEvent>
#include <QMenu>
#include <QTimer>

TfrmDiagram::TfrmDiagram(QWidget *Parent)
    : TDovEditorForm(Parent), FImages(new TDovImageList(16, 16, this))
{
    setWindowTitle(QStringLiteral("Diagrams"));
    new TDovAlignLayout(this);
    FDiagramControl = new TDiagramControl(this);
    FDiagramControl->setObjectName(QStringLiteral("DiagramControl"));
    FDiagramControl->setFrameStyle(QFrame::NoFrame);
    FDiagramControl->viewport()->setAutoFillBackground(true);
    FDiagramControl->viewport()->setAcceptDrops(true);
    // Drags arrive at the viewport rather than at the control around it, so both the drop setting
    // and the filter belong there.
    FDiagramControl->viewport()->installEventFilter(this);
    setFocusProxy(FDiagramControl);
    CreateActions();
    CreateToolBar();
    CreatePopupMenu();
    SetControlAlign(FToolBar, alTop);
    SetControlAlign(FDiagramControl, alClient);
    // Needs the menu that CreatePopupMenu has just made.
    FDiagramControl->SetPopupMenu(FPopupMenu);
    BindViewEvents();
    // The commands follow the selection whenever the program goes idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmDiagram::UpdateActions);
    UpdateActions();
}

TfrmDiagram::~TfrmDiagram()
{
    // The view is a child widget and is destroyed only after this body, so it is still valid here
    // and lets go of the diagram first.
    FDiagramControl->SetDiagram(nullptr);
}

bool TfrmDiagram::CanEditClass(const QMetaObject *Class)
{
    // An exact match: a class derived from TDiagramPage is not accepted.
    return Class == &TDiagramPage::staticMetaObject;
}

TDiagramPage *TfrmDiagram::GetPage() const
{
    return FDiagramControl->GetPage();
}

QIcon TfrmDiagram::TableIcon(TTableDefinition *Table) const
{
    const TDovImageList *icons = dmSchema() ? dmSchema()->SchemaIcons() : nullptr;
    return icons ? QIcon(icons->GetImage(GetObjectImageIndex(Table))) : QIcon();
}

TDatabaseSchema *TfrmDiagram::Schema() const
{
    TDiagram *diagram = FDiagramControl->GetDiagram();
    // Null without a diagram, and also when the diagram's document is not a database schema.
    return diagram ? qobject_cast<TDatabaseSchema *>(diagram->GetDocument()) : nullptr;
}

void TfrmDiagram::BindViewEvents()
{
    TDiagramControl *view = FDiagramControl;
    view->OnDblClick = [this](TDiagramControl *) {
        RunCommand(this, [this] { EditProperties(); });
    };
    view->OnDiagramChanged = [](TDiagramControl *) {
        if (dmSchema())
            dmSchema()->SetModified();
    };
    view->OnAcceptLinkObject = [](TDiagramControl *, TDiagramObject *Shape, bool &Accept) {
        // Only table views can take part in a link; text boxes and other shapes are refused.
        Accept = qobject_cast<TDiagramTableView *>(Shape) != nullptr;
    };
    view->OnCreateLink = [this](TDiagramControl *, TDiagramObject *Source,
                                TDiagramObject *Destination) {
        RunCommand(this, [this, Source, Destination] { CreateLink(Source, Destination); });
    };
    view->OnZoomChanged = [this](TDiagramControl *) {
        // The zoom may change while no page is shown, and then there is no zoom text to display.
        if (GetPage())
            FZoomBox->setEditText(ZoomText(GetPage()));
    };
    view->OnObjectDeleted = [](TDiagramObject *Shape) {
        // An open text editor of the box closes with it.
        if (qobject_cast<TDiagramTextBox *>(Shape) && dmSchema())
            dmSchema()->ObjectEditors()->BroadcastChange(Shape, nkDeleted);
    };
    view->OnUndoStep = [](TDiagramControl *, bool Done) {
        // An open text box page writes what it holds before the shapes step
        // back, so the step takes the latest text, and shows its box as the
        // step left it.
        if (!dmSchema())
            return;
        // The loop runs over its own copy of the list, so changes to the module's list during Save
        // or Reload do not disturb it.
        const QList<TDovEditor *> editors = dmSchema()->ObjectEditors()->GetEditors();
        for (TDovEditor *editor : editors) {
            // Editors of objects that are not diagram shapes are left alone, as the step does not
            // concern them.
            if (!qobject_cast<TDiagramObject *>(editor->GetObj()))
                continue;
            // Done is false in the call before the step, which saves, and true in the one after
            // it, which reloads.
            if (Done)
                editor->Reload();
            else
                editor->Save();
        }
    };
    view->OnContainedObjectClick = [](TPersistent *Item) {
        if (dmSchema())
            dmSchema()->ObjectEditors()->Notify(Item, nkAssist, QString());
    };
    view->OnObjectClick = [this](TDiagramObject *Shape, Qt::KeyboardModifiers, int X, int Y) {
        RunCommand(this, [this, Shape, X, Y] { ObjectClick(Shape, X, Y); });
    };
}

void TfrmDiagram::ObjectClick(TDiagramObject *Shape, int X, int Y)
{
    // The filter mark at the right of a filtered table's header opens the filter.
    auto *table = qobject_cast<TDiagramTableView *>(Shape);
    // The mark is a square of 20 units in the top right corner: in a table 200 wide, a click
    // counts from X 180 on with Y below 20. Tables that do not show their fields have no such
    // spot.
    if (table && table->GetShowFields() && Y < 20 && X >= table->GetWidth() - 20)
        FieldsFilter();
}

void TfrmDiagram::ShowPage(TDiagram *Diagram, TDiagramPage *Page)
{
    FDiagramControl->SetDiagram(Diagram);
    FDiagramControl->SetPage(Page);
    // A null page is allowed: the form then falls back to its general title and an empty zoom box.
    if (Page) {
        setWindowTitle(Page->GetPageName());
        FZoomBox->setEditText(ZoomText(Page));
    } else {
        setWindowTitle(QStringLiteral("Diagrams"));
        FZoomBox->setEditText(QString());
    }
    UpdateActions();
}

QString TfrmDiagram::GetStatusText()
{
    const QPoint p = MousePagePos();
    // Positions left of or above the page show as 0, and each number is padded to four places, so
    // -5 and 37 give "   0:  37" after the leading blank.
    return QString::asprintf(" %4d:%4d", std::max(0, p.x()), std::max(0, p.y()));
}

QPoint TfrmDiagram::MousePagePos() const
{
    return FDiagramControl->GetMousePagePos();
}

void TfrmDiagram::showEvent(QShowEvent *Event)
{
    TDovEditorForm::showEvent(Event);
    if (!FFitWhenShown)
        return;
    // Cleared before the fit is queued, so one request fits the page once and later shows keep the
    // user's zoom.
    FFitWhenShown = false;
    // After the layouts of the window have given the view its size.
    QTimer::singleShot(0, this, [this] { ZoomToFit(); });
}

bool TfrmDiagram::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FDiagramControl->viewport())
        return TDovEditorForm::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both cases because Qt derives the drag enter event from the drag move
        // event.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (AcceptsDrag(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True ends the handling here, so the view's own drag handlers do not see the event and
        // cannot change the answer.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const TSimpleDragObject *drag = TDragObjectData::DragOf(drop->mimeData());
        // A drop without one of the program's own drag objects, or with one not accepted here,
        // goes on to the viewport.
        if (!drag || !AcceptsDrag(drop->mimeData()))
            return false;
        drop->acceptProposedAction();
        // The command holds the event and its drag object by pointer, and both are valid only
        // during this call, so it has to run before the filter returns.
        RunCommand(this, [this, drag, drop] { DropObject(*drag, drop->position().toPoint()); });
        return true;
    }
    default:
        return TDovEditorForm::eventFilter(Watched, Event);
    }
}
