/*
 * Keeps the field pairs of a relationship in the making and turns them into two matching key
 * lists. SetTables comes first, since it clears the pairs and ValidateKeyFields uses both tables
 * without a null check. SetKeyFields or an editor then fills the pairs, and GetCardinalityHints
 * reads the child fields to suggest the kind of relationship. ValidateKeyFields finally looks up
 * each named field through FieldFor, which may ask the user and add the field to the table itself.
 */
#include "diagram/relationfields.h"

#include "rtl/exceptions.h"
#include "schema/model/fielddefinition.h"
#include "schema/model/tabledefinition.h"

#include <QMessageBox>

const QString SSpecifyKeyField =
    QStringLiteral("Please specify a field name references field \"%1\"");
const QString SCreateMissingField =
    QStringLiteral("Field \"%1\" does not exist in table \"%2\". Would you like to create it?");

TRelationField::TRelationField(TCollection *Collection) : TCollectionItem(Collection) {}

TRelationFieldCollection::TRelationFieldCollection()
    : TCollection(&TRelationField::staticMetaObject)
{}

void TRelationFieldCollection::SetTables(TTableDefinition *ParentTable,
                                         TTableDefinition *ChildTable)
{
    FParentTable = ParentTable;
    FChildTable = ChildTable;
    // The old pairs name fields of the previous tables, so they go with them.
    Clear();
}

void TRelationFieldCollection::SetKeyFields(const QString &ParentFields, const QString &ChildFields)
{
    Clear();
    const QStringList parents = ParentFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList children = ChildFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // value() gives an empty string past the end of a list, so "A;B" with "X" makes the pairs A/X
    // and B/blank. Empty parts are dropped before pairing: in "A;;B" the name B moves up to second
    // place.
    for (qsizetype i = 0; i < std::max(parents.size(), children.size()); ++i) {
        auto *pair = static_cast<TRelationField *>(Add());
        pair->SetParentKeyField(parents.value(i).trimmed());
        pair->SetChildKeyField(children.value(i).trimmed());
    }
}

QString TRelationFieldCollection::GetKeyFieldList(bool Child, const QString &Separator) const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Child ? GetItem(i)->GetChildKeyField() : GetItem(i)->GetParentKeyField());
    return names.join(Separator);
}

void TRelationFieldCollection::GetCardinalityHints(bool &Many, bool &Optional) const
{
    // Both start true and can only be cleared, so one unique or required child field decides for
    // the whole key. Names not found in the child table have no say.
    Many = true;
    Optional = true;
    if (!FChildTable)
        return;
    for (int i = 0; i < Count(); ++i)
        if (const TFieldDefinition *field =
                FChildTable->GetFieldDefs()->Find(GetItem(i)->GetChildKeyField())) {
            if (field->GetIsPrimaryKey() || field->GetIsUnique())
                Many = false;
            if (field->GetRequired())
                Optional = false;
        }
}

TFieldDefinition *TRelationFieldCollection::FieldFor(TTableDefinition *Table, const QString &Name,
                                                     TFieldDefinition *TypeSource)
{
    // An existing field is returned without a question and keeps its type; TypeSource matters only
    // for a field created here.
    if (TFieldDefinition *field = Table->GetFieldDefs()->Find(Name))
        return field;
    const QString question = SCreateMissingField.arg(Name, Table->GetName());
    const bool agreed =
        OnConfirm ? OnConfirm(question)
                  : QMessageBox::question(nullptr, QStringLiteral("Confirm"), question,
                                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    // Thrown before the field is added, so a refusal leaves no half-made field behind. Pairs are
    // handled one at a time, and what was done for earlier ones stays.
    if (!agreed)
        throw EAbort(QStringLiteral("Operation aborted"));
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(Name);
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

void TRelationFieldCollection::ValidateKeyFields(QString &ParentFields, QString &ChildFields,
                                                 bool Optional)
{
    QStringList parents;
    QStringList children;
    for (int i = 0; i < Count(); ++i) {
        const QString parentName = GetItem(i)->GetParentKeyField().trimmed();
        const QString childName = GetItem(i)->GetChildKeyField().trimmed();
        if (parentName.isEmpty() && childName.isEmpty())
            continue;
        // The message names the side that is filled in, since that is the field still lacking a
        // partner.
        if (childName.isEmpty())
            throw Exception(SSpecifyKeyField.arg(parentName));
        if (parentName.isEmpty())
            throw Exception(SSpecifyKeyField.arg(childName));
        TFieldDefinition *parent = FParentTable->GetFieldDefs()->Find(parentName);
        // Has to be looked up before FieldFor, which may create the field and so hide that it was
        // missing.
        const bool childMissing = !FChildTable->GetFieldDefs()->Find(childName);
        TFieldDefinition *child = FieldFor(FChildTable, childName, parent);
        // Applies to existing child fields too, and with Optional it clears the flag. It precedes
        // OnFieldsAdded so that listeners see the final state.
        child->SetRequired(!Optional);
        if (childMissing && OnFieldsAdded)
            OnFieldsAdded(FChildTable);
        // The child is settled first so that it can lend its type to a missing parent. If both are
        // missing, the child is created without a type source and the parent copies whatever the
        // child has.
        if (!parent) {
            FieldFor(FParentTable, parentName, child);
            if (OnFieldsAdded)
                OnFieldsAdded(FParentTable);
        }
        parents.append(parentName);
        children.append(childName);
    }
    // The caller's strings change only once all pairs have passed; an exception above leaves them
    // as they were.
    ParentFields = parents.join(QLatin1Char(';'));
    ChildFields = children.join(QLatin1Char(';'));
}
