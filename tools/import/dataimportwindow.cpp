/*
 * Runs a two-step window that turns a delimited text file into an SQL script. Step one reads a
 * preview into FGrid, whose first row holds the column names and whose header sets the column
 * types; step two maps table fields to those columns in cvFields. The widgets themselves store the
 * choices, and ScriptOptions gathers them anew for a column test or a generation, while FPreview
 * and FTypes keep the rows read and the type of each column. Preview has to succeed before there
 * is anything to map. Reading and generating go through Run, which shows their errors in a message
 * box.
 */
#include "tools/import/dataimportwindow.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/reporterrors.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/log/log.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The values are column indexes of cvFields, so their order has to match the header labels set in
// the constructor and the Texts array in ShowMapping, which is indexed by them.
enum TFieldColumn { fcName, fcType, fcSize, fcRequired, fcSource };

// An empty box gives Default, which is the null character unless the caller names another; at(0)
// on an empty text would be out of range.
QChar FirstChar(const QLineEdit *Box, QChar Default = QChar())
{
    return Box->text().isEmpty() ? Default : Box->text().at(0);
}

// The result is null without a schema, so callers test it before use: ShowMapping then leaves
// types and date settings blank, and Generate raises an error.
TEngineProfilePtr SchemaProfile(TDatabaseSchema *Schema)
{
    return Schema ? FindEngineProfile(Schema->GetTargetDB()) : TEngineProfilePtr();
}

} // namespace

