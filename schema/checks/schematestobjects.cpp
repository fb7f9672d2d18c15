// The schema tester's checks of each object kind. Names that were found
// ignoring case and still differ, differ in case only.
#include "schema/checks/schematest.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/sequence.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"
#include "schema/model/objects/viewdefinition.h"

namespace {

// For these types the length is part of the type: TestField and TestDomain report a size below 1,
// and CheckRelationshipKeys compares the sizes of paired key fields. A type not listed here has
// its size ignored by those checks.
bool IsSizedType(TFieldDataType DataType)
{
    switch (DataType) {
    case ftString:
    case ftBytes:
    case ftVarBytes:
    case ftFixedChar:
    case ftWideString:
    case ftArray:
    case ftNChar:
        return true;
    default:
        return false;
    }
}

// A detail field that refers to an auto-increment key is a plain integer, so both count as one
// type. Pass both sides of a comparison through this: ftAutoInc against ftInteger then matches,
// while ftInteger against ftString still differs.
TFieldDataType KeyType(TFieldDataType DataType)
{
    return DataType == ftAutoInc ? ftInteger : DataType;
}

// Fields, indexes, relations and triggers are shown with their table in status messages, as the
// name alone may occur in several tables: field ID of table Orders gives "Orders.ID".
QString ItemPath(const TTableCollectionItem *Item)
{
    return Item->GetTableName() + u'.' + Item->GetName();
}

} // namespace

// The list names what is refused, so a type missing from it, such as one added to the enumeration
// later, counts as indexable. ftUnknown is refused too: a field without a type is reported by
// TestField and again by TestIndex for an index that holds it.
bool CanBeIndexed(TFieldDataType DataType)
{
    switch (DataType) {
    case ftUnknown:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftOraBlob:
    case ftOraClob:
    case ftInterface:
    case ftIDispatch:
    case ftNClob:
    case ftRecRev:
        return false;
    default:
        return true;
    }
}

// Each item is a line "value=identifier". Values must be unique within this enumeration only, so
// they are gathered in a local list; identifiers go into FIdentifierList, which TestTable fills as
// well, and so must differ from those of other enumerations and of tables. A faulty item is
// reported and the loop goes on, so one call can report several items.
void TDBSchemaTester::TestEnumeration(TEnumeration *Item)
{
    DoStatusMessage(QStringLiteral("Processing enumeration ") + Item->GetName());
    DoItemValidate(Item, smoEnum);
    if (!CheckIdentifier(Item, Item->GetName(), smcEnumInvalidName))
        AddMessage(smcEnumInvalidName, smoEnum, smsError, Item);
    const TStrings *items = Item->GetItems();
    if (items->Count() == 0) {
        AddMessage(smcEnumEmpty, smoEnum, smsWarning, Item);
        // Without items there is nothing left to check, and the finding stays a warning.
        return;
    }
    TStringList values;
    values.SetSorted(true);
    for (int i = 0; i < items->Count(); ++i) {
        const QString line = items->Strings(i);
        // The split is at the first "=": "1=a=b" gives the value "1" and the identifier "a=b". A
        // line without "=" has neither part, so it is reported whole and skipped; "=a" is not such
        // a line, as its "=" is found at position 0.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            AddMessage(smcEnumInvalidItem, smoEnum, smsError, Item, line);
            continue;
        }
        const QString value = Trim(line.left(equals));
        const QString identifier = Trim(line.mid(equals + 1));
        if (!CheckIdentifier(Item, identifier, smcEnumInvalidItem))
            AddMessage(smcEnumInvalidItem, smoEnum, smsError, Item, line);
        // The prefix belongs to the name compared, so equal identifiers in two enumerations with
        // different prefixes do not clash. Only a name not yet in the list is added; when
        // FIdentifierList is not set, this check is passed over.
        const QString declared = Item->GetTypePrefix() + identifier;
        if (FIdentifierList && FIdentifierList->IndexOf(declared) >= 0)
            AddMessage(smcEnumDuplicateIdentifier, smoEnum, smsError, Item, declared);
        else if (FIdentifierList)
            FIdentifierList->Add(declared);
        // Integer constants are compared as numbers, not as text: "1" and "01" both give the key
        // "1", so the second is a duplicate. A value that is no number is reported and never
        // reaches the list of values, though its identifier has been registered above.
        QString key = value;
        if (Item->GetIntConsts()) {
            int number = 0;
            if (!TryStrToInt(value, number)) {
                AddMessage(smcEnumInvalidIntValue, smoEnum, smsError, Item, value);
                continue;
            }
            key = QString::number(number);
        }
        if (values.IndexOf(key) >= 0)
            AddMessage(smcEnumDuplicateValue, smoEnum, smsError, Item, value);
        else
            values.Add(key);
    }
}

