// The connection dialog of DovBDE: an alias (an ODBC data source) or an
// ODBC driver with the database it opens, composed into the connection
// strings of databaseurl.h. A driver that reaches a database server takes
// the server, port, database and user, composed into an ODBC connection
// string.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcsources.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

inline const QString SBDESelectDriver =
    QStringLiteral("Please select a valid database driver or alias");
inline const QString SBDEDriverNotSupported =
    QStringLiteral("This type of driver is not supported");
// The parameter that names a driver's database: every ODBC driver takes one.
inline const QString SBDEDriverPathParam = QStringLiteral("DATABASE NAME");
inline const QString SBDESourceAndDriver = QStringLiteral(
    "The connection string names a data source (DSN or FILEDSN) and a driver; the driver manager "
    "takes only the first of them");
inline const QString SBDEBracedField =
    QStringLiteral("The driver reads the braces around the value of \"%1\" as part of it");
inline const QString SBDEBlanksAroundField =
    QStringLiteral("The value of \"%1\" has blanks around it");
inline const QString SBDEFieldTooLong =
    QStringLiteral("The value of \"%1\" is longer than the %2 characters its field holds");
inline const QString SBDEFieldNeedsBraces = QStringLiteral(
    "The value of \"%1\" cannot hold \";\" or braces: the driver reads it as it stands");
inline const QString SBDEStringNotShown =
    QStringLiteral("The connection string cannot be shown in the dialog: %1");
inline const QString SBDEDataSourcesHint =
    QStringLiteral("The aliases are the ODBC data sources of %1 and %2. To add one, write a "
                   "section [name] with the lines Driver=... and Database=... into %1.");

class ORVANE_ADAPTERS_BDE_EXPORT TfrmBDEOpenDatabase : public QDialog
{
    Q_OBJECT
public:
    // Aliases and drivers to offer (by default those of the driver manager).
    TfrmBDEOpenDatabase(const QStringList &Aliases, const QStringList &Drivers,
                        QWidget *Parent = nullptr);

    // Raises EDatabaseError when the string cannot be shown as the driver
    // reads it.
    void SetConnectionString(const QString &Text);
    // The composed string; raises EDatabaseError with the check's message.
    QString ComposeConnectionString() const;
    void rgConnectionTypeClick();
    // Shows the path, or the server's fields for a driver that has them.
    void cbxAliasDriverChange();

    QRadioButton *rbAlias;
    QRadioButton *rbDriver;
    QComboBox *cbxAliasDriver;
    QWidget *pnlPath;
    QLineEdit *edPath;
    QWidget *pnlServer;
    QLineEdit *edServer;
    QLineEdit *edPort;
    QLineEdit *edDatabase;
    QLineEdit *edUser;
    // Where the aliases (the ODBC data sources) come from and how to add one.
    QLabel *lblSources;

    void done(int Result) override;

private:
    void btnBrowseClick();
    // The server's fields of an ODBC connection string for a server driver,
    // each showing the attribute the driver takes; false when the string
    // names no such driver.
    bool ReadServerString(const QString &Text);
    // The server's fields with the names the driver reads each by.
    QList<std::pair<QStringList, QLineEdit *>> ServerFields() const;

    QFormLayout *FForm;
    QStringList FAliases;
    QStringList FDrivers;
    // The attribute names of the selected driver's server fields.
    TODBCServerKeys FServerKeys;
    // Attributes of the string read that no field shows, kept as they were.
    QList<TODBCAttribute> FOtherAttributes;
};

// Shows the dialog on ConnectionString; true with the composed string on OK.
// A string the dialog cannot show as the driver reads it is refused with a
// message, and kept.
ORVANE_ADAPTERS_BDE_EXPORT bool EditBDEConnectionString(QString &ConnectionString);
