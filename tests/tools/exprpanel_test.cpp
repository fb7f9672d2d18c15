// The query expression panel: the mini-HTML it builds from a statement,
// and what each of its link commands, menus and in-place editors does to
// the query, clicked in a real panel.
#include "querypanel.h"
#include "tests/support/queryfixture.h"

#include "data/query/filtercondition.h"
#include "data/query/filterexpression.h"
#include "data/query/queryoperand.h"
#include "tools/querybuilder/querydialogs.h"
#include "ui/html/inplaceeditor.h"
#include "ui/html/popupwindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimeEdit>

namespace {

// Drives a real expression panel over a query held in memory and checks the HTML it shows, the SQL
// that results and the state of the query objects. A test builds tables, joins and filters, hands
// the query to the panel, then clicks links named by a command and an object id; menus and the
// in-place editor carry the change back into the query. Query changes made behind the panel's back
// need RefreshHtml before the next click. The fixture answers the builder's dialogs from its own
// fields, so no modal window stops a run.
QString N(int Id)
{
    return QString::number(Id);
}

// Puts a visible panel on top of the query fixture. As members of the derived class, the panel and
// the answer fields are destroyed before the query and the builder of the base class.
class ExprPanel : public QueryFixture
{
protected:
    ExprPanel()
    {
        // The links are clicked at their place in the laid out text, so the panel needs a size and
        // must be shown first.
        Panel.resize(700, 500);
        Panel.show();
        // Stands in for the table dialog. An empty NextTable counts as a cancelled choice, so a
        // test sets it before clicking a link that adds a table.
        Builder.Dialogs.SelectQueryTable = [this](TDovQuery *, QString &Name) {
            Name = NextTable;
            return !Name.isEmpty();
        };
        // Accepts at once and notes the alias it was asked about, which lets a test check that
        // columns were offered for the right table.
        Builder.Dialogs.SelectQueryColumns = [this](TDovQuery *, TDovQueryStatement *,
                                                    const QString &Alias) {
            PickedColumnsOf.append(Alias);
            return true;
        };
        // Leaves the sub-select untouched and just reports whether the user accepted it.
        Builder.Dialogs.ShowQueryBuilder = [this](TDovQuery *, TDovQueryStatement *) {
            return SubQueryAccepted;
        };
    }

    // Hands over the address of the fixture's query, not a copy, so the panel's edits show up
    // directly in Statement() and SQL().
    void Show() { Panel.SetExprSource(&Query); }
    // Ids are given out at run time, so tests take them from the objects and do not write them
    // down as numbers.
    bool Click(const QString &Command, int Id) { return ClickLink(&Panel, Href(Command, Id)); }
    QString Html() const { return Panel.HtmlText()->GetHtml(); }
    // Escape closes the drop-down, Return accepts the edit.
    void AcceptEdit()
    {
        // An open drop-down takes this Escape for itself. It is sent under this condition because
        // with no drop-down it would reach the edit, which the Return below is meant to accept.
        if (Panel.Editor()->IsDroppedDown())
            QTest::keyClick(Panel.Editor(), Qt::Key_Escape);
        QTest::keyClick(Panel.Editor(), Qt::Key_Return);
    }

    TDovCustomExprPanel Panel;
    QString NextTable;
    QStringList PickedColumnsOf;
    // Starts as a cancelled dialog; a test that wants a sub-query must say so.
    bool SubQueryAccepted = false;
};

} // namespace

