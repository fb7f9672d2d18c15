/*
 * Collects the details of a new version checkpoint and runs the checks that come before it.
 * CreateVersionCheckpoint and OfferVersionCheckpoint both lead to ShowVersionCheckpointDialog,
 * which runs TfrmVerCheckpoint modally and, after OK, marks the document modified and refreshes
 * the updates and the history. The dialog fills its fields from ProposeCheckpoint; its accept
 * checks the version and hands the edited values to AddCheckpoint. Until then the edits live only
 * in the widgets, so Cancel adds no checkpoint.
 */
#include "tools/versions/checkpointdialog.h"

#include "tools/versions/differencestree.h"
#include "tools/versions/versionshost.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tools/sqleditor/editorinstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmVerCheckpoint::TfrmVerCheckpoint(TDiagram *Diagram, const TSyntaxEditorEnvironment &Environment,
                                     QWidget *parent)
    : QDialog(parent), FDiagram(Diagram)
{
    setObjectName(QStringLiteral("frmVerCheckpoint"));
    setWindowTitle(SCheckpointCaption);
    setMinimumSize(624, 480);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *version = new QHBoxLayout;
    edtMajor = new QSpinBox(this);
    edtMajor->setObjectName(QStringLiteral("edtMajor"));
    // The upper bound is 0x7FFF, the major from which PackSchemaVersion refuses to roll over to
    // the next one.
    edtMajor->setRange(1, 32767);
    edtMinor = new QSpinBox(this);
    edtMinor->setObjectName(QStringLiteral("edtMinor"));
    // Minors of 100 and more can be entered; NewVersion turns them into the next major, so 1 and
    // 150 give 2.0.
    edtMinor->setRange(0, 32767);
    version->addWidget(edtMajor);
    version->addWidget(new QLabel(QStringLiteral("."), this));
    version->addWidget(edtMinor);
    version->addStretch();
    form->addRow(QStringLiteral("Version:"), version);
    edtDate = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("Date:"), edtDate);
    edtDescription = new QPlainTextEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setMaximumHeight(80);
    form->addRow(QStringLiteral("Description:"), edtDescription);
    layout->addLayout(form);
    cbAddUpdate = new QCheckBox(this);
    cbAddUpdate->setObjectName(QStringLiteral("cbAddUpdate"));
    layout->addWidget(cbAddUpdate);
    pgPages = new QTabWidget(this);
    tvDifferences = new QTreeWidget(pgPages);
    tvDifferences->setObjectName(QStringLiteral("tvDifferences"));
    tvDifferences->setHeaderHidden(true);
    pgPages->addTab(tvDifferences, QStringLiteral("Differences from the latest checkpoint"));
    auto *scriptPage = new QWidget(pgPages);
    auto *scriptLayout = new QVBoxLayout(scriptPage);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    edtUpdateScript = new QPlainTextEdit(scriptPage);
    edtUpdateScript->setObjectName(QStringLiteral("edtUpdateScript"));
    scriptLayout->addWidget(edtUpdateScript);
    pgPages->addTab(scriptPage, QStringLiteral("Update SQL Script"));
    layout->addWidget(pgPages, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole)
        ->setObjectName(QStringLiteral("btnHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { VersionsHost()->ShowHelp(this, HelpTopic); });
    layout->addWidget(buttons);

    TDatabaseSchema *schema = DiagramSchema(Diagram);
    InstallSyntaxEditor(scriptPage, edtUpdateScript, 1, true, Environment);
    // The profile is set only when the lookup finds one for the target engine; the schema names
    // are installed either way.
    if (TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB()))
        SetEditorEngineProfile(edtUpdateScript, *profile);
    SetEditorSchemaNames(edtUpdateScript, *schema);

    const TCheckpointProposal proposal = ProposeCheckpoint(Diagram);
    FFromVersion = proposal.Version;
    // The caption counts from the newest checkpoint when there is one, otherwise from the schema's
    // own version. FNewestCheckpoint is set only here and is the limit that accept compares
    // against.
    if (TDBSchemaVersion *latest = GetVersionHistory(Diagram)->GetLatestVersion()) {
        FNewestCheckpoint = latest->SchemaVersion();
        FFromVersion = FNewestCheckpoint;
    }
    {
        // With no checkpoint yet, the schema is compared with an empty one. The empty schema is
        // declared before the comparison so that it is destroyed after it, and the tree is filled
        // while both still exist.
        TDatabaseSchema empty;
        TDatabaseSchema *latest = GetVersionHistory(Diagram)->GetLatestVersion();
        TCompareSchema comparison(latest ? latest : &empty, schema);
        FillDifferencesTree(tvDifferences, &comparison);
    }
    tvDifferences->expandAll();
    edtDescription->setPlainText(proposal.Changes);
    edtMajor->setValue(VersionMajor(proposal.NewVersion));
    edtMinor->setValue(VersionMinor(proposal.NewVersion));
    edtUpdateScript->setPlainText(proposal.UpdateSQL);
    // The box starts checked only when there is a script to store. The user can still clear it, or
    // check it and type a script by hand.
    cbAddUpdate->setChecked(!proposal.UpdateSQL.isEmpty());
    // Connected after the proposed values are set, so filling the spin edits does not fire the
    // slot; the direct call below then sets the caption once.
    connect(edtMajor, &QSpinBox::valueChanged, this, &TfrmVerCheckpoint::UpdateCaption);
    connect(edtMinor, &QSpinBox::valueChanged, this, &TfrmVerCheckpoint::UpdateCaption);
    UpdateCaption();
    pgPages->setCurrentIndex(0);
    edtDescription->setFocus();
}

