/*
 * Implements the query and filter components with what they share: parameters, streaming, cloning
 * and copying. Loading fills a fresh clone, tries the component format before the older one, and
 * assigns the result only on success. A query passes quoting, date formats and metadata requests
 * to its query builder and falls back to defaults or empty results without one. Query and filter
 * refer to each other, and SetQuery keeps both sides of that link in step.
 */
#include "data/query/query.h"

#include "data/query/filterexpression.h"
#include "data/query/querybuilder.h"
#include "data/query/querycolumns.h"
#include "data/query/querydates.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/sysutils.h"

#include <QFile>

#include <memory>

// ---------------------------------------------------------------------------
// Statement owner

TDovQueryStatementOwner::TDovQueryStatementOwner(TComponent *AOwner)
    : TComponent(AOwner), FParameters(new TDovQueryParameters(this))
{}

TDovQueryStatementOwner::~TDovQueryStatementOwner()
{
    delete FParameters;
}

void TDovQueryStatementOwner::SetParameters(TDovQueryParameters *Value)
{
    FParameters->Assign(Value);
}

void TDovQueryStatementOwner::ParameterRenamed(TDovQueryOperand *, const QString &) {}

void TDovQueryStatementOwner::SaveToStream(QIODevice *Stream)
{
    WriteComponentResource(Stream, this);
}

// Reads into an empty clone so that a failure in both formats leaves this component unchanged. The
// clone has the same query builder or query as this one, since CreateClone sets that link even
// without copying data.
void TDovQueryStatementOwner::LoadFromStream(QIODevice *Stream)
{
    const std::unique_ptr<TDovQueryStatementOwner> fresh(CreateClone(false));
    const qint64 start = Stream->pos();
    try {
        ReadComponentResource(Stream, fresh.get(), nullptr);
    } catch (const Exception &) {
        // The failed attempt may have consumed part of the stream, so the older reader has to
        // start again from the position where loading began, which need not be 0.
        Stream->seek(start);
        fresh->LoadLegacyStream(Stream);
    }
    Assign(fresh.get());
}

// The fallback of a class without an older format: the first read error is replaced by this one.
void TDovQueryStatementOwner::LoadLegacyStream(QIODevice *)
{
    throw EDovQueryError(SInvalidStreamFormat);
}

void TDovQueryStatementOwner::SaveToFile(const QString &FileName)
{
    SaveFileWhole(FileName, [this](QIODevice *Stream) { SaveToStream(Stream); });
}

void TDovQueryStatementOwner::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    OpenFileForReading(file);
    LoadFromStream(&file);
}

// Copies the parameters only; TDovQuery and TDovQueryFilter add their statements in their own
// overrides.
void TDovQueryStatementOwner::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQueryStatementOwner *>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    FParameters->Assign(source->FParameters);
}

// ---------------------------------------------------------------------------
// Query

TDovQuery::TDovQuery(TComponent *AOwner)
    : TDovQueryStatementOwner(AOwner), FStatement(new TDovQueryStatement(this))
{}

TDovQuery::~TDovQuery()
{
    // Works on a copy of the list, because SetQuery(nullptr) calls RemoveFilter, which changes
    // FFilters during the loop. The filters are detached, not deleted.
    const QList<TDovQueryFilter *> filters = FFilters;
    for (TDovQueryFilter *filter : filters)
        filter->SetQuery(nullptr);
    delete FStatement;
    FStatement = nullptr;
}

void TDovQuery::SetStatement(TDovQueryStatement *Value)
{
    FStatement->Assign(Value);
}

void TDovQuery::SetQueryBuilder(TDovQueryBuilder *Value)
{
    if (Value == FQueryBuilder)
        return;
    // The notification moves from the old builder to the new one. The query does not own its
    // builder; Notification clears the pointer when the builder goes away.
    if (FQueryBuilder)
        FQueryBuilder->RemoveFreeNotification(this);
    FQueryBuilder = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TDovQuery::Notification(TComponent *AComponent, TOperation Operation)
{
    TDovQueryStatementOwner::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FQueryBuilder)
        FQueryBuilder = nullptr;
    if (auto *filter = qobject_cast<TDovQueryFilter *>(AComponent))
        FFilters.removeOne(filter);
}

QString TDovQuery::StatementSQL(TDovQueryStatement *Statement)
{
    QString sql;
    GetStatementSQL(Statement, sql);
    return sql;
}

