/*
 * Edits a table's name and its fields. The fields are copied into FBuffer, whose rows the grid and
 * the property panel share, and SaveToObject validates everything before it renames the table and
 * applies the rows. The primary key is the exception: TogglePrimaryKey saves the page and then
 * changes the table's index directly. Choosing a type or a domain in the grid runs follow-up steps
 * that keep the dependent properties of the row consistent. LoadFromObject must come first, as it
 * sets FTable, which the other methods rely on.
 */
#include "app/pages/tables/fieldprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propbinding.h"
#include "ui/grids/propitems.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include <QAbstractEventDispatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SFieldProps = QStringLiteral("DovFieldProps");
const QString SDomainProps = QStringLiteral("DovDomainProps");
const QString SRequired = QStringLiteral("Required");
const QString SDomain = QStringLiteral("Domain");
const QString SSQLFieldType = QStringLiteral("SqlFieldType");
const QString SIdentity = QStringLiteral("Identity");
const QString SSize = QStringLiteral("Size");
const QString SPrecision = QStringLiteral("Precision");
const QString SScale = QStringLiteral("Scale");
// Names the same six properties as FieldColumns, in the same order. Keep the two in step, because
// LoadFromObject binds the grid with this list and then looks up a column for each entry of
// FieldColumns.
const QString SFieldColumns = QStringLiteral("NAME;SQLFIELDTYPE;DOMAIN;SIZE;REQUIRED;DESCRIPTION;");

// The grid's columns: property, caption and width (0: the remaining width).
struct TFieldColumn
{
    const char *Name;
    const char *Caption;
    int Width;
};
const TFieldColumn FieldColumns[] = {
    {"Name", "Name", 130}, {"SqlFieldType", "Data Type", 110}, {"Domain", "Domain", 100},
    {"Size", "Size", 50},  {"Required", "Not Null", 60},       {"Description", "Description", 0}};

} // namespace

