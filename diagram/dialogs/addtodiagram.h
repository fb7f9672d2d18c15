// TfrmAddToDiagram: the dialog "Add to diagram" that places chosen tables and
// views of the schema on the editor window's page, optionally with their
// relationship lines. Tables already on the page are not offered.
#pragma once

#include "diagram/dialogs/export.h"

#include <QDialog>

#include <functional>

class IDiagramEditorWindow;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TDatabaseSchema;

class ORVANE_DIAGRAM_DIALOGS_EXPORT TfrmAddToDiagram : public QDialog
{
    Q_OBJECT
public:
    TfrmAddToDiagram(TDatabaseSchema *Schema, IDiagramEditorWindow *Window,
                     QWidget *Parent = nullptr);

    // Lists the tables and views not on the page whose names contain the
    // filter text (case ignored).
    void FillList();
    // Places the selected tables, in list order.
    void accept() override;

    QTreeWidget *lvTables;
    QLineEdit *edtFilter;
    QCheckBox *cbAddRelations;

private:
    void PlaceTable(QTreeWidgetItem *Item);
    // Runs Work, which places tables with PlaceTable; then clears the view's
    // selection, repaints, and lays an empty page out.
    void PlaceTables(const std::function<void()> &Work);
    void ItemDoubleClicked(QTreeWidgetItem *Item);

    TDatabaseSchema *FSchema;
    IDiagramEditorWindow *FWindow;
    bool FPageEmpty;
    QPoint FNextPos{-1, -1};
};

// Shows the dialog; on OK the chosen tables are placed.
ORVANE_DIAGRAM_DIALOGS_EXPORT void AddTablesToDiagram(TDatabaseSchema *Schema,
                                                      IDiagramEditorWindow *Window);
