/*
 * Tests the open schema, lists the messages found and fixes the problems that can be fixed.
 * RunTest drives the tester, whose callback lets CheckCustomProps add messages of its own;
 * RebuildShown then counts the messages and selects those to list, and the grid asks CellText for
 * each cell. Resolve and ResolveAll gather messages of one code for Fix, which keeps an undo step,
 * and then test again, as UndoResolve does. FShown holds guarded pointers to the tester's
 * messages, so the grid rows and FShown are emptied before those messages are replaced.
 */
#include "app/schematools/schematest.h"

#include "app/common/editorcommon.h"
#include "app/common/navcolumn.h"
#include "app/document/document.h"
#include "app/options/options.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "ui/controls/navpanel.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/gridview.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"
#include "ui/props/proptypes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Indexed by column, so the order must agree with GetColCount, the widths in GetColBounds and the
// cases of CellText.
const char *const SColumnCaptions[] = {"Type", "Code", "Message"};
const int STypeWidth = 70;
const int SCodeWidth = 50;

// Whether a value of the class's objects can fail the definition's check.
// The values of the class's own (published) properties are typed and kept
// valid by the objects; custom values are text. Free text without a list of
// the only values allowed passes any check.
bool CanRefuseValue(const QMetaObject *Class, const TDovPropInfo *Def)
{
    if (Class->indexOfProperty(Def->GetName().toLatin1().constData()) >= 0)
        return false;
    // A definition that is not a string definition is taken as able to fail. For a string that is
    // not an enum, a list-only definition with two values is checked, while the same definition
    // with an empty list is not.
    const auto *text = dynamic_cast<const TDovStrProp *>(Def);
    return !text || text->GetIsEnum() || (text->IsListOnly() && text->GetValues()->Count() > 0);
}

} // namespace

// The list of messages: three columns, the last taking the rest of the width.
class TfrmSchemaTest::TResultsGrid : public TDovGridView
{
public:
    explicit TResultsGrid(TfrmSchemaTest *Owner) : TDovGridView(Owner), FOwner(Owner) {}

    int GetColCount() const override { return 3; }
    QString GetColCaption(int ACol) const override
    {
        return QString::fromLatin1(SColumnCaptions[ACol]);
    }
    void GetColBounds(int ACol, int, int &Left, int &Width) const override
    {
        // With a data width of 600 the Message column starts at 70 + 50 = 120 and gets 480. With
        // 150 only 30 would be left, so it gets the minimum of 100 and the columns run wider than
        // the view.
        const int widths[] = {STypeWidth, SCodeWidth,
                              std::max(100, DataWidth() - STypeWidth - SCodeWidth)};
        Left = 0;
        for (int col = 0; col < ACol; ++col)
            Left += widths[col];
        Width = widths[ACol];
    }
    void GetCellText(int ACol, int ARow, QString &Text) override
    {
        Text = FOwner->CellText(ACol, ARow);
    }

private:
    // The form is also the grid's Qt parent. The grid stores no text and asks the form for each
    // cell.
    TfrmSchemaTest *FOwner;
};

