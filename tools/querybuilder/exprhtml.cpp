// The mini-HTML that the expression panel builds from the query.
#include "tools/querybuilder/exprpanel.h"

#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querylinks.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "rtl/objects/typinfo.h"
#include "schema/files/xmltext.h"

namespace {

// The caption of a value of one of the panel's value tables.
QString CaptionOf(const QString &Table, const QString &Value)
{
    // The position in one table is the position in the other: jtLeftOuterJoin stands at index 1 of
    // JoinType, so its caption is "left join". A value that is not listed is returned as it is.
    const int index = ValueValues(Table).indexOf(Value);
    return index >= 0 ? ValueCaptions(Table).at(index) : Value;
}

// Reads a property by name as text, which CaptionOf then looks up. An unknown property gives an
// empty string, and CaptionOf hands that back unchanged.
QString EnumText(const QObject *Object, const char *Property)
{
    const TPropInfo *info = GetPropInfo(Object, QString::fromLatin1(Property));
    return info ? GetPropText(Object, *info) : QString();
}

const QString NoText;

} // namespace

// Entries must stand in the same order as in ValueValues, and no list may be shorter than its
// partner, because CaptionOf uses an index from there to read here. Keys are looked up in lower
// case, so "QueryType" finds "querytype" and a new key must be written in lower case. An unknown
// table gives an empty list.
QStringList ValueCaptions(const QString &Table)
{
    static const QHash<QString, QStringList> captions = {
        {QStringLiteral("querytype"),
         {QStringLiteral("all records"), QStringLiteral("distinct records"),
          QStringLiteral("grouped records"), QStringLiteral("records from custom SQL")}},
        {QStringLiteral("unionall"), {QStringLiteral("distinct"), QStringLiteral("all")}},
        {QStringLiteral("jointype"),
         {QStringLiteral("join"), QStringLiteral("left join"), QStringLiteral("right join"),
          QStringLiteral("full join")}},
        {QStringLiteral("groupoperator"),
         {QStringLiteral("all"), QStringLiteral("any"), QStringLiteral("none"),
          QStringLiteral("not all")}},
        {QStringLiteral("descending"),
         {QStringLiteral("Ascending (A->Z)"), QStringLiteral("Descending (Z->A)")}},
    };
    return captions.value(Table.toLower());
}

// Holds the values as property text. For the two boolean tables false comes first, so "distinct"
// stands for UnionAll being false and "Ascending (A->Z)" for Descending being false. An entry
// added or moved here needs the same change in ValueCaptions.
QStringList ValueValues(const QString &Table)
{
    static const QHash<QString, QStringList> values = {
        {QStringLiteral("querytype"),
         {QStringLiteral("qtAllRecords"), QStringLiteral("qtDistinct"), QStringLiteral("qtGrouped"),
          QStringLiteral("qtCustomSQL")}},
        {QStringLiteral("unionall"), {QStringLiteral("false"), QStringLiteral("true")}},
        {QStringLiteral("jointype"),
         {QStringLiteral("jtInnerJoin"), QStringLiteral("jtLeftOuterJoin"),
          QStringLiteral("jtRightOuterJoin"), QStringLiteral("jtFullOuterJoin")}},
        {QStringLiteral("groupoperator"),
         {QStringLiteral("goAND"), QStringLiteral("goOR"), QStringLiteral("goANDNOT"),
          QStringLiteral("goORNOT")}},
        {QStringLiteral("descending"), {QStringLiteral("false"), QStringLiteral("true")}},
    };
    return values.value(Table.toLower());
}

// The class of FShownObject picks the content. A root filter is also a TDovFilterExpressions, so
// it has to be tested first; the other way round it would lose its opening sentence and its add
// links. With another object or none, only the parameters can appear.
QString TDovCustomExprPanel::BuildHtml()
{
    QString html;
    QObject *shown = FShownObject;
    if (auto *statement = qobject_cast<TDovQueryStatement *>(shown))
        html = StatementHtml(statement);
    else if (auto *root = qobject_cast<TDovRootFilterExpressions *>(shown))
        html = RootFilterHtml(root);
    else if (auto *group = qobject_cast<TDovFilterExpressions *>(shown))
        html = ExpressionListHtml(group);
    if (FShowParameters)
        html += ParametersHtml();
    return html;
}

