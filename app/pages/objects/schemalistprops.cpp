/*
 * Edits a whole schema collection through a buffer of nodes, with a setup record supplying the
 * classes, columns, captions and images that differ between pages. LoadFromObject copies the
 * collection into FBuffer, the grid and the property panel edit the buffer, and SaveToObject
 * validates it and writes it back. Meanwhile ObjectChanged carries additions and deletions made in
 * the schema over to the buffer. Derived pages fill their pick lists at the end of loading and may
 * do more work after a save. The grid must be detached whenever the buffer is refilled, cleared or
 * destroyed.
 */
#include "app/pages/objects/schemalistprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/sequence.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SListRowName = QStringLiteral("Name");

// Joins the column names in upper case, each closed by a semicolon; the domain page gets
// "NAME;SQLFIELDTYPE;SIZE;".
QString ColumnNames(const TSchemaListSetup &Setup)
{
    QString names;
    for (const auto &column : Setup.Columns)
        names += column.Name.toUpper() + QLatin1Char(';');
    return names;
}

} // namespace

// Each name in Columns must already be a column of the grid, because the layout is applied to the
// column found under that name. On the domain page Name gets 160 and SqlFieldType 120, while Size,
// with width 0, is switched to automatic width. LayoutChanged is called once, after the last
// column is set.
void LayoutColumns(TDovCollectionView *Grid, const QList<TListColumn> &Columns)
{
    for (const TListColumn &layout : Columns) {
        auto *column = static_cast<TDovColumn *>(FindGridItem(Grid->Columns(), layout.Name));
        column->SetCaption(layout.Caption);
        column->SetAutoWidth(layout.Width == 0);
        if (layout.Width > 0)
            column->SetWidthQuietly(layout.Width);
    }
    Grid->LayoutChanged();
}

