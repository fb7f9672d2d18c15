// TfrmPreviewSQL: the "Preview SQL" tab of a table. For an engine profile
// chosen in its list it shows the table's create or drop script or the
// INSERT, UPDATE, DELETE and SELECT statements with named parameters. Each
// kind's text is made once and kept, with the user's edits, until the
// profile changes or the page loads again; nothing is written to the schema.
#pragma once

#include "app/pages/export.h"

#include "app/pages/previewstatements.h"
#include "ui/editors/editorform.h"

#include <array>

class QActionGroup;
class QComboBox;
class QPlainTextEdit;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmPreviewSQL : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1041;

    Q_INVOKABLE explicit TfrmPreviewSQL(QWidget *Parent = nullptr);
    ~TfrmPreviewSQL() override;

    // The page of a table's aggregate-link collection, which stands for the tab.
    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override { return true; }
    bool GetModified() override { return false; }
    // The deletion of the table closes the editor.
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    TTableDefinition *GetTable() const;
    // Shows the text of a kind, made when it is not cached.
    void ShowKind(int Kind);
    int CurrentKind() const { return FCurrentKind; }
    QPlainTextEdit *Editor() const { return FEditor; }
    QComboBox *TargetList() const { return FTargets; }
    QAction *KindAction(int Kind) const;
    QAction *OpenConsoleAction() const { return FOpenConsole; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ClearCache();
    void TargetChanged();
    // The editor's text to the console of the connection the host's
    // drop-down chose (the action's data), else of the default connection.
    void OpenConsole();

    QPlainTextEdit *FEditor;
    QComboBox *FTargets;
    QActionGroup *FKinds;
    QAction *FOpenConsole;
    std::array<QString, PreviewKindCount> FTexts;
    int FCurrentKind = 0;
    bool FLoading = false;
};
