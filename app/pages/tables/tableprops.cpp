/*
 * Shows one table's own properties in a property grid and edits them live. Loading fills FNode
 * from the table and shows that node in the grid, and from then on each value set in a cell is
 * also handed to the table through WriteThrough. SaveToObject therefore finishes an open cell
 * edit, registers a changed category, applies the node and clears the grid's modified flag.
 */
#include "app/pages/tables/tableprops.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/text/exceptions.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include <QVBoxLayout>

namespace {

const QString STableProps = QStringLiteral("DovTableProps");
const QString SCategory = QStringLiteral("Category");

} // namespace

TfrmTableProps::TfrmTableProps(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmTableProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new TDovObjectView(this);
    FView->setObjectName(QStringLiteral("ovTableProps"));
    FView->SetCaption(QStringLiteral("Table Properties"));
    FView->SetByCategory(true);
    FView->SetAutoBuildCategories(true);
    FView->SetHiddenProps(QStringLiteral("TABLENAME;"));
    FView->SetNameColWidth(100);
    FView->SetMaxEditorWidth(300);
    FView->OnSetCellText = [this](TDovGridView *, int, int ARow, QString &Text) {
        WriteThrough(ARow, Text);
    };
    layout->addWidget(FView);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FView);
}

TfrmTableProps::~TfrmTableProps() = default;

// Classes derived from TTableDefinition pass as well, and a null class gives false. Views are told
// apart only in CanEditObject, because that flag sits on the object and not on its class.
bool TfrmTableProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && AClass->inherits(&TTableDefinition::staticMetaObject);
}

bool TfrmTableProps::CanEditObject(QObject *AObject)
{
    const auto *table = qobject_cast<TTableDefinition *>(AObject);
    return table && !table->GetIsView();
}

TTableDefinition *TfrmTableProps::GetTable() const
{
    return qobject_cast<TTableDefinition *>(GetEditedObject());
}

int TfrmTableProps::GetImageIndex()
{
    return aiTable;
}

void TfrmTableProps::FillCategoryPickList()
{
    FillPickList(FView->Props()->FindItem(SCategory), SCategory);
}

// The order matters: the node is filled before the grid shows it, and the category row is looked
// up for its pick list only after LoadNode. The modified flag is cleared once the values are in,
// so a freshly opened page does not count as changed.
void TfrmTableProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TTableDefinition *table = GetTable();
    if (!table)
        throw Exception(STableNotExists);
    setWindowTitle(STableCaption.arg(table->GetDisplayName()));
    TDovProperties *props = PageProps(STableProps);
    FNode.LoadFromItem(table, props, QString());
    FView->LoadNode(table, &FNode, props);
    FillCategoryPickList();
    FView->RefreshProps(true, false);
    FView->SetModified(false);
    FView->setFocus();
}

// ARow counts visible rows. A row without property info has nothing to write and is skipped. The
// command captures the name and text by value, so it does not depend on the grid row.
void TfrmTableProps::WriteThrough(int ARow, const QString &Text)
{
    TTableDefinition *table = GetTable();
    const TDovPropItem *row = FView->Props()->GetVisibleItem(ARow);
    if (!table || !row || !row->PropInfo())
        return;
    const QString name = row->Name();
    RunCommand(this, [table, name, Text] {
        table->SetPropValue(name, Text);
        // The document holds the change from now on, so closing asks to save.
        dmSchema()->SetModified();
    });
}

bool TfrmTableProps::SaveToObject()
{
    ApplyCellEdits(this);
    TTableDefinition *table = GetTable();
    if (!table)
        throw Exception(STableNotExists);
    // Read before the node is applied and kept in a local, because the notification at the end
    // depends on it too.
    const bool categoryChanged = FNode.IsModified(SCategory);
    if (categoryChanged) {
        CategoryList()->AddCategory(FNode.GetValue(SCategory));
        FillCategoryPickList();
    }
    const bool applied = FNode.ApplyToItem(table, nullptr, ApplyErrorReporter(this));
    FView->BindNode(table, &FNode);
    FView->SetModified(false);
    // The schema tree files the table under its category again.
    if (categoryChanged)
        NotifyChange(table, nkChanged, QStringLiteral("Name"));
    return applied;
}

void TfrmTableProps::ClearEditor()
{
    FView->BindNode(nullptr, nullptr);
    TDovEditorForm::ClearEditor();
}

bool TfrmTableProps::GetModified()
{
    return FView->GetModified();
}

// True only for a change other than deletion to the edited table itself.
bool TfrmTableProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The editor closes without a save question.
        FView->SetModified(false);
        return false;
    }
    return true;
}

QAction *TfrmTableProps::GetAction(const QString &Name, QAction *Default)
{
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}
