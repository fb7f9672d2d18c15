/*
 * Asks for the source of an import run in a modal dialog and hands the choice back through
 * reference parameters. ShowImportSourceDialog copies the caller's values into the dialog, calls
 * Setup to fill the controls, and copies the values back only after OK. The kind number decides
 * which controls are in use: 0 takes a schema file, 1 an engine and a script file, 2 a saved
 * connection. Paths chosen for kinds 0 and 1 are kept in LastFiles, which the dialogs of one
 * program run share.
 */
#include "tools/import/importsourcedialog.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/import/importengine.h"
#include "ui/controls/combo.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The last file of kinds 0 and 1, for the program run.
QString LastFiles[2];

} // namespace

TdlgImportSchema::TdlgImportSchema(int Kind, QWidget *Parent) : QDialog(Parent), FKind(Kind)
{
    setObjectName(QStringLiteral("dlgImportSchema"));
    static const QString Captions[] = {QStringLiteral("Import from DSD file"),
                                       QStringLiteral("Import from SQL file"),
                                       QStringLiteral("Reverse Engineer Database")};
    // qBound keeps the index inside the three captions for a kind outside 0 to 2.
    setWindowTitle(Captions[qBound(0, Kind, 2)]);
    auto *Layout = new QVBoxLayout(this);
    auto *Form = new QFormLayout;
    cbxSourceDB = NewAutoWidthCombobox(this);
    cbxSourceDB->setObjectName(QStringLiteral("cbxSourceDB"));
    auto *SourceLabel = new QLabel(QStringLiteral("Source:"), this);
    Form->addRow(SourceLabel, cbxSourceDB);
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    FBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    auto *FileRow = new QHBoxLayout;
    FileRow->addWidget(edtFileName, 1);
    FileRow->addWidget(FBrowse);
    FFileLabel = new QLabel(
        Kind == 0 ? QStringLiteral("Schema File:") : QStringLiteral("SQL Script File:"), this);
    Form->addRow(FFileLabel, FileRow);
    Layout->addLayout(Form);
    FCurrent = new QRadioButton(QStringLiteral("Import objects into &current schema"), this);
    FEmpty = new QRadioButton(QStringLiteral("Import objects into &empty schema"), this);
    Layout->addWidget(FCurrent);
    Layout->addWidget(FEmpty);
    auto *Buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    Layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("btnHelp"));
    connect(Buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (Hooks.ShowHelp)
            Hooks.ShowHelp(this);
    });
    connect(FBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    // activated comes only from a choice by the user, so the setCurrentIndex calls in Setup and
    // FillConnections do not run SourceChosen.
    connect(cbxSourceDB, &QComboBox::activated, this, [this](int Index) { SourceChosen(Index); });

    // Rows the kind has no use for stay visible but disabled. Only kind 1 leaves the target open;
    // the others start with FEmpty ticked and cannot change it.
    const bool HasSource = Kind == 1 || Kind == 2;
    cbxSourceDB->setEnabled(HasSource);
    SourceLabel->setEnabled(HasSource);
    const bool HasFile = Kind == 0 || Kind == 1;
    edtFileName->setEnabled(HasFile);
    FFileLabel->setEnabled(HasFile);
    FBrowse->setEnabled(HasFile);
    FCurrent->setEnabled(Kind == 1);
    FEmpty->setEnabled(Kind == 1);
    (Kind == 1 ? FCurrent : FEmpty)->setChecked(true);
}

bool TdlgImportSchema::IntoCurrent() const
{
    return FKind == 1 && FCurrent->isChecked();
}

void TdlgImportSchema::Setup()
{
    // A path given by the caller wins over the remembered one.
    if (FKind == 0 || FKind == 1)
        edtFileName->setText(FileName.isEmpty() ? LastFiles[FKind] : FileName);
    cbxSourceDB->clear();
    if (FKind == 1) {
        TStringList Names;
        GetEngineProfileNames(&Names, false);
        for (int I = 0; I < Names.Count(); ++I) {
            cbxSourceDB->addItem(Names.Strings(I), Names.Strings(I));
            if (Names.Strings(I).compare(Engine, Qt::CaseInsensitive) == 0)
                cbxSourceDB->setCurrentIndex(I);
        }
    } else if (FKind == 2) {
        if (Hooks.RefreshClientDatabases)
            Hooks.RefreshClientDatabases();
        FillConnections();
    }
}

