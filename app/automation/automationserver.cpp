#include "app/automation/automationserver.h"

#include "app/automation/diagrameditor3.h"
#include "app/document/document.h"

#include <QDBusConnection>
#include <QTimer>
#include <QWidget>

TDovDiagramEditor3 *StartAutomation(QWidget *MainWindow, TdmSchema *Module,
                                    const QStringList &Arguments)
{
    return StartAutomation(MainWindow, Module, Arguments, QDBusConnection::sessionBus());
}

TDovDiagramEditor3 *StartAutomation(QWidget *MainWindow, TdmSchema *Module,
                                    const QStringList &Arguments, const QDBusConnection &Bus)
{
    if (Arguments.value(1).compare(SAutomationSwitch, Qt::CaseInsensitive) != 0)
        return nullptr;
    auto *editor = new TDovDiagramEditor3(Module, MainWindow, Bus, MainWindow);
    QString error = Bus.isConnected() ? QString() : Bus.lastError().message();
    if (!error.isEmpty() || !editor->Offer(error)) {
        delete editor;
        Module->Report(SAutomationNotOffered.arg(error));
        return nullptr;
    }
    // Started for its client, the program ends with it.
    editor->OnClientGone = [MainWindow] {
        QTimer::singleShot(0, MainWindow, [MainWindow] { MainWindow->close(); });
    };
    return editor;
}
