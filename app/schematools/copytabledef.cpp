/*
 * Gathers parts of other tables in a destination tree and then copies them into one table. The
 * source tree shows the open schema or a schema file loaded into a schema the dialog owns. Picking
 * an item adds a node that refers to the source item and is marked Added; the table itself stays
 * unchanged until accept, which walks the marked nodes and copies their items. The mark thus
 * separates pending copies from the parts the table already has. SetTable has to run before items
 * are picked, because the groups and collections they go to are looked up through the table it
 * stores.
 */
#include "app/schematools/copytabledef.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/options/filedialogs.h"
#include "app/tree/schematree.h"
#include "diagram/document/diagram.h"
#include "diagram/shapes/schemaloader.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/imagelist.h"
#include "ui/editors/editorkinds.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Index of the entry that asks for a file. Entry 0 is the open schema, and entries above 1 are
// file names that LoadFile has added.
const int SFileLines = 1;

// The file dialog of the source list.
const TFileDialogSetup &SourceFileDialog()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const TFileDialogSetup setup{
        QString(),
        QStringLiteral("Database Diagram Files (*.dsd)|*.dsd|Database Schema Files (*.dbs)|*.dbs|"
                       "Database Schema XML Files (*.xml)|*.xml|All Files (*.*)|*.*"),
        QStringLiteral(".dsd")};
    return setup;
}

QTreeView *CreateTree(QWidget *Parent, const char *Name)
{
    auto *tree = new QTreeView(Parent);
    tree->setObjectName(QLatin1String(Name));
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click copies or deletes an item here, so it must not also open or close the node.
    tree->setExpandsOnDoubleClick(false);
    return tree;
}

// The node's rows from the top of the tree: tree order compares them.
QList<int> RowPath(const TSchemaTreeNode *Node)
{
    // The top node has no parent and adds no row. The third child of the second group gives [1,
    // 2], which sorts after its group [1] and before the next group [2].
    QList<int> path;
    for (; Node && Node->Parent; Node = Node->Parent)
        path.prepend(Node->Row());
    return path;
}

// Takes the nodes in the order of the selection model, which need not be the order of the tree;
// callers that depend on tree order sort the list themselves.
QList<TSchemaTreeNode *> SelectedNodes(const TSchemaTree *Model)
{
    QList<TSchemaTreeNode *> nodes;
    for (const QModelIndex &index : Model->Tree()->selectionModel()->selectedRows())
        if (TSchemaTreeNode *node = Model->NodeOf(index))
            nodes.append(node);
    return nodes;
}

} // namespace

// Builds the widgets and shows the open schema as the source. The destination tree stays empty
// until SetTable is called.
TfrmCopyTableDef::TfrmCopyTableDef(TdmSchema *Module, QWidget *Parent)
    : QDialog(Parent), FModule(Module)
{
    setObjectName(QStringLiteral("frmCopyTableDef"));
    setWindowTitle(SCopyTableDefCaption);
    resize(640, 460);

    FSource = new QComboBox(this);
    FSource->setObjectName(QStringLiteral("cbxSrcSource"));
    FSource->addItems({SCurrentSchema, SOpenSchemaFile});
    FSource->setCurrentIndex(0);
    // The activated signal comes from a choice of the user and not from setCurrentIndex, so
    // SelectSource can correct the list without calling itself again. It also comes when the
    // current entry is picked once more, which lets the user open another file while the file
    // entry is current.
    connect(FSource, &QComboBox::activated, this,
            [this](int Index) { RunCommand(this, [this, Index] { SelectSource(Index); }); });

    FSourceTree = CreateTree(this, "vTables");
    FDestTree = CreateTree(this, "vDestTable");
    FSourceModel = new TSchemaTree(FSourceTree, this);
    FDestModel = new TSchemaTree(FDestTree, this);
    for (TSchemaTree *model : {FSourceModel, FDestModel})
        model->SetImages(Module->SchemaIcons());
    // A view has no selection model before it has a data model, so this has to follow the creation
    // of the two tree models.
    for (QTreeView *tree : {FSourceTree, FDestTree})
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TfrmCopyTableDef::UpdateActions);
    // The commands depend on which tree has the focus, and the filter is how the dialog learns of
    // focus changes.
    FSourceTree->installEventFilter(this);
    FDestTree->installEventFilter(this);
    connect(FSourceTree, &QTreeView::doubleClicked, this, [this] { CopySelected(); });
    // The rows are counted because a double-click with a modifier key can leave several selected;
    // those are deleted by the command, not by a double-click.
    connect(FDestTree, &QTreeView::doubleClicked, this, [this] {
        if (FDestTree->selectionModel()->selectedRows().size() == 1)
            DeleteSelected();
    });

    FCopyItem =
        new QAction(Module->Images()->Icon(aiCopyTableItems), QStringLiteral("Copy Item"), this);
    FCopyItem->setObjectName(QStringLiteral("actCopyDefItem"));
    FCopyItem->setToolTip(QStringLiteral("Copy selected item to destination table"));
    FCopyItem->setShortcut(QKeySequence(Qt::Key_Insert));
    connect(FCopyItem, &QAction::triggered, this, &TfrmCopyTableDef::CopySelected);
    FDeleteItem =
        new QAction(Module->Images()->Icon(aiDeleteItem), QStringLiteral("Delete Item"), this);
    FDeleteItem->setObjectName(QStringLiteral("actDeleteDefItem"));
    FDeleteItem->setToolTip(QStringLiteral("Delete selected item from destination table"));
    FDeleteItem->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(FDeleteItem, &QAction::triggered, this, &TfrmCopyTableDef::DeleteSelected);
    for (QTreeView *tree : {FSourceTree, FDestTree}) {
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        tree->addActions({FCopyItem, FDeleteItem});
    }
    // Insert and Delete work while a widget that holds the actions has the focus. In the source
    // list the keys keep their usual meaning.
    for (QAction *action : {FCopyItem, FDeleteItem})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({FCopyItem, FDeleteItem});

    auto *source = new QVBoxLayout;
    auto *sourceLine = new QFormLayout;
    sourceLine->addRow(QStringLiteral("Source:"), FSource);
    source->addLayout(sourceLine);
    source->addWidget(FSourceTree);
    auto *dest = new QVBoxLayout;
    dest->addWidget(toolBar);
    dest->addWidget(FDestTree);
    auto *trees = new QHBoxLayout;
    trees->addLayout(source);
    trees->addLayout(dest);

    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons->addButton(QDialogButtonBox::Help), &QPushButton::clicked, this,
            [this] { RunCommand(this, ShowHelpFile); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCopyTableDef::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCopyTableDef::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(trees);
    layout->addWidget(buttons);

    ShowSchema(Module->DatabaseSchema());
    UpdateActions();
}

