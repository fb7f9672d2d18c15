/*
 * Holds one operand of a filter expression or one query parameter and converts it between the text
 * a user edits, the text shown in sentences and SQL. FOperandKind says whether it is a single
 * value, a set or a sub-select, and FOperandType says how FValue is to be read. SetEditText is the
 * way in: it classifies the typed text, lets field and parameter references fetch their value type
 * and lookup context, and ends in OperandChanged. The getters work from the stored parts, so those
 * must agree with each other. Renames update the stored names and descend into a sub-select.
 */
#include "data/query/queryoperand.h"

#include "data/query/filtercondition.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querybuilder.h"
#include "data/query/querycolumns.h"
#include "data/query/querydates.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/sqlliterals.h"
#include "rtl/text/sysutils.h"

TDovQueryOperand::TDovQueryOperand(TCollection *Collection) : TDovQueryCollectionItem(Collection) {}

TDovQueryOperand::~TDovQueryOperand()
{
    // The operand owns its sub-select; for the other kinds the pointer is null and the delete does
    // nothing.
    delete FStatement;
}

void TDovQueryOperand::SetOperandKind(TDovOperandKind Value)
{
    // Setting the same kind again must not touch FStatement, or an existing sub-select would be
    // replaced by an empty one.
    if (Value == FOperandKind)
        return;
    FOperandKind = Value;
    // FStatement exists exactly while the kind is okStatement. Leaving that kind destroys the
    // sub-select and its contents.
    if (Value == okStatement) {
        FStatement = new TDovQueryStatement(this);
    } else {
        delete FStatement;
        FStatement = nullptr;
    }
}

void TDovQueryOperand::SetOperandStatement(TDovQueryStatement *Value)
{
    // The kind is set first because it creates the statement that Assign fills. Value is a source
    // to copy from and is not adopted; with null the operand just becomes a sub-select, or keeps
    // the one it has.
    SetOperandKind(okStatement);
    if (Value)
        FStatement->Assign(Value);
}

bool TDovQueryOperand::IsStatementStored() const
{
    return FOperandKind == okStatement && FStatement;
}

QString TDovQueryOperand::GetEditTextValue() const
{
    QString text;
    GetEditText(text);
    return text;
}

QString TDovQueryOperand::SQLText() const
{
    QString sql;
    GetSQLText(sql);
    return sql;
}

QString TDovQueryOperand::DisplayText() const
{
    QString text;
    GetDisplayText(text);
    return text;
}

namespace {

// The local form of a date or time value held in the SQL form.
QString LocalDateTimeText(const QString &Value, TDovValueType Type)
{
    const TDateTime value = ParseSQLDateTimeDefault(Value);
    const TFormatSettings settings = LocalQueryFormatSettings();
    if (Type == vtDate)
        return DateToStr(value, settings);
    if (Type == vtTime)
        return TimeToStr(value, settings);
    return DateTimeToStr(value, settings);
}

bool IsRelativeDate(const QString &Text)
{
    TDateTime value = 0;
    return ParseRelativeDate(Text, value);
}

} // namespace

void TDovQueryOperand::GetEditText(QString &Text) const
{
    // A lookup context that starts with "#" means that FValue holds the looked-up value and
    // FDisplayLabel the text the user typed. Editing has to show the label.
    const bool lookup = FLookupContext.startsWith(u'#');
    switch (FOperandKind) {
    case okStatement:
        Text = FStatement ? FStatement->GetQueryName() : QString();
        return;
    case okSet:
        if (FOperandType == otParameter)
            Text = u'{' + FValue + u'}';
        else
            Text = lookup ? FDisplayLabel : FValue;
        return;
    case okSimple:
        break;
    }
    switch (FOperandType) {
    // Dates are stored in SQL form and edited in the local form. Relative words are exempt:
    // "today" stays a word, since converting it would freeze it to one day.
    case otValue:
        if (lookup)
            Text = FDisplayLabel;
        else if (!FValue.isEmpty() && IsDateTimeValueType(FValueType) && !IsRelativeDate(FValue))
            Text = LocalDateTimeText(FValue, FValueType);
        else
            Text = FValue;
        return;
    case otField:
        Text = FTableAlias.isEmpty() ? u'[' + FValue + u']'
                                     : u'[' + FTableAlias + u'.' + FValue + u']';
        return;
    case otResultField:
        Text = u'[' + FValue + u']';
        return;
    case otParameter:
        Text = u'{' + FValue + u'}';
        return;
    case otExpression:
        Text = u'=' + FValue;
        return;
    }
}