// With no builder, Price stays bare while Order Date, which is no valid identifier, comes out in
// double quotes. The star is never quoted, as it stands for all columns.
void TDovQuery::QuoteIdentifier(const QString &Name, TDovIdentType IdentType, QString &Result) const
{
    if (!FQueryBuilder || Name == QLatin1String("*"))
        Result = Name;
    else
        FQueryBuilder->QuoteIdentifier(Name, IdentType, Result);
    // A name that could not stand bare in the text is quoted whatever kinds
    // the builder quotes: it is one name, never a piece of SQL.
    if (Result == Name && !Name.isEmpty() && Name != QLatin1String("*") && IdentType != ditOther &&
        !IsValidIdent(Name))
        Result = AliasSQL(Name);
}

QString TDovQuery::Quoted(const QString &Name, TDovIdentType IdentType) const
{
    QString result;
    QuoteIdentifier(Name, IdentType, result);
    return result;
}

// Quotes an alias only when it is no valid identifier. Two quote characters are taken as opening
// and closing, one serves as both, and none means the double quote. With [] the alias a]b becomes
// [a]]b].
QString TDovQuery::AliasSQL(const QString &Alias) const
{
    if (IsValidIdent(Alias))
        return Alias;
    const QString quoteChars = FQueryBuilder ? FQueryBuilder->GetQuoteChars() : QString();
    const QChar open = quoteChars.isEmpty() ? QChar(u'"') : quoteChars[0];
    const QChar close = quoteChars.size() >= 2 ? quoteChars[1] : open;
    QString inner = Alias;
    // Doubling the closing character keeps it part of the name instead of ending it early.
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

void TDovQuery::FormatSQLDateTime(TDovValueType ValueType, QString &Text, double Value) const
{
    if (FQueryBuilder)
        FQueryBuilder->FormatSQLDateTime(ValueType, Text, Value);
    else
        FormatSQLDateTimeDefault(ValueType, Text, Value);
}

QString TDovQuery::QuoteString(QStringView Text) const
{
    return FQueryBuilder ? FQueryBuilder->QuoteString(Text)
                         : SQLString(Text, u'\'', TSQLStringForm::Plain);
}

// Tries the SQL form first, then ordinary date text, and at last gives the current date or time. A
// caller therefore gets a usable value for unreadable text, but no sign that parsing failed.
double TDovQuery::ParseSQLDateTime(const QString &Text, TDovValueType ValueType) const
{
    try {
        return FQueryBuilder ? FQueryBuilder->ParseSQLDateTime(Text, ValueType)
                             : ParseSQLDateTimeDefault(Text);
    } catch (const Exception &) {
    }
    try {
        return TextToDateTime(Text);
    } catch (const Exception &) {
    }
    return ValueType == vtDate ? Date() : Now();
}

void TDovQuery::GetValueTypeNames(TStrings *Strings) const
{
    Strings->Clear();
    // Goes by the enum's order, so a type added outside the range from vtInteger to vtBoolean
    // would not be listed.
    for (int type = vtInteger; type <= vtBoolean; ++type)
        Strings->Add(ValueTypeName(TDovValueType(type)));
}

// Without a builder that has metadata, Proc is simply not called and no error is raised;
// GetColumns and GetRelations behave alike.
void TDovQuery::GetTables(const std::function<void(const TDovTableInfo &)> &Proc)
{
    if (FQueryBuilder && FQueryBuilder->HasMetadata())
        FQueryBuilder->GetTables(Proc);
}

void TDovQuery::GetColumns(const QString &TableName,
                           const std::function<void(const TDovColumnInfo &)> &Proc)
{
    if (FQueryBuilder && FQueryBuilder->HasMetadata())
        FQueryBuilder->GetColumns(TableName, Proc);
}

void TDovQuery::GetRelations(const QString &TableName,
                             const std::function<void(const TDovRelationInfo &)> &Proc)
{
    if (FQueryBuilder && FQueryBuilder->HasMetadata())
        FQueryBuilder->GetRelations(TableName, Proc);
}

void TDovQuery::GetLookupValues(const QString &LookupName, TStrings *Strings)
{
    if (FQueryBuilder && FQueryBuilder->HasMetadata())
        FQueryBuilder->GetLookupValues(LookupName, Strings);
}

// Without metadata there is nothing to translate, so the text itself is the value.
void TDovQuery::GetLookupText(const QString &LookupName, const QString &Text, QString &Value)
{
    if (FQueryBuilder && FQueryBuilder->HasMetadata())
        FQueryBuilder->GetLookupText(LookupName, Text, Value);
    else
        Value = Text;
}

// Adds to what the list already holds, unlike GetValueTypeNames, which clears it first.
void TDovQuery::GetTableNames(TStrings *Strings)
{
    const TUpdateGuard update(Strings);
    GetTables([Strings](const TDovTableInfo &Info) { Strings->Add(Info.Name); });
}

// Info.Name keeps the caller's spelling even when the match differs in case. If no column matches,
// the other fields keep what the caller put there, so they should be initialised beforehand.
void TDovQuery::GetColumnInfo(const QString &TableName, const QString &FieldName,
                              TDovColumnInfo &Info)
{
    Info.Name = FieldName;
    bool found = false;
    GetColumns(TableName, [&](const TDovColumnInfo &Column) {
        // The callback cannot stop the enumeration, so the flag makes the first match win and
        // skips the rest.
        if (found || Column.Name.compare(FieldName, Qt::CaseInsensitive) != 0)
            return;
        found = true;
        Info.Required = Column.Required;
        Info.DisplayLabel = Column.DisplayLabel;
        Info.ValueType = Column.ValueType;
        Info.LookupContext = Column.LookupContext;
    });
}

// Fills Columns with what the table or subquery offers, then takes over the visibility of those
// the statement already uses.
void TDovQuery::GetTableColumns(TDovTableItem *TableItem, TDovQueryColumns *Columns)
{
    const TUpdateGuard update(Columns);
    Columns->Clear();
    const QString alias = TableItem->GetTableAlias();
    if (const TDovQueryStatement *subSelect = TableItem->GetSubSelect()) {
        const TDovQueryColumns *source = subSelect->GetColumns();
        for (int i = 0; i < source->Count(); ++i) {
            TDovQueryColumn *column = Columns->Add();
            column->SetTableAlias(alias);
            // Outside a subquery only its column aliases are known: for Price * Qty AS Total the
            // outer expression is Total, not the product.
            column->SetExpression(source->GetItem(i)->GetColumnAlias());
            column->SetColumnAlias(source->GetItem(i)->GetColumnAlias());
            column->SetDisplayLabel(source->GetItem(i)->GetDisplayLabel());
            column->SetVisible(true);
        }
    } else {
        GetColumns(TableItem->GetTableName(), [Columns](const TDovColumnInfo &Info) {
            TDovQueryColumn *column = Columns->Add();
            column->SetExpression(Info.Name);
            column->SetColumnAlias(Info.Name);
            column->SetDisplayLabel(Info.DisplayLabel);
            column->SetValueType(Info.ValueType);
            column->SetLookupContext(Info.LookupContext);
        });
        for (int i = 0; i < Columns->Count(); ++i)
            Columns->GetItem(i)->SetTableAlias(alias);
    }
    const TDovQueryStatement *statement = TableItem->GetStatement();
    if (!statement)
        return;
    // Matched by table alias and expression, so this must follow the steps that set both. Columns
    // the statement does not use keep the visibility they have.
    for (int i = 0; i < Columns->Count(); ++i) {
        TDovQueryColumn *column = Columns->GetItem(i);
        if (const TDovQueryColumn *used = statement->GetColumns()->FindColumn(
                column->GetTableAlias(), column->GetExpression()))
            column->SetVisible(used->GetVisible());
    }
}

// Fills only the query's side of the link, so a filter is attached through SetQuery, which sets
// both. A filter already listed is not added twice.
void TDovQuery::AddFilter(TDovQueryFilter *Filter)
{
    if (FFilters.contains(Filter))
        return;
    FFilters.append(Filter);
    Filter->FreeNotification(this);
}

void TDovQuery::RemoveFilter(TDovQueryFilter *Filter)
{
    FFilters.removeOne(Filter);
}

void TDovQuery::Outdent()
{
    // The level stops at 0, so a surplus Outdent cannot give NewLine a negative count of spaces.
    if (FIndentLevel > 0)
        --FIndentLevel;
}

// Two spaces for each level: at level 3 the line break is followed by six.
QString TDovQuery::NewLine() const
{
    return QStringLiteral("\r\n") + QString(2 * FIndentLevel, u' ');
}

void TDovQuery::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    FStatement->ParameterRenamed(Parameter, OldName);
}

