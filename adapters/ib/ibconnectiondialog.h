// The connection dialog of DovIB: a Firebird or InterBase database path,
// local or on a server reached by TCP ("server:path"), named pipes
// ("//server/path") or SPX ("server@path").
#pragma once

#include "adapters/ib/export.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

struct ORVANE_ADAPTERS_IB_EXPORT TIBConnectionParts
{
    enum TProtocol { ipTCP, ipNamedPipes, ipSPX };
    bool Remote = false;
    QString Server;
    TProtocol Protocol = ipTCP;
    QString Database;
};

ORVANE_ADAPTERS_IB_EXPORT TIBConnectionParts ParseIBConnectionString(const QString &Text);
ORVANE_ADAPTERS_IB_EXPORT QString ComposeIBConnectionString(const TIBConnectionParts &Parts);

class ORVANE_ADAPTERS_IB_EXPORT TfrmIBOpenDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIBOpenDatabase(QWidget *Parent = nullptr);

    void ParseConnectionString(const QString &Text);
    QString ComposeConnectionString() const;
    void UpdateControls();

    QRadioButton *rbLocal;
    QRadioButton *rbRemote;
    QLineEdit *edServer;
    QComboBox *cbxProtocol;
    QLineEdit *edDatabase;

private:
    void btnBrowseClick();
};

// Shows the dialog on ConnectionString; true with the composed string on OK.
ORVANE_ADAPTERS_IB_EXPORT bool EditIBConnectionString(QString &ConnectionString);
