/*
 * Holds the key field pairs of one relationship while they are edited, apart from the relationship
 * itself. LoadFromRelationship fills the pairs, and SaveToRelationship has ValidateKeyFields check
 * them before the joined names go back. Setting the tables drops both the pairs and the link to
 * the relationship, so tables come first and names after. Saving can also change the tables:
 * missing fields are created after a confirmation, and the child fields get their Required flag.
 */
#include "app/relationfields.h"

#include "rtl/exceptions.h"
#include "schema/model/fielddefinition.h"
#include "schema/model/relationship.h"
#include "schema/model/tabledefinition.h"

#include <QMessageBox>

TRelationFieldCollection::TRelationFieldCollection(TPersistent *AOwner)
    : TOwnedCollection(AOwner, &TRelationField::staticMetaObject)
{}

void TRelationFieldCollection::LoadFromRelationship(TRelationship *Rel)
{
    if (!Rel) {
        SetTables(nullptr, nullptr);
        return;
    }
    // SetTables resets FRelationship and clears the pairs, so the link and the names can only be
    // set after it.
    SetTables(Rel->GetTable(rsMaster), Rel->GetTable(rsDetail));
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
    // Empty parts are dropped before pairing by position, so "A;;B" pairs like "A;B". Parents
    // "A;B" with children "X" give (A, X) and (B, empty), because value() returns an empty string
    // past the end.
    const QStringList parents = ParentFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList children = ChildFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(parents.size(), children.size()); ++i) {
        auto *pair = static_cast<TRelationField *>(Add());
        pair->FParentKeyField = parents.value(i).trimmed();
        pair->FChildKeyField = children.value(i).trimmed();
    }
}

QString TRelationFieldCollection::GetKeyFieldList(bool Child, const QString &Separator) const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Child ? GetItem(i)->FChildKeyField : GetItem(i)->FParentKeyField);
    return names.join(Separator);
}

bool TRelationFieldCollection::Confirm(const QString &Text) const
{
    if (OnConfirm)
        return OnConfirm(Text);
    return QMessageBox::question(nullptr, QString(), Text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

TFieldDefinition *TRelationFieldCollection::CreateField(TTableDefinition *Table,
                                                        const QString &Name,
                                                        TFieldDefinition *TypeSource)
{
    // A refusal leaves through Abort before this field is added, but fields created for earlier
    // pairs stay in their tables.
    if (!Confirm(SCreateMissingField.arg(Name, Table->GetName())))
        Abort();
    TFieldDefinition *field = Table->GetFieldDefs()->Add();
    field->SetName(Name);
    // TypeSource is null when the pair's other field was not found either, so the handler has to
    // accept a null source.
    if (OnCopyFieldType)
        OnCopyFieldType(TypeSource, field);
    return field;
}

void TRelationFieldCollection::ValidateKeyFields(QString &ParentFields, QString &ChildFields,
                                                 bool Optional)
{
    ParentFields.clear();
    ChildFields.clear();
    for (int i = 0; i < Count(); ++i) {
        const QString parentName = GetItem(i)->FParentKeyField.trimmed();
        const QString childName = GetItem(i)->FChildKeyField.trimmed();
        if (parentName.isEmpty() && childName.isEmpty())
            continue;
        if (childName.isEmpty())
            throw Exception(SSpecifyReferencingField.arg(parentName));
        if (parentName.isEmpty())
            throw Exception(SSpecifyReferencingField.arg(childName));
        TFieldDefinition *child =
            FChildTable ? FChildTable->GetFieldDefs()->Find(childName) : nullptr;
        TFieldDefinition *parent =
            FParentTable ? FParentTable->GetFieldDefs()->Find(parentName) : nullptr;
        // The child goes first: when both fields are missing it is created without a type source,
        // and the new child then serves as the source for the parent.
        if (!child && FChildTable) {
            child = CreateField(FChildTable, childName, parent);
            child->SetRequired(!Optional);
            if (OnTableChanged)
                OnTableChanged(FChildTable);
        } else if (child) {
            child->SetRequired(!Optional);
        }
        if (!parent && FParentTable) {
            CreateField(FParentTable, parentName, child);
            if (OnTableChanged)
                OnTableChanged(FParentTable);
        }
        // Blank pairs were skipped above, so both lists keep the same length: (ID, CustID), a
        // blank pair and (No, CustNo) give "ID;No" and "CustID;CustNo".
        const QString separator = QStringLiteral(";");
        ChildFields += (ChildFields.isEmpty() ? QString() : separator) + childName;
        ParentFields += (ParentFields.isEmpty() ? QString() : separator) + parentName;
    }
}

QList<TFieldDefinition *> TRelationFieldCollection::ExistingChildFields() const
{
    QList<TFieldDefinition *> fields;
    if (!FChildTable)
        return fields;
    for (int i = 0; i < Count(); ++i)
        if (TFieldDefinition *field = FChildTable->GetFieldDefs()->Find(GetItem(i)->FChildKeyField))
            fields.append(field);
    return fields;
}

bool TRelationFieldCollection::ConfirmRequiredChange(bool Optional) const
{
    // Validation sets Required to the opposite of Optional, so a field whose Required equals
    // Optional is about to change. Only the first such field is named, and that answer stands for
    // the rest.
    for (TFieldDefinition *field : ExistingChildFields())
        if (field->GetRequired() == Optional)
            return Confirm(SRequiredWillChange.arg(field->GetName(), FChildTable->GetName()));
    return true;
}

void TRelationFieldCollection::GetCardinalityHints(bool &Many, bool &Optional) const
{
    // Without existing child fields both hints stay true; a single unique or primary key field
    // clears Many, and a single required one clears Optional.
    Many = true;
    Optional = true;
    for (TFieldDefinition *field : ExistingChildFields()) {
        if (field->GetIsPrimaryKey() || field->GetIsUnique())
            Many = false;
        if (field->GetRequired())
            Optional = false;
    }
}

void TRelationFieldCollection::SaveToRelationship()
{
    if (!FRelationship)
        return;
    QString parentFields;
    QString childFields;
    // Validation runs before either setter, so an error or a cancel leaves the relationship's own
    // key lists as they were.
    ValidateKeyFields(parentFields, childFields, FRelationship->GetMasterRecordOptional());
    FRelationship->SetDetailKeyFields(childFields);
    FRelationship->SetMasterKeyFields(parentFields);
}
