// The tree window's commands, its pop-up menu and its find box.
#include "app/tree/schematreeview.h"

#include "app/common/categories.h"
#include "app/common/editorcommon.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/document/schemaactions.h"
#include "app/tree/schematree.h"

#include "diagram/dialogs/pagedialog.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/combo.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

namespace {

// Key releases in the find box that change its text update the matches.
class TFindKeys : public QObject
{
public:
    // The window is the parent, so Qt deletes the filter together with it.
    TFindKeys(TfrmSchemaTreeView *Window) : QObject(Window), FWindow(Window) {}

protected:
    // Watches only and returns false in every case, so the find box still handles all its keys
    // itself.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // By the time a key is released, the box has taken in the key press, so its text is
        // current.
        if (Event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return false;
        // These two change the text but carry no printable character, so the test below would miss
        // them.
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            break;
        default:
            // Arrow and modifier keys have no printable text and do not start a new search.
            if (key->text().isEmpty() || !key->text().at(0).isPrint())
                return false;
        }
        // The cast relies on the filter being installed on the find box alone, as CreateActions
        // does.
        FWindow->UpdateFindList(static_cast<TDovCombo *>(Watched)->text());
        return false;
    }

private:
    TfrmSchemaTreeView *FWindow;
};

// Derived classes count as well, and a null object matches none.
bool IsOneOf(const QObject *Obj, std::initializer_list<const QMetaObject *> Classes)
{
    for (const QMetaObject *meta : Classes)
        if (Obj && Obj->metaObject()->inherits(meta))
            return true;
    return false;
}

} // namespace

// Creates the commands, both menus and the connections. The tree must already have its model,
// because the selection model connected below belongs to it.
void TfrmSchemaTreeView::CreateActions()
{
    // Every command made here goes through Run and is added to the tree, which is what lets its
    // shortcut work while the tree has the focus.
    const auto make = [this](const QString &Caption, const QKeySequence &Key,
                             std::function<void()> Command) {
        auto *action = new QAction(Caption, this);
        action->setShortcut(Key);
        // Keys act while the tree has the focus (Enter in the find box
        // does not open anything).
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
        FTree->addAction(action);
        return action;
    };
    actProperties =
        make(QStringLiteral("Properties"), QKeySequence(Qt::Key_Return), [this] { Properties(); });
    // The node-dependent New item runs the module's command it stands for.
    actNewItem = make(QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] {
        // The command is looked up when triggered, not when the menu opens, so the shortcut also
        // fits the node focused at that moment.
        if (QAction *command =
                NewItemFor(FModel->GetSelectedObject(),
                           FModel->FocusedNode() ? FModel->FocusedNode()->Caption : QString()))
            command->trigger();
    });
    actObjectAssistant =
        make(QStringLiteral("Object Assistant"), QKeySequence(Qt::SHIFT | Qt::Key_Return), [this] {
            dmSchema()->DocumentEditors()->Notify(FModel->GetSelectedObject(), nkAssist, QString());
        });
    actAddToDiagram =
        make(QStringLiteral("Add to diagram"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
            // Anything that is not a schema collection item is passed over silently.
            if (auto *item = qobject_cast<TSchemaCollectionItem *>(FModel->GetSelectedObject()))
                dmSchema()->AddToActiveDiagram(item);
        });
    actFindOnDiagram = make(
        QStringLiteral("Find on diagram"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
        [this] { dmSchema()->FindOnDiagram(DiagramObject(FModel->GetSelectedObject()), false); });
    actDelete = make(QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                     [this] { DeleteSelected(); });
    actRefresh = make(QStringLiteral("&Refresh Schema"), QKeySequence(Qt::Key_F5),
                      [this] { RefreshSchemaTree(); });
    actSort = make(QStringLiteral("Sort objects &alphabetically"), QKeySequence(),
                   [this] { SortSelected(); });
    actShowFind = make(QStringLiteral("Show Find Panel"), QKeySequence(), [this] {
        // A checkable action switches its state before triggered is emitted, so this already reads
        // the new state. The text is cleared both on showing and on hiding.
        FFindBox->setVisible(actShowFind->isChecked());
        FFindBox->clear();
    });
    actShowFind->setCheckable(true);
    // Setting the check mark from code does not emit triggered, so the handler above does not run
    // here.
    actShowFind->setChecked(true);

    FNewSchemaObject = new QMenu(QStringLiteral("&New Schema Object"), this);
    FNewSchemaObject->setObjectName(QStringLiteral("popNewSchemaObject"));
    // Without the module there are no commands to offer, and the menu stays empty.
    if (dmSchema()) {
        const TSchemaActions *actions = dmSchema()->Actions();
        FNewSchemaObject->addActions({actions->actAddTable, actions->actAddEnum,
                                      actions->actAddDomain, actions->actAddSequence,
                                      actions->actAddStoredProc, actions->actAddFunction,
                                      actions->actAddView, actions->actAddSQLScript});
        // The menu is built anew each time it opens.
        connect(FNewSchemaObject, &QMenu::aboutToShow, this,
                [this] { dmSchema()->BuildNewObjectMenu(FNewSchemaObject); });
    }
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popSchemaTree"));
    FPopup->addActions({actProperties, actNewItem});
    FPopup->addSeparator();
    FPopup->addMenu(FNewSchemaObject);
    FPopup->addActions({actObjectAssistant, actAddToDiagram, actFindOnDiagram});
    FPopup->addSeparator();
    FPopup->addAction(actDelete);
    FPopup->addSeparator();
    FPopup->addActions({actRefresh, actSort});
    // The find box is shown and hidden from here.
    FPopup->addSeparator();
    FPopup->addAction(actShowFind);
    connect(FPopup, &QMenu::aboutToShow, this, [this] { PopupAboutToShow(); });
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the tree widget.
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](QPoint Position) { FPopup->popup(FTree->viewport()->mapToGlobal(Position)); });
    connect(FTree, &QAbstractItemView::doubleClicked, this,
            [this] { Run([this] { Properties(); }); });
    // The assistant follows the current node only while the tree has the focus. A change made from
    // elsewhere, such as the find box, updates the commands but leaves the assistant as it is.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        UpdateActions();
        if (FTree->hasFocus() && !AssistantCollapsed())
            ShowAssistant(FModel->GetSelectedObject());
    });
    // A model reset clears the selection without emitting currentChanged, so the commands need
    // this connection to notice it.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });

    FFindBox->installEventFilter(new TFindKeys(this));
    FFindBox->OnSelect = [this](QObject *) {
        // The box's index leads directly into FFindMatches, which UpdateFindList fills in the same
        // order. The range is checked because nothing may be chosen, and the tree takes the focus
        // only if the object's node was found.
        const int index = FFindBox->GetItemIndex();
        if (index >= 0 && index < FFindMatches.size() && FocusObject(FFindMatches[index]))
            FTree->setFocus();
    };
    UpdateActions();
}

