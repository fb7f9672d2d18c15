// The tree window's own controls: the tree view that drags objects out and
// reorders them inside, and the assistant panel whose height is stored.
#pragma once

#include <QTreeView>
#include <QWidget>

#include <functional>

class QSplitter;
class TSchemaTree;

class TSchemaTreeControl : public QTreeView
{
    Q_OBJECT
public:
    explicit TSchemaTreeControl(QWidget *Parent);
    TSchemaTree *SchemaModel() const;
    std::function<void()> OnContextMenu;

protected:
    void startDrag(Qt::DropActions Actions) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // Whether the drag may drop at Position; Above tells the half of the row.
    bool AcceptsAt(const QMimeData *Data, QPoint Position, bool &Above) const;
};

// The panel under the tree; Height is what the form settings store.
class TAssistPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Height READ GetPanelHeight WRITE SetPanelHeight)
public:
    TAssistPanel(QSplitter *Splitter);
    int GetPanelHeight() const;
    void SetPanelHeight(int Value);
    QWidget *Body() const { return FBody; }
    bool Collapsed() const;
    void SetCollapsed(bool Value);
    std::function<void()> OnExpanded;
    class QToolButton *Toggle() const { return FToggle; }
    class QLabel *Caption() const { return FCaption; }

private:
    QSplitter *FSplitter;
    QWidget *FBody;
    class QToolButton *FToggle;
    class QLabel *FCaption;
    int FExpandedHeight = 160;
};
