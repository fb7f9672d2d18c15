// TfrmSchemaTreeView: the dockable "Database Schema" window. It shows the
// open document's schema tree with a find box above it and the object
// assistant below it, runs the object commands on the selected node,
// reorders and re-categorises objects by drag and drop, and follows every
// change of the schema through the notifications the main window routes.
#pragma once

#include "app/tree/export.h"

#include "ui/controls/docking/dockform.h"
#include "ui/editors/editorkinds.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class TDovCombo;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTreeView;
class TDovCollectionView;
class TDovObjectView;
class TSchemaTree;
class TSchemaTreeNode;
class TAssistPanel;

inline const QString SSelectedNodeNotFound = QStringLiteral("Selected node not found!");
inline const QString SNoObjectSelected = QStringLiteral("No object selected");

class ORVANE_APP_TREE_EXPORT TfrmSchemaTreeView : public TDovDockForm
{
    Q_OBJECT
public:
    explicit TfrmSchemaTreeView(QWidget *Parent = nullptr);
    ~TfrmSchemaTreeView() override;

    TSchemaTree *Model() const { return FModel; }
    QTreeView *TreeView() const { return FTree; }
    TDovCombo *FindBox() const { return FFindBox; }
    QMenu *PopupMenu() const { return FPopup; }
    QMenu *NewSchemaObjectMenu() const { return FNewSchemaObject; }
    QLabel *AssistantCaption() const { return FAssistCaption; }
    TDovObjectView *AssistantInspector() const { return FInspector; }
    TDovCollectionView *AssistantGrid() const { return FGrid; }
    QObject *AssistantObject() const { return FAssistObject; }

    // Builds the tree of the open document with the options' view settings.
    void RefreshSchemaTree();
    // Focuses the object's node; false when it has none.
    bool FocusObject(QObject *Obj);
    // The window's part of a change notification; whether it handled it.
    bool SchemaTreeNotify(QObject *Obj, TObjectNotifyKind Kind, const QString &PropName);
    // The main window brings the tree window into view.
    std::function<void()> OnShowWindow;

    // The object assistant: shows Obj (none: nothing) by the assistant kind.
    void ShowAssistant(QObject *Obj);
    void RefreshAssistant();
    void SetAssistantKind(int Kind);
    int AssistantKind() const { return FAssistKind; }
    bool AssistantCollapsed() const;
    void SetAssistantCollapsed(bool Value);

    // The commands, enabled by the selected node.
    QAction *actProperties;
    QAction *actNewItem;
    QAction *actObjectAssistant;
    QAction *actAddToDiagram;
    QAction *actFindOnDiagram;
    QAction *actDelete;
    QAction *actRefresh;
    QAction *actSort;
    QAction *actShowFind;
    QAction *actEditObject;
    QAction *actShowInTree;
    QAction *actRefreshAssistant;
    void UpdateActions();

    // The find box's matches for Text (any case): "<name>", or for a table
    // part "<name> . <table>", with their objects.
    void UpdateFindList(const QString &Text);
    const QList<QObject *> &FindMatches() const { return FFindMatches; }

    // The command of a node-dependent New item for the selected node, or null.
    QAction *NewItemFor(QObject *Obj, const QString &Caption) const;

private:
    void CreateActions();
    void CreateAssistant(QSplitter *Splitter);
    void Run(const std::function<void()> &Command);
    void Properties();
    void DeleteSelected();
    void SortSelected();
    // The object a diagram command works on: tables and relations as they
    // are, a table part or part collection as its table, a relationship as
    // its detail relation end.
    QObject *DiagramObject(QObject *Obj) const;
    // Alphabetical order after a change of Node, when the options ask.
    void RestoreOrder(TSchemaTreeNode *Node);
    void PopupAboutToShow();
    void AssistantPopupAboutToShow();

    TSchemaTree *FModel;
    QTreeView *FTree;
    TDovCombo *FFindBox;
    QMenu *FPopup;
    QMenu *FNewSchemaObject;
    QMenu *FAssistPopup;
    QActionGroup *FAssistKinds;
    TAssistPanel *FAssist;
    QLabel *FAssistCaption;
    QStackedWidget *FAssistPages;
    TDovObjectView *FInspector;
    TDovCollectionView *FGrid;
    QList<QObject *> FFindMatches;
    QPointer<QObject> FAssistObject;
    int FAssistItemId = -1;
    int FAssistKind = 1;
    bool FAssistHasParts = false;
    // The node focused before a change, its parent and its object.
    QPersistentModelIndex FLastFocused;
    QPersistentModelIndex FLastParent;
    QPointer<QObject> FLastObject;
};
