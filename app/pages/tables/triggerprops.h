// TfrmTriggerProps: the page of one trigger: its definition in an SQL editor
// beside its other properties. When the engine profile says that a trigger's
// definition is a whole statement, the name and the other trigger properties
// are read from it on save.
#pragma once

#include "app/pages/export.h"

#include "ui/editors/editorform.h"
#include "ui/props/node.h"

class QPlainTextEdit;
class TDovObjectView;
class TTriggerDefinition;

inline const QString SEnterTriggerName = QStringLiteral("Please enter a valid trigger name");

// The property set of the trigger page and of the trigger list.
inline const QString STriggerProps = QStringLiteral("DovTriggerProps");

class ORVANE_APP_PAGES_EXPORT TfrmTriggerProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1044;

    Q_INVOKABLE explicit TfrmTriggerProps(QWidget *Parent = nullptr);
    ~TfrmTriggerProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    void ClearEditor() override;
    bool GetModified() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    QString GetStatusText() override;
    int GetImageIndex() override;

    TTriggerDefinition *GetTrigger() const;
    // The definition is a whole statement the name and properties come from.
    bool ParsedDefinition() const { return FParsedDefinition; }
    QPlainTextEdit *DefinitionEditor() const { return FDefinition; }
    TDovObjectView *ObjectView() const { return FView; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Writes the editor and the name into the trigger; a refused name puts
    // the trigger back as it was and raises.
    void WriteDefinition(TTriggerDefinition *Trigger);
    void SetCaption();

    QPlainTextEdit *FDefinition;
    TDovObjectView *FView;
    TANode FNode;
    bool FParsedDefinition = false;
};
