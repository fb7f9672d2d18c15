#include "app/connections/sqlhistorydialog.h"

#include "app/common/fillers.h"
#include "app/options/sqlhistory.h"
#include "data/connections/databasedescription.h"
#include "ui/controls/combo.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

TdlgSQLHistory::TdlgSQLHistory(TDovSQLHistory *History, TDovDatabaseDescription *Database,
                               QWidget *parent)
    : QDialog(parent), FHistory(History), FDatabase(Database)
{
    setWindowTitle(QStringLiteral("SQL History"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    FSelect = toolBar->addAction(QStringLiteral("Select item"), this, &QDialog::accept);
    QAction *close = toolBar->addAction(QStringLiteral("Close history"), this, &QDialog::reject);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    FConnections = NewAutoWidthCombobox(this);
    FillDatabaseNameCombo(Database ? Database->DatabaseName : QString(), FConnections);
    FConnections->insertItem(0, SAllConnections, QVariant::fromValue<void *>(nullptr));
    if (!Database)
        FConnections->setCurrentIndex(-1);
    toolBar->addWidget(FConnections);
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
        if (FSelect->isEnabled())
            accept();
    });
    connect(FGrid, &QTableWidget::currentCellChanged, this, &TdlgSQLHistory::ShowCurrent);
    FMemo = new QPlainTextEdit(splitter);
    FMemo->setObjectName(QStringLiteral("dpSQL"));
    FMemo->setReadOnly(true);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    Fill();
}

void TdlgSQLHistory::Fill()
{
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
        numbers.append(QString::number(FItems.size() - row));
    }
    FGrid->setVerticalHeaderLabels(numbers);
    FSelect->setEnabled(!FItems.isEmpty());
    if (!FItems.isEmpty())
        FGrid->setCurrentCell(0, 0);
    ShowCurrent();
}

TSQLHistoryItem *TdlgSQLHistory::Selected() const
{
    const int row = FGrid->currentRow();
    return row >= 0 && row < FItems.size() ? FItems.at(row) : nullptr;
}

void TdlgSQLHistory::ShowCurrent()
{
    const TSQLHistoryItem *item = Selected();
    FMemo->setPlainText(item ? item->SQL : QString());
}

TSQLHistoryItem *ShowSQLHistory(TDovDatabaseDescription *Database, QWidget *Parent)
{
    TdlgSQLHistory dialog(SQLHistory(), Database, Parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Selected() : nullptr;
}
