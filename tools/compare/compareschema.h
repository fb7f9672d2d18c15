// The "Compare Schemes" window: a document tab comparing a source schema with
// a destination schema (each the open schema, a schema file or a live
// database, and for the first two any checkpoint of its history), showing the
// differences as a tree grid with property rows, the SQL update script from
// source to destination for a chosen engine, and copying single differences
// into the open schema.
#pragma once

#include "tools/compare/export.h"

#include "tools/compare/comparerows.h"
#include "tools/versions/versionshost.h"

#include "diagram/document/diagram.h"
#include "schema/model/core/databaseschema.h"
#include "ui/editors/editorform.h"

#include <memory>

class QAbstractTableModel;
class QAction;
class QCheckBox;
class TDovCombobox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class TDovDatabaseDescription;
class TDovObjectView;

inline const QString SCompareCaption = QStringLiteral("Compare Schemes");
inline const QString SFullComparison = QStringLiteral("Full schema comparison result");
inline const QString SSelectiveComparison = QStringLiteral("Selective schema comparison result");
inline const QString SCurrentVersionItem = QStringLiteral("(Current Version)");
inline const QString SOnlyCurrentVersion =
    QStringLiteral("Only the current version of current schema can be updated!");
inline const QString SUnableToCopy =
    QStringLiteral("Unable to copy\\update this item. Please update parent item instead.");
inline const QString SDeleteFromCurrent =
    QStringLiteral("Delete selected item from current schema?");

inline const QString SViewsNotRead =
    QStringLiteral("The server could not read these views, so their texts are compared as "
                   "written: %1");

class ORVANE_TOOLS_COMPARE_EXPORT TfrmCompareSchema : public TDovEditorForm
{
    Q_OBJECT
public:
    TfrmCompareSchema();
    ~TfrmCompareSchema() override;

    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return true; }

    void LoadFromObject() override;
    int GetImageIndex() override { return 123; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;

    // Side 0 the source, 1 the destination; kind 1 current schema, 2 schema
    // file, 3 database.
    void SetSideKind(int Side, int Kind);
    // Loads a side from a schema file or a saved connection by its name.
    void LoadSideFile(int Side, const QString &FileName);
    void LoadSideDatabase(int Side, const QString &DatabaseName);
    // Entry 0 the side's current version, k the checkpoint k - 1.
    void SelectVersion(int Side, int Entry);
    // Compares the two sides, in a selective comparison only the kinds of
    // the selection.
    void Compare(bool Selective = false);
    // Copies the current row's destination into the open schema.
    void CopyItem();
    void UpdateSQL();

    TCompareRows &Rows() { return FRows; }
    TCompareSchema *Result() const { return FRoot.get(); }
    TDatabaseSchema *SideSchema(int Side) const { return FSchemas[Side]; }
    // The schema files chosen for either side, in the order chosen.
    const QStringList &RecentFiles() const { return FRecentFiles; }

    QRadioButton *rbKind[2][3] = {};
    QLabel *lblSource[2] = {};
    TDovCombobox *cbxSource[2] = {};
    TDovCombobox *cbxVersion[2] = {};
    QCheckBox *cbIgnoreCase = nullptr;
    QCheckBox *cbIgnoreSpaces = nullptr;
    QTabWidget *pgPages = nullptr;
    QLabel *lblCaption = nullptr;
    // The views of the last comparison whose texts the server could not
    // read (shown only when there are any).
    QLabel *lblServerViews = nullptr;
    QTableView *cvTreeView = nullptr;
    // The read-only properties of the object in the current cell.
    TDovObjectView *ovProps = nullptr;
    QPlainTextEdit *edtSQL = nullptr;
    TDovCombobox *cbxTargetDB = nullptr;
    QAction *actCompare = nullptr;
    QAction *actCompareOptions = nullptr;
    QAction *actCopyItem = nullptr;
    QAction *actExpandAll = nullptr;
    QAction *actCollapseAll = nullptr;

private:
    // The diagram whose history a side's versions come from.
    TDiagram *SideDiagram(int Side) const;
    // A file chosen in the side's box: "[Open schema file]" asks for one.
    void SideFileChosen(int Side, int Index);
    void FillConnections(int Side);
    void FillVersions(int Side);
    void TakeSchema(int Side);
    // The saved connection of that name, or none.
    TDovDatabaseDescription *DatabaseEntry(const QString &DatabaseName) const;
    // Copies the connection's schema (read from its catalog once) into the
    // side's own diagram, as a schema read from a database.
    void CopyDatabaseSchema(int Side, TDovDatabaseDescription *Entry);
    // Each database side reads its catalog anew, as the database is now:
    // whatever ran on its connection since (an update) is there to compare.
    void ReadDatabaseSides();
    // The side that is a database (the source when both are), or -1.
    int DatabaseSide() const;
    // A comparison with a database writes its SQL Difference for the
    // database's engine, whichever the engine box showed before.
    void ShowDatabaseEngine();
    // With a database on one side and a schema on the other, the views that
    // the server makes the same of the schema's texts as the catalog holds
    // take the schema's texts on the database side, and so do the bounds of
    // partitions whose values the server keeps the same; a trigger that
    // makes its own routine is one object with the catalog's routine.
    void TakeServerViewTexts();
    void ClearResult();
    void CellClicked(const QModelIndex &Index, bool Double);
    void ShowProperties(const QModelIndex &Index);
    // "*" toggles the current row with all below it, "+" expands it and
    // "-" collapses it; a press in the grid is kept for the click after it.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void Run(const std::function<void()> &Command);

    int FKind[2] = {1, 1};
    QStringList FRecentFiles;
    QString FLastFile[2];
    QString FLastDatabase[2];
    TDiagram FDiagrams[2];
    // The sides' own schemas: a file's or a database's, and a rebuilt checkpoint.
    std::unique_ptr<TDatabaseSchema> FDocs[2];
    std::unique_ptr<TDatabaseSchema> FScratch[2];
    TDatabaseSchema *FSchemas[2] = {};
    std::unique_ptr<TCompareSchema> FRoot;
    TCompareRows FRows;
    QAbstractTableModel *FModel = nullptr;
    // Where in the grid the mouse was last pressed (the expand sign's place).
    int FPressX = -1;
    bool FSqlUpToDate = false;
    bool FSelective = false;
    TCompareSelection FSelection;
};

// Opens the window on both sides' current schema and compares version list
// entries SourceIndex and DestIndex.
ORVANE_TOOLS_COMPARE_EXPORT void ShowVersionComparison(TfrmCompareSchema *Window, int SourceIndex,
                                                       int DestIndex);
// Shows the two side-by-side values of a long property.
ORVANE_TOOLS_COMPARE_EXPORT void ShowCompareItems(QWidget *Parent, const QString &SourceCaption,
                                                  const QString &SourceText,
                                                  const QString &DestCaption,
                                                  const QString &DestText);