// Tests the table itself first and then hands its fields, indexes, relations, constraints and
// triggers to their own tests. Calling this is therefore enough to cover a table with all these
// parts, and a finding on the table does not keep its parts from being tested.
void TDBSchemaTester::TestTable(TTableDefinition *Item)
{
    DoItemValidate(Item, smoTable);
    DoStatusMessage(QStringLiteral("Processing table ") + Item->GetName());
    if (!CheckIdentifier(Item, Item->GetName(), smcTableInvalidName))
        AddMessage(smcTableInvalidName, smoTable, smsError, Item);
    if (!CheckUniqueName(Item))
        AddMessage(smcTableDuplicateName, smoTable, smsError, Item);
    // The list is shared with the constants of enumerations: a table "Orders" with the prefix "T"
    // clashes with an enumeration constant declared as "TOrders".
    const QString declared = Item->GetTypePrefix() + Item->GetName();
    // Looked up before the name is added further down; the other way round each table would find
    // its own entry and be reported as a duplicate.
    const bool known = FIdentifierList && FIdentifierList->IndexOf(declared) >= 0;
    if (known)
        AddMessage(smcTableDuplicateIdentifier, smoTable, smsError, Item, declared);
    if (!IsNameAllowed(Item->GetName()))
        AddMessage(smcTableNameInvalidPattern, smoTable, smsWarning, Item);
    if (FIdentifierList && !known)
        FIdentifierList->Add(declared);
    // A table that stands for a view takes its columns from its query, so missing fields or a
    // missing primary index are no finding. Its query text is checked for unquoted names instead.
    if (!Item->GetIsView()) {
        if (Item->GetFieldDefs()->Count() == 0)
            AddMessage(smcTableNoFieldsDefined, smoTable, smsError, Item);
        // A primary index is asked for only where something relies on it: a table that is
        // replicated or has at least one relation. Any other table may go without one and gets no
        // message.
        if ((Item->GetReplicate() || Item->GetRelations()->Count() > 0) &&
            !Item->FindPrimaryIndex())
            AddMessage(smcTableNoPrimaryIndex, smoTable, smsWarning, Item);
    } else {
        CheckUnquotedNames(Item, smoTable, Item->GetDefinition()->Text());
    }
    for (int i = 0; i < Item->GetFieldDefs()->Count(); ++i)
        TestField(Item->GetFieldDefs()->GetItem(i));
    for (int i = 0; i < Item->GetIndexDefs()->Count(); ++i)
        TestIndex(Item->GetIndexDefs()->GetItem(i));
    // The collection hands out its items as a base type, and the cast is not checked at run time:
    // it holds only as long as nothing but TRelation is stored there. The same goes for the
    // constraints and triggers below.
    for (int i = 0; i < Item->GetRelations()->Count(); ++i)
        TestRelation(static_cast<TRelation *>(Item->GetRelations()->GetItem(i)));
    for (int i = 0; i < Item->GetConstraints()->Count(); ++i)
        TestTableConstraint(static_cast<TTableConstraint *>(Item->GetConstraints()->GetItem(i)));
    for (int i = 0; i < Item->GetTriggers()->Count(); ++i)
        TestTrigger(static_cast<TTriggerDefinition *>(Item->GetTriggers()->GetItem(i)));
}

