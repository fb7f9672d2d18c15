// Shared set-up of the application tests: an application object, and a
// profile kept in a temporary folder.
#pragma once

#include "data/connections/passwordstore.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

class QAction;
class QMainWindow;
class TdmSchema;
class TfrmDiagram;

// Closes the start page that greets a new document, as a user does who
// works on the diagram.
void CloseStartPage(TdmSchema *Module);

// Right-clicks the diagram view of Form at the point At of its viewport and
// chooses Command, which must be enabled, from the submenu Submenu of the
// pop-up menu with the keyboard.
void ChooseFromDiagramPopupMenu(TfrmDiagram *Form, QPoint At, const QString &Submenu,
                                QAction *Command);

// Runs the event loop for a moment, as the program does while it waits for
// input (what follows the program's state when it goes idle then follows).
void WaitForInput();

// Clicks the item Item (its text without "&", or its object name) of the menu
// Menu of Window's menu bar; the item must be enabled.
void ChooseMenuCommand(QMainWindow *Window, const QString &Menu, const QString &Item);

struct TTestProfile
{
    QTemporaryDir Folder;
    std::unique_ptr<TDovAppProfile> Profile;

    TTestProfile();
    QString Path(const QString &Name) const { return Folder.filePath(Name); }
    // The owner-only password file beside the profile, so that no test
    // writes to the desktop's secret store.
    std::unique_ptr<TDovPasswordStore> Passwords() const;
};

// Keeps a picture of the widget for a person to look at when
// ORVANE_TEST_OUTPUT names a folder.
inline void KeepPicture(QWidget *Widget, const QString &Name)
{
    const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
    if (!folder.isEmpty())
        Widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
}

// Clicks the "Help" button of a shown dialog and returns the message it
// shows (the help file is not installed beside the test programs).
inline QString HelpMessageOf(QWidget *Dialog)
{
    auto *help = Dialog->findChild<QPushButton *>(QStringLiteral("btnHelp"));
    if (!help || help->text() != QStringLiteral("Help"))
        return QStringLiteral("(no Help button)");
    QString message;
    QTimer::singleShot(0, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    QTest::mouseClick(help, Qt::LeftButton);
    return message;
}