QString TDovQueryOperand::LookupValue(const QString &DisplayText) const
{
    // The typed text is the starting value and so remains when the operand has no query to ask.
    // The query gets the lookup context without its leading "#".
    QString value = DisplayText;
    if (TDovQuery *query = GetQuery())
        query->GetLookupText(FLookupContext.mid(1), DisplayText, value);
    return value;
}

// Text that is exactly one string literal in single quotes (inner quotes
// doubled) gives the text it stands for.
static bool StringLiteralText(const QString &Text, QString &Literal)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (Text.size() < 2 || !Text.startsWith(u'\'') || !Text.endsWith(u'\''))
        return false;
    qsizetype next = 0;
    bool closed = false;
    Literal = AnsiExtractQuotedStr(Text, next, u'\'', &closed);
    // The literal has to end where the text ends. 'it''s' gives it's, while 'a' or 'b' stops after
    // the first literal and is refused, although it begins and ends with a quote.
    return closed && next == Text.size();
}

void TDovQueryOperand::SetEditText(const QString &Text)
{
    if (Text == GetEditTextValue())
        return;
    // For a sub-select the edit text is the query name, so the typed text goes to the statement
    // and no value or label may remain beside it.
    if (FOperandKind == okStatement) {
        FValue.clear();
        FDisplayLabel.clear();
        FStatement->SetQueryName(Text);
        OperandChanged();
        return;
    }
    // A value typed as one SQL string literal is the text it stands for,
    // and is never read as an expression, a field or a parameter.
    QString literal;
    const bool quoted = FOperandKind == okSimple && StringLiteralText(Text, literal);
    const QString text = quoted ? literal : Text;
    // A quoted text gets a null character here, which matches none of the markers tested below.
    // Typing '[Name]' in quotes therefore stores the value [Name] and not a field reference.
    const QChar first = quoted || text.isEmpty() ? QChar() : text[0];
    const bool lookup = FLookupContext.startsWith(u'#');
    const QString field =
        FOperandKind == okSimple && !quoted && !lookup ? TypedFieldReference(text) : QString();
    // A date is read before anything changes: a text that is no date leaves
    // the operand as it was.
    QString dateValue;
    // Only a plain value of a date or time type is converted: markers, lookups, field names and
    // relative words are ruled out first. TextToDateTime raises for unreadable text, which is why
    // this stands above the first assignment. In a locale that writes day.month.year, 05.03.2024
    // becomes 2024-03-05 for vtDate.
    if (FOperandKind == okSimple && !text.isEmpty() && first != u'=' && first != u'[' &&
        first != u'{' && !lookup && field.isEmpty() && IsDateTimeValueType(FValueType) &&
        !IsRelativeDate(text))
        dateValue = SQLDateTimeDefault(FValueType, TextToDateTime(text));

    // The operand starts over as a plain value and the branches below override that. An empty text
    // passes them all and leaves an empty otValue.
    FValue = text;
    FDisplayLabel.clear();
    FOperandType = otValue;
    if (!text.isEmpty()) {
        if (FOperandKind == okSet) {
            if (first == u'{') {
                SetParameterReference(Text);
            } else if (lookup) {
                FDisplayLabel = Text;
                // Each item of the set is looked up on its own and empty items are dropped. The
                // label keeps the list as typed, while FValue gets the list of found values.
                QStringList values;
                for (const QString &item : SplitValueList(Text))
                    if (!item.isEmpty())
                        values.append(LookupValue(item));
                FValue = JoinValueList(values);
            }
        } else if (first == u'=') {
            // The "=" marks an expression in the edit text and is not stored; GetEditText puts it
            // back.
            FValue = Text.mid(1).trimmed();
            FOperandType = otExpression;
        } else if (first == u'[') {
            SetFieldReference(Text);
        } else if (!field.isEmpty()) {
            SetFieldReference(field);
        } else if (first == u'{') {
            SetParameterReference(Text);
        } else if (lookup) {
            FDisplayLabel = text;
            FValue = LookupValue(text);
        } else if (!dateValue.isEmpty()) {
            FValue = dateValue;
        }
    }
    // Called last, because the condition's InitOperand works on this operand and needs its type
    // and value in their final state.
    OperandChanged();
}

