/*
 * Turns an alias, or a driver with its fields, into a connection string and back again. The radio
 * buttons pick the list that fills the combo box, and the combo box selection sets FServerKeys,
 * which decides whether the path row or the server rows show and which form of string is composed.
 * Reading a string fills those same widgets and leaves what no field shows in FOtherAttributes,
 * which composing appends again. EditBDEConnectionString sets the string, runs the dialog and
 * composes the result, in that order.
 */
#include "adapters/bde/bdeconnectiondialog.h"

#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcsources.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmBDEOpenDatabase::TfrmBDEOpenDatabase(const QStringList &Aliases, const QStringList &Drivers,
                                         QWidget *Parent)
    : QDialog(Parent), FAliases(Aliases), FDrivers(Drivers)
{
    setWindowTitle(QStringLiteral("Open BDE Database"));
    auto *group = new QGroupBox(QStringLiteral("Connection Type:"), this);
    rbAlias = new QRadioButton(QStringLiteral("BDE Alias"), group);
    rbDriver = new QRadioButton(QStringLiteral("BDE/ODBC Driver"), group);
    // Checked before the signals are connected, so no slot runs on a half-built form; the call at
    // the end of the constructor does the first fill.
    rbAlias->setChecked(true);
    auto *kinds = new QHBoxLayout(group);
    kinds->addWidget(rbAlias);
    kinds->addWidget(rbDriver);
    cbxAliasDriver = new QComboBox(this);
    pnlPath = new QWidget(this);
    edPath = new QLineEdit(pnlPath);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), pnlPath);
    auto *path = new QHBoxLayout(pnlPath);
    path->setContentsMargins(0, 0, 0, 0);
    path->addWidget(edPath, 1);
    path->addWidget(browse);
    pnlServer = new QWidget(this);
    pnlServer->setObjectName(QStringLiteral("pnlServer"));
    auto *server = new QFormLayout(pnlServer);
    server->setContentsMargins(0, 0, 0, 0);
    const auto field = [this, server](const char *Name, const QString &Caption) {
        auto *edit = new QLineEdit(pnlServer);
        edit->setObjectName(QLatin1String(Name));
        server->addRow(Caption, edit);
        return edit;
    };
    edServer = field("edServer", QStringLiteral("&Server:"));
    edPort = field("edPort", QStringLiteral("P&ort:"));
    // The range limits what is typed. Text set by code does not pass the validator, so a port read
    // from a string shows as it stands.
    edPort->setValidator(new QIntValidator(1, 65535, edPort));
    edDatabase = field("edDatabase", QStringLiteral("&Database:"));
    edUser = field("edUser", QStringLiteral("&User:"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FForm = new QFormLayout;
    FForm->addRow(group);
    FForm->addRow(QStringLiteral("Alias/Driver Name:"), cbxAliasDriver);
    FForm->addRow(QStringLiteral("Path/ODBC DSN:"), pnlPath);
    FForm->addRow(pnlServer);
    lblSources = new QLabel(
        SBDEDataSourcesHint.arg(ODBCUserDataSourceFile(), ODBCSystemDataSourceFile()), this);
    lblSources->setObjectName(QStringLiteral("lblSources"));
    lblSources->setWordWrap(true);
    lblSources->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FForm);
    layout->addWidget(lblSources);
    layout->addWidget(buttons);
    // A fixed dialog that fits the fields the chosen driver shows.
    layout->addStrut(420);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both buttons share a parent and exclude each other, so rbAlias toggles whichever of them is
    // clicked and one connection covers both.
    connect(rbAlias, &QRadioButton::toggled, this, &TfrmBDEOpenDatabase::rgConnectionTypeClick);
    connect(cbxAliasDriver, &QComboBox::currentIndexChanged, this,
            &TfrmBDEOpenDatabase::cbxAliasDriverChange);
    connect(browse, &QPushButton::clicked, this, &TfrmBDEOpenDatabase::btnBrowseClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rgConnectionTypeClick();
}

// Refills the combo box for the chosen type. Clearing and adding already trigger
// cbxAliasDriverChange when the index moves, but not when the box was empty and stays empty; the
// call at the end covers that case.
void TfrmBDEOpenDatabase::rgConnectionTypeClick()
{
    cbxAliasDriver->clear();
    cbxAliasDriver->addItems(rbDriver->isChecked() ? FDrivers : FAliases);
    pnlPath->setEnabled(rbDriver->isChecked());
    cbxAliasDriverChange();
}

void TfrmBDEOpenDatabase::cbxAliasDriverChange()
{
    // An alias, or no selection, gives empty keys. An empty Server list is the mark of "no server
    // fields" that ReadServerString and ComposeConnectionString test too.
    FServerKeys = rbDriver->isChecked() && cbxAliasDriver->currentIndex() >= 0
                      ? ODBCServerKeys(cbxAliasDriver->currentText())
                      : TODBCServerKeys();
    const bool server = !FServerKeys.Server.isEmpty();
    FForm->setRowVisible(pnlPath, !server);
    FForm->setRowVisible(pnlServer, server);
}

// Built anew on each call because the names change with the selected driver. The first name of a
// list is the one written when composing, while reading accepts them all; the order here is the
// order of the attributes written.
QList<std::pair<QStringList, QLineEdit *>> TfrmBDEOpenDatabase::ServerFields() const
{
    return {{FServerKeys.Server, edServer},
            {FServerKeys.Port, edPort},
            {FServerKeys.Database, edDatabase},
            {FServerKeys.User, edUser}};
}

// Parses the whole text before touching a widget, then selects the driver, which sets FServerKeys,
// and only then matches attributes to fields. If the driver's server names hold Server and no
// field is named SSL, "DRIVER=D;Server=a;Server=b;SSL=1" shows b and keeps SSL=1 in
// FOtherAttributes.
bool TfrmBDEOpenDatabase::ReadServerString(const QString &Text)
{
    const QList<TODBCAttribute> attributes = ODBCAttributes(Text);
    // The driver manager loads the last driver named.
    QString driver;
    bool source = false;
    for (const TODBCAttribute &attribute : attributes) {
        if (SameText(attribute.Name, QStringLiteral("DRIVER")))
            driver = attribute.Value;
        else if (SameText(attribute.Name, QStringLiteral("DSN")) ||
                 SameText(attribute.Name, QStringLiteral("FILEDSN")))
            source = true;
    }
    const int index = cbxAliasDriver->findText(driver, Qt::MatchFixedString);
    if (driver.isEmpty() || index < 0)
        return false;
    // Tested after the driver lookup, so a string with a data source but no listed driver returns
    // false instead of raising.
    if (source)
        throw EDatabaseError(SBDESourceAndDriver);
    // Choosing the driver shows its server's fields when it has them.
    cbxAliasDriver->setCurrentIndex(index);
    if (FServerKeys.Server.isEmpty())
        return false;
    const auto fields = ServerFields();
    // A field the string does not name must end up empty, or a value from an earlier string would
    // be composed into this one.
    for (const auto &[names, edit] : fields)
        edit->clear();
    for (const TODBCAttribute &attribute : attributes) {
        if (SameText(attribute.Name, QStringLiteral("DRIVER")))
            continue;
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&attribute](const auto &Field) {
                return Field.first.contains(attribute.Name, Qt::CaseInsensitive);
            });
        if (field == fields.end()) {
            FOtherAttributes.append(attribute);
            continue;
        }
        QLineEdit *edit = field->second;
        // The field holds plain text and has no place for the Braced flag, so composing would
        // write the value without its braces.
        if (attribute.Braced)
            throw EDatabaseError(SBDEBracedField.arg(attribute.Name));
        // Composing trims each field, so outer blanks would be lost.
        if (attribute.Value.trimmed() != attribute.Value)
            throw EDatabaseError(SBDEBlanksAroundField.arg(attribute.Name));
        // setText cuts text at maxLength without an error, so the length is tested first.
        if (attribute.Value.size() > edit->maxLength())
            throw EDatabaseError(SBDEFieldTooLong.arg(attribute.Name).arg(edit->maxLength()));
        // The driver takes the last of a field's names.
        edit->setText(attribute.Value);
    }
    return true;
}