// Compares the whole HTML text, so a change in spacing, attribute quotes or part order in the
// panel's templates shows up here. The expected text follows the order of the panel: tables,
// filters, order by.
TEST_F(ExprPanel, AStatementWithAJoinAGroupedFilterAndOrderByReadsAsItsTemplatesSay)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    // Read back as "left join" in the expected text.
    join->SetJoinType(jtLeftOuterJoin);
    TDovFilterExpression *on =
        AddExpression(join->GetOnExpressions(), QStringLiteral("eq"),
                      {QStringLiteral("[O.CUSTOMER_ID]"), QStringLiteral("[C.ID]")});
    TDovFilterExpression *group = Statement()->GetWhereFilters()->Add();
    // OR is worded as "any" of the following, while the root filters keep their default and read
    // "all".
    group->GetExpressions()->SetGroupOperator(goOR);
    TDovFilterExpression *paid =
        AddExpression(group->GetExpressions(), QStringLiteral("eq"),
                      {QStringLiteral("[O.PAID]"), QStringLiteral("True")});
    TDovFilterExpression *total =
        AddExpression(group->GetExpressions(), QStringLiteral("gt"),
                      {QStringLiteral("[O.TOTAL]"), QStringLiteral("100")});
    // A disabled condition stays visible: it gets the dov_condition_d picture and is wrapped in a
    // disabled tag.
    total->SetEnabled(false);
    TDovQueryColumn *name = AddColumn(QStringLiteral("C"), QStringLiteral("NAME"));
    // Places count from 0, so this is the first and single ordered column. With the descending
    // flag its arrow is dov_moveup.
    name->SetOrderByIndex(0);
    name->SetDescending(true);
    Show();

    TDovQueryStatement *s = Statement();
    // Conditions are spliced in through their own Html(), so the test pins down what the panel
    // puts around them and leaves their wording to the expression classes.
    const QString expected =
        "<p bgcolor=#efefef><a href=\"expand:" + N(s->GetFromTables()->ObjectId()) +
        "\"><img src=\"dov_minus\" baseline=11></a> <b>Select <a alt=\"Click to select type of "
        "query\" href=\"QueryType:" +
        N(s->ObjectId()) + "\"><font color=green>all records</font></a> :</b></p>" +
        // FROM tables
        "<p><a href=obj:" + N(orders->ObjectId()) + "><img src=dov_table baseline=13></a> " +
        "<u><a color=maroon href=\"@TableAlias:" + N(orders->ObjectId()) +
        "\">O</a></u> : ORDERS</p>" + "<blockquote><p><a href=\"obj:" + N(join->ObjectId()) +
        "\"><img src=dov_table baseline=13></a> <a href=\"JoinType:" + N(join->ObjectId()) +
        "\"><font color=green><u>left join</u></font></a> <u><a color=maroon href=\"@TableAlias:" +
        N(join->ObjectId()) +
        "\">C</a></u> : CUSTOMERS <b>on</b> <a href=obj:" + N(on->ObjectId()) +
        "><img src=dov_condition baseline=12></a> " + on->Html() + "</p>" +
        "<p> <font color=blue>&lt; <a href=\"addrelation:" + N(orders->ObjectId()) +
        "\">add relation</a> | <a href=\"addjointable:" + N(orders->ObjectId()) +
        "\">join table</a> | <a href=\"addjoinquery:" + N(orders->ObjectId()) +
        "\">join query</a> &gt;</font></p></blockquote>" +
        "<p> <font color=blue>&lt; <a href=\"addtable:" + N(s->ObjectId()) +
        "\">add table</a> | <a href=\"addquery:" + N(s->ObjectId()) +
        "\">add subquery</a> &gt;</font></p><p>&nbsp;</p>" +
        // WHERE
        "<p bgcolor=#efefef><a href=\"expand:" + N(s->GetWhereFilters()->ObjectId()) +
        "\"><img src=\"dov_minus\" baseline=11></a> <b>Where filters : </b></p>" +
        "<p> Select records where <a href=\"GroupOperator:" + N(s->GetWhereFilters()->ObjectId()) +
        "\"><font color=green><u>all</u></font></a> of the following apply:</p>" +
        "<p><a href=obj:" + N(group->ObjectId()) + "><img src=dov_condition baseline=12></a> " +
        "<a href=\"expand:" + N(group->GetExpressions()->ObjectId()) +
        "\"><img src=\"dov_minus\" baseline=11></a> <a href=\"GroupOperator:" +
        N(group->GetExpressions()->ObjectId()) +
        "\"><font color=green><u>any</u></font></a> of the following apply:<blockquote>" +
        "<p><a href=obj:" + N(paid->ObjectId()) + "><img src=dov_condition baseline=12></a> " +
        paid->Html() + "</p>" + "<p><a href=obj:" + N(total->ObjectId()) +
        "><img src=dov_condition_d baseline=12></a> <disabled>" + total->Html() +
        "</disabled></p></blockquote></p>" +
        "<p> <font color=blue>&lt; <a href=\"addcond:" + N(s->GetWhereFilters()->ObjectId()) +
        "\">add condition</a> | <a href=\"addgroup:" + N(s->GetWhereFilters()->ObjectId()) +
        "\">add group (brackets)</a> &gt;</font></p><p>&nbsp;</p>" +
        // ORDER BY
        "<p bgcolor=#efefef><a href=\"expand:" + N(s->GetColumns()->ObjectId()) +
        "\"><img src=\"dov_minus\" baseline=11></a> <b>Order by : </b></p>" +
        " <a color=maroon href=\"orderby:" + N(name->ObjectId()) + "\">C.NAME</a> <a " +
        "href=\"descending:" + N(name->ObjectId()) + "\"><img src=\"dov_moveup\"></a>" +
        " <a color=blue href=\"addorderby:" + N(s->GetColumns()->ObjectId()) +
        "\">&lt add column &gt</a><p>&nbsp;</p>";
    // Must come before the click below, which collapses the filters and so changes the text.
    EXPECT_EQ(Html(), expected);
    // The disabled condition is left out of its group's SQL.
    EXPECT_FALSE(SQL().contains(QStringLiteral("TOTAL"))) << SQL().toStdString();
    // The text lays out into links the panel can click.
    EXPECT_TRUE(Click(QStringLiteral("expand"), s->GetWhereFilters()->ObjectId()));
    // The click has to reach the model as well as the picture: the flag is off, and the rebuilt
    // text has lost the body of the part.
    EXPECT_FALSE(Statement()->GetWhereFilters()->GetExpanded());
    EXPECT_FALSE(Html().contains(QStringLiteral("Select records where")));
}

// Custom SQL replaces the whole structure: although a table was added, the HTML ends after the
// header, which has a blank picture where the expand link would be. The statement text lives in a
// separate memo widget.
TEST_F(ExprPanel, CustomSQLShowsOnlyTheHeaderAndTheMemo)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    Statement()->SetQueryType(qtCustomSQL);
    Statement()->SetCustomSQL(QStringLiteral("select 1"));
    Show();
    EXPECT_EQ(Html(),
              "<p bgcolor=#efefef><img src=blank height=16 width=4 baseline=13><b>Select <a "
              "alt=\"Click to select type of query\" href=\"QueryType:" +
                  N(Statement()->ObjectId()) +
                  "\"><font color=green>records from custom SQL</font></a> :</b></p>");
    ASSERT_TRUE(Panel.SQLMemo());
    EXPECT_TRUE(Panel.SQLMemo()->isVisible());
    EXPECT_EQ(Panel.SQLMemo()->toPlainText(), QStringLiteral("select 1"));
    // Changes the widget alone; the statement takes the new text when EndEdit runs.
    Panel.SQLMemo()->setPlainText(QStringLiteral("select 2"));
    Panel.EndEdit(true, true);
    EXPECT_EQ(Statement()->GetCustomSQL(), QStringLiteral("select 2"));
}