// The text inside the brackets or braces that enclose it.
static QString Enclosed(const QString &Text)
{
    // The outer trim comes before the chop, so that blanks after the closing mark are not what
    // gets cut: "[ Name ] " gives "Name".
    QString inner = Text.mid(1).trimmed();
    inner.chop(1);
    return inner.trimmed();
}

void TDovQueryOperand::SetFieldReference(const QString &Text)
{
    FValue = Enclosed(Text);
    FTableAlias.clear();
    TDovQueryStatement *statement = GetStatement();
    // Outside a where filter a bracketed name is the alias of a result column and has no table
    // part. If no column has that alias, the lookup context and value type stay as they were.
    if (GetFilterScope() != fsWhereFilter) {
        FOperandType = otResultField;
        if (TDovQueryColumn *column =
                statement ? statement->GetColumns()->FindColumnByAlias(FValue) : nullptr) {
            FLookupContext = column->GetLookupContext();
            FValueType = column->GetValueType();
        }
        return;
    }
    FOperandType = otField;
    // The first dot separates the table alias: "c.Name" gives the alias c and the value Name.
    // Without a dot the alias stays empty.
    const qsizetype dot = FValue.indexOf(u'.');
    if (dot >= 0) {
        FTableAlias = FValue.left(dot);
        FValue = FValue.mid(dot + 1);
    }
    // Cleared before the search, so that a field that cannot be resolved does not keep the type or
    // lookup of the previous value.
    FLookupContext.clear();
    FValueType = vtUndefined;
    // The operand's own statement is searched before the top one. A condition inside a sub-select
    // can thus name a table of the outer query, and an alias used in both means the inner table.
    TDovTableItem *table = statement ? statement->FindTableByAlias(FTableAlias) : nullptr;
    if (!table)
        if (TDovQueryStatement *root = GetRootStatement())
            table = root->FindTableByAlias(FTableAlias);
    if (!table)
        return;
    // A table that is itself a sub-select has no schema entry, so the field is one of its column
    // aliases and takes type and lookup from that column. For other tables the query supplies
    // them.
    if (TDovQueryStatement *subSelect = table->GetSubSelect()) {
        if (TDovQueryColumn *column = subSelect->GetColumns()->FindColumnByAlias(FValue)) {
            FLookupContext = column->GetLookupContext();
            FValueType = column->GetValueType();
        }
    } else if (TDovQuery *query = GetQuery()) {
        TDovColumnInfo info;
        query->GetColumnInfo(table->GetTableName(), FValue, info);
        FLookupContext = info.LookupContext;
        FValueType = info.ValueType;
    }
}

QString TDovQueryOperand::TypedFieldReference(const QString &Text) const
{
    const qsizetype dot = Text.indexOf(u'.');
    // Exactly one dot is accepted, and not as the first character: ".5" and "1.2.3" are turned
    // down here. A text such as "1.5" gets through and stays a value unless a table is named 1.
    if (dot <= 0 || Text.indexOf(u'.', dot + 1) >= 0 || GetFilterScope() != fsWhereFilter)
        return QString();
    const QString tableName = Text.left(dot).trimmed();
    const QString columnName = Text.mid(dot + 1).trimmed();
    TDovTableItem *table = nullptr;
    if (TDovQueryStatement *statement = GetStatement())
        table = statement->FindTableByName(tableName);
    if (!table)
        if (TDovQueryStatement *root = GetRootStatement())
            table = root->FindTableByName(tableName);
    if (!table || columnName.isEmpty())
        return QString();
    // Takes the name as the schema or sub-select spells it and stays empty when there is no match.
    // With a table customer under the alias c and a column Name, typing "customer.name" gives
    // "[c.Name]".
    QString column;
    if (TDovQueryStatement *subSelect = table->GetSubSelect()) {
        if (TDovQueryColumn *found = subSelect->GetColumns()->FindColumnByAlias(columnName))
            column = found->GetDisplayName();
    } else if (TDovQuery *query = GetQuery()) {
        query->GetColumns(table->GetTableName(), [&](const TDovColumnInfo &Info) {
            if (column.isEmpty() && Info.Name.compare(columnName, Qt::CaseInsensitive) == 0)
                column = Info.Name;
        });
    }
    if (column.isEmpty())
        return QString();
    return u'[' + table->GetTableAlias() + u'.' + column + u']';
}

