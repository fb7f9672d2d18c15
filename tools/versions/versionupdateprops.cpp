/*
 * Edits the description and SQL script of one version update. Loading copies both texts into the
 * editors and clears their modified marks, which are all that GetModified looks at. Saving writes
 * the texts back, clears the marks again, passes the description on to the version history and
 * notifies the other editors. The file commands and the console work on the text in the script
 * editor, not on the stored script.
 */
#include "tools/versions/versionupdateprops.h"

#include "tools/versions/checkpoints.h"
#include "tools/versions/versionshost.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

TfrmVersionUpdateProps::TfrmVersionUpdateProps()
{
    setObjectName(QStringLiteral("frmVersionUpdateProps"));
    SetHelpContext(1046);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    form->addRow(QStringLiteral("Version:"), lblVersion);
    edtDescription = new QPlainTextEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setMaximumHeight(60);
    form->addRow(QStringLiteral("Description:"), edtDescription);
    layout->addLayout(form);
    edtUpdateScript = new QPlainTextEdit(this);
    edtUpdateScript->setObjectName(QStringLiteral("edtUpdateScript"));
    layout->addWidget(edtUpdateScript, 1);
    // The script is an SQL editor from the start: the file commands of the
    // tool bar are bound to it as the page is shown.
    InstallSyntaxEditor(this, edtUpdateScript, 1, true, VersionsHost()->SyntaxEditorEnvironment());
    actOpenConsole = new QAction(QStringLiteral("Open in SQL Console"), this);
    actOpenConsole->setObjectName(QStringLiteral("actOpenConsole"));
    actInsertHeader = new QAction(QStringLiteral("Insert SQL Script Header"), this);
    actInsertHeader->setObjectName(QStringLiteral("actInsertHeader"));
    connect(actOpenConsole, &QAction::triggered, this, [this] {
        TVersionsHost *host = VersionsHost();
        // Looked up at each use, so a change of the default connection takes effect without
        // reopening the page.
        TDovDatabaseDescription *database = host->DefaultDatabase();
        if (!database) {
            QMessageBox::critical(this, windowTitle(), SSelectValidConnection);
            return;
        }
        host->OpenSQLConsole(database, edtUpdateScript->toPlainText());
    });
    // The pop-up menu: the header, and the text saved to or opened from a
    // file.
    edtUpdateScript->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtUpdateScript, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // The menu can live on the stack because exec blocks until it closes. It does not own the
        // actions added to it, so they outlive it.
        QMenu menu;
        menu.addAction(actInsertHeader);
        menu.addSeparator();
        // Goes through GetAction, so the commands are the ones aimed at the script editor. A
        // command the host does not supply comes back null and is left out.
        for (const QString &name : {SActionOpen, SActionSave})
            if (QAction *action = GetAction(name, nullptr))
                menu.addAction(action);
        menu.exec(edtUpdateScript->mapToGlobal(Pos));
    });
    connect(actInsertHeader, &QAction::triggered, this, [this] {
        TEngineProfilePtr profile =
            FindEngineProfile(DiagramSchema(VersionsHost()->Diagram())->GetTargetDB());
        // An engine without a profile and a profile without a header end the same way, with the
        // script untouched.
        const QString header = profile ? profile->GetScriptHeader() : QString();
        if (header.isEmpty())
            return;
        // A cursor made from the first block stands at its start, so the header lands above the
        // existing script. The insertion marks the document as modified, and it is stored only
        // when the page is saved.
        QTextCursor cursor(edtUpdateScript->document()->firstBlock());
        cursor.insertText(header + QLatin1Char('\n'));
    });
}

bool TfrmVersionUpdateProps::CanEditClass(const QMetaObject *AClass)
{
    // Accepts classes derived from the version update as well as the class itself, and refuses a
    // null class.
    return AClass && AClass->inherits(&TDatabaseUpdate::staticMetaObject);
}

void TfrmVersionUpdateProps::LoadFromObject()
{
    auto *update = qobject_cast<TDatabaseUpdate *>(GetEditedObject());
    if (!update)
        return;
    if (GetEditor())
        GetEditor()->SetCaption(SVersionUpdateCaption.arg(update->GetVersionLabel()));
    // The engine profile and schema names are given to the script editor before its text is set.
    // An engine without a profile leaves the editor's current one in place.
    if (TDatabaseSchema *schema = update->GetSchema()) {
        if (TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB()))
            SetEditorEngineProfile(edtUpdateScript, *profile);
        SetEditorSchemaNames(edtUpdateScript, *schema);
    }
    edtDescription->setPlainText(update->GetDescription());
    lblVersion->setText(update->GetVersionLabel());
    edtUpdateScript->setPlainText(update->GetSQLScript());
    // The texts just loaded become the state that GetModified compares against, so opening a page
    // does not count as an edit.
    edtDescription->document()->setModified(false);
    edtUpdateScript->document()->setModified(false);
}

bool TfrmVersionUpdateProps::SaveToObject()
{
    auto *update = qobject_cast<TDatabaseUpdate *>(GetEditedObject());
    // With no version update to write to there is nothing to lose, so this counts as a successful
    // save.
    if (!update)
        return true;
    update->SetDescription(edtDescription->toPlainText());
    update->SetSQLScript(edtUpdateScript->toPlainText());
    // Cleared before the notification below, so whoever asks GetModified while handling it finds
    // the page already saved.
    edtDescription->document()->setModified(false);
    edtUpdateScript->document()->setModified(false);
    SyncVersionDescription(VersionsHost()->Diagram(), update);
    NotifyChange(update, nkChanged, QStringLiteral("Name"));
    return true;
}

bool TfrmVersionUpdateProps::GetModified()
{
    return edtDescription->document()->isModified() || edtUpdateScript->document()->isModified();
}

QString TfrmVersionUpdateProps::GetStatusText()
{
    const QTextCursor cursor = edtUpdateScript->textCursor();
    return QString::asprintf(" %4d:%4d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

bool TfrmVersionUpdateProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // Only the deletion of the object shown here closes the page. It returns straight afterwards
    // instead of calling the base class, because the form may not outlast its editor.
    if (Kind == nkDeleted && AObject && AObject == GetEditedObject() && GetEditor()) {
        GetEditorList()->CloseEditor(GetEditor(), false);
        return true;
    }
    return TDovEditorForm::ObjectChanged(AObject, Kind);
}

QAction *TfrmVersionUpdateProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == QLatin1String("openconsole"))
        return actOpenConsole;
    // Both file commands are tied to the script, even when the cursor is in the description.
    if (Name == SActionSave || Name == SActionOpen)
        return VersionsHost()->TextFileAction(Name, edtUpdateScript);
    return TDovEditorForm::GetAction(Name, Default);
}
