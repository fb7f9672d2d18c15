// The object assistant under the tree: a read-only inspector of one object
// or a grid of a table's part collection, with its pop-up menu.
#include "app/tree/schematreeview.h"

#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeparts.h"

#include "schema/model/schemaobjects.h"
#include "ui/editors/editorkinds.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Builds the assistant panel once and fills it from the object handed to ShowAssistant.
// CreateAssistant makes the two views, stacked so that one shows at a time, and their menu. The
// menu's kind entries, the refresh and the panel's expansion all end in ShowAssistant, which picks
// the view, its property set and the caption. FAssistObject keeps the object between calls; for a
// part collection it keeps the table that owns it, so that another part can be chosen afterwards.
const std::pair<const char *, int> AssistKindItems[] = {
    {"Show &General", 0},     {"Show &Fields", 1},    {"Show &Indices", 2},
    {"Show &Constraints", 4}, {"Show &Relations", 5}, {"Show &Triggers", 3}};

// The set that shows Obj (a collection: its items' set; relations theirs).
TDovProperties *AssistProps(const QObject *Obj, const QMetaObject *ItemClass)
{
    TdmSchema *module = dmSchema();
    if (ItemClass == &TRelation::staticMetaObject)
        return module->FindPropsComponent(QStringLiteral("RelationProps"));
    // A view is a table definition too, so its class cannot tell it apart; GetIsView does. The
    // grid passes a null Obj, which fails the cast and leaves the choice to ItemClass.
    if (const auto *table = qobject_cast<const TTableDefinition *>(Obj);
        table && table->GetIsView())
        return module->FindPropsComponent(QStringLiteral("DovViewProps"));
    return module->PropertySets()->FindByClass(ItemClass);
}

} // namespace

// Must run before the other methods of the assistant, which use the widgets and actions made here.
// The closing ShowAssistant(nullptr) sets the empty state and needs both views, the page stack and
// the caption label to exist.
void TfrmSchemaTreeView::CreateAssistant(QSplitter *Splitter)
{
    FAssist = new TAssistPanel(Splitter);
    FAssistCaption = FAssist->Caption();
    auto *layout = new QVBoxLayout(FAssist->Body());
    layout->setContentsMargins(0, 0, 0, 0);
    FAssistPages = new QStackedWidget(FAssist->Body());
    layout->addWidget(FAssistPages);
    FInspector = new TDovObjectView(FAssistPages);
    FInspector->setObjectName(QStringLiteral("ovAssist"));
    FInspector->SetShowReadOnlyProps(true);
    FInspector->SetShowPrivateProps(true);
    FInspector->SetSorted(true);
    FInspector->SetByCategory(true);
    FInspector->SetDesignReadOnly(true);
    FInspector->SetReadOnly(true);
    FGrid = new TDovCollectionView(FAssistPages);
    FGrid->setObjectName(QStringLiteral("cvAssist"));
    FGrid->SetReadOnly(true);
    // Captioned columns as wide as their texts, none cut off.
    FGrid->SetShowOptions((FGrid->ShowOptions() | soHeader) &
                          ~TDovListViewShowOptions(soAutoWidth));
    FAssistPages->addWidget(FInspector);
    FAssistPages->addWidget(FGrid);
    FAssist->OnExpanded = [this] { ShowAssistant(FModel->GetSelectedObject()); };

    FAssistPopup = new QMenu(this);
    FAssistPopup->setObjectName(QStringLiteral("popAssist"));
    const auto make = [this](const QString &Caption, const QKeySequence &Key,
                             std::function<void()> Command) {
        auto *action = new QAction(Caption, this);
        action->setShortcut(Key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
        // Adding the action to the body gives its shortcut a scope: Return or Ctrl+R works while
        // the focus is inside the panel's body and is left alone elsewhere.
        FAssist->Body()->addAction(action);
        FAssistPopup->addAction(action);
        return action;
    };
    actEditObject = make(QStringLiteral("Edit Object"), QKeySequence(Qt::Key_Return), [this] {
        // The refresh comes first so that an item no longer valid is dropped before it could be
        // edited. In the grid the target is the current item, not the table.
        RefreshAssistant();
        QObject *target = FAssistObject;
        if (FAssistPages->currentWidget() == FGrid)
            target = FGrid->GetCurItem();
        if (IsValidSchemaObject(target))
            dmSchema()->EditObject(target, true);
    });
    actShowInTree = make(QStringLiteral("Show in Schema treeview"),
                         QKeySequence(Qt::CTRL | Qt::Key_Up), [this] {
                             if (FocusObject(FAssistObject))
                                 FTree->setFocus();
                         });
    actRefreshAssistant = make(QStringLiteral("Refresh Assistant"),
                               QKeySequence(Qt::CTRL | Qt::Key_R), [this] { RefreshAssistant(); });
    FAssistPopup->addSeparator();
    FAssistKinds = new QActionGroup(this);
    for (const auto &[caption, kind] : AssistKindItems) {
        QAction *action = FAssistPopup->addAction(QString::fromLatin1(caption));
        action->setCheckable(true);
        action->setChecked(kind == FAssistKind);
        // The kind travels with the action, because menu order and kind numbers differ: Triggers
        // stands last but is kind 3, while Constraints is kind 4.
        action->setData(kind);
        FAssistKinds->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { SetAssistantKind(kind); });
    }
    for (QWidget *view : {static_cast<QWidget *>(FInspector), static_cast<QWidget *>(FGrid)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint Position) {
            FAssistPopup->popup(view->mapToGlobal(Position));
        });
    }
    connect(FAssistPopup, &QMenu::aboutToShow, this, [this] { AssistantPopupAboutToShow(); });
    ShowAssistant(nullptr);
}

