// The model and the item delegate behind TDovCollectionEditor: the model
// answers with the editor's cell texts and captions, the delegate makes the
// in-place editors (plain, ellipsis, pick list) and draws check-box cells.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

class QComboBox;
class QKeyEvent;
class TDovCollectionEditor;

class TColEditorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TColEditorModel(TDovCollectionEditor *Grid);
    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    // Counts and texts changed as a whole.
    void Reset();

private:
    TDovCollectionEditor *FGrid;
};

class TColEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TColEditorDelegate(TDovCollectionEditor *Grid);
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override;
    void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override;
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override;
    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The editor open on a cell, if any.
    QWidget *OpenEditor() const { return FEditor; }
    // The text the open editor shows.
    static QString EditorText(const QWidget *Editor);
    static void SetEditorText(QWidget *Editor, const QString &Text);
    // The check box of a cell: 16 x 16, centred, one pixel below the top.
    static QRect CheckBoxRect(const QRect &Cell);

private:
    // Whether the key is the shortcut of one of the grid's enabled actions.
    bool GridShortcut(const QKeyEvent *Key) const;
    // A key typed in a pick list's text: a character (or backspace) changes
    // the search text, and the editor shows the first value that begins
    // with it. Answers whether the key was used.
    bool SearchKey(QComboBox *Combo, const QKeyEvent *Key);

    TDovCollectionEditor *FGrid;
    mutable QPointer<QWidget> FEditor;
    mutable QPoint FEditorCell;
    mutable QString FSearchText;
};