// The checks up to the default expression apply to every field; those after the return on aNone
// apply to aggregate fields only. A new check meant for ordinary fields has to go above that
// return.
void TDBSchemaTester::TestField(TFieldDefinition *Item)
{
    DoItemValidate(Item, smoField);
    DoStatusMessage(QStringLiteral("Processing field ") + ItemPath(Item));
    CheckNames(Item, smoField, smcFieldInvalidName, smcFieldDuplicateName,
               smcFieldNameInvalidPattern);
    const TDatabaseSchema *schema = TestedSchema();
    // A field need not name a domain. If it does, the domain must exist in the tested schema;
    // without a schema none can be found and the field is reported. A name such as "tmoney" for
    // the domain "TMoney" is an error only where CaseMatters says so.
    if (!Item->GetDomain().isEmpty()) {
        const TDomain *domain = schema ? schema->GetDomains()->Find(Item->GetDomain()) : nullptr;
        if (!domain)
            AddMessage(smcFieldInvalidDomain, smoField, smsError, Item);
        else if (CaseMatters() && domain->GetName() != Item->GetDomain())
            AddMessage(smcFieldDomainNameCaseMismatch, smoField, smsError, Item);
    }
    // Unlike an unknown domain, an unknown enumeration is only a warning, and a difference in case
    // is not looked at.
    if (!Item->GetEnumeration().isEmpty() &&
        !(schema && schema->GetEnumerations()->Find(Item->GetEnumeration())))
        AddMessage(smcFieldInvalidEnum, smoField, smsWarning, Item);
    if (Item->GetDataType() == ftUnknown)
        AddMessage(smcFieldTypeUndefined, smoField, smsError, Item);
    if (FProfile && !FProfile->IsSQLTypeAccepted(Item->GetSQLFieldType()))
        AddMessage(smcFieldTypeNotSupportedByDatabase, smoField, smsError, Item,
                   Item->GetSQLFieldType());
    if (IsSizedType(Item->GetDataType()) && Item->GetSize() < 1)
        AddMessage(smcFieldInvalidSize, smoField, smsError, Item, QString::number(Item->GetSize()));
    CheckDefaultForm(Item);
    if (Item->GetAggregateType() == aNone)
        return;
    // Only a sum must say what it adds up; the other aggregate types are accepted here with an
    // empty expression.
    if (Item->GetAggregateType() == aSum && Trim(Item->GetAggregateExpression()).isEmpty())
        AddMessage(smcFieldInvalidAggExpr, smoField, smsError, Item);
    // The relation is looked up among those of the field's own table. A field without a table gets
    // none and is reported like one whose relation name is unknown.
    TRelation *relation = Item->GetTableDef()
                              ? Item->GetTableDef()->GetRelations()->Find(Item->GetRelationName())
                              : nullptr;
    if (!relation)
        AddMessage(smcFieldInvalidRelation, smoField, smsError, Item, Item->GetRelationName());
    else if (relation->GetRelationType() == rtManyToOne ||
             relation->GetRelationType() == rtManyToMany)
        AddMessage(smcFieldInvalidRelationType, smoField, smsError, Item, Item->GetRelationName());
}

void TDBSchemaTester::TestIndex(TIndexDefinition *Item)
{
    DoItemValidate(Item, smoIndex);
    DoStatusMessage(QStringLiteral("Processing index ") + ItemPath(Item));
    // Where the engine does not name its primary keys, the name of a primary key index never
    // reaches the database and need not be a valid identifier. Without a profile it is checked
    // like any other. The uniqueness and pattern checks below make no such exception.
    if ((!FProfile || FProfile->NamedPrimaryKeys() || !Item->GetPrimaryKey()) &&
        !CheckIdentifier(Item, Item->GetName(), smcIndexInvalidName))
        AddMessage(smcIndexInvalidName, smoIndex, smsError, Item);
    if (!CheckUniqueName(Item))
        AddMessage(smcIndexDuplicateName, smoIndex, smsError, Item);
    if (!IsNameAllowed(Item->GetName()))
        AddMessage(smcIndexNameInvalidPattern, smoIndex, smsWarning, Item);
    const TIndexFields *indexFields = Item->GetIndexFields();
    // An index without fields is valid if it has an expression. Either way the loop below would
    // have nothing to look up.
    if (indexFields->Count() == 0) {
        if (Item->GetIndexExpression().isEmpty())
            AddMessage(smcIndexNoFields, smoIndex, smsError, Item);
        return;
    }
    // The entries of an expression index need not be names of fields, so looking them up would
    // report valid indexes.
    if (Item->GetIsExpression())
        return;
    const TTableDefinition *table = Item->GetTableDef();
    for (int i = 0; i < indexFields->Count(); ++i) {
        const QString name = indexFields->GetItem(i)->GetName();
        // Without a table no field can be found, and each entry is reported as missing. The
        // continue below keeps the null field from being used by the checks that follow it.
        const TFieldDefinition *field = table ? table->GetFieldDefs()->Find(name) : nullptr;
        if (!field) {
            AddMessage(smcIndexFieldNotFound, smoIndex, smsError, Item, name);
            continue;
        }
        if (!CanBeIndexed(field->GetDataType()))
            AddMessage(smcIndexInvalidFieldType, smoIndex, smsError, Item,
                       field->GetName() + QStringLiteral(": ") + field->GetSQLFieldType());
        if (CaseMatters() && field->GetName() != name)
            AddMessage(smcIndexFieldNameCaseMismatch, smoIndex, smsError, Item, name);
    }
}

