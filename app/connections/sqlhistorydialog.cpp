/*
 * Lists SQL console runs in a grid above a read-only text panel and returns the record the user
 * picks. Fill copies the matching record pointers from the history into FItems, in the same order
 * as the grid rows, so a row number is also an index into FItems. Moving the current row or
 * choosing another connection refreshes the text panel through ShowCurrent. The panel keeps a
 * wished height until it is first shown, and only then can the splitter apply it.
 */
#include "app/connections/sqlhistorydialog.h"

#include "app/common/fillers.h"
#include "app/options/sqlhistory.h"
#include "data/connections/databasedescription.h"
#include "rtl/objects/stringlist.h"
#include "ui/controls/combo.h"
#include "ui/settings/formsettings.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

TSQLTextPanel::TSQLTextPanel(QSplitter *Splitter) : QWidget(Splitter), FSplitter(Splitter)
{
    setObjectName(QStringLiteral("dpSQL"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("edtSQL"));
    FMemo->setReadOnly(true);
    layout->addWidget(FMemo);
}

// Before the first show the widget's own height means nothing yet, so the wished one is returned.
// Afterwards the real height is, which includes what the user dragged the splitter to.
int TSQLTextPanel::GetPanelHeight() const
{
    return FShown ? height() : FHeight;
}

void TSQLTextPanel::SetPanelHeight(int Value)
{
    // Zero or a negative height is ignored and the earlier one stays, 120 at the start.
    if (Value <= 0)
        return;
    FHeight = Value;
    if (FShown)
        ApplyHeight();
}

void TSQLTextPanel::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Only the first show applies the stored height; later shows leave the split as the user has
    // it.
    if (!FShown) {
        FShown = true;
        ApplyHeight();
    }
}

void TSQLTextPanel::ApplyHeight()
{
    const QList<int> sizes = FSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The list keeps at least its minimum height. With 400 in total, a wished height of 350 and a
    // list minimum of 75, the panel gets 325 and the list 75. FHeight itself is not reduced.
    const int height = std::min(FHeight, total - FSplitter->widget(0)->minimumSizeHint().height());
    if (sizes.size() == 2 && height > 0)
        FSplitter->setSizes({total - height, height});
}

TdlgSQLHistory::TdlgSQLHistory(TDovSQLHistory *History, TDovDatabaseDescription *Database,
                               QWidget *parent)
    : QDialog(parent), FHistory(History), FDatabase(Database)
{
    setObjectName(QStringLiteral("dlgSQLHistory"));
    setWindowTitle(QStringLiteral("SQL History"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    FSelect = toolBar->addAction(QStringLiteral("Select item"), this, &QDialog::accept);
    // Esc closes the dialog as a dialog's key, which a dropped list takes
    // first to close itself.
    QAction *close = toolBar->addAction(QStringLiteral("Close history"), this, &QDialog::reject);
    FConnections = NewAutoWidthCombobox(this);
    // A long connection name widens the dropped list, not the box, which so
    // stays in the tool bar at the dialog's size.
    FConnections->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FConnections->setMinimumContentsLength(16);
    FillDatabaseNameCombo(Database ? Database->DatabaseName : QString(), FConnections);
    // The null data of this entry is what the activated handler turns into a null FDatabase,
    // meaning no filter.
    FConnections->insertItem(0, SAllConnections, QVariant::fromValue<void *>(nullptr));
    // Without a connection the box starts with nothing chosen, though the grid lists every record.
    if (!Database)
        FConnections->setCurrentIndex(-1);
    toolBar->addWidget(FConnections);
    // The activated signal comes only from the user's choice, so the index changes made above do
    // not trigger a Fill.
    connect(FConnections, &QComboBox::activated, this, [this](int Index) {
        FDatabase =
            static_cast<TDovDatabaseDescription *>(FConnections->itemData(Index).value<void *>());
        Fill();
    });
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);
    FGrid = new QTableWidget(0, 2, splitter);
    FGrid->setObjectName(QStringLiteral("cvSQL"));
    FGrid->setHorizontalHeaderLabels({QStringLiteral("SQL"), QStringLiteral("Result")});
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 400);
    FGrid->verticalHeader()->setDefaultSectionSize(32);
    FGrid->setWordWrap(false);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter and a double click.
    connect(FGrid, &QTableWidget::activated, this, [this] {
        // An empty list disables the action, and this check keeps the grid from accepting the
        // dialog then too.
        if (FSelect->isEnabled())
            accept();
    });
    connect(FGrid, &QTableWidget::currentCellChanged, this, &TdlgSQLHistory::ShowCurrent);
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popHistory"));
    FPopup->addActions({FSelect, close});
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Point) { FPopup->popup(FGrid->viewport()->mapToGlobal(Point)); });
    FPanel = new TSQLTextPanel(splitter);
    // Extra height from resizing the dialog goes to the list, while the panel keeps its own.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    Fill();

    // Only the SQL panel's height is kept: the dialog opens in the middle.
    auto *settings = new TDovFormSettings(this);
    settings->SetSettings({});
    // The key joins the panel's object name and its Height property, so renaming either one loses
    // the stored height.
    settings->GetCustomProps()->Add(QStringLiteral("dpSQL.Height"));
    settings->Loaded();
}

QPlainTextEdit *TdlgSQLHistory::Memo() const
{
    return FPanel->Memo();
}

void TdlgSQLHistory::Fill()
{
    // An id of -1 switches the filter off.
    const int id = FDatabase ? FDatabase->GetID() : -1;
    FItems.clear();
    for (int i = 0; i < FHistory->Count(); ++i)
        if (id == -1 || FHistory->Items(i)->ConnectionID == id)
            FItems.prepend(FHistory->Items(i));
    FGrid->setRowCount(int(FItems.size()));
    QStringList numbers;
    for (int row = 0; row < FItems.size(); ++row) {
        const TSQLHistoryItem *item = FItems.at(row);
        auto *sql = new QTableWidgetItem(item->SQL);
        sql->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *result = new QTableWidgetItem(item->Date + QStringLiteral("\r\n") + item->Result);
        result->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        FGrid->setItem(row, 0, sql);
        FGrid->setItem(row, 1, result);
        // Numbers count down so that the oldest listed record is 1: with three records, rows 0, 1
        // and 2 are labelled 3, 2 and 1.
        numbers.append(QString::number(FItems.size() - row));
    }
    FGrid->setVerticalHeaderLabels(numbers);
    FSelect->setEnabled(!FItems.isEmpty());
    if (!FItems.isEmpty())
        FGrid->setCurrentCell(0, 0);
    // Called directly because the grid sends no change signal when cell 0,0 was already current,
    // and the panel would otherwise keep the text of the former filter. With an empty list it
    // clears the text.
    ShowCurrent();
}

TSQLHistoryItem *TdlgSQLHistory::Selected() const
{
    const int row = FGrid->currentRow();
    // The grid reports row -1 when it has no current cell; the upper bound covers moments when
    // grid and FItems differ in length.
    return row >= 0 && row < FItems.size() ? FItems.at(row) : nullptr;
}

void TdlgSQLHistory::ShowCurrent()
{
    const TSQLHistoryItem *item = Selected();
    Memo()->setPlainText(item ? item->SQL : QString());
}

TSQLHistoryItem *ShowSQLHistory(TDovDatabaseDescription *Database, QWidget *Parent)
{
    TdlgSQLHistory dialog(SQLHistory(), Database, Parent);
    // The record is read while the dialog still exists. The pointer comes from the history, not
    // from the dialog, so it outlives this function.
    return dialog.exec() == QDialog::Accepted ? dialog.Selected() : nullptr;
}
