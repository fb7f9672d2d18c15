/*
 * Runs the modal dialog that starts a new schema in the module. The constructor seeds the controls
 * from the options and from the caller's kind and version-control choice, and clicks then keep
 * FImportKind and FVersionControl in step with the buttons. The open document stays untouched
 * until OK calls Apply, which replaces it, names the new schema and sets its engine.
 * ShowNewSchemaDialog runs the dialog and copies the choices back, but importing from the chosen
 * source is left to its caller.
 */
#include "app/shell/newschemadialog.h"

#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/common/helpfile.h"
#include "app/document/document.h"
#include "app/options/options.h"

#include "schema/model/core/databaseschema.h"
#include "ui/settings/formsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// A version-control choice given with another kind is dropped here: ikScriptFile with true starts
// as false, so the box is neither checked nor enabled.
TdlgNewSchema::TdlgNewSchema(TdmSchema *Module, int ImportKind, bool VersionControl,
                             QWidget *Parent)
    : QDialog(Parent), FModule(Module), FImportKind(ImportKind),
      FVersionControl(ImportKind == ikDatabase && VersionControl)
{
    setObjectName(QStringLiteral("dlgNewSchema"));
    setWindowTitle(SNewSchemaCaption);
    resize(370, 196);
    auto *layout = new QHBoxLayout(this);
    auto *fields = new QVBoxLayout;
    layout->addLayout(fields, 1);
    auto *form = new QFormLayout;
    fields->addLayout(form);
    // What a new schema is named and written for until the user changes it.
    edtSchemaName = new QLineEdit(SNewSchemaName, this);
    edtSchemaName->setObjectName(QStringLiteral("edtSchemaName"));
    form->addRow(QStringLiteral("Schema &Name:"), edtSchemaName);
    cbxTargetDB = new QComboBox(this);
    cbxTargetDB->setObjectName(QStringLiteral("cbxTargetDB"));
    form->addRow(QStringLiteral("&Target Database:"), cbxTargetDB);
    FillEngineProfileCombo(cbxTargetDB, AppOptions()->FTargetDB);

    auto *kinds = new QGroupBox(this);
    auto *kindLayout = new QVBoxLayout(kinds);
    fields->addWidget(kinds);
    // The buttons share the parent kinds, so Qt unchecks the others when one is checked. The
    // handler hangs on clicked, which setChecked does not emit, so KindClicked runs for user
    // clicks and not while the constructor sets the start state.
    const auto radio = [this, kinds, kindLayout](const char *Name, const QString &Caption,
                                                 int Kind) {
        auto *button = new QRadioButton(Caption, kinds);
        button->setObjectName(QString::fromLatin1(Name));
        kindLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, Kind] { KindClicked(Kind); });
        return button;
    };
    rbEmpty = radio("rbEmpty", QStringLiteral("Create &Empty Schema"), ikEmpty);
    rbSchema = radio("rbSchema", QStringLiteral("Import from existing schema &File"), ikSchemaFile);
    rbSQLFile = radio("rbSQLFile", QStringLiteral("Import from &SQL script file"), ikScriptFile);
    rbReverse = radio("rbReverse", QStringLiteral("&Reverse Engineer Database"), ikDatabase);
    cbVersionControl = new QCheckBox(QStringLiteral("Setup incremental &version control"), kinds);
    cbVersionControl->setObjectName(QStringLiteral("cbVersionControl"));
    kindLayout->addWidget(cbVersionControl);
    connect(cbVersionControl, &QCheckBox::clicked, this, &TdlgNewSchema::VersionControlClicked);
    // The button of the kind the dialog starts with.
    QRadioButton *start = FImportKind == ikSchemaFile   ? rbSchema
                          : FImportKind == ikScriptFile ? rbSQLFile
                          : FImportKind == ikDatabase   ? rbReverse
                                                        : rbEmpty;
    start->setChecked(true);
    cbVersionControl->setChecked(FVersionControl);
    // Set by hand because checking the start button above did not go through KindClicked.
    cbVersionControl->setEnabled(FImportKind == ikDatabase);

    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *button : {ok, cancel, help})
        buttons->addWidget(button);
    buttons->addStretch(1);
    connect(ok, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { Apply(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { RunCommand(this, ShowHelpFile); });
    edtSchemaName->setFocus();

    // Centred on the screen, unless the profile keeps where it was last.
    if (const QScreen *screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The saved position has to come after the move, or centring would override it. The move
    // relies on the size set at the top: on a screen area of 1920 by 1040 at the origin, the
    // centre (959, 519) less (184, 97) puts the dialog at (775, 422).
    auto *settings = new TDovFormSettings(this);
    settings->SetSectionName(objectName());
    settings->SetSettings(TDovFormSettings::fcoLeft | TDovFormSettings::fcoTop);
    settings->Loaded();
}

TdlgNewSchema::~TdlgNewSchema() = default;

// FVersionControl is left alone when another kind is picked, so the check mark survives a detour
// through another button and counts again on return. VersionControl() masks it meanwhile.
void TdlgNewSchema::KindClicked(int Kind)
{
    FImportKind = Kind;
    cbVersionControl->setEnabled(Kind == ikDatabase);
}

void TdlgNewSchema::VersionControlClicked()
{
    // Clicked is emitted after the box has changed, so isChecked gives the new state. The message
    // appears on checking, not on clearing.
    FVersionControl = cbVersionControl->isChecked();
    FImportKind = ikDatabase;
    if (FVersionControl)
        FModule->Ask(QMessageBox::Information, SVersionControlInfo, QMessageBox::Ok);
}

void TdlgNewSchema::Apply()
{
    // Read before NewSchema, so an exception raised while getting the engine leaves the open
    // document in place.
    const QString engine = GetSelectedEngineName(cbxTargetDB, true);
    // Only now does the open document make way for the new one.
    FModule->NewSchema();
    // Any name is taken, an empty one too.
    FModule->DatabaseSchema()->SetSchemaName(edtSchemaName->text());
    // The name and engine go to the schema that NewSchema has just started, so both must follow
    // it. Since accept comes last, an exception in an earlier step leaves the dialog unaccepted.
    FModule->SetTargetDB(engine);
    accept();
}

bool ShowNewSchemaDialog(TdmSchema *Module, int &ImportKind, bool &VersionControl, QWidget *Parent)
{
    TdlgNewSchema dialog(Module, ImportKind, VersionControl, Parent);
    const bool result = dialog.exec() == QDialog::Accepted;
    // Copied back after Cancel too, so the caller must test the result before acting on them.
    // Choosing a database with version control and then the empty schema gives ikEmpty (-1) and
    // false.
    ImportKind = dialog.ImportKind();
    VersionControl = dialog.VersionControl();
    return result;
}