// The columns are C0 to C8. C3 is the fourth and stands before the first break, C4 is the fifth
// and follows it; the second break comes after C7 and leaves C8 on a line of its own.
TEST_F(ExprPanel, NineOrderedColumnsBreakAfterTheFourthAndTheEighth)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // The order place is set to the loop index, so the columns are listed in the order they are
    // added.
    for (int i = 0; i < 9; ++i)
        AddColumn(QStringLiteral("O"), QStringLiteral("C%1").arg(i))->SetOrderByIndex(i);
    Show();
    const QString html = Html();
    EXPECT_EQ(html.count(QStringLiteral("<br>")), 2);
    EXPECT_LT(html.indexOf(QStringLiteral(">O.C3</a>")), html.indexOf(QStringLiteral("<br>")));
    EXPECT_GT(html.indexOf(QStringLiteral(">O.C4</a>")), html.indexOf(QStringLiteral("<br>")));
}

TEST_F(ExprPanel, ParametersAreListedUnlessHiddenAndEditableOnlyWhenAllowed)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryOperand *minimum = Query.GetParameters()->Add();
    minimum->SetName(QStringLiteral("MIN"));
    minimum->SetValue(QStringLiteral("5"));
    // The leading dollar sign is what keeps this parameter out of the list.
    Query.GetParameters()->Add()->SetName(QStringLiteral("$HIDDEN"));
    Panel.SetShowParameters(true);
    Show();
    EXPECT_TRUE(Html().contains(QStringLiteral("<b>Parameters : </b></p>")));
    EXPECT_TRUE(Html().contains(Href(QStringLiteral("@Name"), minimum->ObjectId())));
    EXPECT_FALSE(Html().contains(QStringLiteral("HIDDEN")));
    EXPECT_TRUE(Html().contains(QStringLiteral("add parameter")));
    // The switch is followed by an explicit refresh, because the checks below read the rebuilt
    // HTML.
    Panel.SetEditParameters(false);
    Panel.RefreshHtml();
    // Without editing the name loses its link and becomes plain text, as the "MIN =" fragment in
    // the next check shows.
    EXPECT_FALSE(Html().contains(Href(QStringLiteral("@Name"), minimum->ObjectId())));
    EXPECT_TRUE(Html().contains(QStringLiteral("dov_parameter baseline=12></a> MIN <b>=</b>")));
    // The object menu of a parameter then offers neither deleting nor its properties.
    ASSERT_TRUE(Click(QStringLiteral("obj"), minimum->ObjectId()));
    // The two items are treated differently: Delete stays in the menu but is greyed, while
    // Properties is not there, so the lookup gives null.
    EXPECT_FALSE(MenuItem(Panel.ObjectMenu(), QStringLiteral("Delete"))->isEnabled());
    EXPECT_EQ(MenuItem(Panel.ObjectMenu(), QStringLiteral("Properties...")), nullptr);
    // Closes the menu the click opened, so it is not left up when the test ends.
    Panel.ObjectMenu()->hide();
}

