// TfrmManageSchema: the "Schema Manager" tab. It searches the property
// values of the schema's objects for a text, lists the hits with the values
// of the searched and the replaced property, lets the user edit those values
// in the list, and replaces a text in a property of the selected hits.
#pragma once

#include "app/schematools/export.h"

#include "app/common/wildcard.h"
#include "ui/editors/editorform.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class TCollection;
class TDovCollectionView;
class TDovColumn;
class TDovPropInfo;
class TDovProperties;
class TSchemaCollectionItem;
class TSearchResult;

inline const QString SSchemaManagerCaption = QStringLiteral("Schema Manager");
inline const QString SAnyObject = QStringLiteral("[Any Object]");
inline const QString SEverywhere = QStringLiteral("[Everywhere]");
inline const QString SObjectError = QStringLiteral("< error >");

class ORVANE_APP_SCHEMATOOLS_EXPORT TfrmManageSchema : public TDovEditorForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmManageSchema(QWidget *Parent = nullptr);
    ~TfrmManageSchema() override;

    // Opened by its form class only, as a document tab freed with its editor.
    static bool FreeWithEditor() { return true; }

    void LoadFromObject() override;
    int GetImageIndex() override;

    void Search();
    void Replace();
    void SelectAll(bool Selected);
    void EditObject();
    void UpdateActions();

    TCollection *Results() const { return FResults.get(); }
    TSearchResult *Result(int Index) const;
    TDovCollectionView *Grid() const;
    QAction *Action(const QString &Name) const;
    QComboBox *ObjectTypeCombo() const { return FObjectType; }
    QComboBox *PropertyCombo() const { return FProperty; }
    QComboBox *EditPropertyCombo() const { return FEditProperty; }
    QComboBox *FindTextCombo() const { return FFindText; }
    QComboBox *FindReplaceTextCombo() const { return FFindReplaceText; }
    QComboBox *ReplaceCombo() const { return FReplace; }
    QCheckBox *CaseSensitiveBox() const { return FCaseSensitive; }
    QCheckBox *WholeValueBox() const { return FWholeValue; }
    QCheckBox *WildcardBox() const { return FWildcard; }
    QCheckBox *SamePropBox() const { return FSameProp; }
    const TDovPropInfo *SearchProp() const { return FSearchProp; }
    const TDovPropInfo *EditProp() const { return FEditProp; }
    // The options taken at the last search, which replace uses.
    const TWildcardOptions &SearchOptions() const { return FOptions; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    class TResultsGrid;

    void ObjectTypeChanged();
    void SearchPropChanged();
    void EditPropChanged();
    void SamePropChanged();
    // Binds the value columns to the chosen search and replace properties.
    void BindValueColumns();
    void BindValueColumn(TDovColumn *Column, TDovPropInfo *Def, const QString &FreeName);
    // A value written by the list or by replace: the document is modified and
    // the windows showing the object are told.
    void ValueWritten(TSchemaCollectionItem *Item, const TDovPropInfo *Def);
    TDovProperties *ChosenSet() const;
    QAction *AddAction(const char *Name, const QString &Caption, const QKeySequence &Key,
                       const std::function<void()> &Command);

    std::unique_ptr<TCollection> FResults;
    TDovProperties *FSearchSet = nullptr;
    TDovPropInfo *FSearchProp = nullptr;
    TDovPropInfo *FEditProp = nullptr;
    QString FFindTextValue;
    TWildcardOptions FOptions;
    TResultsGrid *FGrid;
    TDovColumn *FPropColumn;
    TDovColumn *FEditColumn;
    QComboBox *FObjectType;
    QComboBox *FProperty;
    QComboBox *FFindText;
    QComboBox *FFindReplaceText;
    QComboBox *FReplace;
    QComboBox *FEditProperty;
    QCheckBox *FCaseSensitive;
    QCheckBox *FWholeValue;
    QCheckBox *FWildcard;
    QCheckBox *FSameProp;
    QList<QAction *> FActions;
};

// Opens (or activates) the schema manager tab.
ORVANE_APP_SCHEMATOOLS_EXPORT TfrmManageSchema *ShowSchemaManager();
