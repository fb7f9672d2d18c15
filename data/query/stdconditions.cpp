/*
 * Implements the filter conditions that a user can pick, each of which turns the operands of an
 * expression into SQL and into a clickable sentence. The conditions hold only their name,
 * operation and display name; operands, value types and sub-selects live in the expression passed
 * to each call. InitExpression gives the expression its operands, InitOperand carries a change of
 * one operand over to the others, and GetSQL and GetHtml then read them by index. Conditions with
 * sub-selects also use the query for indentation, alias numbers and name quoting. A table at the
 * end creates one object for each standard condition.
 */
#include "data/query/stdconditions.h"

#include "data/query/exprpanel.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querydates.h"
#include "data/query/querylinks.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/htmlencode.h"
#include "rtl/text/sysutils.h"
#include "schema/files/xmltext.h"

namespace {

TDovQueryOperand *Operand(const TDovFilterExpression *Expression, int Index)
{
    return Expression->GetOperands()->GetItem(Index);
}

// The sub-select part of a sentence: the statement's caption as a link that
// opens the query builder, its SQL as the hover text, and the link that
// shows the SQL in place.
QString SubSelectHtml(const TDovFilterExpression *Expression, TDovQueryStatement *Statement)
{
    TDovQuery *query = Expression->GetQuery();
    // Without a query there is no SQL to show, so the placeholder below stands in for it, as it
    // does for a statement that gives no text.
    QString sql = query ? query->StatementSQL(Statement) : QString();
    if (sql.isEmpty())
        sql = QStringLiteral("empty statement");
    // The object id ties both links, "expand:" and "qb:", to this statement.
    const QString id = QString::number(Statement->ObjectId());
    if (Statement->GetExpanded())
        return QStringLiteral(
                   " <a href=\"expand:%1\">(-)</a> (<a color=maroon href=\"qb:%1\">%2</a>)")
            .arg(id, EncodeXmlText(RemoveExtraSpaces(sql)));
    // One arg call with all the texts fills the places in a single pass. Chained calls would also
    // replace a "%1" that occurs in the SQL, as in like '%1'.
    return QStringLiteral(
               " <a href=\"expand:%1\">(+)</a> {<a color=maroon alt=\"%2\" href=\"qb:%1\">%3</a>}")
        .arg(id, HtmlEncode(sql), HtmlEncode(Statement->GetCaption()));
}

// Makes operand Index a sub-select operand and returns its statement.
TDovQueryStatement *SubSelectOf(TDovFilterExpression *Expression, int Index)
{
    TDovQueryOperand *operand = Operand(Expression, Index);
    // The kind is set before the statement is asked for, so that the operand is already a
    // statement operand at that point.
    operand->SetOperandKind(okStatement);
    return operand->GetOperandStatement();
}

// Runs Proc with the query's indentation raised by one (when there is a query).
template <class TProc> QString Indented(const TDovFilterExpression *Expression, TProc Proc)
{
    TDovQuery *query = Expression->GetQuery();
    if (query)
        query->Indent();
    QString text = Proc(query);
    if (query)
        query->Outdent();
    return text;
}

// The name a result column of Statement has outside it as a derived table:
// its alias, else its plain column name; empty for an aggregate or an
// expression, which the engine names in its own way.
QString ResultColumnName(const TDovQueryColumn *Column, const TDovQueryStatement *Statement)
{
    if (!Column->GetColumnAlias().isEmpty())
        return Column->GetColumnAlias();
    if (Statement->GetQueryType() == qtGrouped && !Column->GetAggregateFunction().isEmpty())
        return QString();
    if (Column->GetTableAlias().isEmpty() && !IsValidIdent(Column->GetExpression()) &&
        Column->GetExpression() != QLatin1String("*"))
        return QString();
    return Column->GetExpression();
}

QString NewLine(const TDovQuery *Query)
{
    return Query ? Query->NewLine() : QStringLiteral("\r\n");
}

} // namespace

// ---------------------------------------------------------------------------
// Two operands