void TfrmBDEOpenDatabase::SetConnectionString(const QString &Text)
{
    QString type, param, value;
    SplitDatabaseURL(Text, type, param, value);
    // ReadServerString only appends to this list; attributes of an earlier string would otherwise
    // be composed again.
    FOtherAttributes.clear();
    const bool alias = SameText(type, QStringLiteral("BDE"));
    (alias ? rbAlias : rbDriver)->setChecked(true);
    // setChecked emits nothing when the button was already checked, so the list is refilled
    // explicitly before a name is looked up in it.
    rgConnectionTypeClick();
    if (type.isEmpty() && ReadServerString(value))
        return;
    // A name not in the list gives -1, which leaves nothing selected; ComposeConnectionString then
    // raises until an entry is picked.
    cbxAliasDriver->setCurrentIndex(cbxAliasDriver->findText(alias ? value : type));
    if (!alias) {
        // Either field may be the visible one, depending on the driver, so both take the value.
        edPath->setText(value);
        edDatabase->setText(value);
    }
}

// Gives one of three forms: BDE:\\ALIAS\name for an alias, driver:\\DATABASE NAME\path for a
// driver without server fields, or an ODBC string starting with DRIVER= for one with them. With
// only the server filled in as db1, the last form holds just the driver, db1 under its first
// server name, and the kept attributes.
QString TfrmBDEOpenDatabase::ComposeConnectionString() const
{
    if (cbxAliasDriver->currentIndex() < 0)
        throw EDatabaseError(SBDESelectDriver);
    if (rbAlias->isChecked())
        return BuildDatabaseURL(QStringLiteral("BDE"), QStringLiteral("ALIAS"),
                                cbxAliasDriver->currentText());
    if (FServerKeys.Server.isEmpty())
        return BuildDatabaseURL(cbxAliasDriver->currentText(), SBDEDriverPathParam, edPath->text());
    QList<TODBCAttribute> attributes{{QStringLiteral("DRIVER"), cbxAliasDriver->currentText()}};
    for (const auto &[names, edit] : ServerFields()) {
        const QString value = edit->text().trimmed();
        if (value.isEmpty())
            continue;
        // ODBCConnectionStringOf would put braces around such a value, so it is refused before it
        // gets there.
        if (value.contains(u';') || value.contains(u'{') || value.contains(u'}'))
            throw EDatabaseError(SBDEFieldNeedsBraces.arg(names.first()));
        attributes.append({names.first(), value});
    }
    return ODBCConnectionStringOf(attributes + FOtherAttributes);
}

