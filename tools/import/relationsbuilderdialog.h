// The "Relations Builder" dialog: the proposed relationships with a check box
// each; OK creates the checked ones.
#pragma once

#include "tools/import/export.h"
#include "tools/import/relationsbuilder.h"

#include <QDialog>

class QTableWidget;

class ORVANE_TOOLS_IMPORT_EXPORT TfrmRelationsBuilder : public QDialog
{
    Q_OBJECT
public:
    TfrmRelationsBuilder(TDatabaseSchema *Schema, TRelDefs Proposals, QWidget *Parent = nullptr);

    const TRelDefs &Proposals() const { return FProposals; }
    QTableWidget *Grid() const { return edtRelations; }
    void SelectAll(bool Selected);

    void accept() override;

    QList<TRelationship *> *ResultList = nullptr;

private:
    void LoadRows();

    TDatabaseSchema *FSchema;
    TRelDefs FProposals;
    QTableWidget *edtRelations;
};
