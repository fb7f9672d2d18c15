/*
 * Runs the page on which one relationship is edited. LoadFromObject copies the relationship into
 * the widgets, the pairs of FPairs and the property view. The handlers work on these copies until
 * SaveToObject has checked them, writes them back in one update and lets Announce tell the rest of
 * the program. Swap and DeleteRelation are different: they change the schema at once. FMasterTable
 * is the parent chosen on the page, which may differ from the relationship's own until the save,
 * and FLoading keeps the widgets' signals from counting as edits while a load fills them.
 */
#include "app/pages/tables/relationprops.h"

#include "app/common/appimages.h"
#include "app/common/fillers.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"

#include "diagram/dialogs/relationfields.h"
#include "diagram/document/diagram.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SRelationProps = QStringLiteral("DovRelationProps");
const QString SChildKeyField = QStringLiteral("ChildKeyField");
const QString SParentKeyField = QStringLiteral("ParentKeyField");
const QString SEnforceForeignKey = QStringLiteral("EnforceForeignKey");
const QString SMasterOwnsDetails = QStringLiteral("MasterOwnsDetails");
const QString SRelationshipCaption = QStringLiteral("Relationship: %1");
const QString SFalse = QStringLiteral("False");

// The cast is unchecked and callers use the result straight away, so Name must be one of the two
// columns the constructor has added.
TDovColumn *GridColumn(TDovCollectionView *Grid, const QString &Name)
{
    return static_cast<TDovColumn *>(FindGridItem(Grid->Columns(), Name));
}

} // namespace

