/*
 * Locates the help file beside the running executable and hands it to the desktop's default
 * application for its type. A caller of ShowHelpFile gets the missing-file exception itself,
 * whereas the Help button passes the function to RunCommand together with the dialog's window. The
 * download label is independent of both.
 */
#include "app/common/helpfile.h"

#include "app/common/editorcommon.h"

#include "rtl/text/exceptions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

void ShowHelpFile()
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(SHelpFileName);
    if (!QFileInfo::exists(file))
        throw Exception(SHelpFileMissing.arg(QDir::toNativeSeparators(file)));
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QPushButton *AddHelpButton(QDialogButtonBox *Buttons)
{
    QPushButton *help = Buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Buttons is also the connection's context, so the captured pointer is not used after the box
    // is destroyed. The window is looked up at click time.
    QObject::connect(help, &QPushButton::clicked, Buttons,
                     [Buttons] { RunCommand(Buttons->window(), ShowHelpFile); });
    return help;
}

QLabel *NewAdapterDownloadLink(QWidget *Parent)
{
    auto *link =
        new QLabel(QStringLiteral("Further database adapter libraries are available from the "
                                  "<a href=\"%1\">download page</a>.")
                       .arg(SAdapterDownloadPage),
                   Parent);
    link->setObjectName(QStringLiteral("lblDownload"));
    link->setFrameShape(QFrame::StyledPanel);
    link->setOpenExternalLinks(true);
    return link;
}
