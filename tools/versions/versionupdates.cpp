/*
 * Fills a two-column tree with the version updates of the open diagram's schema and runs the
 * commands on them. A row holds a guarded pointer to its update, so the commands start from
 * SelectedUpdates, which skips rows whose update is gone. Actions pass through Run, which deals
 * with what they throw, while object changes come in through ObjectNotify, which patches one row
 * or has RefreshList rebuild them all. Rows and updates are matched by pointer, and the host
 * supplies the diagram and carries out edits, deletes and questions.
 */
#include "tools/versions/versionupdates.h"

#include "tools/versions/applyupdates.h"
#include "tools/versions/checkpoints.h"
#include "tools/versions/versionshost.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/sqlcomment.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The update a row stands for; null once it is gone (a row may outlive its
// update until the list is rebuilt).
TDatabaseUpdate *RowUpdate(QTreeWidgetItem *Row)
{
    return Row ? Row->data(0, Qt::UserRole).value<QPointer<TDatabaseUpdate>>().data() : nullptr;
}

} // namespace

TfrmVersionUpdates::TfrmVersionUpdates(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVersionUpdates"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvUpdates = new QTreeWidget(this);
    lvUpdates->setObjectName(QStringLiteral("lvUpdates"));
    lvUpdates->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Description")});
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvUpdates->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(lvUpdates);
    // Builds one command of the list. Adding the action to the tree puts it in the context menu
    // and, with the shortcut context set here, limits its key to the time the tree or a child of
    // it has the focus.
    const auto action = [this](const char *Name, const QString &Caption, const QKeySequence &Key,
                               const std::function<void()> &Command) {
        auto *result = new QAction(Caption, this);
        result->setObjectName(QLatin1String(Name));
        result->setShortcut(Key);
        result->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Command is captured by value, since the parameter is gone by the time the action is
        // triggered.
        connect(result, &QAction::triggered, this, [this, Command] { Run(Command); });
        lvUpdates->addAction(result);
        return result;
    };
    actEdit =
        action("actEdit", QStringLiteral("Edit object"), QKeySequence(Qt::Key_Return), [this] {
            const QList<TDatabaseUpdate *> selected = SelectedUpdates();
            if (!selected.isEmpty())
                VersionsHost()->EditObject(selected.first());
        });
    actDelete = action("actDelete", QStringLiteral("Delete"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteSelected(); });
    actSendToEditor =
        action("actSendToEditor", QStringLiteral("Send to Script Editor"), QKeySequence(), [this] {
            const QString text = SelectedScriptsText();
            if (!text.isEmpty())
                VersionsHost()->OpenSQLText(text);
        });
    actViewChanges =
        action("actViewChanges", QStringLiteral("View Changes..."), QKeySequence(), [this] {
            const QList<TDatabaseUpdate *> selected = SelectedUpdates();
            // The empty test comes first, so that first() is not called on an empty list. No
            // selection and a failed comparison end in the same message.
            if (selected.isEmpty() ||
                !VersionsHost()->CompareVersionWithPrevious(selected.first()->GetVersion()))
                throw Exception(SCheckpointNotFound);
        });
    actRefresh = action("actRefresh", QStringLiteral("&Refresh Version Updates"),
                        QKeySequence(Qt::Key_F5), [this] { RefreshList(); });
    connect(lvUpdates, &QTreeWidget::itemDoubleClicked, actEdit, &QAction::trigger);
    connect(lvUpdates, &QTreeWidget::itemSelectionChanged, this,
            [this] { actSendToEditor->setEnabled(!SelectedUpdates().isEmpty()); });
}

