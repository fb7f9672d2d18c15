// TdlgDataExport: the "Data Export Options" dialog of the SQL console, which
// edits a console's export options.
#pragma once

#include "tools/console/export.h"

#include "tools/console/dataexport.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;

class ORVANE_TOOLS_CONSOLE_EXPORT TdlgDataExport : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgDataExport(QWidget *parent = nullptr);

    // Fills the controls from Options.
    void SetOptions(const TDataExportOptions &Options);
    // Writes the controls into Options: a character option keeps its value
    // when its combo is empty.
    void GetOptions(TDataExportOptions &Options) const;

    QComboBox *ValueSeparator() const { return FValueSeparator; }
    QComboBox *DecimalSeparator() const { return FDecimalSeparator; }
    QComboBox *TextDelimiter() const { return FTextDelimiter; }
    QComboBox *DateFormat() const { return FDateFormat; }
    QComboBox *LineEnds() const { return FLineEnds; }
    QCheckBox *HasNames() const { return FHasNames; }
    QButtonGroup *Destination() const { return FDestination; }

    // Refuses options whose values could not be told apart, with a message.
    void accept() override;

    // Shows a message of the dialog; a message box by default.
    std::function<void(const QString &Message)> OnMessage;

private:
    TDataExportOptions FChecked;
    QComboBox *FValueSeparator;
    QComboBox *FDecimalSeparator;
    QComboBox *FTextDelimiter;
    QComboBox *FDateFormat;
    QComboBox *FLineEnds;
    QCheckBox *FHasNames;
    QButtonGroup *FDestination;
};

// Shows the dialog filled from Options; on OK writes it back and answers
// true, on Cancel leaves Options alone.
ORVANE_TOOLS_CONSOLE_EXPORT bool ShowDataExportOptions(TDataExportOptions &Options,
                                                       QWidget *Parent);