TfrmCopyTableDef::~TfrmCopyTableDef()
{
    // The trees are child widgets and outlive the members of this class, while their nodes refer
    // to items of the file's schema. They are emptied first, then the diagram is detached and
    // freed, and the schema goes last.
    FSourceModel->ClearTree(nullptr);
    FDestModel->ClearTree(nullptr);
    if (FFileDiagram)
        FFileDiagram->SetDocument(nullptr);
    FFileDiagram.reset();
    FFileSchema.reset();
}

// A null table empties the tree and leaves no destination.
void TfrmCopyTableDef::SetTable(TTableDefinition *Table)
{
    FTable = Table;
    FDestModel->ClearTree(Table ? Table->GetSchema() : nullptr);
    if (!Table)
        return;
    TSchemaTreeNode *node = FDestModel->AddObjectNode(FDestModel->InvisibleRoot(), Table);
    // The part groups must exist from the start: AddItem finds the group for an item by its
    // collection and drops the item when there is none.
    FDestModel->FetchParts(node);
    FDestModel->ExpandNode(node);
    FDestModel->FocusNode(node);
}

void TfrmCopyTableDef::ShowSchema(TDatabaseSchema *Schema)
{
    FSourceModel->ClearTree(Schema);
    if (!Schema)
        return;
    TSchemaTreeNode *tables = FSourceModel->AddNode(nullptr, QStringLiteral("Tables"), 2, nullptr);
    TSchemaTreeNode *views = FSourceModel->AddNode(nullptr, QStringLiteral("Views"), 20, nullptr);
    QList<TTableDefinition *> sorted;
    TCollection *defs = Schema->GetTableDefs();
    for (int i = 0; i < defs->Count(); ++i)
        sorted.append(static_cast<TTableDefinition *>(defs->Items(i)));
    // Sorts a list of pointers and leaves the schema's own order alone. Names that differ just in
    // case, such as "Orders" and "ORDERS", keep their order in the collection.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto *A, auto *B) {
        return A->GetName().compare(B->GetName(), Qt::CaseInsensitive) < 0;
    });
    for (TTableDefinition *table : sorted)
        FSourceModel->AddObjectNode(table->GetIsView() ? views : tables, table);
    FSourceModel->ExpandNode(tables);
    FSourceModel->FocusNode(tables);
}

