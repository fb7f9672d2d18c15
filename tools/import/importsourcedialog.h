// The modal "Import Database Schema" dialog: the source of an import run (a
// schema file, a script file with its engine, or a saved connection).
#pragma once

#include "tools/import/export.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDovCombobox;
class TDovDatabaseDescription;

inline const QString SImportSelectedDatabaseInvalid =
    QStringLiteral("Selected database is invalid. Please select a different database");
inline const QString SImportNewDatabase = QStringLiteral("[ New database ]");

// What the dialog needs of the program around it.
struct TImportSourceHooks
{
    // Asks the client that lent connections to lend them again.
    std::function<void()> RefreshClientDatabases;
    // A connection made in the connection dialog, added to the list; null
    // when cancelled.
    std::function<TDovDatabaseDescription *(QWidget *Parent)> NewConnection;
    // Opens the help file or tells that it is missing.
    std::function<void(QWidget *Parent)> ShowHelp;
};

class ORVANE_TOOLS_IMPORT_EXPORT TdlgImportSchema : public QDialog
{
    Q_OBJECT
public:
    TdlgImportSchema(int Kind, QWidget *Parent = nullptr);

    QString Engine;
    QString DatabaseName;
    QString FileName;
    bool IntoCurrent() const;
    TImportSourceHooks Hooks;

    // Fills the controls from Engine, DatabaseName and the kind's last file.
    void Setup();
    void done(int Result) override;

    TDovCombobox *SourceCombo() const { return cbxSourceDB; }
    QLineEdit *FileBox() const { return edtFileName; }

private:
    void SourceChosen(int Index);
    void Browse();
    void FillConnections();

    int FKind;
    TDovCombobox *cbxSourceDB;
    QLabel *FFileLabel;
    QLineEdit *edtFileName;
    QPushButton *FBrowse;
    QRadioButton *FCurrent;
    QRadioButton *FEmpty;
};

// Shows the dialog for the kind; on OK returns the chosen values.
ORVANE_TOOLS_IMPORT_EXPORT bool ShowImportSourceDialog(int Kind, QString &Engine,
                                                       QString &DatabaseName, QString &FileName,
                                                       bool &IntoCurrent, QWidget *Parent = nullptr,
                                                       const TImportSourceHooks &Hooks = {});
