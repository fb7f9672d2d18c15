// TfrmSQLBuilder: the "Query Builder" dialog. It edits a copy of a whole
// query, or of one sub-query statement ("Subquery Builder"), in the
// expression panel, with tabs for the main statement and its unions, the
// result columns grid and the parameters; query files are loaded and saved
// here. The copy is assigned back only on OK.
#pragma once

#include "tools/querybuilder/export.h"

#include <QDialog>
#include <memory>

class QAction;
class QMenu;
class QTabBar;
class QTabWidget;
class TCollectionItem;
class TDovCollectionEditor;
class TDovCustomExprPanel;
class TDovQuery;
class TDovQueryStatement;
class TDovQueryStatementOwner;

class ORVANE_TOOLS_QUERYBUILDER_EXPORT TfrmSQLBuilder : public QDialog
{
    Q_OBJECT
public:
    // Statement none: the whole query; else that sub-query statement.
    TfrmSQLBuilder(TDovQuery *Query, TDovQueryStatement *Statement, QWidget *Parent = nullptr);
    ~TfrmSQLBuilder() override;

    TDovCustomExprPanel *ExprPanel() const { return FExprPanel; }
    TDovCustomExprPanel *ParametersPanel() const { return FParametersPanel; }
    QTabBar *Tabs() const { return FTabs; }
    QTabWidget *Pages() const { return FPages; }
    // The result columns grid over the current statement's columns.
    TDovCollectionEditor *Columns() const { return FColumns; }
    QMenu *TabMenu() const { return FTabMenu; }
    QAction *LoadAction() const { return FLoad; }
    QAction *SaveAction() const { return FSave; }
    QAction *ClearAction() const { return FClear; }
    // The edited copy's main statement and the statement of the current tab.
    TDovQueryStatement *MainStatement() const { return FMainStatement; }
    TDovQueryStatement *CurrentStatement() const { return FCurrent; }

    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName);
    // Empties the copy's parameters and statement after the question.
    void ClearQuery();
    void RebuildTabs(int Index = -1);
    void DeleteUnion();
    void MoveUnion(int Delta);
    // "Select Columns..." for the current statement.
    void SelectColumns();
    void AddExpressionColumn(const QString &Expression);
    void DeleteColumn();
    // The current column's expression in the multi-line text dialog.
    void EditExpression();

    void accept() override;

private:
    void TabChanged(int Index);
    void PanelChanged();
    void CreateColumnsGrid(QWidget *Parent);
    void ReloadColumns();
    void ColumnEdited();
    void Bind();
    void UpdateTabMenu();

    TDovQuery *FQuery;
    TDovQueryStatement *FStatement;
    std::unique_ptr<TDovQuery> FCopy;
    std::unique_ptr<TDovQueryStatement> FStatementCopy;
    TDovQueryStatementOwner *FSource = nullptr;
    TDovQueryStatement *FMainStatement = nullptr;
    TDovQueryStatement *FCurrent = nullptr;
    bool FRebuildingTabs = false;
    // A cell of the grid is being written: the grid is not reloaded under it.
    bool FEditingColumn = false;
    TDovCustomExprPanel *FExprPanel;
    TDovCustomExprPanel *FParametersPanel;
    QTabBar *FTabs;
    QTabWidget *FPages;
    TDovCollectionEditor *FColumns;
    QMenu *FTabMenu;
    QAction *FLoad;
    QAction *FSave;
    QAction *FClear;
    QAction *FDeleteUnion;
    QAction *FMoveUp;
    QAction *FMoveDown;
};

// The file name of a query file to open or to save, asked in a file dialog
// ("Dovetta Query|*.dvq|All files|*.*", default extension "dvq"); empty
// when cancelled.
ORVANE_TOOLS_QUERYBUILDER_EXPORT QString AskQueryFileName(QWidget *Parent, bool Save);