TfrmSchemaListProps::TfrmSchemaListProps(const TSchemaListSetup &Setup, QWidget *Parent)
    : TDovEditorForm(Parent), FSetup(Setup),
      FBuffer(std::make_unique<TANodeCollection>(KindCaption(), nullptr, nullptr))
{
    // The initializer list has already called KindCaption, which reads FSetup; this works because
    // FSetup is declared before FBuffer and must stay so. The setup is copied, but its AddName and
    // DeleteName are plain pointers, so their text has to live as long as the page. The buffer has
    // no property set until LoadFromObject gives it one.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtItems"));
    SetGridOptions(FGrid, soVerticalGrid | soHorizontalGrid | soHeader | soMarker | soRowSelect |
                              soAlwaysShowEditor | soAutoWidth | soRowMoved | soColSizing);
    FGrid->SetAutoAddRow(arFirst);
    for (const auto &column : FSetup.Columns)
        FGrid->Columns()->Add()->SetName(column.Name);
    FGrid->OnNewCollectionItem = [this](QObject *Item) { NewRow(Item); };
    FGrid->OnDrawMarker = [this](TDovCollectionView *, QPainter &Canvas, int ARow,
                                 const QRect &Rect) {
        // Rows without an item get no icon, and neither does any row while there is no schema
        // module.
        if (FGrid->GetItem(ARow) && dmSchema())
            DrawSchemaIcon(Canvas, Rect, FSetup.MarkerImage);
    };
    FGrid->OnConfirm = AskYesNo;
    FView = AddPropertyPanel(splitter, QStringLiteral("ovItemProps"), QStringLiteral("Additional"));
    // The hidden properties are ones that the grid shows as columns, so they do not appear a
    // second time in the panel.
    FView->SetHiddenProps(FSetup.HiddenProps);
    FGrid->SetObjectView(FView);
    splitter->addWidget(FGrid);
    splitter->addWidget(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    auto *popup = new QMenu(this);
    popup->addAction(AddPageAction(this, FSetup.AddName, FSetup.AddCaption, QString(),
                                   FSetup.AddImage, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { AddRow(); }));
    popup->addAction(AddPageAction(this, FSetup.DeleteName, FSetup.DeleteCaption, QString(),
                                   aiDeleteField, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteRow(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // Runs UpdateActions each time the event loop is about to wait, so no change of the buffer has
    // to report itself to the delete action.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmSchemaListProps::UpdateActions);
}

TfrmSchemaListProps::~TfrmSchemaListProps()
{
    // The views let go of the buffer before it goes.
    FGrid->SetObjectView(nullptr);
    // FBuffer is destroyed as a member, before the base class deletes the grid and the panel as
    // child widgets.
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

QAction *TfrmSchemaListProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

QString TfrmSchemaListProps::KindCaption() const
{
    // ItemClass must have an entry in the kinds table, as the result is used directly. The
    // constructor depends on this too.
    return SchemaObjectKindOf(FSetup.ItemClass)->PluralName;
}

// Null when nothing is edited or when the edited object is not of the collection class, for
// example a single item that LoadFromObject has not yet replaced by its collection. The class test
// is what makes the static_cast valid.
TSchemaItemsCollection *TfrmSchemaListProps::GetCollection() const
{
    QObject *edited = GetEditedObject();
    return edited && edited->metaObject()->inherits(FSetup.CollectionClass)
               ? static_cast<TSchemaItemsCollection *>(edited)
               : nullptr;
}

int TfrmSchemaListProps::GetImageIndex()
{
    return FSetup.PageImage;
}

// The page can be opened on one item or on the whole collection. An item is replaced by its
// collection as the edited object, and its index is kept to select the matching row at the end.
void TfrmSchemaListProps::LoadFromObject()
{
    SetHelpContext(FSetup.HelpTopic);
    QObject *edited = GetEditedObject();
    if (!edited)
        return;
    int current = -1;
    if (edited->metaObject()->inherits(FSetup.ItemClass)) {
        auto *item = static_cast<TSchemaCollectionItem *>(edited);
        current = item->Index();
        SetEditedObject(item->Collection());
    }
    TSchemaItemsCollection *collection = GetCollection();
    if (!collection)
        return;
    setWindowTitle(KindCaption());
    TDovProperties *props = PageProps(FSetup.PropsName);
    // The grid stays detached while the buffer is reloaded. The property set has to be in the
    // buffer before LoadFromCollection.
    FGrid->SetCollection(nullptr);
    FBuffer->SetProps(props);
    FBuffer->LoadFromCollection(collection, QString());
    FBuffer->OnApplyError = ApplyErrorReporter(this);
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props, ColumnNames(FSetup));
    LayoutColumns(FGrid, FSetup.Columns);
    // The buffer is loaded in the order of the collection, so an item with index 3 is found again
    // as buffer row 3. When the collection itself was opened, current is still -1 and no row is
    // selected here.
    if (current >= 0)
        FGrid->SelectItem(FBuffer->GetItem(current));
    // Comes after the panel has its properties and the grid its columns, because the domain page
    // looks things up in both.
    FillPickLists();
    // The flags are reset last, so that filling the controls does not count as an edit.
    FGrid->SetModified(false);
    FView->SetModified(false);
}

// Names are compared trimmed and in upper case, so "Price" and "PRICE" are duplicates. An
// exception leaves the schema as it was, because SaveToObject calls this before it writes
// anything.
void TfrmSchemaListProps::Validate() const
{
    QSet<QString> names;
    for (int i = 0; i < FBuffer->Count(); ++i) {
        const QString name = FBuffer->GetItem(i)->GetNode().GetValue(SListRowName).trimmed();
        if (name.isEmpty())
            throw EDatabaseError(SNameMustNotBeEmpty.arg(FSetup.ObjClass));
        if (names.contains(name.toUpper()))
            throw EDatabaseError(SDuplicateName.arg(FSetup.ObjClass, name));
        names.insert(name.toUpper());
    }
}

bool TfrmSchemaListProps::SaveToObject()
{
    // Pending cell edits are applied before Validate, which reads the names from the buffer.
    ApplyCellEdits(this);
    TSchemaItemsCollection *collection = GetCollection();
    // With no collection there is nothing to write, and that counts as success.
    if (!collection)
        return true;
    Validate();
    const bool applied = FBuffer->ApplyToCollection(collection, nullptr);
    FGrid->ReloadRows();
    // The notice names the collection, not an item, so this page's own ObjectChanged answers it
    // with false and leaves the buffer alone.
    NotifyChange(collection, nkRefresh, QString());
    FGrid->SetModified(false);
    FView->SetModified(false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    AfterSave();
    return applied;
}

void TfrmSchemaListProps::ClearEditor()
{
    // The panel and the grid let go before Clear removes the rows they show; the base class
    // follows last.
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
    FBuffer->Clear();
    TDovEditorForm::ClearEditor();
}

bool TfrmSchemaListProps::GetModified()
{
    return FGrid->GetModified() || FView->GetModified();
}

// An item counts only if it belongs to this very collection, compared by pointer. An item of the
// right class in another collection gives false, and so does null.
bool TfrmSchemaListProps::ContainsObject(QObject *AObject)
{
    const TSchemaItemsCollection *collection = GetCollection();
    return collection && AObject && AObject->metaObject()->inherits(FSetup.ItemClass) &&
           static_cast<TSchemaCollectionItem *>(AObject)->Collection() == collection;
}

// Callers get the schema object behind the current row, not the buffer row itself; without a
// current row the result is null.
QObject *TfrmSchemaListProps::GetCurrentObject()
{
    const auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetCurItem());
    return row ? row->GetSourceItem() : nullptr;
}

// A deletion removes the buffer row made from the object, and an addition creates one only if none
// exists, so a repeated notice adds no second row. Other kinds of change leave the buffer as it
// is. A deletion has to be reported while the item still names its collection, or ContainsObject
// turns it away.
bool TfrmSchemaListProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!ContainsObject(AObject))
        return false;
    TANodeCollectionItem *row = FBuffer->FindBySource(AObject);
    if (Kind == nkDeleted && row) {
        FGrid->DeleteItem(row);
    } else if (Kind == nkAdded && !row) {
        static_cast<TANodeCollectionItem *>(FBuffer->Add())->LoadFromItem(AObject);
        FGrid->ReloadRows();
    }
    return true;
}

QAction *TfrmSchemaListProps::GetAction(const QString &Name, QAction *Default)
{
    // New and Delete lead to the page's own row actions under the names in the setup. The schema
    // search keeps the caller's default, and any other name gets null.
    if (Name == SActionNew)
        return Action(QLatin1String(FSetup.AddName));
    if (Name == SActionDelete)
        return Action(QLatin1String(FSetup.DeleteName));
    return Name == SActionFindSchema ? Default : nullptr;
}

// Gives a new row a name made from the schema's template for ObjClass, such as "Domain", because
// Validate refuses rows without one. Items that are not buffer rows are passed over.
void TfrmSchemaListProps::NewRow(QObject *Item)
{
    if (auto *row = qobject_cast<TANodeCollectionItem *>(Item))
        row->MakeUniqueName(SListRowName,
                            dmSchema()->ExpandNameTemplate(FSetup.ObjClass, QString(), QString(),
                                                           QString(), QString(), nullptr));
}

void TfrmSchemaListProps::AddRow()
{
    FGrid->setFocus();
    FGrid->AddItem(true);
}

void TfrmSchemaListProps::DeleteRow()
{
    if (FGrid->GetCurItem())
        FGrid->DeleteCurItem(FSetup.DeleteQuestion);
}

// Looks at the number of rows only; DeleteRow itself checks that one of them is current.
void TfrmSchemaListProps::UpdateActions()
{
    Action(QLatin1String(FSetup.DeleteName))->setEnabled(FBuffer->Count() > 0);
}

// Domains.

TfrmDomainProps::TfrmDomainProps(QWidget *Parent)
    : TfrmSchemaListProps({&TDomain::staticMetaObject,
                           &TDomains::staticMetaObject,
                           QStringLiteral("DovDomainProps"),
                           QStringLiteral("Domain"),
                           {{QStringLiteral("Name"), QStringLiteral("Name"), 160},
                            {QStringLiteral("SqlFieldType"), QStringLiteral("Data type"), 120},
                            {QStringLiteral("Size"), QStringLiteral("Size"), 0}},
                           QStringLiteral("SQLFIELDTYPE;"),
                           "actAddDomain",
                           QStringLiteral("Add Domain"),
                           aiDomain,
                           "actDelDomain",
                           QStringLiteral("Delete Domain"),
                           SDeleteSelectedDomain,
                           19,
                           aiDomain,
                           1039},
                          Parent)
{
    // The base constructor has built the widgets under names shared by both pages, which are
    // replaced here. The pick lists cannot be filled yet: a virtual call from the base constructor
    // would not reach this class, so LoadFromObject does it.
    setObjectName(QStringLiteral("frmDomainProps"));
    Grid()->setObjectName(QStringLiteral("edtDomains"));
    ObjectView()->setObjectName(QStringLiteral("ovDomainProps"));
}

// Accepts a single domain as well as the whole collection, matching the two kinds of object
// LoadFromObject handles.
bool TfrmDomainProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && (AClass->inherits(&TDomain::staticMetaObject) ||
                      AClass->inherits(&TDomains::staticMetaObject));
}

// Runs after the buffer was written, so ApplyDomains works on the saved domains. Without a
// database schema the step is left out.
void TfrmDomainProps::AfterSave()
{
    if (TDatabaseSchema *schema = dmSchema()->DatabaseSchema())
        schema->ApplyDomains();
}

void TfrmDomainProps::FillPickLists()
{
    FillPickList(ObjectView()->Props()->FindItem(QStringLiteral("Enumeration")),
                 QStringLiteral("Enumeration"));
    // The type list is fetched from the engine profile on each load, so it follows the profile in
    // use at that moment. RequireProfile is called unconditionally, as the column needs its
    // values.
    auto *type =
        static_cast<TDovColumn *>(FindGridItem(Grid()->Columns(), QStringLiteral("SqlFieldType")));
    type->SetEditType(etValueList);
    TStringList types;
    dmSchema()->RequireProfile()->GetDomainSQLTypes(&types);
    type->SetValueList(types.ToStringList());
}

// Sequences.

TfrmSequenceProps::TfrmSequenceProps(QWidget *Parent)
    : TfrmSchemaListProps({&TSequence::staticMetaObject,
                           &TSequences::staticMetaObject,
                           QStringLiteral("DovSeqProps"),
                           QStringLiteral("Sequence"),
                           {{QStringLiteral("Name"), QStringLiteral("Name"), 160},
                            {QStringLiteral("InitialValue"), QStringLiteral("Initial value"), 100},
                            {QStringLiteral("Increment"), QStringLiteral("Increment"), 0}},
                           QStringLiteral("INITIALVALUE;INCREMENT;"),
                           "actAddSequence",
                           QStringLiteral("Add Sequence"),
                           aiSequence,
                           "actDelSequence",
                           QStringLiteral("Delete Sequence"),
                           SDeleteSelectedSequence,
                           25,
                           aiSequence,
                           1040},
                          Parent)
{
    // This page overrides neither AfterSave nor FillPickLists, so the empty versions of the base
    // class run for sequences.
    setObjectName(QStringLiteral("frmSequenceProps"));
    Grid()->setObjectName(QStringLiteral("edtSequences"));
    ObjectView()->setObjectName(QStringLiteral("ovSeqProps"));
}

// As with domains, one sequence or the whole collection will do; a null class gives false.
bool TfrmSequenceProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && (AClass->inherits(&TSequence::staticMetaObject) ||
                      AClass->inherits(&TSequences::staticMetaObject));
}