void TfrmCopyTableDef::SelectSource(int Index)
{
    if (Index == 0) {
        FUseCurrentSchema = true;
        ShowSchema(FModule->DatabaseSchema());
        return;
    }
    // For a file opened before, the text of the entry is the file name itself, so no dialog is
    // needed and the file is read again.
    QString fileName = Index > SFileLines ? FSource->itemText(Index) : QString();
    if (Index == SFileLines)
        fileName = ExecuteFileDialog(this, SourceFileDialog(), false, QString());
    // The name is empty when the file dialog was cancelled. The list then returns to the file
    // loaded last, or to the open schema if no file has been loaded yet.
    if (!fileName.isEmpty())
        LoadFile(fileName);
    else if (!FFileSchema)
        FSource->setCurrentIndex(0);
    else
        FSource->setCurrentText(FFileName);
    // Taken from the list and not from Index, since a cancelled dialog may have moved the list
    // back to entry 0.
    FUseCurrentSchema = FSource->currentIndex() == 0;
    ShowSchema(FUseCurrentSchema ? FModule->DatabaseSchema() : FFileSchema.get());
}

void TfrmCopyTableDef::LoadFile(const QString &FileName)
{
    // Both are created for the first file and emptied and reused for later ones, so the dialog
    // holds one file at a time.
    if (!FFileSchema) {
        FFileSchema = NewTypedSchema();
        FFileDiagram = std::make_unique<TDiagram>();
    }
    // A new file shows nothing of the one before.
    FSourceModel->ClearTree(nullptr);
    FFileDiagram->Clear();
    FFileSchema->Clear();
    TSchemaLoader loader(FFileSchema.get(), FFileDiagram.get());
    // The loader reports a problem through this callback, which adds the file name to the message.
    loader.OnError = [this, FileName](const QString &Text) {
        FModule->Ask(QMessageBox::Critical, SFileReadError.arg(FileName, Text), QMessageBox::Ok);
    };
    loader.LoadFromFile(FileName);
    FFileName = FileName;
    // A file opened twice keeps a single entry. The comparison is case sensitive, so two spellings
    // of one path count as two files.
    if (FSource->findText(FileName) < 0)
        FSource->addItem(FileName);
    FSource->setCurrentText(FileName);
}

void TfrmCopyTableDef::CopySelected()
{
    QList<TSchemaTreeNode *> nodes = SelectedNodes(FSourceModel);
    // Sorting by row path adds the nodes in the order they are seen in the source tree, whatever
    // order they were clicked in.
    std::sort(nodes.begin(), nodes.end(), [](auto *A, auto *B) { return RowPath(A) < RowPath(B); });
    for (TSchemaTreeNode *node : nodes)
        AddItem(node);
    UpdateActions();
}

