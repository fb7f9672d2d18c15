/*
 * Builds the Options dialog in code and moves values between its controls and a TDesignerOptions.
 * Most check boxes and combo boxes are registered with a pointer to the option member they edit,
 * so LoadControls and StoreControls handle them in two loops, while paired, derived or clamped
 * values are handled one by one. The pages must be built before LoadControls, which uses their
 * controls. Edits stay in the controls until accept stores them, and a changed adapter library
 * list is applied there as well, provided a profile was given.
 */
#include "app/shell/optionsdialog.h"

#include "app/common/helpfile.h"
#include "app/options/adapterlibraries.h"
#include "app/options/options.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofileregistry.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Adds a titled box to the page's layout and gives the box a vertical layout of its own. The page
// must already have a layout, as those from NewPage do. Check relies on the inner layout to place
// its boxes.
QGroupBox *Group(QWidget *Page, const QString &Caption)
{
    auto *group = new QGroupBox(Caption, Page);
    new QVBoxLayout(group);
    Page->layout()->addWidget(group);
    return group;
}

// The page has no parent yet; the tab widget takes ownership when the constructor adds it as a
// tab.
QWidget *NewPage()
{
    auto *page = new QWidget;
    new QVBoxLayout(page);
    return page;
}

QSpinBox *Number(QWidget *Parent, int Min, int Max, int Step)
{
    auto *box = new QSpinBox(Parent);
    box->setRange(Min, Max);
    box->setSingleStep(Step);
    return box;
}

// A check box followed by a number box and a label, the box enabled only
// while the check box is checked.
QSpinBox *CheckedNumber(QGroupBox *Group, QCheckBox *Check, QSpinBox *Box, const QString &Label)
{
    auto *row = new QHBoxLayout;
    row->addWidget(Check);
    row->addWidget(Box);
    row->addWidget(new QLabel(Label, Group));
    row->addStretch();
    // The cast is needed because addLayout belongs to the box layouts and not to QLayout. It holds
    // as long as the group comes from Group, which installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(Group->layout())->addLayout(row);
    // Toggled is emitted on a change of state only, so this link does not set the first state.
    // LoadControls therefore enables or disables the number box itself after loading.
    QObject::connect(Check, &QCheckBox::toggled, Box, &QWidget::setEnabled);
    return Box;
}

// Unpacks a colour number with red in the lowest byte, then green, then blue. For example,
// 0xFF8000 gives red 0, green 128 and blue 255. Bits above the third byte are ignored.
QColor ColorOf(int Value)
{
    return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
}

// The position of an entry in these lists is the number kept in the option, so reordering or
// inserting entries changes the meaning of stored values. In RelationItems, for instance, "Fields"
// is 3 and "Name and Fields" is 4.
const QStringList FieldItems = {QStringLiteral("Name"), QStringLiteral("Name And Type")};
const QStringList RelationItems = {QStringLiteral("None"), QStringLiteral("Name"),
                                   QStringLiteral("Multiplicity"), QStringLiteral("Fields"),
                                   QStringLiteral("Name and Fields")};
const QStringList IndexItems = {QStringLiteral("None"), QStringLiteral("Name"),
                                QStringLiteral("Name And Fields")};
const QStringList TriggerItems = {QStringLiteral("None"), QStringLiteral("Name"),
                                  QStringLiteral("Name And Type")};
const QStringList LinkItems = {QStringLiteral("No text"), QStringLiteral("Name"),
                               QStringLiteral("Multiplicity"), QStringLiteral("Fields"),
                               QStringLiteral("Name and Fields")};
const QStringList NotationItems = {QStringLiteral("Arrows"),
                                   QStringLiteral("Information Engineering (IE)"),
                                   QStringLiteral("IDEF1X"), QStringLiteral("UML")};

} // namespace

