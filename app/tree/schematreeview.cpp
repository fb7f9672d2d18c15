// The tree window: its controls, the tree's drag and drop, building the
// tree and following the change notifications.
#include "app/tree/schematreeview.h"

#include "app/common/dragobject.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeparts.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/dragcursors.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/combo.h"
#include "ui/settings/formsettings.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user drag schema objects within the tree or out of it, folds the assistant panel under
// the tree, and keeps the tree in step with change notifications. A drag carries the focused
// node's object, and the drop side finds its source through the focused node again, so focus must
// not change in between. The form puts the tree in the splitter before the assistant, and the
// panel's height arithmetic relies on exactly two panes. SchemaTreeNotify first records the
// focused node, its parent and its object, then edits the model by kind of change and uses that
// record to put the focus back.
TSchemaTreeControl::TSchemaTreeControl(QWidget *Parent) : QTreeView(Parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view may take one row's height for all of them, which spares measuring a large tree;
    // every row must therefore stay equally high.
    setUniformRowHeights(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

TSchemaTree *TSchemaTreeControl::SchemaModel() const
{
    return static_cast<TSchemaTree *>(model());
}

// Replaces the base version, so the data is a TDragObjectData holding the object itself, which
// AcceptsAt can compare. A node without an object starts no drag. The action exec returns is
// ignored: a move inside the tree is done entirely by dropEvent.
void TSchemaTreeControl::startDrag(Qt::DropActions)
{
    // The dragged object is the focused node's, for a drop in the tree or
    // on a diagram page.
    const TSchemaTreeNode *node = SchemaModel()->FocusedNode();
    if (!node || !node->Object)
        return;
    TSimpleDragObject dragObject;
    dragObject.SetDragItem(node->Object, crDrag);
    auto *drag = new QDrag(this);
    drag->setMimeData(new TDragObjectData(dragObject));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

// Only a drag that carries the focused node's own object passes, and CanDrop then decides on the
// target row. Above is written only once that first test has passed.
bool TSchemaTreeControl::AcceptsAt(const QMimeData *Data, QPoint Position, bool &Above) const
{
    const TSimpleDragObject *drag = TDragObjectData::DragOf(Data);
    TSchemaTree *tree = SchemaModel();
    const TSchemaTreeNode *source = tree->FocusedNode();
    if (!drag || !source || drag->DragItem() != source->Object)
        return false;
    const QModelIndex target = indexAt(Position);
    const QRect rect = visualRect(target);
    // A row at y 40 that is 20 high has its centre at 49, so 48 counts as above and 49 as below.
    // Off the rows the rectangle is empty, and Above is false for any y from 0 up.
    Above = Position.y() < rect.center().y();
    return tree->CanDrop(source, tree->NodeOf(target));
}

void TSchemaTreeControl::dragEnterEvent(QDragEnterEvent *Event)
{
    // Any object drag is let in here and judged row by row in dragMoveEvent; ignoring the enter
    // event would keep the move events from arriving.
    if (TDragObjectData::DragOf(Event->mimeData()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TSchemaTreeControl::dragMoveEvent(QDragMoveEvent *Event)
{
    // The base class runs first for its auto-scrolling and drop indicator. It also sets the
    // event's acceptance, so our own verdict has to come after it.
    QTreeView::dragMoveEvent(Event);
    bool above = false;
    if (AcceptsAt(Event->mimeData(), Event->position().toPoint(), above)) {
        Event->setDropAction(Qt::MoveAction);
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TSchemaTreeControl::dropEvent(QDropEvent *Event)
{
    bool above = false;
    const QPoint position = Event->position().toPoint();
    // The position is checked again because this call also yields the half of the row that
    // DropNode needs.
    if (!AcceptsAt(Event->mimeData(), position, above)) {
        Event->ignore();
        return;
    }
    TSchemaTree *tree = SchemaModel();
    TSchemaTreeNode *source = tree->FocusedNode();
    tree->DropNode(source, tree->NodeOf(indexAt(position)), above);
    // Focus goes back to the moved node, which is also what a following drag would start from.
    tree->FocusNode(source);
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}

// Being constructed with the splitter as parent makes the panel its next pane. The tree must
// already be there for the panel to be sizes[1].
TAssistPanel::TAssistPanel(QSplitter *Splitter) : QWidget(Splitter), FSplitter(Splitter)
{
    setObjectName(QStringLiteral("dpAssist"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 1, 2, 1);
    FToggle = new QToolButton(header);
    FToggle->setAutoRaise(true);
    FToggle->setArrowType(Qt::DownArrow);
    FToggle->setToolTip(QStringLiteral("Object Assistant"));
    FCaption = new QLabel(header);
    FCaption->setObjectName(QStringLiteral("lblAssistCaption"));
    // Object names are shown as typed.
    FCaption->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(FToggle);
    headerLayout->addWidget(FCaption, 1);
    layout->addWidget(header);
    FBody = new QWidget(this);
    layout->addWidget(FBody, 1);
    connect(FToggle, &QToolButton::clicked, this, [this] { SetCollapsed(!Collapsed()); });
}

// While collapsed, the remembered height is returned, so the settings store the open height and
// not that of the header strip.
int TAssistPanel::GetPanelHeight() const
{
    return Collapsed() ? FExpandedHeight : height();
}

// Keeps the sum of both panes and gives the panel Value: sizes {300, 100} with 160 become {240,
// 160}. Zero or less is ignored. When the panel is collapsed, or the panes together are not higher
// than Value, the height is only remembered.
void TAssistPanel::SetPanelHeight(int Value)
{
    if (Value <= 0)
        return;
    FExpandedHeight = Value;
    QList<int> sizes = FSplitter->sizes();
    if (sizes.size() == 2 && !Collapsed()) {
        const int total = sizes[0] + sizes[1];
        if (total > Value) {
            sizes = {total - Value, Value};
            FSplitter->setSizes(sizes);
        }
    }
}

bool TAssistPanel::Collapsed() const
{
    // isHidden reports the body's own hidden flag, so a body that is invisible merely because the
    // window is not shown does not count as collapsed.
    return FBody->isHidden();
}

void TAssistPanel::SetCollapsed(bool Value)
{
    // Collapsing twice must stop here, or the strip's height would overwrite the remembered one.
    if (Value == Collapsed())
        return;
    // Read before the body is hidden and the splitter resized, while height() is still the open
    // height.
    if (Value)
        FExpandedHeight = height();
    FBody->setVisible(!Value);
    FToggle->setArrowType(Value ? Qt::RightArrow : Qt::DownArrow);
    if (Value) {
        // The 2 covers the header layout's top and bottom margins of 1 each. With a button hint of
        // 20 the strip is 22, and sizes {240, 160} become {378, 22}.
        const int header = FToggle->sizeHint().height() + 2;
        QList<int> sizes = FSplitter->sizes();
        if (sizes.size() == 2)
            FSplitter->setSizes({sizes[0] + sizes[1] - header, header});
    } else {
        // Works only after the body is shown again, since SetPanelHeight leaves the splitter alone
        // while collapsed.
        SetPanelHeight(FExpandedHeight);
        if (OnExpanded)
            OnExpanded();
    }
}

TfrmSchemaTreeView::TfrmSchemaTreeView(QWidget *Parent) : TDovDockForm(Parent)
{
    setObjectName(QStringLiteral("frmSchemaTreeView"));
    setWindowTitle(QStringLiteral("Database Schema"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FFindBox = new TDovCombo(this);
    FFindBox->setObjectName(QStringLiteral("cbFind"));
    // The matches drop down as the user types; the typed text stays as typed.
    FFindBox->SetAutoDropDown(true);
    FFindBox->SetSearchOnly(true);
    FFindBox->setToolTip(QStringLiteral("Find object"));
    layout->addWidget(FFindBox);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    auto *tree = new TSchemaTreeControl(splitter);
    tree->setObjectName(QStringLiteral("tvSchema"));
    FTree = tree;
    FModel = new TSchemaTree(FTree, this);
    // Without the schema module the tree gets no icons and does not report modifications.
    if (dmSchema()) {
        FModel->SetImages(dmSchema()->SchemaIcons());
        FTree->setIconSize(QSize(16, 16));
        FModel->OnModified = [] { dmSchema()->SetModified(); };
    }
    CreateAssistant(splitter);
    splitter->setStretchFactor(0, 1);
    CreateActions();

    auto *settings = new TDovFormSettings(this);
    settings->SetSectionName(QStringLiteral("SchemaTreeView"));
    settings->SetSettings(TDovFormSettings::fcoVisible);
    // The path joins the object name set in TAssistPanel's constructor to its Height property;
    // renaming either one loses the stored height. Loaded is called last, once the controls exist
    // and the section and properties are set.
    settings->GetCustomProps()->Add(QStringLiteral("dpAssist.Height"));
    settings->Loaded();
}

TfrmSchemaTreeView::~TfrmSchemaTreeView() = default;

void TfrmSchemaTreeView::RefreshSchemaTree()
{
    if (!dmSchema())
        return;
    const TDesignerOptions *options = AppOptions();
    // A large schema's tables and relationships are made as they are shown.
    const int bits = (options->FShowTablesByCategory ? stoByCategory : 0) |
                     (options->FShowSeparateTriggers ? stoSeparateTriggers : 0) |
                     (options->FShowAlphaSort ? stoAlphaSort : 0) | stoItemsWhenNeeded;
    FModel->BuildSchemaTree(dmSchema()->DatabaseSchema(), bits, dmSchema()->Diagram());
    // The rebuild starts with an empty assistant.
    ShowAssistant(nullptr);
}

bool TfrmSchemaTreeView::FocusObject(QObject *Obj)
{
    TSchemaTreeNode *node = FModel->FindNode(Obj);
    if (!node)
        return false;
    FModel->FocusNode(node);
    return true;
}

// Sorts only when alphabetical order is on and grouping by category is off. For a collection item
// the siblings under its parent are sorted; otherwise Node is taken as the collection and its own
// children are sorted. Null is allowed, so callers can pass a lookup's result directly.
void TfrmSchemaTreeView::RestoreOrder(TSchemaTreeNode *Node)
{
    const int options = FModel->Options();
    if (!Node || !(options & stoAlphaSort) || (options & stoByCategory) ||
        !IsTopLevelCollectionObject(Node->Object))
        return;
    FModel->ReorderItems(qobject_cast<TCollectionItem *>(Node->Object) ? Node->Parent : Node);
}

bool TfrmSchemaTreeView::SchemaTreeNotify(QObject *Obj, TObjectNotifyKind Kind,
                                          const QString &PropName)
{
    if (!Obj || !dmSchema())
        return false;
    TSchemaTreeNode *focused = FModel->FocusedNode();
    // Taken before any change to the model. The persistent indexes follow rows that move and turn
    // invalid when their row is removed; the object pointer turns null when the object is
    // destroyed.
    FLastFocused = FModel->IndexOf(focused);
    FLastParent = focused ? FModel->IndexOf(focused->Parent) : QModelIndex();
    FLastObject = focused ? focused->Object.data() : nullptr;
    TDatabaseSchema *schema = dmSchema()->DatabaseSchema();
    switch (Kind) {
    case nkAdded:
        // A diagram page goes under its diagram's pages node; other objects leave the choice of
        // parent to AddObjectNode. The result is false when no node was made.
        if (auto *page = qobject_cast<TDiagramPage *>(Obj)) {
            TSchemaTreeNode *diagrams =
                FModel->FindCollectionNode(page->GetDiagram(), nullptr, SDiagramsNode);
            return diagrams && FModel->AddNode(diagrams, page->GetPageName(), -1, page);
        } else {
            TSchemaTreeNode *node = FModel->AddObjectNode(nullptr, Obj);
            RestoreOrder(node);
            return node != nullptr;
        }
    // Changes to properties the tree does not show count as handled and leave it alone. Definition
    // matters only for a stored procedure: on a table it returns true at once.
    case nkChanged:
        // A routine's parameters are part of its caption where others share
        // its name.
        if (PropName.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0 &&
            PropName.compare(QLatin1String("Category"), Qt::CaseInsensitive) != 0 &&
            !(PropName.compare(QLatin1String("Definition"), Qt::CaseInsensitive) == 0 &&
              qobject_cast<TStoredProcDefinition *>(Obj)))
            return true;
        if (Obj == schema) {
            if (FModel->RootNode())
                FModel->SetNodeCaption(FModel->RootNode(), TSchemaTree::RootCaption(schema));
        } else if (auto *page = qobject_cast<TDiagramPage *>(Obj)) {
            FModel->SetNodeCaption(FModel->FindNode(page), page->GetPageName());
        } else {
            FModel->UpdateNode(Obj);
            if (PropName.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                RestoreOrder(FModel->FindNode(Obj));
        }
        return true;
    case nkDeleted:
        if (!FModel->FindNode(Obj))
            return false;
        if (IsSchemaObjectClass(Obj->metaObject())) {
            FModel->DeleteObjectNode(Obj);
            // The object still exists during this notification, so the guarded pointer has not
            // cleared itself and must be reset by hand.
            if (Obj == FAssistObject) {
                FAssistObject = nullptr;
                RefreshAssistant();
            }
        } else if (TSchemaTreeNode *node = FModel->FindNode(Obj)) {
            // After DeleteNode the node can no longer be asked for its parent, so focus moves
            // there through the saved FLastParent.
            const bool wasFocused = node == focused;
            FModel->DeleteNode(node);
            if (wasFocused)
                FModel->FocusNode(FModel->NodeOf(FLastParent));
        }
        return true;
    case nkRefresh: {
        // The schema itself is refreshed even if it has no node yet; any other object must already
        // be in the tree.
        if (Obj != schema && !FModel->FindNode(Obj))
            return false;
        if (Obj == schema) {
            RefreshSchemaTree();
        } else if (auto *table = qobject_cast<TTableDefinition *>(Obj)) {
            bool renamed = false;
            FModel->UpdateTableNode(table, nullptr, renamed);
            // A new name can change the table's alphabetical place. The part branch below does not
            // reorder.
            if (renamed)
                RestoreOrder(FModel->FindNode(table));
        } else if (auto *part = qobject_cast<TTableDefItemsCollection *>(Obj);
                   part && part->GetTableDef()) {
            bool renamed = false;
            FModel->UpdateTableNode(part->GetTableDef(), part, renamed);
        } else if (auto *collection = qobject_cast<TCollection *>(Obj)) {
            FModel->RefreshCollectionNode(collection);
            RestoreOrder(FModel->FindCollectionNode(collection));
        }
        // A refresh may have replaced the nodes, so the focus is looked up by object first and by
        // the saved position only if that finds nothing.
        TSchemaTreeNode *again = FModel->FindNode(FLastObject);
        FModel->FocusNode(again ? again : FModel->NodeOf(FLastFocused));
        RefreshAssistant();
        return true;
    }
    case nkLocate:
        // The window comes into view only if the object has a node, yet the notification counts as
        // handled either way.
        if (FocusObject(Obj) && OnShowWindow)
            OnShowWindow();
        return true;
    case nkAssist:
        ShowAssistant(Obj);
        // Tested after ShowAssistant, so the window is raised only when the assistant has an
        // object, and not while the tree already has the keyboard focus.
        if (FAssistObject && !FTree->hasFocus() && OnShowWindow)
            OnShowWindow();
        SetAssistantCollapsed(false);
        FocusObject(Obj);
        return true;
    }
    return false;
}