void TdlgImportSchema::FillConnections()
{
    cbxSourceDB->clear();
    cbxSourceDB->addItem(SImportNewDatabase);
    TDovDatabases &List = DatabaseDescriptions();
    for (int I = 0; I < List.Count(); ++I) {
        cbxSourceDB->addItem(List.Items(I)->DatabaseName, List.Items(I)->DatabaseName);
        // Entry 0 is the new-database line, so the description at I = 0 sits at index 1; count() -
        // 1 is the entry just added.
        if (List.Items(I)->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
            cbxSourceDB->setCurrentIndex(cbxSourceDB->count() - 1);
    }
    // Qt selects the first entry added to an empty combo. Without a wanted database that would
    // preselect the new-database line, so the selection is removed.
    if (cbxSourceDB->currentIndex() == 0 && DatabaseName.isEmpty())
        cbxSourceDB->setCurrentIndex(-1);
}

void TdlgImportSchema::SourceChosen(int Index)
{
    if (FKind == 1) {
        Engine = cbxSourceDB->itemData(Index).toString();
        return;
    }
    if (FKind != 2)
        return;
    // Entry 0 carries no item data and means a new connection. A made one becomes the choice and
    // FillConnections selects it by name; after a cancel nothing is selected and DatabaseName is
    // empty, so OK will be refused.
    if (Index == 0) {
        if (TDovDatabaseDescription *Made =
                Hooks.NewConnection ? Hooks.NewConnection(this) : nullptr) {
            DatabaseName = Made->DatabaseName;
            Engine = Made->TargetDB;
            FillConnections();
        } else {
            cbxSourceDB->setCurrentIndex(-1);
            DatabaseName.clear();
        }
        return;
    }
    // The list is searched again by name, since it can have changed after the combo was filled; a
    // name no longer found leads to the error below.
    const QString Name = cbxSourceDB->itemData(Index).toString();
    TDovDatabases &List = DatabaseDescriptions();
    for (int I = 0; I < List.Count(); ++I)
        if (List.Items(I)->DatabaseName == Name) {
            DatabaseName = Name;
            Engine = List.Items(I)->TargetDB;
            return;
        }
    QMessageBox::critical(this, windowTitle(), SImportSelectedDatabaseInvalid);
}

void TdlgImportSchema::Browse()
{
    const QString Filter =
        FKind == 0 ? QStringLiteral("Database Diagram Files (*.dsd);;Database Schema Files "
                                    "(*.dbs);;Database Schema XML Files (*.xml);;All Files (*)")
                   : QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");
    const QString Name =
        QFileDialog::getOpenFileName(this, windowTitle(), edtFileName->text(), Filter);
    if (Name.isEmpty())
        return;
    FileName = Name;
    edtFileName->setText(Name);
    LastFiles[FKind] = Name;
}

// Checks the input on OK only; Cancel passes straight through. Returning without calling
// QDialog::done keeps the dialog open after a problem was shown.
void TdlgImportSchema::done(int Result)
{
    if (Result == QDialog::Accepted) {
        QString Problem;
        if (FKind == 0 || FKind == 1) {
            // The text box is read here, so a typed path counts as much as a browsed one.
            FileName = edtFileName->text().trimmed();
            if (FileName.isEmpty())
                Problem = SImportSelectFile;
            else
                LastFiles[FKind] = FileName;
        } else if (DatabaseName.isEmpty()) {
            Problem = SImportSelectDatabase;
        }
        if (!Problem.isEmpty()) {
            QMessageBox::critical(this, windowTitle(), Problem);
            return;
        }
    }
    QDialog::done(Result);
}

bool ShowImportSourceDialog(int Kind, QString &Engine, QString &DatabaseName, QString &FileName,
                            bool &IntoCurrent, QWidget *Parent, const TImportSourceHooks &Hooks)
{
    TdlgImportSchema Dialog(Kind, Parent);
    Dialog.Engine = Engine;
    Dialog.DatabaseName = DatabaseName;
    Dialog.FileName = FileName;
    Dialog.Hooks = Hooks;
    Dialog.Setup();
    // Cancel leaves the caller's variables as they were, although the dialog's own copies may have
    // changed.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    Engine = Dialog.Engine;
    DatabaseName = Dialog.DatabaseName;
    FileName = Dialog.FileName;
    IntoCurrent = Dialog.IntoCurrent();
    return true;
}
