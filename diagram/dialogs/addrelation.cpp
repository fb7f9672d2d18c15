/*
 * Edits key-field pairs in a grid and turns them into a relationship in the child table's schema.
 * The constructor fills the pair collection and hands it to the grid. OK leads through accept to
 * CreateRelationship, which checks the pairs, adds the relationship and names it; the result is
 * then kept for AddRelationDialog to return. Defaults, name templates and the modified mark come
 * from optional callbacks, each tested before it is called.
 */
#include "diagram/dialogs/addrelation.h"

#include "diagram/dialogs/relationfields.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/grids/collectionview.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList FieldNames(const TTableDefinition *Table)
{
    QStringList names;
    const TFieldDefinitions *fields = Table->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i)
        names.append(static_cast<TFieldDefinition *>(fields->Items(i))->GetName());
    return names;
}

// Caption carries a %1 that takes the table's name. The value list is a snapshot of the table's
// fields at the time of the call.
void AddPairColumn(TDovCollectionView *Grid, const QString &Name, const QString &Caption,
                   const TTableDefinition *Table)
{
    TDovColumn *column = Grid->Columns()->Add();
    column->SetName(Name);
    column->SetCaption(Caption.arg(Table->GetName()));
    column->SetEditType(etValueList);
    column->SetValueList(FieldNames(Table));
    column->SetWidth(160);
}

// A QPushButton does not follow a QAction by itself, so the enabled state is carried over by the
// changed signal. It is copied only on a change, which is why the constructor calls UpdateActions
// after the buttons exist.
QPushButton *ActionButton(QAction *Action, QWidget *Parent)
{
    auto *button = new QPushButton(Action->text(), Parent);
    QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    QObject::connect(Action, &QAction::changed, button,
                     [button, Action] { button->setEnabled(Action->isEnabled()); });
    return button;
}

} // namespace

