// TfrmScriptProps: the page of an SQL script object: its definition in an
// SQL editor beside an object view of its other properties; the definition
// goes to the SQL console of a connection, or is built in the query builder.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

#include <functional>

class QAction;
class QPlainTextEdit;
class TDovObjectView;
class TDovQueryTool;
class TSQLScript;

// The page's messages.
inline const QString SScriptNotExists = QStringLiteral("Script does not exist in the schema");
inline const QString SScriptCaption = QStringLiteral("SQL Script: %1");

class ORVANE_APP_PAGES_EXPORT TfrmScriptProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1068;

    Q_INVOKABLE explicit TfrmScriptProps(QWidget *Parent = nullptr);
    ~TfrmScriptProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    TSQLScript *GetScript() const;
    QPlainTextEdit *Definition() const { return FDefinition; }
    TDovObjectView *ObjectView() const { return FView; }
    QAction *OpenConsoleAction() const { return FOpenConsole; }
    QAction *OpenBuilderAction() const { return FOpenBuilder; }
    TDovQueryTool *QueryTool() const { return FQueryTool; }

    // The SQL macro expansion of an object, run after its values are written
    // on apply; the scripting module connects its expansion here.
    std::function<void(QObject *Item)> OnExpandMacros;

    // Opens the definition in the console of the connection the host's
    // console menu chose, else of the default connection.
    void OpenConsole();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FillCategoryPickList();
    void OpenBuilder();

    QPlainTextEdit *FDefinition;
    TDovObjectView *FView;
    TANode FNode;
    QAction *FOpenConsole;
    QAction *FOpenBuilder;
    TDovQueryTool *FQueryTool;
};
