// The SQL text of a visual query's statements.
#include "data/query/query.h"

#include "data/query/filtercondition.h"
#include "data/query/filterexpression.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"

// Writes the pieces of one statement's SQL text at the query's indentation.
class TDovQuerySQLWriter
{
public:
    // The writer keeps no state of its own. The indent level and alias counter live in the query,
    // so a second writer started for a sub-select carries on from where the outer text stands.
    explicit TDovQuerySQLWriter(TDovQuery *Query) : FQuery(Query) {}

    // FirstColumnAlias, when given, names the first visible result column.
    QString Statement(TDovQueryStatement *Statement, bool WithFilters,
                      const QString &FirstColumnAlias = QString());
    QString FilterText(const TDovFilterExpressions *Expressions);

private:
    QString NL() const { return FQuery->NewLine(); }
    QString ColumnExpression(const TDovQueryColumn *Column, const TDovQueryStatement *Statement);
    QString ColumnSelect(const TDovQueryColumn *Column, const TDovQueryStatement *Statement,
                         const QString &Alias);
    QString TableReference(TDovTableItem *Table);
    QString FromTable(TDovFromTable *Table);
    QString Join(TDovTableJoin *Join);
    QString ExpressionText(const TDovFilterExpression *Expression);
    QString BoundFilters(TDovFilterScope Scope);
    // The WHERE or HAVING clause of a root (with the bound filters of the
    // scope when WithFilters), introduced by Keyword; empty without conditions.
    QString Clause(const TDovRootFilterExpressions *Root, bool WithFilters, TDovFilterScope Scope,
                   const QString &Keyword);

    TDovQuery *FQuery;
};

// Builds the select clause by clause and calls itself for union statements and, through
// TableReference, for sub-selects in the from clause. Those inner calls pass WithFilters as false,
// so the bound filters enter only the statement the caller asked for. The result is empty when the
// statement has no tables.
QString TDovQuerySQLWriter::Statement(TDovQueryStatement *Statement, bool WithFilters,
                                      const QString &FirstColumnAlias)
{
    // Only a root starts from zero. A nested statement is written in the middle of its outer
    // statement's text, so a reset here would lose the outer indentation and restart the alias
    // counter halfway.
    if (Statement->IsRoot()) {
        FQuery->FIndentLevel = 0;
        FQuery->FAliasCounter = 0;
    }
    if (Statement->GetQueryType() == qtCustomSQL) {
        QString custom = Statement->GetCustomSQL().trimmed();
        // Each CR LF becomes the query's own line break, which puts the custom text at the current
        // indentation. The text is returned whole, without the clauses built below.
        return custom.replace(QStringLiteral("\r\n"), NL());
    }
    TDovFromTables *tables = Statement->GetFromTables();
    if (tables->Count() == 0)
        return QString();
    TDovQueryColumns *columns = Statement->GetColumns();
    // Must run before the order by clause at the end reads GetOrderByCount and GetOrderByItem.
    columns->UpdateOrderBy();

    QString sql = Statement->GetQueryType() == qtDistinct ? QStringLiteral("select distinct ")
                                                          : QStringLiteral("select ");
    if (columns->Count() > 0) {
        FQuery->Indent();
        bool first = true;
        for (int i = 0; i < columns->Count(); ++i) {
            const TDovQueryColumn *column = columns->GetItem(i);
            if (!column->GetVisible())
                continue;
            // The flag first decides both the alias and the comma, so the alias has to be picked
            // before the flag is cleared. It counts visible columns: if column 0 is hidden,
            // FirstColumnAlias goes to column 1.
            const QString alias =
                first && !FirstColumnAlias.isEmpty() ? FirstColumnAlias : column->GetColumnAlias();
            if (!first)
                sql += u',';
            first = false;
            sql += NL() + ColumnSelect(column, Statement, alias);
        }
        FQuery->Outdent();
        sql += NL();
    } else {
        // A statement with tables but no columns at all selects the number of rows.
        sql += QStringLiteral("count(*) as Count") + NL();
    }

    sql += QStringLiteral("from");
    FQuery->Indent();
    for (int i = 0; i < tables->Count(); ++i) {
        sql += NL() + FromTable(tables->GetItem(i));
        // No table is skipped in this loop, so the index alone can place the commas, unlike in the
        // column loop above.
        if (i + 1 < tables->Count())
            sql += u',';
    }
    FQuery->Outdent();

    sql +=
        Clause(Statement->GetWhereFilters(), WithFilters, fsWhereFilter, QStringLiteral("where "));

    if (Statement->GetQueryType() == qtGrouped) {
        bool first = true;
        // Hidden columns take part here as well, so a query can group by a column that it does not
        // select.
        for (int i = 0; i < columns->Count(); ++i) {
            const TDovQueryColumn *column = columns->GetItem(i);
            if (!column->IsGroupByColumn())
                continue;
            // The keyword waits for the first grouping column. A grouped query that has only
            // aggregates therefore gets no group by, and the Outdent after the loop runs only if
            // this Indent did.
            if (first) {
                sql += NL() + QStringLiteral("group by ");
                FQuery->Indent();
                sql += NL();
                first = false;
            } else {
                sql += u',' + NL();
            }
            sql += ColumnExpression(column, Statement);
        }
        if (!first)
            FQuery->Outdent();
        sql += Clause(Statement->GetHavingFilters(), WithFilters, fsHavingFilter,
                      QStringLiteral("having "));
    }

    TDovQueryUnions *unions = Statement->GetUnions();
    for (int i = 0; i < unions->Count(); ++i) {
        const TDovQueryUnion *item = unions->GetItem(i);
        // The parameter Statement hides the method of that name, hence the explicit this. A union
        // statement without text is dropped together with its union keyword.
        const QString text = this->Statement(item->GetUnionStatement(), false);
        if (text.trimmed().isEmpty())
            continue;
        sql += NL() +
               (item->GetUnionAll() ? QStringLiteral("union all") : QStringLiteral("union")) +
               NL() + text;
    }

    if (columns->GetOrderByCount() > 0) {
        sql += NL() + QStringLiteral("order by ");
        FQuery->Indent();
        QStringList items;
        for (int i = 0; i < columns->GetOrderByCount(); ++i) {
            const TDovQueryColumn *column = columns->GetOrderByItem(i);
            // Sorting repeats the column's expression, not its alias, and does not ask for
            // visibility, so a hidden column can still set the order.
            items.append(ColumnExpression(column, Statement) +
                         (column->GetDescending() ? QStringLiteral(" desc") : QString()));
        }
        sql += NL() + items.join(QStringLiteral(", "));
        FQuery->Outdent();
    }

    if (!Statement->GetPlanClause().isEmpty())
        sql += NL() + Statement->GetPlanClause();
    return sql;
}

