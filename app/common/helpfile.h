// The program's help file, beside the program, and the maker's download page
// for further adapter libraries.
#pragma once

#include "app/common/export.h"

#include <QString>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;

inline const QString SHelpFileName = QStringLiteral("DovOrvane.chm");
inline const QString SHelpFileMissing = QStringLiteral("Help file %1 not found.");

// Opens the program's help file; raises when it is missing.
ORVANE_APP_COMMON_EXPORT void ShowHelpFile();
// Adds a "Help" button to a dialog's buttons that opens the help file or
// reports that it is missing.
ORVANE_APP_COMMON_EXPORT QPushButton *AddHelpButton(QDialogButtonBox *Buttons);

// Where further database adapter libraries can be downloaded.
inline const QString SAdapterDownloadPage =
    QStringLiteral("https://www.example.com/dovetta/orvane/adapters");
// A framed label whose link opens the download page in the web browser.
ORVANE_APP_COMMON_EXPORT QLabel *NewAdapterDownloadLink(QWidget *Parent);