void TDovQueryOperand::SetParameterReference(const QString &Text)
{
    FValue = Enclosed(Text);
    FOperandType = otParameter;
    TDovQueryStatementOwner *owner = GetStatementOwner();
    if (!owner)
        return;
    // An existing parameter decides: the operand takes over its type and lookup context, even if
    // it had others before.
    if (TDovQueryOperand *parameter = owner->GetParameters()->FindOperand(FValue)) {
        FLookupContext = parameter->FLookupContext;
        FValueType = parameter->FValueType;
    } else if (FValueType != vtUndefined && !FValue.isEmpty() && !FValue.startsWith(u'!')) {
        // An unknown name is declared as a new parameter with the type, lookup context and kind of
        // this operand. An operand without a type declares nothing, nor does an empty name or one
        // that starts with "!".
        TDovQueryOperand *added = owner->GetParameters()->Add();
        added->FName = FValue;
        added->FValueType = FValueType;
        added->FLookupContext = FLookupContext;
        added->SetOperandKind(FOperandKind);
    }
}

TDovFilterScope TDovQueryOperand::GetFilterScope() const
{
    // An operand outside a filter expression, such as a parameter, counts as fsParameters. Its
    // bracketed names become result fields, and dotted text is not taken for a field.
    const TDovFilterExpression *expression = GetFilterExpression();
    return expression ? expression->GetFilterScope() : fsParameters;
}

QString TDovQueryOperand::SetSQL(TDovValueType Type) const
{
    const TDovQuery *query = GetQuery();
    QStringList literals;
    for (const QString &item : SplitValueList(FValue)) {
        // An empty item is a real value for strings, while for other types it has nothing to
        // write. The number items 5, empty and 7 give two literals joined by a comma.
        if (item.isEmpty() && Type != vtString)
            continue;
        literals.append(SQLLiteral(item, Type, query));
    }
    return literals.join(QStringLiteral(", "));
}

QString TDovQueryOperand::ValueSQL() const
{
    const QString sql = FOperandKind == okSet
                            ? SetSQL(GetEffectiveValueType())
                            : SQLLiteral(FValue, GetEffectiveValueType(), GetQuery());
    // Here a value that produces no SQL becomes NULL, whereas GetSQLText leaves such a text empty.
    return sql.isEmpty() ? QStringLiteral("NULL") : sql;
}

void TDovQueryOperand::GetSQLText(QString &SQL) const
{
    TDovQuery *query = GetQuery();
    if (FOperandKind == okStatement) {
        // The query component writes the SQL of a sub-select, so an operand without a query yields
        // an empty text.
        SQL = query && FStatement ? query->StatementSQL(FStatement) : QString();
        return;
    }
    // Tested before the set branch, because the value of a set parameter is its name and must not
    // be split into literals.
    if (FOperandType == otParameter) {
        SQL = u'{' + FValue + u'}';
        return;
    }
    if (FOperandKind == okSet) {
        // Blank sets are caught before SetSQL, which keeps empty items for strings.
        SQL = FValue.trimmed().isEmpty() ? QString() : SetSQL(GetEffectiveValueType());
        return;
    }
    switch (FOperandType) {
    case otValue:
        SQL = SQLLiteral(FValue, GetEffectiveValueType(), query);
        return;
    case otField: {
        // The query quotes the column and writes the alias, each in its own way; without a query
        // both are used as stored, so c and Name give c.Name.
        const QString column = query ? query->Quoted(FValue, ditColumnName) : FValue;
        if (FTableAlias.isEmpty())
            SQL = column;
        else
            SQL = (query ? query->AliasSQL(FTableAlias) : FTableAlias) + u'.' + column;
        return;
    }
    case otResultField:
        SQL = query ? query->Quoted(FValue, ditColumnAlias) : FValue;
        return;
    case otExpression:
        SQL = FValue;
        return;
    // Parameters have returned above; the case keeps the switch complete over the operand types.
    case otParameter:
        break;
    }
}

