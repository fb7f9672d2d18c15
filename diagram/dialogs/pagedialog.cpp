/*
 * Edits one page's settings through a two-tab dialog, holding all changes in the widgets until OK.
 * The constructor builds the tabs, connects the signals and then loads the page; accept calls
 * SaveToPage, which checks the input before it writes to the page and refreshes what depends on
 * it. Paper format, size fields and orientation affect one another, so FUpdating marks changes
 * made by the code and FOrientation remembers which way round the sizes are. Lengths are page
 * units of 1/96 inch in the page and inch text in the fields, converted by two free functions.
 */
#include "diagram/dialogs/pagedialog.h"

#include "diagram/shapes/tableview.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/pagepaper.h"
#include "diagram/document/units.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "ui/colors/qtcolors.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorkinds.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/formsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

// The extern declarations in the header give these const objects external linkage; const objects
// at namespace scope would otherwise be local to this file.
const QString SPageNameEmpty = QStringLiteral("Page name must not be empty!");
const QString SBordersTooLarge =
    QStringLiteral("Borders specified are too large for this page format");

namespace {

// The position in this list is the paper format's number: it is cast to TPaperFormat, indexes
// PaperSizes, and must put "Custom" at CustomPaper (10).
const QStringList PaperNames = {
    QStringLiteral("Letter"),      QStringLiteral("Legal"),       QStringLiteral("Executive"),
    QStringLiteral("A3"),          QStringLiteral("A4"),          QStringLiteral("A5"),
    QStringLiteral("Envelope 9"),  QStringLiteral("Envelope 10"), QStringLiteral("Envelope 12"),
    QStringLiteral("Envelope 14"), QStringLiteral("Custom")};
// Positions are cast to TRelationText, so the order must follow that enumeration. Both the table
// view and the link box use this list.
const QStringList RelationTexts = {QStringLiteral("None"), QStringLiteral("Name"),
                                   QStringLiteral("Multiplicity"), QStringLiteral("Fields"),
                                   QStringLiteral("Name and Fields")};

// A page of paper in outline, upright or on its side.
QPixmap OrientationPicture(bool Landscape)
{
    const QSize paper = Landscape ? QSize(40, 28) : QSize(28, 40);
    QPixmap pixmap(44, 44);
    pixmap.fill(Qt::transparent);
    QPainter canvas(&pixmap);
    // Centres the sheet in the 44 by 44 picture: upright, 28 by 40 starts at (8, 2); on its side,
    // 40 by 28 starts at (2, 8).
    const QRect r(QPoint((44 - paper.width()) / 2, (44 - paper.height()) / 2), paper);
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::white);
    canvas.drawRect(r);
    canvas.setPen(Qt::gray);
    // Text lines every 5 pixels, clear of the edges. Upright, y runs from 8 to 33, six lines; on
    // its side, from 14 to 29, four lines.
    for (int y = r.top() + 6; y < r.bottom() - 4; y += 5)
        canvas.drawLine(r.left() + 5, y, r.right() - 5, y);
    return pixmap;
}

QComboBox *ListBox(const QStringList &Items, QWidget *Parent)
{
    auto *box = new QComboBox(Parent);
    box->addItems(Items);
    return box;
}

// Every table view on the page shows its Relations region.
void ShowRelationsRegions(TDiagramPage *Page)
{
    for (int i = 0; i < Page->GetObjectCount(); ++i) {
        TDiagramObject *shape = Page->GetObject(i);
        // The property is looked up by name, so shapes that lack it are skipped. The OR adds
        // vrRelations and keeps the regions already shown.
        if (const TPropInfo *info = GetPropInfo(shape, QStringLiteral("ShowRegions")))
            SetOrdProp(shape, *info,
                       GetOrdProp(shape, *info) |
                           StringToSet(*info, QStringLiteral("vrRelations")));
    }
    Page->CheckMinSizes();
}

} // namespace

