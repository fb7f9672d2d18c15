// The diagram editor's page and view commands: zoom, rename, print, export,
// font, lock, locate and the dialogs of the selected shape.
#include "app/document/diagrameditor.h"

#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/document/document.h"
#include "app/options/filedialogs.h"
#include "app/options/options.h"

#include "diagram/dialogs/fieldsfilter.h"
#include "diagram/dialogs/pagedialog.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/pagepaper.h"
#include "diagram/images/imageexport.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/view/diagramcontrol.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

// Each command fetches the shown page or the selected shapes first and returns quietly or throws
// when what it needs is missing. Renaming and choosing a paper are lasting changes, so both notify
// the editors and mark the schema modified, while printing borrows the page's paper settings and
// puts them back. Renaming, printing and exporting ask through a callback of the form if one is
// set and through a Qt dialog otherwise; the steps after the answer are the same. Refusals the
// user should read are thrown as Exception.
int ZoomFromText(const QString &Text, int Current)
{
    // An emptied box means 100 percent, not the current zoom.
    if (Text.isEmpty())
        return 100;
    // Only the leading digits count: "150%" gives 150 and "75.50%" gives 75. Text without leading
    // digits, or with a number too large for int, fails the conversion below and yields Current.
    int digits = 0;
    while (digits < Text.size() && Text[digits].isDigit())
        ++digits;
    bool ok = false;
    const int zoom = Text.left(digits).toInt(&ok);
    return ok ? zoom : Current;
}

QString ZoomText(const TDiagramPage *Page)
{
    // At a fit scale of 1 the zoom is a whole percentage. Otherwise the shown zoom can be
    // fractional and gets two decimals, so 66.666 reads "66.67%".
    const QString number = Page->GetFitScale() == 1 ? QString::number(Page->GetZoom())
                                                    : QString::number(Page->GetShownZoom(), 'f', 2);
    return number + QLatin1Char('%');
}

// Copies one way, from the page to the program options. ShowPageProperties hands this function to
// the properties dialog as a callback; a new page setting that should serve as a default needs a
// line here as well.
void StorePageDefaults(TDiagramPage *Page)
{
    TDesignerOptions *options = AppOptions();
    options->FPagePaperFormat = Page->GetPaperFormat();
    options->FPageOrientation = Page->GetOrientation();
    options->FPageWidth = Page->GetWidth();
    options->FPageHeight = Page->GetHeight();
    options->FPageColor = int(Page->GetColor());
    options->FPageBorderLeft = Page->GetBorderLeft();
    options->FPageBorderTop = Page->GetBorderTop();
    options->FPageBorderRight = Page->GetBorderRight();
    options->FPageBorderBottom = Page->GetBorderBottom();
    options->FFieldText = Page->GetFieldText();
    options->FRelationText = Page->GetRelationText();
    options->FIndexText = Page->GetIndexText();
    options->FTriggerText = Page->GetTriggerText();
    options->FTextInRelation = Page->GetTextInRelation();
    options->FRelationStyle = Page->GetRelationStyle();
}

// The lasting counterpart of what PrintPage does for a single print. If TakePrinterPaper returns
// false, nobody is notified and the schema is not marked modified.
void TakeChosenPaper(TDiagramPage *Page, const QPrinter *Printer)
{
    if (!TakePrinterPaper(Page, Printer))
        return;
    dmSchema()->ObjectEditors()->Notify(Page, nkChanged, QString());
    dmSchema()->SetModified();
    Page->UpdateLayout(nullptr);
}

// The dialog receives the document's services as arguments: the editors to notify, the function
// that stores defaults and the one that shows help.
bool ShowPageProperties(TDiagramPage *Page, TDovEditor *Editor)
{
    return EditPageProperties(Page, Editor, dmSchema()->ObjectEditors(), StorePageDefaults,
                              [](QWidget *Dialog) { RunCommand(Dialog, ShowHelpFile); });
}

