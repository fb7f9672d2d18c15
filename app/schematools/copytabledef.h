// TfrmCopyTableDef: the "Copy Table Definition" dialog. Table items (fields,
// indexes, relation ends, check constraints, triggers) of other tables, of
// the open schema or of a schema file, are picked in the source tree and
// added to the destination table's tree (shown bold); OK copies each added
// item into the destination table, asking before one of the same name is
// overwritten.
#pragma once

#include "app/schematools/export.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QTreeView;
class TDatabaseSchema;
class TDiagram;
class TSchemaCollectionItem;
class TSchemaTree;
class TSchemaTreeNode;
class TTableDefinition;
class TdmSchema;

inline const QString SCopyTableDefCaption = QStringLiteral("Copy Table Definition");
inline const QString SCopyTableDefTo = QStringLiteral("Copy Table Definition to %1");
inline const QString SOverrideItem =
    QStringLiteral("Item named \"%1\" already exists in the destination table. Override?");
inline const QString SNoItemsToCopy = QStringLiteral(
    "No items were selected for copying. Please, select one or more fields or indexes");

class ORVANE_APP_SCHEMATOOLS_EXPORT TfrmCopyTableDef : public QDialog
{
    Q_OBJECT
public:
    TfrmCopyTableDef(TdmSchema *Module, QWidget *Parent = nullptr);
    ~TfrmCopyTableDef() override;

    TTableDefinition *Table() const { return FTable; }
    // Shows Table with its part groups in the destination tree.
    void SetTable(TTableDefinition *Table);
    bool UseCurrentSchema() const { return FUseCurrentSchema; }

    QComboBox *SourceList() const { return FSource; }
    QTreeView *SourceTree() const { return FSourceTree; }
    QTreeView *DestTree() const { return FDestTree; }
    TSchemaTree *SourceModel() const { return FSourceModel; }
    TSchemaTree *DestModel() const { return FDestModel; }
    QAction *CopyItemAction() const { return FCopyItem; }
    QAction *DeleteItemAction() const { return FDeleteItem; }

    // The source list closed up on Index: the open schema, a file asked
    // for, or a file opened before.
    void SelectSource(int Index);
    // Adds the selected source items under their destination groups.
    void CopySelected();
    // Deletes the selected added nodes; other selected nodes are deselected.
    void DeleteSelected();
    // Copies every added item into the destination table; the count copied.
    int CopyItems();
    void accept() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ShowSchema(TDatabaseSchema *Schema);
    void LoadFile(const QString &FileName);
    void AddItem(TSchemaTreeNode *Node);
    // False when the user skipped the item (Cancel).
    bool CopyItem(TSchemaCollectionItem *Source);
    void UpdateActions();

    TdmSchema *FModule;
    TTableDefinition *FTable = nullptr;
    bool FUseCurrentSchema = true;
    std::unique_ptr<TDatabaseSchema> FFileSchema;
    std::unique_ptr<TDiagram> FFileDiagram;
    // The schema file shown when the source is not the open schema.
    QString FFileName;
    QComboBox *FSource;
    QTreeView *FSourceTree;
    QTreeView *FDestTree;
    TSchemaTree *FSourceModel;
    TSchemaTree *FDestModel;
    QAction *FCopyItem;
    QAction *FDeleteItem;
};

// Runs the dialog modally for Table; true when it closed with OK.
ORVANE_APP_SCHEMATOOLS_EXPORT bool CopyTableDefinition(TdmSchema *Module, TTableDefinition *Table,
                                                       QWidget *Parent);