TfrmFieldProps::TfrmFieldProps(QWidget *Parent)
    : TDovEditorForm(Parent),
      FBuffer(std::make_unique<TANodeCollection>(QStringLiteral("Fields"), nullptr, nullptr))
{
    setObjectName(QStringLiteral("frmFieldProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *nameRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Name:"), this);
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("edtName"));
    label->setBuddy(FName);
    // textEdited fires for typing but not for setText, so filling the box during a load does not
    // mark the editor as changed. The table name is not part of the buffer, which is why the
    // editor's own flag records the edit.
    connect(FName, &QLineEdit::textEdited, this, [this] {
        if (TDovEditor *editor = GetEditor())
            editor->Modified = true;
    });
    nameRow->addWidget(label);
    nameRow->addWidget(FName, 1);
    layout->addLayout(nameRow);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtFields"));
    FGrid->SetCaption(QStringLiteral("Fields:"));
    SetListGridOptions(FGrid);
    FGrid->SetShowOptions(FGrid->ShowOptions() | soAlwaysShowEditor);
    // Columns beyond a narrow pane stay reachable.
    FGrid->SetScrollBars(ssBoth);
    FGrid->SetNumberedRow(nrAscending);
    FGrid->SetAutoAddRow(arFirst);
    for (const TFieldColumn &layout : FieldColumns)
        FGrid->Columns()->Add()->SetName(QString::fromLatin1(layout.Name));
    FGrid->OnNewCollectionItem = [this](QObject *Item) { NewRow(Item); };
    // A chosen domain runs both steps, and in this order: DomainChosen first copies the domain's
    // properties into the row, then TypeChanged checks whether Identity is still allowed with the
    // result. A chosen data type needs just the second step.
    FGrid->OnChanged = [this](TDovGridView *, int ACol, int ARow) {
        if (ACol < 0 || ACol >= FGrid->GetColCount())
            return;
        const QString column = FGrid->Columns()->GetVisibleColumn(ACol)->Name();
        if (column.compare(SDomain, Qt::CaseInsensitive) == 0)
            DomainChosen(ARow);
        if (column.compare(SDomain, Qt::CaseInsensitive) == 0 ||
            column.compare(SSQLFieldType, Qt::CaseInsensitive) == 0)
            TypeChanged(ARow);
    };
    // The Size cell of a type with a precision shows and takes "12,2".
    FGrid->OnCellStateExt = [this](TDovCollectionView *, int ACol, int ARow,
                                   TDovCellStates &States) {
        // Lifts exactly the combination of read-only and empty, and only where the type takes a
        // precision. Cells with other states keep them.
        if (States == TDovCellStates(csReadOnly | csEmpty) && PrecisionSizeRow(ACol, ARow))
            States = {};
    };
    FGrid->OnGetCellText = [this](TDovGridView *, int ACol, int ARow, QString &Text) {
        // Precision 12 with scale 2 shows "12,2", precision 12 with scale 0 shows "12", and a
        // missing or zero precision shows an empty cell. For other cells PrecisionSizeRow gives
        // null and the text stays as the grid made it.
        if (const TANodeCollectionItem *row = PrecisionSizeRow(ACol, ARow)) {
            const int precision = row->GetNode().GetValue(SPrecision).toInt();
            const int scale = row->GetNode().GetValue(SScale).toInt();
            Text = precision <= 0 ? QString()
                   : scale <= 0   ? QString::number(precision)
                                  : QStringLiteral("%1,%2").arg(precision).arg(scale);
        }
    };
    FGrid->OnSetCellText = [this](TDovGridView *, int ACol, int ARow, QString &Text) {
        ReadPrecisionSize(ACol, ARow, Text);
    };
    FGrid->OnDrawMarker = [this](TDovCollectionView *, QPainter &Canvas, int ARow,
                                 const QRect &Rect) {
        const auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetItem(ARow));
        if (!row)
            return;
        DrawSchemaIcon(Canvas, Rect, IsKeyField(row) ? KeyFieldImage : FieldImage);
    };
    FGrid->OnConfirm = AskYesNo;
    FView = AddPropertyPanel(splitter, QStringLiteral("ovFieldProps"),
                             QStringLiteral("Field properties:"));
    // Type, size, not null and description are edited in the grid. Name and Domain have grid
    // columns too but are not in this list.
    FView->SetHiddenProps(QStringLiteral("SQLFIELDTYPE;REQUIRED;DESCRIPTION;SIZE;DISPLAYLABEL;"));
    FGrid->SetObjectView(FView);
    // Adding a widget that the splitter already holds moves it to the end, so these two calls put
    // the grid first and the panel second. The stretch factors below go by those positions.
    splitter->addWidget(FGrid);
    splitter->addWidget(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popFields"));
    FPopup->addAction(AddPageAction(
        this, "actNewField", QStringLiteral("New Field"), QStringLiteral("Add new field"),
        aiNewField, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { NewField(); }));
    FPopup->addAction(AddPageAction(this, "actDelField", QStringLiteral("Delete Field"),
                                    QStringLiteral("Delete selected field"), aiDeleteField,
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                    [this] { DeleteField(); }));
    FPopup->addSeparator();
    FPopup->addAction(AddPageAction(this, "actPrimaryKey", QStringLiteral("Primary Key"),
                                    QStringLiteral("Add the field in Primary key"), aiPrimaryKey,
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                                    [this] { TogglePrimaryKey(); }));
    FPopup->addAction(AddPageAction(this, "actNotNull", QStringLiteral("Not Null"), QString(), -1,
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                                    [this] { ToggleNotNull(); }));
    FGrid->SetPopupMenu(FPopup);
    // The page takes the focus into its grid.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // Refreshes the enabled state whenever the event loop is about to wait, so code that adds or
    // deletes rows need not do it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmFieldProps::UpdateActions);
}