// Walks through the commands on one query, so each step starts from what the steps before it left.
// The counts and indexes below depend on this order; a step inserted in the middle shifts them.
TEST_F(ExprPanel, EachLinkCommandChangesTheQueryAsItSays)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // TOTAL is added before ID, and the order-by steps further down count on it being the first
    // column.
    TDovQueryColumn *total = AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"));
    TDovQueryColumn *id = AddColumn(QStringLiteral("O"), QStringLiteral("ID"));
    Show();
    TDovRootFilterExpressions *where = Statement()->GetWhereFilters();

    // Value menus of the captions' tables.
    ASSERT_TRUE(Click(QStringLiteral("QueryType"), Statement()->ObjectId()));
    // Grouping brings a second set of filters, so the refreshed text must show the Having part.
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("grouped records")));
    EXPECT_EQ(Statement()->GetQueryType(), qtGrouped);
    EXPECT_TRUE(Html().contains(QStringLiteral("Having filters")));
    ASSERT_TRUE(Click(QStringLiteral("GroupOperator"), where->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("none")));
    // The caption "none" stands for AND with a negation: none of the conditions may hold.
    EXPECT_EQ(where->GetGroupOperator(), goANDNOT);

    // "add condition" and "add group (brackets)".
    ASSERT_TRUE(Click(QStringLiteral("addcond"), where->ObjectId()));
    // Stops the test if nothing was added, since the next lines take item 0.
    ASSERT_EQ(where->Count(), 1);
    // A new condition begins as an equality and needs no dialog.
    EXPECT_EQ(where->GetItem(0)->GetCondition(), QStringLiteral("eq"));
    EXPECT_TRUE(Html().contains(Href(QStringLiteral("obj"), where->GetItem(0)->ObjectId())));
    ASSERT_TRUE(Click(QStringLiteral("addgroup"), where->ObjectId()));
    ASSERT_EQ(where->Count(), 2);
    // A group just added is still empty, so it may show either as a group or as an item without a
    // condition name.
    EXPECT_TRUE(where->GetItem(1)->IsGroup() || where->GetItem(1)->GetCondition().isEmpty());

    // The condition menu sets the condition.
    TDovFilterExpression *first = where->GetItem(0);
    ASSERT_TRUE(Click(QStringLiteral("condition"), first->ObjectId()));
    QAction *other = nullptr;
    // Looks for a condition other than the present one, so that the click makes a visible change.
    // Entries that open a submenu are passed over because they set nothing themselves. The loop
    // does not stop at a match, so the last one is used.
    for (QAction *action : Panel.ConditionMenu()->actions())
        if (!action->menu() && action->text() != first->GetFilterCondition()->Caption())
            other = action;
    ASSERT_TRUE(other);
    // The menu shows a caption, but the expression stores a name. The name is taken from the item
    // before the click, while the action is at hand, and compared afterwards.
    const QString otherName = static_cast<TDovMenuItem *>(other)->Value;
    ASSERT_TRUE(ClickMenuItem(Panel.ConditionMenu(), other->text()));
    EXPECT_EQ(first->GetCondition(), otherName);

    // The object menu: disable and enable again, negate, move, delete.
    ASSERT_TRUE(Click(QStringLiteral("obj"), first->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Disable expression")));
    EXPECT_FALSE(first->GetEnabled());
    // The object menu is opened anew for each action. Its caption follows the state, so the same
    // entry now reads "Enable expression".
    ASSERT_TRUE(Click(QStringLiteral("obj"), first->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Enable expression")));
    EXPECT_TRUE(first->GetEnabled());
    ASSERT_TRUE(Click(QStringLiteral("obj"), first->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Negate expression")));
    EXPECT_TRUE(first->GetNegative());
    EXPECT_TRUE(Html().contains(QStringLiteral(" <font color=green>not</font> ")));
    ASSERT_TRUE(Click(QStringLiteral("obj"), first->ObjectId()));
    // The first expression has nothing above it, so Move Up is greyed.
    EXPECT_FALSE(MenuItem(Panel.ObjectMenu(), QStringLiteral("Move Up"))->isEnabled());
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Move Down")));
    // The two items have changed places: the condition went from 0 to 1, and the group is now at
    // 0, where the next line picks it up.
    EXPECT_EQ(where->GetItem(1), first);
    TDovFilterExpression *group = where->GetItem(0);
    ASSERT_TRUE(Click(QStringLiteral("obj"), group->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Add condition...")));
    // The new condition lands inside the group; the root still has two items until the delete
    // below.
    EXPECT_EQ(group->GetExpressions()->Count(), 1);
    ASSERT_TRUE(Click(QStringLiteral("obj"), first->ObjectId()));
    // Removes the condition and leaves the group as the one root item. The pointer first is not
    // used after this.
    ASSERT_TRUE(ClickMenuItem(Panel.ObjectMenu(), QStringLiteral("Delete")));
    EXPECT_EQ(where->Count(), 1);

    // ORDER BY: add, switch to descending, hand the place on, remove.
    ASSERT_TRUE(Click(QStringLiteral("addorderby"), Statement()->GetColumns()->ObjectId()));
    // The link gives the first column the first free place: TOTAL gets 0.
    EXPECT_EQ(total->GetOrderByIndex(), 0);
    ASSERT_TRUE(Click(QStringLiteral("descending"), total->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("Descending (Z->A)")));
    EXPECT_TRUE(total->GetDescending());
    ASSERT_TRUE(Click(QStringLiteral("orderby"), total->ObjectId()));
    // Choosing another column in the menu of an ordered one hands its place over: ID takes 0 and
    // TOTAL falls back to -1, which means not ordered.
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), id->GetDisplayName()));
    EXPECT_EQ(total->GetOrderByIndex(), -1);
    EXPECT_EQ(id->GetOrderByIndex(), 0);
    ASSERT_TRUE(Click(QStringLiteral("orderby"), id->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("Remove column from order by")));
    EXPECT_EQ(Statement()->GetColumns()->GetOrderByCount(), 0);

    // Tables: the builder picks a table and its columns.
    NextTable = QStringLiteral("CUSTOMERS");
    ASSERT_TRUE(Click(QStringLiteral("addjointable"), orders->ObjectId()));
    ASSERT_EQ(orders->GetJoins()->Count(), 1);
    EXPECT_EQ(orders->GetJoins()->GetItem(0)->GetTableName(), QStringLiteral("CUSTOMERS"));
    // The columns are asked for by the alias the join was given, not by the table name.
    EXPECT_EQ(PickedColumnsOf.last(), orders->GetJoins()->GetItem(0)->GetTableAlias());
    ASSERT_TRUE(Click(QStringLiteral("JoinType"), orders->GetJoins()->GetItem(0)->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("full join")));
    EXPECT_EQ(orders->GetJoins()->GetItem(0)->GetJoinType(), jtFullOuterJoin);
    ASSERT_TRUE(Click(QStringLiteral("addtable"), Statement()->ObjectId()));
    // ORDERS and the new table. The joined one is counted under ORDERS and not here.
    EXPECT_EQ(Statement()->GetFromTables()->Count(), 2);
    // A cancelled sub-query leaves no table item behind.
    ASSERT_TRUE(Click(QStringLiteral("addquery"), Statement()->ObjectId()));
    // The fixture still refuses the sub-query at this point, so the count stays at 2.
    EXPECT_EQ(Statement()->GetFromTables()->Count(), 2);
    SubQueryAccepted = true;
    ASSERT_TRUE(Click(QStringLiteral("addquery"), Statement()->ObjectId()));
    ASSERT_EQ(Statement()->GetFromTables()->Count(), 3);
    // The accepted sub-query goes to the end, index 2, under a default alias.
    EXPECT_EQ(Statement()->GetFromTables()->GetItem(2)->GetTableAlias(),
              QStringLiteral("SubQuery"));
    TDovQueryStatement *subSelect = Statement()->GetFromTables()->GetItem(2)->GetSubSelect();
    // A sub-query starts collapsed, with (+) and braces. Once expanded it shows (-) and round
    // brackets with a qb link inside.
    EXPECT_TRUE(Html().contains(QStringLiteral("(+)</a> {<a alt=")));
    ASSERT_TRUE(Click(QStringLiteral("expand"), subSelect->ObjectId()));
    EXPECT_TRUE(subSelect->GetExpanded());
    EXPECT_TRUE(Html().contains(QStringLiteral("(-)</a> (<a href=\"qb:")));

    // "add parameter".
    Panel.SetShowParameters(true);
    // The parameter part is not shown by default, so its link exists to be clicked after the
    // switch above.
    ASSERT_TRUE(Click(QStringLiteral("addparam"), Query.GetParameters()->ObjectId()));
    EXPECT_EQ(Query.GetParameters()->Count(), 1);

    // Collapsing a part hides it.
    ASSERT_TRUE(Click(QStringLiteral("expand"), Statement()->GetFromTables()->ObjectId()));
    // The link for adding a sub-query belongs to the body of the tables part, so it disappears
    // with it.
    EXPECT_FALSE(Html().contains(QStringLiteral("add subquery")));
    // A link that names no live object does nothing.
    const QString before = Html();
    // Called directly, because a link with no object behind it cannot be clicked in the panel. The
    // text must stay the same to the letter.
    Panel.ExecuteLinkCommand(QStringLiteral("expand"), nullptr);
    EXPECT_EQ(Html(), before);
}

TEST_F(ExprPanel, ARelationJoinsTheMasterTableOnEachKeyPairInOrder)
{
    // A second key pair: ORDERS (CUSTOMER_ID, TAGS) -> CUSTOMERS (ID, NAME).
    TRelationship *relation =
        Schema.GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    ASSERT_TRUE(relation);
    // Key fields are lists parted by semicolons and matched by position: CUSTOMER_ID goes with ID,
    // TAGS with NAME. Both lists need the same number of names.
    relation->SetDetailKeyFields(QStringLiteral("CUSTOMER_ID;TAGS"));
    relation->SetMasterKeyFields(QStringLiteral("ID;NAME"));
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    Show();
    ASSERT_TRUE(Click(QStringLiteral("addrelation"), orders->ObjectId()));
    // The caption starts with the alias of the table whose link was clicked, then names both ends
    // of the relation.
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("O: ORDERS to CUSTOMERS")));
    ASSERT_EQ(orders->GetJoins()->Count(), 1);
    TDovTableJoin *join = orders->GetJoins()->GetItem(0);
    EXPECT_EQ(join->GetTableName(), QStringLiteral("CUSTOMERS"));
    ASSERT_EQ(join->GetOnExpressions()->Count(), 2);
    // The builder chooses the alias of the joined table, so the expected operands are put together
    // from it.
    const QString a = join->GetTableAlias();
    // Item 0 holds the first key pair, with the table that was clicked on the left and the joined
    // one on the right. Item 1 repeats this for the second pair.
    EXPECT_EQ(join->GetOnExpressions()->GetItem(0)->GetOperands()->GetItem(0)->EditText(),
              QStringLiteral("[O.CUSTOMER_ID]"));
    EXPECT_EQ(join->GetOnExpressions()->GetItem(0)->GetOperands()->GetItem(1)->EditText(),
              "[" + a + ".ID]");
    EXPECT_EQ(join->GetOnExpressions()->GetItem(1)->GetOperands()->GetItem(0)->EditText(),
              QStringLiteral("[O.TAGS]"));
    EXPECT_EQ(join->GetOnExpressions()->GetItem(1)->GetOperands()->GetItem(1)->EditText(),
              "[" + a + ".NAME]");
    // Two key pairs still make one join, so the columns are asked for once.
    EXPECT_EQ(PickedColumnsOf, QStringList{a});
    // Several join conditions are laid out as an indented list, unlike the single one that follows
    // "on" in the template test.
    EXPECT_TRUE(Html().contains(QStringLiteral("of the following criteria:<br><blockquote>")));
}

TEST_F(ExprPanel, TheInPlaceEditorRenamesATableAndAValueTypedGoesInQuoted)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // Names just the left operand; the right one is empty and is filled in further down.
    TDovFilterExpression *named = AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.TAGS]")});
    Show();
    ASSERT_TRUE(Click(QStringLiteral("@TableAlias"), orders->ObjectId()));
    TDovInplaceExprEditor *editor = Panel.Editor();
    ASSERT_TRUE(editor && editor->isVisible());
    // The editor opens with the present alias. It is selected as a whole so that typing replaces
    // it.
    EXPECT_EQ(editor->text(), QStringLiteral("O"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("ORD"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The filter refers to the table by its old alias, and the SQL checked at the end reads
    // ORD.TAGS, so a rename has to carry through to the expressions.
    EXPECT_EQ(orders->GetTableAlias(), QStringLiteral("ORD"));
    EXPECT_FALSE(editor->isVisible());

    // A value with a quote and SQL in it stays one string literal.
    TDovQueryOperand *value = named->GetOperands()->GetItem(1);
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), value->ObjectId()));
    ASSERT_TRUE(Panel.Editor()->isVisible());
    // The quote after x is doubled and the rest stays inside the literal: the SQL gets 'x'' or 1=1
    // --', which is one string.
    QTest::keyClicks(Panel.Editor(), QStringLiteral("x' or 1=1 --"));
    AcceptEdit();
    EXPECT_TRUE(SQL().contains(QStringLiteral("(ORD.TAGS = 'x'' or 1=1 --')")))
        << SQL().toStdString();
}

