/*
 * Answers a query's questions about tables, columns, relations and lookups by walking the
 * definitions of the assigned schema and handing a filled record per entry to the caller's
 * callback. Nothing is cached, so an answer reflects the schema as it is at the call. The schema
 * is not owned: a free notification clears the pointer when it is destroyed, and without one the
 * metadata methods add nothing of their own. Requests to edit go to the functions in Dialogs,
 * which have to be set before a dialog can open.
 */
#include "data/query/schemasqlbuilder.h"

#include "data/query/querytypes.h"
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

TDovSchemaSQLBuilder::TDovSchemaSQLBuilder(TComponent *AOwner) : TDovQueryBuilder(AOwner) {}

TDovSchemaSQLBuilder::~TDovSchemaSQLBuilder()
{
    // Withdraws the free notification, so the schema does not keep a reference to a destroyed
    // builder.
    SetSchema(nullptr);
}

void TDovSchemaSQLBuilder::SetSchema(TDatabaseSchema *Value)
{
    if (Value == FSchema)
        return;
    // The old schema is released before the pointer changes; otherwise its later removal would
    // still be reported to this builder.
    if (FSchema)
        FSchema->RemoveFreeNotification(this);
    FSchema = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TDovSchemaSQLBuilder::Notification(TComponent *AComponent, TOperation Operation)
{
    TDovQueryBuilder::Notification(AComponent, Operation);
    // Removal of other components is reported here too, so only the current schema clears the
    // pointer.
    if (Operation == TOperation::opRemove && AComponent == FSchema)
        FSchema = nullptr;
}

bool TDovSchemaSQLBuilder::SelectTable(TDovQuery *Query, QString &TableName)
{
    // Calling an empty std::function throws, so the hook is tested first and an unset one yields
    // false.
    return Dialogs.SelectQueryTable && Dialogs.SelectQueryTable(Query, TableName);
}

bool TDovSchemaSQLBuilder::SelectColumns(TDovQuery *Query, TDovQueryStatement *Statement,
                                         const QString &TableAlias)
{
    return Dialogs.SelectQueryColumns && Dialogs.SelectQueryColumns(Query, Statement, TableAlias);
}

bool TDovSchemaSQLBuilder::EditStatement(TDovQuery *Query, TDovQueryStatement *Statement)
{
    return Dialogs.ShowQueryBuilder && Dialogs.ShowQueryBuilder(Query, Statement);
}

bool TDovSchemaSQLBuilder::EditFilter(TDovQueryFilter *Filter)
{
    return Dialogs.EditQueryFilter && Dialogs.EditQueryFilter(Filter);
}

void TDovSchemaSQLBuilder::GetTables(const TDovTableInfoProc &Proc)
{
    if (!FSchema)
        return;
    const TTableDefinitions *tables = FSchema->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i) {
        const TTableDefinition *table = tables->GetItem(i);
        TDovTableInfo info;
        info.Name = table->GetName();
        info.Category = table->GetCategory();
        info.Description = table->GetDescription();
        info.PrimaryKey = table->GetPrimaryKeyFields();
        info.IsView = table->GetIsView();
        Proc(info);
    }
    // Views come from a list of their own and get a fixed category. A table definition can also be
    // marked as a view, and that one keeps its own category.
    const TViewDefinitions *views = FSchema->GetViewDefs();
    for (int i = 0; i < views->Count(); ++i) {
        const TViewDefinition *view = views->GetItem(i);
        TDovTableInfo info;
        info.Name = view->GetName();
        info.Category = QStringLiteral("Views");
        info.Description = view->GetDescription();
        info.IsView = true;
        Proc(info);
    }
}

