#include "adapters/ib/ibconnectiondialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TIBConnectionParts ParseIBConnectionString(const QString &Text)
{
    TIBConnectionParts parts;
    if (Text.startsWith(QStringLiteral("//"))) {
        parts.Remote = true;
        parts.Protocol = TIBConnectionParts::ipNamedPipes;
        const qsizetype slash = Text.indexOf(u'/', 2);
        parts.Server = slash < 0 ? Text.mid(2) : Text.mid(2, slash - 2);
        parts.Database = slash < 0 ? QString() : Text.mid(slash + 1);
        return parts;
    }
    const qsizetype at = Text.indexOf(u'@');
    if (at >= 0) {
        parts.Remote = true;
        parts.Protocol = TIBConnectionParts::ipSPX;
        parts.Server = Text.left(at);
        parts.Database = Text.mid(at + 1);
        return parts;
    }
    const qsizetype colon = Text.indexOf(u':');
    if (colon >= 0 && colon < Text.size() - 1 && Text.at(colon + 1) != u'\\') {
        parts.Remote = true;
        parts.Server = Text.left(colon);
        parts.Database = Text.mid(colon + 1);
        return parts;
    }
    parts.Database = Text;
    return parts;
}

QString ComposeIBConnectionString(const TIBConnectionParts &Parts)
{
    if (!Parts.Remote)
        return Parts.Database;
    switch (Parts.Protocol) {
    case TIBConnectionParts::ipNamedPipes:
        return QStringLiteral("//") + Parts.Server + u'/' + Parts.Database;
    case TIBConnectionParts::ipSPX:
        return Parts.Server + u'@' + Parts.Database;
    default:
        return Parts.Server + u':' + Parts.Database;
    }
}

TfrmIBOpenDatabase::TfrmIBOpenDatabase(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Edit Database Connection"));
    rbLocal = new QRadioButton(QStringLiteral("&Local"), this);
    rbRemote = new QRadioButton(QStringLiteral("&Remote"), this);
    rbLocal->setChecked(true);
    edServer = new QLineEdit(this);
    cbxProtocol = new QComboBox(this);
    cbxProtocol->addItems(
        {QStringLiteral("TCP"), QStringLiteral("NamedPipes"), QStringLiteral("SPX")});
    edDatabase = new QLineEdit(this);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *kind = new QHBoxLayout;
    kind->addWidget(rbLocal);
    kind->addWidget(rbRemote);
    auto *database = new QHBoxLayout;
    database->addWidget(edDatabase, 1);
    database->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(kind);
    form->addRow(QStringLiteral("Server:"), edServer);
    form->addRow(QStringLiteral("Protocol:"), cbxProtocol);
    form->addRow(QStringLiteral("Database:"), database);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(rbLocal, &QRadioButton::toggled, this, &TfrmIBOpenDatabase::UpdateControls);
    connect(browse, &QPushButton::clicked, this, &TfrmIBOpenDatabase::btnBrowseClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateControls();
}

void TfrmIBOpenDatabase::UpdateControls()
{
    edServer->setEnabled(rbRemote->isChecked());
    cbxProtocol->setEnabled(rbRemote->isChecked());
}

void TfrmIBOpenDatabase::ParseConnectionString(const QString &Text)
{
    const TIBConnectionParts parts = ParseIBConnectionString(Text);
    (parts.Remote ? rbRemote : rbLocal)->setChecked(true);
    edServer->setText(parts.Server);
    cbxProtocol->setCurrentIndex(parts.Protocol);
    edDatabase->setText(parts.Database);
    UpdateControls();
}

QString TfrmIBOpenDatabase::ComposeConnectionString() const
{
    TIBConnectionParts parts;
    parts.Remote = rbRemote->isChecked();
    parts.Server = edServer->text();
    parts.Protocol = TIBConnectionParts::TProtocol(cbxProtocol->currentIndex());
    parts.Database = edDatabase->text();
    return ComposeIBConnectionString(parts);
}

void TfrmIBOpenDatabase::btnBrowseClick()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), edDatabase->text(),
        QStringLiteral("Firebird Database (*.fdb);;InterBase Database (*.gdb);;All Files (*)"));
    if (!file.isEmpty())
        edDatabase->setText(file);
}

bool EditIBConnectionString(QString &ConnectionString)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false; // no screen to show the dialog on
    TfrmIBOpenDatabase dialog;
    dialog.ParseConnectionString(ConnectionString);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ConnectionString = dialog.ComposeConnectionString();
    return true;
}
