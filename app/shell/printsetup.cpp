/*
 * Lets the user choose paper and orientation for the module's printer and carries the choice over
 * to the active diagram page. ShowPrintSetup first puts the page's paper on the printer, then
 * shows the system's page setup for a native printer or TdlgPrintSetup for other output formats.
 * Both dialogs work on the same QPrinter, so the page is updated by comparing the printer's layout
 * before and after.
 */
#include "app/shell/printsetup.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"

#include "diagram/document/diagrampage.h"
#include "diagram/document/pagepaper.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

// Reads the printer's layout for the starting choices and leaves the printer unchanged until
// accept. Printer must not be null.
TdlgPrintSetup::TdlgPrintSetup(QPrinter *Printer, QWidget *Parent)
    : QDialog(Parent), FPrinter(Printer)
{
    setObjectName(QStringLiteral("dlgPrintSetup"));
    setWindowTitle(SPrintSetupCaption);
    auto *layout = new QVBoxLayout(this);
    auto *paper = new QGroupBox(QStringLiteral("Paper"), this);
    auto *paperLayout = new QFormLayout(paper);
    cbxPaper = new QComboBox(paper);
    cbxPaper->setObjectName(QStringLiteral("cbxPaper"));
    const QPageLayout current = Printer->pageLayout();
    // The paper sizes of the diagram pages' formats.
    for (int format = 0; format < TDiagramPage::pfCustom; ++format) {
        const QPageSize size = FormatPaperSize(format);
        // The entry carries the QPageSize itself, so accept needs no lookup by name or format
        // number. The loop relies on the formats before pfCustom being numbered from 0 without
        // gaps.
        cbxPaper->addItem(size.name(), QVariant::fromValue(size));
    }
    int index = cbxPaper->findText(current.pageSize().name());
    // A size of its own is offered as it is.
    if (index < 0) {
        cbxPaper->addItem(current.pageSize().name(), QVariant::fromValue(current.pageSize()));
        // The added entry is the last one, so its index is the count less one. An entry is
        // therefore selected in either case, and accept finds a size in the current data.
        index = cbxPaper->count() - 1;
    }
    cbxPaper->setCurrentIndex(index);
    paperLayout->addRow(QStringLiteral("Si&ze:"), cbxPaper);
    layout->addWidget(paper);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto *orientationLayout = new QVBoxLayout(orientation);
    rbPortrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QStringLiteral("L&andscape"), orientation);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    orientationLayout->addWidget(rbPortrait);
    orientationLayout->addWidget(rbLandscape);
    (current.orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);
    layout->addWidget(orientation);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Writes both choices to the printer before closing, so the caller sees the new layout as soon as
// exec returns.
void TdlgPrintSetup::accept()
{
    FPrinter->setPageSize(cbxPaper->currentData().value<QPageSize>());
    FPrinter->setPageOrientation(rbLandscape->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
    QDialog::accept();
}

bool ShowPrintSetup(TdmSchema *Module, QWidget *Parent)
{
    QPrinter *printer = Module->Printer();
    const TDovEditor *active = Module->DocumentEditors()->GetActiveEditor();
    // The page stays null when no editor is active or the active one shows something other than a
    // diagram page. The printer is then set up alone.
    auto *page = active ? qobject_cast<TDiagramPage *>(active->GetObj()) : nullptr;
    if (page)
        SetPrinterPaper(printer, page);
    // Taken after the page's paper is set, so the comparison below sees the dialog's changes
    // alone. Taken earlier, a printer on A4 and a page on A3 would look like a choice by the user.
    // OK without a change leaves the page alone, while going from portrait to landscape updates
    // it.
    const QPageLayout shown = printer->pageLayout();
    bool ok;
    // The system's dialog is for native printers; output to a PDF file, for example, takes the
    // other branch.
    if (printer->outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(printer, Parent);
        ok = dialog.exec() == QDialog::Accepted;
    } else {
        TdlgPrintSetup dialog(printer, Parent);
        ok = dialog.exec() == QDialog::Accepted;
    }
    // Only a paper or an orientation the user chose becomes the page's.
    if (ok && page && !printer->pageLayout().isEquivalentTo(shown))
        TakeChosenPaper(page, printer);
    // True means OK was pressed, even if nothing changed. After Cancel the printer still has the
    // page's paper set above.
    return ok;
}