TSchemaVersion TfrmVerCheckpoint::NewVersion() const
{
    return PackSchemaVersion(edtMajor->value(), edtMinor->value());
}

void TfrmVerCheckpoint::UpdateCaption()
{
    cbAddUpdate->setText(
        SGenerateUpdateScript.arg(VersionToStr(FFromVersion),
                                  VersionToStr(MakeVersion(edtMajor->value(), edtMinor->value()))));
}

void TfrmVerCheckpoint::accept()
{
    const TSchemaVersion version = NewVersion();
    // An equal version is refused as well as a lower one: with 1.5 as the newest checkpoint, 1.5
    // is rejected and 1.6 passes. Returning before QDialog::accept keeps the dialog open with its
    // values intact.
    if (CompareVersions(version, FNewestCheckpoint) <= 0) {
        QMessageBox::critical(
            this, SCheckpointCaption,
            SVersionNotAboveCheckpoint.arg(VersionToStr(version), VersionToStr(FNewestCheckpoint)));
        return;
    }
    // With the box cleared an empty script is passed. AddCheckpoint then still adds the version
    // update, but without a script, and marks the checkpoint as having no update.
    AddCheckpoint(FDiagram, version, QDateTimeToDateTime(edtDate->dateTime()),
                  edtDescription->toPlainText(),
                  cbAddUpdate->isChecked() ? edtUpdateScript->toPlainText() : QString());
    QDialog::accept();
}

bool ShowVersionCheckpointDialog(TDiagram *Diagram, TSchemaVersion)
{
    TVersionsHost *host = VersionsHost();
    TfrmVerCheckpoint dialog(Diagram, host->SyntaxEditorEnvironment(),
                             QApplication::activeWindow());
    // The dialog's accept has already changed the schema and the history by the time exec returns
    // Accepted, so what follows only tells the host about it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    host->SetModified();
    host->NotifyRefresh(DiagramSchema(Diagram)->GetUpdates());
    host->NotifyRefresh(GetVersionHistory(Diagram));
    return true;
}

bool CreateVersionCheckpoint()
{
    TVersionsHost *host = VersionsHost();
    // Pending edits must reach the schema first, because the macro expansion, the test and the
    // comparison in the dialog all read the schema and not the open editors.
    host->SaveObjectEditors();
    TDiagram *diagram = host->Diagram();
    ExpandSchemaMacros(DiagramSchema(diagram), host->MacroExpander());
    // The question asks whether to cancel, so Yes stops here and shows the test results, while No
    // goes on to the dialog despite the errors. It is asked only when the test reports a count
    // above zero.
    if (host->TestSchema() > 0 &&
        host->Ask(QMessageBox::Warning, SSchemaHasErrors, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes) {
        host->ShowSchemaTest();
        return false;
    }
    if (!ShowVersionCheckpointDialog(diagram, MakeVersion(1, 1)))
        return false;
    diagram->SetModified(true);
    return true;
}

bool OfferVersionCheckpoint(TDiagram *Diagram, TSchemaVersion ProposedVersion)
{
    TVersionsHost *host = VersionsHost();
    // The order matters: for an unmodified document the comparison is skipped, and with it the
    // macro expansion that HasChangesSinceCheckpoint performs on the schema.
    if (!host->Modified() || !HasChangesSinceCheckpoint(Diagram, host->MacroExpander()))
        return true;
    // Declining the offer lets the caller go on without a checkpoint. After Yes, cancelling the
    // dialog gives false and so stops the caller.
    if (host->Ask(QMessageBox::Question, SOfferCheckpoint, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return true;
    return ShowVersionCheckpointDialog(Diagram, ProposedVersion);
}