// Only the name is tested here, and without the pattern check that CheckNames makes for other
// kinds. Key fields and their types are tested on the relationship, in TestRelationship.
void TDBSchemaTester::TestRelation(TRelation *Item)
{
    DoItemValidate(Item, smoRelation);
    DoStatusMessage(QStringLiteral("Processing relation ") + ItemPath(Item));
    if (!CheckIdentifier(Item, Item->GetName(), smcRelationInvalidName))
        AddMessage(smcRelationInvalidName, smoRelation, smsError, Item);
    if (!CheckUniqueName(Item))
        AddMessage(smcRelationDuplicateName, smoRelation, smsError, Item);
}

void TDBSchemaTester::TestTrigger(TTriggerDefinition *Item)
{
    DoItemValidate(Item, smoTrigger);
    DoStatusMessage(QStringLiteral("Processing trigger ") + ItemPath(Item));
    CheckNames(Item, smoTrigger, smcTriggerInvalidName, smcTriggerDuplicateName,
               smcTriggerNameInvalidPattern);
    // Such a trigger needs the primary index of its table, so a trigger that belongs to no table
    // is reported as well.
    if (Item->GetTriggerType() == ttUponCommit &&
        !(Item->GetTableDef() && Item->GetTableDef()->FindPrimaryIndex()))
        AddMessage(smcTriggerNoPrimaryKey, smoTrigger, smsError, Item);
    // A blank definition is reported here only: CheckDefinitionForm passes over blank text and
    // adds no second message.
    if (Trim(Item->GetDefinition()).isEmpty())
        AddMessage(smcTriggerEmptyDefinition, smoTrigger, smsError, Item);
    CheckUnquotedNames(Item, smoTrigger, Item->GetDefinition());
    CheckDefinitionForm(Item, smoTrigger, Item->GetDefinition());
}

// The caller passes the codes, so views and procedures report the same findings under codes of
// their own. No check ends the method early: an object with an invalid name and a blank definition
// gets both messages.
void TDBSchemaTester::CheckDefinedObject(
    TSchemaCollectionItem *Item, TDBSchemaMessageObject ObjectType, const QString &Definition,
    TDBSchemaMessageCode InvalidCode, TDBSchemaMessageCode DuplicateCode,
    TDBSchemaMessageCode EmptyCode, TDBSchemaMessageCode PatternCode)
{
    if (!CheckIdentifier(Item, Item->GetName(), InvalidCode))
        AddMessage(InvalidCode, ObjectType, smsError, Item);
    if (!CheckUniqueName(Item))
        AddMessage(DuplicateCode, ObjectType, smsError, Item);
    if (Trim(Definition).isEmpty())
        AddMessage(EmptyCode, ObjectType, smsError, Item);
    if (!IsNameAllowed(Item->GetName()))
        AddMessage(PatternCode, ObjectType, smsWarning, Item);
    CheckUnquotedNames(Item, ObjectType, Definition);
}

// The definition is a list of lines, joined by Text() for the checks. There is no call of
// CheckDefinitionForm, as the profile describes a form for routines and triggers but none for
// views.
void TDBSchemaTester::TestView(TViewDefinition *Item)
{
    DoItemValidate(Item, smoView);
    DoStatusMessage(QStringLiteral("Processing view ") + Item->GetName());
    CheckDefinedObject(Item, smoView, Item->GetDefinition()->Text(), smcViewInvalidName,
                       smcViewDuplicateName, smcViewEmptyDefinition, smcViewNameInvalidPattern);
}

void TDBSchemaTester::TestStoredProc(TStoredProcDefinition *Item)
{
    DoItemValidate(Item, smoStoredProc);
    DoStatusMessage(QStringLiteral("Processing stored procedures ") + Item->GetName());
    const QString definition = Item->GetDefinition()->Text();
    CheckDefinedObject(Item, smoStoredProc, definition, smcStoredProcInvalidName,
                       smcStoredProcDuplicateName, smcStoredProcEmptyDefinition,
                       smcStoredProcNameInvalidPattern);
    // The object type also selects the pattern: anything other than smoTrigger is matched against
    // the profile's RoutineForm.
    CheckDefinitionForm(Item, smoStoredProc, definition);
}

