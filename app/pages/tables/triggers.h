// TfrmTriggers: the "Triggers" page of a table: its triggers listed live;
// each trigger opens on the trigger page.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"

class TDovCollectionView;
class TTableDefinition;
class TTriggerDefinition;
class TTriggerDefinitions;

class ORVANE_APP_PAGES_EXPORT TfrmTriggers : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1044;
    static constexpr int TriggerImage = 17;

    Q_INVOKABLE explicit TfrmTriggers(QWidget *Parent = nullptr);
    ~TfrmTriggers() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    void ClearEditor() override;
    bool GetModified() override { return false; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    bool ContainsObject(QObject *AObject) override;
    QObject *GetCurrentObject() override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // The commands.
    void NewTrigger();
    void EditTrigger();
    void DeleteTrigger();

    TTableDefinition *GetTable() const { return FTable; }
    TDovCollectionView *Grid() const { return FGrid; }
    QAction *Action(const QString &Name) const;

private:
    TTriggerDefinitions *GetTriggers() const;
    TTriggerDefinition *CurrentTrigger() const;
    // A grid change is part of the document at once.
    void GridChanged();
    void UpdateActions();

    TDovCollectionView *FGrid;
    TTableDefinition *FTable = nullptr;
};