// Rounds to hundredths: 816 units give 8.5, and 100 units give 1.04. The rounding error is at most
// 0.005 inch, or 0.48 unit, which is under half a unit, so InchTextToPageUnits gets the same whole
// number back (1.04 * 96 = 99.84, rounded to 100). An unedited length therefore survives a load
// and save.
QString PageUnitsToInchText(int Length)
{
    return FloatToStr(std::nearbyint(Length / 96.0 * 100) / 100);
}

int InchTextToPageUnits(const QString &Text)
{
    return int(std::nearbyint(StrToFloat(Text) * 96));
}

// The tabs must be built before the signals are connected, because the Build methods create the
// widgets used below. Loading comes last, with the signals already live, so LoadFromPage has to
// guard its changes with FUpdating.
TfrmPageProperties::TfrmPageProperties(TDiagramPage *Page, TDovEditor *Editor, QWidget *Parent)
    : QDialog(Parent), FPage(Page), FEditor(Editor)
{
    setObjectName(QStringLiteral("frmPageProperties"));
    setWindowTitle(QStringLiteral("Diagram Page Properties"));
    auto *layout = new QVBoxLayout(this);
    pcMain = new QTabWidget(this);
    auto *general = new QWidget(pcMain);
    auto *view = new QWidget(pcMain);
    pcMain->addTab(general, QStringLiteral("General"));
    pcMain->addTab(view, QStringLiteral("View Settings"));
    layout->addWidget(pcMain);
    BuildGeneralTab(general);
    BuildViewTab(view);
    cbSetAsDefault = new QCheckBox(QStringLiteral("De&fault"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbSetAsDefault);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    QPushButton *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // ShowHelp is tested at the click, not here, because callers assign it after construction.
    connect(help, &QPushButton::clicked, this, [this] {
        if (ShowHelp)
            ShowHelp(this);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A change in any of these boxes runs ComboChanged, which looks only at the paper format.
    for (QComboBox *box : {cbxPaperFormat, cbRelationText, cbIndexText, cbTriggerText, cbFieldText,
                           cbTextInRelation, cbRelationStyle})
        connect(box, &QComboBox::currentIndexChanged, this, &TfrmPageProperties::ComboChanged);
    for (QRadioButton *button : {rbPortrait, rbLandscape})
        connect(button, &QRadioButton::clicked, this, &TfrmPageProperties::OrientationClicked);
    // textEdited is emitted for typing but not for setText, so sizes filled in by code do not
    // switch the format to Custom. StepField has to call SizeEdited itself for the same reason.
    for (QLineEdit *edit : {edtWidth, edtHeight})
        connect(edit, &QLineEdit::textEdited, this, &TfrmPageProperties::SizeEdited);

    auto *settings = new TDovFormSettings(this);
    settings->SetSettings(TDovFormSettings::fcoLeft | TDovFormSettings::fcoTop);
    settings->Loaded();
    LoadFromPage();
}

void TfrmPageProperties::BuildGeneralTab(QWidget *Tab)
{
    auto *layout = new QGridLayout(Tab);
    edtName = new QLineEdit(Tab);
    edtName->setObjectName(QStringLiteral("edtName"));
    auto *nameLabel = new QLabel(QStringLiteral("Page Name:"), Tab);
    nameLabel->setBuddy(edtName);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(edtName, 0, 1, 1, 2);

    auto *paper = new QGroupBox(QStringLiteral(" Paper Size "), Tab);
    auto *paperLayout = new QGridLayout(paper);
    cbxPaperFormat = ListBox(PaperNames, paper);
    cbxPaperFormat->setObjectName(QStringLiteral("cbxPaperFormat"));
    paperLayout->addWidget(cbxPaperFormat, 0, 0, 1, 3);
    paperLayout->addWidget(new QLabel(QStringLiteral("Width:"), paper), 1, 0);
    // SizeField creates the edit and stores it in the member passed by reference, so edtWidth is
    // valid only after this call.
    paperLayout->addWidget(SizeField(edtWidth, QStringLiteral("Width")), 1, 1);
    paperLayout->addWidget(new QLabel(QStringLiteral("inch"), paper), 1, 2);
    paperLayout->addWidget(new QLabel(QStringLiteral("Height:"), paper), 2, 0);
    paperLayout->addWidget(SizeField(edtHeight, QStringLiteral("Height")), 2, 1);
    paperLayout->addWidget(new QLabel(QStringLiteral("inch"), paper), 2, 2);
    layout->addWidget(paper, 1, 0, 1, 2);

    auto *orientation = new QGroupBox(QStringLiteral(" Orientation "), Tab);
    auto *orientationLayout = new QGridLayout(orientation);
    rbPortrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
    rbLandscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
    imgPortrait = new QLabel(orientation);
    imgPortrait->setPixmap(OrientationPicture(false));
    imgLandscape = new QLabel(orientation);
    imgLandscape->setPixmap(OrientationPicture(true));
    orientationLayout->addWidget(rbPortrait, 0, 0);
    orientationLayout->addWidget(rbLandscape, 1, 0);
    // Both pictures occupy the same cell; SetOrientationShown and OrientationClicked keep just one
    // of them visible.
    orientationLayout->addWidget(imgPortrait, 0, 1, 2, 1);
    orientationLayout->addWidget(imgLandscape, 0, 1, 2, 1);
    layout->addWidget(orientation, 1, 2);

    auto *borders = new QGroupBox(QStringLiteral(" Page Borders (inches) "), Tab);
    auto *bordersLayout = new QGridLayout(borders);
    bordersLayout->addWidget(new QLabel(QStringLiteral("Left:"), borders), 0, 0);
    bordersLayout->addWidget(SizeField(edtBordersLeft, QStringLiteral("BordersLeft")), 0, 1);
    bordersLayout->addWidget(new QLabel(QStringLiteral("Top:"), borders), 0, 2);
    bordersLayout->addWidget(SizeField(edtBordersTop, QStringLiteral("BordersTop")), 0, 3);
    bordersLayout->addWidget(new QLabel(QStringLiteral("Right:"), borders), 1, 0);
    bordersLayout->addWidget(SizeField(edtBordersRight, QStringLiteral("BordersRight")), 1, 1);
    bordersLayout->addWidget(new QLabel(QStringLiteral("Bottom:"), borders), 1, 2);
    bordersLayout->addWidget(SizeField(edtBordersBottom, QStringLiteral("BordersBottom")), 1, 3);
    layout->addWidget(borders, 2, 0, 1, 2);

    auto *color = new QGroupBox(QStringLiteral(" Display Page Color "), Tab);
    auto *colorLayout = new QVBoxLayout(color);
    shpColor = new QFrame(color);
    shpColor->setObjectName(QStringLiteral("shpColor"));
    shpColor->setFrameShape(QFrame::Box);
    shpColor->setFixedSize(60, 24);
    // Without this the frame would not paint its palette's Window colour, which is how SetSwatch
    // shows the colour.
    shpColor->setAutoFillBackground(true);
    auto *change = new QPushButton(QStringLiteral("Change..."), color);
    change->setObjectName(QStringLiteral("btnSelectColor"));
    connect(change, &QPushButton::clicked, this, &TfrmPageProperties::SelectColor);
    colorLayout->addWidget(shpColor);
    colorLayout->addWidget(change);
    layout->addWidget(color, 2, 2);
}

void TfrmPageProperties::BuildViewTab(QWidget *Tab)
{
    auto *layout = new QVBoxLayout(Tab);
    auto *table = new QGroupBox(QStringLiteral(" Table View Settings "), Tab);
    auto *tableLayout = new QFormLayout(table);
    cbRelationText = ListBox(RelationTexts, table);
    // The order of the entries in this and the following lists matters, since SaveToPage casts the
    // chosen index to the page's enumeration.
    cbIndexText = ListBox(
        {QStringLiteral("None"), QStringLiteral("Name"), QStringLiteral("Name And Fields")}, table);
    cbTriggerText = ListBox(
        {QStringLiteral("None"), QStringLiteral("Name"), QStringLiteral("Name And Type")}, table);
    // This list has no "None", so index 0 is "Name" here, while in the lists above "Name" is index
    // 1.
    cbFieldText = ListBox({QStringLiteral("Name"), QStringLiteral("Name And Type")}, table);
    tableLayout->addRow(QStringLiteral("Show &Relations as:"), cbRelationText);
    tableLayout->addRow(QStringLiteral("Show &Indexes as:"), cbIndexText);
    tableLayout->addRow(QStringLiteral("Show &Triggers as:"), cbTriggerText);
    tableLayout->addRow(QStringLiteral("Show &Field as:"), cbFieldText);
    layout->addWidget(table);

    auto *link = new QGroupBox(QStringLiteral(" Link View Settings"), Tab);
    auto *linkLayout = new QFormLayout(link);
    // A copy, so the new wording of entry 0 does not reach the table view's box. The indexes keep
    // their meaning.
    QStringList linkTexts = RelationTexts;
    linkTexts[0] = QStringLiteral("No text");
    cbTextInRelation = ListBox(linkTexts, link);
    cbRelationStyle =
        ListBox({QStringLiteral("Arrows"), QStringLiteral("Information Engineering (IE)"),
                 QStringLiteral("IDEF1X"), QStringLiteral("UML")},
                link);
    linkLayout->addRow(QStringLiteral("&Relation shows:"), cbTextInRelation);
    linkLayout->addRow(QStringLiteral("&Notation:"), cbRelationStyle);
    layout->addWidget(link);
    layout->addStretch();
}

// Edit refers to the caller's member, which is set here. The returned widget holds the edit and
// its arrows; for "Width" the edit is named "edtWidth", the arrows' container "Width" and the
// buttons "WidthUp" and "WidthDown".
QWidget *TfrmPageProperties::SizeField(QLineEdit *&Edit, const QString &Name)
{
    auto *field = new QWidget(this);
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Edit = new QLineEdit(field);
    Edit->setObjectName(QStringLiteral("edt") + Name);
    Edit->setMaximumWidth(70);
    layout->addWidget(Edit);
    auto *arrows = new QWidget(field);
    arrows->setObjectName(Name);
    auto *arrowsLayout = new QVBoxLayout(arrows);
    arrowsLayout->setContentsMargins(0, 0, 0, 0);
    arrowsLayout->setSpacing(0);
    // The lambdas below keep this pointer by value, so they do not depend on the reference
    // parameter after the method returns.
    QLineEdit *edit = Edit;
    for (const auto &[arrow, step] :
         {std::pair{Qt::UpArrow, 0.1}, std::pair{Qt::DownArrow, -0.1}}) {
        // Copied to an ordinary variable because a structured binding cannot be captured by a
        // lambda before C++20.
        const double delta = step;
        auto *button = new QToolButton(arrows);
        button->setArrowType(arrow);
        button->setObjectName(Name + (delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        button->setFixedSize(16, 11);
        connect(button, &QToolButton::clicked, this,
                [this, edit, delta] { StepField(edit, delta); });
        arrowsLayout->addWidget(button);
    }
    layout->addWidget(arrows);
    // editingFinished comes when the field loses focus or Return is pressed, so half-typed numbers
    // are not reported.
    connect(Edit, &QLineEdit::editingFinished, this, [this, edit] { FieldLeft(edit); });
    return field;
}

// Rounds the field to hundredths, adds the step and rounds again: 8.267 becomes 8.27, then 8.37.
// Text that is not a number is reported and left in place.
void TfrmPageProperties::StepField(QLineEdit *Edit, double Delta)
{
    double value = 0;
    try {
        value = std::nearbyint(StrToFloat(Edit->text()) * 100) / 100 + Delta;
    } catch (const Exception &E) {
        ShowError(E.Message());
        return;
    }
    // A step below zero is dropped, not cut to zero: from 0.05 the down arrow leaves 0.05, while
    // from 0.1 it reaches 0.
    if (value < 0)
        return;
    // The second rounding removes the binary remainder of adding 0.1, which could otherwise show
    // up in the text.
    Edit->setText(FloatToStr(std::nearbyint(value * 100) / 100));
    if (Edit == edtWidth || Edit == edtHeight)
        SizeEdited();
}

// Only reports text that does not convert; the field keeps it and the focus still moves.
// SaveToPage converts the text again, so a bad value cannot get past OK.
void TfrmPageProperties::FieldLeft(QLineEdit *Edit)
{
    try {
        StrToFloat(Edit->text());
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

// Clears FUpdating at the end instead of restoring its earlier value, so a caller that needs the
// flag for a longer stretch must set it after its last call to this method.
void TfrmPageProperties::SetFieldText(QLineEdit *Edit, const QString &Text)
{
    FUpdating = true;
    Edit->setText(Text);
    FUpdating = false;
}

void TfrmPageProperties::LoadFromPage()
{
    pcMain->setCurrentIndex(0);
    edtName->setText(FPage->GetPageName());
    SetFieldText(edtBordersLeft, PageUnitsToInchText(FPage->GetBorderLeft()));
    SetFieldText(edtBordersTop, PageUnitsToInchText(FPage->GetBorderTop()));
    SetFieldText(edtBordersRight, PageUnitsToInchText(FPage->GetBorderRight()));
    SetFieldText(edtBordersBottom, PageUnitsToInchText(FPage->GetBorderBottom()));
    SetFieldText(edtWidth, PageUnitsToInchText(FPage->GetWidth()));
    SetFieldText(edtHeight, PageUnitsToInchText(FPage->GetHeight()));
    SetSwatch(FPage->GetColor());
    // Set after the SetFieldText calls, which clear it. Without the guard, selecting the page's
    // format would run ComboChanged and overwrite the width and height just loaded with the
    // standard ones.
    FUpdating = true;
    cbxPaperFormat->setCurrentIndex(FPage->GetPaperFormat());
    cbFieldText->setCurrentIndex(FPage->GetFieldText());
    cbRelationText->setCurrentIndex(FPage->GetRelationText());
    cbIndexText->setCurrentIndex(FPage->GetIndexText());
    cbTriggerText->setCurrentIndex(FPage->GetTriggerText());
    cbTextInRelation->setCurrentIndex(FPage->GetTextInRelation());
    cbRelationStyle->setCurrentIndex(FPage->GetRelationStyle());
    FUpdating = false;
    // As it prints, except that a landscape page narrower than high shows as
    // portrait.
    const bool landscape = PageOrientation(FPage) == QPageLayout::Landscape &&
                           FPage->GetWidth() >= FPage->GetHeight();
    SetOrientationShown(landscape ? 1 : 0);
}

// Shows an orientation without touching the sizes, as loading needs; OrientationClicked is the one
// that swaps them. setChecked does not emit clicked, so that handler does not run from here.
void TfrmPageProperties::SetOrientationShown(int Orientation)
{
    FOrientation = Orientation;
    rbPortrait->setChecked(Orientation == 0);
    rbLandscape->setChecked(Orientation == 1);
    imgPortrait->setVisible(Orientation == 0);
    imgLandscape->setVisible(Orientation == 1);
}

void TfrmPageProperties::OrientationClicked()
{
    const int chosen = rbLandscape->isChecked() ? 1 : 0;
    imgPortrait->setVisible(chosen == 0);
    imgLandscape->setVisible(chosen == 1);
    // A click on the button that is already checked also arrives here; without this test it would
    // swap the sizes again.
    if (chosen == FOrientation)
        return;
    // Swaps the texts as they stand, without converting them: 8.5 by 11 becomes 11 by 8.5.
    // SetFieldText does not lead to SizeEdited, so the paper format stays selected.
    const QString width = edtWidth->text();
    SetFieldText(edtWidth, edtHeight->text());
    SetFieldText(edtHeight, width);
    FOrientation = chosen;
}

// Puts the chosen format's size into the fields. Custom keeps the size already there, and an index
// below zero, meaning no selection, must not reach the PaperSizes array.
void TfrmPageProperties::ComboChanged()
{
    if (FUpdating || cbxPaperFormat->currentIndex() == CustomPaper ||
        cbxPaperFormat->currentIndex() < 0)
        return;
    QPoint size = PaperSizes[cbxPaperFormat->currentIndex()];
    // Entries are in hundredths of an inch and are turned for landscape: an entry of 850 by 1100
    // fills in 11.00 by 8.50.
    if (FOrientation == 1)
        size = QPoint(size.y(), size.x());
    const QString format = QStringLiteral("0.00");
    SetFieldText(edtWidth, FormatFloat(format, size.x() / 100.0));
    SetFieldText(edtHeight, FormatFloat(format, size.y() / 100.0));
}

// Selecting Custom makes the box call ComboChanged, which returns at once for that format, so the
// size just typed is not overwritten.
void TfrmPageProperties::SizeEdited()
{
    if (!FUpdating)
        cbxPaperFormat->setCurrentIndex(CustomPaper);
}

void TfrmPageProperties::SelectColor()
{
    // Works on a copy, so cancelling leaves FColor and the swatch alone. The page gets the colour
    // only in SaveToPage.
    TColor color = FColor;
    bool chosen;
    if (OnSelectColor) {
        chosen = OnSelectColor(color);
    } else {
        const QColor picked = QColorDialog::getColor(ToQColor(color), this);
        // The colour dialog returns an invalid colour when it is cancelled.
        chosen = picked.isValid();
        if (chosen)
            color = FromQColor(picked);
    }
    if (chosen)
        SetSwatch(color);
}

// Sets FColor and the swatch together; SaveToPage stores FColor, so a colour shown any other way
// would not be saved.
void TfrmPageProperties::SetSwatch(TColor Color)
{
    FColor = Color;
    QPalette palette = shpColor->palette();
    palette.setColor(QPalette::Window, ToQColor(Color));
    shpColor->setPalette(palette);
}

void TfrmPageProperties::ShowError(const QString &Message)
{
    if (OnShowError)
        OnShowError(Message);
    else
        QMessageBox::critical(this, QStringLiteral("Error"), Message);
}

// Everything that can be refused is converted and checked before the first setter, so bad input
// raises with the page unchanged. New checks belong above that point too.
void TfrmPageProperties::SaveToPage()
{
    if (edtName->text().trimmed().isEmpty())
        throw Exception(SPageNameEmpty);
    const int width = InchTextToPageUnits(edtWidth->text());
    const int height = InchTextToPageUnits(edtHeight->text());
    const TRect borders{InchTextToPageUnits(edtBordersLeft->text()),
                        InchTextToPageUnits(edtBordersTop->text()),
                        InchTextToPageUnits(edtBordersRight->text()),
                        InchTextToPageUnits(edtBordersBottom->text())};
    // Some room must remain between the borders, so equality is refused as well: on a page 8.5
    // inches wide (816 units), left and right borders of 4.25 (408 each) add up to 816 and raise.
    // A zero width or height is refused even with zero borders.
    if (borders.Left + borders.Right >= width || borders.Top + borders.Bottom >= height)
        throw Exception(SBordersTooLarge);

    const TDiagramPage::TRelationText oldRelationText = FPage->GetRelationText();
    // Called once before and once after the setters to see whether the texts in the table boxes
    // changed. The link text and the notation are left out, so changing only those does not resize
    // the boxes.
    const auto viewSettings = [this] {
        return std::tuple(FPage->GetFieldText(), FPage->GetRelationText(), FPage->GetIndexText(),
                          FPage->GetTriggerText());
    };
    const auto oldViewSettings = viewSettings();
    FPage->SetPageName(edtName->text());
    FPage->SetColor(FColor);
    // The index goes in unchecked, relying on the list's order matching the enumeration.
    FPage->SetPaperFormat(TDiagramPage::TPaperFormat(cbxPaperFormat->currentIndex()));
    FPage->SetOrientation(FOrientation == 1 ? TDiagramPage::poLandscape : TDiagramPage::poPortrait);
    FPage->SetBorders(borders);
    FPage->SetPageSize(QPoint(width, height));
    FPage->SetFieldText(TDiagramPage::TFieldText(cbFieldText->currentIndex()));
    FPage->SetTextInRelation(TDiagramPage::TRelationText(cbTextInRelation->currentIndex()));
    FPage->SetRelationText(TDiagramPage::TRelationText(cbRelationText->currentIndex()));
    FPage->SetIndexText(TDiagramPage::TIndexText(cbIndexText->currentIndex()));
    FPage->SetTriggerText(TDiagramPage::TTriggerText(cbTriggerText->currentIndex()));
    FPage->SetRelationStyle(TDiagramPage::TDrawRelStyle(cbRelationStyle->currentIndex()));

    // Runs only when the relation text changes to something other than rtNone. A Relations region
    // hidden on some table therefore stays hidden when OK is pressed for another setting. It comes
    // before the width fitting below, so the boxes are fitted with the region already on.
    if (FPage->GetRelationText() != oldRelationText &&
        FPage->GetRelationText() != TDiagramPage::rtNone)
        ShowRelationsRegions(FPage);
    // Table boxes widen to show their new texts uncut.
    if (viewSettings() != oldViewSettings)
        for (int i = 0; i < FPage->GetObjectCount(); ++i)
            if (auto *view = qobject_cast<TDiagramTableView *>(FPage->GetObject(i)))
                view->FitContentWidth();
    // The object editors are optional, as is the document tab below, whose caption follows the
    // page name.
    if (ObjectEditors)
        ObjectEditors->Notify(FPage, nkChanged, QStringLiteral("Name"));
    if (FEditor) {
        FEditor->SetCaption(FPage->GetPageName());
        FEditor->CaptionChanged();
    }
    if (TDiagram *diagram = FPage->GetDiagram())
        diagram->SetModified(true);
    FPage->UpdateLayout(nullptr);
    // Comes last, so that StoreDefaults reads the new settings from the page. Without a callback
    // the check box has no effect.
    if (cbSetAsDefault->isChecked() && StoreDefaults)
        StoreDefaults(FPage);
}

// An Exception from SaveToPage is shown and the dialog stays open with the user's input; the base
// accept, which closes it, runs only after a successful save.
void TfrmPageProperties::accept()
{
    try {
        SaveToPage();
    } catch (const Exception &E) {
        ShowError(E.Message());
        return;
    }
    QDialog::accept();
}

bool EditPageProperties(TDiagramPage *Page, TDovEditor *Editor, TDovEditorList *ObjectEditors,
                        const TPageDefaultsProc &StoreDefaults, const TPageHelpProc &ShowHelp)
{
    // Centred on the window it is opened from.
    TfrmPageProperties dialog(Page, Editor, QApplication::activeWindow());
    // The constructor does not use these three, so they can be set afterwards, but they must be in
    // place before exec lets the user press OK or Help.
    dialog.ObjectEditors = ObjectEditors;
    dialog.StoreDefaults = StoreDefaults;
    dialog.ShowHelp = ShowHelp;
    return dialog.exec() == QDialog::Accepted;
}
