/*
 * Builds a dialog over a set of export options and carries the values between the options and its
 * controls. SetOptions fills the controls and keeps a copy of what it was given; GetOptions reads
 * the controls back. OK leads to accept, which tries the values on that copy and closes the dialog
 * only when they pass the check. ShowDataExportOptions ties the steps together for a caller: fill,
 * run, and read back after OK.
 */
#include "tools/console/dataexportdialog.h"

#include "rtl/text/exceptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The combos are editable, so the items are suggestions and another value can be typed.
QComboBox *Combo(const QStringList &Items, QWidget *Parent)
{
    auto *combo = new QComboBox(Parent);
    combo->setEditable(true);
    combo->addItems(Items);
    return combo;
}

// A one-character combo's value: its first character, else Old.
QChar FirstChar(const QComboBox *Combo, QChar Old)
{
    const QString text = Combo->currentText();
    return text.isEmpty() ? Old : text.at(0);
}

} // namespace

TdlgDataExport::TdlgDataExport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Export Options"));
    auto *layout = new QVBoxLayout(this);
    auto *format = new QGroupBox(QStringLiteral(" Format  "), this);
    auto *fields = new QFormLayout(format);
    FValueSeparator = Combo({QStringLiteral(","), QStringLiteral(";")}, format);
    FDecimalSeparator = Combo({QStringLiteral("."), QStringLiteral(",")}, format);
    FTextDelimiter = Combo({QStringLiteral("\""), QStringLiteral("'")}, format);
    // The options hold single characters; the limit keeps a longer entry from being typed and then
    // cut by FirstChar.
    for (QComboBox *combo : {FValueSeparator, FDecimalSeparator, FTextDelimiter})
        combo->lineEdit()->setMaxLength(1);
    FDateFormat = Combo({QStringLiteral("yyyy/mm/dd"), QStringLiteral("mm/dd/yyyy"),
                         QStringLiteral("dd/mm/yyyy"), QString()},
                        format);
    FLineEnds = new QComboBox(format);
    FLineEnds->addItems({QStringLiteral("CR LF"), QStringLiteral("LF")});
    FHasNames = new QCheckBox(QStringLiteral("Table columns"), format);
    fields->addRow(QStringLiteral("Value Separator:"), FValueSeparator);
    fields->addRow(QStringLiteral("Decimal Separator:"), FDecimalSeparator);
    fields->addRow(QStringLiteral("Text Delimiter:"), FTextDelimiter);
    fields->addRow(QStringLiteral("Date &Format:"), FDateFormat);
    fields->addRow(QStringLiteral("Line Ends:"), FLineEnds);
    fields->addRow(FHasNames);
    layout->addWidget(format);
    auto *destination = new QGroupBox(QStringLiteral(" Destination  "), this);
    auto *radios = new QHBoxLayout(destination);
    FDestination = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("Editor"), QStringLiteral("File"),
                                QStringLiteral("Clipboard")};
    // The loop index becomes the button's id, which is the Destination number itself: the order of
    // the captions must follow the numbering in TDataExportOptions.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(captions[i], destination);
        FDestination->addButton(radio, i);
        radios->addWidget(radio);
    }
    layout->addWidget(destination);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgDataExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TdlgDataExport::reject);
    layout->addWidget(buttons);
}

void TdlgDataExport::SetOptions(const TDataExportOptions &Options)
{
    FChecked = Options;
    FValueSeparator->setCurrentText(Options.ValueSeparator);
    FDecimalSeparator->setCurrentText(Options.DecimalSeparator);
    FTextDelimiter->setCurrentText(Options.TextDelimiter);
    FDateFormat->setCurrentText(Options.DateFormat);
    // Index 0 is CR LF and 1 is LF, in the order the constructor adds the items; GetOptions relies
    // on the same order.
    FLineEnds->setCurrentIndex(Options.CRLF ? 0 : 1);
    FHasNames->setChecked(Options.HasNames);
    // The group answers null for a number without a button, and the radio buttons then stay as
    // they were.
    if (QAbstractButton *radio = FDestination->button(Options.Destination))
        radio->setChecked(true);
}

void TdlgDataExport::GetOptions(TDataExportOptions &Options) const
{
    // checkedId is -1 while no radio button is checked; that counts as 0, the editor.
    Options.Destination = FDestination->checkedId() < 0 ? 0 : FDestination->checkedId();
    Options.ValueSeparator = FirstChar(FValueSeparator, Options.ValueSeparator);
    Options.DecimalSeparator = FirstChar(FDecimalSeparator, Options.DecimalSeparator);
    Options.TextDelimiter = FirstChar(FTextDelimiter, Options.TextDelimiter);
    Options.DateFormat = FDateFormat->currentText();
    Options.CRLF = FLineEnds->currentIndex() == 0;
    Options.HasNames = FHasNames->isChecked();
}

void TdlgDataExport::accept()
{
    // Starts from the options given to SetOptions, so an emptied combo is checked with the value
    // it falls back to.
    TDataExportOptions options = FChecked;
    GetOptions(options);
    try {
        CheckExportOptions(options);
    } catch (const Exception &error) {
        if (OnMessage)
            OnMessage(error.Message());
        else
            QMessageBox::warning(this, windowTitle(), error.Message());
        // The dialog stays open, since QDialog::accept is not reached, and the user can correct
        // the separator at once.
        FDecimalSeparator->setFocus();
        return;
    }
    QDialog::accept();
}

bool ShowDataExportOptions(TDataExportOptions &Options, QWidget *Parent)
{
    TdlgDataExport dialog(Parent);
    dialog.SetOptions(Options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Options has not changed since SetOptions, so empty combos fall back here to the same values
    // that accept has checked.
    dialog.GetOptions(Options);
    return true;
}
