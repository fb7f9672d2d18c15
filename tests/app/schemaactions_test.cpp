/*
 * Drives the module of the fixture through its property sets, naming templates, pick lists,
 * options and New actions, and checks each by its effect on the schema, a menu or a returned
 * value. The target engine is the state that matters most: SetTargetDB changes which custom
 * property sets, menu entries and actions there are. Tests that depend on it look at the module
 * before the switch and again after it. Objects are created either directly in a schema collection
 * and then handed to AddNewObject, or by triggering an action.
 */
#include "modulefixture.h"
#include "tests/support/printers.h"

#include "app/common/categories.h"
#include "app/common/namingtemplates.h"
#include "app/common/validationerror.h"
#include "app/document/schemaactions.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"

#include <QAction>
#include <QMenu>

namespace {

using TSchemaActionsFixture = TModuleFixture;

QStringList SetNames(const TDovPropsList *Sets)
{
    QStringList names;
    for (int i = 0; i < Sets->GetCount(); ++i)
        names << Sets->GetProps(i)->GetDisplayName();
    return names;
}

// Turns a thrown Exception into its message so that it can be compared in one line. An empty
// result means that nothing was thrown, so expecting a non-empty text also proves the throw.
// Exceptions of other types are not caught here and fail the test.
QString RaisedBy(const std::function<void()> &Call)
{
    try {
        Call();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST_F(TSchemaActionsFixture, TheSetsAreListedInOrderAndCustomClassesFollowTheEngine)
{
    const QStringList listed = {
        "Enumeration", "Domain",        "Sequence",         "Table", "Field",        "Index",
        "Index field", "Trigger",       "Check constraint", "View",  "Relationship", "Procedure",
        "SQL Script",  "Version update"};
    EXPECT_EQ(SetNames(Module->PropertySets()), listed);
    ASSERT_TRUE(Module->SetTargetDB(QStringLiteral("Firebird")));
    EXPECT_EQ(SetNames(Module->PropertySets()), listed + QStringList{"Exception"});
    // The fourteen fixed sets take indexes 0 to 13, so 14 is the first custom class of the engine.
    const TDovProperties *custom = Module->PropertySets()->GetProps(14);
    EXPECT_EQ(custom->GetObjClass(), QStringLiteral("Exception"));
    EXPECT_EQ(custom->GetClassRef(), &TCustomObject::staticMetaObject);
    EXPECT_TRUE(custom->FindProp(QStringLiteral("SchemaClassName"))->IsReadOnly());
    EXPECT_TRUE(Module->Actions()->actAddFunction->isVisible());
    // Changing to an engine without custom classes must take the added set away again, not just
    // stop adding. The pointer in custom belongs to the earlier list and is not used from here on.
    ASSERT_TRUE(Module->SetTargetDB(QStringLiteral("SQLite")));
    EXPECT_EQ(SetNames(Module->PropertySets()), listed);
    EXPECT_FALSE(Module->Actions()->actAddFunction->isVisible());
}

TEST_F(TSchemaActionsFixture, SetsKeepTheirDefinitionLines)
{
    const TDovProperties *sequence = Module->FindPropsComponent(QStringLiteral("DovSeqProps"));
    ASSERT_TRUE(sequence);
    QStringList lines;
    for (int i = 0; i < sequence->GetPropDefs()->Count(); ++i)
        lines << sequence->GetPropDefs()->Get(i);
    // The whole list is compared, so the order of the definition lines counts as well as their
    // text.
    EXPECT_EQ(lines,
              QStringList({"Increment=Integer", "InitialValue=Integer", "MaxValue=Integer",
                           "Description=String(EditStyle:Dialog)", "Name=String(Private:True)",
                           "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;"
                           "Nullable:False;Default:True)"}));
    const TDovPropInfo *aggregate =
        Module->PropertySets()->FindByObjClass(QStringLiteral("Field"))->FindProp("AggregateType");
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(aggregate->GetCategory(), QStringLiteral("Aggregate"));
    EXPECT_EQ(aggregate->GetDefault(), QStringLiteral("None"));
    for (const char *name : {"DovSchemaItem", "RelationProps", "DovDiagram", "DovCustomObject"})
        EXPECT_TRUE(Module->FindPropsComponent(QString::fromLatin1(name))) << name;
}

TEST_F(TSchemaActionsFixture, NamingTemplatesOfferTheirTagsInTheHint)
{
    const TDovPropInfo *foreignKey = Module->NamingProps()->FindProp(QStringLiteral("ForeignKey"));
    ASSERT_TRUE(foreignKey);
    EXPECT_EQ(foreignKey->GetDefaultValue(), QStringLiteral("FK_<Table_Name>"));
    EXPECT_EQ(foreignKey->GetDisplayName(), QStringLiteral("Foreign Key"));
    EXPECT_EQ(foreignKey->GetHint(),
              QStringLiteral("Available tags:\r\n<N>-ordinal number, <Table_Name>-table name, "
                             "<FK_Table_Name>-FK table name, <Field_Name>-field names, "
                             "<FK_Field_Name>-FK field names"));
    EXPECT_EQ(Module->NamingProps()->FindProp(QStringLiteral("Function"))->GetDefaultValue(),
              QStringLiteral("Procedure<N>"));
    // The count catches a template that is added or lost without a check of its own above.
    EXPECT_EQ(Module->NamingProps()->GetCount(), 16);
}

TEST_F(TSchemaActionsFixture, CustomPropertiesAndDefaultsReachTheObjects)
{
    // The part before the dot names the object class whose set receives the property; the rest has
    // the same form as the built-in definition lines. The line goes into the schema first, and
    // UpdateCustomProps then carries it into the property set.
    Schema()->GetCustomProps()->Add(QStringLiteral("Table.Owner=String(Category:General)"));
    Module->UpdateCustomProps();
    EXPECT_TRUE(Module->PropertySets()->FindByObjClass(QStringLiteral("Table"))->FindProp("Owner"));
    Module->PropertySets()
        ->FindByObjClass(QStringLiteral("Sequence"))
        ->SetDefaultsText(QStringLiteral("Increment=5"), true);
    // The sequence is already in its collection when AddNewObject receives it. The default of 5
    // was set before that call, and both the increment and the generated name are read only after
    // it.
    TSequence *sequence = Schema()->GetSequences()->Add();
    Module->AddNewObject(sequence, false);
    EXPECT_EQ(sequence->GetIncrement(), 5);
    EXPECT_EQ(sequence->GetName(), QStringLiteral("Sequence1"));
}

TEST_F(TSchemaActionsFixture, PickListsFollowThePropertyName)
{
    TDomain *domain = Schema()->GetDomains()->Add();
    domain->SetName(QStringLiteral("Money"));
    ResetCategories(Schema());
    TStringList list;
    Module->FillPropPickList(QStringLiteral("Domain"), &list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), QStringLiteral("Money"));
    // The same list is passed to each call without being cleared. The count of 0 for Size at the
    // end therefore also shows that a call replaces the earlier content, even for a property that
    // has nothing to offer.
    Module->FillPropPickList(QStringLiteral("SqlFieldType"), &list);
    EXPECT_GE(list.IndexOf(QStringLiteral("INTEGER")), 0);
    Module->FillPropPickList(QStringLiteral("Category"), &list);
    EXPECT_GE(list.IndexOf(SCategoryDocuments), 0);
    Module->FillPropPickList(QStringLiteral("Size"), &list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TSchemaActionsFixture, TreeOptionsAreBitsOfTheViewOptions)
{
    TDesignerOptions *options = AppOptions();
    options->FShowTablesByCategory = true;
    options->FShowAlphaSort = true;
    // Two flags give 5, which is 4 + 1, and the separate triggers alone give 2 below, so the three
    // flags occupy different bits. The sum does not tell which of the first two is 1 and which is
    // 4.
    EXPECT_EQ(Module->GetTreeOptions(), 5);
    options->FShowTablesByCategory = false;
    options->FShowAlphaSort = false;
    options->FShowSeparateTriggers = true;
    EXPECT_EQ(Module->GetTreeOptions(), 2);
    // The options are reached through AppOptions() and not owned by the test, so the last flag
    // still set is cleared before leaving.
    options->FShowSeparateTriggers = false;
}

TEST_F(TSchemaActionsFixture, ValidationErrorsNameTheirSender)
{
    QObject named;
    named.setObjectName(QStringLiteral("edName"));
    EXPECT_EQ(RaisedBy([] { RaiseValidationError(QStringLiteral("Name required")); }),
              QStringLiteral("Name required"));
    // A sender puts its object name, a colon and a space before the text; without one the text
    // stands alone, as in the check before.
    EXPECT_EQ(RaisedBy([&named] { RaiseValidationError(QStringLiteral("Name required"), &named); }),
              QStringLiteral("edName: Name required"));
    EXPECT_EQ(RaisedBy([] { RaiseValidationErrorFmt(QStringLiteral("Size %d too big"), {300}); }),
              QStringLiteral("Size 300 too big"));
}

TEST_F(TSchemaActionsFixture, ActionsHaveTheirCaptionsAndHints)
{
    const TSchemaActions *actions = Module->Actions();
    // The empty hint in the last row is an expectation too: that action must have no status tip.
    const std::tuple<QAction *, const char *, const char *> rows[] = {
        {actions->actAddTable, "&New Table...", "Add a new table definition"},
        {actions->actAddView, "New View...", "Add a new View"},
        {actions->actAddEnum, "New Enumeration...", "Add a new enumeration"},
        {actions->actAddDomain, "New Domain...", "Add a new domain"},
        {actions->actAddSequence, "New Sequence...", "Add a new sequence/generator"},
        {actions->actAddStoredProc, "New Procedure...", "Add a new stored procedure"},
        {actions->actAddFunction, "New Function...", "Add a new function"},
        {actions->actAddSQLScript, "New SQL Script", "Add a new SQL Script"},
        {actions->actAddDiagramPage, "New Diagram Page", "Add a New Diagram page"},
        {actions->actSchemaProperties, "Schema &Properties", ""},
    };
    for (const auto &[action, caption, hint] : rows) {
        EXPECT_EQ(action->text(), QString::fromLatin1(caption));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(hint));
    }
}

TEST_F(TSchemaActionsFixture, ANewObjectStaysWhenNoEditorCanOpenIt)
{
    // The action adds the sequence first and then tries to open an editor for it. The failed
    // editor leads to one message in Asked, while the object keeps its place and its name and the
    // document counts as modified.
    Module->Actions()->actAddSequence->trigger();
    ASSERT_EQ(Schema()->GetSequences()->Count(), 1);
    EXPECT_EQ(Schema()->GetSequences()->GetItem(0)->GetName(), QStringLiteral("Sequence1"));
    EXPECT_TRUE(Module->Modified());
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Unknown class editor")))
        << Asked.first().toStdString();
    Module->Actions()->actAddView->trigger();
    // A view lives in the same collection as the tables and is told apart by GetIsView, so the
    // first view is item 0 of GetTableDefs.
    EXPECT_TRUE(Schema()->GetTableDefs()->GetItem(0)->GetIsView());
    EXPECT_EQ(Schema()->GetTableDefs()->GetItem(0)->GetName(), QStringLiteral("View1"));
}

TEST_F(TSchemaActionsFixture, TheCustomObjectMenuFollowsTheEngine)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Fixed"));
    // This entry carries a number as data, as the entries built below do, and has to go when the
    // menu is rebuilt. "Fixed" has no data and stays, which leaves one action while the engine has
    // no custom classes. The stale pointer must not be used after the rebuild.
    QAction *stale = menu.addAction(QStringLiteral("New Old"));
    stale->setData(9);
    Module->BuildNewObjectMenu(&menu);
    EXPECT_EQ(menu.actions().size(), 1);
    ASSERT_TRUE(Module->SetTargetDB(QStringLiteral("Firebird")));
    Module->BuildNewObjectMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 2);
    QAction *item = menu.actions().at(1);
    EXPECT_EQ(item->text(), QStringLiteral("New Exception"));
    EXPECT_EQ(item->data().toInt(), 15);
    // Triggering the entry must create an object of the class that its caption names. Its name is
    // the bare class name, without the number that sequences and views get.
    item->trigger();
    ASSERT_EQ(Schema()->GetCustomObjects()->Count(), 1);
    const auto *custom = static_cast<TCustomObject *>(Schema()->GetCustomObjects()->Items(0));
    EXPECT_EQ(custom->GetSchemaClassName(), QStringLiteral("Exception"));
    EXPECT_EQ(custom->GetName(), QStringLiteral("Exception"));
}
