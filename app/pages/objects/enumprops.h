// TfrmEnumProps: the page of one enumeration: its name, its items in a grid
// and its other properties on the "General" tab, and its Pascal constant
// declaration on the "Preview" tab. The items are edited as a copy; nothing
// reaches the enumeration before the page is applied and every item is valid.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TCollection;
class TDovCollectionView;
class TDovObjectView;
class TDovProperties;
class TEnumeration;

class ORVANE_APP_PAGES_EXPORT TfrmEnumProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1038;

    Q_INVOKABLE explicit TfrmEnumProps(QWidget *Parent = nullptr);
    ~TfrmEnumProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    // The commands.
    void NewItem();
    void DeleteItem();
    void DeleteEnum();

    TEnumeration *GetEnum() const;
    QTabWidget *Tabs() const { return FTabs; }
    QLineEdit *NameEdit() const { return FName; }
    TDovCollectionView *Grid() const { return FGrid; }
    TDovObjectView *ObjectView() const { return FView; }
    QPlainTextEdit *Preview() const { return FPreview; }
    TCollection *Items() const { return FItems.get(); }
    QAction *Action(const QString &Name) const;

private:
    // Writes the page's prefix, constant type and items into Target, raising
    // on the first invalid item.
    void StoreItems(TEnumeration *Target);
    void TabChanged(int Index);
    void UpdateActions();

    QTabWidget *FTabs;
    QLineEdit *FName;
    TDovCollectionView *FGrid;
    TDovObjectView *FView;
    QPlainTextEdit *FPreview;
    std::unique_ptr<TDovProperties> FItemProps;
    std::unique_ptr<TCollection> FItems;
    TANode FNode;
};
