// The modal "Import Database Schema" dialog: the source of an import run (a
// schema file, a script file with its engine, or a saved connection).
#pragma once

#include "tools/import/export.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

inline const QString SImportSelectedDatabaseInvalid =
    QStringLiteral("Selected database is invalid. Please select a different database");
inline const QString SImportNewDatabase = QStringLiteral("[ New database ]");

class ORVANE_TOOLS_IMPORT_EXPORT TdlgImportSchema : public QDialog
{
    Q_OBJECT
public:
    TdlgImportSchema(int Kind, QWidget *Parent = nullptr);

    QString Engine;
    QString DatabaseName;
    QString FileName;
    bool IntoCurrent() const;
    // Makes a new connection; false when cancelled (Name and Engine set otherwise).
    std::function<bool(QString &Name, QString &Engine)> NewConnection;

    // Fills the controls from Engine, DatabaseName and the kind's last file.
    void Setup();
    void done(int Result) override;

    QComboBox *SourceCombo() const { return cbxSourceDB; }
    QLineEdit *FileBox() const { return edtFileName; }

private:
    void SourceChosen(int Index);
    void Browse();
    void FillConnections();

    int FKind;
    QComboBox *cbxSourceDB;
    QLabel *FFileLabel;
    QLineEdit *edtFileName;
    QPushButton *FBrowse;
    QRadioButton *FCurrent;
    QRadioButton *FEmpty;
};

// Shows the dialog for the kind; on OK returns the chosen values.
ORVANE_TOOLS_IMPORT_EXPORT bool
ShowImportSourceDialog(int Kind, QString &Engine, QString &DatabaseName, QString &FileName,
                       bool &IntoCurrent, QWidget *Parent = nullptr,
                       const std::function<bool(QString &, QString &)> &NewConnection = {});
