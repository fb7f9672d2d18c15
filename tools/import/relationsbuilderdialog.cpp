/*
 * Lets the user pick which proposed relationships to create, and is also the entry point that
 * builds the proposals. The list held by the dialog is the real state and the grid only shows it:
 * a tick is written back to the list, and a bulk change alters the list and then refills the grid.
 * Grid row and list index must therefore stay equal. Confirming passes the whole list on to the
 * creation function, which takes the selected entries. The result list has to be set before the
 * dialog runs, because it is read on confirmation.
 */
#include "tools/import/relationsbuilderdialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The rule's caption: its name without the "ra" prefix ("Error", "Cascade"),
// as the relationship's own pages show it.
QString ActionName(RelationTypes::TRelationAction Action)
{
    // valueToKey returns null for a value without a key, which ends up as an empty caption.
    return QString::fromLatin1(
               QMetaEnum::fromType<RelationTypes::TRelationAction>().valueToKey(Action))
        .mid(2);
}

} // namespace

TfrmRelationsBuilder::TfrmRelationsBuilder(TDatabaseSchema *Schema, TRelDefs Proposals,
                                           QWidget *Parent)
    : QDialog(Parent), FSchema(Schema), FProposals(std::move(Proposals))
{
    setWindowTitle(QStringLiteral("Relations Builder"));
    setMinimumSize(530, 300);
    auto *Layout = new QVBoxLayout(this);
    auto *Caption = new QLabel(QStringLiteral("Relations:"), this);
    Layout->addWidget(Caption);
    edtRelations = new QTableWidget(this);
    edtRelations->setObjectName(QStringLiteral("edtRelations"));
    edtRelations->setColumnCount(7);
    edtRelations->setHorizontalHeaderLabels(
        {QStringLiteral(" "), QStringLiteral("Detail Table"), QStringLiteral("Key Fields"),
         QStringLiteral("Master Table"), QStringLiteral("Key Fields"), QStringLiteral("On Update"),
         QStringLiteral("On Delete")});
    edtRelations->verticalHeader()->hide();
    edtRelations->setSelectionBehavior(QAbstractItemView::SelectRows);
    Caption->setBuddy(edtRelations);
    Layout->addWidget(edtRelations);

    auto *Buttons = new QHBoxLayout;
    auto *SelectAllButton = new QPushButton(QStringLiteral("Select &All"), this);
    auto *UnselectButton = new QPushButton(QStringLiteral("&UnSelect All"), this);
    auto *OkButton = new QPushButton(QStringLiteral("&OK - Create"), this);
    auto *CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    OkButton->setDefault(true);
    Buttons->addWidget(SelectAllButton);
    Buttons->addWidget(UnselectButton);
    Buttons->addStretch();
    Buttons->addWidget(OkButton);
    Buttons->addWidget(CancelButton);
    Layout->addLayout(Buttons);
    connect(SelectAllButton, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(UnselectButton, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Column 0 holds the check boxes, so changes in other columns are ignored. The row serves
    // directly as the index into FProposals.
    connect(edtRelations, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        if (Item->column() == 0 && Item->row() < FProposals.size())
            FProposals[Item->row()].Selected = Item->checkState() == Qt::Checked;
    });
    LoadRows();
    resize(720, 360);
}

void TfrmRelationsBuilder::LoadRows()
{
    // Filling the cells must not reach the itemChanged handler, which is meant for the user's
    // ticks and writes to FProposals.
    const QSignalBlocker Blocker(edtRelations);
    edtRelations->setRowCount(static_cast<int>(FProposals.size()));
    for (int Row = 0; Row < FProposals.size(); ++Row) {
        const TRelDef &Def = FProposals.at(Row);
        auto *Check = new QTableWidgetItem;
        Check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        Check->setCheckState(Def.Selected ? Qt::Checked : Qt::Unchecked);
        edtRelations->setItem(Row, 0, Check);
        // The order follows the headers, with the update rule before the delete rule. Column 0 is
        // the check box, so Texts[0] belongs in column 1 and Texts[5] in column 6.
        const QString Texts[] = {
            Def.DetailTable,     Def.DetailKeyFields,          Def.MasterTable,
            Def.MasterKeyFields, ActionName(Def.UpdateAction), ActionName(Def.DeleteAction)};
        for (int Column = 1; Column <= 6; ++Column) {
            auto *Item = new QTableWidgetItem(Texts[Column - 1]);
            // Without the editable flag the texts are read-only; the tick is the one thing the
            // user can change.
            Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            edtRelations->setItem(Row, Column, Item);
        }
    }
    edtRelations->resizeColumnsToContents();
}

// Changes the list first and then redraws from it, since LoadRows takes each check state from
// Selected.
void TfrmRelationsBuilder::SelectAll(bool Selected)
{
    for (TRelDef &Def : FProposals)
        Def.Selected = Selected;
    LoadRows();
}

// Creation comes before QDialog::accept, so the relationships exist by the time exec returns.
// Unchecked proposals are passed too and left out there.
void TfrmRelationsBuilder::accept()
{
    CreateProposedRelationships(FSchema, FProposals, ResultList);
    QDialog::accept();
}

// A silent call returns before any widget is made and leaves List untouched. Otherwise the dialog
// opens even when there are no proposals, with an empty grid.
bool ExecuteRelationsBuilder(TDatabaseSchema *Schema, bool Silent, QList<TRelationship *> *List,
                             QWidget *Parent)
{
    TRelDefs Proposals = BuildRelationProposals(Schema);
    if (Silent)
        return !Proposals.isEmpty();
    TfrmRelationsBuilder Dialog(Schema, std::move(Proposals), Parent);
    Dialog.ResultList = List;
    return Dialog.exec() == QDialog::Accepted;
}