void TfrmSchemaTreeView::AssistantPopupAboutToShow()
{
    const bool current = FAssistObject != nullptr;
    for (QAction *action : {actEditObject, actShowInTree, actRefreshAssistant})
        action->setEnabled(current);
    for (QAction *action : FAssistKinds->actions()) {
        // The kinds apply only to a table; for other objects the entries are hidden, while
        // FAssistKind keeps the choice for the next table.
        action->setVisible(FAssistHasParts);
        action->setChecked(action->data().toInt() == FAssistKind);
    }
}

bool TfrmSchemaTreeView::AssistantCollapsed() const
{
    return FAssist->Collapsed();
}

void TfrmSchemaTreeView::SetAssistantCollapsed(bool Value)
{
    FAssist->SetCollapsed(Value);
}

void TfrmSchemaTreeView::SetAssistantKind(int Kind)
{
    FAssistKind = Kind;
    // If a part collection was on show, FAssistObject is its table, so the call now takes the
    // table's path and the new kind takes effect.
    ShowAssistant(FAssistObject);
}

void TfrmSchemaTreeView::RefreshAssistant()
{
    if (FAssistObject && qobject_cast<TSchemaCollectionItem *>(FAssistObject) &&
        !IsValidSchemaObject(FAssistObject))
        FAssistObject = nullptr;
    ShowAssistant(FAssistObject);
}

void TfrmSchemaTreeView::ShowAssistant(QObject *Obj)
{
    const auto showNothing = [this] {
        FAssistObject = nullptr;
        FAssistItemId = -1;
        FAssistHasParts = false;
        // Both views let go of their data, not just the visible one, so neither keeps showing an
        // object that is no longer current.
        FInspector->LoadProperties(nullptr, nullptr);
        FGrid->SetCollection(nullptr);
        FAssistPages->setCurrentWidget(FInspector);
        FAssistCaption->setText(SNoObjectSelected);
    };
    auto *part = qobject_cast<TTableDefItemsCollection *>(Obj);
    if (!dmSchema() || !Obj ||
        !(qobject_cast<TSchemaCollectionItem *>(Obj) || (part && part->GetTableDef()))) {
        showNothing();
        return;
    }
    FAssistObject = part ? part->GetTableDef() : Obj;
    bool isPart = false;
    // A part collection is shown as it is. For a table FAssistKind selects what to show; for other
    // items the kind is 0, whatever the menu says.
    QObject *shown =
        part ? part
             : GetTablePart(FAssistObject, qobject_cast<TTableDefinition *>(Obj) ? FAssistKind : 0,
                            isPart);
    FAssistHasParts = part || qobject_cast<TTableDefinition *>(FAssistObject);
    const auto *named = qobject_cast<TSchemaCollectionItem *>(FAssistObject.data());
    const QString name = named ? named->GetName() : QString();
    if (auto *collection = qobject_cast<TCollection *>(shown)) {
        TDovProperties *props = AssistProps(nullptr, collection->ItemClass());
        // The default columns of that kind of collection.
        const QString columns = GetDefaultGridColumns(collection);
        TDovColumns *gridColumns = FGrid->Columns();
        gridColumns->BeginUpdate();
        gridColumns->Clear();
        // Here name is a column's name and hides the object's name outside the loop. A list such
        // as A;B; gives two columns, as empty parts are skipped.
        for (const QString &name : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            gridColumns->Add()->SetName(name);
        gridColumns->EndUpdate();
        FGrid->BindCollection(collection, props, columns);
        FGrid->Columns()->RebuildVisible();
        // Each column is fitted first and then widened when its caption needs more: a caption 60
        // pixels wide asks for at least 68, so a column of 40 becomes 68 and one of 90 stays.
        for (int i = 0; i < FGrid->GetColCount(); ++i) {
            FGrid->FitColumnWidth(i);
            TDovColumn *column = gridColumns->GetVisibleColumn(i);
            const int caption = FGrid->fontMetrics().horizontalAdvance(column->Caption()) + 8;
            if (column->Width() < caption)
                column->SetWidth(caption);
        }
        FAssistCaption->setText((props ? props->GetDisplayName() : QString()) +
                                QStringLiteral(": ") + name);
        FAssistPages->setCurrentWidget(FGrid);
        return;
    }
    // A relation is inspected through its relationship. The swap comes before the cast and the
    // choice of property set, so both work on the relationship; if there is none, the panel is
    // emptied.
    if (auto *relation = qobject_cast<TRelation *>(shown))
        shown = relation->GetRelationship();
    auto *item = qobject_cast<TSchemaCollectionItem *>(shown);
    if (!item) {
        showNothing();
        return;
    }
    FAssistItemId = item->GetItemID();
    TDovProperties *props = AssistProps(item, item->metaObject());
    FInspector->LoadProperties(item, props);
    FAssistCaption->setText((props ? props->GetDisplayName() : QString()) + QStringLiteral(": ") +
                            item->GetName());
    FAssistPages->setCurrentWidget(FInspector);
}
