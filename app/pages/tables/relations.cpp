/*
 * Lists the relationships of one table, each row being the TRelation end that belongs to this
 * table. The grid is bound directly to the table's own collection, with no buffer between, so
 * there is nothing to save. The commands go from the current row to its TRelationship and hand
 * that to the schema module, which adds, edits or deletes it. ObjectChanged keeps the list in step
 * with deletions made elsewhere and closes the page when its table goes.
 */
#include "app/pages/tables/relations.h"

#include "app/common/appimages.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString SRelationsCaption = QStringLiteral("Relations");

struct TRelationColumn
{
    const char *Name;
    const char *Caption;
};
// Name identifies the column and Caption is its heading: "KeyFields" appears as "Key Fields". The
// order here is the order in the grid.
const TRelationColumn RelationColumns[] = {{"Name", "Name"},
                                           {"KeyFields", "Key Fields"},
                                           {"ForeignTable", "Foreign Table"},
                                           {"ForeignKeyFields", "Foreign Key Fields"}};

} // namespace

TfrmRelations::TfrmRelations(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmRelations"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FGrid = new TDovCollectionView(this);
    FGrid->setObjectName(QStringLiteral("edtRelations"));
    FGrid->SetCaption(QStringLiteral("Relations:"));
    SetListGridOptions(FGrid);
    FGrid->SetNumberedRow(nrAscending);
    // Rows are not created or edited in place; new ones come from NewRelation.
    FGrid->SetAutoAddRow(arNone);
    FGrid->SetReadOnly(true);
    for (const TRelationColumn &column : RelationColumns) {
        TDovColumn *added = FGrid->Columns()->Add();
        added->SetName(QString::fromLatin1(column.Name));
        added->SetCaption(QString::fromLatin1(column.Caption));
        added->SetReadOnly(true);
        added->SetWidthQuietly(130);
    }
    FGrid->OnDrawMarker = [this](TDovCollectionView *, QPainter &Canvas, int ARow,
                                 const QRect &Rect) {
        // The icon shows which side this table takes in the row's relationship. An item that is
        // not a TRelation gets no icon.
        if (auto *end = qobject_cast<TRelation *>(FGrid->GetItem(ARow)))
            DrawSchemaIcon(Canvas, Rect,
                           end->GetSide() == rsMaster ? MasterEndImage : DetailEndImage);
    };
    // A moved row changes the order of the lines on every diagram page.
    FGrid->OnRowMoved = [this](TDovCollectionView *, int, int, bool &) {
        // The zero timer puts the work off until control is back in the event loop, after the grid
        // has finished its move. With the page as context, the call is dropped if the page is
        // destroyed first.
        QTimer::singleShot(0, this, [] {
            // There may be no diagram; the document is marked as modified either way.
            if (TDiagram *diagram = dmSchema()->Diagram())
                diagram->UpdateLayout();
            dmSchema()->SetModified();
        });
    };
    OnGridDoubleClick(FGrid, [this] { EditRelation(); });
    layout->addWidget(FGrid, 1);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popRelations"));
    popup->addAction(AddPageAction(this, "actNewRelation", QStringLiteral("New Relation"),
                                   QStringLiteral("Add a Relationship"), aiNewRelation,
                                   QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { NewRelation(); }));
    popup->addAction(AddPageAction(this, "actEditRelation", QStringLiteral("Edit Relation"),
                                   QStringLiteral("Edit Selected Relationship"), aiEditRelation,
                                   QKeySequence(Qt::CTRL | Qt::Key_Return),
                                   [this] { EditRelation(); }));
    popup->addAction(AddPageAction(this, "actDeleteRelation", QStringLiteral("Delete Relation"),
                                   QStringLiteral("Delete Selected Relationship"), aiDeleteItem,
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteRelation(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // Refreshes the actions whenever the event loop is about to wait, so no command has to do it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmRelations::UpdateActions);
}

// The collection is the edited object, not the page's property, so the grid only lets go of it.
TfrmRelations::~TfrmRelations()
{
    FGrid->SetCollection(nullptr);
}

// Compared by exact class: the page opens for the collection of relations, not for a single one.
bool TfrmRelations::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TRelations::staticMetaObject;
}

int TfrmRelations::GetImageIndex()
{
    return aiTable;
}

QAction *TfrmRelations::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

TRelations *TfrmRelations::GetRelations() const
{
    return qobject_cast<TRelations *>(GetEditedObject());
}

// Null when the grid has no current row; the commands rely on this instead of testing the grid
// themselves.
TRelation *TfrmRelations::CurrentEnd() const
{
    return qobject_cast<TRelation *>(FGrid->GetCurItem());
}

// Without a collection the load ends quietly, but a collection without a table raises. That
// happens before the grid is bound, so a refused load shows no rows.
void TfrmRelations::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TRelations *relations = GetRelations();
    if (!relations)
        return;
    FTable = relations->GetTableDef();
    if (!FTable)
        throw Exception(STableNotExists);
    FGrid->SetCollection(relations);
    setWindowTitle(STableCaption.arg(FTable->GetDisplayName()) + QStringLiteral(" - ") +
                   SRelationsCaption);
}

void TfrmRelations::ClearEditor()
{
    FGrid->SetCollection(nullptr);
    FTable = nullptr;
    TDovEditorForm::ClearEditor();
}

// Only deletions matter, and true means that this page was concerned.
bool TfrmRelations::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || !FTable || Kind != nkDeleted)
        return false;
    if (AObject == FTable || AObject == GetRelations()) {
        CloseWithoutAsking(this);
        return true;
    }
    auto *rel = qobject_cast<TRelationship *>(AObject);
    // The relationship is matched through its two ends, so it must still know its tables when the
    // deletion is reported. One between two other tables is ignored.
    if (!rel || (rel->GetTable(rsDetail) != FTable && rel->GetTable(rsMaster) != FTable))
        return false;
    FGrid->ReloadRows();
    return true;
}