void TfrmDiagram::SetZoom(int Zoom)
{
    if (TDiagramPage *page = GetPage())
        page->SetZoom(Zoom);
}

void TfrmDiagram::ApplyZoomText()
{
    if (TDiagramPage *page = GetPage()) {
        // The page's zoom is passed along as the fallback for unreadable text. The box is then
        // rewritten from the page, so typing "abc" leaves the zoom as it was and brings the old
        // figure back.
        page->SetZoom(ZoomFromText(FZoomBox->currentText().trimmed(), page->GetZoom()));
        FZoomBox->setEditText(ZoomText(page));
    }
}

void TfrmDiagram::ZoomToFit()
{
    FDiagramControl->ZoomToFit();
}

void TfrmDiagram::RenamePage()
{
    TDiagramPage *page = GetPage();
    if (!page)
        return;
    // Holds the current name as the preset text and then takes the answer.
    QString name = page->GetPageName();
    const QString title = QStringLiteral("Diagram Page Name");
    const QString prompt = QStringLiteral("Name: ");
    bool ok = false;
    if (OnInputText)
        ok = OnInputText(title, prompt, name);
    else
        name = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, name, &ok);
    if (!ok)
        return;
    // Trimming comes before both checks: a name of blanks is refused, and "Plan " typed for "Plan"
    // counts as unchanged, which leaves the schema unmodified.
    name = name.trimmed();
    if (name.isEmpty())
        throw Exception(SPageNameEmpty);
    if (name == page->GetPageName())
        return;
    // The page takes the name before anyone is notified, so a listener that reads the page finds
    // the new one.
    page->SetPageName(name);
    setWindowTitle(name);
    if (GetEditor())
        GetEditor()->CaptionChanged();
    NotifyChange(page, nkChanged, QStringLiteral("Name"));
    dmSchema()->SetModified();
}