void TfrmSchemaTreeView::Run(const std::function<void()> &Command)
{
    RunCommand(this, Command);
}

// Chooses the command that makes another object like the focused one, whether the node is a single
// object or its collection. Null means there is nothing to make, which hides the menu item and
// disables the action.
QAction *TfrmSchemaTreeView::NewItemFor(QObject *Obj, const QString &Caption) const
{
    if (!dmSchema() || !Obj)
        return nullptr;
    const TSchemaActions *actions = dmSchema()->Actions();
    // Tables and views share one collection object, so only the node's caption can tell which of
    // them is meant.
    if (qobject_cast<TTableDefinitions *>(Obj))
        return Caption == QLatin1String("Views") ? actions->actAddView : actions->actAddTable;
    // For a single object the caption is not needed, because the table knows whether it is a view.
    if (const auto *table = qobject_cast<TTableDefinition *>(Obj))
        return table->GetIsView() ? actions->actAddView : actions->actAddTable;
    if (IsOneOf(Obj, {&TDomain::staticMetaObject, &TDomains::staticMetaObject}))
        return actions->actAddDomain;
    if (IsOneOf(Obj, {&TSequence::staticMetaObject, &TSequences::staticMetaObject}))
        return actions->actAddSequence;
    if (IsOneOf(Obj, {&TStoredProcDefinition::staticMetaObject,
                      &TStoredProcDefinitions::staticMetaObject}))
        return actions->actAddStoredProc;
    if (IsOneOf(Obj, {&TEnumeration::staticMetaObject, &TEnumerations::staticMetaObject}))
        return actions->actAddEnum;
    if (IsOneOf(Obj, {&TSQLScript::staticMetaObject, &TSQLScripts::staticMetaObject}))
        return actions->actAddSQLScript;
    if (IsOneOf(Obj, {&TDiagram::staticMetaObject, &TDiagramPage::staticMetaObject}))
        return actions->actAddDiagramPage;
    // The schema's root, categories and the parts of tables end here.
    return nullptr;
}