// A value typed as a string literal is the text it quotes; Enter takes it
// also while the drop-down the empty value opened is still down.
TEST_F(ExprPanel, AValueTypedInQuotesIsTheTextItQuotesAndEnterTakesIt)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *tags = AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.TAGS]")});
    Show();
    TDovQueryOperand *value = tags->GetOperands()->GetItem(1);
    // Pairs what is typed with the condition it must give. For 'it''s' the text is it's, and
    // writing it as SQL doubles the quote again. The last row has quotes in the middle that end
    // the first literal, so the input is kept whole and its four quotes are doubled.
    const struct
    {
        const char *Typed;
        const char *Where;
    } cases[] = {
        {"'paid'", "(O.TAGS = 'paid')"},
        {"'it''s'", "(O.TAGS = 'it''s')"},
        {"'=x'", "(O.TAGS = '=x')"},
        // Not one literal: the text as typed, in quotes of its own.
        {"'a' or 'b'", "(O.TAGS = '''a'' or ''b''')"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        // Clears the value of the round before, since it is an empty value that makes the editor
        // open with its drop-down. The refresh then rebuilds the link for the click.
        value->SetEditText(QString());
        Panel.RefreshHtml();
        ASSERT_TRUE(Click(QStringLiteral("@EditText"), value->ObjectId()));
        TDovInplaceExprEditor *editor = Panel.Editor();
        ASSERT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->IsDroppedDown());
        QTest::keyClicks(editor, QString::fromLatin1(c.Typed));
        // Return is sent straight away, without the AcceptEdit helper: the drop-down is still
        // open, and one key must both close it and take the text.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(SQL().contains(QString::fromLatin1(c.Where))) << SQL().toStdString();
    }
    // None of the inputs, not even the one starting with an equals sign, turns the operand into
    // something other than a value.
    EXPECT_EQ(value->GetOperandType(), otValue);
}