// Called from Qt slots, and Qt does not support exceptions that leave a slot. EAbort ends a
// command without a message.
void TfrmVersionUpdates::Run(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Row must be the index of an existing row. The QPointer turns null when the update is destroyed,
// which is how RowUpdate notices a stale row.
void TfrmVersionUpdates::SetRow(int Row, TDatabaseUpdate *Update)
{
    QTreeWidgetItem *row = lvUpdates->topLevelItem(Row);
    row->setText(0, Update->GetVersionLabel());
    row->setText(1, Update->GetDescription());
    row->setData(0, Qt::UserRole, QVariant::fromValue(QPointer<TDatabaseUpdate>(Update)));
}

int TfrmVersionUpdates::RowOf(TDatabaseUpdate *Update) const
{
    for (int i = 0; i < lvUpdates->topLevelItemCount(); ++i) {
        if (RowUpdate(lvUpdates->topLevelItem(i)) == Update)
            return i;
    }
    return -1;
}

void TfrmVersionUpdates::RefreshList()
{
    // The update to keep is noted before clear() takes away the rows and their selection with
    // them.
    const QList<TDatabaseUpdate *> selected = SelectedUpdates();
    TDatabaseUpdate *keep = selected.isEmpty() ? nullptr : selected.first();
    lvUpdates->clear();
    TVersionsHost *host = VersionsHost();
    TDatabaseUpdates *updates = host ? DiagramSchema(host->Diagram())->GetUpdates() : nullptr;
    for (int i = 0; updates && i < updates->Count(); ++i) {
        // The constructor appends the new row to the tree, which then owns it, so its index is i.
        new QTreeWidgetItem(lvUpdates);
        SetRow(i, updates->GetItem(i));
    }
    const int row = keep ? RowOf(keep) : -1;
    if (lvUpdates->topLevelItemCount() > 0)
        lvUpdates->setCurrentItem(lvUpdates->topLevelItem(row >= 0 ? row : 0));
    // Set directly too, so that the state is right when the list is empty and no row was made
    // current.
    actSendToEditor->setEnabled(!SelectedUpdates().isEmpty());
}

bool TfrmVersionUpdates::ObjectNotify(QObject *Object, TObjectNotifyKind Kind, const QString &)
{
    if (Kind == nkRefresh && qobject_cast<TDatabaseUpdates *>(Object)) {
        RefreshList();
        return true;
    }
    // A refresh of the whole schema is for the other windows too.
    if (Kind == nkRefresh && qobject_cast<TDatabaseSchema *>(Object)) {
        RefreshList();
        return false;
    }
    auto *update = qobject_cast<TDatabaseUpdate *>(Object);
    if (!update)
        return false;
    // -1 when the update has no row, as for one just added.
    const int row = RowOf(update);
    switch (Kind) {
    case nkAdded:
    case nkRefresh:
        // Rebuilt as a whole, since a new update takes its place from the collection's order.
        RefreshList();
        return true;
    case nkChanged:
        if (row >= 0)
            SetRow(row, update);
        return true;
    case nkDeleted:
        // takeTopLevelItem hands the row over without freeing it, hence the delete. For row -1 it
        // returns null, and the delete does nothing.
        delete lvUpdates->takeTopLevelItem(row);
        return true;
    case nkLocate:
        if (row >= 0) {
            lvUpdates->setCurrentItem(lvUpdates->topLevelItem(row));
            window()->raise();
        }
        return row >= 0;
    default:
        return false;
    }
}

QList<TDatabaseUpdate *> TfrmVersionUpdates::SelectedUpdates() const
{
    QList<TDatabaseUpdate *> updates;
    // Walks the rows from top to bottom, so the result is in list order whatever order the rows
    // were selected in.
    for (int i = 0; i < lvUpdates->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvUpdates->topLevelItem(i);
        if (TDatabaseUpdate *update = RowUpdate(row); update && row->isSelected())
            updates.append(update);
    }
    return updates;
}

void TfrmVersionUpdates::DeleteSelected()
{
    const QList<TDatabaseUpdate *> selected = SelectedUpdates();
    if (selected.isEmpty())
        throw Exception(SUpdateNotSelected);
    TVersionsHost *host = VersionsHost();
    if (selected.size() == 1) {
        // The position is noted before the row goes, so that the update moving up into it can be
        // made current. Deleting row 1 of 3 leaves 2 rows and picks the new row 1; deleting row 2
        // leaves none at that index, and no row is made current.
        const int row = RowOf(selected.first());
        if (host->DeleteObject(selected.first(), true)) {
            RefreshList();
            lvUpdates->setCurrentItem(
                row < lvUpdates->topLevelItemCount() ? lvUpdates->topLevelItem(row) : nullptr);
        }
        return;
    }
    // Several go after one question, each through the document's delete
    // command so that open editors are told and the document is modified.
    if (host->Ask(QMessageBox::Question, SDeleteSelectedUpdates,
                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        // The loop walks the list copied above, so rows that ObjectNotify takes out meanwhile do
        // not disturb it.
        for (TDatabaseUpdate *update : selected)
            host->DeleteObject(update, false);
    }
    RefreshList();
}

QString TfrmVersionUpdates::SelectedScriptsText() const
{
    // Each update gives its label and description as comments and then its script, each part ended
    // by a line break; one more break leaves a blank line between two updates. Without a selection
    // the text stays empty, which makes the send command do nothing.
    QString text;
    for (TDatabaseUpdate *update : SelectedUpdates()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        // A description of several lines stays a comment, line by line.
        const QString comment = QStringLiteral("--%s");
        text += CommentLines(comment, update->GetVersionLabel()) + QStringLiteral("\r\n") +
                CommentLines(comment, update->GetDescription()) + QStringLiteral("\r\n") +
                update->GetSQLScript() + QStringLiteral("\r\n");
    }
    return text;
}