TDovBinopCondition::TDovBinopCondition(const QString &AName, const QString &AOperation,
                                       const QString &ADisplayName)
    : TDovFilterCondition(nullptr), FOperation(AOperation)
{
    SetName(AName);
    SetDisplayName(ADisplayName);
}

// The number of kinds is the number of operands. Derived conditions override this list, and the
// virtual call in InitExpression then sets up the right operands for them.
QList<TDovOperandKind> TDovBinopCondition::OperandKinds() const
{
    return {okSimple, okSimple};
}

void TDovBinopCondition::InitExpression(TDovFilterExpression *Expression) const
{
    // The operands must exist before the first one can pass its settings on to the rest.
    Expression->SetOperandKinds(OperandKinds());
    if (Expression->GetOperands()->Count() > 0)
        InitOperand(Operand(Expression, 0));
}

// Carries the lookup context and value type of operand 0 over to the other operands, so that a
// date field on the left makes both limits of a "between" dates. Changes to other operands have no
// effect here.
void TDovBinopCondition::InitOperand(TDovQueryOperand *Op) const
{
    if (Op->Index() != 0)
        return;
    const TDovOperandType type = Op->GetOperandType();
    // Only a field, a result field or a parameter passes its type on; with any other kind of first
    // operand the rest keep what they have.
    if (type != otField && type != otResultField && type != otParameter)
        return;
    TDovFilterExpression *expression = Op->GetFilterExpression();
    if (!expression)
        return;
    for (int i = 1; i < expression->GetOperands()->Count(); ++i) {
        TDovQueryOperand *other = Operand(expression, i);
        other->SetLookupContext(Op->GetLookupContext());
        other->SetValueType(Op->GetValueType());
    }
}

QString TDovBinopCondition::OperandSQL(const TDovFilterExpression *Expression, int Index)
{
    return Operand(Expression, Index)->SQLText();
}

QString TDovBinopCondition::OperandLink(const TDovFilterExpression *Expression, int Index)
{
    QString html;
    FormatOperandLink(Operand(Expression, Index), html);
    return html;
}

// The link shows the display name, not the SQL operation, and carries the command "condition".
QString TDovBinopCondition::ConditionLink(const TDovFilterExpression *Expression) const
{
    QString html;
    FormatConditionLink(Expression, QStringLiteral("condition"), GetDisplayName(), html);
    return html;
}

void TDovBinopCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    // Clearing first means that an incomplete expression gives an empty text and not what the
    // caller's string held before. The other GetSQL methods follow the same rule.
    SQL.clear();
    if (IsComplete(Expression))
        SQL = OperandSQL(Expression, 0) + u' ' + FOperation + u' ' + OperandSQL(Expression, 1);
}

// Completeness is not tested here, unlike in GetSQL: the sentence has to show links for operands
// that are still to be filled in.
void TDovBinopCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    Html = OperandLink(Expression, 0) + u' ' + ConditionLink(Expression) + u' ' +
           OperandLink(Expression, 1);
}

// ---------------------------------------------------------------------------
// Three operands and date ranges

QList<TDovOperandKind> TDovTriopCondition::OperandKinds() const
{
    return {okSimple, okSimple, okSimple};
}

void TDovTriopCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    // For "nbetween" the result reads: op0 not between op1 and op2. The "and" belongs to the SQL
    // operator and does not join two conditions.
    SQL.clear();
    if (IsComplete(Expression))
        SQL = OperandSQL(Expression, 0) + u' ' + GetOperation() + u' ' + OperandSQL(Expression, 1) +
              QStringLiteral(" and ") + OperandSQL(Expression, 2);
}

void TDovTriopCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    Html = OperandLink(Expression, 0) + u' ' + ConditionLink(Expression) + u' ' +
           OperandLink(Expression, 1) + QStringLiteral(" and ") + OperandLink(Expression, 2);
}

// The position of a name is the number of years to go back, which InitOperand relies on. A new
// name must keep to that order or get its own handling there.
QStringList DateRangeNames()
{
    return {QStringLiteral("this year"), QStringLiteral("previous year"),
            QStringLiteral("two years ago")};
}