TfrmSchemaTest::TfrmSchemaTest(QWidget *Parent)
    : TDovEditorForm(Parent), FTester(std::make_unique<TDBSchemaTester>())
{
    setObjectName(QStringLiteral("frmSchemaTest"));
    setWindowTitle(SSchemaTestCaption);
    // Both kinds are switched on in the tester whatever the check boxes say. The boxes are applied
    // later, in RebuildShown, so the counts include messages that are not listed.
    FTester->SetShowHints(true);
    FTester->SetShowWarnings(true);
    FTester->OnItemValidate = [this](TDBSchemaTester *, TSchemaCollectionItem *Item,
                                     TDBSchemaMessageObject ObjectType) {
        CheckCustomProps(Item, ObjectType);
    };

    // The actions must exist before the navigation links and the pop-up menu are built, because
    // those find them by object name.
    AddAction("actRunTest", QStringLiteral("&Test"), QKeySequence(), [this] { RunTest(); });
    AddAction("actEditObject", QStringLiteral("Edit &Object..."), QKeySequence(),
              [this] { EditObject(); });
    AddAction("actClearMessages", QStringLiteral("Clear &Messages"), QKeySequence(),
              [this] { ClearMessages(); });
    AddAction("actResolve", QStringLiteral("Resolve &this problem..."), QKeySequence(Qt::Key_F11),
              [this] { Resolve(); });
    AddAction("actResolveAll", QStringLiteral("Resolve &all such problems..."),
              QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { ResolveAll(); });
    AddAction("actUndoResolve", QStringLiteral("&Undo Last Resolve"), QKeySequence(),
              [this] { UndoResolve(); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *column = CreateNavColumn(this, 210);
    TDovNavPanel *options = AddNavPanel(column, QStringLiteral("Test Options"));
    FShowWarnings = new QCheckBox(QStringLiteral("Show &Warnings"), options);
    FShowWarnings->setObjectName(QStringLiteral("cbShowWarnings"));
    FShowWarnings->setChecked(AppOptions()->FShowWarnings);
    FShowHints = new QCheckBox(QStringLiteral("Show &Hints"), options);
    FShowHints->setObjectName(QStringLiteral("cbShowHints"));
    FShowHints->setChecked(AppOptions()->FShowHints);
    NavPanelLayout(options)->addWidget(FShowWarnings);
    NavPanelLayout(options)->addWidget(FShowHints);
    TDovNavPanel *results = AddNavPanel(column, QStringLiteral("Test Results"));
    // The names are indexed by severity value and must follow the order of the enum's numbers, as
    // FCounts and FCountLabels do. The loop below sets the order on screen, errors first.
    const char *const labelNames[] = {"lblHints", "lblWarnings", "lblErrors"};
    for (int severity : {smsError, smsWarning, smsHint}) {
        FCountLabels[severity] = new QLabel(results);
        FCountLabels[severity]->setObjectName(QString::fromLatin1(labelNames[severity]));
        NavPanelLayout(results)->addWidget(FCountLabels[severity]);
    }
    TDovNavPanel *commands = AddNavPanel(column, QStringLiteral("Commands"));
    for (const char *name : {"actRunTest", "actClearMessages", "actResolveAll", "actUndoResolve"})
        AddNavLink(commands, Action(QString::fromLatin1(name)));
    layout->addWidget(column);

    FGrid = new TResultsGrid(this);
    FGrid->setObjectName(QStringLiteral("cvTestResults"));
    FGrid->SetRowCount(1);
    FGrid->OnCurCellChanged = [this](TDovGridView *) { UpdateActions(); };
    // Two filters are needed: key events arrive at the grid itself, mouse events at its viewport.
    FGrid->installEventFilter(this);
    layout->addWidget(FGrid, 1);
    auto *popup = new QMenu(this);
    popup->addActions({Action(QStringLiteral("actRunTest")),
                       Action(QStringLiteral("actEditObject")),
                       Action(QStringLiteral("actClearMessages"))});
    popup->addSeparator();
    popup->addActions({Action(QStringLiteral("actResolve")),
                       Action(QStringLiteral("actResolveAll")),
                       Action(QStringLiteral("actUndoResolve"))});
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &At) { popup->popup(FGrid->mapToGlobal(At)); });
    FGrid->viewport()->installEventFilter(this);
    // Focus given to the form goes on to the list, which is where eventFilter takes the shortcut
    // keys.
    setFocusProxy(FGrid);
    // Has to come after the grid is created, since the current row decides which actions are
    // enabled.
    UpdateActions();
}

TfrmSchemaTest::~TfrmSchemaTest()
{
    // The grid is a child widget, deleted by the base class only after this class's members are
    // gone. Without rows it has no cell left to ask the form about.
    FGrid->SetRowCount(0);
    FShown.clear();
    FTester->SetSchema(nullptr);
}