void TDovQueryOperand::GetDisplayText(QString &Text) const
{
    // A label takes precedence over every kind and type, so a lookup shows what the user chose and
    // not the stored value.
    if (!FDisplayLabel.isEmpty()) {
        Text = FDisplayLabel;
        return;
    }
    if (FOperandKind != okSimple) {
        GetEditText(Text);
        return;
    }
    switch (FOperandType) {
    case otValue:
        GetEditText(Text);
        return;
    case otField:
        Text = u'[' + FTableAlias + u'.' + FValue + u']';
        return;
    case otResultField:
        Text = u'[' + FValue + u']';
        return;
    case otParameter:
        // A leading "!" is hidden together with the braces: "!Year" shows as Year, while "Year"
        // shows as {Year}.
        Text = FValue.startsWith(u'!') ? FValue.mid(1) : u'{' + FValue + u'}';
        return;
    case otExpression:
        Text = FValue;
        return;
    }
}

TDovFilterExpression *TDovQueryOperand::GetFilterExpression() const
{
    // The operand's collection belongs to the expression only for operands of a filter; for the
    // parameter list and for a loose operand the cast gives null.
    TPersistent *owner = Collection() ? Collection()->GetOwner() : nullptr;
    return qobject_cast<TDovFilterExpression *>(owner);
}

TDovValueType TDovQueryOperand::GetEffectiveValueType() const
{
    const TDovFilterExpression *expression = GetFilterExpression();
    // Inside a condition the type depends on that condition, so it is asked before the operand's
    // own FValueType. Literals should be written with this result and not with the field.
    if (const TDovFilterCondition *condition =
            expression ? expression->GetFilterCondition() : nullptr)
        return condition->GetOperandValueType(this);
    return FValueType;
}

void TDovQueryOperand::OperandChanged()
{
    TDovFilterExpression *expression = GetFilterExpression();
    // While the expression is updating its operands may be incomplete, so the condition is left
    // out until a later change.
    if (!expression || expression->IsUpdating())
        return;
    if (const TDovFilterCondition *condition = expression->GetFilterCondition())
        condition->InitOperand(this);
}

QString TDovQueryOperand::GetDisplayName() const
{
    QString name = FName;
    if (FOperandKind == okStatement && FStatement)
        name = FStatement->GetCaption();
    return name.isEmpty() ? ClassName() : name;
}

void TDovQueryOperand::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    // Parameter already has its new name, so the old one is needed to recognise references, in any
    // case of letters. A sub-select is searched in turn, since its conditions can use the same
    // parameters.
    if (FOperandType == otParameter && FValue.compare(OldName, Qt::CaseInsensitive) == 0)
        FValue = Parameter->GetName();
    else if (FOperandKind == okStatement && FStatement)
        FStatement->ParameterRenamed(Parameter, OldName);
}

void TDovQueryOperand::TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias)
{
    // Only fields carry a table alias. The sub-select is told too, because its conditions can
    // refer to a table of the outer query.
    if (FOperandType == otField && FTableAlias.compare(OldAlias, Qt::CaseInsensitive) == 0)
        FTableAlias = TableItem->GetTableAlias();
    else if (FOperandKind == okStatement && FStatement)
        FStatement->TableAliasRenamed(TableItem, OldAlias);
}

void TDovQueryOperand::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQueryOperand *>(Source);
    if (!source) {
        TDovQueryCollectionItem::Assign(Source);
        return;
    }
    FName = source->FName;
    // Set before the other parts, as it creates or deletes FStatement, which the last step fills.
    SetOperandKind(source->FOperandKind);
    // The parts are copied one by one instead of through SetEditText, so nothing is parsed or
    // looked up again, no parameter is added and OperandChanged does not run.
    FOperandType = source->FOperandType;
    FValue = source->FValue;
    FDefaultValue = source->FDefaultValue;
    FValueType = source->FValueType;
    FTableAlias = source->FTableAlias;
    FDisplayLabel = source->FDisplayLabel;
    FLookupContext = source->FLookupContext;
    if (FStatement && source->FStatement)
        FStatement->Assign(source->FStatement);
}

TDovQueryOperands::TDovQueryOperands(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovQueryOperand::staticMetaObject)
{}

TDovQueryOperand *TDovQueryOperands::FindOperand(const QString &Name) const
{
    // Case is ignored and the first match wins, so of two names that differ only in case the later
    // one is not found.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    return nullptr;
}

#include "moc_queryoperand.cpp"