// The link names the collection whose expanded flag it shows, with a minus when open and a plus
// when closed. The callers test the same flag before they write the section's body, so icon and
// content agree.
QString TDovCustomExprPanel::ExpandToggle(const TDovQueryItemsCollection *Collection) const
{
    return QStringLiteral("<a href=\"expand:%1\"><img src=\"%2\" baseline=11></a> ")
        .arg(LinkId(Collection->ObjectId()),
             Collection->GetExpanded() ? QStringLiteral("dov_minus") : QStringLiteral("dov_plus"));
}

// Writes a heading with the query type, then the tables, the filters and the sort order. Each
// section has a toggle tied to its own collection, and its body is built only while that
// collection is expanded.
QString TDovCustomExprPanel::StatementHtml(TDovQueryStatement *Statement)
{
    const bool custom = Statement->GetQueryType() == qtCustomSQL;
    QString html = QStringLiteral("<p bgcolor=#efefef>");
    // Custom SQL has no table section to open, so a narrow blank image takes the place of the
    // toggle.
    html += custom ? QStringLiteral("<img src=blank height=16 width=4 baseline=13>")
                   : ExpandToggle(Statement->GetFromTables());
    const QString typeCaption =
        CaptionOf(QStringLiteral("QueryType"), EnumText(Statement, "QueryType"));
    // A statement owned by a union is introduced as a part of it. Its two links carry different
    // ids: the kind of union belongs to the union, the query type to the statement.
    if (auto *queryUnion = qobject_cast<TDovQueryUnion *>(Statement->GetOwner())) {
        html += QStringLiteral("<b>Union <a alt=\"Click to select type of union\" "
                               "href=\"UnionAll:%1\"><font color=green>%2</font></a> with <a "
                               "alt=\"Click to select type of query\" href=\"QueryType:%3\"><font "
                               "color=green>%4</font></a> :</b></p>")
                    .arg(LinkId(queryUnion->ObjectId()),
                         CaptionOf(QStringLiteral("UnionAll"), queryUnion->GetUnionAll()
                                                                   ? QStringLiteral("true")
                                                                   : QStringLiteral("false")),
                         LinkId(Statement->ObjectId()), typeCaption);
    } else {
        html += QStringLiteral("<b>Select <a alt=\"Click to select type of query\" "
                               "href=\"QueryType:%1\"><font color=green>%2</font></a> :</b></p>")
                    .arg(LinkId(Statement->ObjectId()), typeCaption);
    }
    // Custom SQL is not described by tables, filters and sort columns here, so the heading is all
    // there is.
    if (custom)
        return html;
    const QString id = LinkId(Statement->ObjectId());
    if (Statement->GetFromTables()->GetExpanded())
        html += FromTablesHtml(Statement) +
                QStringLiteral("<p> <font color=blue>&lt; <a href=\"addtable:%1\">add table</a> | "
                               "<a href=\"addquery:%1\">add subquery</a> &gt;</font></p>")
                    .arg(id) +
                QStringLiteral("<p>&nbsp;</p>");
    // Shared by the where and having sections. The closing blank line belongs to the body, so
    // collapsed sections stand directly below each other.
    const auto filterPart = [this](TDovRootFilterExpressions *Root, const QString &Title) {
        QString part = QStringLiteral("<p bgcolor=#efefef>") + ExpandToggle(Root) +
                       QStringLiteral("<b>%1 : </b></p>").arg(Title);
        if (Root->GetExpanded())
            part += RootFilterHtml(Root) + QStringLiteral("<p>&nbsp;</p>");
        return part;
    };
    html += filterPart(Statement->GetWhereFilters(), QStringLiteral("Where filters"));
    // Having filters are shown only for a grouped query.
    if (Statement->GetQueryType() == qtGrouped)
        html += filterPart(Statement->GetHavingFilters(), QStringLiteral("Having filters"));
    // The sort order is read from the column collection, so this section's toggle carries that
    // collection's id and follows its expanded flag.
    TDovQueryColumns *columns = Statement->GetColumns();
    html += QStringLiteral("<p bgcolor=#efefef>") + ExpandToggle(columns) +
            QStringLiteral("<b>Order by : </b></p>");
    if (columns->GetExpanded())
        html += OrderByHtml(columns) + QStringLiteral("<p>&nbsp;</p>");
    return html;
}