TfrmRelationProps::TfrmRelationProps(QWidget *Parent)
    : TDovEditorForm(Parent), FPairs(std::make_unique<TRelationFieldCollection>())
{
    setObjectName(QStringLiteral("frmRelationProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *form = new QFormLayout;
    // Each label takes its field as the buddy its mnemonic jumps to.
    const auto addRow = [this, form](const QString &Caption, QWidget *Buddy, QLayout *Row) {
        auto *label = new QLabel(Caption, this);
        label->setBuddy(Buddy);
        if (Row)
            form->addRow(label, Row);
        else
            form->addRow(label, Buddy);
    };
    FChildTable = new QLineEdit(this);
    FChildTable->setObjectName(QStringLiteral("cbxChildTable"));
    FChildTable->setReadOnly(true);
    addRow(QStringLiteral("&Child Table"), FChildTable, nullptr);
    auto *parentRow = new QHBoxLayout;
    FParentTable = new QComboBox(this);
    FParentTable->setObjectName(QStringLiteral("cbxParentTable"));
    FSwap = new QToolButton(this);
    FSwap->setObjectName(QStringLiteral("sbSwap"));
    FSwap->setAutoRaise(true);
    FSwap->setToolTip(QStringLiteral("Swap sides of the relationship"));
    // The page can be built without a schema module; the button then just has no icon.
    if (dmSchema())
        FSwap->setIcon(QIcon(dmSchema()->Images()->GetImage(aiSwapSides)));
    parentRow->addWidget(FParentTable, 1);
    parentRow->addWidget(FSwap);
    addRow(QStringLiteral("&Parent Table"), FParentTable, parentRow);
    auto *nameRow = new QHBoxLayout;
    FRelName = new QLineEdit(this);
    FRelName->setObjectName(QStringLiteral("edtRelName"));
    FAuto = new QCheckBox(QStringLiteral("&Auto"), this);
    FAuto->setObjectName(QStringLiteral("cbAuto"));
    nameRow->addWidget(FRelName, 1);
    nameRow->addWidget(FAuto);
    addRow(QStringLiteral("Name:"), FRelName, nameRow);
    FChildName = new QLineEdit(this);
    FChildName->setObjectName(QStringLiteral("edtChildName"));
    addRow(QStringLiteral("Relation Name (&Foreign Key):"), FChildName, nullptr);
    FParentName = new QLineEdit(this);
    FParentName->setObjectName(QStringLiteral("edtParentName"));
    addRow(QStringLiteral("&Reverse Relation Name:"), FParentName, nullptr);
    FCardinality = new QComboBox(this);
    FCardinality->setObjectName(QStringLiteral("cbxCardinality"));
    // The order of the items matters: CardinalityIndex and CardinalityOfIndex translate by
    // position, and CardinalityChanged takes LogicalIndex, 4, that is the fifth item, as the
    // logical one.
    FCardinality->addItems(CardinalityItems);
    addRow(QStringLiteral("Cardinality:"), FCardinality, nullptr);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(form);
    FGrid = new TDovCollectionView(left);
    FGrid->setObjectName(QStringLiteral("edtRelFields"));
    FGrid->SetCaption(QStringLiteral("Relation Fields"));
    SetListGridOptions(FGrid);
    // Keeps what SetListGridOptions chose except for two flags: the cell editor is switched on
    // permanently and moving rows is switched off.
    FGrid->SetShowOptions((FGrid->ShowOptions() | soAlwaysShowEditor) & ~soRowMoved);
    FGrid->SetAutoAddRow(arFirst);
    // The columns have to exist before GridColumn looks them up by name below.
    for (const QString &name : {SChildKeyField, SParentKeyField})
        FGrid->Columns()->Add()->SetName(name);
    GridColumn(FGrid, SChildKeyField)->SetCaption(QStringLiteral("Child Key Fields"));
    GridColumn(FGrid, SParentKeyField)->SetCaption(QStringLiteral("Parent Key Fields"));
    for (const QString &name : {SChildKeyField, SParentKeyField}) {
        GridColumn(FGrid, name)->SetEditType(etValueList);
        GridColumn(FGrid, name)->SetAutoWidth(true);
    }
    FGrid->OnChanged = [this](TDovGridView *, int, int) { SetModifiedMark(); };
    leftLayout->addWidget(FGrid, 1);
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovRelProps"));
    FView->SetCaption(QStringLiteral("Additional"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    // The cardinality combo already decides this property. A row for it here could overrule the
    // combo, because SaveToObject applies the view after it has set the property.
    FView->SetHiddenProps(QStringLiteral("MASTERRECORDOPTIONAL;"));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popRelFields"));
    popup->addAction(AddPageAction(this, "actAddField", QStringLiteral("Add Field"), QString(),
                                   aiNewField, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { AddField(); }));
    popup->addAction(AddPageAction(
        this, "actDeleteField", QStringLiteral("Delete Field"), QString(), aiDeleteField,
        QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteField(); }));
    // Neither in the popup nor given a shortcut: it is reached through GetAction, when the general
    // delete command asks for the page's own action.
    AddPageAction(this, "actDeleteRelation", QStringLiteral("Delete Relation"),
                  QStringLiteral("Delete relation"), aiDeleteItem, QKeySequence(),
                  [this] { DeleteRelation(); });
    FGrid->SetPopupMenu(popup);
    FPairs->OnConfirm = AskYesNo;
    FPairs->OnCopyFieldType = [](TFieldDefinition *Source, TFieldDefinition *Target) {
        dmSchema()->CopyFieldType(Source, Target);
    };
    FPairs->OnFieldsAdded = [this](TTableDefinition *Table) {
        NotifyChange(Table, nkRefresh, QString());
    };

    // textChanged also fires for setText, so without the FLoading test every load would leave the
    // page marked as modified.
    for (QLineEdit *edit : {FRelName, FChildName, FParentName})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!FLoading)
                SetModifiedMark();
        });
    // activated comes only from a choice by the user, not from setCurrentIndex. Filling the combo
    // therefore leaves the key pairs alone, and ForgetParentChoice has to call ParentTableChanged
    // itself.
    connect(FParentTable, &QComboBox::activated, this,
            [this] { RunCommand(this, [this] { ParentTableChanged(true); }); });
    connect(FCardinality, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            CardinalityChanged();
    });
    // toggled fires for setChecked too; unguarded, a load that ticks the box would replace the
    // stored name with a generated one.
    connect(FAuto, &QCheckBox::toggled, this, [this] {
        if (!FLoading)
            AutoChanged();
    });
    connect(FSwap, &QToolButton::clicked, this, [this] { RunCommand(this, [this] { Swap(); }); });
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FRelName);
    // The signal comes each time the event loop is about to wait, so the actions follow the pairs
    // without any command having to refresh them. UpdateActions must stay cheap for that reason.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmRelationProps::UpdateActions);
}

