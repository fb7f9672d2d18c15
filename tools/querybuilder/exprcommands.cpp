// What the links and menus of the expression panel do to the query.
#include "tools/querybuilder/exprpanel.h"

#include "tools/querybuilder/exprimages.h"
#include "tools/querybuilder/querydialogs.h"

#include "data/query/filtercondition.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querybuilder.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"

#include <QMenu>
#include <QPixmap>
#include <QSet>

namespace {

// Letter case is ignored, so "AddCond" and "addcond" are the same command.
bool Is(const QString &Command, const char *Name)
{
    return Command.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// The property name of a value table, spelt as the property is.
QString TableProperty(const QString &Command)
{
    // "jointype" gives "JoinType". An empty result means that the command names none of these
    // properties, which is how ExecuteLinkCommand tells the two kinds apart.
    for (const char *name : {"QueryType", "UnionAll", "JoinType", "GroupOperator", "Descending"})
        if (Is(Command, name))
            return QString::fromLatin1(name);
    return QString();
}

// The menu values of the object menu.
enum TObjectMenuValue {
    // The numbers travel as decimal text in TDovMenuItem::Value and are read back with toInt in
    // ShowObjectMenu. They are all negative, so text that is no number, which toInt turns into 0,
    // matches none of them.
    omDelete = -1,
    omMoveUp = -2,
    omMoveDown = -3,
    omAddCondition = -4,
    omAddGroup = -5,
    omEnable = -6,
    omAddTable = -7,
    omAddQuery = -8,
    omAddCustom = -9,
    omNegate = -10,
    omProperties = -11
};

// Every relationship of the query's tables, each once: the query lists a
// relationship under its detail table.
QList<TDovRelationInfo> AllRelations(TDovQuery *Query)
{
    // The infos are copied out of the callback, so the ways through them can be worked out after
    // the listing has ended.
    TStringList tables;
    Query->GetTableNames(&tables);
    QList<TDovRelationInfo> relations;
    for (int i = 0; i < tables.Count(); ++i)
        Query->GetRelations(tables[i],
                            [&](const TDovRelationInfo &Info) { relations.append(Info); });
    return relations;
}

// One way through a relationship: from a table of the query to the other
// table, on the key fields of each side (";" lists).
struct TRelationWay
{
    // The two key lists correspond by position: "A;B" with "C;D" stands for A = C and B = D.
    // Optional asks for a left outer join, which keeps rows that have no partner in SecondTable.
    QString FirstTable;
    QString FirstKeys;
    QString SecondTable;
    QString SecondKeys;
    bool Optional;
};

// The ways a relationship offers from Table: from the detail to its master
// (outer when the master is optional) and from the master to its details;
// a relationship of a table with itself offers both.
QList<TRelationWay> RelationWays(const TDovRelationInfo &Info, const QString &Table)
{
    // The two tests are independent, not alternatives, so a table related to itself passes both
    // and gets two ways with the key lists swapped.
    QList<TRelationWay> ways;
    if (Info.DetailTable.compare(Table, Qt::CaseInsensitive) == 0)
        ways.append({Info.DetailTable, Info.DetailKeyFields, Info.MasterTable, Info.MasterKeyFields,
                     Info.MasterOptional});
    if (Info.MasterTable.compare(Table, Qt::CaseInsensitive) == 0)
        ways.append({Info.MasterTable, Info.MasterKeyFields, Info.DetailTable, Info.DetailKeyFields,
                     false});
    return ways;
}

// Alias "c" and field "Id" give "[C.ID]". The upper case matters: JoinedPairs raises the operand
// texts in the same way, and the two are compared as plain strings.
QString ColumnReference(const QString &Alias, const QString &Field)
{
    return (u'[' + Alias + u'.' + Field + u']').toUpper();
}

// The column references that the "eq" ON expressions of the joins compare,
// as "A=B", each pair both ways round.
QSet<QString> JoinedPairs(const TDovFromTable *Table)
{
    // Expressions with another condition or fewer than two operands say nothing about equality and
    // are skipped. Just the ON expressions directly in each join are looked at, not those nested
    // in groups.
    QSet<QString> pairs;
    for (int i = 0; i < Table->GetJoins()->Count(); ++i) {
        TDovFilterExpressions *on = Table->GetJoins()->GetItem(i)->GetOnExpressions();
        for (int j = 0; j < on->Count(); ++j) {
            TDovFilterExpression *expression = on->GetItem(j);
            if (expression->GetCondition().compare(QLatin1String("eq"), Qt::CaseInsensitive) != 0 ||
                expression->GetOperands()->Count() < 2)
                continue;
            const QString a = expression->GetOperands()->GetItem(0)->EditText().toUpper();
            const QString b = expression->GetOperands()->GetItem(1)->EditText().toUpper();
            // Both directions are stored because the user may have written the comparison either
            // way; WayJoined then needs a single lookup per key pair.
            pairs.insert(a + u'=' + b);
            pairs.insert(b + u'=' + a);
        }
    }
    return pairs;
}

// Whether the way from From is joined already: another item of its table
// is compared with From on every key pair.
bool WayJoined(const TRelationWay &Way, const TDovTableItem *From,
               const QList<TDovTableItem *> &Items, const QSet<QString> &Pairs)
{
    // All key pairs have to be met by the same other item. For keys "A;B" to "C;D" from alias X,
    // an item Y counts if both "[X.A]=[Y.C]" and "[X.B]=[Y.D]" are in Pairs; having one of them is
    // not enough.
    const QStringList firstKeys = Way.FirstKeys.split(u';');
    const QStringList secondKeys = Way.SecondKeys.split(u';');
    for (const TDovTableItem *other : Items) {
        // From itself is left out, so a relationship of a table with itself counts as joined only
        // through a second item of that table.
        if (other == From ||
            other->GetTableName().compare(Way.SecondTable, Qt::CaseInsensitive) != 0)
            continue;
        // Key lists of different length cannot be paired, so they never count as joined, and the
        // loop is not entered.
        bool joined = firstKeys.size() == secondKeys.size();
        for (int i = 0; joined && i < firstKeys.size(); ++i)
            joined = Pairs.contains(ColumnReference(From->GetTableAlias(), firstKeys[i]) + u'=' +
                                    ColumnReference(other->GetTableAlias(), secondKeys[i]));
        if (joined)
            return true;
    }
    return false;
}

} // namespace

// Carries out a clicked link. Fixed command names are tested first, then the "@" prefix for inline
// editing, and what is left goes to the filter condition of the operand or expression. A branch
// whose object has the wrong type changes nothing in the query. Branches that open a menu do not
// redraw here; the handler of the chosen entry does that later.
void TDovCustomExprPanel::ExecuteLinkCommand(const QString &Command, QObject *Object)
{
    // Kept in the panel because the menus are shown without waiting: the click handlers run after
    // this method has returned and read both from here.
    FLinkCommand = Command;
    FLinkObject = Object;
    auto *statement = qobject_cast<TDovQueryStatement *>(Object);
    auto *collection = qobject_cast<TDovQueryItemsCollection *>(Object);
    auto *expressions = qobject_cast<TDovFilterExpressions *>(Object);
    auto *fromTable = qobject_cast<TDovFromTable *>(Object);
    const QString tableProperty = TableProperty(Command);
    if (Is(Command, "expand")) {
        if (statement)
            statement->SetExpanded(!statement->GetExpanded());
        else if (collection)
            collection->SetExpanded(!collection->GetExpanded());
        RefreshHtml();
    } else if (!tableProperty.isEmpty()) {
        // Replaced by the exact spelling because ValueMenuClick uses FLinkCommand as the property
        // name.
        FLinkCommand = tableProperty;
        PopupValueMenu(ValueCaptions(tableProperty), ValueValues(tableProperty));
    } else if (Is(Command, "condition")) {
        ShowConditionMenu();
    } else if (Is(Command, "obj")) {
        ShowObjectMenu();
    } else if (Is(Command, "addcond") || Is(Command, "addgroup")) {
        if (expressions) {
            // An expression left without a condition acts as a group, so "addgroup" needs nothing
            // more, while "addcond" starts out as an equality.
            TDovFilterExpression *added = expressions->Add();
            if (Is(Command, "addcond"))
                added->SetCondition(QStringLiteral("eq"));
        }
        RefreshHtml();
    } else if (Is(Command, "addcustomcond")) {
        if (OnAddCustomCondition)
            OnAddCustomCondition(this);
        RefreshHtml();
    } else if (Is(Command, "addparam")) {
        if (auto *parameters = qobject_cast<TDovQueryParameters *>(Object))
            parameters->Add();
        RefreshHtml();
    } else if (Is(Command, "addtable") || Is(Command, "addquery")) {
        // Without a FROM table, AddTable appends a new entry to the statement's FROM list; the
        // join commands below pass one and get a join in it.
        if (statement)
            AddTable(statement, nullptr, Is(Command, "addquery"));
    } else if (Is(Command, "addrelation")) {
        if (fromTable)
            ShowRelationMenu(fromTable);
    } else if (Is(Command, "addjointable") || Is(Command, "addjoinquery")) {
        if (fromTable)
            AddTable(fromTable->GetStatement(), fromTable, Is(Command, "addjoinquery"));
    } else if (Is(Command, "qb")) {
        if (statement && Builder())
            Builder()->EditStatement(Query(), statement);
        RefreshHtml();
    } else if (Is(Command, "orderby")) {
        ShowOrderByMenu(Object);
    } else if (Is(Command, "addorderby")) {
        if (auto *columns = qobject_cast<TDovQueryColumns *>(Object))
            columns->AddOrderByColumn();
        RefreshHtml();
    } else if (Command.startsWith(u'@')) {
        // What follows the "@" names the thing to edit, so "@Alias" starts an edit of "Alias".
        if (auto *item = qobject_cast<TDovQueryCollectionItem *>(Object))
            StartInlineEdit(Command.mid(1), item);
    } else if (auto *operand = qobject_cast<TDovQueryOperand *>(Object)) {
        // An operand's link is interpreted by the condition of the expression it belongs to. The
        // redraw happens only when HandleLink returns true; without an expression or condition the
        // link does nothing.
        TDovFilterExpression *expression = operand->GetFilterExpression();
        const TDovFilterCondition *condition =
            expression ? expression->GetFilterCondition() : nullptr;
        if (condition && condition->HandleLink(this, expression, operand, Command))
            RefreshHtml();
    } else if (auto *expression = qobject_cast<TDovFilterExpression *>(Object)) {
        // Same as for operands, with a null operand to tell the condition that the link belongs to
        // the expression as a whole.
        const TDovFilterCondition *condition = expression->GetFilterCondition();
        if (condition && condition->HandleLink(this, expression, nullptr, Command))
            RefreshHtml();
    }
}

// QMenu::popup returns at once, unlike exec, so callers must leave whatever the choice needs in
// the panel or in the menu items.
void TDovCustomExprPanel::PopupMenuAtLink(QMenu *Menu)
{
    Menu->popup(FMenuPosition);
}

// Captions and Values correspond by position; a caption without a value gets an empty one. The
// items are children of FValueMenu, so the clear at the next use deletes them.
void TDovCustomExprPanel::PopupValueMenu(const QStringList &Captions, const QStringList &Values)
{
    FValueMenu->clear();
    FValueMenu->setTitle(QString());
    for (int i = 0; i < Captions.size(); ++i) {
        auto *item = new TDovMenuItem(Captions[i], Values.value(i), FValueMenu);
        connect(item, &QAction::triggered, this,
                [this, item] { Guarded([&] { ValueMenuClick(item); }); });
        FValueMenu->addAction(item);
    }
    // A disabled entry gives the user something to see where the menu would otherwise be empty.
    if (Captions.isEmpty())
        FValueMenu->addAction(QStringLiteral("None"))->setEnabled(false);
    PopupMenuAtLink(FValueMenu);
}

// Applies the chosen value to the property named by FLinkCommand. Query items set it themselves
// through SetPropertyValue; other objects are set through their property information, and nothing
// is set if they have no such property.
void TDovCustomExprPanel::ValueMenuClick(TDovMenuItem *Item)
{
    QObject *object = FLinkObject;
    if (!object)
        return;
    if (auto *item = qobject_cast<TDovQueryCollectionItem *>(object)) {
        item->SetPropertyValue(FLinkCommand, Item->Value);
    } else if (const TPropInfo *info = GetPropInfo(object, FLinkCommand)) {
        SetPropText(object, *info, Item->Value);
    }
    // The operand is told after the value has been stored, so that it reacts to the new one.
    if (auto *operand = qobject_cast<TDovQueryOperand *>(object))
        operand->OperandChanged();
    RefreshHtml();
}

// Offers to take the column out of the order or to swap its place for another column of the same
// collection. An object that is not a column gets no menu.
void TDovCustomExprPanel::ShowOrderByMenu(QObject *Object)
{
    auto *column = qobject_cast<TDovQueryColumn *>(Object);
    if (!column)
        return;
    FValueMenu->clear();
    TDovQueryColumns *columns = column->Columns();
    const auto add = [this, column](const QIcon &Icon, const QString &Caption, int Value) {
        QAction *action = FValueMenu->addAction(Icon, Caption);
        connect(action, &QAction::triggered, this, [this, column, Value] {
            Guarded([&] {
                // -1 is the removal entry; from 0 on, Value is an index into the columns, looked
                // up when the entry is clicked.
                if (Value < 0)
                    column->SetOrderByIndex(-1);
                else
                    column->TransferOrderBy(column->Columns()->GetItem(Value));
            });
            RefreshHtml();
        });
    };
    add(QueryIcon("dov_delete"), QStringLiteral("&Remove column from order by"), -1);
    FValueMenu->addSeparator();
    for (int i = 0; i < columns->Count(); ++i)
        add(QueryIcon("dov_column"), columns->GetItem(i)->GetDisplayName(), i);
    if (columns->Count() == 0)
        FValueMenu->addAction(QStringLiteral("None"))->setEnabled(false);
    PopupMenuAtLink(FValueMenu);
}

// Offers a join for each relationship that leads away from the FROM table or from one of its joins
// and is not followed yet. The entries carry all that RelationClick needs, in the item's text
// value and TableItem.
void TDovCustomExprPanel::ShowRelationMenu(TDovFromTable *Table)
{
    TDovQuery *query = Query();
    if (!query)
        return;
    FValueMenu->clear();
    // Joined tables are starting points as well, so a chain can be extended: once B is joined to
    // A, the relationships of B are offered too.
    QList<TDovTableItem *> items{Table};
    for (int i = 0; i < Table->GetJoins()->Count(); ++i)
        items.append(Table->GetJoins()->GetItem(i));
    // Gathered once for the whole menu, since every way is checked against the same joins.
    const QSet<QString> pairs = JoinedPairs(Table);
    const QList<TDovRelationInfo> relations = AllRelations(query);
    for (TDovTableItem *item : std::as_const(items)) {
        // A sub-select is no table of the schema, so it has no relationships to look up.
        if (item->GetIsSubSelect())
            continue;
        for (const TDovRelationInfo &info : relations)
            for (const TRelationWay &way : RelationWays(info, item->GetTableName())) {
                if (WayJoined(way, item, items, pairs))
                    continue;
                const QString caption =
                    QStringLiteral("%1: %2 to %3")
                        .arg(item->GetTableAlias(), way.FirstTable, way.SecondTable);
                // The form is optional;alias;second table;first keys|second keys. An optional way
                // from Orders, alias O, to Customers gives "True;O;Customers;CustomerId|Id". The
                // first keys may hold further ";", so they come last before the bar.
                const QString value =
                    (way.Optional ? QStringLiteral("True") : QStringLiteral("False")) + u';' +
                    item->GetTableAlias() + u';' + way.SecondTable + u';' + way.FirstKeys + u'|' +
                    way.SecondKeys;
                auto *menuItem = new TDovMenuItem(caption, value, FValueMenu);
                menuItem->setIcon(QueryIcon("dov_relation"));
                menuItem->setToolTip(info.Name);
                // The alias in the value is just text for the ON expression; this pointer leads
                // RelationClick to the FROM table that takes the join.
                menuItem->TableItem = item;
                connect(menuItem, &QAction::triggered, this,
                        [this, menuItem] { Guarded([&] { RelationClick(menuItem); }); });
                FValueMenu->addAction(menuItem);
            }
    }
    if (FValueMenu->isEmpty())
        FValueMenu->addAction(QStringLiteral("None"))->setEnabled(false);
    PopupMenuAtLink(FValueMenu);
}

// Takes the value built by ShowRelationMenu apart again and adds the join it describes, with one
// equality for each key pair.
void TDovCustomExprPanel::RelationClick(TDovMenuItem *Item)
{
    TDovTableItem *item = Item->TableItem;
    TDovQuery *query = Query();
    if (!item || !query)
        return;
    // For "True;O;Customers;CustomerId|Id" the head splits into four parts: the flag, the alias,
    // the table and, from part 3 on, the first keys. The text after the bar gives the second keys,
    // here just "Id".
    const qsizetype bar = Item->Value.indexOf(u'|');
    const QStringList head = Item->Value.left(bar).split(u';');
    if (head.size() < 3)
        return;
    const bool optional = head[0] == QLatin1String("True");
    const QString alias = head[1];
    const QStringList firstKeys = head.mid(3);
    const QStringList secondKeys = Item->Value.mid(bar + 1).split(u';');
    // The starting item may itself be a join, and the new join goes beside it into the FROM table
    // that both share.
    TDovFromTable *fromTable = qobject_cast<TDovFromTable *>(item->GetFromTable());
    if (!fromTable)
        return;
    TDovTableJoin *join = fromTable->GetJoins()->Add();
    join->SetTableName(head[2]);
    // An inner join would drop the rows whose optional master is missing. For other ways the join
    // keeps the type it was added with.
    if (optional)
        join->SetJoinType(jtLeftOuterJoin);
    QList<TDovFilterExpression *> added;
    for (const QString &field : firstKeys) {
        TDovFilterExpression *expression = join->GetOnExpressions()->Add();
        // The condition comes before the operands, because the code addresses operands 0 and 1 by
        // index right after it.
        expression->SetCondition(QStringLiteral("eq"));
        expression->GetOperands()->GetItem(0)->SetEditText(u'[' + alias + u'.' + field + u']');
        added.append(expression);
    }
    // The second side uses the alias of the new join, read after its table name was set. Example:
    // "[O.CustomerId]" gets "[C.Id]" as its partner if that alias is C. The double bound keeps key
    // lists of unequal length within range.
    for (int i = 0; i < added.size() && i < secondKeys.size(); ++i)
        added[i]->GetOperands()->GetItem(1)->SetEditText(u'[' + join->GetTableAlias() + u'.' +
                                                         secondKeys[i] + u']');
    if (TDovQueryBuilder *builder = Builder())
        builder->SelectColumns(query, join->GetStatement(), join->GetTableAlias());
    RefreshHtml();
}

// Adds a table or sub-query to Statement, as a join of FromTable when one is given and as a new
// FROM entry otherwise. Does nothing without a query or builder, since the builder supplies the
// dialogs.
void TDovCustomExprPanel::AddTable(TDovQueryStatement *Statement, TDovFromTable *FromTable,
                                   bool SubQuery)
{
    TDovQuery *query = Query();
    TDovQueryBuilder *builder = Builder();
    if (!query || !builder || !Statement)
        return;
    // Kept as a function so that each branch below decides when the item comes into being.
    const auto append = [&]() -> TDovTableItem * {
        if (FromTable)
            return FromTable->GetJoins()->Add();
        return Statement->GetFromTables()->Add();
    };
    if (!SubQuery) {
        QString name;
        // The name is asked for before anything is added, so a cancelled choice leaves the query
        // as it was.
        if (builder->SelectTable(query, name)) {
            TDovTableItem *item = append();
            item->SetTableName(name);
            builder->SelectColumns(query, Statement, item->GetTableAlias());
        }
        RefreshHtml();
        return;
    }
    // Here the item has to exist first, because the editor works on the item's own sub-select. If
    // the edit is not accepted, the item is deleted again below.
    TDovTableItem *item = append();
    item->SetIsSubSelect(true);
    if (builder->EditStatement(query, item->GetSubSelect())) {
        QString alias;
        // The alias is made once the edit is accepted, and it must be set before the column
        // selection, which refers to the sub-query by it.
        item->MakeUniqueAlias(QStringLiteral("SubQuery"), alias);
        item->SetTableAlias(alias);
        builder->SelectColumns(query, Statement, alias);
    } else {
        delete item;
    }
    RefreshHtml();
}

// Fills the menu at its first showing and reuses it while it is not empty. That works for
// different expressions because the entries read FLinkObject when clicked, not when built.
void TDovCustomExprPanel::ShowConditionMenu()
{
    if (FConditionMenu->isEmpty()) {
        TStringList names;
        GetFilterConditionNames(&names);
        for (int i = 0; i < names.Count(); ++i) {
            TDovFilterCondition *condition = FindFilterCondition(names[i]);
            // A condition without a caption has nothing to show and is left out.
            if (!condition || condition->Caption().isEmpty())
                continue;
            QMenu *menu = FConditionMenu;
            if (!condition->GetCategory().isEmpty()) {
                // A submenu is found again by its text, so conditions of one category share it
                // even if other names come between them. Conditions without a category go straight
                // into the top menu.
                menu = nullptr;
                for (QAction *action : FConditionMenu->actions())
                    if (action->menu() && action->text() == condition->GetCategory())
                        menu = action->menu();
                if (!menu)
                    menu = FConditionMenu->addMenu(condition->GetCategory());
            }
            auto *item = new TDovMenuItem(condition->Caption(), names[i], menu);
            connect(item, &QAction::triggered, this, [this, item] {
                Guarded([&] {
                    if (auto *expression = qobject_cast<TDovFilterExpression *>(FLinkObject))
                        expression->SetCondition(item->Value);
                });
                RefreshHtml();
            });
            menu->addAction(item);
        }
    }
    PopupMenuAtLink(FConditionMenu);
}

// Creates every entry once; which of them fit the clicked object is decided in ShowObjectMenu at
// each showing.
void TDovCustomExprPanel::BuildObjectMenu()
{
    if (FObjectMenuBuilt)
        return;
    FObjectMenuBuilt = true;
    const auto add = [this](const char *Image, const QString &Caption, int Value) {
        auto *item = new TDovMenuItem(Caption, QString::number(Value), FObjectMenu);
        if (Image)
            item->setIcon(QueryIcon(Image));
        connect(item, &QAction::triggered, this,
                [this, Value] { Guarded([&] { ObjectMenuClick(Value); }); });
        FObjectMenu->addAction(item);
        // Returned so that the caller can make the properties entry the default action.
        return item;
    };
    add("dov_addcondition", QStringLiteral("Add condition..."), omAddCondition);
    add(nullptr, QStringLiteral("Add"), omAddCustom);
    add("dov_addgroup", QStringLiteral("Add group"), omAddGroup);
    add(nullptr, QStringLiteral("Disable expression"), omEnable);
    add(nullptr, QStringLiteral("Negate expression"), omNegate);
    add("dov_table", QStringLiteral("Add table"), omAddTable);
    add("dov_query", QStringLiteral("Add sub-query"), omAddQuery);
    FObjectMenu->addSeparator();
    FObjectMenu->setDefaultAction(add("dov_props", QStringLiteral("&Properties..."), omProperties));
    FObjectMenu->addSeparator();
    add("dov_delete", QStringLiteral("&Delete"), omDelete);
    add("dov_moveup", QStringLiteral("Move &Up"), omMoveUp);
    add("dov_movedown", QStringLiteral("Move D&own"), omMoveDown);
}

// Fits the shared menu to the object in FLinkObject: entries for other kinds of object are hidden,
// while delete and the moves stay visible for any object and are greyed out where they do not
// apply.
void TDovCustomExprPanel::ShowObjectMenu()
{
    BuildObjectMenu();
    QObject *object = FLinkObject;
    auto *item = qobject_cast<TDovQueryCollectionItem *>(object);
    // Compares the exact class, so an object of a class derived from TDovFilterExpression does not
    // get the expression entries, which a qobject_cast would allow.
    auto *expression = object && object->metaObject() == &TDovFilterExpression::staticMetaObject
                           ? static_cast<TDovFilterExpression *>(object)
                           : nullptr;
    const bool isTable = qobject_cast<TDovTableItem *>(object) != nullptr;
    auto *operand = qobject_cast<TDovQueryOperand *>(object);
    // Items belonging to another statement than the one shown by the panel cannot be deleted or
    // moved from here. Operands also need FEditParameters.
    bool canDelete = item && FExprSource && FindStatementOwner(item) == FExprSource;
    if (operand && !FEditParameters)
        canDelete = false;
    // -1 and 0 stand for an object outside any collection, and both keep the move entries
    // disabled.
    const int index = item ? item->Index() : -1;
    const int count = item && item->Collection() ? item->Collection()->Count() : 0;
    for (QAction *action : FObjectMenu->actions()) {
        auto *menuItem = qobject_cast<TDovMenuItem *>(action);
        // Separators are plain actions and keep their state.
        if (!menuItem)
            continue;
        const int value = menuItem->Value.toInt();
        // A link without an object can only add the custom condition.
        if (!object) {
            action->setVisible(value == omAddCustom);
            continue;
        }
        switch (value) {
        case omAddCondition:
        case omAddGroup:
        case omNegate:
            action->setVisible(expression != nullptr);
            break;
        case omEnable:
            action->setVisible(expression != nullptr);
            // The entry toggles, so its text names what a click will do now.
            if (expression)
                action->setText(expression->GetEnabled() ? QStringLiteral("Disable expression")
                                                         : QStringLiteral("Enable expression"));
            break;
        case omAddCustom:
            action->setVisible(expression && !FCustomCondition.isEmpty());
            action->setText(QStringLiteral("Add") + u' ' + FCustomCondition);
            break;
        case omAddTable:
        case omAddQuery:
            action->setVisible(isTable);
            break;
        case omProperties:
            action->setVisible(operand && FEditParameters);
            break;
        case omDelete:
            action->setVisible(true);
            action->setEnabled(canDelete);
            break;
        case omMoveUp:
            action->setVisible(true);
            action->setEnabled(canDelete && index > 0);
            break;
        case omMoveDown:
            action->setVisible(true);
            // With three items, index 0 can only move down, index 2 only up and index 1 both ways.
            action->setEnabled(canDelete && index >= 0 && index < count - 1);
            break;
        default:
            break;
        }
    }
    PopupMenuAtLink(FObjectMenu);
}

// Carries out the chosen entry on the object still held in FLinkObject. Entries that do not fit
// the object's class do nothing, apart from the redraw at the end.
void TDovCustomExprPanel::ObjectMenuClick(int Value)
{
    QObject *object = FLinkObject;
    auto *item = qobject_cast<TDovQueryCollectionItem *>(object);
    auto *expression = qobject_cast<TDovFilterExpression *>(object);
    switch (Value) {
    case omDelete:
        // Deleting null is harmless, so an object that is no query item needs no test.
        delete item;
        break;
    case omMoveUp:
    case omMoveDown:
        // There is no range check here; ShowObjectMenu has disabled the move that would leave the
        // collection.
        if (item)
            item->SetIndex(item->Index() + (Value == omMoveUp ? -1 : 1));
        break;
    case omAddCondition:
    case omAddGroup:
        if (expression) {
            // An expression without a condition is a group and takes the new one inside itself.
            // One with a condition has the new one added to the collection it stands in, as a
            // sibling.
            TDovFilterExpressions *target =
                expression->GetCondition().isEmpty()
                    ? expression->GetExpressions()
                    : qobject_cast<TDovFilterExpressions *>(expression->Collection());
            if (target) {
                TDovFilterExpression *added = target->Add();
                // For a group the condition stays unset, which is what makes it a group.
                if (Value == omAddCondition)
                    added->SetCondition(QStringLiteral("eq"));
            }
        }
        break;
    case omEnable:
        if (expression)
            expression->SetEnabled(!expression->GetEnabled());
        break;
    case omNegate:
        if (expression)
            expression->SetNegative(!expression->GetNegative());
        break;
    case omAddTable:
    case omAddQuery:
        if (auto *table = qobject_cast<TDovTableItem *>(object)) {
            auto *fromTable = qobject_cast<TDovFromTable *>(table->GetFromTable());
            // Cleared before AddTable opens its dialogs. AddTable also does its own redraw, hence
            // the return instead of a break.
            FLinkObject = nullptr;
            AddTable(table->GetStatement(), fromTable, Value == omAddQuery);
            return;
        }
        break;
    case omAddCustom:
        // The handler runs before FLinkObject is cleared, so the clicked object is still known to
        // the panel during the call.
        if (OnAddCustomCondition)
            OnAddCustomCondition(this);
        break;
    case omProperties:
        if (auto *operand = qobject_cast<TDovQueryOperand *>(object))
            EditQueryParameter(operand);
        break;
    default:
        break;
    }
    // The object may just have been deleted, so the link must be dropped before the panel is
    // redrawn.
    FLinkObject = nullptr;
    RefreshHtml();
}
