// Starting the automation object: only a program started for automation
// offers it, on the user's session bus.
#pragma once

#include "app/automation/export.h"

#include <QStringList>

class QDBusConnection;
class QWidget;
class TdmSchema;
class TDovDiagramEditor3;

// The switch a client starts the program with.
inline const QString SAutomationSwitch = QStringLiteral("-Automation");
inline const QString SAutomationNotOffered =
    QStringLiteral("The schema editor cannot be offered to automation clients: %1");

// With the switch as the first argument (in any case): the automation object
// on the session bus (on Bus when given), owned by MainWindow, which closes
// the normal way once its client detaches or goes away; a failure to offer it
// is reported through the module. Otherwise nothing, and null.
ORVANE_APP_AUTOMATION_EXPORT TDovDiagramEditor3 *
StartAutomation(QWidget *MainWindow, TdmSchema *Module, const QStringList &Arguments);
ORVANE_APP_AUTOMATION_EXPORT TDovDiagramEditor3 *StartAutomation(QWidget *MainWindow,
                                                                 TdmSchema *Module,
                                                                 const QStringList &Arguments,
                                                                 const QDBusConnection &Bus);