// Each table gets a line of its own, followed by an indented block with its joins. The block is
// written even when there are no joins, because it also holds the links that add one, and these
// carry the table's id.
QString TDovCustomExprPanel::FromTablesHtml(TDovQueryStatement *Statement)
{
    QString html;
    TDovFromTables *tables = Statement->GetFromTables();
    for (int i = 0; i < tables->Count(); ++i) {
        TDovFromTable *table = tables->GetItem(i);
        html += QStringLiteral("<p><a href=obj:%1><img src=%2 baseline=13></a>%3</p>")
                    .arg(LinkId(table->ObjectId()),
                         table->GetIsSubSelect() ? QStringLiteral("dov_query")
                                                 : QStringLiteral("dov_table"),
                         TableItemText(table));
        QString joins;
        TDovTableJoins *tableJoins = table->GetJoins();
        for (int j = 0; j < tableJoins->Count(); ++j)
            joins += JoinHtml(tableJoins->GetItem(j));
        const QString tableId = LinkId(table->ObjectId());
        joins += QStringLiteral("<p> <font color=blue>&lt; <a href=\"addrelation:%1\">add "
                                "relation</a> | <a href=\"addjointable:%1\">join table</a> | <a "
                                "href=\"addjoinquery:%1\">join query</a> &gt;</font></p>")
                     .arg(tableId);
        html += QStringLiteral("<blockquote>") + joins + QStringLiteral("</blockquote>");
    }
    return html;
}

// Returns a fragment without a paragraph, since FromTablesHtml and JoinHtml each put it into their
// own. The alias is a link with the command @TableAlias, so EndEdit can write the edited text
// straight to that property.
QString TDovCustomExprPanel::TableItemText(TDovTableItem *Item)
{
    QString alias;
    FormatEditLink(Item, QStringLiteral("@TableAlias"), Item->GetTableAlias(), alias);
    QString html = u' ' + alias + QStringLiteral(" : ");
    TDovQueryStatement *subSelect = Item->GetSubSelect();
    if (!subSelect)
        return html + EncodeXmlText(Item->GetTableName());
    TDovQuery *query = Query();
    // Without a query, or when the statement gives no SQL, a fixed text stands in, so that the
    // link still has something to click.
    QString sql = query ? query->StatementSQL(subSelect) : QString();
    if (sql.isEmpty())
        sql = QStringLiteral("empty statement");
    // The SQL is brought to single spacing and then escaped, as it may serve both as link text and
    // inside an alt attribute.
    const QString encoded = EncodeXmlText(RemoveExtraSpaces(sql));
    const QString id = LinkId(subSelect->ObjectId());
    // An open subquery shows its SQL as the link; a closed one shows its caption and keeps the SQL
    // as the hint. Both links lead to the subquery by its id.
    if (subSelect->GetExpanded())
        return html +
               QStringLiteral("<a href=\"expand:%1\">(-)</a> (<a href=\"qb:%1\">%2</a>) <br>")
                   .arg(id, encoded);
    // The values go in with one arg call, which replaces the markers in a single pass. With
    // chained calls, SQL containing LIKE '%1' would have that text taken for a marker.
    return html + QStringLiteral("<a href=\"expand:%1\">(+)</a> {<a alt=\"%2\" color=blue "
                                 "href=\"qb:%1\">%3</a>}")
                      .arg(id, encoded, EncodeXmlText(subSelect->GetCaption()));
}

// The line ends in one of three ways, by the number of on conditions: none gives a link that
// invites to define one, a single one is written on the same line, and several are indented under
// their group operator. The operator is left out below two conditions because it would have
// nothing to combine.
QString TDovCustomExprPanel::JoinHtml(TDovTableJoin *Join)
{
    const QString id = LinkId(Join->ObjectId());
    QString html =
        QStringLiteral("<p><a href=\"obj:%1\"><img src=%2 baseline=13></a> <a "
                       "href=\"JoinType:%1\"><font color=green><u>%3</u></font></a>")
            .arg(id,
                 Join->GetIsSubSelect() ? QStringLiteral("dov_query") : QStringLiteral("dov_table"),
                 CaptionOf(QStringLiteral("JoinType"), EnumText(Join, "JoinType")));
    html += TableItemText(Join);
    TDovRootFilterExpressions *on = Join->GetOnExpressions();
    if (on->Count() == 0)
        return html + QStringLiteral(" <b>on</b> <a color=blue href=\"addcond:%1\">&lt; click to "
                                     "define condition &gt;</a></p>")
                          .arg(LinkId(on->ObjectId()));
    if (on->Count() == 1)
        return html + QStringLiteral(" <b>on</b> %1</p>").arg(ExpressionHtml(on->GetItem(0)));
    // The operator link carries the id of the on collection and not of the join, since the
    // operator is a property of that collection.
    return html +
           QStringLiteral(" <b>on</b> <a color=green href=\"GroupOperator:%1\"><u>%2</u></a> "
                          "of the following criteria:<br><blockquote>%3</blockquote></p>")
               .arg(LinkId(on->ObjectId()),
                    CaptionOf(QStringLiteral("GroupOperator"), EnumText(on, "GroupOperator")),
                    ExpressionListHtml(on));
}