void TDBSchemaTester::TestDomain(TDomain *Item)
{
    DoItemValidate(Item, smoDomain);
    DoStatusMessage(QStringLiteral("Processing domain ") + Item->GetName());
    CheckNames(Item, smoDomain, smcDomainInvalidName, smcDomainDuplicateName,
               smcDomainNameInvalidPattern);
    // Either kind of type is enough for a domain, so only one with neither is reported. TestField
    // is stricter and reports ftUnknown even when an SQL type is given.
    if (Item->GetDataType() == ftUnknown && Item->GetSQLFieldType().isEmpty())
        AddMessage(smcDomainTypeUndefined, smoDomain, smsError, Item);
    // The code is the one TestField uses, told apart by smoDomain; switching it off in the profile
    // silences both.
    if (FProfile && !FProfile->IsSQLTypeAccepted(Item->GetSQLFieldType()))
        AddMessage(smcFieldTypeNotSupportedByDatabase, smoDomain, smsError, Item,
                   Item->GetSQLFieldType());
    if (IsSizedType(Item->GetDataType()) && Item->GetSize() < 1)
        AddMessage(smcDomainInvalidSize, smoDomain, smsError, Item);
}

void TDBSchemaTester::TestSequence(TSequence *Item)
{
    DoItemValidate(Item, smoSequence);
    DoStatusMessage(QStringLiteral("Processing sequence ") + Item->GetName());
    CheckNames(Item, smoSequence, smcSequenceInvalidName, smcSequenceDuplicateName,
               smcSequenceNameInvalidPattern);
}

void TDBSchemaTester::TestTableConstraint(TTableConstraint *Item)
{
    DoItemValidate(Item, smoTableConstraint);
    DoStatusMessage(QStringLiteral("Processing table constraint ") + Item->GetName());
    CheckNames(Item, smoTableConstraint, smcTableConstraintInvalidName,
               smcTableConstraintDuplicateName, smcConstraintNameInvalidPattern);
    // An exclusion constraint (PostgreSQL) is defined by its elements.
    if (Trim(Item->GetCheck()).isEmpty() &&
        Trim(Item->GetPropValue(QStringLiteral("Exclude"))).isEmpty())
        AddMessage(smcTableConstraintEmptyDefinition, smoTableConstraint, smsError, Item);
    // Only the check expression is searched for unquoted names; the elements of an exclusion
    // constraint are not passed on.
    CheckUnquotedNames(Item, smoTableConstraint, Item->GetCheck());
}

void TDBSchemaTester::TestCustomObject(TCustomObject *Item)
{
    DoItemValidate(Item, smoCustomObject);
    DoStatusMessage(QStringLiteral("Processing object ") + Item->GetName());
    CheckNames(Item, smoCustomObject, smcCustomObjectInvalidName, smcCustomObjectDuplicateName,
               smcCustomObjectNameInvalidPattern);
}