// A typed "table.column" that names a column, by the table's name or alias,
// is that column; one that names none stays text, quoted as such.
TEST_F(ExprPanel, ATypedTableDotColumnThatNamesAColumnIsThatColumn)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    // Both sides begin empty, so the join condition in the final SQL comes from typing alone.
    TDovFilterExpression *on =
        AddExpression(join->GetOnExpressions(), QStringLiteral("eq"), {QString(), QString()});
    TDovFilterExpression *where = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.NAME]")});
    Show();
    // The first row finds its column by the table name, the second by the alias, both typed in
    // lower case. The third names an existing table but no column of it, so it remains text.
    const struct
    {
        TDovQueryOperand *Operand;
        const char *Typed;
        // What the operand gives back as edit text: a column found comes back in brackets, with
        // the table's alias and the names spelled as in the schema.
        const char *Read;
        TDovOperandType Type;
    } cases[] = {
        {on->GetOperands()->GetItem(0), "orders.customer_id", "[O.CUSTOMER_ID]", otField},
        {on->GetOperands()->GetItem(1), "c.id", "[C.ID]", otField},
        {where->GetOperands()->GetItem(1), "customers.nickname", "customers.nickname", otValue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        ASSERT_TRUE(Click(QStringLiteral("@EditText"), c.Operand->ObjectId()));
        QTest::keyClicks(Panel.Editor(), QString::fromLatin1(c.Typed));
        AcceptEdit();
        // The type is checked along with the text, because a column and a string that looks like
        // one differ in how the SQL writes them.
        EXPECT_EQ(c.Operand->GetOperandType(), c.Type);
        EXPECT_EQ(c.Operand->EditText(), QString::fromLatin1(c.Read));
    }
    EXPECT_TRUE(SQL().contains(QStringLiteral("on (O.CUSTOMER_ID = C.ID)"))) << SQL().toStdString();
    EXPECT_TRUE(SQL().contains(QStringLiteral("(C.NAME = 'customers.nickname')")))
        << SQL().toStdString();
}

TEST_F(ExprPanel, ADateAndATimeAreChosenInTheirDropDowns)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *born = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.BORN]")});
    TDovQueryOperand *date = born->GetOperands()->GetItem(1);
    // The value itself says nothing about its type; it follows the BORN column on the other side.
    // The calendar depends on this, so the test stops if it fails.
    ASSERT_EQ(date->GetEffectiveValueType(), vtDate);
    Show();
    // An empty value opens the drop-down at once, with the calendar.
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), date->ObjectId()));
    TDovInplaceExprEditor *editor = Panel.Editor();
    ASSERT_TRUE(editor->IsDroppedDown());
    EXPECT_TRUE(editor->DropDownHtml().startsWith(QStringLiteral("<control type=\"DateEdit\">")));
    EXPECT_TRUE(editor->DropDownHtml().contains(QStringLiteral("New Parameter...")));
    auto *calendar = editor->Popup()->viewport()->findChild<QCalendarWidget *>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->width(), 176);
    // Setting the date from code does not send the clicked signal, so the next line sends it by
    // hand, as a real click on the day would.
    calendar->setSelectedDate(QDate(2024, 3, 1));
    emit calendar->clicked(QDate(2024, 3, 1));
    AcceptEdit();
    EXPECT_TRUE(SQL().contains(QStringLiteral("(C.BORN = '2024-03-01')"))) << SQL().toStdString();

    // A date-time value: the calendar and the time picker.
    TDovFilterExpression *stamp = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.BORN]")});
    TDovQueryOperand *time = stamp->GetOperands()->GetItem(1);
    // BORN is a plain date, so both operands are set to date-time by hand to get the editor for
    // it.
    time->SetValueType(vtDateTime);
    stamp->GetOperands()->GetItem(0)->SetValueType(vtDateTime);
    ASSERT_EQ(time->GetEffectiveValueType(), vtDateTime);
    // Midnight is a time of zero, which the drop-down shows with the time box unchecked. As the
    // value is not empty, the test opens the drop-down itself.
    time->SetEditText(QStringLiteral("2024-03-01 00:00:00"));
    Panel.RefreshHtml();
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), time->ObjectId()));
    editor = Panel.Editor();
    EXPECT_TRUE(editor->DropDownHtml().startsWith(
        QStringLiteral("<control type=\"DateEdit\"><br><control type=\"TimeEdit\">")));
    // The pickers looked up below are children of the popup, so it has to be open first.
    editor->DropDown();
    auto *picker = editor->Popup()->viewport()->findChild<QTimeEdit *>();
    auto *check = editor->Popup()->viewport()->findChild<QCheckBox *>();
    ASSERT_TRUE(picker && check);
    EXPECT_FALSE(check->isChecked());
    // The box is checked before the time is set; with it the time becomes part of the value, and
    // the SQL gets 13:45:10 after the date.
    check->setChecked(true);
    picker->setTime(QTime(13, 45, 10));
    AcceptEdit();
    EXPECT_TRUE(SQL().contains(QStringLiteral("(C.BORN = '2024-03-01 13:45:10')")))
        << SQL().toStdString();
}

