/*
 * Connects the program to clients on the D-Bus session bus. HandleRegistration writes or removes
 * the service file from which the bus can start the program, and the command line in that file
 * carries the same switch that StartAutomation looks for. When the switch is there,
 * StartAutomation creates the diagram editor object and offers it on the bus; otherwise it returns
 * null. Only the first argument after the program name is examined.
 */
#include "app/automation/automationserver.h"

#include "app/automation/diagrameditor3.h"
#include "app/document/document.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

bool StartedForAutomation(const QStringList &Arguments)
{
    // value() tolerates a list without a second entry, where an index would be out of range.
    return Arguments.value(1).compare(SAutomationSwitch, Qt::CaseInsensitive) == 0;
}

} // namespace

TDovDiagramEditor3 *StartAutomation(QWidget *MainWindow, TdmSchema *Module,
                                    const QStringList &Arguments)
{
    // A normal start leaves the session bus alone: connecting to it is a
    // round trip to the bus before the window first shows.
    if (!StartedForAutomation(Arguments))
        return nullptr;
    return StartAutomation(MainWindow, Module, Arguments, QDBusConnection::sessionBus());
}

TDovDiagramEditor3 *StartAutomation(QWidget *MainWindow, TdmSchema *Module,
                                    const QStringList &Arguments, const QDBusConnection &Bus)
{
    if (!StartedForAutomation(Arguments))
        return nullptr;
    auto *editor = new TDovDiagramEditor3(Module, MainWindow, Bus, MainWindow);
    QString error = Bus.isConnected() ? QString() : Bus.lastError().message();
    // When the unconnected bus gives an error text, Offer is not tried and that text is reported.
    if (!error.isEmpty() || !editor->Offer(error)) {
        delete editor;
        Module->Report(SAutomationNotOffered.arg(error));
        return nullptr;
    }
    // Started for its client, the program ends with it.
    editor->OnClientGone = [MainWindow] {
        // The zero timer closes the window from the event loop, once the code that called
        // OnClientGone has returned. With MainWindow as its context, the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, MainWindow, [MainWindow] { MainWindow->close(); });
    };
    return editor;
}

QString ActivationFileName()
{
    // The session bus looks for service files in this folder of the user's data directory.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dbus-1/services/") + SAutomationService + QStringLiteral(".service");
}

bool HandleRegistration(const QStringList &Arguments, QString &Error)
{
    const QString first = Arguments.value(1);
    const bool registering = first.compare(SRegisterSwitch, Qt::CaseInsensitive) == 0;
    // False means that neither switch was given. True means the request was handled, even if it
    // failed, so the caller has to look at Error as well.
    if (!registering && first.compare(SUnregisterSwitch, Qt::CaseInsensitive) != 0)
        return false;
    const QString name = ActivationFileName();
    if (!registering) {
        QFile file(name);
        // A file that is already absent counts as success, so unregistering twice gives no error.
        if (file.exists() && !file.remove())
            Error = SRegistrationFailed.arg(name, file.errorString());
        return true;
    }
    // The bus splits the command line as a shell does.
    QString program = QCoreApplication::applicationFilePath();
    // Backslashes must be doubled first: a"b becomes a\"b. In the reverse order the backslash
    // added for the quote would be doubled too, and the quote would end the path early.
    program.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    // One arg call with all three texts fills the places in a single pass, so a "%3" within the
    // program's path stays as it is.
    const QString text = QStringLiteral("[D-BUS Service]\nName=%1\nExec=\"%2\" %3\n")
                             .arg(SAutomationService, program, SAutomationSwitch);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier
    // registration intact.
    QSaveFile file(name);
    if (!QDir().mkpath(QFileInfo(name).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(text.toUtf8()) < 0 || !file.commit())
        Error = SRegistrationFailed.arg(name, file.errorString());
    return true;
}