// Options and Profile are held as plain pointers and not deleted here, so they must outlive the
// dialog. Profile may be null, in which case accept does not apply the library list.
TfrmOptions::TfrmOptions(TDesignerOptions *Options, QWidget *parent, TDovAppProfile *Profile)
    : QDialog(parent), FOptions(Options), FProfile(Profile), FPages(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Options"));
    FPages->addTab(CreateGeneralPage(), QStringLiteral("General"));
    FPages->addTab(CreateEditPage(), QStringLiteral("Edit"));
    FPages->addTab(CreateDiagramPage(), QStringLiteral("Default Diagram Settings"));
    FPages->addTab(CreateAdaptersPage(), QStringLiteral("Adapters"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmOptions::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);
    // Comes last because it dereferences controls that the four page methods create.
    LoadControls();
}

// Creates a check box and, when Option is given, enters it in FChecks so that loading and storing
// need no further code. With a null Option the caller has to do both. The box is placed at once if
// the parent has a layout.
QCheckBox *TfrmOptions::Check(QWidget *Parent, const QString &Caption,
                              bool TDesignerOptions::*Option)
{
    auto *box = new QCheckBox(Caption, Parent);
    if (Option)
        FChecks.append({box, Option});
    if (Parent->layout())
        Parent->layout()->addWidget(box);
    return box;
}

// Ties the combo box's index to an int option through FChoices. Unlike Check it does not place the
// box, which lets the caller put it in a form row with a label. Option must not be null, since the
// load and store loops use it untested.
QComboBox *TfrmOptions::Choice(QWidget *Parent, const QStringList &Items,
                               int TDesignerOptions::*Option)
{
    auto *box = new QComboBox(Parent);
    box->addItems(Items);
    FChoices.append({box, Option});
    return box;
}

QWidget *TfrmOptions::CreateGeneralPage()
{
    QWidget *page = NewPage();
    QGroupBox *schema = Group(page, QStringLiteral(" &New Schema Settings "));
    Check(schema, QStringLiteral("Use &Wizard for New Schema"),
          &TDesignerOptions::FUseNewSchemaWizard);
    FTargetDB = new QComboBox(schema);
    FTargetDB->setObjectName(QStringLiteral("cbTargetDB"));
    TStringList names;
    GetEngineProfileNames(&names, false);
    QStringList engines;
    for (int i = 0; i < names.Count(); ++i)
        engines.append(names.Strings(i));
    // The names are sorted for display, so a position here says nothing about the order of the
    // registry. That is why the engine is loaded and stored by name and not through Choice.
    engines.sort(Qt::CaseInsensitive);
    FTargetDB->addItems(engines);
    auto *engineRow = new QFormLayout;
    engineRow->addRow(QStringLiteral("&Default Database Engine:"), FTargetDB);
    static_cast<QVBoxLayout *>(schema->layout())->addLayout(engineRow);
    Check(schema, QStringLiteral("Show Tables By &Category"),
          &TDesignerOptions::FShowTablesByCategory);

    QGroupBox *layout = Group(page, QStringLiteral(" Screen Layout "));
    auto *grid = new QFormLayout;
    // One int per window holds both its side and whether it is shown: 1 is left, 2 is right, and a
    // negative number keeps the side of a hidden window. LoadControls and StoreControls do the
    // conversion.
    const QList<QPair<QString, int TDesignerOptions::*>> windows = {
        {QStringLiteral("Show Schema &Tree View"), &TDesignerOptions::FDockTreeView},
        {QStringLiteral("Show Database &Connections"), &TDesignerOptions::FDockConnections},
        {QStringLiteral("Show Versions &Updates"), &TDesignerOptions::FDockUpdates},
        {QStringLiteral("Show &Project Group"), &TDesignerOptions::FDockProjectGroup}};
    for (const auto &[caption, code] : windows) {
        auto *show = new QCheckBox(caption, layout);
        auto *side = new QComboBox(layout);
        side->addItems({QStringLiteral("Left side"), QStringLiteral("Right side")});
        // Numbered before the append below, so the names run from Side0 to Side3 in the order of
        // the table. Reordering the table moves the names to other windows.
        side->setObjectName(QStringLiteral("Side%1").arg(FDocks.size()));
        grid->addRow(show, side);
        FDocks.append({show, side, code});
    }
    static_cast<QVBoxLayout *>(layout->layout())->addLayout(grid);

    QGroupBox *autoSave = Group(page, QStringLiteral(" Auto Save Schema "));
    // Made without Check because the interval box depends on it, so it is not in FChecks and is
    // loaded and stored by name.
    FAutoSave = new QCheckBox(QStringLiteral("&Auto save every:"), autoSave);
    FAutoSaveInterval = CheckedNumber(autoSave, FAutoSave,
                                      Number(autoSave, TDesignerOptions::MinAutoSaveInterval,
                                             TDesignerOptions::MaxAutoSaveInterval, 1),
                                      QStringLiteral("minutes"));
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

QWidget *TfrmOptions::CreateEditPage()
{
    QWidget *page = NewPage();
    QGroupBox *test = Group(page, QStringLiteral(" Schema Consistency Test "));
    Check(test, QStringLiteral("Show &Warnings"), &TDesignerOptions::FShowWarnings);
    Check(test, QStringLiteral("Show &Hints"), &TDesignerOptions::FShowHints);
    QGroupBox *history = Group(page, QStringLiteral(" SQL History "));
    FStoreHistory = new QCheckBox(QStringLiteral("Store executed S&QL`s:"), history);
    FHistoryCount =
        CheckedNumber(history, FStoreHistory, Number(history, 0, 100, 10), QStringLiteral("items"));
    QGroupBox *diagram = Group(page, QStringLiteral(" Diagram Editor "));
    Check(diagram, QStringLiteral("&Move diagram objects in view on editing"),
          &TDesignerOptions::FMoveDiagramObjectInViewOnEdit);
    QGroupBox *editor = Group(page, QStringLiteral(" Schema Object Editor "));
    Check(editor,
          QStringLiteral("&Use Tab/Shift+Tab to navigate between grid cells (restart "
                         "required)"),
          &TDesignerOptions::FTabKeyInGrid);
    Check(editor, QStringLiteral("Find text at cursor"), &TDesignerOptions::FFindTextAtCursor);
    Check(editor, QStringLiteral("Show \"Search string not found\" message"),
          &TDesignerOptions::FMessageTextNotFound);
    Check(editor, QStringLiteral("Show Line Numbers in SQL Editors"),
          &TDesignerOptions::FEditorLineNumber);
    // A spin box clamps what it is given, so a stored size of 4 shows as 6, and OK then writes 6
    // back.
    FFontSize = Number(editor, 6, 36, 1);
    auto *fontRow = new QFormLayout;
    fontRow->addRow(QStringLiteral("Font Size in SQL Editors and Logs:"), FFontSize);
    static_cast<QVBoxLayout *>(editor->layout())->addLayout(fontRow);
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

QWidget *TfrmOptions::CreateDiagramPage()
{
    QWidget *page = NewPage();
    QGroupBox *table = Group(page, QStringLiteral(" Default Table View Settings "));
    auto *tableForm = new QFormLayout;
    tableForm->addRow(QStringLiteral("Show &Field as:"),
                      Choice(table, FieldItems, &TDesignerOptions::FFieldText));
    tableForm->addRow(QStringLiteral("Show &Relations as:"),
                      Choice(table, RelationItems, &TDesignerOptions::FRelationText));
    tableForm->addRow(QStringLiteral("Show &Indexes as:"),
                      Choice(table, IndexItems, &TDesignerOptions::FIndexText));
    tableForm->addRow(QStringLiteral("Show &Triggers as:"),
                      Choice(table, TriggerItems, &TDesignerOptions::FTriggerText));
    static_cast<QVBoxLayout *>(table->layout())->addLayout(tableForm);
    QGroupBox *link = Group(page, QStringLiteral(" Default Link View Settings"));
    auto *linkForm = new QFormLayout;
    linkForm->addRow(QStringLiteral("&Relation shows:"),
                     Choice(link, LinkItems, &TDesignerOptions::FTextInRelation));
    linkForm->addRow(QStringLiteral("&Notation:"),
                     Choice(link, NotationItems, &TDesignerOptions::FRelationStyle));
    static_cast<QVBoxLayout *>(link->layout())->addLayout(linkForm);
    QGroupBox *color = Group(page, QStringLiteral(" Default Page Color "));
    auto *row = new QHBoxLayout;
    FPageColor = new QWidget(color);
    FPageColor->setFixedSize(40, 20);
    // Without this the widget would not paint its palette's background and the chosen colour would
    // not show.
    FPageColor->setAutoFillBackground(true);
    auto *change = new QPushButton(QStringLiteral("Change..."), color);
    connect(change, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(ColorOf(FPageColorValue), this);
        // A cancelled colour dialog returns an invalid colour, which leaves the value and the
        // sample as they were.
        if (picked.isValid()) {
            // The inverse of ColorOf: red 0, green 128 and blue 255 give 0xFF8000. It changes the
            // dialog's own copy; the option follows in StoreControls.
            FPageColorValue = picked.red() | (picked.green() << 8) | (picked.blue() << 16);
            FPageColor->setPalette(QPalette(ColorOf(FPageColorValue)));
        }
    });
    row->addWidget(FPageColor);
    row->addWidget(change);
    row->addStretch();
    static_cast<QVBoxLayout *>(color->layout())->addLayout(row);
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

QWidget *TfrmOptions::CreateAdaptersPage()
{
    QWidget *page = NewPage();
    auto *caption = new QLabel(QStringLiteral(" Installed Database Adapter Libraries: "), page);
    page->layout()->addWidget(caption);
    FLibraries = new QListWidget(page);
    FLibraries->setObjectName(QStringLiteral("lvLibraries"));
    // Paths change through Add and Remove alone, which keep FLibrariesChanged up to date; editing
    // in place would bypass it.
    FLibraries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *row = new QHBoxLayout;
    row->addWidget(FLibraries);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add..."), page);
    FRemoveLibrary = new QPushButton(QStringLiteral("&Remove"), page);
    buttons->addWidget(add);
    buttons->addWidget(FRemoveLibrary);
    buttons->addStretch();
    row->addLayout(buttons);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    page->layout()->addWidget(NewAdapterDownloadLink(page));
    connect(add, &QPushButton::clicked, this, [this] {
        // OnPickLibrary is looked up at the click, so it can be set after the dialog has been
        // built. Either way an empty path means the choice was cancelled.
        const QString path = OnPickLibrary
                                 ? OnPickLibrary()
                                 : QFileDialog::getOpenFileName(
                                       this, QString(), QString(),
                                       QStringLiteral("Adapter Library (*.so);;All Files (*)"));
        if (!path.isEmpty())
            AddLibrary(path);
    });
    connect(FRemoveLibrary, &QPushButton::clicked, this, &TfrmOptions::RemoveSelectedLibrary);
    connect(FLibraries, &QListWidget::currentRowChanged, this, &TfrmOptions::UpdateLibraryButtons);
    return page;
}

// Messages and questions of this dialog go through here, so setting OnAsk answers them without a
// message box. Its return value then stands for the button pressed.
QMessageBox::StandardButton TfrmOptions::Ask(QMessageBox::Icon Icon, const QString &Text,
                                             QMessageBox::StandardButtons Buttons)
{
    if (OnAsk)
        return OnAsk(Icon, Text, Buttons);
    QMessageBox box(Icon, windowTitle(), Text, Buttons, this);
    return QMessageBox::StandardButton(box.exec());
}

void TfrmOptions::UpdateLibraryButtons()
{
    // Goes by the number of libraries, not by the selection, so the button can be enabled with no
    // current row. RemoveSelectedLibrary checks for that case.
    FRemoveLibrary->setEnabled(FLibraries->count() > 0);
}

// Paths are compared as text without regard to case, so with "/lib/a.so" listed, "/lib/A.so" is
// refused. A new path is appended and selected, but it is not applied before accept.
void TfrmOptions::AddLibrary(const QString &Path)
{
    for (int i = 0; i < FLibraries->count(); ++i)
        if (FLibraries->item(i)->text().compare(Path, Qt::CaseInsensitive) == 0) {
            Ask(QMessageBox::Warning, SAdapterLibraryExists.arg(Path), QMessageBox::Ok);
            return;
        }
    FLibraries->addItem(Path);
    FLibraries->setCurrentRow(FLibraries->count() - 1);
    FLibrariesChanged = true;
    UpdateLibraryButtons();
}

void TfrmOptions::RemoveSelectedLibrary()
{
    const int row = FLibraries->currentRow();
    if (row < 0)
        return;
    if (Ask(QMessageBox::Question, SRemoveAdapterLibrary.arg(FLibraries->item(row)->text()),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete FLibraries->takeItem(row);
    FLibrariesChanged = true;
    // Called again although a change of row also triggers it, so that the count is read once the
    // row is gone. Removing the last library thus disables the button.
    UpdateLibraryButtons();
}

// Fills the controls from the options and can be called again to throw away unsaved edits, those
// to the library list included.
void TfrmOptions::LoadControls()
{
    FLibraries->clear();
    FLibraries->addItems(AdapterLibraryPaths());
    // Row -1 clears the selection when the list is empty.
    FLibraries->setCurrentRow(FLibraries->count() > 0 ? 0 : -1);
    // Reset after the list is filled, so it marks changes made by the user since loading.
    FLibrariesChanged = false;
    UpdateLibraryButtons();
    for (const auto &[box, option] : FChecks)
        box->setChecked(FOptions->*option);
    for (const auto &[box, option] : FChoices)
        box->setCurrentIndex(FOptions->*option);
    // MatchFixedString ignores case, so a stored name that differs from the listed one in case
    // alone is still found.
    FTargetDB->setCurrentIndex(FTargetDB->findText(FOptions->FTargetDB, Qt::MatchFixedString));
    for (const TDockControls &dock : FDocks) {
        const int code = FOptions->*dock.Code;
        dock.Show->setChecked(code > 0);
        // A code of -2 gives an unchecked box with "Right side" (index 1), and 1 gives a checked
        // box with "Left side" (index 0). Zero has no side and selects nothing. Sizes above 2 are
        // cut to 2, so the index stays within the two entries.
        dock.Side->setCurrentIndex(code == 0 ? -1 : std::min(std::abs(code), 2) - 1);
    }
    FAutoSave->setChecked(FOptions->FEnableAutoSave);
    FAutoSaveInterval->setValue(FOptions->GetAutoSaveInterval());
    FAutoSaveInterval->setEnabled(FAutoSave->isChecked());
    FStoreHistory->setChecked(FOptions->FSQLHistory > 0);
    // The box holds 0 to 100, so a stored 250 is shown as 100.
    FHistoryCount->setValue(FOptions->FSQLHistory);
    FHistoryCount->setEnabled(FStoreHistory->isChecked());
    FFontSize->setValue(FOptions->FEditorFontSize);
    FPageColorValue = FOptions->FPageColor;
    FPageColor->setPalette(QPalette(ColorOf(FPageColorValue)));
}

void TfrmOptions::StoreControls()
{
    for (const auto &[box, option] : FChecks)
        FOptions->*option = box->isChecked();
    for (const auto &[box, option] : FChoices)
        FOptions->*option = box->currentIndex();
    FOptions->FTargetDB = FTargetDB->currentText();
    for (const TDockControls &dock : FDocks) {
        // Undoes the conversion in LoadControls: index 1 becomes 2 when shown and -2 when hidden.
        // With no side selected the index is -1 and the code is 0, so an untouched zero survives a
        // round trip.
        const int code = dock.Side->currentIndex() + 1;
        FOptions->*dock.Code = dock.Show->isChecked() ? code : -code;
    }
    FOptions->FEnableAutoSave = FAutoSave->isChecked();
    FOptions->SetAutoSaveInterval(FAutoSaveInterval->value());
    FOptions->FSQLHistory = FHistoryCount->value();
    FOptions->FEditorFontSize = FFontSize->value();
    FOptions->FPageColor = FPageColorValue;
}

// Stores the options first, then passes on the whole library list, not just the differences, if it
// was changed and there is a profile. An error handed to the callback is shown as a message and
// does not by itself keep the dialog open.
void TfrmOptions::accept()
{
    StoreControls();
    if (FLibrariesChanged && FProfile) {
        QStringList paths;
        for (int i = 0; i < FLibraries->count(); ++i)
            paths.append(FLibraries->item(i)->text());
        ApplyAdapterLibraries(paths, FProfile, [this](const Exception &Error) {
            Ask(QMessageBox::Critical, Error.Message(), QMessageBox::Ok);
        });
        // Cleared once the list has been applied, so a second accept without new changes does not
        // apply it again.
        FLibrariesChanged = false;
    }
    QDialog::accept();
}