TEST_F(ExprPanel, ADropDownPicksAColumnALookupValueOrANewParameter)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *kind = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.KIND]")});
    TDovQueryOperand *value = kind->GetOperands()->GetItem(1);
    Show();
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), value->ObjectId()));
    TDovInplaceExprEditor *editor = Panel.Editor();
    ASSERT_TRUE(editor->IsDroppedDown());
    // The list is a real widget placed in the popup's viewport, so it is found as a child and not
    // as a link.
    auto *list = editor->Popup()->viewport()->findChild<QListWidget *>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    // The mouse position is the middle of the second row, in the coordinates of the list's
    // viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    // The editor shows the caption of the lookup entry, while the SQL below gets its key, the
    // number 2, without quotes.
    EXPECT_EQ(editor->text(), QStringLiteral("Business"));
    AcceptEdit();
    EXPECT_TRUE(SQL().contains(QStringLiteral("(C.KIND = 2)"))) << SQL().toStdString();

    // "New Parameter..." adds a parameter of the operand's type.
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), value->ObjectId()));
    // Answers the question for a name, and so must be set before the link is clicked.
    Panel.OnAskParameterName = [] { return QStringLiteral("WANTED"); };
    // This link is part of the drop-down, so it is clicked in the popup and not in the panel.
    ASSERT_TRUE(ClickLink(Panel.Editor()->Popup(), QStringLiteral("newparam:0")));
    TDovQueryOperand *parameter = Query.GetParameters()->FindOperand(QStringLiteral("WANTED"));
    ASSERT_TRUE(parameter);
    // The operand now refers to the parameter by its name in braces, with no quotes around it.
    EXPECT_TRUE(SQL().contains(QStringLiteral("(C.KIND = {WANTED})"))) << SQL().toStdString();
}

TEST_F(ExprPanel, AValueTheQueryRefusesIsReportedAndKeepsItsEditorOpen)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *born = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.BORN]")});
    TDovQueryOperand *date = born->GetOperands()->GetItem(1);
    // A valid date to begin with, so the test can tell that a refused input leaves the old value
    // in place.
    date->SetEditText(QStringLiteral("2024-03-01"));
    const QString before = SQL();
    QStringList errors;
    // Collects the messages, so the test can count one for each refused edit.
    Panel.OnError = [&](const QString &Message) { errors.append(Message); };
    Show();
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), date->ObjectId()));
    Panel.Editor()->selectAll();
    QTest::keyClicks(Panel.Editor(), QStringLiteral("no date"));
    AcceptEdit();
    ASSERT_EQ(errors.size(), 1);
    // The refused text stays in the open editor for the user to correct, while the query keeps its
    // old SQL.
    EXPECT_TRUE(Panel.Editor()->isVisible());
    EXPECT_EQ(Panel.Editor()->text(), QStringLiteral("no date"));
    EXPECT_EQ(SQL(), before);
    // A duplicate alias is refused the same way.
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    // Gives up the refused date first. Left open, the edit would be ended by the next click, and
    // the same text would be refused once more and spoil the count.
    QTest::keyClick(Panel.Editor(), Qt::Key_Escape);
    // ORDERS joined the query after Show(), so its alias link does not exist until the text is
    // rebuilt.
    Panel.RefreshHtml();
    ASSERT_TRUE(Click(QStringLiteral("@TableAlias"), orders->ObjectId()));
    Panel.Editor()->selectAll();
    // C is already the alias of CUSTOMERS.
    QTest::keyClicks(Panel.Editor(), QStringLiteral("C"));
    AcceptEdit();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(orders->GetTableAlias(), QStringLiteral("O"));
}

// A click on another link while an edit is open ends the edit and acts on
// the clicked link at once.
TEST_F(ExprPanel, OneClickOnAnotherLinkEndsTheEditAndActsOnTheLink)
{
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *named = AddWhere(QStringLiteral("eq"), {QStringLiteral("[O.TAGS]")});
    Show();
    // Focus moves between widgets as it does for a user only in an active window, and the window
    // system may take a moment to activate it.
    Panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Panel));
    ASSERT_TRUE(Click(QStringLiteral("@TableAlias"), orders->ObjectId()));
    ASSERT_TRUE(Panel.Editor()->isVisible());
    // Typed without selecting first. The alias comes out as ORD and not as O with more letters
    // attached, so the editor opens with its text selected.
    QTest::keyClicks(Panel.Editor(), QStringLiteral("ORD"));

    // Another edit link: the alias is taken and the value's editor opens.
    TDovQueryOperand *value = named->GetOperands()->GetItem(1);
    ASSERT_TRUE(Click(QStringLiteral("@EditText"), value->ObjectId()));
    EXPECT_EQ(orders->GetTableAlias(), QStringLiteral("ORD"));
    EXPECT_TRUE(Panel.Editor()->isVisible());
    // The one editor is used again for the new link, and the panel must already point to the value
    // and no longer to the table.
    EXPECT_EQ(Panel.LinkObject(), value);
    QTest::keyClicks(Panel.Editor(), QStringLiteral("x"));

    // A command link: the value is taken and the condition menu opens.
    ASSERT_TRUE(Click(QStringLiteral("condition"), named->ObjectId()));
    // The click took the typed text before the menu opened; neither the edit nor the command is
    // lost.
    EXPECT_EQ(value->GetValue(), QStringLiteral("x"));
    EXPECT_FALSE(Panel.Editor()->isVisible());
    EXPECT_TRUE(Panel.ConditionMenu()->isVisible());
    Panel.ConditionMenu()->close();
}

