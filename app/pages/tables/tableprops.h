// TfrmTableProps: the "General" page of a table: its own properties in an
// object view. Every value the user sets is written to the table at once;
// applying files a changed category.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

class TDovObjectView;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmTableProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1041;

    Q_INVOKABLE explicit TfrmTableProps(QWidget *Parent = nullptr);
    ~TfrmTableProps() override;

    static bool CanEditClass(const QMetaObject *AClass);
    // A table that is not a view.
    static bool CanEditObject(QObject *AObject);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    TTableDefinition *GetTable() const;
    TDovObjectView *ObjectView() const { return FView; }

private:
    // The value the user set in a row, written through to the table.
    void WriteThrough(int ARow, const QString &Text);
    void FillCategoryPickList();

    TDovObjectView *FView;
    TANode FNode;
};