// FPairs is a member and is destroyed before the base class deletes the child widgets, so the grid
// must let go of it here or it would stay bound to a freed collection.
TfrmRelationProps::~TfrmRelationProps()
{
    FGrid->SetCollection(nullptr);
    FView->SetInstance(nullptr);
}

// Takes a whole relationship or one of its ends, compared by exact class, so a derived class is
// not accepted. LoadFromObject turns an end into its relationship.
bool TfrmRelationProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TRelation::staticMetaObject || AClass == &TRelationship::staticMetaObject;
}

int TfrmRelationProps::GetImageIndex()
{
    return aiEditRelation;
}

QAction *TfrmRelationProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

// Null while nothing is edited, and also while the edited object is still a TRelation end, which
// LoadFromObject replaces.
TRelationship *TfrmRelationProps::GetRelationship() const
{
    return qobject_cast<TRelationship *>(GetEditedObject());
}

// The name fields, the combos and the Auto box have no part in GetModified, so this mark on the
// editor is the only record of a change to them.
void TfrmRelationProps::SetModifiedMark()
{
    if (TDovEditor *editor = GetEditor())
        editor->Modified = true;
}

void TfrmRelationProps::SetCaption()
{
    if (const TRelationship *rel = GetRelationship())
        setWindowTitle(SRelationshipCaption.arg(rel->GetDisplayName()));
}

void TfrmRelationProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    QObject *edited = GetEditedObject();
    TRelationship *rel = qobject_cast<TRelationship *>(edited);
    if (auto *end = qobject_cast<TRelation *>(edited))
        rel = end->GetRelationship();
    if (!rel)
        throw Exception(SRelationNotExists);
    // From here to the end of the load, the setText, setCurrentIndex and setChecked calls would
    // otherwise run the same handlers as the user's input.
    FLoading = true;
    // GetRelationship works from this line on, even when the page was opened for an end;
    // SetCaption below depends on it.
    SetEditedObject(rel);
    FDetailEnd = rel->GetRelation(rsDetail);
    FMasterTable = rel->GetTable(rsMaster);
    SetCaption();
    const TDatabaseSchema *schema = rel->GetSchema();
    FillTableCombo(FParentTable, schema ? schema->GetTableDefs() : nullptr, FMasterTable);
    FRelName->setText(rel->GetName().trimmed());
    FChildTable->setText(rel->GetDetailTableName());
    // One combo entry stands for two properties, the detail cardinality and whether the master
    // record is optional. SaveToObject splits it again with CardinalityOfIndex.
    FCardinality->setCurrentIndex(
        CardinalityIndex(rel->GetDetailCardinality(), rel->GetMasterRecordOptional()));
    FChildName->setText(rel->GetDetailRelationName());
    // An empty reverse name is replaced by a unique one built from the child table's name, as
    // Validate refuses an empty field. It is only a proposal on the page until the save.
    QString reverse = rel->GetMasterRelationName();
    if (reverse.isEmpty() && FDetailEnd)
        reverse = FDetailEnd->GetUniqueName(rel->GetDetailTableName());
    FParentName->setText(reverse);
    // The grid is unbound while the pairs are refilled and bound again once they are complete with
    // their parent table.
    FGrid->SetCollection(nullptr);
    FPairs->LoadFromRelationship(rel);
    FPairs->SetParentTable(FMasterTable);
    FGrid->BindCollection(FPairs.get(), nullptr, QString());
    GridColumn(FGrid, SChildKeyField)->SetValueList(TableFieldNames(rel->GetTable(rsDetail)));
    GridColumn(FGrid, SParentKeyField)->SetValueList(TableFieldNames(FMasterTable));
    FGrid->LayoutChanged();
    TDovProperties *props = PageProps(SRelationProps);
    FView->LoadProperties(rel, props);
    FView->setVisible(props && props->GetCount() > 0);
    // A relationship without pairs or without a parent starts with an automatic name; one with two
    // pairs and a parent starts with its name open to editing. The next line sets the enabled
    // state directly because AutoChanged is muted during a load.
    FAuto->setChecked(FPairs->Count() == 0 || !FMasterTable);
    FRelName->setEnabled(!FAuto->isChecked());
    // Cleared last, so that nothing done while filling the grid and the view counts as a change.
    FGrid->SetModified(false);
    FView->SetModified(false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    FLoading = false;
}