// Relations are offered from either end, ORDERS to its details as well as
// to its master, and a relation joined already is not offered again.
TEST_F(ExprPanel, RelationsAreOfferedFromBothEndsUntilJoined)
{
    TTableDefinition *items = AddKeyedTable(Schema, QStringLiteral("ORDER_ITEMS"));
    AddField(items, QStringLiteral("ORDER_ID"), ftInteger);
    // ORDER_ITEMS is the detail side and ORDERS the master, so ORDERS now has one relation in each
    // direction.
    AddForeignKey(Schema, QStringLiteral("FK_ITEMS_ORDERS"), QStringLiteral("ORDER_ITEMS"),
                  QStringLiteral("ORDERS"), QStringLiteral("ORDER_ID"));
    TDovFromTable *customers = AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFromTable *orders = AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    Show();
    // Opens the relation menu of a table and returns its captions. It uses EXPECT because ASSERT
    // works just in functions that return nothing, and it hides the menu so the next click reaches
    // the panel.
    const auto offered = [this](TDovFromTable *Table) {
        EXPECT_TRUE(Click(QStringLiteral("addrelation"), Table->ObjectId()));
        QStringList captions;
        for (const QAction *action : Panel.ValueMenu()->actions())
            captions << action->text();
        Panel.ValueMenu()->hide();
        return captions;
    };
    // ORDERS stands in the query as a table of its own, yet the relation is still offered: being
    // listed is not the same as being joined.
    EXPECT_EQ(offered(customers), QStringList{"C: CUSTOMERS to ORDERS"});
    EXPECT_EQ(offered(orders), (QStringList{"O: ORDERS to CUSTOMERS", "O: ORDERS to ORDER_ITEMS"}));

    // ORDERS to its items joins them on the order's key.
    ASSERT_TRUE(Click(QStringLiteral("addrelation"), orders->ObjectId()));
    ASSERT_TRUE(ClickMenuItem(Panel.ValueMenu(), QStringLiteral("O: ORDERS to ORDER_ITEMS")));
    ASSERT_EQ(orders->GetJoins()->Count(), 1);
    TDovTableJoin *join = orders->GetJoins()->GetItem(0);
    EXPECT_EQ(join->GetTableName(), QStringLiteral("ORDER_ITEMS"));
    EXPECT_EQ(join->GetJoinType(), jtInnerJoin);
    ASSERT_EQ(join->GetOnExpressions()->Count(), 1);
    TDovQueryOperands *on = join->GetOnExpressions()->GetItem(0)->GetOperands();
    // The clicked table is on the left here too, although it is the master this time: its key ID
    // is matched with ORDER_ID of the items.
    EXPECT_EQ(on->GetItem(0)->EditText(), QStringLiteral("[O.ID]"));
    EXPECT_EQ(on->GetItem(1)->EditText(), "[" + join->GetTableAlias() + ".ORDER_ID]");
    // Neither end offers that relation again.
    EXPECT_EQ(offered(orders), QStringList{"O: ORDERS to CUSTOMERS"});
}

// A drop-down entry's column menu opens beside the entry, whether the mouse
// rests on the entry or the Right key opens it.
TEST_F(ExprPanel, AColumnMenuOpensBesideItsEntryByTheMouseOrTheRightKey)
{
    TDovFromTable *customers = AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *name = AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.NAME]")});
    // The left operand, a column, whose drop-down lists the tables with their columns.
    TDovQueryOperand *operand = name->GetOperands()->GetItem(0);
    Show();
    const QString link = Href(QStringLiteral("table"), customers->ObjectId());
    // The column menu is the same menu object that serves the other value links, so it must be
    // closed between the two rounds.
    QMenu *menu = Panel.ValueMenu();
    const struct
    {
        const char *Way;
        // Returns nothing, which allows ASSERT inside. A failure there leaves just this function;
        // the visibility check after the call then stops the test.
        std::function<void(TDovCustomHTMLPanel *)> Open;
    } ways[] = {
        {"mouse resting on the entry",
         [&](TDovCustomHTMLPanel *Popup) {
             TTextRect rect;
             ASSERT_TRUE(Popup->HtmlText()->FindLink(link, rect));
             // A few pixels inside the entry, so the point does not fall on its border.
             const QPoint at(rect.Left + 4, rect.Top + 4);
             QMouseEvent move(QEvent::MouseMove, at, Popup->viewport()->mapToGlobal(at),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Popup->viewport(), &move);
             // The menu opens after the mouse has rested for a while. Waits in steps of 20 ms, up
             // to 50 times, so for about a second at the longest, and goes on as soon as the menu
             // is there.
             for (int i = 0; i < 50 && !menu->isVisible(); ++i)
                 QTest::qWait(20);
         }},
        {"Down to the entry, then Right",
         [&](TDovCustomHTMLPanel *Popup) {
             // The keys go to the editor, which keeps the keyboard while the popup moves its
             // focused entry. The loop ends when that entry is the wanted link, so the entry must
             // be in the list.
             while (!Popup->FocusedBlock() || Popup->FocusedBlock()->Href != link)
                 QTest::keyClick(Panel.Editor(), Qt::Key_Down);
             QTest::keyClick(Panel.Editor(), Qt::Key_Right);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Way);
        ASSERT_TRUE(Click(QStringLiteral("@EditText"), operand->ObjectId()));
        TDovInplaceExprEditor *editor = Panel.Editor();
        // The operand already has a value, so the drop-down may not open by itself; Alt+Down opens
        // it then.
        if (!editor->IsDroppedDown())
            QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(editor->IsDroppedDown());
        TDovCustomHTMLPanel *popup = editor->Popup();
        way.Open(popup);
        ASSERT_TRUE(menu->isVisible());
        // The place of the entry is read again after the menu has opened, since moving through the
        // list with the keys may have scrolled it.
        TTextRect rect;
        ASSERT_TRUE(popup->HtmlText()->FindLink(link, rect));
        // The menu's corner belongs at the top of the entry, two pixels in from its right edge, in
        // screen coordinates as pos() gives them for a popup.
        const QPoint entry = popup->viewport()->mapToGlobal(QPoint(rect.Right - 2, rect.Top));
        EXPECT_EQ(menu->pos(), entry);
        EXPECT_TRUE(MenuItem(menu, QStringLiteral("NAME")));
        // Menu first, then the edit, so that the second way starts from a closed editor.
        menu->close();
        AcceptEdit();
    }
}
