// TfrmSchemaProps: the page of the schema itself, in four tabs: its own
// properties with the target engine, the default property values of every
// kind of object, the schema's custom property definitions and the naming
// templates. It always edits the document's schema. Changing the target
// re-types the schema for the new engine and runs the consistency test.
#pragma once

#include "app/pages/export.h"

#include "rtl/objects/stringlist.h"
#include "ui/editors/editorform.h"

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TComponent;
class TDatabaseSchema;
class TDovObjectView;
class TDovProperties;

inline const QString SSchemaNameEmpty = QStringLiteral("Schema name must not be empty");
inline const QString SSelectTargetDatabase = QStringLiteral("Please select target database");
inline const QString SSchemaPropsCaption = QStringLiteral("Schema: %1");
inline const QString SSaveAsDefaultQuestion =
    QStringLiteral("Save current Default values and Name Templates as default ?");
inline const QString SConvertDataTypes = QStringLiteral(
    "Target database has changed.\r\nSome of the fields have data types not supported by the "
    "selected database engine.\r\nWould you like to automatically convert data types?\r\n - "
    "Press \"Yes\" to let the program convert data types automatically.\r\n - Press \"No\" to "
    "adjust data types manually (recommended for experienced users).");

class ORVANE_APP_PAGES_EXPORT TfrmSchemaProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1037;

    Q_INVOKABLE explicit TfrmSchemaProps(QWidget *Parent = nullptr);
    ~TfrmSchemaProps() override;

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    bool GetModified() override;
    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // Shows the defaults of the kind at Index of the kind list.
    void ShowDefaults(int Index);
    // Stores the defaults and templates in the options, after saving the
    // page and asking.
    void SetAsDefault();

    QTabWidget *Tabs() const { return FTabs; }
    TDovObjectView *SchemaView() const { return FSchemaView; }
    QListWidget *KindList() const { return FKinds; }
    TDovObjectView *DefaultsView() const { return FDefaultsView; }
    QPlainTextEdit *CustomPropsMemo() const { return FCustomProps; }
    TDovObjectView *NamingView() const { return FNamingView; }
    QLabel *NamingHint() const { return FNamingHint; }
    const TStringList &DefaultLines() const { return FDefaultLines; }

private:
    TDatabaseSchema *Schema() const;
    // The defaults shown go back into DefaultLines when they were edited.
    void KeepShownDefaults();
    void FillKinds();
    // Refuses the change to another tab while the target changed and
    // saving fails; returns whether it is allowed.
    bool TabChanging();
    void TabChanged(int Index);
    QString NamingText() const;
    void ClearModified();

    QTabWidget *FTabs;
    TDovObjectView *FSchemaView;
    QListWidget *FKinds;
    TDovObjectView *FDefaultsView;
    QPlainTextEdit *FCustomProps;
    TDovObjectView *FNamingView;
    QLabel *FNamingHint;
    QAction *FSetAsDefault;
    std::unique_ptr<TComponent> FPropsOwner;
    TDovProperties *FSchemaRows;
    TDovProperties *FTempProps;
    TStringList FDefaultLines;
    TDovProperties *FShownSet = nullptr;
    QString FRememberedTarget;
    // Edited defaults of a kind no longer shown wait in DefaultLines.
    bool FDefaultsKept = false;
    bool FLoading = false;
    int FTabIndex = 0;
};