// The lists are paired by position: entry i of each holds the name as the relationship writes it
// and, as its object, the field found for it, or null if there is none.
void TDBSchemaTester::CheckRelationshipKeys(TRelationship *Item, TStrings *MasterKeys,
                                            TStrings *DetailKeys)
{
    // Becomes true only when both lists have the same count, are not empty and have a field for
    // every name. The part after the loop relies on this: it uses the detail fields and the detail
    // table without testing them for null. A missing detail table leaves DetailKeys empty, which
    // ends in one of the first two branches and so never gets there.
    bool complete = false;
    if (MasterKeys->Count() != DetailKeys->Count()) {
        AddMessage(smcRelationshipFieldCountMismatch, smoRelationship, smsError, Item);
    } else if (MasterKeys->Count() == 0) {
        AddMessage(smcRelationshipNoKeyFieldsDefined, smoRelationship, smsError, Item);
    } else {
        complete = true;
        for (int i = 0; i < MasterKeys->Count(); ++i) {
            const QString masterName = MasterKeys->Strings(i);
            const QString detailName = DetailKeys->Strings(i);
            auto *master = static_cast<TFieldDefinition *>(MasterKeys->Objects(i));
            auto *detail = static_cast<TFieldDefinition *>(DetailKeys->Objects(i));
            if (!master)
                AddMessage(smcRelationshipFieldNotFound, smoRelationship, smsError, Item,
                           masterName);
            if (!detail)
                AddMessage(smcRelationshipFieldNotFound, smoRelationship, smsError, Item,
                           detailName);
            if (!master || !detail) {
                complete = false;
                continue;
            }
            if (CaseMatters()) {
                if (master->GetName() != masterName)
                    AddMessage(smcRelationshipMasterFieldNameCaseMismatch, smoRelationship,
                               smsWarning, Item, masterName);
                if (detail->GetName() != detailName)
                    AddMessage(smcRelationshipDetailFieldNameCaseMismatch, smoRelationship,
                               smsWarning, Item, detailName);
            }
            // Sizes matter only for sized types: two ftString fields of 20 and 30 are reported,
            // while ftAutoInc against ftInteger passes whatever their sizes. The finding is one
            // warning per pair, under the name of the master field.
            const bool sameType = KeyType(master->GetDataType()) == KeyType(detail->GetDataType());
            if (!sameType ||
                (IsSizedType(master->GetDataType()) && master->GetSize() != detail->GetSize()))
                AddMessage(smcRelationshipFieldTypeMismatch, smoRelationship, smsWarning, Item,
                           masterName);
        }
    }
    // A logical relationship is not held to what the tables enforce, so required fields and unique
    // keys are compared with the model only for the others.
    if (!complete || Item->GetDetailCardinality() == dcLogical)
        return;
    // One detail field that may be null is enough for a detail record to have no master: with two
    // key fields of which one is required, this ends as false. If the relationship then says that
    // the master is not optional, smcRelationshipMasterRecordOptional is reported.
    bool required = true;
    for (int i = 0; i < DetailKeys->Count(); ++i)
        required =
            required && static_cast<TFieldDefinition *>(DetailKeys->Objects(i))->GetRequired();
    if (Item->GetMasterRecordOptional() && required)
        AddMessage(smcRelationshipMasterRecordNotOptional, smoRelationship, smsWarning, Item);
    else if (!Item->GetMasterRecordOptional() && !required)
        AddMessage(smcRelationshipMasterRecordOptional, smoRelationship, smsWarning, Item);
    // A unique detail key allows at most one detail record for each master. One-to-one cannot be
    // enforced without it, and with it "many" can never occur; both contradictions are warnings.
    const bool unique = Item->GetTable(rsDetail)->IsUniqueKey(Item->GetDetailKeyFields(),
                                                              Item->GetCaseInsensitive());
    if (Item->GetDetailCardinality() == dcOne && !unique)
        AddMessage(smcRelationshipOneToOneCannotBeEnforced, smoRelationship, smsWarning, Item);
    else if (Item->GetDetailCardinality() == dcMany && unique)
        AddMessage(smcRelationshipManyToOneCannotBeEnforced, smoRelationship, smsWarning, Item);
}

void TDBSchemaTester::TestRelationship(TRelationship *Item)
{
    DoItemValidate(Item, smoRelationship);
    DoStatusMessage(QStringLiteral("Processing relationship ") + Item->GetName());
    CheckNames(Item, smoRelationship, smcRelationshipInvalidName, smcRelationshipDuplicateName,
               smcRelationshipNameInvalidPattern);
    // GetFieldList fills these with the key names and their fields. The list of a missing table
    // stays empty, and CheckRelationshipKeys is still called: one key on the master side and no
    // detail table gives a count mismatch, 1 against 0, besides the message about the table.
    TStringList masterKeys;
    TStringList detailKeys;
    const TTableDefinition *master = Item->GetTable(rsMaster);
    if (!master)
        AddMessage(smcRelationshipInvalidMasterTable, smoRelationship, smsError, Item);
    else
        master->GetFieldList(&masterKeys, Item->GetMasterKeyFields());
    const TTableDefinition *detail = Item->GetTable(rsDetail);
    if (!detail)
        AddMessage(smcRelationshipInvalidDetailTable, smoRelationship, smsError, Item);
    else
        detail->GetFieldList(&detailKeys, Item->GetDetailKeyFields());
    CheckRelationshipKeys(Item, &masterKeys, &detailKeys);
    // The index checks depend only on their own table, so they run even when the keys do not match
    // or the other table is missing.
    if (master &&
        !master->HasIndexForFields(Item->GetMasterKeyFields(), Item->GetCaseInsensitive()))
        AddMessage(smcRelationshipMasterKeyFieldsNotIndexed, smoRelationship, smsWarning, Item,
                   Item->GetMasterKeyFields());
    if (detail &&
        !detail->HasIndexForFields(Item->GetDetailKeyFields(), Item->GetCaseInsensitive()))
        AddMessage(smcRelationshipDetailKeyFieldsNotIndexed, smoRelationship, smsWarning, Item,
                   Item->GetDetailKeyFields());
}
