// The pages that list every object of one schema collection in a buffered
// grid, with the current row's other properties beside it: all domains
// (TfrmDomainProps) and all sequences (TfrmSequenceProps). The grid edits a
// copy; applying checks every row and then writes the whole list to the
// schema in one step (rows deleted, added, changed and reordered).
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

#include <memory>

class TANodeCollection;
class TANodeCollectionItem;
class TDovCollectionView;
class TDovObjectView;
class TSchemaItemsCollection;

// A column of the grid: property, caption and width (0: the remaining width).
struct TListColumn
{
    QString Name;
    QString Caption;
    int Width;
};

// What tells the two pages apart.
struct TSchemaListSetup
{
    const QMetaObject *ItemClass;
    const QMetaObject *CollectionClass;
    QString PropsName;
    // The naming template of new rows.
    QString ObjClass;
    QList<TListColumn> Columns;
    QString HiddenProps;
    const char *AddName;
    QString AddCaption;
    int AddImage;
    const char *DeleteName;
    QString DeleteCaption;
    QString DeleteQuestion;
    int MarkerImage;
    int PageImage;
    int HelpTopic;
};

// Captions and widths of the grid's columns after it was bound.
void LayoutColumns(TDovCollectionView *Grid, const QList<TListColumn> &Columns);

class ORVANE_APP_PAGES_EXPORT TfrmSchemaListProps : public TDovEditorForm
{
    Q_OBJECT
public:
    explicit TfrmSchemaListProps(const TSchemaListSetup &Setup, QWidget *Parent = nullptr);
    ~TfrmSchemaListProps() override;

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    bool ContainsObject(QObject *AObject) override;
    QObject *GetCurrentObject() override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // The commands.
    void AddRow();
    void DeleteRow();

    TSchemaItemsCollection *GetCollection() const;
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    TANodeCollection *Buffer() const { return FBuffer.get(); }
    QAction *Action(const QString &Name) const;
    // The plural of the page's kind in the schema's kinds table.
    QString KindCaption() const;

protected:
    // After the list was written to the schema.
    virtual void AfterSave() {}
    // Pick lists of the grid and the object view.
    virtual void FillPickLists() {}

private:
    // Raises on the first row without a name or with a name taken by another.
    void Validate() const;
    void NewRow(QObject *Item);
    void UpdateActions();

    TSchemaListSetup FSetup;
    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    std::unique_ptr<TANodeCollection> FBuffer;
};

class ORVANE_APP_PAGES_EXPORT TfrmDomainProps : public TfrmSchemaListProps
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmDomainProps(QWidget *Parent = nullptr);
    static bool CanEditClass(const QMetaObject *AClass);

protected:
    // The fields of every domain take its type again.
    void AfterSave() override;
    void FillPickLists() override;
};

class ORVANE_APP_PAGES_EXPORT TfrmSequenceProps : public TfrmSchemaListProps
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmSequenceProps(QWidget *Parent = nullptr);
    static bool CanEditClass(const QMetaObject *AClass);
};