void TfrmSchemaTreeView::PopupAboutToShow()
{
    // The commands are checked again on opening, since the focused object may have changed without
    // the focus moving.
    UpdateActions();
    const TSchemaTreeNode *node = FModel->FocusedNode();
    const QAction *command = node ? NewItemFor(node->Object, node->Caption) : nullptr;
    actNewItem->setVisible(command != nullptr);
    if (command) {
        // The item borrows the text and icon of the command it stands for, so over a domain it
        // reads as the command that adds domains.
        actNewItem->setText(command->text());
        actNewItem->setIcon(command->icon());
    }
}

// Turns the selected object into one to look for on a diagram: a relationship becomes its detail
// relation, and parts and their items become the table that holds them.
QObject *TfrmSchemaTreeView::DiagramObject(QObject *Obj) const
{
    if (auto *relationship = qobject_cast<TRelationship *>(Obj))
        return relationship->GetRelation(rsDetail);
    // This test precedes those for table-owned classes, so a relation stands for itself whatever
    // it derives from.
    if (qobject_cast<TTableDefinition *>(Obj) || qobject_cast<TRelation *>(Obj))
        return Obj;
    if (auto *part = qobject_cast<TTableDefItemsCollection *>(Obj))
        return part->GetTableDef();
    if (auto *owned = qobject_cast<TTableCollectionItem *>(Obj))
        return owned->GetTableDef();
    // Other objects, and null, are passed on unchanged.
    return Obj;
}

// Sets which commands are enabled from the focused node. Disabling also stops their shortcuts, so
// this must run after every change of focus and after a reset.
void TfrmSchemaTreeView::UpdateActions()
{
    const TSchemaTreeNode *node = FModel->FocusedNode();
    QObject *obj = node ? node->Object.data() : nullptr;
    const bool item = qobject_cast<TSchemaCollectionItem *>(obj) != nullptr;
    // The diagrams node counts as a page here, so it too has properties and can be deleted.
    const bool page = IsOneOf(obj, {&TDiagram::staticMetaObject, &TDiagramPage::staticMetaObject});
    const bool tableDef = qobject_cast<TTableDefinition *>(obj) != nullptr;
    const bool part = qobject_cast<TTableDefItemsCollection *>(obj) != nullptr;
    actProperties->setEnabled(
        qobject_cast<TDatabaseSchema *>(obj) || page || item || obj == FModel->TriggersCategory() ||
        IsOneOf(obj, {&TFieldDefinitions::staticMetaObject, &TIndexDefinitions::staticMetaObject,
                      &TRelations::staticMetaObject, &TTriggerDefinitions::staticMetaObject,
                      &TTableConstraints::staticMetaObject, &TDomains::staticMetaObject,
                      &TSequences::staticMetaObject}));
    actObjectAssistant->setEnabled(item || part);
    actAddToDiagram->setEnabled(
        tableDef || IsOneOf(obj, {&TRelation::staticMetaObject, &TRelationship::staticMetaObject}));
    actFindOnDiagram->setEnabled(
        tableDef || part ||
        IsOneOf(obj, {&TRelationship::staticMetaObject, &TFieldDefinition::staticMetaObject,
                      &TIndexDefinition::staticMetaObject, &TTriggerDefinition::staticMetaObject,
                      &TRelation::staticMetaObject}));
    actDelete->setEnabled(item || page);
    // Sorting gives a whole collection a new order, which has no single node to show it once
    // objects are spread over categories.
    actSort->setEnabled(obj && IsTopLevelCollectionObject(obj) &&
                        !(FModel->Options() & stoByCategory));
    actNewItem->setEnabled(node && NewItemFor(obj, node->Caption));
}

