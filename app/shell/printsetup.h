// File > Print Setup: the printer's paper and orientation. A printer of the
// desktop is set up in the platform's dialog; the PDF printer, which that
// dialog does not take, in a "Print Setup" dialog of its own. With a diagram
// page in front, the dialog opens on the page's paper and the page takes what
// is chosen, as printing it does.
#pragma once

#include "app/shell/export.h"

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;
class TdmSchema;

inline const QString SPrintSetupCaption = QStringLiteral("Print Setup");

class ORVANE_APP_SHELL_EXPORT TdlgPrintSetup : public QDialog
{
    Q_OBJECT
public:
    // Shows the printer's paper and orientation; OK gives them to it.
    explicit TdlgPrintSetup(QPrinter *Printer, QWidget *Parent = nullptr);

    void accept() override;

    QComboBox *cbxPaper;
    QRadioButton *rbPortrait;
    QRadioButton *rbLandscape;

private:
    QPrinter *FPrinter;
};

// The Print Setup command on the module's printer; true for OK.
ORVANE_APP_SHELL_EXPORT bool ShowPrintSetup(TdmSchema *Module, QWidget *Parent);