// The grid and the panel are child widgets and outlive the buffer member, which is destroyed as
// soon as this body ends.
TfrmFieldProps::~TfrmFieldProps()
{
    // The views let go of the buffer before it goes.
    FGrid->SetObjectView(nullptr);
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

QAction *TfrmFieldProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

// Classes derived from the field or field collection class are accepted as well; a null class is
// not.
bool TfrmFieldProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && (AClass->inherits(&TFieldDefinition::staticMetaObject) ||
                      AClass->inherits(&TFieldDefinitions::staticMetaObject));
}

int TfrmFieldProps::GetImageIndex()
{
    return aiTable;
}

// Null as long as a single field is the edited object, so LoadFromObject replaces the field with
// its collection before asking.
TFieldDefinitions *TfrmFieldProps::GetFields() const
{
    return qobject_cast<TFieldDefinitions *>(GetEditedObject());
}

TANodeCollectionItem *TfrmFieldProps::CurrentRow() const
{
    return qobject_cast<TANodeCollectionItem *>(FGrid->GetCurItem());
}

// Opens on a field collection or on a single field. A single field is remembered by its index and
// replaced by its collection, and its row is selected after binding. With nothing to edit, or a
// collection whose owner is not a TTableDefinition, it throws before the buffer is touched.
void TfrmFieldProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    QObject *edited = GetEditedObject();
    if (!edited)
        throw Exception(STableNotExists);
    int current = -1;
    if (auto *field = qobject_cast<TFieldDefinition *>(edited)) {
        current = field->Index();
        edited = field->Collection();
        SetEditedObject(edited);
    }
    TFieldDefinitions *fields = GetFields();
    FTable = fields ? qobject_cast<TTableDefinition *>(fields->GetTableDef()) : nullptr;
    if (!FTable)
        throw Exception(STableNotExists);
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   SFieldsCaption);
    FName->setText(FTable->GetName());
    // A view shows its name here but cannot be renamed on this page.
    FName->setEnabled(!FTable->GetIsView());
    TDovProperties *props = PageProps(SFieldProps);
    // Detached while the rows are replaced, so the grid does not hold on to the old ones;
    // BindCollection attaches it again.
    FGrid->SetCollection(nullptr);
    FBuffer->SetProps(props);
    FBuffer->LoadFromCollection(fields, QString());
    FBuffer->OnApplyError = ApplyErrorReporter(this);
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props, SFieldColumns);
    for (const TFieldColumn &layout : FieldColumns) {
        // The lookup is not checked for null, so each name in FieldColumns must still have its
        // column from the constructor.
        TDovColumn *column = static_cast<TDovColumn *>(
            FindGridItem(FGrid->Columns(), QString::fromLatin1(layout.Name)));
        column->SetCaption(QString::fromLatin1(layout.Caption));
        column->SetAutoWidth(layout.Width == 0);
        if (layout.Width > 0)
            column->SetWidthQuietly(layout.Width);
    }
    auto *size = static_cast<TDovColumn *>(FindGridItem(FGrid->Columns(), QStringLiteral("Size")));
    size->SetTextAlignment(taRightJustify);
    auto *domain = static_cast<TDovColumn *>(FindGridItem(FGrid->Columns(), SDomain));
    domain->SetEditType(etValueList);
    FGrid->LayoutChanged();
    if (current >= 0)
        FGrid->SelectItem(FBuffer->GetItem(current));
    FillPickList(FindGridItem(FGrid->Columns(), SSQLFieldType), SSQLFieldType);
    // Enumeration has no grid column, so its list goes to the item in the property panel instead.
    FillPickList(FView->Props()->FindItem(QStringLiteral("Enumeration")),
                 QStringLiteral("Enumeration"));
    FillPickList(domain, SDomain);
    // Reset after all the filling above, so that a page just loaded does not report changes.
    FGrid->SetModified(false);
    FView->SetModified(false);
}