// Writes the group operator as a sentence, then the conditions, then the links that add more.
// These links carry the root's id, which ties them to the top level and not to a group inside it.
QString TDovCustomExprPanel::RootFilterHtml(TDovRootFilterExpressions *Root)
{
    const QString id = LinkId(Root->ObjectId());
    QString html =
        QStringLiteral("<p> Select records where <a href=\"GroupOperator:%1\"><font "
                       "color=green><u>%2</u></font></a> of the following apply:</p>")
            .arg(id, CaptionOf(QStringLiteral("GroupOperator"), EnumText(Root, "GroupOperator")));
    html += ExpressionListHtml(Root);
    html += QStringLiteral("<p> <font color=blue>&lt; ");
    html += QStringLiteral("<a href=\"addcond:%1\">add condition</a>").arg(id);
    html += QStringLiteral(" | ");
    // Offered only when there is both a handler to carry it out and a text to show for it.
    if (OnAddCustomCondition && !FCustomCondition.isEmpty())
        html += QStringLiteral("<a href=\"addcustomcond:%1\">%2 %3</a>")
                    .arg(id, QStringLiteral("add"), EncodeXmlText(FCustomCondition)) +
                QStringLiteral(" | ");
    html += QStringLiteral("<a href=\"addgroup:%1\">add group (brackets)</a>").arg(id);
    html += QStringLiteral(" &gt;</font></p>");
    return html;
}

// Calls ExpressionHtml for each entry, which calls back here for an expanded group. The nesting
// ends at plain conditions, empty groups and collapsed groups.
QString TDovCustomExprPanel::ExpressionListHtml(TDovFilterExpressions *Expressions)
{
    QString html;
    for (int i = 0; i < Expressions->Count(); ++i)
        html += QStringLiteral("<p>") + ExpressionHtml(Expressions->GetItem(i)) +
                QStringLiteral("</p>");
    return html;
}

// An expression is either a condition, which supplies its own HTML, or a group in brackets,
// recognised by an empty condition name. The "not" is written in front of both kinds.
QString TDovCustomExprPanel::ExpressionHtml(TDovFilterExpression *Expression)
{
    QString body;
    if (Expression->GetNegative())
        body += QStringLiteral(" <font color=green>not</font> ");
    if (!Expression->GetCondition().isEmpty()) {
        body += Expression->Html();
    } else {
        TDovFilterExpressions *children = Expression->GetExpressions();
        // An empty group has nothing to fold, so it gets no toggle.
        if (children->Count() > 0)
            body += ExpandToggle(children);
        // An expanded group lists its members under its operator. A collapsed one is summed up by
        // its SQL.
        if (children->GetExpanded()) {
            body += QStringLiteral("<a href=\"GroupOperator:%1\"><font color=green><u>%2</u></font>"
                                   "</a> of the following apply:<blockquote>%3</blockquote>")
                        .arg(LinkId(children->ObjectId()),
                             CaptionOf(QStringLiteral("GroupOperator"),
                                       EnumText(children, "GroupOperator")),
                             ExpressionListHtml(children));
        } else {
            QString sql;
            if (TDovQuery *query = Query())
                query->GetFilterSQL(children, sql);
            sql = sql.trimmed();
            // A collapsed group without SQL would leave no text to click, so it shows a link with
            // the expand command for its own collection.
            body += sql.isEmpty()
                        ? QStringLiteral("<a color=blue href=\"expand:%1\">&lt; click do define "
                                         "expression &gt;</a>")
                              .arg(LinkId(children->ObjectId()))
                        : EncodeXmlText(sql);
        }
    }
    // Only the body is wrapped; the icon link is added afterwards and stays outside. The icon
    // follows IsActive, which is asked separately from the enabled flag.
    if (!Expression->GetEnabled())
        body = QStringLiteral("<disabled>") + body + QStringLiteral("</disabled>");
    return QStringLiteral("<a href=obj:%1><img src=%2 baseline=12></a> %3")
        .arg(LinkId(Expression->ObjectId()),
             Expression->IsActive() ? QStringLiteral("dov_condition")
                                    : QStringLiteral("dov_condition_d"),
             body);
}

