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
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmBDEOpenDatabase::TfrmBDEOpenDatabase(const QStringList &Aliases, const QStringList &Drivers,
                                         QWidget *Parent)
    : QDialog(Parent), FAliases(Aliases), FDrivers(Drivers)
{
    setWindowTitle(QStringLiteral("Open BDE Database"));
    auto *group = new QGroupBox(QStringLiteral("Connection Type:"), this);
    rbAlias = new QRadioButton(QStringLiteral("BDE Alias"), group);
    rbDriver = new QRadioButton(QStringLiteral("BDE/ODBC Driver"), group);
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
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout;
    form->addRow(group);
    form->addRow(QStringLiteral("Alias/Driver Name:"), cbxAliasDriver);
    form->addRow(QStringLiteral("Path/ODBC DSN:"), pnlPath);
    lblSources = new QLabel(
        SBDEDataSourcesHint.arg(ODBCUserDataSourceFile(), ODBCSystemDataSourceFile()), this);
    lblSources->setObjectName(QStringLiteral("lblSources"));
    lblSources->setWordWrap(true);
    lblSources->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblSources);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));

    connect(rbAlias, &QRadioButton::toggled, this, &TfrmBDEOpenDatabase::rgConnectionTypeClick);
    connect(browse, &QPushButton::clicked, this, &TfrmBDEOpenDatabase::btnBrowseClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rgConnectionTypeClick();
}

void TfrmBDEOpenDatabase::rgConnectionTypeClick()
{
    cbxAliasDriver->clear();
    cbxAliasDriver->addItems(rbDriver->isChecked() ? FDrivers : FAliases);
    pnlPath->setEnabled(rbDriver->isChecked());
}

void TfrmBDEOpenDatabase::SetConnectionString(const QString &Text)
{
    QString type, param, value;
    SplitDatabaseURL(Text, type, param, value);
    const bool alias = SameText(type, QStringLiteral("BDE"));
    (alias ? rbAlias : rbDriver)->setChecked(true);
    rgConnectionTypeClick();
    cbxAliasDriver->setCurrentIndex(cbxAliasDriver->findText(alias ? value : type));
    if (!alias)
        edPath->setText(value);
}

QString TfrmBDEOpenDatabase::ComposeConnectionString() const
{
    if (cbxAliasDriver->currentIndex() < 0)
        throw EDatabaseError(SBDESelectDriver);
    if (rbAlias->isChecked())
        return BuildDatabaseURL(QStringLiteral("BDE"), QStringLiteral("ALIAS"),
                                cbxAliasDriver->currentText());
    return BuildDatabaseURL(cbxAliasDriver->currentText(), SBDEDriverPathParam, edPath->text());
}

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

bool EditBDEConnectionString(QString &ConnectionString)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false; // no screen to show the dialog on
    TfrmBDEOpenDatabase dialog(ODBCDataSources(), ODBCDrivers());
    dialog.SetConnectionString(ConnectionString);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ConnectionString = dialog.ComposeConnectionString();
    return true;
}