// The printer belongs to the document module and keeps its settings between calls, so the copy
// count and collation are set afresh here and the count is reset at the end.
void TfrmDiagram::PrintPage()
{
    TDiagramPage *page = GetPage();
    if (!page)
        return;
    QPrinter *printer = dmSchema()->Printer();
    // Only native output needs an installed printer; a PDF can be written without one.
    if (printer->outputFormat() == QPrinter::NativeFormat &&
        QPrinterInfo::availablePrinters().isEmpty())
        throw Exception(SNoPrinter);
    // A PDF goes to the documents folder under the page's name unless the
    // user named a file before.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty())
        printer->setOutputFileName(
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(page->GetPageName() + QStringLiteral(".pdf")));
    printer->setCollateCopies(true);
    printer->setCopyCount(1);
    // The dialog shows the page's paper.
    SetPrinterPaper(printer, page);
    // Printing a selection is offered only in the pre-print view and when the page has print
    // sheets.
    bool selection = FDiagramControl->GetPrePrint() && page->HasPrintSheets();
    bool ok = false;
    if (OnPrintDialog) {
        ok = OnPrintDialog(printer, selection);
    } else {
        QPrintDialog dialog(printer, this);
        dialog.setMinMax(1, FDiagramControl->GetDiagram()->PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
        printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
        // The dialog puts its printer's default paper in place of one its
        // printer lacks: unless the user opened its properties, the page's
        // own paper is printed.
        bool chosen = false;
        // The button is looked up by its object name inside Qt's dialog. If none is found, chosen
        // stays false and the page's own paper is set again after the dialog.
        if (auto *properties = dialog.findChild<QPushButton *>(QStringLiteral("properties")))
            connect(properties, &QPushButton::clicked, &dialog, [&chosen] { chosen = true; });
        ok = dialog.exec() == QDialog::Accepted;
        selection = printer->printRange() == QPrinter::Selection;
        if (ok && !chosen)
            SetPrinterPaper(printer, page);
    }
    if (!ok)
        return;
    // What is chosen here is printed: the page's sheets take that paper for
    // this print only, and the page keeps its own.
    const TDiagramPage::TPaperFormat format = page->GetPaperFormat();
    const TDiagramPage::TPrinterOrientation orientation = page->GetOrientation();
    const QPoint size(page->GetWidth(), page->GetHeight());
    // Set up before the page takes the printer's paper, so that the old values return even if
    // printing throws. The size goes last, so that no effect of the two other setters on it can
    // remain.
    const TScopeExit keepPaper([page, format, orientation, size] {
        page->SetPaperFormat(format);
        page->SetOrientation(orientation);
        page->SetPageSize(size);
    });
    TakePrinterPaper(page, printer);
    // Without collation, or when the printer collates, the printer makes the copies.
    int times = 1;
    // For three collated copies on a printer that cannot make several, times becomes 3 and the
    // printer's count 1; leaving the count at 3 would ask for the copies twice. In the other cases
    // times stays 1 and the printer keeps its count.
    if (printer->collateCopies() && !printer->supportsMultipleCopies()) {
        times = printer->copyCount();
        printer->setCopyCount(1);
    }
    QString title = page->GetPageName();
    // Keeps what follows the last backslash or colon: "C:\Plans\Orders" becomes "Orders". With
    // neither present both searches give -1, and the whole name is kept from position 0.
    title = title.mid(
        std::max(title.lastIndexOf(QLatin1Char('\\')), title.lastIndexOf(QLatin1Char(':'))) + 1);
    printer->setDocName(title);
    page->Print(printer, !selection, times);
    printer->setCopyCount(1);
}

void TfrmDiagram::ExportPage()
{
    if (!GetPage())
        return;
    const TFileDialogSetup setup{
        QStringLiteral("Export Diagram As"),
        QStringLiteral("Enhanced Metafile|*.emf|Bitmap Image (*.bmp)|*.bmp|PNG Image "
                       "(*.png)|*.png|HTML Page (*.htm)|*.htm|All Files (*.*)|*.*"),
        QStringLiteral("png")};
    QString name;
    if (OnSelectFile) {
        name = OnSelectFile(setup);
    } else {
        const std::unique_ptr<QFileDialog> dialog(
            CreateFileDialog(this, setup, true, QString(), ExportFolder()));
        // PNG is offered first, and a name typed without extension becomes a PNG file.
        constexpr int PngFilter = 2;
        // The index counts from zero in the order of the filter string above: metafile 0, bitmap
        // 1, PNG 2. Reordering that string means changing the constant.
        dialog->selectNameFilter(QtNameFilters(setup.Filter).value(PngFilter));
        dialog->setDefaultSuffix(FilterExtension(setup.Filter, PngFilter, setup.DefaultExt));
        if (dialog->exec() == QDialog::Accepted)
            name = dialog->selectedFiles().value(0);
    }
    if (name.isEmpty())
        return;
    // Remembered before the export runs, so the next dialog starts in this folder even if writing
    // fails.
    FExportFolder = QFileInfo(name).absolutePath();
    ExportPageTo(name);
}

// Tries the folder of the last export, then the document's folder, then the general documents
// folder. The first two are checked for existence because they may have been removed or renamed
// meanwhile.
QString TfrmDiagram::ExportFolder() const
{
    if (!FExportFolder.isEmpty() && QDir(FExportFolder).exists())
        return FExportFolder;
    const QString document = dmSchema() ? dmSchema()->DocumentFileName() : QString();
    if (!document.isEmpty() && QFileInfo(document).dir().exists())
        return QFileInfo(document).absolutePath();
    return DocumentsFolder();
}

void TfrmDiagram::ExportPageTo(const QString &FileName)
{
    TDiagramPage *page = GetPage();
    if (!page)
        return;
    // The extension names the format; any other is refused before writing.
    const QString extension = ExtractFileExt(FileName).toLower();
    if (extension == QLatin1String(".png")) {
        ExportToPNG(page, FileName);
    } else if (extension == QLatin1String(".bmp")) {
        ExportToBMP(page, FileName);
    } else if (extension == QLatin1String(".htm") || extension == QLatin1String(".html")) {
        // For "orders.htm" the picture becomes "orders.png" in the same folder. The HTML writer
        // gets the bare file name of the picture, without its folder.
        const QString image = ChangeFileExt(FileName, QStringLiteral(".png"));
        ExportToPNG(page, image);
        ExportToHTMFile(page, FileName, QFileInfo(image).fileName());
    } else if (extension == QLatin1String(".emf")) {
        page->CreateMetafile(FileName);
    } else {
        throw Exception(SUnwritableFileKind.arg(FileName));
    }
}

void TfrmDiagram::FontCommand()
{
    TDiagramControl *view = FDiagramControl;
    if (view->GetSelectionCount() == 0)
        return;
    bool ok = false;
    // The first selected shape supplies the preset font, but the result is applied to the whole
    // selection.
    const QFont chosen =
        QFontDialog::getFont(&ok, view->GetSelected(0)->GetFont()->ToQFont(), this);
    if (!ok)
        return;
    TFont font;
    font.SetName(chosen.family());
    // QFont reports a point size of -1 when its size was given in pixels; 8 is used then.
    font.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : 8);
    TFont::TFontStyles style;
    style.setFlag(TFont::fsBold, chosen.bold());
    style.setFlag(TFont::fsItalic, chosen.italic());
    style.setFlag(TFont::fsUnderline, chosen.underline());
    style.setFlag(TFont::fsStrikeOut, chosen.strikeOut());
    font.SetStyle(style);
    // A QFont carries no colour, so the first selected shape's colour goes into the new font.
    font.SetColor(view->GetSelected(0)->GetFont()->GetColor());
    view->SetSelectionFont(&font);
}

