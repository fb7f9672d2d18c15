/*
 * Shows a view's statement on the shared SQL definition page and adds a command that composes it
 * visually. OpenBuilder edits FQuery in the host's dialogs, turns the result into SQL, puts it
 * behind the head of the text in the editor and may then derive the view's columns. The statement
 * waits in the editor for a save, whereas the columns change in the model at once.
 */
#include "app/pages/objects/viewprops.h"

#include "app/common/appimages.h"
#include "app/document/document.h"
#include "app/pages/objecteditor.h"
#include "app/pages/objects/viewbuilder.h"
#include "app/pages/pagemessages.h"
#include "ui/grids/objectview.h"

#include "data/query/query.h"
#include "data/query/schemasqlbuilder.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/querybuilder/viewcolumns.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"

#include <QPlainTextEdit>

TfrmViewProps::TfrmViewProps(QWidget *Parent)
    : TfrmSQLDefinitionPage(Parent), FQuery(std::make_unique<TDovQuery>())
{
    setObjectName(QStringLiteral("frmViewProps"));
    ObjectView()->setObjectName(QStringLiteral("ovViewProps"));
    AddAction("actOpenBuilder", QStringLiteral("Open Query Builder"), aiQueryBuilder,
              [this] { OpenBuilder(); });
}

TfrmViewProps::~TfrmViewProps() = default;

// Accepts tables of every kind, as views share their class; CanEditObject then narrows the choice
// by looking at the object itself.
bool TfrmViewProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && AClass->inherits(&TTableDefinition::staticMetaObject);
}

bool TfrmViewProps::CanEditObject(QObject *AObject)
{
    const auto *table = qobject_cast<TTableDefinition *>(AObject);
    return table && table->GetIsView();
}

TTableDefinition *TfrmViewProps::GetView() const
{
    return qobject_cast<TTableDefinition *>(GetEditedObject());
}

int TfrmViewProps::GetImageIndex()
{
    return aiView;
}

QString TfrmViewProps::MissingText() const
{
    return SViewNotExists;
}

QString TfrmViewProps::CaptionFormat() const
{
    return SViewCaption;
}

QString TfrmViewProps::PropsName() const
{
    return QStringLiteral("DovViewProps");
}

// Throws when the target has no profile, so callers can use the result without a null check.
std::shared_ptr<TDBEngineProfile> TfrmViewProps::EditorProfile() const
{
    const QString target = dmSchema()->DatabaseSchema()->GetTargetDB();
    std::shared_ptr<TDBEngineProfile> profile = FindEngineProfile(target);
    if (!profile)
        throw Exception(SProfileNotFound.arg(target));
    return profile;
}

QAction *TfrmViewProps::GetAction(const QString &Name, QAction *Default)
{
    if (Name == SActionFindDiagram)
        return Default;
    if (Name == SActionOpenBuilder) {
        // Offered only where the program has its query builder dialogs.
        const TfrmObjectEditor *host = frmObjectEditor();
        return host && host->QueryDialogs.ShowQueryBuilder
                   ? Action(QStringLiteral("actOpenBuilder"))
                   : nullptr;
    }
    return TfrmSQLDefinitionPage::GetAction(Name, Default);
}

// Cancelling the dialogs or refusing to overwrite typed text leaves the editor as it was. Refusing
// the later question about columns keeps the columns, but the new statement stays in place.
void TfrmViewProps::OpenBuilder()
{
    TTableDefinition *view = GetView();
    const TfrmObjectEditor *host = frmObjectEditor();
    if (!view || !host)
        return;
    // Created on first use and then kept, so FQuery holds its statement between openings. The
    // dialogs are taken from the host again on each call.
    if (!FBuilder) {
        FBuilder = std::make_unique<TDovSchemaSQLBuilder>();
        FBuilder->SetSchema(dmSchema()->DatabaseSchema());
        FQuery->SetQueryBuilder(FBuilder.get());
    }
    FBuilder->Dialogs = host->QueryDialogs;
    if (!FBuilder->EditStatement(FQuery.get(), nullptr))
        return;
    // Asks only if the text was edited and is not blank, since otherwise no typing would be lost.
    if (GetEditorModified(FEditor) && !FEditor->toPlainText().trimmed().isEmpty() &&
        dmSchema()->Ask(QMessageBox::Question, SSQLTextChanged,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString sql;
    FQuery->GetStatementSQL(FQuery->GetStatement(), sql);
    const QString name = EditorProfile()->QuoteIdentifier(
        view->GetName(), dmSchema()->DatabaseSchema()->GetEncloseIdentifiersInQuotes());
    FEditor->setPlainText(BuildViewStatement(ViewStatementHead(FEditor->toPlainText(), name), sql));
    // The text now comes from the builder, so a second run need not ask about it. The page itself
    // is marked modified below because the statement is still unsaved.
    SetEditorModified(FEditor, false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = true;
    // A view without columns has nothing to overwrite, so its columns are set without a question.
    if (view->GetFieldDefs()->Count() > 0 &&
        dmSchema()->Ask(QMessageBox::Question, SOverwriteViewColumns,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The columns change on the view itself, at once.
    SetViewColumnsFromQuery(view, FQuery.get());
    dmSchema()->ObjectChanged(view->GetFieldDefs());
    NotifyChange(view, nkRefresh, QString());
}
