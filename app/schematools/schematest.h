// TfrmSchemaTest: the "Test Schema Consistency" tab. It runs the schema
// tester over the open schema (with a check of every object's custom
// property values), lists the messages it finds with their counts, opens the
// object of a message and fixes some kinds of problems; each resolve command
// can be taken back as a whole.
#pragma once

#include "app/schematools/export.h"

#include "app/schematools/schemafixes.h"
#include "schema/checks/schemamessage.h"
#include "ui/editors/editorform.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class TDBSchemaTester;
class TDovGridView;
class TDovPropInfo;
class TSchemaCollectionItem;

inline const QString SSchemaTestCaption = QStringLiteral("Test Schema Consistency");
inline const QString SErrorCount = QStringLiteral("Errors - %d ");
inline const QString SWarningCount = QStringLiteral("Warnings - %d ");
inline const QString SHintCount = QStringLiteral("Hints - %d ");
inline const QString STestingCompleted =
    QStringLiteral("Testing completed. %d - errors, %d - warnings, %d - hints.");
inline const QString SInvalidEditObject =
    QStringLiteral("Error editing object. Object is not valid and probably has been deleted.");
inline const QString SMoreProblems =
    QStringLiteral("There are %d more problems of this kind. Would you like to resolve them too?");
inline const QString SInvalidPropValue = QStringLiteral("%s in object %s.");

class ORVANE_APP_SCHEMATOOLS_EXPORT TfrmSchemaTest : public TDovEditorForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmSchemaTest(QWidget *Parent = nullptr);
    ~TfrmSchemaTest() override;

    // Opened by its form class only, as a document tab freed with its editor.
    static bool FreeWithEditor() { return true; }

    void LoadFromObject() override;
    int GetImageIndex() override;

    // Runs the test and lists its messages; FocusGrid moves the focus to
    // the list.
    void RunTest(bool FocusGrid = true);
    void ClearMessages();
    void EditObject();
    // Fixes the current message, and on Yes the others of its code.
    void Resolve();
    // Fixes every listed message of the current message's code.
    void ResolveAll();
    // Takes the last resolve command back.
    void UndoResolve();

    TDBSchemaTester *Tester() const { return FTester.get(); }
    const QList<QPointer<TDBSchemaMessage>> &Shown() const { return FShown; }
    TDBSchemaMessage *CurrentMessage() const;
    int ErrorCount() const { return FCounts[smsError]; }
    int WarningCount() const { return FCounts[smsWarning]; }
    int HintCount() const { return FCounts[smsHint]; }
    TDovGridView *Grid() const;
    QCheckBox *ShowWarningsBox() const { return FShowWarnings; }
    QCheckBox *ShowHintsBox() const { return FShowHints; }
    QLabel *CountLabel(TDBSchemaMessageSeverity Severity) const { return FCountLabels[Severity]; }
    QAction *Action(const QString &Name) const;
    // The text of a grid cell (columns Type, Code, Message).
    QString CellText(int Col, int Row) const;
    void UpdateActions();

protected:
    // A double-click on the list opens the message's object.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    class TResultsGrid;

    void RebuildShown();
    void CheckCustomProps(TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType);
    // Fixes the messages and keeps them as one step to take back.
    void Fix(const QList<TDBSchemaMessage *> &Messages);
    QList<TDBSchemaMessage *> ShownOfCode(TDBSchemaMessageCode Code,
                                          const TDBSchemaMessage *Except) const;
    QAction *AddAction(const char *Name, const QString &Caption, const QKeySequence &Key,
                       const std::function<void()> &Command);

    std::unique_ptr<TDBSchemaTester> FTester;
    QList<QPointer<TDBSchemaMessage>> FShown;
    int FCounts[3] = {0, 0, 0};
    // Per class of the objects tested in a run, the definitions of its
    // property set whose check can fail.
    QHash<const QMetaObject *, QList<const TDovPropInfo *>> FCheckedDefs;
    std::vector<TSchemaFixStep> FUndoSteps;
    TResultsGrid *FGrid;
    QCheckBox *FShowWarnings;
    QCheckBox *FShowHints;
    QLabel *FCountLabels[3];
    QList<QAction *> FActions;
};

// Opens (or activates) the test tab and runs the test. Focus: whether the
// list takes the focus.
ORVANE_APP_SCHEMATOOLS_EXPORT TfrmSchemaTest *ShowSchemaTest(bool Focus = true);
