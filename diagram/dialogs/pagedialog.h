// TfrmPageProperties: the dialog "Diagram Page Properties" that edits one
// page's paper, borders, orientation, display colour, the texts its table
// views and relationship lines show and its notation, and can make these the
// defaults for new pages. Lengths are shown in inches with two decimals.
#pragma once

#include "diagram/dialogs/export.h"
#include "rtl/objects/color.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TDiagramPage;
class TDovEditor;
class TDovEditorList;

ORVANE_DIAGRAM_DIALOGS_EXPORT extern const QString SPageNameEmpty;
ORVANE_DIAGRAM_DIALOGS_EXPORT extern const QString SBordersTooLarge;

// A page length (1/96 inch) as inches with at most two decimals, and back.
ORVANE_DIAGRAM_DIALOGS_EXPORT QString PageUnitsToInchText(int Length);
// Raises the conversion error for text that is not a number.
ORVANE_DIAGRAM_DIALOGS_EXPORT int InchTextToPageUnits(const QString &Text);

// Stores a page's settings as the defaults for new pages.
using TPageDefaultsProc = std::function<void(TDiagramPage *Page)>;
// Opens the help; what it raises is reported over the dialog.
using TPageHelpProc = std::function<void(QWidget *Dialog)>;

class ORVANE_DIAGRAM_DIALOGS_EXPORT TfrmPageProperties : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1032;
    static constexpr int CustomPaper = 10;

    // Editor is the document tab showing the page (may be none); ObjectEditors
    // is told that the page changed; StoreDefaults runs for "Default"; "Help"
    // runs ShowHelp.
    TfrmPageProperties(TDiagramPage *Page, TDovEditor *Editor, QWidget *Parent = nullptr);

    TDovEditorList *ObjectEditors = nullptr;
    TPageDefaultsProc StoreDefaults;
    TPageHelpProc ShowHelp;
    // Asks for a colour; the default opens the colour dialog.
    std::function<bool(TColor &Color)> OnSelectColor;
    // Shows an error and keeps the dialog open; the default is a message box.
    std::function<void(const QString &Message)> OnShowError;

    // Fills every field from the page.
    void LoadFromPage();
    // Checks the fields and writes them to the page; raises on an error.
    void SaveToPage();

    void accept() override;

    QLineEdit *edtName;
    QComboBox *cbxPaperFormat;
    QLineEdit *edtWidth;
    QLineEdit *edtHeight;
    QLineEdit *edtBordersLeft;
    QLineEdit *edtBordersTop;
    QLineEdit *edtBordersRight;
    QLineEdit *edtBordersBottom;
    QRadioButton *rbPortrait;
    QRadioButton *rbLandscape;
    QLabel *imgPortrait;
    QLabel *imgLandscape;
    QFrame *shpColor;
    QComboBox *cbRelationText;
    QComboBox *cbIndexText;
    QComboBox *cbTriggerText;
    QComboBox *cbFieldText;
    QComboBox *cbTextInRelation;
    QComboBox *cbRelationStyle;
    QCheckBox *cbSetAsDefault;
    QTabWidget *pcMain;

private:
    void BuildGeneralTab(QWidget *Tab);
    void BuildViewTab(QWidget *Tab);
    // An edit field with its up-down buttons, named after the field.
    QWidget *SizeField(QLineEdit *&Edit, const QString &Name);
    void StepField(QLineEdit *Edit, double Delta);
    void FieldLeft(QLineEdit *Edit);
    void SetFieldText(QLineEdit *Edit, const QString &Text);
    void SetOrientationShown(int Orientation);
    void OrientationClicked();
    void ComboChanged();
    void SizeEdited();
    void SelectColor();
    void SetSwatch(TColor Color);
    void ShowError(const QString &Message);

    TDiagramPage *FPage;
    TDovEditor *FEditor;
    int FOrientation = 0; // shown: 0 portrait, 1 landscape
    bool FUpdating = false;
    TColor FColor = clWhite;
};

// Shows the dialog for the page; True when closed with OK.
ORVANE_DIAGRAM_DIALOGS_EXPORT bool EditPageProperties(TDiagramPage *Page, TDovEditor *Editor,
                                                      TDovEditorList *ObjectEditors = nullptr,
                                                      const TPageDefaultsProc &StoreDefaults = {},
                                                      const TPageHelpProc &ShowHelp = {});
