#include "app/pages/objects/schemalistprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemamessages.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/sequence.h"
#include "ui/controls/action.h"
#include "ui/controls/imagelist.h"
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

QString ColumnNames(const TSchemaListSetup &Setup)
{
    QString names;
    for (const auto &column : Setup.Columns)
        names += column.Name.toUpper() + QLatin1Char(';');
    return names;
}

} // namespace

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
      FBuffer(std::make_unique<TANodeCollection>(Setup.Caption, nullptr, nullptr))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtItems"));
    TDovListViewShowOptions options = soVerticalGrid | soHorizontalGrid | soHeader | soMarker |
                                      soRowSelect | soAlwaysShowEditor | soAutoWidth | soRowMoved |
                                      soColSizing;
    if (AppOptions()->FTabKeyInGrid)
        options |= soTabs;
    FGrid->SetShowOptions(options);
    FGrid->SetAutoAddRow(arFirst);
    for (const auto &column : FSetup.Columns)
        FGrid->Columns()->Add()->SetName(column.Name);
    FGrid->OnNewCollectionItem = [this](QObject *Item) { NewRow(Item); };
    FGrid->OnDrawMarker = [this](TDovCollectionView *, QPainter &Canvas, int ARow,
                                 const QRect &Rect) {
        if (!FGrid->GetItem(ARow) || !dmSchema())
            return;
        const TDovImageList *icons = dmSchema()->SchemaIcons();
        icons->Draw(Canvas, Rect.left() + (Rect.width() - icons->Width()) / 2,
                    Rect.top() + (Rect.height() - icons->Height()) / 2, FSetup.MarkerImage);
    };
    FGrid->OnConfirm = [](const QString &Text) {
        return dmSchema()->Ask(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovItemProps"));
    FView->SetCaption(QStringLiteral("Additional"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    FView->SetByCategory(true);
    FView->SetAutoBuildCategories(true);
    FView->SetHideEmptyCategory(true);
    FView->SetHiddenProps(FSetup.HiddenProps);
    FGrid->SetObjectView(FView);
    splitter->addWidget(FGrid);
    splitter->addWidget(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    auto *popup = new QMenu(this);
    popup->addAction(AddAction(FSetup.AddName, FSetup.AddCaption, FSetup.AddImage,
                               QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { AddRow(); }));
    popup->addAction(AddAction(FSetup.DeleteName, FSetup.DeleteCaption, aiDeleteField,
                               QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteRow(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmSchemaListProps::UpdateActions);
}

TfrmSchemaListProps::~TfrmSchemaListProps()
{
    // The views let go of the buffer before it goes.
    FGrid->SetObjectView(nullptr);
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

TDovAction *TfrmSchemaListProps::AddAction(const QString &Name, const QString &Caption, int Image,
                                           const QKeySequence &Key,
                                           const std::function<void()> &Command)
{
    auto *action = new TDovAction(Caption, this);
    action->setObjectName(Name);
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (dmSchema()) {
        action->SetImages(dmSchema()->Images());
        action->SetImageIndex(Image);
    }
    connect(action, &QAction::triggered, this, [this, Command] { RunCommand(this, Command); });
    addAction(action);
    FActions.append(action);
    return action;
}

QAction *TfrmSchemaListProps::Action(const QString &Name) const
{
    for (TDovAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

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
    setWindowTitle(FSetup.Caption);
    TDovProperties *props = PageProps(FSetup.PropsName);
    FGrid->SetCollection(nullptr);
    FBuffer->SetProps(props);
    FBuffer->LoadFromCollection(collection, QString());
    FBuffer->OnApplyError = ApplyErrorReporter(this);
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props, ColumnNames(FSetup));
    LayoutColumns(FGrid, FSetup.Columns);
    if (current >= 0)
        FGrid->SelectItem(FBuffer->GetItem(current));
    FillPickLists();
    FGrid->SetModified(false);
    FView->SetModified(false);
}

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
    FGrid->ApplyEdit();
    TSchemaItemsCollection *collection = GetCollection();
    if (!collection)
        return true;
    Validate();
    const bool applied = FBuffer->ApplyToCollection(collection, nullptr);
    FGrid->ReloadRows();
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
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
    FBuffer->Clear();
    TDovEditorForm::ClearEditor();
}

bool TfrmSchemaListProps::GetModified()
{
    return FGrid->Modified() || FView->Modified();
}

bool TfrmSchemaListProps::ContainsObject(QObject *AObject)
{
    const TSchemaItemsCollection *collection = GetCollection();
    return collection && AObject && AObject->metaObject()->inherits(FSetup.ItemClass) &&
           static_cast<TSchemaCollectionItem *>(AObject)->Collection() == collection;
}

QObject *TfrmSchemaListProps::GetCurrentObject()
{
    const auto *row = qobject_cast<TANodeCollectionItem *>(FGrid->GetCurItem());
    return row ? row->GetSourceItem() : nullptr;
}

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
    if (Name == SActionNew)
        return Action(FSetup.AddName);
    if (Name == SActionDelete)
        return Action(FSetup.DeleteName);
    return Name == SActionFindSchema ? Default : nullptr;
}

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

void TfrmSchemaListProps::UpdateActions()
{
    Action(FSetup.DeleteName)->setEnabled(FBuffer->Count() > 0);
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
                           QStringLiteral("actAddDomain"),
                           QStringLiteral("Add Domain"),
                           aiDomain,
                           QStringLiteral("actDelDomain"),
                           QStringLiteral("Delete Domain"),
                           SDeleteSelectedDomain,
                           19,
                           aiDomain,
                           1039,
                           SDomainsCaption},
                          Parent)
{
    setObjectName(QStringLiteral("frmDomainProps"));
    Grid()->setObjectName(QStringLiteral("edtDomains"));
    ObjectView()->setObjectName(QStringLiteral("ovDomainProps"));
}

bool TfrmDomainProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && (AClass->inherits(&TDomain::staticMetaObject) ||
                      AClass->inherits(&TDomains::staticMetaObject));
}

void TfrmDomainProps::AfterSave()
{
    if (TDatabaseSchema *schema = dmSchema()->DatabaseSchema())
        schema->ApplyDomains();
}

void TfrmDomainProps::FillPickLists()
{
    FillPickList(ObjectView()->Props()->FindItem(QStringLiteral("Enumeration")),
                 QStringLiteral("Enumeration"));
    auto *type =
        static_cast<TDovColumn *>(FindGridItem(Grid()->Columns(), QStringLiteral("SqlFieldType")));
    type->SetEditType(etValueList);
    FillPickList(type, QStringLiteral("SqlFieldType"));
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
                           QStringLiteral("actAddSequence"),
                           QStringLiteral("Add Sequence"),
                           aiSequence,
                           QStringLiteral("actDelSequence"),
                           QStringLiteral("Delete Sequence"),
                           SDeleteSelectedSequence,
                           25,
                           aiSequence,
                           1040,
                           SSequencesCaption},
                          Parent)
{
    setObjectName(QStringLiteral("frmSequenceProps"));
    Grid()->setObjectName(QStringLiteral("edtSequences"));
    ObjectView()->setObjectName(QStringLiteral("ovSeqProps"));
}

bool TfrmSequenceProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && (AClass->inherits(&TSequence::staticMetaObject) ||
                      AClass->inherits(&TSequences::staticMetaObject));
}
