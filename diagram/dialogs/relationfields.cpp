/*
 * Keeps the key-field pairs of a relationship as collection items and turns them back into two
 * name lists joined with ";". Pairs come in through LoadFromRelationship or SetKeyFields, may get
 * child names from ProposeChildKeyFields, and leave through ValidateKeyFields, which
 * SaveToRelationship calls. The two table pointers are shared state and either may be null.
 * SetTables has to run before SetKeyFields because it removes the pairs. Questions to the user go
 * through Confirm, and refusing a missing field leaves the save by an exception.
 */
#include "diagram/dialogs/relationfields.h"

#include "rtl/text/exceptions.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationnames.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QMessageBox>

const QString SRequiredWillChange = QStringLiteral(
    "\"Required\" property will be changed for the field \"%1\" in table \"%2\". Would you like "
    "to allow it?");
const QString SSpecifyReferencingField =
    QStringLiteral("Please specify a field name references field \"%1\"");
const QString SCreateMissingField =
    QStringLiteral("Field \"%1\" does not exist in table \"%2\". Would you like to create it?");

TRelationField::TRelationField(TCollection *Collection) : TCollectionItem(Collection) {}

// The item class handed to the base is what Add creates, which is what makes the static_casts to
// TRelationField valid.
TRelationFieldCollection::TRelationFieldCollection(TPersistent *AOwner)
    : TOwnedCollection(AOwner, &TRelationField::staticMetaObject)
{}

void TRelationFieldCollection::LoadFromRelationship(TRelationship *Rel)
{
    if (!Rel) {
        SetTables(nullptr, nullptr);
        return;
    }
    SetTables(Rel->GetTable(rsMaster), Rel->GetTable(rsDetail));
    // SetTables resets FRelationship to null, so it is stored only afterwards; in the other order
    // SaveToRelationship would return without writing.
    FRelationship = Rel;
    SetKeyFields(Rel->GetMasterKeyFields(), Rel->GetDetailKeyFields());
}

void TRelationFieldCollection::SetTables(TTableDefinition *ParentTable,
                                         TTableDefinition *ChildTable)
{
    FRelationship = nullptr;
    FParentTable = ParentTable;
    FChildTable = ChildTable;
    Clear();
}

void TRelationFieldCollection::SetKeyFields(const QString &ParentFields, const QString &ChildFields)
{
    Clear();
    const QStringList parents = ParentFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList children = ChildFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Runs to the longer list, and value(i) gives an empty string past the end of the shorter one:
    // "A;B" against "X" makes the pairs A/X and B/empty. CheckPairs later rejects such a
    // half-filled pair.
    for (qsizetype i = 0; i < std::max(parents.size(), children.size()); ++i) {
        auto *pair = static_cast<TRelationField *>(Add());
        pair->SetParentKeyField(parents.value(i).trimmed());
        pair->SetChildKeyField(children.value(i).trimmed());
    }
}

void TRelationFieldCollection::ProposeChildKeyFields(bool Missing)
{
    const TIndexDefinition *primary = FChildTable ? FChildTable->FindPrimaryIndex() : nullptr;
    // True just for the sole field of a one-field primary index. A field of a composite key may
    // still refer to a parent, so with the key (ORDER_ID, LINE_NO) ORDER_ID can be proposed.
    const auto ownKey = [primary](const QString &Name) {
        return primary && primary->GetIndexFields()->Count() == 1 &&
               primary->GetIndexFields()->Find(Name);
    };
    for (int i = 0; i < Count(); ++i) {
        TRelationField *pair = GetItem(i);
        const QString key = pair->GetParentKeyField();
        const QStringList names =
            FParentTable ? RelationCandidates(FParentTable->GetName(), key) : QStringList();
        QString proposed;
        const TFieldDefinitions *fields = FChildTable ? FChildTable->GetFieldDefs() : nullptr;
        // Stops at the first fitting field, so the field order of the child table decides between
        // several candidates, not the order of the names.
        for (int f = 0; fields && f < fields->Count() && proposed.isEmpty(); ++f) {
            const QString name = fields->GetItem(f)->GetName();
            // A field named exactly like the key is passed over here and considered only in the
            // fallback below, so a name built from the parent table wins.
            if (name.compare(key, Qt::CaseInsensitive) != 0 && names.contains(name.toUpper()) &&
                !ownKey(name))
                proposed = name;
        }
        if (proposed.isEmpty()) {
            const TFieldDefinition *same = fields ? fields->Find(key) : nullptr;
            // If the child has a field named as the key, it is taken unless it is the child's own
            // key, and Missing plays no part. For parent key ID and a child whose sole primary
            // field is ID, the proposal stays empty even with Missing set.
            if (same ? !ownKey(same->GetName()) : Missing)
                proposed = same ? same->GetName() : key;
        }
        // Replaces whatever child name the pair had, with an empty one too when nothing fits.
        pair->SetChildKeyField(proposed);
    }
}

QString TRelationFieldCollection::GetKeyFieldList(bool Child, const QString &Separator) const
{
    QStringList names;
    // Empty names are kept, so the n-th entry belongs to the n-th pair: A/X and B/empty give "X;"
    // for the child side with ";" as the separator.
    for (int i = 0; i < Count(); ++i)
        names.append(Child ? GetItem(i)->GetChildKeyField() : GetItem(i)->GetParentKeyField());
    return names.join(Separator);
}