// Throws at the first problem, before SaveToObject has written anything: first the table name,
// then row by row an empty name, a duplicate and a forbidden identity. A table name that was not
// edited is not validated again.
void TfrmFieldProps::Validate()
{
    if (FName->text().trimmed().isEmpty())
        throw Exception(SEnterTableName);
    if (FName->text() != FTable->GetName())
        FTable->ValidateName(FName->text().trimmed());
    // The rows' names, as the fields will check them, before any is written.
    QSet<QString> names;
    for (int i = 0; i < FBuffer->Count(); ++i) {
        const TANodeCollectionItem *row = FBuffer->GetItem(i);
        const QString name = row->GetNode().GetValue(SPropName).trimmed();
        // A row loaded from a field uses that field's class name in messages; a new row has no
        // source yet and is called "Field".
        const auto *source = qobject_cast<TFieldDefinition *>(row->GetSourceItem());
        const QString kind = source ? source->GetSchemaClassName() : QStringLiteral("Field");
        if (name.isEmpty())
            throw EDatabaseError(SNameMustNotBeEmpty.arg(kind));
        // Compared trimmed and in upper case, so "Id" and " ID" count as the same name.
        if (names.contains(name.toUpper()))
            throw EDatabaseError(SDuplicateName.arg(kind, name));
        names.insert(name.toUpper());
        CheckIdentity(row);
    }
}

// Tests the values in the buffer row, so edits not yet applied are covered. It does nothing for a
// row without identity, or when the table has no schema or the schema's target has no engine
// profile. Otherwise it throws if the profile forbids identity on a domain or inside a key of
// several fields.
void TfrmFieldProps::CheckIdentity(const TANodeCollectionItem *Row) const
{
    const TDatabaseSchema *schema = FTable->GetSchema();
    const TEngineProfilePtr profile = schema ? FindEngineProfile(schema->GetTargetDB()) : nullptr;
    const TANode &node = Row->GetNode();
    if (!profile || !SameText(node.GetValue(SIdentity), QStringLiteral("True")))
        return;
    const QString name = node.GetValue(SPropName).trimmed();
    const QString type = node.GetValue(SSQLFieldType).trimmed();
    QString domain = node.GetValue(SDomain).trimmed();
    // A domain can also be given as the data type. With an empty Domain and a type that matches a
    // domain's name, the type is treated as the domain and falls under the same rule.
    if (domain.isEmpty() && schema->GetDomains()->Find(type))
        domain = type;
    if (!domain.isEmpty() && !profile->IdentityOfDomains())
        throw EDatabaseError(SIdentityOfDomain.arg(name, profile->GetDisplayName(), domain));
    const TIndexDefinition *primary = FTable->FindPrimaryIndex();
    // IsKeyField has to be tested before the count: it is true only if the table has a primary
    // index, so primary is not null when it is read. A key made of this one field passes, since
    // its count is 1.
    if (!profile->IdentityInCompoundKeys() && IsKeyField(Row) &&
        primary->GetIndexFields()->Count() > 1)
        throw EDatabaseError(SIdentityInCompoundKey.arg(name, profile->GetDisplayName()));
}

// Meant to be called before Field joins the key. A key with one field would then have two, so with
// ID in the key and CODE being added it throws if either of them is an identity. An absent or
// empty key passes, because the new field would be alone in it.
void TfrmFieldProps::RefuseIdentityInCompoundKey(const TIndexDefinition *Primary,
                                                 const TFieldDefinition *Field) const
{
    const TDatabaseSchema *schema = FTable->GetSchema();
    const TEngineProfilePtr profile = schema ? FindEngineProfile(schema->GetTargetDB()) : nullptr;
    if (!Primary || Primary->GetIndexFields()->Count() == 0 || !profile ||
        profile->IdentityInCompoundKeys())
        return;
    // The new field is looked at first, then the key's members until one identity is found; that
    // one is named in the message. A member with no field of that name is passed over.
    const TFieldDefinition *identity = Field->GetIdentity() ? Field : nullptr;
    for (int i = 0; i < Primary->GetIndexFields()->Count() && !identity; ++i)
        if (const TFieldDefinition *member =
                FTable->GetFieldDefs()->Find(Primary->GetIndexFields()->GetItem(i)->GetName());
            member && member->GetIdentity())
            identity = member;
    if (identity)
        throw EDatabaseError(
            SIdentityInCompoundKey.arg(identity->GetName(), profile->GetDisplayName()));
}

