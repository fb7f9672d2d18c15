/*
 * Lets the user choose the objects, a template and the options, and then generates the schema
 * documentation. The constructor builds the widgets and ties a TReportContent to the report engine
 * and the script host; Fill loads the tree, the templates and the stored options and has to run
 * before the dialog is shown. The default button first leads from the General page to the Options
 * page and only then starts Generate. Generate turns the unticked nodes into excluded classes,
 * prepares the folder, stores the options, reads the template's report.ddt and runs the engine.
 * The dialog remains open, so the same engine and content serve several runs.
 */
#include "app/reports/schemareportform.h"

#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/reports/reportcontent.h"
#include "diagram/document/diagram.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/objects/tabledefinition.h"
#include "script/reports/reportplaces.h"
#include "script/reports/schemareport.h"
#include "script/scripting/scripting.h"
#include "ui/controls/imagelist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tree nodes keep the class of their collection under this role; Generate reads it back for the
// unticked nodes.
const int ClassRole = Qt::UserRole + 1;

// The caption of a tree node together with the collection class that is left out of the report
// when the node is unticked.
struct TKindNode
{
    QString Caption;
    const QMetaObject *Class;
};

QCheckBox *AddCheck(QVBoxLayout *Layout, const QString &Caption, const char *Name)
{
    auto *box = new QCheckBox(Caption);
    box->setObjectName(QString::fromLatin1(Name));
    // Adding the box to a layout already set on a widget makes that widget its parent and owner.
    Layout->addWidget(box);
    return box;
}

QToolButton *BrowseButton(const char *Name)
{
    auto *button = new QToolButton;
    button->setText(QStringLiteral("..."));
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

// A value of the template description as written: the INI reader splits a
// value at its commas, which are put back.
QString DescriptionValue(const QSettings &Description, const QString &Key,
                         const QString &Default = {})
{
    // A file list such as "a.css,b.png" arrives as a string list and comes back as "a.css, b.png";
    // the spacing after a comma may therefore differ from the file.
    const QVariant value = Description.value(Key, Default);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1String(", "))
                                                    : value.toString();
}

} // namespace