// The first pass must finish before the second changes anything. With one of three shapes locked,
// all three are unlocked; the next call finds none locked and locks all three.
void TfrmDiagram::LockUnlock()
{
    TDiagramControl *view = FDiagramControl;
    bool anyLocked = false;
    for (int i = 0; i < view->GetSelectionCount(); ++i)
        anyLocked = anyLocked || view->GetSelected(i)->GetLocked();
    for (int i = 0; i < view->GetSelectionCount(); ++i)
        view->GetSelected(i)->SetLocked(!anyLocked);
    view->UpdateHandleRects();
    view->Repaint();
}

TSchemaCollectionItem *TfrmDiagram::SelectedItem() const
{
    // With no shape or several selected, shape is null, both casts fail and the result is null.
    TDiagramObject *shape =
        FDiagramControl->GetSelectionCount() == 1 ? FDiagramControl->GetSelected(0) : nullptr;
    if (auto *table = qobject_cast<TDiagramTableView *>(shape))
        return table->GetTable();
    if (auto *line = qobject_cast<TDiagramRelation *>(shape))
        return line->GetRelationship();
    return nullptr;
}

void TfrmDiagram::ObjectCommand(bool Assist)
{
    TSchemaCollectionItem *item = SelectedItem();
    if (!item)
        return;
    if (Assist)
        dmSchema()->ObjectEditors()->Notify(item, nkAssist, QString());
    else
        NotifyChange(item, nkLocate, QString());
}

void TfrmDiagram::CopyTableDefinition()
{
    // A selected relationship fails this cast too, so it is refused just like an empty selection.
    auto *table = qobject_cast<TTableDefinition *>(SelectedItem());
    if (!table)
        throw Exception(SNoTableSelected);
    if (dmSchema()->OnCopyTableDefinition)
        dmSchema()->OnCopyTableDefinition(table);
}

void TfrmDiagram::FieldsFilter()
{
    auto *table = qobject_cast<TDiagramTableView *>(FDiagramControl->GetSingleSelection());
    if (table)
        EditTableViewOptions(table);
}