// Takes the key fields from the pairs on the page, not from the relationship, so the name reflects
// edits not yet saved.
QString TfrmRelationProps::ExpandedName(const QString &Kind, const QString &TableName,
                                        const QString &ForeignTable) const
{
    return dmSchema()->ExpandNameTemplate(Kind, TableName, FPairs->GetKeyFieldList(true, QString()),
                                          ForeignTable, FPairs->GetKeyFieldList(false, QString()),
                                          GetRelationship());
}

void TfrmRelationProps::ParentTableChanged(bool FromUser)
{
    FMasterTable =
        qobject_cast<TTableDefinition *>(ComboObject(FParentTable, FParentTable->currentIndex()));
    const QString detailName = FChildTable->text();
    // Fills only an empty name; one already typed survives a new parent unless Auto is on, in
    // which case it is replaced further down.
    if (FMasterTable && FRelName->text().isEmpty())
        FRelName->setText(ExpandedName(FAuto->isChecked() ? QStringLiteral("Relationship")
                                                          : QStringLiteral("ForeignKey"),
                                       detailName, FMasterTable->GetName()));
    if (FromUser) {
        // Every pair starts with a field of the child that can refer to the
        // parent's key field, or none.
        const QString keys = FMasterTable ? FMasterTable->GetPrimaryKeyFields() : QString();
        // The order counts: the parent table first, then its primary key as the parent side with
        // the child side left empty, and only then the proposals for the child fields.
        FPairs->SetParentTable(FMasterTable);
        FPairs->SetKeyFields(keys, QString());
        FPairs->ProposeChildKeyFields(false);
        FGrid->ReloadRows();
        GridColumn(FGrid, SParentKeyField)->SetValueList(TableFieldNames(FMasterTable));
        FGrid->SetModified(true);
    }
    // Comes after the pairs have been rebuilt, because ExpandedName passes their fields to the
    // template; any earlier, the name would be made from the old parent's keys.
    if (FAuto->isChecked())
        FRelName->setText(
            ExpandedName(QStringLiteral("Relationship"), detailName, FParentTable->currentText()));
    SetModifiedMark();
}

// A logical relationship can neither enforce a foreign key nor own its details on this page: both
// rows are set to False and disabled, and any other cardinality enables them again.
void TfrmRelationProps::CardinalityChanged()
{
    const bool logical = FCardinality->currentIndex() == LogicalIndex;
    for (const QString &name : {SEnforceForeignKey, SMasterOwnsDetails}) {
        // The property list may lack either row, which is then passed over.
        TDovPropItem *row = FView->Props()->FindItem(name);
        if (!row)
            continue;
        // Rows are touched only when the logical state really changes: going from index 1 to 2
        // leaves them alone, going from 4 to 1 enables them.
        const bool disabled = row->States().testFlag(csDisabled);
        if (logical && !disabled)
            FView->SetRowValue(name, SFalse, row->States() | csDisabled, 1);
        else if (!logical && disabled)
            FView->SetRowValue(name, QString(), row->States() & ~TDovCellStates(csDisabled), 2);
    }
    if (!FLoading)
        SetModifiedMark();
}