TfrmSchemaReport::TfrmSchemaReport(TdmSchema *Module, const QString &ReportsDir, QWidget *Parent)
    : QDialog(Parent), ReportsDir(ReportsDir), Report(new TDovSchemaReport), FModule(Module),
      FScripting(new TdmScripting(nullptr, QCoreApplication::applicationDirPath(),
                                  GetProductFolder(TProductFolder::AppData))),
      FPages(new QTabWidget), FTree(new QTreeWidget), FTemplates(new QListWidget),
      FDescription(new QLabel), FCompiler(new QLineEdit),
      FCompilerButton(BrowseButton("btnCompiler")), FReportName(new QLineEdit),
      FAutoName(new QCheckBox(QStringLiteral("&Auto"))), FOutputDir(new QLineEdit),
      FDefaultButton(new QPushButton(QStringLiteral("Next")))
{
    setWindowTitle(QStringLiteral("Generate Schema Documentation"));
    setObjectName(QStringLiteral("frmSchemaReport"));
    // The user's macros are reachable from report expressions; an unreadable
    // macro file leaves them out.
    try {
        // Only errors of the Exception class are swallowed here; the dialog then opens without the
        // macros.
        FScripting->DataModuleCreate();
    } catch (const Exception &) {
    }
    // The content takes the script from FScripting, so the script host has to exist before it.
    // Attach then routes the engine's questions to the content.
    Content = new TReportContent(Module->DatabaseSchema(), Module->Diagram(), FScripting->DovScript,
                                 this);
    Content->Attach(Report);

    auto *general = new QWidget;
    auto *generalLayout = new QGridLayout(general);
    auto *objects = new QGroupBox(QStringLiteral(" Objects "));
    (new QVBoxLayout(objects))->addWidget(FTree);
    auto *templates = new QGroupBox(QStringLiteral(" Templates "));
    auto *templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(FTemplates);
    templatesLayout->addWidget(FDescription);
    FDescription->setWordWrap(true);
    generalLayout->addWidget(objects, 0, 0);
    generalLayout->addWidget(templates, 0, 1);
    FTree->setObjectName(QStringLiteral("tvObjects"));
    FTree->setHeaderHidden(true);
    // With this policy the tree's own actions, added below, form its context menu.
    FTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The iterator also visits nested nodes, so the parts of a table follow along with the
    // top-level kinds.
    const auto checkAll = [this](Qt::CheckState State) {
        for (QTreeWidgetItemIterator it(FTree); *it; ++it)
            (*it)->setCheckState(0, State);
    };
    auto *selectAll = new QAction(QStringLiteral("Select &All"), FTree);
    selectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // The shortcut works only while the tree has the focus, so Ctrl+A still selects the text in
    // the edit fields.
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, this, [checkAll] { checkAll(Qt::Checked); });
    auto *selectNone = new QAction(QStringLiteral("Select &None"), FTree);
    connect(selectNone, &QAction::triggered, this, [checkAll] { checkAll(Qt::Unchecked); });
    FTree->addActions({selectAll, selectNone});
    FTemplates->setObjectName(QStringLiteral("lbTemplates"));
    FDescription->setObjectName(QStringLiteral("lblDescription"));

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    FShowEmpty = AddCheck(optionsLayout, QStringLiteral("Show &empty collections"), "cbShowEmpty");
    FDetailProps = AddCheck(optionsLayout, QStringLiteral("Generate &detailed object information"),
                            "cbDetailProps");
    FMakeChm = AddCheck(optionsLayout, QStringLiteral("Create *.&CHM project"), "cbCHM");
    FOpenWhenDone = AddCheck(optionsLayout, QStringLiteral("&Open report when done"), "cbOpen");
    FHideNoSQL =
        AddCheck(optionsLayout, QStringLiteral("Hide objects with &Produce SQL flag set to False"),
                 "cbHideNoSQL");
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Microsoft HTML Help Compiler path:")), 0, 0, 1, 3);
    grid->addWidget(FCompiler, 1, 0, 1, 2);
    grid->addWidget(FCompilerButton, 1, 2);
    auto *nameLabel = new QLabel(QStringLiteral("Report &Name:"));
    nameLabel->setBuddy(FReportName);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(FReportName, 2, 1);
    grid->addWidget(FAutoName, 2, 2);
    auto *dirLabel = new QLabel(QStringLiteral("Output &directory:"));
    dirLabel->setBuddy(FOutputDir);
    grid->addWidget(dirLabel, 3, 0);
    grid->addWidget(FOutputDir, 3, 1);
    auto *dirButton = BrowseButton("btnOutputDir");
    grid->addWidget(dirButton, 3, 2);
    optionsLayout->addLayout(grid);
    optionsLayout->addStretch();
    FCompiler->setObjectName(QStringLiteral("edCompiler"));
    FReportName->setObjectName(QStringLiteral("edReportName"));
    FAutoName->setObjectName(QStringLiteral("cbAutoName"));
    FOutputDir->setObjectName(QStringLiteral("edOutputDir"));

    FPages->addTab(general, QStringLiteral("General"));
    FPages->addTab(options, QStringLiteral("Options"));
    auto *buttons = new QDialogButtonBox;
    FDefaultButton->setObjectName(QStringLiteral("btnGenerate"));
    FDefaultButton->setDefault(true);
    // The action role neither accepts nor rejects the dialog, so a click can change the page or
    // generate while the window stays open.
    buttons->addButton(FDefaultButton, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto *help = buttons->addButton(QDialogButtonBox::Help);
    help->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FDefaultButton, &QPushButton::clicked, this, &TfrmSchemaReport::GenerateClick);
    connect(FTemplates, &QListWidget::currentRowChanged, this, &TfrmSchemaReport::TemplateChanged);
    connect(FPages, &QTabWidget::currentChanged, this, &TfrmSchemaReport::PageChanged);
    connect(FAutoName, &QCheckBox::toggled, this, &TfrmSchemaReport::AutoNameToggled);
    connect(FMakeChm, &QCheckBox::toggled, this, &TfrmSchemaReport::ChmToggled);
    connect(dirButton, &QToolButton::clicked, this, &TfrmSchemaReport::BrowseOutputDir);
    connect(FCompilerButton, &QToolButton::clicked, this, &TfrmSchemaReport::BrowseOutputDir);
    // Generate asks and informs through these two functions and opens no message box itself; a
    // replacement for OnConfirm has to return true to let an existing folder be used.
    OnConfirm = [this](const QString &Text) {
        return QMessageBox::question(this, windowTitle(), Text) == QMessageBox::Yes;
    };
    OnInform = [this](const QString &Text) {
        QMessageBox::information(this, windowTitle(), Text);
    };
    resize(620, 440);
}

