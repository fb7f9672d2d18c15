// The "Database Connection Properties" dialog: one connection entry's name,
// adapter, target engine, connection string, parameters and the scripts run
// on open and close, with Build, Test and the checks of OK.
#pragma once

#include "app/connections/export.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TDovDatabaseDescription;

inline const QString SNoAdapters =
    QStringLiteral("Unable to add or edit connection, no adapters installed.\r\n"
                   "Use Tools | Options | Adapters dialog page to configure database adapters.");
inline const QString STestSucceeded = QStringLiteral("Test completed successfully!");
inline const QString SNoDatabaseName = QStringLiteral("Please specify valid database name");
inline const QString SNoDatabaseType = QStringLiteral("Please select the type of database");
inline const QString SDatabaseExists = QStringLiteral("Database %1 already exists");

class ORVANE_APP_CONNECTIONS_EXPORT TfrmEditDatabase : public QDialog
{
    Q_OBJECT
public:
    // Raises SNoAdapters when no adapter is known.
    explicit TfrmEditDatabase(QWidget *parent = nullptr);
    ~TfrmEditDatabase() override;

    // Shows the entry's settings; the entry takes the edited ones on OK.
    void SetDatabase(TDovDatabaseDescription *Database);
    // Merges the selected adapter's default parameters into the grid when
    // that adapter differs from the one merged last.
    void UpdateParams();
    void BuildConnectionString();
    void TestConnection();
    // The checks of OK; raises the first that fails. Then the entry takes the settings.
    void ApplyChanges();
    void accept() override;

    // The grid's parameters as name=value lines.
    QStringList ParamLines() const;
    void SetParamValue(const QString &Name, const QString &Value);
    QLineEdit *NameEdit() const { return FName; }
    QLineEdit *ConnectionEdit() const { return FConnection; }
    QComboBox *EngineCombo() const { return FEngine; }
    QTabWidget *Pages() const { return FPages; }
    QPlainTextEdit *OnOpenEdit() const { return FOnOpen; }
    QPlainTextEdit *OnCloseEdit() const { return FOnClose; }
    QString SelectedAdapter() const;
    void SelectAdapter(const QString &Name);

    // Shows a message (an information box by default); Error for failures.
    std::function<void(const QString &Text, bool Error)> OnMessage;

private:
    void ShowMessage(const QString &Text, bool Error);
    void FillParams(const QStringList &Lines);

    TDovDatabaseDescription *FDatabase = nullptr;
    int FMergedAdapter = -1;
    QStringList FAdapters;
    QTabWidget *FPages;
    QLineEdit *FName;
    QGroupBox *FAdapterBox;
    QButtonGroup *FAdapterButtons;
    QComboBox *FEngine;
    QLineEdit *FConnection;
    QTableWidget *FParams;
    QPlainTextEdit *FOnOpen;
    QPlainTextEdit *FOnClose;
};

// Edits the entry in the dialog; true on OK (the entry then changed).
ORVANE_APP_CONNECTIONS_EXPORT bool EditDatabaseConnection(TDovDatabaseDescription *Database,
                                                          QWidget *Parent = nullptr);
// A new entry edited in the dialog, appended to the connection list and
// saved on OK; null on Cancel.
ORVANE_APP_CONNECTIONS_EXPORT TDovDatabaseDescription *
CreateDatabaseConnection(QWidget *Parent = nullptr, TDovDatabaseDescription *Source = nullptr);