// The operands are the tested value, the first date, the last date and the range name. The
// inherited GetSQL writes only the first three, so the name never gets into the SQL.
QList<TDovOperandKind> TDovDateRangeCondition::OperandKinds() const
{
    return {okSimple, okSimple, okSimple, okSimple};
}

void TDovDateRangeCondition::InitExpression(TDovFilterExpression *Expression) const
{
    Expression->SetOperandKinds(OperandKinds());
    Operand(Expression, 0)->SetValueType(vtUndefined);
    Operand(Expression, 1)->SetValueType(vtDate);
    Operand(Expression, 2)->SetValueType(vtDate);
    TDovQueryOperand *range = Operand(Expression, 3);
    range->SetValueType(vtString);
    // A range name that is already there is kept; only a new expression starts with the first
    // name, "this year".
    if (range->EditText().isEmpty())
        range->SetEditText(DateRangeNames().first());
}

void TDovDateRangeCondition::InitOperand(TDovQueryOperand *Op) const
{
    TDovFilterExpression *expression = Op->GetFilterExpression();
    // The operands are reached by fixed index below, so nothing is done until all four exist.
    if (!expression || expression->GetOperands()->Count() < 4)
        return;
    // BeginUpdate needs its EndUpdate on both ways out, hence the catch block that ends the update
    // and throws again.
    expression->BeginUpdate();
    try {
        TDovQueryOperand *range = Operand(expression, 3);
        if (Op == range) {
            // The name is matched without regard to case. "custom range" is not in the list and
            // gives -1, which leaves both dates as they are.
            const int yearsBack = int(DateRangeNames().indexOf(Op->EditText().toLower()));
            if (yearsBack >= 0) {
                int year = 0, month = 0, day = 0;
                // The range covers whole calendar years: if today is in 2024, "previous year"
                // gives yearsBack 1 and the dates 1 January 2023 and 31 December 2023.
                DecodeDate(Date(), year, month, day);
                // The dates go into edit texts, so they are written in the local format and not in
                // an SQL form.
                const TFormatSettings local = LocalQueryFormatSettings();
                Operand(expression, 1)
                    ->SetEditText(DateToStr(EncodeDate(year - yearsBack, 1, 1), local));
                Operand(expression, 2)
                    ->SetEditText(DateToStr(EncodeDate(year - yearsBack, 12, 31), local));
            }
        } else {
            range->SetEditText(SCustomRange);
        }
        // The label is set after either branch, so that it matches the range name that was chosen
        // or just replaced.
        range->SetDisplayLabel(range->EditText());
    } catch (...) {
        expression->EndUpdate();
        throw;
    }
    expression->EndUpdate();
}

TDovValueType TDovDateRangeCondition::GetOperandValueType(const TDovQueryOperand *Op) const
{
    // The tested value counts as a date as well, because it is compared with the two dates.
    return Op->Index() == 3 ? vtString : vtDate;
}

void TDovDateRangeCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    QString rangeLink;
    const TDovQueryOperand *range = Operand(Expression, 3);
    // The link is made for the range operand itself, which lets HandleLink recognise a click by
    // operand index 3. The dates follow in brackets as ordinary operand links.
    FormatConditionLink(range, QStringLiteral("EditText"), range->DisplayText(), rangeLink);
    Html = OperandLink(Expression, 0) + u' ' + ConditionLink(Expression) + QStringLiteral("  ") +
           rangeLink + QStringLiteral(" ( ") + OperandLink(Expression, 1) + QStringLiteral(" , ") +
           OperandLink(Expression, 2) + QStringLiteral(" )");
}

bool TDovDateRangeCondition::HandleLink(TDovExprPanel *Panel, TDovFilterExpression *,
                                        TDovQueryOperand *Op, const QString &) const
{
    // False means that the click was not handled here, which is the answer for the links of the
    // other operands. The link command plays no part in the choice.
    if (!Panel || !Op || Op->Index() != 3)
        return false;
    Panel->PopupValueMenu(DateRangeNames(), DateRangeNames());
    return true;
}