void TDovSchemaSQLBuilder::GetColumns(const QString &TableName, const TDovColumnInfoProc &Proc)
{
    // The base class is asked first for every name, including the empty one, for which the schema
    // adds nothing.
    TDovQueryBuilder::GetColumns(TableName, Proc);
    if (!FSchema || TableName.isEmpty())
        return;
    // Only table definitions are searched, so the name of an entry from the view list adds no
    // columns here.
    TTableDefinition *table = FSchema->GetTableDefs()->Find(TableName);
    if (!table)
        return;
    const TFieldDefinitions *fields = table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        TDovColumnInfo info;
        info.Name = field->GetName();
        // Takes the definition's own spelling of the name, not the caller's.
        info.TableName = table->GetName();
        info.DisplayLabel = field->GetDescription();
        info.LookupContext = field->GetPropValue(QStringLiteral("LookupContext"));
        // An explicit LookupContext property wins. Otherwise the enumeration's name is marked with
        // "#", so a field with enumeration Status gets "#Status".
        if (info.LookupContext.isEmpty() && !field->GetEnumeration().isEmpty())
            info.LookupContext = u'#' + field->GetEnumeration();
        info.Required = field->GetRequired();
        info.ValueType = FieldTypeToValueType(field->GetDataType());
        Proc(info);
    }
}

void TDovSchemaSQLBuilder::GetRelations(const QString &TableName, const TDovRelationInfoProc &Proc)
{
    if (!FSchema)
        return;
    const TRelationships *relationships = FSchema->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        const TRelationship *relationship = relationships->GetItem(i);
        // Only the detail side is compared, ignoring case; a relationship in which the table is
        // merely the master is not reported.
        if (relationship->GetDetailTableName().compare(TableName, Qt::CaseInsensitive) != 0)
            continue;
        TDovRelationInfo info;
        info.Name = relationship->GetName();
        info.DetailTable = relationship->GetDetailTableName();
        info.DetailKeyFields = relationship->GetDetailKeyFields();
        info.MasterTable = relationship->GetMasterTableName();
        info.MasterKeyFields = relationship->GetMasterKeyFields();
        info.OneToOne = relationship->GetDetailCardinality() == dcOne;
        info.MasterOptional = relationship->GetMasterRecordOptional();
        Proc(info);
    }
}

void TDovSchemaSQLBuilder::GetLookupValues(const QString &LookupName, TStrings *Strings)
{
    // Cleared before any test, so a missing schema or an unknown name leaves an empty list and not
    // the previous entries.
    Strings->Clear();
    if (!FSchema)
        return;
    if (const TEnumeration *enumeration = FSchema->GetEnumerations()->Find(LookupName))
        Strings->Assign(enumeration->GetItems());
}

void TDovSchemaSQLBuilder::GetLookupText(const QString &LookupName, const QString &Text,
                                         QString &Value)
{
    // Set first, so each early return and a failed search hand back the text unchanged.
    Value = Text;
    if (!FSchema)
        return;
    const TEnumeration *enumeration = FSchema->GetEnumerations()->Find(LookupName);
    if (!enumeration)
        return;
    // The search runs on the part after the equals sign and the result is the part before it: with
    // the line "1=Open", the text "open" gives "1".
    const int index = IndexOfLookupValue(enumeration->GetItems(), Text);
    if (index >= 0)
        Value = ExtractLookupName(enumeration->GetItems()->Get(index));
}

TDovValueType FieldTypeToValueType(int DataType)
{
    switch (TFieldDataType(DataType)) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftNChar:
    case ftNClob:
        return vtString;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return vtInteger;
    case ftFloat:
    // Both BCD types are reported as vtFloat, while currency has its own value type below.
    case ftBCD:
    case ftFMTBcd:
        return vtFloat;
    case ftCurrency:
        return vtCurrency;
    case ftBoolean:
        return vtBoolean;
    case ftDate:
        return vtDate;
    case ftTime:
        return vtTime;
    case ftDateTime:
    case ftTimeStamp:
        return vtDateTime;
    // Other field types become undefined, which ValueTypesCompatible accepts together with any
    // type.
    default:
        return vtUndefined;
    }
}

#include "moc_schemasqlbuilder.cpp"