// Turns Identity off when the row's new type no longer permits it, and tells the user. A row
// without identity leaves at once, so ordinary type changes stay silent.
void TfrmFieldProps::TypeChanged(int ARow)
{
    auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetItem(ARow));
    const TDovPropInfo *identity = PageProps(SFieldProps)->FindProp(SIdentity);
    if (!row || !identity || !SameText(row->GetNode().GetValue(SIdentity), QStringLiteral("True")))
        return;
    // The rule for when Identity applies comes from the property's own enabling condition.
    // ConditionProperty tells which property the condition depends on, and that property's value
    // is read from the row.
    const QString condition = identity->GetEnabled();
    if (EnabledByValue(condition, row->GetNode().GetValue(ConditionProperty(condition))))
        return;
    // The value is cleared and the panel refreshed before the message appears, so the page already
    // shows the outcome while the user reads it.
    row->GetNode().SetValue(SIdentity, QStringLiteral("False"));
    FView->RefreshProps(true, true);
    dmSchema()->Ask(QMessageBox::Information,
                    SIdentityCleared.arg(row->GetNode().GetValue(SPropName).trimmed(),
                                         row->GetNode().GetValue(SSQLFieldType).trimmed()),
                    QMessageBox::Ok);
}

// The single test behind the Size cell's state, text and input, which keeps the three in
// agreement. It returns the row only for the Size column and only if the row's type enables
// Precision; null means the cell is handled as usual.
TANodeCollectionItem *TfrmFieldProps::PrecisionSizeRow(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FGrid->GetColCount() ||
        FGrid->Columns()->GetVisibleColumn(ACol)->Name().compare(SSize, Qt::CaseInsensitive) != 0)
        return nullptr;
    auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetItem(ARow));
    const TDovPropInfo *precision = PageProps(SFieldProps)->FindProp(SPrecision);
    if (!row || !precision)
        return nullptr;
    const QString condition = precision->GetEnabled();
    return EnabledByValue(condition, row->GetNode().GetValue(ConditionProperty(condition)))
               ? row
               : nullptr;
}

// Splits the typed text into the row's Precision and Scale. "12,2" stores 12 and 2, "12" stores 12
// and 0, and blank text empties both. Text is an in-out parameter and leaves holding the scale, so
// the grid goes on with "2" rather than "12,2".
void TfrmFieldProps::ReadPrecisionSize(int ACol, int ARow, QString &Text)
{
    TANodeCollectionItem *row = PrecisionSizeRow(ACol, ARow);
    if (!row)
        return;
    // At most nine digits per number keeps toInt in range, as 999999999 fits a 32-bit int. The
    // outer group is optional so that blank text matches, while ",2" fails because a scale needs a
    // precision before it.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(?:(\d{1,9})\s*(?:,\s*(\d{1,9})\s*)?)?$)"));
    const QRegularExpressionMatch parts = form.match(Text);
    if (!parts.hasMatch())
        throw EDatabaseError(SInvalidPrecisionSize.arg(
            Text.trimmed(), row->GetNode().GetValue(SSQLFieldType).trimmed()));
    // When no scale was typed the second capture is empty and toInt gives 0. Converting through
    // int also drops leading zeros, so "012" is stored as "12".
    const QString precision = parts.captured(1);
    const QString scale =
        precision.isEmpty() ? QString() : QString::number(parts.captured(2).toInt());
    row->GetNode().SetValue(SPrecision,
                            precision.isEmpty() ? QString() : QString::number(precision.toInt()));
    row->GetNode().SetValue(SScale, scale);
    Text = scale;
    FView->RefreshProps(false, true);
}