// The meta-object creates an instance of the actual class, but only if that class has an invokable
// constructor taking a TComponent pointer; otherwise the result is null and a plain TDovQuery is
// used. The clone has no owner, so the caller must delete it.
TDovQueryStatementOwner *TDovQuery::CreateClone(bool CopyData) const
{
    auto *clone =
        qobject_cast<TDovQuery *>(metaObject()->newInstance(Q_ARG(TComponent *, nullptr)));
    if (!clone)
        clone = new TDovQuery;
    // Set here because Assign does not copy the builder.
    clone->SetQueryBuilder(FQueryBuilder);
    if (CopyData)
        clone->Assign(const_cast<TDovQuery *>(this));
    return clone;
}

void TDovQuery::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQuery *>(Source);
    if (!source) {
        TDovQueryStatementOwner::Assign(Source);
        return;
    }
    FStatement->Assign(source->FStatement);
    TDovQueryStatementOwner::Assign(Source);
}

// ---------------------------------------------------------------------------
// Filter statement and filter component

TDovFilterStatement::TDovFilterStatement(TDovQueryFilter *AOwner)
    : FFilter(AOwner), FExpressions(new TDovRootFilterExpressions(this))
{}

TDovFilterStatement::~TDovFilterStatement()
{
    delete FExpressions;
}