TfrmSchemaReport::~TfrmSchemaReport()
{
    // The content refers to the script, and the report's handlers refer to the content, so it goes
    // before both. Left to its parent, it would be destroyed only after the report and the script
    // host were gone.
    delete Content;
    Content = nullptr;
    delete Report;
    delete FScripting;
}

void TfrmSchemaReport::BuildTree()
{
    // Clearing discards the earlier ticks; each node starts out checked, so nothing is excluded
    // until the user unticks it.
    FTree->clear();
    // The nodes show the images the schema tree gives these collections.
    TDovImageList *images = FModule->SchemaIcons();
    const auto addNode = [this, images](QTreeWidgetItem *Parent, const TKindNode &Kind) {
        auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
        node->setText(0, Kind.Caption);
        // The class pointer is stored as a plain pointer, and Generate casts it back to
        // QMetaObject, so both places have to agree on the type.
        node->setData(0, ClassRole, QVariant::fromValue(static_cast<const void *>(Kind.Class)));
        node->setCheckState(0, Qt::Checked);
        if (images)
            node->setIcon(0, images->GetImage(GetCollectionClassImageIndex(Kind.Class)));
        return node;
    };
    // The parts of a table are shown under the tables' node.
    for (const TSchemaObjectKind *kind : SchemaKindsOfList(sklDocumentation)) {
        QTreeWidgetItem *node =
            addNode(nullptr, {kind->Places[sklDocumentation].Caption, kind->CollectionClass});
        if (kind->ItemClass == &TTableDefinition::staticMetaObject)
            for (const TTablePartKind *part : TablePartKindsOfList(sklDocumentation))
                addNode(node, {part->Places[sklDocumentation].Caption, part->CollectionClass});
    }
    // The diagram is not among the schema kinds and gets its own node. Its class is the one
    // GetCollection tests for the "Diagrams" section.
    addNode(nullptr, {QStringLiteral("Diagram"), &TDiagram::staticMetaObject});
    // Expanding comes before measuring because the tree's width hint covers only the rows that are
    // laid out, not those inside collapsed nodes.
    FTree->expandAll();
    FitTreeWidth();
}

void TfrmSchemaReport::FitTreeWidth()
{
    // QTreeView makes sizeHintForColumn protected while the base class has it public, so the call
    // goes through a base pointer and still reaches the tree's version.
    const QAbstractItemView *view = FTree;
    // Room is kept for both frame edges and the scroll bar, so captions are not cut off when it
    // appears: a hint of 150, a frame of 1 and a bar of 16 give 168.
    FTree->setMinimumWidth(view->sizeHintForColumn(0) + 2 * FTree->frameWidth() +
                           FTree->verticalScrollBar()->sizeHint().width());
}

void TfrmSchemaReport::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    // A new font changes the width of the captions, and the minimum width would otherwise keep its
    // old value.
    if (Event->type() == QEvent::FontChange)
        FitTreeWidth();
}

