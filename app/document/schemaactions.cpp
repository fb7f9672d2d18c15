/*
 * Builds the actions that create schema objects and runs their commands with common error
 * handling. Each action's trigger goes through Execute, which hands the command to OnRun or runs
 * it itself and reports errors. Most commands first add an object to its schema collection and
 * then pass it to the module's AddNewObject. The module's own menu items for custom objects take
 * the same path, and carry a tag that leads back to their property set.
 */
#include "app/document/schemaactions.h"

#include "app/common/appimages.h"
#include "app/document/document.h"

#include "diagram/document/diagrampage.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/imagelist.h"
#include "ui/editors/editorlist.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QAction>
#include <QMenu>

TSchemaActions::TSchemaActions(TdmSchema *Module, TDovImageList *Images)
    : QObject(Module), FModule(Module), FImages(Images)
{
    // The commands below keep this pointer, so the module has to hold on to the same schema object
    // for as long as the actions can be triggered.
    TDatabaseSchema *schema = Module->DatabaseSchema();
    const auto addNew = [Module](TSchemaCollectionItem *Item) { Module->AddNewObject(Item, true); };
    actAddTable = Add(QStringLiteral("&New Table..."), QStringLiteral("Add a new table definition"),
                      aiTable, [=] { addNew(schema->GetTableDefs()->Add()); });
    // Views live in the same collection as tables; the argument true makes the difference.
    actAddView = Add(QStringLiteral("New View..."), QStringLiteral("Add a new View"), aiView,
                     [=] { addNew(schema->GetTableDefs()->Add(true)); });
    actAddEnum = Add(QStringLiteral("New Enumeration..."), QStringLiteral("Add a new enumeration"),
                     aiEnumeration, [=] { addNew(schema->GetEnumerations()->Add()); });
    actAddDomain = Add(QStringLiteral("New Domain..."), QStringLiteral("Add a new domain"),
                       aiDomain, [=] { addNew(schema->GetDomains()->Add()); });
    actAddSequence =
        Add(QStringLiteral("New Sequence..."), QStringLiteral("Add a new sequence/generator"),
            aiSequence, [=] { addNew(schema->GetSequences()->Add()); });
    actAddStoredProc =
        Add(QStringLiteral("New Procedure..."), QStringLiteral("Add a new stored procedure"),
            aiProcedure, [=] { addNew(schema->GetStoredProcs()->Add()); });
    actAddFunction = Add(QStringLiteral("New Function..."), QStringLiteral("Add a new function"),
                         aiProcedure, [=] {
                             TStoredProcDefinition *function = schema->GetStoredProcs()->Add();
                             // Functions share the collection of the procedures, so the flag is
                             // set before the object is handed on and AddNewObject already sees a
                             // function.
                             function->SetIsFunction(true);
                             addNew(function);
                         });
    actAddSQLScript = Add(QStringLiteral("New SQL Script"), QStringLiteral("Add a new SQL Script"),
                          aiSQLScript, [=] { addNew(schema->GetScripts()->Add()); });
    actAddDiagramPage = Add(QStringLiteral("New Diagram Page"),
                            QStringLiteral("Add a New Diagram page"), aiDiagramPage, [Module] {
                                TDiagramPage *page = Module->CreateDiagramPage(QString());
                                // The page is part of the document even without an editor.
                                Module->SetModified();
                                Module->DocumentEditors()->OpenEditor(page, true);
                            });
    actSchemaProperties = Add(QStringLiteral("Schema &Properties"), QString(), -1,
                              [Module] { Module->EditObject(Module->DatabaseSchema(), true); });
    // The main window places the actions by these names.
    const std::pair<QAction *, const char *> names[] = {
        {actAddTable, "actAddTable"},
        {actAddView, "actAddView"},
        {actAddEnum, "actAddEnum"},
        {actAddDomain, "actAddDomain"},
        {actAddSequence, "actAddSequence"},
        {actAddStoredProc, "actAddStoredProc"},
        {actAddFunction, "actAddFunction"},
        {actAddSQLScript, "actAddSQLScript"},
        {actAddDiagramPage, "actAddDiagramPage"},
        {actSchemaProperties, "actSchemaProperties"}};
    for (const auto &[action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
    // Comes after actAddFunction is created, and has to be called again when the schema's target
    // database changes.
    UpdateFunctionAction();
}

QAction *TSchemaActions::Add(const QString &Caption, const QString &Hint, int Image,
                             std::function<void()> Command)
{
    auto *action = new QAction(Caption, this);
    action->setStatusTip(Hint);
    // An action without a hint shows its caption as the tool tip, and an Image of -1 leaves it
    // without an icon.
    action->setToolTip(Hint.isEmpty() ? Caption : Hint);
    if (Image >= 0)
        action->setIcon(FImages->Icon(Image));
    // The lambda holds its own copy of Command, as the parameter is gone by the time the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, Command] { Execute(Command); });
    return action;
}

void TSchemaActions::Execute(const std::function<void()> &Command)
{
    // With OnRun set, nothing is caught here: exceptions are left to the handler or go on to the
    // caller.
    if (OnRun) {
        OnRun(Command);
        return;
    }
    // EAbort ends a cancelled command without a message; its handler stands before the one for
    // Exception, which would otherwise show it.
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const Exception &error) {
        FModule->Ask(QMessageBox::Critical, error.Message(), QMessageBox::Ok);
    }
}

void TSchemaActions::UpdateFunctionAction()
{
    // An engine without a registered profile gives null, which hides the action.
    const TEngineProfilePtr profile = FindEngineProfile(FModule->DatabaseSchema()->GetTargetDB());
    actAddFunction->setVisible(profile && profile->SupportsFunctionTemplate());
}

void TdmSchema::BuildNewObjectMenu(QMenu *Menu)
{
    const QList<QAction *> items = Menu->actions();
    // Removes the items of an earlier build from the end and stops at the first one without a tag.
    // With five items, of which the last two carry tags 1 and 3, those two go and the first three
    // stay. The custom items therefore have to remain last in the menu.
    for (qsizetype i = items.size() - 1; i >= 0 && items[i]->data().toInt() != 0; --i)
        delete items[i];
    for (int i = 0; i < FPropertySets->GetCount(); ++i) {
        TDovProperties *props = FPropertySets->GetProps(i);
        // Only property sets for exactly TCustomObject count; the others are passed over, so the
        // tags in the menu can have gaps.
        if (props->GetClassRef() != &TCustomObject::staticMetaObject)
            continue;
        QString caption = QStringLiteral("New ") + props->GetDisplayName();
        // No accelerator: an "&" in a class name stays as it is.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = Menu->addAction(FImages->Icon(aiCustomObject), caption);
        // Starts at 1 because 0, which is also what an item without data yields, marks the menu's
        // fixed items: set 0 gets tag 1.
        const int tag = i + 1;
        item->setData(tag);
        connect(item, &QAction::triggered, FActions,
                [this, tag] { FActions->Execute([this, tag] { NewCustomObjectClick(tag); }); });
    }
}

void TdmSchema::NewCustomObjectClick(int Tag)
{
    // The tag is a position taken when the menu was built, so the check catches one beyond a list
    // that has become shorter. If the sets change in any other way, the menu has to be rebuilt, or
    // a tag may lead to a different set.
    if (Tag < 1 || Tag > FPropertySets->GetCount())
        return;
    TCustomObject *custom =
        FSchema->GetCustomObjects()->Add(FPropertySets->GetProps(Tag - 1)->GetObjClass());
    AddNewObject(custom, true);
}