// Cell edits still open go into the buffer first, so that Validate checks what is about to be
// written. The table and its fields change only after Validate has passed without throwing.
bool TfrmFieldProps::SaveToObject()
{
    ApplyCellEdits(this);
    TFieldDefinitions *fields = GetFields();
    if (!FTable || !fields)
        throw Exception(STableNotExists);
    Validate();
    if (FName->text() != FTable->GetName())
        FTable->SetName(FName->text());
    const bool applied = FBuffer->ApplyToCollection(fields, nullptr);
    NotifyChange(FTable, nkRefresh, QString());
    FGrid->ReloadRows();
    FGrid->SetModified(false);
    FView->SetModified(false);
    // GetModified does not look at this flag, which the name box and TogglePrimaryKey set, so it
    // is reset separately from the views.
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    // The title contains the table's name, which may just have changed.
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   SFieldsCaption);
    return applied;
}

// The views are released before the rows go. Clearing FTable makes late grid callbacks and
// notifications return without effect.
void TfrmFieldProps::ClearEditor()
{
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
    FBuffer->Clear();
    FTable = nullptr;
    TDovEditorForm::ClearEditor();
}

// Edits to the table name are not counted here; they are recorded in the editor's Modified flag.
bool TfrmFieldProps::GetModified()
{
    // A cell typed into and not yet applied counts as a change.
    return FGrid->GetModified() || FView->GetModified();
}

bool TfrmFieldProps::ContainsObject(QObject *AObject)
{
    const auto *field = qobject_cast<TFieldDefinition *>(AObject);
    return field && FTable && field->GetTableDef() == FTable;
}

// A new row has no field behind it until the page is saved, so the table stands in for it.
QObject *TfrmFieldProps::GetCurrentObject()
{
    if (const TANodeCollectionItem *row = CurrentRow(); row && row->GetSourceItem())
        return row->GetSourceItem();
    return FTable;
}

// Keeps the buffer in line with changes made elsewhere. The result tells whether the object
// belongs to this table, not whether a row changed.
bool TfrmFieldProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || !FTable)
        return false;
    if (AObject == FTable || AObject == GetFields()) {
        if (Kind == nkDeleted) {
            // The table went: the editor closes without a save question.
            FGrid->SetModified(false);
            FView->SetModified(false);
            CloseWithoutAsking(this);
        }
        return true;
    }
    auto *field = qobject_cast<TFieldDefinition *>(AObject);
    if (!field || field->GetTableDef() != FTable)
        return false;
    TANodeCollectionItem *row = FBuffer->FindBySource(field);
    // The lookup prevents double work: a field that already has a row is not added again, and the
    // deletion of a field without a row is ignored.
    if (Kind == nkDeleted && row) {
        FGrid->DeleteItem(row);
    } else if (Kind == nkAdded && !row) {
        static_cast<TANodeCollectionItem *>(FBuffer->Add())->LoadFromItem(field);
        FGrid->ReloadRows();
    }
    return true;
}