// ---------------------------------------------------------------------------
// Contains, one operand, custom expressions, sets

void TDovContainsCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    // Wrapping both sides in ";" makes whole items match and not parts of them. With 'Red;Blue'
    // and 'blue' the test is ';RED;BLUE;' like '%;BLUE;%', which holds; with 'lu' the pattern
    // '%;LU;%' finds nothing.
    if (IsComplete(Expression))
        SQL = QStringLiteral("';' || Upper(") + OperandSQL(Expression, 0) +
              QStringLiteral(") || ';' ") + GetOperation() + QStringLiteral(" '%;' || Upper(") +
              OperandSQL(Expression, 1) + QStringLiteral(") || ';%'");
}

// Both operands are text whatever the field's own type, since Upper and || work on strings.
TDovValueType TDovContainsCondition::GetOperandValueType(const TDovQueryOperand *) const
{
    return vtString;
}

QList<TDovOperandKind> TDovUnopCondition::OperandKinds() const
{
    return {okSimple};
}

// There is no second operand to take over a type, so the pass through InitOperand is left out.
void TDovUnopCondition::InitExpression(TDovFilterExpression *Expression) const
{
    Expression->SetOperandKinds(OperandKinds());
}

// The operation stands behind its operand, as in op0 is null.
void TDovUnopCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    if (IsComplete(Expression))
        SQL = OperandSQL(Expression, 0) + u' ' + GetOperation();
}

void TDovUnopCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    Html = OperandLink(Expression, 0) + u' ' + ConditionLink(Expression);
}

QList<TDovOperandKind> TDovCustomCondition::OperandKinds() const
{
    return {okSimple};
}

void TDovCustomCondition::InitExpression(TDovFilterExpression *Expression) const
{
    Expression->SetOperandKinds(OperandKinds());
}

// The operand's text is the whole condition. The operation is empty in the table below and is not
// written.
void TDovCustomCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    if (IsComplete(Expression))
        SQL = OperandSQL(Expression, 0);
}

// The sentence has no condition link, only the expression itself.
void TDovCustomCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    Html = OperandLink(Expression, 0);
}

QList<TDovOperandKind> TDovInSetCondition::OperandKinds() const
{
    return {okSimple, okSet};
}

// The brackets are added here, so the set operand has to supply a bare comma list.
void TDovInSetCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    if (IsComplete(Expression))
        SQL = OperandSQL(Expression, 0) + u' ' + GetOperation() + QStringLiteral(" (") +
              OperandSQL(Expression, 1) + u')';
}

// ---------------------------------------------------------------------------
// Sub-selects

QList<TDovOperandKind> TDovInSelectCondition::OperandKinds() const
{
    return {okSimple, okStatement};
}

void TDovInSelectCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    if (!IsComplete(Expression))
        return;
    // The compared value is written before Indented runs, so it keeps the indentation of the outer
    // statement.
    const QString value = OperandSQL(Expression, 0);
    // NOT IN gives no row at all when the sub-select yields a null; NOT
    // EXISTS over the sub-select's first result column does not. A typed
    // sub-select names no columns of its own, so it keeps NOT IN.
    TDovQueryStatement *subSelect = Operand(Expression, 1)->GetOperandStatement();
    // The operation is compared as text, so the "notinsel" entry in the table must stay exactly
    // "not in" to reach the NOT EXISTS form. Operations such as "<> ALL" are written as they
    // stand.
    if (GetOperation() != QLatin1String("not in") || subSelect->GetQueryType() == qtCustomSQL) {
        SQL = value + u' ' + GetOperation() + u' ' + Indented(Expression, [&](TDovQuery *query) {
                  return NewLine(query) + u'(' + OperandSQL(Expression, 1) + u')';
              });
        return;
    }
    const TDovQueryColumns *columns = subSelect->GetColumns();
    const TDovQueryColumn *first = nullptr;
    // The loop ends at the first visible column; hidden columns before it are passed over.
    for (int i = 0; i < columns->Count() && !first; ++i)
        if (columns->GetItem(i)->GetVisible())
            first = columns->GetItem(i);
    // Without a visible column there is nothing to compare the value with. The check stands before
    // Indented, so the query's indentation is not yet raised when it throws.
    if (!first)
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    const QString ownName = ResultColumnName(first, subSelect);
    // For a column ID and alias X1 the result is: not exists (select 1 from (sub-select) X1 where
    // X1.ID = value). The last bracket closes the one opened before Indented. A null value equals
    // no row, so the condition holds for it.
    SQL = QStringLiteral("not exists (") + Indented(Expression, [&](TDovQuery *query) {
              // The alias number is drawn before the sub-select is written, so this level takes
              // its number ahead of anything numbered inside it.
              const QString alias =
                  QStringLiteral("X") + QString::number(query ? query->NextAliasNumber() : 1);
              // A column that the engine names in its own way gets a name of ours.
              const QString columnName =
                  ownName.isEmpty() ? alias + QStringLiteral("_VALUE") : ownName;
              // An unnamed column needs a sub-select written with the made-up name, such as
              // X1_VALUE, so that the outer "where" can refer to it. A column with its own name
              // uses the operand's ordinary SQL.
              const QString subSelectSQL = ownName.isEmpty() && query
                                               ? query->SubSelectSQL(subSelect, columnName)
                                               : OperandSQL(Expression, 1);
              const QString quoted = query ? query->Quoted(columnName, ditColumnName) : columnName;
              return NewLine(query) + QStringLiteral("select 1 from (") + subSelectSQL +
                     QStringLiteral(") ") + alias + QStringLiteral(" where ") + alias + u'.' +
                     quoted + QStringLiteral(" = ") + value + u')';
          });
}

void TDovInSelectCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    // Operand 1 is turned into a sub-select before the links are built from it.
    TDovQueryStatement *subSelect = SubSelectOf(Expression, 1);
    Html = OperandLink(Expression, 0) + u' ' + ConditionLink(Expression) +
           SubSelectHtml(Expression, subSelect);
}

// The sub-select is operand 0 here, not operand 1 as in the "in select" conditions, since there is
// no value to compare.
QList<TDovOperandKind> TDovExistsCondition::OperandKinds() const
{
    return {okStatement};
}

void TDovExistsCondition::GetSQL(const TDovFilterExpression *Expression, QString &SQL) const
{
    SQL.clear();
    // "exists" and "not exists" share this path, because the table's operation already holds the
    // "not".
    if (IsComplete(Expression))
        SQL = GetOperation() + u' ' + Indented(Expression, [&](TDovQuery *query) {
                  return NewLine(query) + u'(' + OperandSQL(Expression, 0) + u')';
              });
}

// The sentence starts with the condition link, as there is no left operand to show.
void TDovExistsCondition::GetHtml(TDovFilterExpression *Expression, QString &Html) const
{
    TDovQueryStatement *subSelect = SubSelectOf(Expression, 0);
    Html = ConditionLink(Expression) + SubSelectHtml(Expression, subSelect);
}

// ---------------------------------------------------------------------------
// Registration