// Names without a field in the child table are dropped, so the result can be shorter than the
// collection and its positions do not match the pairs.
QList<TFieldDefinition *> TRelationFieldCollection::ExistingChildFields() const
{
    QList<TFieldDefinition *> fields;
    if (!FChildTable)
        return fields;
    for (int i = 0; i < Count(); ++i)
        if (TFieldDefinition *field =
                FChildTable->GetFieldDefs()->Find(GetItem(i)->GetChildKeyField()))
            fields.append(field);
    return fields;
}

void TRelationFieldCollection::GetCardinalityHints(bool &Many, bool &Optional) const
{
    Many = true;
    Optional = true;
    // The fields can only clear the flags, and one field is enough to do it. Without a child table
    // both therefore stay true.
    for (const TFieldDefinition *field : ExistingChildFields()) {
        if (field->GetIsPrimaryKey() || field->GetIsUnique())
            Many = false;
        if (field->GetRequired())
            Optional = false;
    }
}

bool TRelationFieldCollection::Confirm(const QString &Question) const
{
    if (OnConfirm)
        return OnConfirm(Question);
    return QMessageBox::question(nullptr, QStringLiteral("Confirm"), Question,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TRelationFieldCollection::ConfirmRequiredChange(bool Optional) const
{
    // Required equal to Optional means the field is the opposite of what is wanted: with Optional
    // false, a field that is not required would have to change. The first such field asks the one
    // question, and its answer stands for the rest. Nothing is changed here; ValidateKeyFields
    // sets the property.
    for (TFieldDefinition *field : ExistingChildFields())
        if (field->GetRequired() == Optional)
            return Confirm(SRequiredWillChange.arg(field->GetName(), FChildTable->GetName()));
    return true;
}

TFieldDefinition *TRelationFieldCollection::FieldFor(TTableDefinition *Table, const QString &Name,
                                                     TFieldDefinition *TypeSource)
{
    // An existing field is returned as it is; TypeSource matters only for a new one.
    if (TFieldDefinition *field = Table->GetFieldDefs()->Find(Name))
        return field;
    // Abort leaves by an exception, so callers can rely on getting a field back.
    if (!Confirm(SCreateMissingField.arg(Name, Table->GetName())))
        Abort();
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(Name);
    // Without a source the new field keeps the type it was added with.
    if (TypeSource) {
        if (OnCopyFieldType) {
            OnCopyFieldType(TypeSource, field);
        } else {
            field->SetDataType(TypeSource->GetDataType());
            field->SetSQLFieldType(TypeSource->GetSQLFieldType());
            field->SetSize(TypeSource->GetSize());
            field->SetPrecision(TypeSource->GetPrecision());
        }
    }
    return field;
}

void TRelationFieldCollection::CheckPairs() const
{
    for (int i = 0; i < Count(); ++i) {
        const QString parentName = GetItem(i)->GetParentKeyField().trimmed();
        const QString childName = GetItem(i)->GetChildKeyField().trimmed();
        // Throws when exactly one side is filled, and the message carries that filled name. Pairs
        // with both sides blank pass and are skipped by ValidateKeyFields.
        if (parentName.isEmpty() != childName.isEmpty())
            throw Exception(
                SSpecifyReferencingField.arg(parentName.isEmpty() ? childName : parentName));
    }
}

// The two output lists are assigned after the loop, so they keep their former values when
// CheckPairs throws or a refused question aborts.
void TRelationFieldCollection::ValidateKeyFields(QString &ParentFields, QString &ChildFields,
                                                 bool Optional)
{
    // No field is made while a later pair is still incomplete.
    CheckPairs();
    QStringList parents;
    QStringList children;
    for (int i = 0; i < Count(); ++i) {
        const QString parentName = GetItem(i)->GetParentKeyField().trimmed();
        const QString childName = GetItem(i)->GetChildKeyField().trimmed();
        if (parentName.isEmpty() && childName.isEmpty())
            continue;
        // Without a child table no field is looked up or created, and the names go into the lists
        // unchecked.
        if (FChildTable) {
            TFieldDefinition *parent =
                FParentTable ? FParentTable->GetFieldDefs()->Find(parentName) : nullptr;
            // Has to be read before FieldFor, after which the field exists in either case.
            const bool childMissing = !FChildTable->GetFieldDefs()->Find(childName);
            TFieldDefinition *child = FieldFor(FChildTable, childName, parent);
            child->SetRequired(!Optional);
            // Called after SetRequired, so listeners see the new field with its final Required
            // value.
            if (childMissing && OnFieldsAdded)
                OnFieldsAdded(FChildTable);
            // The parent field is known to be missing here, so FieldFor either creates it or
            // aborts, and the notification needs no further test. If both fields were missing, the
            // child was made first without a type source and the parent now copies from it.
            if (!parent && FParentTable) {
                FieldFor(FParentTable, parentName, child);
                if (OnFieldsAdded)
                    OnFieldsAdded(FParentTable);
            }
        }
        parents.append(parentName);
        children.append(childName);
    }
    ParentFields = parents.join(QLatin1Char(';'));
    ChildFields = children.join(QLatin1Char(';'));
}

void TRelationFieldCollection::SaveToRelationship()
{
    if (!FRelationship)
        return;
    // Collected in locals first, so an exception during validation leaves the key lists of the
    // relationship untouched.
    QString parentFields;
    QString childFields;
    ValidateKeyFields(parentFields, childFields, FRelationship->GetMasterRecordOptional());
    FRelationship->SetDetailKeyFields(childFields);
    FRelationship->SetMasterKeyFields(parentFields);
}