// Ticking the box locks the name field and fills it with a generated name. Unticking keeps that
// name as a starting point and marks nothing as modified.
void TfrmRelationProps::AutoChanged()
{
    FRelName->setEnabled(!FAuto->isChecked());
    if (FAuto->isChecked()) {
        FRelName->setText(dmSchema()->MakeDefaultName(GetRelationship(), false));
        SetModifiedMark();
    }
}

// Needs a relationship, which SaveToObject has made sure of. The first failed check raises, so
// later ones can rely on the earlier ones.
void TfrmRelationProps::Validate() const
{
    if (FRelName->text().trimmed().isEmpty())
        throw Exception(SSpecifyRelationshipName);
    if (!FMasterTable)
        throw Exception(SSelectForeignTable);
    if (FChildName->text().isEmpty())
        throw Exception(SSpecifyRelationName);
    if (FParentName->text().isEmpty())
        throw Exception(SSpecifyReverseName);
    TRelationship *rel = GetRelationship();
    // An unchanged name skips ValidateName, so it cannot be the reason a save is refused.
    if (FRelName->text() != rel->GetName())
        rel->ValidateName(FRelName->text());
    FPairs->CheckPairs();
}

bool TfrmRelationProps::SaveToObject()
{
    // Comes first so that a value still being typed in a cell takes part in the checks and the
    // save.
    ApplyCellEdits(this);
    TRelationship *rel = GetRelationship();
    if (!rel)
        throw Exception(SRelationNotExists);
    Validate();
    int cardinality = dcMany;
    bool optional = true;
    CardinalityOfIndex(FCardinality->currentIndex(), cardinality, optional);
    // The questions come before anything is written: a "no" leaves it all.
    FPairs->SetParentTable(FMasterTable);
    // A logical cardinality skips the question. Abort leaves by an exception, so after a "no" none
    // of the setters below are reached.
    if (cardinality != dcLogical && !FPairs->ConfirmRequiredChange(optional))
        Abort();
    QString parentFields;
    QString childFields;
    FPairs->ValidateKeyFields(parentFields, childFields, optional);
    // The old parent and the rename are noted before the writes, since afterwards the relationship
    // knows only its new values and Announce needs both.
    TTableDefinition *oldMaster = rel->GetTable(rsMaster);
    const bool renamed = FRelName->text() != rel->GetName();
    {
        // The block ends the update before Announce runs, so listeners are told about a
        // relationship that is already complete.
        const TUpdateGuard update(rel);
        // The parent is set first and the key fields last, so the parent key fields are assigned
        // when their table is already the new one.
        rel->SetMasterTableName(FMasterTable->GetName());
        if (renamed)
            rel->SetName(FRelName->text());
        rel->SetDetailRelationName(FChildName->text());
        rel->SetMasterRelationName(FParentName->text());
        rel->SetDetailCardinality(TDetailCardinality(cardinality));
        rel->SetMasterRecordOptional(optional);
        FView->ApplyModified(rel);
        rel->SetDetailKeyFields(childFields);
        rel->SetMasterKeyFields(parentFields);
    }
    Announce(rel, oldMaster, renamed);
    FGrid->SetModified(false);
    FView->SetModified(false);
    SetCaption();
    return true;
}

// Moving a relationship from parent A to parent B refreshes the child, B and also A, which has
// lost a line. If the parent stayed the same, the contains test keeps it from being added again.
void TfrmRelationProps::Announce(TRelationship *Rel, TTableDefinition *OldMaster, bool Renamed)
{
    if (Renamed)
        NotifyChange(Rel, nkChanged, QStringLiteral("Name"));
    QList<TTableDefinition *> tables = {Rel->GetTable(rsDetail), Rel->GetTable(rsMaster)};
    if (OldMaster && !tables.contains(OldMaster))
        tables.append(OldMaster);
    for (TTableDefinition *table : std::as_const(tables))
        if (table)
            NotifyChange(table->GetRelations(), nkRefresh, QString());
    if (TDiagram *diagram = dmSchema()->Diagram())
        diagram->SchemaItemChanged(Rel);
    dmSchema()->DrawOnActiveDiagram(Rel);
}