void CreateStandardConditions()
{
    // Kind picks the class, Name identifies the condition, Operation goes into the SQL and
    // DisplayName into the sentence. A new kind needs an enum value here and a case in the switch
    // below.
    struct TStandard
    {
        enum TKind { Binop, Contains, Triop, DateRange, Unop, InSet, InSelect, Exists, Custom };
        TKind Kind;
        const char *Name;
        const char *Operation;
        const char *DisplayName;
    };
    // Operations repeat across kinds: "between" serves both "between" and "drange", and "not in"
    // both "notinset" and "notinsel". The class chosen by Kind makes the difference, not the
    // operation.
    static const TStandard standard[] = {
        {TStandard::Binop, "eq", "=", "equals"},
        {TStandard::Binop, "neq", "<>", "not equal"},
        {TStandard::Binop, "gt", ">", "greater then"},
        {TStandard::Binop, "gte", ">=", "greater then or equals"},
        {TStandard::Binop, "lt", "<", "less then"},
        {TStandard::Binop, "lte", "<=", "less then or equals"},
        {TStandard::Binop, "like", "like", "like"},
        {TStandard::Binop, "nlike", "not like", "not like"},
        {TStandard::Contains, "contains", "like", "contains"},
        {TStandard::Contains, "ncontains", "not like", "does not contain"},
        {TStandard::Triop, "between", "between", "between"},
        {TStandard::Triop, "nbetween", "not between", "not between"},
        {TStandard::DateRange, "drange", "between", "in date range"},
        {TStandard::DateRange, "ndrange", "not between", "not in date range"},
        {TStandard::Unop, "isnull", "is null", "is empty"},
        {TStandard::Unop, "isnotnull", "is not null", "is not empty"},
        {TStandard::InSet, "inset", "in", "in set"},
        {TStandard::InSet, "notinset", "not in", "not in set"},
        {TStandard::InSelect, "insel", "in", "in select"},
        {TStandard::InSelect, "notinsel", "not in", "not in select"},
        {TStandard::Exists, "exists", "exists", "exists"},
        {TStandard::Exists, "notexists", "not exists", "not exists"},
        {TStandard::InSelect, "eany", "= ANY", "equal to any of"},
        {TStandard::InSelect, "gany", "> ANY", "greater then any of"},
        {TStandard::InSelect, "geany", ">= ANY", "greater then or equal to any of"},
        {TStandard::InSelect, "lany", "< ANY", "less then any of"},
        {TStandard::InSelect, "leany", "<= ANY", "less then or equal to any of"},
        {TStandard::InSelect, "neany", "<> ANY", "not equal to any of"},
        {TStandard::InSelect, "eall", "= ALL", "equal to all of"},
        {TStandard::InSelect, "gall", "> ALL", "greater then all of"},
        {TStandard::InSelect, "geall", ">= ALL", "greater then or equal to all of"},
        {TStandard::InSelect, "lall", "< ALL", "less then all of"},
        {TStandard::InSelect, "leall", "<= ALL", "less then or equal to all of"},
        {TStandard::InSelect, "neall", "<> ALL", "not equal to all of"},
        {TStandard::Custom, "expr", "", "expression"},
    };
    for (const TStandard &s : standard) {
        const QString name = QString::fromLatin1(s.Name);
        const QString operation = QString::fromLatin1(s.Operation);
        const QString displayName = QString::fromLatin1(s.DisplayName);
        // Each class used below derives from TDovBinopCondition, so one pointer type serves all
        // cases and gives access to SetCategory.
        TDovBinopCondition *condition = nullptr;
        switch (s.Kind) {
        case TStandard::Binop:
            condition = new TDovBinopCondition(name, operation, displayName);
            break;
        case TStandard::Contains:
            condition = new TDovContainsCondition(name, operation, displayName);
            break;
        case TStandard::Triop:
            condition = new TDovTriopCondition(name, operation, displayName);
            break;
        case TStandard::DateRange:
            condition = new TDovDateRangeCondition(name, operation, displayName);
            break;
        case TStandard::Unop:
            condition = new TDovUnopCondition(name, operation, displayName);
            break;
        case TStandard::InSet:
            condition = new TDovInSetCondition(name, operation, displayName);
            break;
        case TStandard::InSelect:
            condition = new TDovInSelectCondition(name, operation, displayName);
            // Both kinds that work on a sub-select share the category "select"; the other kinds
            // keep the category they are created with.
            condition->SetCategory(QStringLiteral("select"));
            break;
        case TStandard::Exists:
            condition = new TDovExistsCondition(name, operation, displayName);
            condition->SetCategory(QStringLiteral("select"));
            break;
        case TStandard::Custom:
            condition = new TDovCustomCondition(name, operation, displayName);
            break;
        }
    }
}