QAction *TfrmFieldProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionNew)
        return Action(QStringLiteral("actNewField"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDelField"));
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

// Gives a row the grid has just created a unique name, made from the field template for this
// table.
void TfrmFieldProps::NewRow(QObject *Item)
{
    auto *row = qobject_cast<TANodeCollectionItem *>(Item);
    if (!row || !FTable)
        return;
    row->MakeUniqueName(SPropName,
                        dmSchema()->ExpandNameTemplate(QStringLiteral("Field"), FTable->GetName(),
                                                       QString(), QString(), QString(), FTable));
}

// Copies the properties listed for domains from the chosen domain into the row. If the name
// matches no domain, the row keeps its values.
void TfrmFieldProps::DomainChosen(int ARow)
{
    auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetItem(ARow));
    const TDatabaseSchema *schema = FTable ? FTable->GetSchema() : nullptr;
    if (!row || !schema)
        return;
    TSchemaCollectionItem *domain = schema->GetDomains()->Find(row->GetNode().GetValue(SDomain));
    if (!domain)
        return;
    row->GetNode().CopyFromItem(domain, PageProps(SDomainProps), true);
    // The values were written straight into the row's node, so the grid and the panel have to be
    // refreshed by hand.
    FGrid->viewport()->update();
    FView->RefreshProps(true, true);
}

// Goes by the real field and the real primary index, not by the buffer. A new row is therefore no
// key field before it is saved, and a renamed row is still matched by its field's old name until
// then.
bool TfrmFieldProps::IsKeyField(const TANodeCollectionItem *Row) const
{
    const auto *field = qobject_cast<TFieldDefinition *>(Row->GetSourceItem());
    const TIndexDefinition *primary = FTable ? FTable->FindPrimaryIndex() : nullptr;
    return field && primary && primary->GetIndexFields()->Find(field->GetName());
}

void TfrmFieldProps::NewField()
{
    FGrid->setFocus();
    FGrid->AddItem(true);
}

void TfrmFieldProps::DeleteField()
{
    if (CurrentRow())
        FGrid->DeleteCurItem(SDeleteSelectedField);
}

// Adds the current field to the primary key or takes it out. It saves first because the index
// refers to real fields, which new rows do not have until then; a row still without a field
// afterwards ends the command.
void TfrmFieldProps::TogglePrimaryKey()
{
    // Every row mirrors a real field once the page is applied.
    if (TDovEditor *editor = GetEditor())
        editor->Save();
    TANodeCollectionItem *row = CurrentRow();
    auto *field = row ? qobject_cast<TFieldDefinition *>(row->GetSourceItem()) : nullptr;
    if (!field || !FTable)
        return;
    TIndexDefinition *primary = FTable->FindPrimaryIndex();
    TSchemaCollectionItem *member =
        primary ? primary->GetIndexFields()->Find(field->GetName()) : nullptr;
    if (member) {
        // Deleting the item also takes it out of the index, so the count that follows covers the
        // remaining fields. When the last one has gone, the index is deleted too rather than left
        // as an empty key.
        delete member;
        if (primary->GetIndexFields()->Count() == 0)
            delete primary;
    } else {
        // Called before anything is created or added, so a refusal leaves the table without a
        // half-made index.
        RefuseIdentityInCompoundKey(primary, field);
        if (!primary) {
            primary = FTable->GetIndexDefs()->Add();
            dmSchema()->InitNewObject(primary);
            primary->SetName(primary->GetUniqueName(
                dmSchema()->ExpandNameTemplate(QStringLiteral("PrimaryKey"), FTable->GetName(),
                                               QString(), QString(), QString(), FTable)));
            primary->SetPrimaryKey(true);
            primary->SetUnique(true);
        }
        primary->GetIndexFields()->Add()->SetName(field->GetName());
        // Key fields are made not null, but this goes into the buffer row, hence the modified
        // flag: the field itself gets it at the next save. Taking a field out of the key leaves
        // the setting as it is.
        row->GetNode().SetValue(SRequired, QStringLiteral("True"));
        FGrid->SetModified(true);
    }
    // The key is part of the document at once.
    dmSchema()->ObjectChanged(FTable->GetIndexDefs());
    // The row markers are chosen while painting, so a repaint is enough to switch between the key
    // and the field icon.
    FGrid->viewport()->update();
    FView->RefreshProps(true, true);
    // The save at the start cleared this flag, and the key has changed since.
    if (TDovEditor *editor = GetEditor())
        editor->Modified = true;
}

// Changes just the buffer row; the field follows on saving. Writing to the node goes past the
// grid, so the flag, the repaint and the panel are dealt with here.
void TfrmFieldProps::ToggleNotNull()
{
    TANodeCollectionItem *row = CurrentRow();
    if (!row)
        return;
    QString value = row->GetNode().GetValue(SRequired);
    NextCheckValue(value, false);
    row->GetNode().SetValue(SRequired, value);
    FGrid->SetModified(true);
    FGrid->viewport()->update();
    FView->RefreshProps(true, true);
}

// These three commands act on an existing row, so they are disabled while the buffer is empty. New
// Field is left out and stays available.
void TfrmFieldProps::UpdateActions()
{
    const bool rows = FBuffer->Count() > 0;
    for (const char *name : {"actDelField", "actPrimaryKey", "actNotNull"})
        Action(QString::fromLatin1(name))->setEnabled(rows);
}