// Joins the root's own conditions and the bound filters into one clause. The indent is raised
// before any text is made, because NL() takes the level at the moment it is called.
QString TDovQuerySQLWriter::Clause(const TDovRootFilterExpressions *Root, bool WithFilters,
                                   TDovFilterScope Scope, const QString &Keyword)
{
    FQuery->Indent();
    QString text = Root->Count() > 0 ? FilterText(Root) : QString();
    if (WithFilters) {
        const QString bound = BoundFilters(Scope);
        // Both sides get parentheses because "and" binds tighter than "or". With own conditions (x
        // = 1) or (y = 2) and one bound filter (z = 3), the result is ((x = 1) or (y = 2)) and
        // (((z = 3))); without the outer pair, z = 3 would restrict only the y part.
        if (!text.isEmpty() && !bound.isEmpty())
            text = u'(' + text + u')' + NL() + QStringLiteral("and (") + bound + u')';
        else
            text += bound;
    }
    if (!text.isEmpty())
        text.prepend(NL());
    // Has to come after the prepend above, which needs the deeper level, and before the return,
    // whose NL() puts the keyword on the outer level.
    FQuery->Outdent();
    return text.isEmpty() ? QString() : NL() + Keyword + text;
}

// Active filters of the given scope are joined with "and", whatever operator each one uses inside
// its own tree. Filters without text are passed over, so they leave no empty parentheses.
QString TDovQuerySQLWriter::BoundFilters(TDovFilterScope Scope)
{
    QString text;
    for (int i = 0; i < FQuery->GetFilterCount(); ++i) {
        const TDovQueryFilter *filter = FQuery->GetFilter(i);
        if (!filter->GetActive() || filter->GetFilterScope() != Scope)
            continue;
        const QString filterText = FilterText(filter->GetStatement()->GetExpressions());
        if (filterText.isEmpty())
            continue;
        if (!text.isEmpty())
            text += NL() + QStringLiteral("and ");
        text += u'(' + filterText + u')';
    }
    return text;
}

// Without a table alias the expression is taken as raw SQL; with one it is a column name, quoted
// and qualified. Select, group by and order by share this method, so a column reads the same in
// all three.
QString TDovQuerySQLWriter::ColumnExpression(const TDovQueryColumn *Column,
                                             const TDovQueryStatement *Statement)
{
    QString text = Column->GetTableAlias().isEmpty()
                       ? Column->GetExpression()
                       : FQuery->AliasSQL(Column->GetTableAlias()) + u'.' +
                             FQuery->Quoted(Column->GetExpression(), ditColumnName);
    // The aggregate counts only in a grouped statement: alias o, column Price and function sum
    // give sum(o.Price) there, apart from quoting, and plain o.Price elsewhere.
    if (Statement->GetQueryType() == qtGrouped && !Column->GetAggregateFunction().isEmpty())
        text = Column->GetAggregateFunction() + u'(' + text + u')';
    return text;
}