void TfrmCopyTableDef::AddItem(TSchemaTreeNode *Node)
{
    // Group and table nodes do not hold a table item, so the cast gives null and they are passed
    // over. For an item, the collection is the one of the destination table that takes its kind,
    // for example its fields for a field.
    auto *item = qobject_cast<TTableCollectionItem *>(Node->Object.data());
    QObject *collection = item ? GetTableCollectionOfKind(item, FTable) : nullptr;
    // An equal collection means the item already belongs to the destination table.
    if (!collection || item->Collection() == collection)
        return;
    TSchemaTreeNode *group = FDestModel->FindNode(collection);
    if (!group)
        return;
    // An item can be pending once; picking it again changes nothing.
    for (const auto &child : group->Children)
        if (child->Object == item)
            return;
    // The caption names the table of origin, so a field Name of table Orders appears as
    // "Orders.Name" and cannot be mistaken for the destination's own Name.
    const QString caption = item->GetTableDef()->GetDisplayName() + u'.' + item->GetDisplayName();
    TSchemaTreeNode *added = FDestModel->AddNode(group, caption, -1, item);
    added->Added = true;
    FDestModel->ExpandNode(group);
    // Extends the selection instead of replacing it, so that after a copy of several items the new
    // nodes are selected together.
    FDestTree->selectionModel()->select(FDestModel->IndexOf(added),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FDestTree->scrollTo(FDestModel->IndexOf(added));
}

void TfrmCopyTableDef::DeleteSelected()
{
    const QList<TSchemaTreeNode *> nodes = SelectedNodes(FDestModel);
    if (nodes.isEmpty())
        return;
    // The node after the first selected one takes the selection.
    const QModelIndex first = FDestModel->IndexOf(nodes.first());
    // A persistent index follows its row while rows above it are removed, and becomes invalid when
    // its own row is deleted.
    QPersistentModelIndex next = FDestTree->indexBelow(first);
    FDestTree->selectionModel()->clearSelection();
    for (TSchemaTreeNode *node : nodes)
        if (node->Added)
            FDestModel->DeleteNode(node);
    if (!next.isValid())
        next = first;
    if (TSchemaTreeNode *node = FDestModel->NodeOf(next))
        FDestModel->FocusNode(node);
    UpdateActions();
}

int TfrmCopyTableDef::CopyItems()
{
    // The items are gathered before the first one is copied, so the walk over the tree is over by
    // the time CopyItem asks questions and notifies editors.
    QList<TSchemaCollectionItem *> items;
    // A std::function is needed because the lambda calls itself. It visits a node before its
    // children, so items are copied in the order shown.
    const std::function<void(const TSchemaTreeNode *)> collect = [&](const TSchemaTreeNode *Node) {
        for (const auto &child : Node->Children) {
            auto *item = qobject_cast<TSchemaCollectionItem *>(child->Object.data());
            if (child->Added && item)
                items.append(item);
            collect(child.get());
        }
    };
    collect(FDestModel->InvisibleRoot());
    int copied = 0;
    for (TSchemaCollectionItem *item : items)
        if (CopyItem(item))
            ++copied;
    // Skipped items are not counted; accept keeps the dialog open when the result is 0.
    return copied;
}

bool TfrmCopyTableDef::CopyItem(TSchemaCollectionItem *Source)
{
    // The collection is looked up again for the item's kind, and an item the table has no place
    // for is reported as not copied.
    auto *dest = qobject_cast<TSchemaItemsCollection *>(GetTableCollectionOfKind(Source, FTable));
    if (!dest)
        return false;
    TSchemaCollectionItem *existing = dest->Find(Source->GetName());
    // Without a name clash the answer counts as Yes and a new item is added. With one, Yes
    // overwrites the existing item, No adds a second item under a unique name, and Cancel skips
    // this item while CopyItems goes on with the next.
    const QMessageBox::StandardButton answer =
        existing ? FModule->Ask(QMessageBox::Question, SOverrideItem.arg(Source->GetName()),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                 : QMessageBox::Yes;
    if (answer == QMessageBox::Cancel)
        return false;
    int keptId = 0;
    TSchemaCollectionItem *copy = existing;
    if (existing && answer == QMessageBox::Yes) {
        // Remembered before Assign overwrites the item.
        keptId = existing->GetItemID();
        copy->Assign(Source);
    } else {
        copy = static_cast<TSchemaCollectionItem *>(dest->Add());
        copy->Assign(Source);
        // The new name is set after Assign, which would otherwise put the clashing name back.
        if (answer == QMessageBox::No)
            copy->SetName(copy->GetUniqueName(Source->GetName()));
    }
    // A relation end is one side of a relationship, so copying it also affects the master table.
    // The relationship is brought up to date first, then the editors hear of it and of the master;
    // the destination table is announced later by accept.
    if (auto *relation = qobject_cast<TRelation *>(copy))
        if (TRelationship *relationship = relation->GetRelationship()) {
            relationship->UpdateRelations();
            FModule->ObjectEditors()->Notify(relationship, nkAdded, QString());
            FModule->ObjectEditors()->Notify(relationship->GetTable(rsMaster), nkRefresh,
                                             QString());
        }
    // An overwritten item with ID 17 has 17 again afterwards, whatever Assign did to it. An added
    // item is set to 0.
    copy->SetItemID(keptId);
    return true;
}

void TfrmCopyTableDef::accept()
{
    // The count is also 0 when the user cancelled at each question, and then too the dialog stays
    // open with its nodes.
    if (CopyItems() == 0) {
        FModule->Ask(QMessageBox::Warning, SNoItemsToCopy, QMessageBox::Ok);
        return;
    }
    // One refresh for the whole table after the last item, not one for each.
    FModule->ObjectEditors()->Notify(FTable, nkRefresh, QString());
    QDialog::accept();
}

bool TfrmCopyTableDef::eventFilter(QObject *Watched, QEvent *Event)
{
    // Moving the focus between the trees changes no selection, so the selection signals alone
    // would leave the commands in the wrong state. The event is passed on in either case.
    if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)
        UpdateActions();
    return QDialog::eventFilter(Watched, Event);
}

void TfrmCopyTableDef::UpdateActions()
{
    const QList<TSchemaTreeNode *> dest = SelectedNodes(FDestModel);
    const TSchemaTreeNode *focused = FDestModel->FocusedNode();
    // Copying needs the focus in the source tree, deleting needs it in the destination tree, so
    // the two are never enabled together. With several rows selected, Delete is offered without
    // looking at their marks, since DeleteSelected skips unmarked nodes; a single one must be a
    // pending copy.
    FCopyItem->setEnabled(FSourceTree->hasFocus() && FSourceTree->selectionModel()->hasSelection());
    FDeleteItem->setEnabled(FDestTree->hasFocus() &&
                            (dest.size() > 1 || (focused && focused->Added)));
}

bool CopyTableDefinition(TdmSchema *Module, TTableDefinition *Table, QWidget *Parent)
{
    // The table must not be null, as its name goes into the title. By the time exec returns
    // Accepted the items have been copied.
    TfrmCopyTableDef dialog(Module, Parent);
    dialog.SetTable(Table);
    dialog.setWindowTitle(SCopyTableDefTo.arg(Table->GetName()));
    return dialog.exec() == QDialog::Accepted;
}
