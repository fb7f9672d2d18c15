/*
 * Lists the schema's tables that the current page does not show yet and places the chosen ones on
 * it. FillList rebuilds the list whenever the filter changes and stores a table pointer in each
 * item, which PlaceTable reads back. OK places the selected items and closes; a double click
 * places one and leaves the dialog open. Both run through PlaceTables, which hands the work to the
 * window and then refreshes the view.
 */
#include "diagram/dialogs/addtodiagram.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/editorwindow.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// FPageEmpty is read once, before anything is placed, and the methods below do not change it.
// Tables placed by a double click therefore do not switch off the automatic layout for those that
// follow.
TfrmAddToDiagram::TfrmAddToDiagram(TDatabaseSchema *Schema, IDiagramEditorWindow *Window,
                                   QWidget *Parent)
    : QDialog(Parent), FSchema(Schema), FWindow(Window),
      FPageEmpty(Window->GetPage()->GetObjectCount() == 0)
{
    setWindowTitle(QStringLiteral("Add to diagram"));
    setSizeGripEnabled(true);
    setMinimumSize(340, 240);
    auto *layout = new QVBoxLayout(this);
    lvTables = new QTreeWidget(this);
    lvTables->setObjectName(QStringLiteral("lvTables"));
    lvTables->setColumnCount(1);
    lvTables->setHeaderLabels({QStringLiteral("Table or View")});
    lvTables->setRootIsDecorated(false);
    lvTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvTables->setSortingEnabled(true);
    lvTables->sortByColumn(0, Qt::AscendingOrder);
    lvTables->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *selectAll = new QAction(QStringLiteral("Select All"), lvTables);
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Limits Ctrl+A to the list, so that in the filter box it still selects the text.
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, lvTables, &QTreeWidget::selectAll);
    auto *selectNone = new QAction(QStringLiteral("Select None"), lvTables);
    connect(selectNone, &QAction::triggered, lvTables, &QTreeWidget::clearSelection);
    lvTables->addActions({selectAll, selectNone});
    layout->addWidget(lvTables);

    auto *filterRow = new QHBoxLayout;
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    auto *filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(edtFilter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(edtFilter);
    layout->addLayout(filterRow);
    cbAddRelations = new QCheckBox(QStringLiteral("Add corresponding relations"), this);
    cbAddRelations->setChecked(true);
    layout->addWidget(cbAddRelations);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edtFilter, &QLineEdit::textChanged, this, &TfrmAddToDiagram::FillList);
    connect(lvTables, &QTreeWidget::itemDoubleClicked, this, &TfrmAddToDiagram::ItemDoubleClicked);
    // Comes last because it reads the filter box, which must exist by then.
    FillList();
}

namespace {

// Whether a shape of the page shows the table. The shapes that show a table
// are filed in the page's name index under its name: the page is not looked
// through for each table.
bool ShownOnPage(const TDiagramPage *Page, TTableDefinition *Table)
{
    const std::vector<TDiagramObject *> named = Page->FindKeyedObjects(Table->GetName());
    // The name only narrows the search; a shape filed under the same name counts only if it refers
    // to this very table.
    return std::any_of(named.begin(), named.end(),
                       [Table](const TDiagramObject *Shape) { return Shape->RefersToItem(Table); });
}

} // namespace

void TfrmAddToDiagram::FillList()
{
    // Clearing drops the selection as well, so tables selected under an earlier filter are not
    // placed by OK.
    lvTables->clear();
    const TDiagramPage *page = FWindow->GetPage();
    // Both sides are put in upper case, so "ord" finds "Orders"; an empty filter lets each name
    // through.
    const QString filter = edtFilter->text().toUpper();
    TTableDefinitions *tables = FSchema->GetTableDefs();
    // Made whole before they join the sorted list, which then sorts once.
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        // The filter looks at the name, though the list shows the display name. It is tested
        // first, which spares the page lookup for tables it rejects.
        if (!table->GetName().toUpper().contains(filter) || ShownOnPage(page, table))
            continue;
        auto *item = new QTreeWidgetItem({table->GetDisplayName()});
        // Stored as a QObject pointer because PlaceTable asks the variant for exactly that type.
        // The item does not own the table, which must live as long as the list.
        item->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(table));
        item->setIcon(0, FWindow->TableIcon(table));
        items.append(item);
    }
    lvTables->addTopLevelItems(items);
}

void TfrmAddToDiagram::PlaceTable(QTreeWidgetItem *Item)
{
    auto *table = qobject_cast<TTableDefinition *>(Item->data(0, Qt::UserRole).value<QObject *>());
    bool existed = false;
    FWindow->AddTableView(table, FNextPos, cbAddRelations->isChecked(), false, existed);
    // On a page that began empty the tables are staggered: the third is offered a place 40 right
    // of and 40 below the first. Otherwise the position stays the same for all.
    if (FPageEmpty)
        FNextPos += QPoint(20, 20);
}

void TfrmAddToDiagram::PlaceTables(const std::function<void()> &Work)
{
    // The automatic layout of an empty page lays out the lines as well.
    using TAfterPlacing = IDiagramEditorWindow::TAfterPlacing;
    FWindow->PlaceTables(Work, FPageEmpty ? TAfterPlacing::AutoLayout : TAfterPlacing::LayOutLines);
    // A page may have no control, and then there is no selection to clear and nothing to repaint.
    if (IDiagramView *view = FWindow->GetPage()->GetControl()) {
        view->ClearSelection();
        view->Repaint();
    }
    // Follows the placing, so the layout sees the new tables; on a page that began empty it runs
    // again after each double click.
    if (FPageEmpty)
        FWindow->AutoLayoutTables();
}

void TfrmAddToDiagram::accept()
{
    // Walking the items from the top places the tables in the list's sorted order, which
    // selectedItems() does not promise. With nothing selected no table is placed, but the layout
    // steps still run.
    PlaceTables([this] {
        for (int i = 0; i < lvTables->topLevelItemCount(); ++i)
            if (QTreeWidgetItem *item = lvTables->topLevelItem(i); item->isSelected())
                PlaceTable(item);
    });
    QDialog::accept();
}

void TfrmAddToDiagram::ItemDoubleClicked(QTreeWidgetItem *Item)
{
    PlaceTables([this, Item] { PlaceTable(Item); });
    // Deleted only after placing, since PlaceTable reads the table from the item. Deleting it also
    // takes it out of the list, so the table cannot be chosen again.
    delete Item;
}

void AddTablesToDiagram(TDatabaseSchema *Schema, IDiagramEditorWindow *Window)
{
    // Centred on the window it is opened from.
    TfrmAddToDiagram dialog(Schema, Window, QApplication::activeWindow());
    // The result is not needed, as the dialog places the tables itself.
    dialog.exec();
}