// Hands out the whole relationship rather than the end in the row, the same object that the edit
// and delete commands work on.
QObject *TfrmRelations::GetCurrentObject()
{
    TRelation *end = CurrentEnd();
    return end ? end->GetRelationship() : nullptr;
}

// New, edit and delete map to this page's actions, the two find commands keep their default, and
// any other name gets null.
QAction *TfrmRelations::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionNew)
        return Action(QStringLiteral("actNewRelation"));
    if (Name == SActionEdit)
        return Action(QStringLiteral("actEditRelation"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDeleteRelation"));
    return Name == SActionFindSchema || Name == SActionFindDiagram ? Default : nullptr;
}

// Does nothing when no table is loaded or the table has no schema. Only this table is named; the
// other side is left open for the relationship's own page.
void TfrmRelations::NewRelation()
{
    TDatabaseSchema *schema = FTable ? FTable->GetSchema() : nullptr;
    if (!schema)
        return;
    TRelationship *rel = schema->GetRelationships()->AddRelationship(FTable->GetName(), QString());
    dmSchema()->AddNewObject(rel, true);
}

void TfrmRelations::EditRelation()
{
    if (TRelation *end = CurrentEnd())
        dmSchema()->EditObject(end->GetRelationship(), true);
}

void TfrmRelations::DeleteRelation()
{
    TRelation *end = CurrentEnd();
    // Rows are reloaded only when the deletion went through. After the call end is not used again,
    // since it may have gone with its relationship.
    if (end && dmSchema()->DeleteObject(end->GetRelationship(), true, true, true, true))
        FGrid->ReloadRows();
}

void TfrmRelations::UpdateActions()
{
    // The collection is null before a load and after ClearEditor, while this still runs. The test
    // is for rows, not for a current row, which the commands check through CurrentEnd.
    const bool rows = GetRelations() && GetRelations()->Count() > 0;
    Action(QStringLiteral("actEditRelation"))->setEnabled(rows);
    Action(QStringLiteral("actDeleteRelation"))->setEnabled(rows);
}
