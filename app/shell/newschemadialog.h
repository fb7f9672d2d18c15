// TdlgNewSchema: the "Create New Schema" dialog that File > New shows when
// the options ask for it: the schema's name and target engine, and what the
// new schema starts from (empty, a schema file, an SQL script or a live
// database, optionally under version control).
#pragma once

#include "app/shell/export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TdmSchema;

inline const QString SNewSchemaCaption = QStringLiteral("Create New Schema");
inline const QString SVersionControlInfo =
    QStringLiteral("This option will create initial schema checkpoint and assign its version "
                   "label to the database.\nThis may involve creating of a system table. Please, "
                   "make sure that you have permissions to create tables.");

class ORVANE_APP_SHELL_EXPORT TdlgNewSchema : public QDialog
{
    Q_OBJECT
public:
    // Import kinds: the radio buttons' tags.
    enum TImportKind : int { ikEmpty = -1, ikSchemaFile = 0, ikScriptFile = 1, ikDatabase = 2 };

    // Shows the name and engine a new schema gets; the kind and
    // version-control choice start as given (the choice only for a database).
    TdlgNewSchema(TdmSchema *Module, int ImportKind, bool VersionControl,
                  QWidget *Parent = nullptr);
    ~TdlgNewSchema() override;

    int ImportKind() const { return FImportKind; }
    // The version-control choice, which counts only for a database.
    bool VersionControl() const { return FImportKind == ikDatabase && FVersionControl; }

    QLineEdit *edtSchemaName;
    QComboBox *cbxTargetDB;
    QRadioButton *rbEmpty;
    QRadioButton *rbSchema;
    QRadioButton *rbSQLFile;
    QRadioButton *rbReverse;
    QCheckBox *cbVersionControl;

private:
    void KindClicked(int Kind);
    void VersionControlClicked();
    // Starts the new schema in the module in place of the open document,
    // names it and sets its target engine, then closes with OK.
    void Apply();

    TdmSchema *FModule;
    int FImportKind;
    bool FVersionControl;
};

// The modal dialog that starts a new schema in the module on OK; cancelled,
// it leaves the open document as it is. ImportKind and VersionControl take
// the choices made (no version control but for a database); true for OK.
ORVANE_APP_SHELL_EXPORT bool ShowNewSchemaDialog(TdmSchema *Module, int &ImportKind,
                                                 bool &VersionControl, QWidget *Parent = nullptr);
