// TfrmSQLDefinitionPage: what the pages of objects defined by one SQL
// statement share (views, stored procedures): the statement in an SQL editor
// beside an object view "Additional" of the object's other properties, the
// statement parsed into the object on save, and "Open Console", which sends
// the statement to the SQL console of a connection. Nothing reaches the
// object before the page is applied.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

#include <memory>

class QPlainTextEdit;
class TDBEngineProfile;
class TDovAction;
class TDovObjectView;
class TSchemaCollectionItem;

class ORVANE_APP_PAGES_EXPORT TfrmSQLDefinitionPage : public TDovEditorForm
{
    Q_OBJECT
public:
    explicit TfrmSQLDefinitionPage(QWidget *Parent = nullptr);
    ~TfrmSQLDefinitionPage() override;

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    // " %4d:%4d": the caret's line and column.
    QString GetStatusText() override;

    // Sends the editor's lines to the console of the connection the sender
    // names (a connection menu item), else of the default connection.
    void OpenConsole();

    TSchemaCollectionItem *GetItem() const;
    QPlainTextEdit *Editor() const { return FEditor; }
    TDovObjectView *ObjectView() const { return FView; }
    QAction *Action(const QString &Name) const;

protected:
    // What differs between the kinds.
    virtual int HelpTopic() const = 0;
    virtual QString MissingText() const = 0;
    virtual QString CaptionFormat() const = 0;
    virtual QString PropsName() const = 0;
    // The profile whose words the editor highlights; null for none.
    virtual std::shared_ptr<TDBEngineProfile> EditorProfile() const = 0;

    TDovAction *AddAction(const char *Name, const QString &Caption, int Image,
                          const std::function<void()> &Command);
    // Takes the definition back from the object when the editor's text
    // differs from it after trimming trailing blanks.
    void ShowObjectDefinition();
    QString ObjectDefinition() const;

    QPlainTextEdit *FEditor;

private:
    void FillCategoryPickList();
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    TDovObjectView *FView;
    TANode FNode;
    QList<TDovAction *> FActions;
};