void TDovFilterStatement::SetExpressions(TDovRootFilterExpressions *Value)
{
    FExpressions->Assign(Value);
}

// Links the expression tree to its component, so a walk up the owners from an expression reaches
// the filter.
TPersistent *TDovFilterStatement::GetOwner() const
{
    return FFilter;
}

void TDovFilterStatement::GetCaption(QString &Text) const
{
    Text = FDescription.isEmpty() ? FName : FDescription;
}

void TDovFilterStatement::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovFilterStatement *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // FFilter is not copied: the statement stays with the filter that owns it.
    FName = source->FName;
    FDescription = source->FDescription;
    FExpressions->Assign(source->FExpressions);
}

TDovQueryFilter::TDovQueryFilter(TComponent *AOwner)
    : TDovQueryStatementOwner(AOwner), FStatement(new TDovFilterStatement(this))
{}

TDovQueryFilter::~TDovQueryFilter()
{
    // Comes first so that the query drops its pointer to this filter while the filter is still
    // whole.
    SetQuery(nullptr);
    delete FStatement;
}

void TDovQueryFilter::SetStatement(TDovFilterStatement *Value)
{
    FStatement->Assign(Value);
}

void TDovQueryFilter::SetQuery(TDovQuery *Value)
{
    if (Value == FQuery)
        return;
    // The old query is released on both sides before the new one is linked, so a filter is not
    // left in two lists.
    if (FQuery) {
        FQuery->RemoveFreeNotification(this);
        FQuery->RemoveFilter(this);
    }
    FQuery = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->AddFilter(this);
    }
}

TDovFilterScope TDovQueryFilter::GetFilterScope() const
{
    return FStatement->GetExpressions()->GetFilterScope();
}

void TDovQueryFilter::SetFilterScope(TDovFilterScope Value)
{
    FStatement->GetExpressions()->SetFilterScope(Value);
}

void TDovQueryFilter::Notification(TComponent *AComponent, TOperation Operation)
{
    TDovQueryStatementOwner::Notification(AComponent, Operation);
    // The query is going away, so the pointer is only cleared; nothing is called on it.
    if (Operation == TOperation::opRemove && AComponent == FQuery)
        FQuery = nullptr;
}

void TDovQueryFilter::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    FStatement->GetExpressions()->ParameterRenamed(Parameter, OldName);
}

// As for the query, but the clone joins the same query's filter list. Deleting the clone takes it
// out again through SetQuery.
TDovQueryStatementOwner *TDovQueryFilter::CreateClone(bool CopyData) const
{
    auto *clone =
        qobject_cast<TDovQueryFilter *>(metaObject()->newInstance(Q_ARG(TComponent *, nullptr)));
    if (!clone)
        clone = new TDovQueryFilter;
    clone->SetQuery(FQuery);
    if (CopyData)
        clone->Assign(const_cast<TDovQueryFilter *>(this));
    return clone;
}

void TDovQueryFilter::Assign(TPersistent *Source)
{
    // The parameters come first, then the statement with its filter scope. The link to the query
    // is not copied, which is why CreateClone sets it separately.
    TDovQueryStatementOwner::Assign(Source);
    if (auto *source = qobject_cast<TDovQueryFilter *>(Source))
        FStatement->Assign(source->FStatement);
}

void TDovFilterStatement::DefineProperties(TFiler *Filer)
{
    TPersistent::DefineProperties(Filer);
    // The root list's operator is filed here; nested lists are handled by the expression that owns
    // them.
    DefineGroupOperator(Filer, QStringLiteral("Expressions"), FExpressions);
}

#include "moc_query.cpp"
