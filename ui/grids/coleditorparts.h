// The model and the item delegate behind TDovCollectionEditor: the model
// answers with the editor's cell texts and captions, the delegate makes the
// in-place editors (plain, ellipsis, pick list) and draws check-box cells.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>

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
    TDovCollectionEditor *FGrid;
    mutable QPointer<QWidget> FEditor;
    mutable QPoint FEditorCell;
};