void TfrmSchemaReport::FillTemplates()
{
    FTemplates->clear();
    // Each subfolder of the reports folder is offered as one template, sorted by name; loose files
    // are ignored.
    const QStringList entries =
        QDir(ReportsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        FTemplates->addItem(QFileInfo(entry).completeBaseName());
    // Selecting the first row fires TemplateChanged, which shows the description. Without
    // templates nothing is selected, and GenerateClick refuses to go on.
    if (FTemplates->count() > 0)
        FTemplates->setCurrentRow(0);
}

void TfrmSchemaReport::Fill()
{
    BuildTree();
    FPages->setCurrentIndex(0);
    FAutoName->setChecked(true);
    // setChecked emits toggled only when the state changes, so the direct call makes sure that the
    // schema's current name is filled in even if the box was already ticked.
    AutoNameToggled(true);
    FillTemplates();
    TDesignerOptions *options = AppOptions();
    FOutputDir->setText(options->FReportOutputDir);
    FCompiler->setText(TDovSchemaReport::FindHelpCompiler(options->FReportCHMCompiler));
    FShowEmpty->setChecked(options->FReportShowEmptyCollection);
    FDetailProps->setChecked(options->FReportShowDetailProps);
    FHideNoSQL->setChecked(options->FReportHideNoProduceSQL);
    FOpenWhenDone->setChecked(options->FReportOpenWhenDone);
    FMakeChm->setChecked(options->FReportCHM);
    // The box starts unticked, and setting it to unticked again emits nothing; without this call
    // the compiler field would stay enabled.
    ChmToggled(FMakeChm->isChecked());
}

void TfrmSchemaReport::TemplateChanged()
{
    QListWidgetItem *item = FTemplates->currentItem();
    QString text;
    if (item) {
        // A missing report.ddt reads as an empty description, so the label falls back to the
        // standard text and the selection causes no error.
        const QSettings description(QDir(ReportsDir).filePath(item->text() + "/report.ddt"),
                                    QSettings::IniFormat);
        text = DescriptionValue(description, QStringLiteral("Description"));
    }
    FDescription->setText(text.isEmpty() ? SNoDescription : text);
}

void TfrmSchemaReport::PageChanged(int Index)
{
    // The caption tells what GenerateClick will do on this page: move on from index 0, generate
    // from the other one.
    FDefaultButton->setText(Index == 0 ? QStringLiteral("Next") : QStringLiteral("Generate"));
}

void TfrmSchemaReport::AutoNameToggled(bool Checked)
{
    // Unticking the box unlocks the field but leaves the schema's name in it as a starting point;
    // ticking it again overwrites what was typed.
    FReportName->setEnabled(!Checked);
    if (Checked)
        FReportName->setText(FModule->DatabaseSchema()->GetSchemaName());
}

void TfrmSchemaReport::ChmToggled(bool Checked)
{
    FCompiler->setEnabled(Checked);
    FCompilerButton->setEnabled(Checked);
}

void TfrmSchemaReport::BrowseOutputDir()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select report output directory"), FOutputDir->text());
    // A cancelled folder dialog returns an empty string, which leaves the typed folder alone.
    if (!folder.isEmpty())
        FOutputDir->setText(folder);
}

void TfrmSchemaReport::GenerateClick()
{
    // Generate uses the current template item without a check, so this test has to come before it.
    if (!FTemplates->currentItem()) {
        QMessageBox::warning(this, windowTitle(), SSelectTemplate);
        return;
    }
    // The first click only opens the options, and that page change renames the button; generating
    // takes a second click.
    if (FPages->currentIndex() == 0) {
        FPages->setCurrentIndex(1);
        return;
    }
    // Errors thrown as Exception end here in a message, and the dialog stays open so that the
    // settings can be corrected.
    try {
        Generate();
    } catch (const Exception &Error) {
        QMessageBox::critical(this, windowTitle(), Error.Message());
    }
}

