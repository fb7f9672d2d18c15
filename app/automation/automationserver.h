// Starting the automation object: only a program started for automation
// offers it, on the user's session bus.
#pragma once

#include "app/automation/export.h"

#include <QStringList>

class QDBusConnection;
class QWidget;
class TdmSchema;
class TDovDiagramEditor3;

// The switch a client starts the program with, and the switches that make
// the bus start it so for a client's first call, or no longer.
inline const QString SAutomationSwitch = QStringLiteral("-Automation");
inline const QString SRegisterSwitch = QStringLiteral("-RegServer");
inline const QString SUnregisterSwitch = QStringLiteral("-UnregServer");
inline const QString SRegistrationFailed =
    QStringLiteral("The automation registration file \"%1\" cannot be written: %2");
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

// The bus's activation file for the program in the user's data folder
// ("dbus-1/services/org.dovorvane.SchemaEditor.service").
ORVANE_APP_AUTOMATION_EXPORT QString ActivationFileName();
// With the register or unregister switch as the first argument (in any
// case): writes the activation file, naming this program with the automation
// switch, or removes it; true then, with a failure's text in Error. False for
// any other start.
ORVANE_APP_AUTOMATION_EXPORT bool HandleRegistration(const QStringList &Arguments, QString &Error);
