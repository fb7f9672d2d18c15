/*
 * Builds schema objects for tests by adding an item to the matching collection of the schema or
 * table, setting its main properties and returning it. The returned pointer lets the caller set
 * further properties on the object within the schema. Larger helpers rest on smaller ones:
 * AddKeyedTable uses the AddTable with a field list, which uses the plain AddTable and AddField.
 * Table and Field look objects up again by name.
 */
#include "tests/support/schemabuilder.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name)
{
    TTableDefinition *table = Schema.GetTableDefs()->Add();
    table->SetName(Name);
    return table;
}

TTableDefinition *AddTable(TDatabaseSchema &Schema, const QString &Name, const QStringList &Fields,
                           const QString &PrimaryKey)
{
    TTableDefinition *table = AddTable(Schema, Name);
    // The fields take AddField's defaults, so each is an integer of its type's starting size, in
    // the order of the list.
    for (const QString &name : Fields)
        AddField(table, name);
    // The found field is used without a check, so PrimaryKey must be one of Fields; only a single
    // field can be made the key this way.
    if (!PrimaryKey.isEmpty())
        table->GetFieldDefs()->Find(PrimaryKey)->SetIsPrimaryKey(true);
    return table;
}

TTableDefinition *AddKeyedTable(TDatabaseSchema &Schema, const QString &Name)
{
    return AddTable(Schema, Name, {QStringLiteral("ID")}, QStringLiteral("ID"));
}

TFieldDefinition *AddField(TTableDefinition *Table, const QString &Name, TFieldDataType Type,
                           int Size)
{
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(Name);
    field->SetDataType(Type);
    // Set after the data type, which brings a starting size of its own. Only a negative Size keeps
    // that one; 0 is passed on as a real size.
    if (Size >= 0)
        field->SetSize(Size);
    return field;
}

TIndexDefinition *AddIndex(TTableDefinition *Table, const QString &Name, const QString &Fields,
                           TIndexOptions Options)
{
    TIndexDefinition *index = Table->GetIndexDefs()->Add();
    index->SetName(Name);
    index->SetFields(Fields);
    index->SetOptions(Options);
    return index;
}

TTableConstraint *AddCheck(TTableDefinition *Table, const QString &Name, const QString &Check)
{
    TTableConstraint *check = Table->GetConstraints()->Add();
    check->SetName(Name);
    check->SetCheck(Check);
    return check;
}

TTriggerDefinition *AddTrigger(TTableDefinition *Table, const QString &Name,
                               const QString &Definition)
{
    TTriggerDefinition *trigger = Table->GetTriggers()->Add();
    trigger->SetName(Name);
    trigger->SetDefinition(Definition);
    return trigger;
}

TRelationship *AddForeignKey(TDatabaseSchema &Schema, const QString &Name, const QString &Detail,
                             const QString &Master, const QString &DetailKeys)
{
    // Detail, the referencing table, comes first and Master second: for orders that point to
    // customers, pass ORDERS and then CUSTOMERS.
    TRelationship *link = Schema.GetRelationships()->AddRelationship(Detail, Master);
    link->SetName(Name);
    link->SetDetailKeyFields(DetailKeys);
    // Called last, when the link already has its detail key fields to work with.
    link->UpdateRelations();
    return link;
}

TTableDefinition *AddView(TDatabaseSchema &Schema, const QString &Name, const QString &Text)
{
    // The argument true makes the new item a view. It joins the same collection as the tables,
    // which is why Table() finds views too.
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    view->SetName(Name);
    view->GetDefinition()->SetText(Text);
    return view;
}

TStoredProcDefinition *AddProcedure(TDatabaseSchema &Schema, const QString &Name,
                                    const QString &Text)
{
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Add();
    procedure->SetName(Name);
    procedure->GetDefinition()->SetText(Text);
    return procedure;
}

TDomain *AddDomain(TDatabaseSchema &Schema, const QString &Name, TFieldDataType Type, int Size)
{
    TDomain *domain = Schema.GetDomains()->Add();
    domain->SetName(Name);
    domain->SetDataType(Type);
    // Unlike in AddField, the size is set in every case, so leaving out Size gives 0 and not the
    // type's starting size.
    domain->SetSize(Size);
    return domain;
}

TSequence *AddSequence(TDatabaseSchema &Schema, const QString &Name)
{
    TSequence *sequence = Schema.GetSequences()->Add();
    sequence->SetName(Name);
    return sequence;
}

TTableDefinition *Table(TDatabaseSchema &Schema, const QString &Name)
{
    return Schema.GetTableDefs()->Find(Name);
}

TFieldDefinition *Field(TDatabaseSchema &Schema, const QString &TableName, const QString &Name)
{
    // The table is used unchecked, so TableName must name a table or view already in the schema.
    return Table(Schema, TableName)->GetFieldDefs()->Find(Name);
}