void TfrmRelationProps::Swap()
{
    if (dmSchema()->Ask(QMessageBox::Question, SSwapSidesQuestion,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // SwapEnds works on the relationship and not on the page, so pending edits are saved first;
    // otherwise the reload at the end would discard them.
    if (TDovEditor *editor = GetEditor())
        editor->Save();
    TRelationship *rel = GetRelationship();
    if (!rel)
        return;
    // Read before the swap. With parent A and child B, A is the child afterwards, so Announce
    // finds it in its list already.
    TTableDefinition *oldMaster = rel->GetTable(rsMaster);
    const QString oldName = rel->GetName();
    rel->SwapEnds();
    if (FAuto->isChecked())
        dmSchema()->MakeDefaultName(rel, true);
    Announce(rel, oldMaster, rel->GetName() != oldName);
    dmSchema()->SetModified();
    // Both ends, the names and the pairs have changed under the page, so all of it is read again.
    LoadFromObject();
}

// The grid and the view let go before the pairs lose their tables and the base class clears the
// rest.
void TfrmRelationProps::ClearEditor()
{
    FGrid->SetCollection(nullptr);
    FView->SetInstance(nullptr);
    FPairs->SetTables(nullptr, nullptr);
    FDetailEnd = nullptr;
    FMasterTable = nullptr;
    TDovEditorForm::ClearEditor();
}

// Covers the grid and the property view only; the other fields are marked through SetModifiedMark.
bool TfrmRelationProps::GetModified()
{
    return FGrid->GetModified() || FView->GetModified();
}

// Reacts to deletions only. With saved parent A and B chosen but not yet saved, deleting A closes
// the page, while deleting B only takes back the choice.
bool TfrmRelationProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    TRelationship *rel = GetRelationship();
    if (!AObject || !rel || Kind != nkDeleted)
        return false;
    const bool concerns = AObject == rel || AObject == rel->GetTable(rsDetail) ||
                          AObject == rel->GetTable(rsMaster) ||
                          AObject == rel->GetRelation(rsDetail) ||
                          AObject == rel->GetRelation(rsMaster);
    if (!concerns)
        return ForgetParentChoice(AObject);
    // With the relationship or one of its tables gone there is nothing left to save to, so the
    // marks are dropped before closing.
    FGrid->SetModified(false);
    FView->SetModified(false);
    CloseWithoutAsking(this);
    return true;
}

bool TfrmRelationProps::ForgetParentChoice(QObject *Table)
{
    for (int i = 0; i < FParentTable->count(); ++i) {
        if (ComboObject(FParentTable, i) != Table)
            continue;
        FParentTable->removeItem(i);
        // The table chosen and not yet applied is gone: no parent is chosen.
        if (Table == FMasterTable) {
            // Removing the current entry can make the combo select a neighbour, so the choice is
            // emptied explicitly. That emits no activated signal, hence the direct call that
            // resets FMasterTable and the pairs.
            FParentTable->setCurrentIndex(-1);
            ParentTableChanged(true);
        }
        return true;
    }
    return false;
}

// Delete is answered with the page's own action, the two find commands keep their default, and
// everything else gets null.
QAction *TfrmRelationProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDeleteRelation"));
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

void TfrmRelationProps::AddField()
{
    // The pair is added behind the grid's back, so the rows are reloaded and the modified flag is
    // set by hand.
    FPairs->Add();
    FGrid->ReloadRows();
    FGrid->SetModified(true);
}

void TfrmRelationProps::DeleteField()
{
    if (FGrid->GetCurItem()) {
        FGrid->DeleteCurItem(QString());
        FGrid->SetModified(true);
    }
}

// The page is not closed here; ObjectChanged does that when the deletion is reported.
void TfrmRelationProps::DeleteRelation()
{
    if (TRelationship *rel = GetRelationship())
        dmSchema()->DeleteObject(rel, true, true, true, true);
}

void TfrmRelationProps::UpdateActions()
{
    Action(QStringLiteral("actDeleteField"))->setEnabled(FPairs->Count() > 0);
}