// Composes only for the checks and drops the result. On an error it returns without calling
// QDialog::done, so the dialog stays open with its entries; Cancel skips the checks.
void TfrmBDEOpenDatabase::done(int Result)
{
    if (Result == QDialog::Accepted) {
        try {
            ComposeConnectionString();
        } catch (const Exception &e) {
            QMessageBox::warning(this, windowTitle(), e.Message());
            return;
        }
    }
    QDialog::done(Result);
}

void TfrmBDEOpenDatabase::btnBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), edPath->text(),
        QStringLiteral("All Files (*);;MS Access (*.mdb);;Interbase (*.gdb)"));
    if (!file.isEmpty())
        edPath->setText(file);
}

// ConnectionString is assigned only after the dialog was accepted, so each return of false leaves
// it as it was.
bool EditBDEConnectionString(QString &ConnectionString)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false; // no screen to show the dialog on
    TfrmBDEOpenDatabase dialog(ODBCDataSources(), ODBCDrivers());
    try {
        dialog.SetConnectionString(ConnectionString);
    } catch (const EDatabaseError &e) {
        QMessageBox::warning(nullptr, dialog.windowTitle(), SBDEStringNotShown.arg(e.Message()));
        return false;
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The same composition has just passed in done(), with the widgets unchanged since.
    ConnectionString = dialog.ComposeConnectionString();
    return true;
}