// Writes the sort columns in their order, each with two links that carry the column's id: the name
// for the column itself and the arrow for its direction. The closing link carries the id of the
// collection, as there is no column yet.
QString TDovCustomExprPanel::OrderByHtml(TDovQueryColumns *Columns)
{
    QString html;
    for (int i = 0; i < Columns->GetOrderByCount(); ++i) {
        TDovQueryColumn *column = Columns->GetOrderByItem(i);
        const QString id = LinkId(column->ObjectId());
        html += QStringLiteral(" <a color=maroon href=\"orderby:%1\">%2</a> <a "
                               "href=\"descending:%1\"><img src=\"%3\"></a>")
                    .arg(id, EncodeXmlText(column->GetDisplayName()),
                         column->GetDescending() ? QStringLiteral("dov_moveup")
                                                 : QStringLiteral("dov_movedown"));
        // Breaks the line after every fourth column, that is after i = 3, 7 and so on.
        if ((i + 1) % 4 == 0)
            html += QStringLiteral("<br>");
    }
    html += QStringLiteral(" <a color=blue href=\"addorderby:%1\">&lt add column &gt</a>")
                .arg(LinkId(Columns->ObjectId()));
    return html;
}

// Lists the parameters in reach of FExprSource, not only its own. The result is empty without a
// source, and also when a source that is not a query has no parameters to show.
QString TDovCustomExprPanel::ParametersHtml()
{
    TDovQueryStatementOwner *source = FExprSource;
    if (!source)
        return NoText;
    QList<TDovQueryOperand *> parameters;
    const auto addAll = [&parameters](TDovQueryStatementOwner *Owner) {
        TDovQueryParameters *list = Owner->GetParameters();
        for (int i = 0; i < list->Count(); ++i)
            parameters.append(list->GetItem(i));
    };
    addAll(source);
    // For a filter the list holds its own parameters, then those of its query, then those of the
    // query's other active filters. The filter itself is skipped in the loop, since its parameters
    // are already in. Other sources list just their own.
    auto *filter = qobject_cast<TDovQueryFilter *>(source);
    TDovQuery *query = filter ? filter->GetQuery() : nullptr;
    if (query) {
        addAll(query);
        for (int i = 0; i < query->GetFilterCount(); ++i)
            if (query->GetFilter(i) != filter && query->GetFilter(i)->GetActive())
                addAll(query->GetFilter(i));
    }
    // A query keeps the section even without parameters, so that the link for adding the first one
    // can be reached.
    const bool isQuery = qobject_cast<TDovQuery *>(source) != nullptr;
    if (parameters.isEmpty() && !isQuery)
        return NoText;
    TDovQueryParameters *own = source->GetParameters();
    // When the panel shows the parameter collection itself, the heading is dropped and the
    // expanded flag ignored; otherwise a collapsed collection would leave the panel blank with no
    // toggle to open it.
    const bool listOnly = FShownObject == own;
    QString html;
    if (!listOnly)
        html += QStringLiteral("<p bgcolor=#efefef>") + ExpandToggle(own) +
                QStringLiteral("<b>Parameters : </b></p>");
    if (!listOnly && !own->GetExpanded())
        return html;
    for (TDovQueryOperand *parameter : std::as_const(parameters)) {
        if (!parameter->IsVisibleParameter())
            continue;
        QString name;
        // The name becomes a link to the Name property only when parameters may be edited;
        // otherwise it is plain escaped text. The value goes through FormatOperandLink in both
        // cases.
        if (FEditParameters)
            FormatEditLink(parameter, QStringLiteral("@Name"), parameter->GetName(), name);
        else
            name = EncodeXmlText(parameter->GetName());
        QString value;
        FormatOperandLink(parameter, value);
        html +=
            QStringLiteral("<p><a href=obj:%1><img src=dov_parameter baseline=12></a> %2</p>")
                .arg(LinkId(parameter->ObjectId()), name + QStringLiteral(" <b>=</b> ") + value);
    }
    // The link carries the id of the source's own collection, even when parameters of the query or
    // of other filters are listed above it.
    if (FEditParameters)
        html +=
            QStringLiteral("<p> <font color=blue>&lt; <a href=\"addparam:%1\">add parameter</a> "
                           "&gt;</font></p>")
                .arg(LinkId(own->ObjectId()));
    return html;
}