TdlgAddRelation::TdlgAddRelation(TTableDefinition *ParentTable, TTableDefinition *ChildTable,
                                 const TRelationshipServices &Services, QWidget *Parent)
    : QDialog(Parent), FParentTable(ParentTable), FChildTable(ChildTable), FServices(Services),
      FFields(std::make_unique<TRelationFieldCollection>())
{
    setWindowTitle(QStringLiteral("Add Relation"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Relation Fields"), this);
    auto *groupLayout = new QVBoxLayout(group);
    edtRelFields = new TDovCollectionView(group);
    edtRelFields->setObjectName(QStringLiteral("edtRelFields"));
    edtRelFields->SetShowOptions(edtRelFields->ShowOptions() | soHeader);
    groupLayout->addWidget(edtRelFields);
    layout->addWidget(group);

    actAddField = new QAction(QStringLiteral("Add Field"), this);
    actAddField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actDeleteField = new QAction(QStringLiteral("Delete Field"), this);
    actDeleteField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Adding the actions to the grid gives it their shortcuts and, with the policy set next, its
    // context menu.
    edtRelFields->addActions({actAddField, actDeleteField});
    edtRelFields->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actAddField, &QAction::triggered, this, [this] {
        edtRelFields->AddItem(true);
        UpdateActions();
    });
    connect(actDeleteField, &QAction::triggered, this, [this] {
        edtRelFields->DeleteCurItem(QString());
        UpdateActions();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ActionButton(actAddField, this));
    bottom->addWidget(ActionButton(actDeleteField, this));
    bottom->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    FFields->SetTables(ParentTable, ChildTable);
    // A parent without a primary index gives no prefilled pairs; they are then added by hand.
    if (ParentTable->FindPrimaryIndex()) {
        const QString keys = ParentTable->GetPrimaryKeyFields();
        FFields->SetKeyFields(keys, QString());
        FFields->ProposeChildKeyFields(true);
    }
    AddPairColumn(edtRelFields, QStringLiteral("ChildKeyField"),
                  QStringLiteral("Child Fields [%1]"), ChildTable);
    AddPairColumn(edtRelFields, QStringLiteral("ParentKeyField"),
                  QStringLiteral("Parent Fields [%1]"), ParentTable);
    edtRelFields->SetCollection(FFields.get());
    resize(420, 260);
    UpdateActions();
}

// Defined here because the unique_ptr needs the complete TRelationFieldCollection to delete it.
TdlgAddRelation::~TdlgAddRelation() = default;

void TdlgAddRelation::UpdateActions()
{
    // Has to run after each change in the number of pairs; the action's changed signal then
    // updates the button.
    actDeleteField->setEnabled(FFields->Count() > 0);
}

void TdlgAddRelation::CreateRelationship()
{
    // A cell still being edited is taken over first, so that the checks below see its value.
    edtRelFields->ApplyEdit();
    // These defaults, many child rows and an optional parent, stand unless the hints change them.
    bool many = true;
    bool optional = true;
    FFields->GetCardinalityHints(many, optional);
    QString parentFields;
    QString childFields;
    // Invalid pairs raise here, before anything is added to the schema, so a refused OK leaves no
    // half-made relationship behind.
    FFields->ValidateKeyFields(parentFields, childFields, optional);

    TDatabaseSchema *schema = FChildTable->GetSchema();
    TRelationship *relationship = schema->GetRelationships()->Add();
    // Table names and key fields belong together, so they are set within one update.
    relationship->BeginUpdate();
    relationship->SetDetailTableName(FChildTable->GetName());
    relationship->SetMasterTableName(FParentTable->GetName());
    relationship->SetEnforceForeignKey(true);
    relationship->SetDetailKeyFields(childFields);
    relationship->SetMasterKeyFields(parentFields);
    relationship->SetDetailCardinality(many ? dcMany : dcOne);
    relationship->SetMasterRecordOptional(optional);
    relationship->EndUpdate();
    if (FServices.SetModified)
        FServices.SetModified();
    // Runs before the naming below, so the relation name set there replaces any default given
    // here.
    if (FServices.InitNewObject)
        FServices.InitNewObject(relationship);

    // The word serves twice: as the template kind passed to the callback, and as the name itself
    // when there is no callback.
    QString name = QStringLiteral("ForeignKey");
    if (FServices.ExpandNameTemplate)
        name = FServices.ExpandNameTemplate(
            name, FChildTable->GetName(), FFields->GetKeyFieldList(true, QString()),
            FParentTable->GetName(), FFields->GetKeyFieldList(false, QString()), relationship);
    // The name is made unique through the detail end because it becomes that end's name; without
    // such an end it is used as it is.
    if (const TRelation *end = relationship->GetRelation(rsDetail))
        name = end->GetUniqueName(name);
    relationship->SetDetailRelationName(name);
    // Set last, so a run that raised does not change what Relationship() returns.
    FRelationship = relationship;
}

void TdlgAddRelation::accept()
{
    // EAbort has its own handler ahead of the general one, so a silent cancel shows no message.
    // Both handlers return before QDialog::accept, which keeps the dialog open for corrections.
    try {
        CreateRelationship();
    } catch (const EAbort &) {
        return;
    } catch (const Exception &E) {
        if (OnShowError)
            OnShowError(E.Message());
        else
            QMessageBox::critical(this, QStringLiteral("Error"), E.Message());
        return;
    }
    QDialog::accept();
}

TRelationship *AddRelationDialog(TTableDefinition *ParentTable, TTableDefinition *ChildTable,
                                 const TRelationshipServices &Services)
{
    // Centred on the window it is opened from.
    TdlgAddRelation dialog(ParentTable, ChildTable, Services, QApplication::activeWindow());
    // The relationship belongs to the schema's collection, so the pointer outlives this local
    // dialog.
    return dialog.exec() == QDialog::Accepted ? dialog.Relationship() : nullptr;
}