TfrmDataImport::TfrmDataImport(QWidget *Parent)
    : TDovEditorForm(Parent), FLog(std::make_unique<TDovLog>())
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(QStringLiteral("Data Import"));
    SetHelpContext(1074);
    auto *Layout = new QVBoxLayout(this);
    FSteps = new QStackedWidget(this);
    Layout->addWidget(FSteps, 1);

    // Step one: the file and how it is read.
    auto *StepOne = new QWidget(FSteps);
    auto *OneLayout = new QVBoxLayout(StepOne);
    auto *FileRow = new QHBoxLayout;
    FFileLabel = new QLabel(StepOne);
    QLabel *FileLabel = FFileLabel;
    auto *Browse = new QPushButton(QStringLiteral("..."), StepOne);
    FileRow->addWidget(new QLabel(QStringLiteral("File:"), StepOne));
    FileRow->addWidget(FileLabel, 1);
    FileRow->addWidget(Browse);
    OneLayout->addLayout(FileRow);
    auto *Options = new QHBoxLayout;
    FTab = new QCheckBox(QStringLiteral("Tab"), StepOne);
    FSemicolon = new QCheckBox(QStringLiteral("Semicolon"), StepOne);
    FSpace = new QCheckBox(QStringLiteral("Space"), StepOne);
    FComma = new QCheckBox(QStringLiteral("Comma"), StepOne);
    // The initial states are set before the signals are connected further down, so building the
    // window starts no preview.
    FComma->setChecked(true);
    FCustom = new QCheckBox(QStringLiteral("Custom:"), StepOne);
    FCustomSep = new QLineEdit(StepOne);
    FCustomSep->setMaxLength(1);
    FCustomSep->setMaximumWidth(30);
    FQuote = new QLineEdit(QStringLiteral("\""), StepOne);
    FQuote->setMaxLength(1);
    FQuote->setMaximumWidth(30);
    FHasNames = new QCheckBox(QStringLiteral("First Row Contains Field Names"), StepOne);
    FHasNames->setChecked(true);
    for (QWidget *W :
         std::initializer_list<QWidget *>{FTab, FSemicolon, FSpace, FComma, FCustom, FCustomSep})
        Options->addWidget(W);
    Options->addWidget(new QLabel(QStringLiteral("Text delimiter:"), StepOne));
    Options->addWidget(FQuote);
    Options->addWidget(FHasNames);
    Options->addStretch();
    OneLayout->addLayout(Options);
    auto *Formats = new QHBoxLayout;
    const QLocale Locale = QLocale::system();
    // The decimal separator of the source follows the system locale, a comma on a German system
    // for instance, while the one for the script starts as a dot in step two.
    FSrcDecimal = new QLineEdit(Locale.decimalPoint(), StepOne);
    FSrcDate = new QLineEdit(QStringLiteral("/"), StepOne);
    for (QLineEdit *Box : {FSrcDecimal, FSrcDate}) {
        Box->setMaxLength(1);
        Box->setMaximumWidth(30);
    }
    Formats->addWidget(new QLabel(QStringLiteral("Decimal separator:"), StepOne));
    Formats->addWidget(FSrcDecimal);
    Formats->addWidget(new QLabel(QStringLiteral("Date separator:"), StepOne));
    Formats->addWidget(FSrcDate);
    Formats->addStretch();
    OneLayout->addLayout(Formats);
    FGrid = new QTableWidget(StepOne);
    FGrid->setObjectName(QStringLiteral("grdPreview"));
    FGrid->verticalHeader()->hide();
    OneLayout->addWidget(FGrid, 1);
    FSteps->addWidget(StepOne);

    // Step two: the table, the mapping and the output.
    auto *StepTwo = new QWidget(FSteps);
    auto *TwoLayout = new QVBoxLayout(StepTwo);
    auto *TableRow = new QHBoxLayout;
    FNewTable = new QRadioButton(QStringLiteral("&New table:"), StepTwo);
    FNewTable->setChecked(true);
    FNewTableName = new QLineEdit(StepTwo);
    FExistingTable = new QRadioButton(QStringLiteral("&Existing table:"), StepTwo);
    FTableBox = new QComboBox(StepTwo);
    FTableBox->setEnabled(false);
    TableRow->addWidget(FNewTable);
    TableRow->addWidget(FNewTableName, 1);
    TableRow->addWidget(FExistingTable);
    TableRow->addWidget(FTableBox, 1);
    TwoLayout->addLayout(TableRow);
    cvFields = new QTableWidget(StepTwo);
    cvFields->setObjectName(QStringLiteral("cvFields"));
    cvFields->setColumnCount(5);
    cvFields->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Field Type"),
                                         QStringLiteral("Size"), QStringLiteral("Not Null"),
                                         QStringLiteral("Source")});
    cvFields->horizontalHeader()->setStretchLastSection(true);
    TwoLayout->addWidget(cvFields, 1);
    auto *Output = new QFormLayout;
    FDecimal = new QLineEdit(QStringLiteral("."), StepTwo);
    FDateSep = new QLineEdit(QStringLiteral("-"), StepTwo);
    FDateFormat = new QLineEdit(StepTwo);
    FDateConvert = new QLineEdit(StepTwo);
    FCommitAfter = new QSpinBox(StepTwo);
    FCommitAfter->setRange(0, 30000);
    FExportToFile = new QCheckBox(QStringLiteral("Export to file"), StepTwo);
    Output->addRow(QStringLiteral("Decimal separator:"), FDecimal);
    Output->addRow(QStringLiteral("Date separator:"), FDateSep);
    Output->addRow(QStringLiteral("Date format:"), FDateFormat);
    Output->addRow(QStringLiteral("Date convert:"), FDateConvert);
    Output->addRow(QStringLiteral("Commit after:"), FCommitAfter);
    Output->addRow(FExportToFile);
    TwoLayout->addLayout(Output);
    FSteps->addWidget(StepTwo);

    FLogMemo = new QPlainTextEdit(this);
    FLogMemo->setReadOnly(true);
    FLogMemo->setMaximumHeight(120);
    FLogMemo->hide();
    Layout->addWidget(FLogMemo);
    auto *Buttons = new QHBoxLayout;
    FPrev = new QPushButton(QStringLiteral("Prev"), this);
    FNext = new QPushButton(QStringLiteral("Next"), this);
    FGenerate = new QPushButton(QStringLiteral("Generate"), this);
    Buttons->addStretch();
    Buttons->addWidget(FPrev);
    Buttons->addWidget(FNext);
    Buttons->addWidget(FGenerate);
    Layout->addLayout(Buttons);
    FPrev->setEnabled(false);
    FGenerate->hide();

    // The memo is refilled with the whole log at each change, not appended to, and it stays hidden
    // until the first one.
    FLog->OnChange = [this](TDovLog *Sender) {
        FLogMemo->setPlainText(Sender->Lines()->Text());
        FLogMemo->show();
    };
    connect(Browse, &QPushButton::clicked, this, [this] {
        const QString Name = QFileDialog::getOpenFileName(
            this, windowTitle(), FFileName, QStringLiteral("Text CSV (*.csv *.txt);;All (*)"));
        if (!Name.isEmpty())
            Run([this, &Name] { Preview(Name); });
    });
    // These choices change how the text splits into columns or which record holds the names, so
    // the file is read again rather than the grid adjusted.
    for (QCheckBox *Box : {FTab, FSemicolon, FSpace, FComma, FCustom, FHasNames})
        connect(Box, &QCheckBox::toggled, this, [this] { Run([this] { Refresh(); }); });
    for (QLineEdit *Box : {FCustomSep, FQuote})
        connect(Box, &QLineEdit::textEdited, this, [this] { Run([this] { Refresh(); }); });
    // The two source separators affect only how values read as numbers or dates, not where columns
    // begin. The rows already read are tested again, and the chosen types survive.
    for (QLineEdit *Box : {FSrcDecimal, FSrcDate})
        connect(Box, &QLineEdit::textEdited, this, [this] {
            for (int C = 0; C < FTypes.size(); ++C)
                TestColumn(C);
        });
    FGrid->horizontalHeader()->setSectionsClickable(true);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Column) {
        QMenu Menu(this);
        // The loop relies on the column types being consecutive numbers from ctGeneral to
        // ctDateMDY; a type added outside that range would not appear in the menu.
        for (int Type = ctGeneral; Type <= ctDateMDY; ++Type)
            Menu.addAction(CsvColumnTypeName(Type), this,
                           [this, Column, Type] { SetColumnType(Column, Type); });
        Menu.exec(QCursor::pos());
    });
    // Both buttons share a parent and exclude each other, so this one signal covers a switch in
    // either direction.
    connect(FNewTable, &QRadioButton::toggled, this, [this](bool NewTable) {
        FNewTableName->setEnabled(NewTable);
        FTableBox->setEnabled(!NewTable);
        (NewTable ? static_cast<QWidget *>(FNewTableName) : FTableBox)->setFocus();
        ShowMapping();
    });
    // The activated signal comes only from a choice by the user. ShowMapping clears and refills
    // this box, and a signal sent for changes made by code would call it again from within itself.
    connect(FTableBox, &QComboBox::activated, this, [this] { ShowMapping(); });
    connect(FNext, &QPushButton::clicked, this, [this] {
        if (FPreview.Rows.isEmpty()) {
            Ask(QMessageBox::Critical, SCsvSelectFile, QMessageBox::Ok);
            return;
        }
        FSteps->setCurrentIndex(1);
        FPrev->setEnabled(true);
        FNext->setEnabled(false);
        FGenerate->show();
        // The mapping is rebuilt from the current column names and types on each move to step two,
        // so changes made in step one show up here and earlier edits of the mapping rows are
        // replaced.
        ShowMapping();
    });
    connect(FPrev, &QPushButton::clicked, this, [this] {
        FSteps->setCurrentIndex(0);
        FPrev->setEnabled(false);
        FNext->setEnabled(true);
        FGenerate->hide();
    });
    connect(FGenerate, &QPushButton::clicked, this, [this] { Run([this] { Generate(); }); });
}