QString TDovQuerySQLWriter::ColumnSelect(const TDovQueryColumn *Column,
                                         const TDovQueryStatement *Statement, const QString &Alias)
{
    QString text = ColumnExpression(Column, Statement);
    // A "*" cannot carry an alias. In a nested statement the alias is quoted as a column name,
    // because the outer statement refers to it as one through ColumnExpression and both spellings
    // must match.
    if (!Alias.isEmpty() && Column->GetExpression() != QLatin1String("*"))
        text += u' ' + FQuery->Quoted(Alias, Statement->IsRoot() ? ditColumnAlias : ditColumnName);
    return text;
}

QString TDovQuerySQLWriter::TableReference(TDovTableItem *Table)
{
    // A sub-select goes back through Statement in parentheses and continues at the current
    // indentation.
    QString text = Table->GetSubSelect() ? u'(' + Statement(Table->GetSubSelect(), false) + u')'
                                         : FQuery->Quoted(Table->GetTableName(), ditTableName);
    if (!Table->GetTableAlias().isEmpty())
        text += u' ' + FQuery->AliasSQL(Table->GetTableAlias());
    return text;
}

QString TDovQuerySQLWriter::FromTable(TDovFromTable *Table)
{
    QString text = TableReference(Table);
    FQuery->Indent();
    for (int i = 0; i < Table->GetJoins()->Count(); ++i)
        text += NL() + Join(Table->GetJoins()->GetItem(i));
    FQuery->Outdent();
    return text;
}

QString TDovQuerySQLWriter::Join(TDovTableJoin *Join)
{
    // Indexed by the join type, so the order must follow the values of that enumeration from 0.
    static const char *const keywords[] = {"join ", "left join ", "right join ", "full join "};
    QString text = QString::fromLatin1(keywords[Join->GetJoinType()]) + TableReference(Join) +
                   QStringLiteral(" on ");
    FQuery->Indent();
    text += FilterText(Join->GetOnExpressions());
    FQuery->Outdent();
    return text;
}

// Writes one level of a condition tree and recurses with ExpressionText for groups. Disabled or
// empty expressions are skipped, and the result is empty if none remains, which callers use to
// leave out the whole clause or group.
QString TDovQuerySQLWriter::FilterText(const TDovFilterExpressions *Expressions)
{
    // Indexed by the group operator, in the order of its values. The keyword stands only between
    // expressions, so "and not" over a, b and c gives (a) and not (b) and not (c).
    static const char *const keywords[] = {"and ", "or ", "and not ", "or not "};
    QString text;
    bool first = true;
    for (int i = 0; i < Expressions->Count(); ++i) {
        const TDovFilterExpression *expression = Expressions->GetItem(i);
        if (!expression->GetEnabled())
            continue;
        const QString expressionText = ExpressionText(expression);
        if (expressionText.isEmpty())
            continue;
        if (!first)
            text += NL() + QString::fromLatin1(keywords[Expressions->GetGroupOperator()]);
        first = false;
        text += u'(' + expressionText + u')';
    }
    return text;
}

QString TDovQuerySQLWriter::ExpressionText(const TDovFilterExpression *Expression)
{
    QString text;
    if (Expression->IsGroup()) {
        FQuery->Indent();
        text = FilterText(Expression->GetExpressions());
        FQuery->Outdent();
    } else if (const TDovFilterCondition *condition = Expression->GetFilterCondition()) {
        condition->GetSQL(Expression, text);
    }
    // Tested after the text is built, so a negated group whose conditions are all disabled
    // vanishes instead of leaving "not ()".
    if (!text.isEmpty() && Expression->GetNegative())
        text = QStringLiteral("not (") + text + u')';
    return text;
}

void TDovQuery::GetStatementSQL(TDovQueryStatement *Statement, QString &SQL)
{
    TDovQuerySQLWriter writer(this);
    // A null Statement stands for the query's own statement with the bound filters added. Passing
    // that same statement explicitly gives its text without them.
    SQL = Statement ? writer.Statement(Statement, false) : writer.Statement(FStatement, true);
}

QString TDovQuery::SubSelectSQL(TDovQueryStatement *Statement, const QString &FirstColumnAlias)
{
    return TDovQuerySQLWriter(this).Statement(Statement, false, FirstColumnAlias);
}

void TDovQuery::GetFilterSQL(const TDovFilterExpressions *Expressions, QString &SQL)
{
    // Gives the bare conditions, with no where keyword and no bound filters, at whatever
    // indentation the query has at that moment.
    SQL = TDovQuerySQLWriter(this).FilterText(Expressions);
}