QAction *TfrmSchemaTest::AddAction(const char *Name, const QString &Caption,
                                   const QKeySequence &Key, const std::function<void()> &Command)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    // The keys are shown in the pop-up menu and taken by the list itself
    // (eventFilter): the main window has commands of its own on them.
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WidgetShortcut);
    // Command is copied into the connection, so callers can pass a temporary lambda.
    connect(action, &QAction::triggered, this, [this, Command] { RunCommand(this, Command); });
    // Action() and eventFilter search this list; an action left out of it could be found neither
    // by name nor by key.
    FActions.append(action);
    return action;
}

TDovGridView *TfrmSchemaTest::Grid() const
{
    return FGrid;
}

QAction *TfrmSchemaTest::Action(const QString &Name) const
{
    for (QAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    // UpdateActions uses the result without a check, so the names it passes must be ones given to
    // AddAction. Renaming an action means changing both places.
    return nullptr;
}

int TfrmSchemaTest::GetImageIndex()
{
    return -1;
}

void TfrmSchemaTest::LoadFromObject()
{
    // Undo steps refer to the schema they were made on and are dropped when another one is open.
    // The comparison must come before SetSchema, which would make both sides equal.
    if (FTester->GetSchema() != dmSchema()->DatabaseSchema())
        FUndoSteps.clear();
    FTester->SetSchema(dmSchema()->DatabaseSchema());
}

void TfrmSchemaTest::RunTest(bool FocusGrid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGrid->setEnabled(false);
    // The rows go first, then the pointers, and both before the test replaces the messages, so
    // that a repaint during the run finds no cell to look up.
    FGrid->SetRowCount(0);
    FShown.clear();
    std::fill(std::begin(FCounts), std::end(FCounts), 0);
    // Definitions are looked up afresh in each run, so no pointer from an earlier run is used
    // again.
    FCheckedDefs.clear();
    // Shared by the normal and the failing path. Qt keeps override cursors on a stack, so each one
    // set needs exactly one restore.
    const auto restore = [this] {
        QApplication::restoreOverrideCursor();
        FGrid->setEnabled(true);
        UpdateActions();
    };
    try {
        FTester->SetSchema(dmSchema()->DatabaseSchema());
        FTester->TestSchema();
        RebuildShown();
    } catch (...) {
        FGrid->SetRowCount(1);
        restore();
        // The error goes on to the caller, but only once the cursor and the grid are usable again.
        throw;
    }
    restore();
    // Must follow restore(), because a disabled widget does not accept the focus.
    if (FocusGrid && FGrid->isVisible())
        FGrid->setFocus();
}

void TfrmSchemaTest::RebuildShown()
{
    std::fill(std::begin(FCounts), std::end(FCounts), 0);
    FShown.clear();
    const bool warnings = FShowWarnings->isChecked();
    const bool hints = FShowHints->isChecked();
    TDBSchemaMessages *results = FTester->GetTestResults();
    for (int i = 0; i < results->Count(); ++i) {
        TDBSchemaMessage *message = results->GetItem(i);
        const TDBSchemaMessageSeverity severity = message->GetSeverity();
        // Counting comes before the filter: with hints switched off, two errors and five hints
        // give two rows but still a hint count of 5.
        ++FCounts[severity];
        if (severity == smsError || (severity == smsWarning && warnings) ||
            (severity == smsHint && hints))
            FShown.append(message);
    }
    FCountLabels[smsError]->setText(Format(SErrorCount, {FCounts[smsError]}));
    FCountLabels[smsWarning]->setText(Format(SWarningCount, {FCounts[smsWarning]}));
    FCountLabels[smsHint]->setText(Format(SHintCount, {FCounts[smsHint]}));
    // Two listed messages give two rows and no summary. With nothing to list one row remains,
    // which CellText fills with the summary.
    FGrid->SetRowCount(std::max<int>(FShown.size(), 1));
    FGrid->viewport()->update();
}

void TfrmSchemaTest::CheckCustomProps(TSchemaCollectionItem *Item,
                                      TDBSchemaMessageObject ObjectType)
{
    if (!Item)
        return;
    // Each class's set is looked up once per run.
    const QMetaObject *objectClass = Item->metaObject();
    auto found = FCheckedDefs.find(objectClass);
    if (found == FCheckedDefs.end()) {
        QList<const TDovPropInfo *> defs;
        // A class without a set gets an empty list, which is stored as well, so its further
        // objects cost only the hash lookup.
        if (const TDovProperties *set = dmSchema()->PropertySets()->FindByClass(objectClass))
            for (int i = 0; i < set->GetCount(); ++i)
                if (CanRefuseValue(objectClass, set->GetProp(i)))
                    defs.append(set->GetProp(i));
        found = FCheckedDefs.insert(objectClass, defs);
    }
    for (const TDovPropInfo *def : std::as_const(*found)) {
        // CheckItemValue reports a bad value by throwing. Catching it inside the loop lets the
        // remaining definitions be checked too, so one object can add several messages. Exceptions
        // of other types are not caught here.
        try {
            def->CheckItemValue(Item);
        } catch (const Exception &error) {
            FTester->AddMessage(smcInvalidPropValue, ObjectType, smsError, Item,
                                Format(SInvalidPropValue, {error.Message(), Item->GetName()}));
        }
    }
}

TDBSchemaMessage *TfrmSchemaTest::CurrentMessage() const
{
    const int row = FGrid->CurRow();
    // Gives null for the summary row, for no current row and for a message deleted since it was
    // listed. Callers must test the result.
    return row >= 0 && row < FShown.size() ? FShown.at(row).data() : nullptr;
}

QString TfrmSchemaTest::CellText(int Col, int Row) const
{
    if (Row < 0)
        return QString();
    // RebuildShown leaves a row beyond the messages only when FShown is empty, so this is the
    // summary row. Its text goes into the widest column.
    if (Row >= FShown.size()) {
        return Col == 2 ? Format(STestingCompleted,
                                 {FCounts[smsError], FCounts[smsWarning], FCounts[smsHint]})
                        : QString();
    }
    const TDBSchemaMessage *message = FShown.at(Row);
    // The guarded pointer turns null when the tester deletes the message; the row then stays
    // blank.
    if (!message)
        return QString();
    switch (Col) {
    case 0:
        return SeverityText(message->GetSeverity());
    case 1:
        return QString::number(int(message->GetCode()));
    default:
        return message->GetMessageText();
    }
}

void TfrmSchemaTest::UpdateActions()
{
    const TDBSchemaMessage *message = CurrentMessage();
    const bool fixable = message && CanFixSchemaMessage(message->GetCode());
    Action(QStringLiteral("actResolve"))->setEnabled(fixable);
    Action(QStringLiteral("actResolveAll"))->setEnabled(fixable);
    // Undo depends on the kept steps alone, so it is available even when no message is current.
    Action(QStringLiteral("actUndoResolve"))->setEnabled(!FUndoSteps.empty());
}

void TfrmSchemaTest::ClearMessages()
{
    // The same order as in RunTest: rows, pointers, then the messages themselves. The undo steps
    // are kept, so clearing the list does not give up the way back.
    FGrid->SetRowCount(0);
    FShown.clear();
    FTester->ClearResults();
    UpdateActions();
}

void TfrmSchemaTest::EditObject()
{
    const TDBSchemaMessage *message = CurrentMessage();
    if (!message)
        return;
    QObject *object = message->SchemaObject();
    // The list is rebuilt only by a test, so a message can outlast its object. The pointer is
    // checked before the object is opened.
    if (object && IsValidSchemaItem(object))
        dmSchema()->EditObject(object, true);
    else
        dmSchema()->Ask(QMessageBox::Information, SInvalidEditObject, QMessageBox::Ok);
}

QList<TDBSchemaMessage *> TfrmSchemaTest::ShownOfCode(TDBSchemaMessageCode Code,
                                                      const TDBSchemaMessage *Except) const
{
    // Only listed messages are searched, so problems hidden by the check boxes are neither fixed
    // nor included in the number the user is asked about.
    QList<TDBSchemaMessage *> found;
    for (const QPointer<TDBSchemaMessage> &message : FShown)
        if (message && message != Except && message->GetCode() == Code)
            found.append(message);
    return found;
}

void TfrmSchemaTest::Fix(const QList<TDBSchemaMessage *> &Messages)
{
    const TEngineProfilePtr profile =
        FindEngineProfile(dmSchema()->DatabaseSchema()->GetTargetDB());
    // All fixes of one command record into this step, whether there is one message or many.
    TSchemaFixStep step;
    for (TDBSchemaMessage *message : Messages)
        FixSchemaMessage(message, profile.get(), step);
    // A command that changed nothing leaves no step, so undo is not offered for it.
    if (!step.IsEmpty())
        FUndoSteps.push_back(std::move(step));
}

void TfrmSchemaTest::Resolve()
{
    TDBSchemaMessage *message = CurrentMessage();
    // Tested again although the action is disabled in this case, because the method is public and
    // can be called directly.
    if (!message || !CanFixSchemaMessage(message->GetCode()))
        return;
    QList<TDBSchemaMessage *> messages{message};
    const QList<TDBSchemaMessage *> others = ShownOfCode(message->GetCode(), message);
    // With four listed messages of this code the question names 3; Yes fixes all four, No only the
    // current one. No question is asked when there are no others.
    if (!others.isEmpty() &&
        dmSchema()->Ask(QMessageBox::Question, Format(SMoreProblems, {int(others.size())}),
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        messages += others;
    Fix(messages);
    // The list still holds the messages just fixed; a new test shows what is left.
    RunTest();
}

void TfrmSchemaTest::ResolveAll()
{
    const TDBSchemaMessage *message = CurrentMessage();
    if (!message || !CanFixSchemaMessage(message->GetCode()))
        return;
    // Null excludes nothing, so the current message is among those fixed.
    Fix(ShownOfCode(message->GetCode(), nullptr));
    RunTest();
}

void TfrmSchemaTest::UndoResolve()
{
    if (FUndoSteps.empty())
        return;
    // Steps are taken back last first, since a later fix may build on an earlier one. The step
    // leaves the list before Revert runs, so it is not offered again if Revert throws.
    TSchemaFixStep step = std::move(FUndoSteps.back());
    FUndoSteps.pop_back();
    step.Revert();
    RunTest();
}

bool TfrmSchemaTest::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        RunCommand(this, [this] { EditObject(); });
        return true;
    }
    // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it claims the key for
    // the list, so the main window's command on that key does not run and the key comes back as a
    // KeyPress, which triggers the action.
    if (Watched == FGrid &&
        (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction *action : std::as_const(FActions))
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                Event->accept();
                // The key is consumed even when the action is disabled; otherwise Ctrl+F11 with no
                // fixable message would go on to other handlers.
                if (Event->type() == QEvent::KeyPress && action->isEnabled())
                    action->trigger();
                return true;
            }
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}

TfrmSchemaTest *ShowSchemaTest(bool Focus)
{
    TDovEditorList *editors = dmSchema()->DocumentEditors();
    TDovEditor *editor = editors->OpenFormEditor(EditorFormClass<TfrmSchemaTest>(), true);
    // Null when the editor's form is of another class; no test runs then, and the caller gets
    // null.
    auto *form = qobject_cast<TfrmSchemaTest *>(editor->GetForm());
    if (form)
        form->RunTest(Focus);
    return form;
}
