// TfrmCustomObjectProps: the page of one custom object: its properties, as
// the property set of its class defines them, and its SQL text in an editor
// when that set has a "Definition".
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

class QPlainTextEdit;
class QSplitter;
class TCustomObject;
class TDovObjectView;
class TDovProperties;

class ORVANE_APP_PAGES_EXPORT TfrmCustomObjectProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1048;

    Q_INVOKABLE explicit TfrmCustomObjectProps(QWidget *Parent = nullptr);
    ~TfrmCustomObjectProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    TCustomObject *GetObject() const;
    TDovObjectView *ObjectView() const { return FView; }
    QPlainTextEdit *Editor() const { return FEditor; }

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void FillCategoryPickList();
    // The view a third of the page, the editor the rest.
    void PlacePanels();

    QSplitter *FSplitter;
    TDovObjectView *FView;
    QPlainTextEdit *FEditor;
    TDovProperties *FProps = nullptr;
    TANode FNode;
};