void TfrmSchemaReport::Generate()
{
    TDatabaseSchema *schema = FModule->DatabaseSchema();
    // A blank name falls back to the schema's name, both for the folder and for the report title.
    QString name = FReportName->text().trimmed();
    if (name.isEmpty())
        name = schema->GetSchemaName();
    // The content is reused between runs, so the exclusions of the previous run are removed before
    // the new ones are collected.
    Content->ExcludedClasses.clear();
    // Nested nodes are visited as well and judged by their own tick: unticking the tables' node
    // does not untick the parts below it.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if ((*it)->checkState(0) != Qt::Checked)
            Content->ExcludedClasses.append(
                static_cast<const QMetaObject *>((*it)->data(0, ClassRole).value<const void *>()));
    // A blank field means the current folder. The completed path is written back to the field, so
    // the user sees where the report goes; "/docs" with a report folder "Sales" makes ReportDir
    // "/docs/Sales/".
    QString outputDir = FOutputDir->text().trimmed();
    if (outputDir.isEmpty())
        outputDir = QDir::currentPath();
    outputDir = IncludeTrailingPathDelimiter(outputDir);
    FOutputDir->setText(outputDir);
    // The report's folder is one folder inside the output folder, whatever
    // the schema is called.
    ReportDir = outputDir + SafeReportName(name) + u'/';
    // Declining to use an existing folder returns before the options are stored or a file is
    // written. For a new folder, mkpath also creates missing parent folders.
    if (QDir(ReportDir).exists()) {
        if (!OnConfirm(SReportDirExists.arg(ReportDir)))
            return;
    } else if (!QDir().mkpath(ReportDir))
        throw Exception(SReportDirError.arg(ReportDir));

    // The choices are stored before the template is examined, so they are kept for the next Fill
    // even when the run fails further on.
    TDesignerOptions *options = AppOptions();
    options->FReportOutputDir = outputDir;
    options->FReportShowEmptyCollection = FShowEmpty->isChecked();
    options->FReportShowDetailProps = FDetailProps->isChecked();
    options->FReportHideNoProduceSQL = FHideNoSQL->isChecked();
    options->FReportOpenWhenDone = FOpenWhenDone->isChecked();
    options->FReportCHM = FMakeChm->isChecked();
    options->FReportCHMCompiler = FCompiler->text();
    options->SaveToProfile(FModule->AppProfile());

    const QString templateDir =
        IncludeTrailingPathDelimiter(QDir(ReportsDir).filePath(FTemplates->currentItem()->text()));
    const QString ddt = templateDir + QStringLiteral("report.ddt");
    // The description is required here, unlike in TemplateChanged. The report folder already
    // exists at this point and stays behind when the exception is thrown.
    if (!QFileInfo::exists(ddt))
        throw Exception(SNoReportDescription.arg(ddt));
    const QSettings description(ddt, QSettings::IniFormat);
    // These are the keys Template and Files in the [Files] section. Without a Template entry
    // "report.html" is used; without a Files entry no extra files are copied.
    const QString templateFile = DescriptionValue(description, QStringLiteral("Files/Template"),
                                                  QStringLiteral("report.html"));
    const QString files = DescriptionValue(description, QStringLiteral("Files/Files"));

    Report->LoadTemplate(templateDir + templateFile);
    Report->OutputDir = ReportDir;
    Report->MainFile = QStringLiteral("index.html");
    Report->SetRootObject(QStringLiteral("Schema"), schema);
    Report->MakeHelpProject = FMakeChm->isChecked();
    Report->HelpCompiler = FCompiler->text();
    Report->IncludeEmpty = FShowEmpty->isChecked();
    Report->OpenWhenDone = FOpenWhenDone->isChecked();
    Report->ReportTitle = name;
    Content->ShowDetailProps = FDetailProps->isChecked();
    Content->HideNoProduceSQL = FHideNoSQL->isChecked();
    // The path ends with a slash, which the content relies on, because it simply appends image
    // names to it.
    Content->ReportDir = ReportDir;
    // A file that cannot be copied throws here, which ends the run before any page is generated.
    CopyTemplateFiles(templateDir, files);
    // The relationship index of an earlier run has to go before the engine asks its first
    // question, as the schema may have changed since.
    Content->BeginRun();
    Report->Generate();
    // The dialog stays open for another run; the user learns where this one went.
    OnInform(SReportDone.arg(QDir::toNativeSeparators(ReportDir)));
}

void TfrmSchemaReport::CopyTemplateFiles(const QString &TemplateDir, const QString &Files)
{
    // Both sides are converted to upper case, so "Style.css" in the folder matches "style.css" in
    // the list.
    const QString wanted = Files.toUpper();
    const QStringList entries =
        QDir(TemplateDir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        // Only files directly in the template folder are considered, and the description itself is
        // not copied even if it is listed.
        if (entry.compare(QLatin1String("report.ddt"), Qt::CaseInsensitive) == 0 ||
            !wanted.contains(entry.toUpper()))
            continue;
        // QFile::copy does not overwrite, so a copy left by an earlier run has to be removed first
        // or a second run into the same folder would fail.
        QFile::remove(ReportDir + entry);
        if (!QFile::copy(TemplateDir + entry, ReportDir + entry))
            throw Exception(QStringLiteral("Cannot copy file \"%1\".").arg(TemplateDir + entry));
    }
}

void ShowSchemaReport(TdmSchema *Module, QWidget *Parent)
{
    TfrmSchemaReport dialog(Module, QCoreApplication::applicationDirPath() + "/reports", Parent);
    // The constructor leaves the tree, the template list and the options empty, so Fill has to
    // come before exec, which returns only once the dialog is closed.
    dialog.Fill();
    dialog.exec();
}