// Opens what suits the object: an editor, a page's properties or the edit dialog.
void TfrmSchemaTreeView::Properties()
{
    QObject *obj = FModel->GetSelectedObject();
    // A double click arrives here without going through the action, so its enabled state has to be
    // tested again.
    if (!obj || !actProperties->isEnabled())
        return;
    TdmSchema *module = dmSchema();
    try {
        if (auto *diagram = qobject_cast<TDiagram *>(obj)) {
            // A diagram opens its first page; if it has none, one is created.
            TDiagramPage *page =
                diagram->PageCount() > 0 ? diagram->Pages(0) : module->CreateDiagramPage(QString());
            module->DocumentEditors()->OpenEditor(page, true);
        } else if (auto *page = qobject_cast<TDiagramPage *>(obj)) {
            // The first call on a page brings up its editor. Called again while that editor is
            // active, it shows the page's properties.
            TDovEditor *active = module->DocumentEditors()->GetActiveEditor();
            if (active && active->GetObj() == page) {
                // The document counts as modified only if the dialog reports a change.
                if (EditPageProperties(page, active))
                    module->SetModified();
            } else {
                module->DocumentEditors()->OpenEditor(page, true);
            }
        } else if (auto *table = qobject_cast<TTableDefinition *>(obj)) {
            module->EditTable(table);
        } else {
            module->EditObject(obj, true);
        }
    } catch (const EEditorError &) {
        // A class without an editor is not opened.
    }
}

void TfrmSchemaTreeView::DeleteSelected()
{
    TSchemaTreeNode *node = FModel->FocusedNode();
    if (!node)
        throw Exception(SSelectedNodeNotFound);
    TSchemaTreeNode *parent = node->Parent;
    const int row = node->Row();
    // The neighbours are held as persistent indexes, which follow row changes and become invalid
    // when their node goes. Plain node pointers could be left dangling by the deletion.
    const QPersistentModelIndex next =
        row + 1 < parent->ChildCount() ? FModel->IndexOf(parent->Child(row + 1)) : QModelIndex();
    const QPersistentModelIndex previous =
        row > 0 ? FModel->IndexOf(parent->Child(row - 1)) : QModelIndex();
    const QPersistentModelIndex up = FModel->IndexOf(parent);
    // If nothing was deleted, the focus stays where it is.
    if (!dmSchema()->DeleteObject(node->Object, true, true, true, true))
        return;
    // Deleting row 2 of 0 to 3 focuses the former row 3. Without a next row it is the previous
    // one, and without either the parent. Neighbours that vanished in the same deletion are
    // skipped.
    for (const QPersistentModelIndex &index : {next, previous, up})
        if (index.isValid()) {
            FModel->FocusNode(FModel->NodeOf(index));
            break;
        }
}

void TfrmSchemaTreeView::SortSelected()
{
    TSchemaTreeNode *node = FModel->FocusedNode();
    if (!node || (FModel->Options() & stoByCategory))
        return;
    // With an item focused its siblings are sorted, so the command works from a single table as
    // well as from the "Tables" node.
    FModel->ReorderItems(qobject_cast<TCollectionItem *>(node->Object) ? node->Parent : node);
}

// Lists the schema's items whose name contains Text. An empty text empties the list.
void TfrmSchemaTreeView::UpdateFindList(const QString &Text)
{
    // Both sides are turned to upper case, so "ord" finds "Orders" as well as "RecordId".
    const QString find = Text.toUpper();
    FFindMatches.clear();
    QStringList captions;
    if (!find.isEmpty() && dmSchema())
        dmSchema()->DatabaseSchema()->ForEachItem(
            &TSchemaCollectionItem::staticMetaObject, false, nullptr,
            [this, &find, &captions](TDatabaseSchema *, TSchemaCollectionItem *Item, void *,
                                     bool &) {
                if (!Item->GetName().toUpper().contains(find))
                    return;
                QString caption = Item->GetName();
                // The same name can occur in many tables, so the owner is added: a field Id of
                // Orders is listed as "Id . Orders".
                if (const auto *owned = qobject_cast<TTableCollectionItem *>(Item);
                    owned && owned->GetTableDef())
                    caption += QStringLiteral(" . ") + owned->GetTableDef()->GetName();
                // Objects and captions are added in pairs, because the choice in the box is taken
                // back to its object by position alone.
                FFindMatches << Item;
                captions << caption;
            });
    QList<int> images;
    images.reserve(FFindMatches.size());
    // One image for each match, in the same order, so that the images line up with the captions
    // given to the box.
    for (QObject *match : std::as_const(FFindMatches))
        images << GetObjectImageIndex(match);
    FFindBox->SetImages(dmSchema() ? dmSchema()->SchemaIcons() : nullptr);
    FFindBox->SetItems(captions, images);
}