// Defined here, where log.h makes TDovLog a complete type, as deleting it through the unique_ptr
// requires.
TfrmDataImport::~TfrmDataImport() = default;

void TfrmDataImport::Run(const std::function<void()> &Command)
{
    ReportErrors(Command, [this](const QString &Message) {
        Ask(QMessageBox::Critical, Message, QMessageBox::Ok);
    });
}

QMessageBox::StandardButton TfrmDataImport::Ask(QMessageBox::Icon Icon, const QString &Text,
                                                QMessageBox::StandardButtons Buttons)
{
    // A handler set in Host answers in place of the message box, so the callers work the same with
    // or without a dialog on screen.
    if (Host.Ask)
        return Host.Ask(Icon, Text, Buttons);
    QMessageBox Box(Icon, QApplication::applicationName(), Text, Buttons, this);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

TCsvReadOptions TfrmDataImport::ReadOptions() const
{
    TCsvReadOptions Options;
    // The options start out with a comma, which has to go first or an unchecked Comma box would
    // have no effect. With Tab and Semicolon checked the result is a tab and a semicolon; with
    // nothing checked it is empty, and each record is then a single column.
    Options.Separators.clear();
    if (FTab->isChecked())
        Options.Separators += u'\t';
    if (FSemicolon->isChecked())
        Options.Separators += u';';
    if (FSpace->isChecked())
        Options.Separators += u' ';
    if (FComma->isChecked())
        Options.Separators += u',';
    if (FCustom->isChecked() && !FCustomSep->text().isEmpty())
        Options.Separators += FCustomSep->text().at(0);
    // A character outside Latin-1 turns into 0 here, which like an empty box means that no quoting
    // is recognised.
    Options.QuoteChar = FQuote->text().isEmpty() ? 0 : FQuote->text().at(0).toLatin1();
    Options.HasNames = FHasNames->isChecked();
    return Options;
}

void TfrmDataImport::Refresh()
{
    // Before a first preview there is nothing to read again, so the option boxes can be changed
    // freely until a file is chosen.
    if (!FFileName.isEmpty() && FGrid->rowCount() > 0)
        Preview(FFileName);
}

void TfrmDataImport::Preview(const QString &AFileName)
{
    FFileName = AFileName;
    FFileLabel->setText(AFileName);
    FNewTableName->setText(QFileInfo(AFileName).completeBaseName());
    FLog->Clear();
    FLogMemo->clear();
    FPreview = ReadCsvPreview(AFileName, ReadOptions());
    // Sizes the list to the column count and sets each type back to general, so types chosen
    // earlier do not outlive a new reading. SetColumnType and TestColumn index this list by grid
    // column, hence the equal size.
    FTypes.fill(ctGeneral, FPreview.Columns);
    FGrid->clear();
    FGrid->setColumnCount(FPreview.Columns);
    FGrid->setRowCount(static_cast<int>(FPreview.Rows.size()));
    QStringList Captions;
    for (int C = 0; C < FPreview.Columns; ++C)
        Captions.append(CsvColumnTypeName(ctGeneral));
    FGrid->setHorizontalHeaderLabels(Captions);
    for (int R = 0; R < FPreview.Rows.size(); ++R)
        for (int C = 0; C < FPreview.Columns; ++C) {
            // A record shorter than the column count gives empty cells, since value(C) returns an
            // empty string past its end.
            auto *Item = new QTableWidgetItem(FPreview.Rows.at(R).value(C));
            // The names row stays editable, and ShowMapping and ScriptOptions take the names from
            // the grid, so a renamed column reaches the script. The data rows are locked because
            // an edit there would change only the display.
            if (R == 0) {
                QFont Bold = Item->font();
                Bold.setBold(true);
                Item->setFont(Bold);
            } else {
                Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
            }
            FGrid->setItem(R, C, Item);
        }
    for (const QString &Line : std::as_const(FPreview.Report))
        FLog->AddMessage(Line, TDovLog::lkInformation, false);
    // Called once after all report lines are in, so the memo shows them together.
    if (!FPreview.Report.isEmpty() && FLog->OnChange)
        FLog->OnChange(FLog.get());
}

void TfrmDataImport::SetColumnType(int Column, int Type)
{
    if (Column < 0 || Column >= FTypes.size())
        return;
    FTypes[Column] = Type;
    FGrid->setHorizontalHeaderItem(Column, new QTableWidgetItem(CsvColumnTypeName(Type)));
    TestColumn(Column);
}

// Colours a whole column red when one previewed value does not read as its type. The test starts
// at row 1, past the names, skips empty values, which become NULL, and stops at the first failure:
// with "12", "" and "abc" in a numeric column, the third value decides. An empty brush restores
// the normal colour.
void TfrmDataImport::TestColumn(int Column)
{
    TCsvValueFormat Format = ScriptOptions().Format;
    bool Failed = false;
    for (int R = 1; R < FPreview.Rows.size() && !Failed; ++R)
        Failed = !FPreview.Rows.at(R).value(Column).isEmpty() &&
                 !Format.Test(FPreview.Rows.at(R).value(Column), FTypes.at(Column));
    for (int R = 0; R < FGrid->rowCount(); ++R)
        if (QTableWidgetItem *Item = FGrid->item(R, Column))
            Item->setForeground(Failed ? QBrush(Qt::red) : QBrush());
}

void TfrmDataImport::ShowMapping()
{
    TDatabaseSchema *Schema = Host.Schema ? Host.Schema() : nullptr;
    const TEngineProfilePtr Profile = SchemaProfile(Schema);
    if (Profile) {
        // The engine's date settings fill only empty boxes, so a format typed by the user survives
        // the repeated calls of this method.
        if (FDateFormat->text().isEmpty())
            FDateFormat->setText(Profile->DateFormat());
        if (FDateConvert->text().isEmpty())
            FDateConvert->setText(Profile->DateConvert());
    }
    // Clearing the box loses the selection, so its name is kept and restored before the table is
    // looked up. If no table has that name any more, the first one in the list stays current.
    const QString Current = FTableBox->currentText();
    FTableBox->clear();
    if (Schema)
        for (int I = 0; I < Schema->GetTableDefs()->Count(); ++I)
            FTableBox->addItem(Schema->GetTableDefs()->GetItem(I)->GetName());
    FTableBox->setCurrentText(Current);
    // Table stays null for a new table, but also when the existing one is not found or no schema
    // is open; the mapping is then built from the file's columns.
    TTableDefinition *Table = FExistingTable->isChecked() && Schema
                                  ? Schema->FindTable(FTableBox->currentText())
                                  : nullptr;
    QStringList Names;
    if (FPreview.Rows.size() >= 1)
        for (int C = 0; C < FPreview.Columns; ++C)
            Names.append(FGrid->item(0, C) ? FGrid->item(0, C)->text() : QString());
    cvFields->setRowCount(0);
    const auto AddRow = [this](const QString &Name, const QString &Type, const QString &Size,
                               bool Required, const QString &Source, bool ReadOnly) {
        const int Row = cvFields->rowCount();
        cvFields->insertRow(Row);
        const QString Texts[] = {
            Name, Type, Size, Required ? QStringLiteral("True") : QStringLiteral("False"), Source};
        for (int C = fcName; C <= fcSource; ++C) {
            auto *Item = new QTableWidgetItem(Texts[C]);
            // The rows of an existing table describe fields that are already defined, so only the
            // source can be changed; for a new table all cells are open.
            if (ReadOnly && C != fcSource)
                Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
            cvFields->setItem(Row, C, Item);
        }
    };
    if (Table) {
        TFieldDefinitions *Fields = Table->GetFieldDefs();
        for (int F = 0; F < Fields->Count(); ++F) {
            TFieldDefinition *Field = Fields->GetItem(F);
            QString Source;
            // The match ignores case, but the source keeps the spelling of the file: column "ID"
            // fills field "Id" with "[ID]". There is no early exit, so the last of several
            // matching columns wins, and a field without a match keeps an empty source.
            for (const QString &Name : Names)
                if (Name.compare(Field->GetName(), Qt::CaseInsensitive) == 0)
                    Source = u'[' + Name + u']';
            AddRow(Field->GetName(), Field->GetSQLFieldType(), QString(), Field->GetRequired(),
                   Source, true);
        }
    } else {
        // Each column of the file proposes one field that takes its value unchanged: column
        // "Price" gives field "Price" with source "[Price]". Its type follows from the column type
        // through the engine profile and is empty without one.
        for (int C = 0; C < Names.size(); ++C)
            AddRow(Names.at(C),
                   Profile ? Profile->FieldTypeToSQLType(CsvColumnFieldType(FTypes.value(C)))
                           : QString(),
                   QString(), false, u'[' + Names.at(C) + u']', false);
    }
}

// Also called by TestColumn during step one, when the mapping may have no rows yet, so it only
// collects what the widgets hold and checks nothing. CheckCsvMapping does the checking when a
// script is generated.
TCsvScriptOptions TfrmDataImport::ScriptOptions() const
{
    TCsvScriptOptions Options;
    Options.FileName = FFileName;
    Options.Read = ReadOptions();
    // An empty source box gives the null character, while the output separators below fall back to
    // a dot and a hyphen.
    Options.Format.SourceDecimalSeparator = FirstChar(FSrcDecimal);
    Options.Format.SourceDateSeparator = FirstChar(FSrcDate);
    Options.Format.DecimalSeparator = FirstChar(FDecimal, u'.');
    Options.Format.DateSeparator = FirstChar(FDateSep, u'-');
    Options.Format.DateFormat = FDateFormat->text();
    Options.Format.DateConvert = FDateConvert->text();
    for (int C = 0; C < FPreview.Columns; ++C)
        Options.Columns.append(
            {FGrid->item(0, C) ? FGrid->item(0, C)->text() : QString(), FTypes.value(C)});
    for (int R = 0; R < cvFields->rowCount(); ++R) {
        const auto Text = [this, R](int C) {
            return cvFields->item(R, C) ? cvFields->item(R, C)->text() : QString();
        };
        // Whether a value is required travels as the cell's text, compared exactly: "True" counts,
        // while "true", "yes" or an empty cell mean not required. The last member, the default
        // expression, has no column in the grid and stays empty.
        Options.Fields.append({Text(fcName), Text(fcType), Text(fcSize),
                               Text(fcRequired) == QStringLiteral("True"), Text(fcSource),
                               QString()});
    }
    Options.NewTable = FNewTable->isChecked();
    Options.TableName = Options.NewTable ? FNewTableName->text() : FTableBox->currentText();
    Options.CommitAfter = FCommitAfter->value();
    return Options;
}

// Returns true once the script is written and false when the user declines the warnings or chooses
// no file; faults leave as exceptions for Run to show.
bool TfrmDataImport::Generate()
{
    FLog->Clear();
    FLog->BeginOperation(SCsvImportStarted.arg(FFileName), TDovLog::tmNone, false);
    const TCsvScriptOptions Options = ScriptOptions();
    QStringList Warnings;
    try {
        Warnings = CheckCsvMapping(Options);
    } catch (...) {
        // Closes the operation begun above before the fault travels on, so the log is not left
        // with an open entry.
        FLog->EndOperation(QString(), TDovLog::tmNone, true);
        throw;
    }
    // The warnings go into the log before the question is asked, since the question itself does
    // not name the fields concerned.
    for (const QString &Warning : std::as_const(Warnings))
        FLog->AddMessage(Warning, TDovLog::lkInformation, false);
    if (!Warnings.isEmpty() && Ask(QMessageBox::Warning, SCsvProceedWithWarnings,
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        FLog->EndOperation(SCsvStoppedWithWarnings, TDovLog::tmNone, true);
        return false;
    }
    TDatabaseSchema *Schema = Host.Schema ? Host.Schema() : nullptr;
    const TEngineProfilePtr Profile = SchemaProfile(Schema);
    if (!Profile)
        throw Exception(QStringLiteral("The open schema has no engine profile"));
    TCsvScriptResult Result;
    // Captures Result by reference, so it reads the counts assigned after this point. Errors come
    // before warnings: with 2 errors and 1 warning the log closes with "Import finished with 2
    // error(s)".
    const auto Finish = [&] {
        FLog->EndOperation(Result.Errors > 0     ? SCsvFinishedWithErrors.arg(Result.Errors)
                           : Result.Warnings > 0 ? SCsvFinishedWithWarnings.arg(Result.Warnings)
                                                 : SCsvFinishedSuccessfully,
                           TDovLog::tmNone, true);
    };
    if (FExportToFile->isChecked()) {
        const QString Name =
            Host.ChooseOutputFile
                ? Host.ChooseOutputFile()
                : QFileDialog::getSaveFileName(
                      this, windowTitle(), QString(),
                      QStringLiteral("SQL Script files (*.sql);;Text files (*.txt)"));
        if (Name.isEmpty())
            return false;
        // QSaveFile writes to a temporary file and replaces the target only on commit. If
        // generation throws, Out is destroyed uncommitted and a file already there keeps its
        // content.
        QSaveFile Out(Name);
        if (!Out.open(QIODevice::WriteOnly))
            throw EFCreateError(Out.errorString());
        try {
            Result = GenerateCsvScript(Options, *Profile, &Out, FLog.get());
        } catch (...) {
            Finish();
            throw;
        }
        // A write that failed earlier also makes commit return false, so this one check covers the
        // whole output. It comes before Finish so that a failed save is not logged as a finished
        // import.
        if (!Out.commit())
            throw EWriteError(Out.errorString());
        Finish();
        return true;
    }
    // Without a file the script is built in memory and handed to Host as text, which takes the
    // bytes to be UTF-8; an empty script opens nothing.
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    try {
        Result = GenerateCsvScript(Options, *Profile, &Out, FLog.get());
    } catch (...) {
        Finish();
        throw;
    }
    Finish();
    if (Host.OpenScript && !Out.data().isEmpty())
        Host.OpenScript(QString::fromUtf8(Out.data()));
    return true;
}
