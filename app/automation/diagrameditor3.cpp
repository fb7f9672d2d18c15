/*
 * Carries calls and events between one attached bus client and the module's document. Attach
 * records the caller's bus name in FClient; the slots that touch the document, the window or a
 * pending command then check the sender through FromClient, and events leave through SendEvent.
 * FireDatabaseVerb makes one blocking call out of a signal and the SetResult that answers it, by
 * running an event loop that SetResult, Release or a timer ends. Release handles both a detaching
 * client and one whose name vanishes, and puts off most of its work while a command waits.
 */
#include "app/automation/diagrameditor3.h"

#include "app/automation/dbusvalue.h"
#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "data/adapter/adapterinterface.h"
#include "data/connections/databasedescription.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

TDovDiagramEditor3::TDovDiagramEditor3(TdmSchema *Module, QWidget *MainWindow,
                                       const QDBusConnection &Bus, QObject *parent)
    : QObject(parent), FModule(Module), FMainWindow(MainWindow), FBus(Bus),
      FWatcher(new QDBusServiceWatcher(QString(), Bus, QDBusServiceWatcher::WatchForUnregistration,
                                       this))
{
    // The box waits until the call has been answered.
    OnShowError = [this](const QString &Text) {
        QTimer::singleShot(0, this,
                           [this, Text] { QMessageBox::critical(FMainWindow, SAppTitle, Text); });
    };
    connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &Name) {
        // A notice may concern a name that is no longer the client's; it must not release the
        // client attached now.
        if (Name == FClient)
            Release();
    });
}

// The bus names are given back only if Offer succeeded. FModule is still used here, so it must
// outlive this object.
TDovDiagramEditor3::~TDovDiagramEditor3()
{
    if (FOffered) {
        FBus.unregisterObject(SAutomationPath);
        FBus.unregisterService(SAutomationService);
    }
    // Nothing raises out of here: a connection that cannot go now is reported.
    try {
        if (FModule->AutomationObject() == this)
            FModule->SetAutomationObject(nullptr);
    } catch (const Exception &error) {
        FModule->Report(error.Message());
    }
}

bool TDovDiagramEditor3::Offer(QString &Error)
{
    // The variant parameters of the methods and of DatabaseVerb.
    qRegisterMetaType<QDBusVariant>();
    // The object is in place before the service name is taken, so a client that sees the name can
    // already call it. If the name cannot be had, the object is withdrawn again, and FOffered
    // stands for both.
    if (!FBus.registerObject(SAutomationPath, this,
                             QDBusConnection::ExportScriptableSlots |
                                 QDBusConnection::ExportScriptableSignals)) {
        Error = FBus.lastError().message();
        return false;
    }
    if (!FBus.registerService(SAutomationService)) {
        Error = FBus.lastError().message();
        FBus.unregisterObject(SAutomationPath);
        return false;
    }
    FOffered = true;
    return true;
}

bool TDovDiagramEditor3::FromClient()
{
    // The bus fills in the sender, so the comparison does not depend on anything the caller says
    // about itself. The test for an empty FClient keeps a message without a sender name from
    // matching when nobody is attached.
    if (!FClient.isEmpty() && message().service() == FClient)
        return true;
    // Once an error reply is sent, QtDBus ignores what the slot returns; callers just leave after
    // a false.
    sendErrorReply(QDBusError::AccessDenied, SNotAttachedClient);
    return false;
}

// Work runs before Answer returns, so the lambdas may capture the slot's parameters by reference.
template <class TWork> void TDovDiagramEditor3::Answer(TWork Work)
{
    try {
        Work();
    } catch (const Exception &error) {
        sendErrorReply(QDBusError::Failed, error.Message());
    }
}

void TDovDiagramEditor3::Attach()
{
    const QString caller = message().service();
    // Attaching twice is harmless: the same caller gets a normal reply and nothing changes.
    if (caller == FClient)
        return;
    if (!FClient.isEmpty()) {
        sendErrorReply(QDBusError::AccessDenied, SClientAttached);
        return;
    }
    // The bus daemon itself is asked for the user id of the caller. A failed query, for instance
    // because the caller has already gone, refuses it as well.
    const QDBusReply<uint> user = FBus.interface()->serviceUid(caller);
    if (!user.isValid() || user.value() != ::getuid()) {
        sendErrorReply(QDBusError::AccessDenied, SOtherUser);
        return;
    }
    FClient = caller;
    FWatcher->setWatchedServices({caller});
    FModule->SetAutomationObject(this);
    // A client gone before the watch began is gone all the same.
    if (!FBus.interface()->isServiceRegistered(caller))
        Release();
}

void TDovDiagramEditor3::Detach()
{
    if (FromClient())
        Release();
}

// FClient is cleared first, so that no further event is sent and a new command is refused at once.
// With a command waiting, the rest is left to a second call that FireDatabaseVerb schedules.
// OnClientGone comes last and is reached even when the module raised.
void TDovDiagramEditor3::Release()
{
    FClient.clear();
    FWatcher->setWatchedServices({});
    // A command waiting for the client fails first; its connection goes after.
    if (FVerbWait) {
        FReleaseAfterVerb = true;
        FVerbWait->quit();
        return;
    }
    FModulePath.clear();
    try {
        FModule->SetAutomationObject(nullptr);
    } catch (const Exception &error) {
        FModule->Report(error.Message());
    }
    if (OnClientGone)
        OnClientGone();
}

void TDovDiagramEditor3::SetSchema(const QDBusVariant &Data, const QString &ModulePath)
{
    if (!FromClient())
        return;
    try {
        // Set before the load, so ModulePath() already gives the new path while SetSchemaText
        // runs.
        FModulePath = ModulePath;
        FModule->SetSchemaText(VarArrayToStr(VariantFromBus(Data)));
    } catch (const Exception &error) {
        // The client learns of it, and so does the user.
        sendErrorReply(QDBusError::Failed, error.Message());
        if (OnShowError)
            OnShowError(error.Message());
    }
}

QDBusVariant TDovDiagramEditor3::GetSchema()
{
    QDBusVariant value;
    if (FromClient())
        Answer([&] { value = VariantToBus(StrToVarArray(FModule->GetSchemaText())); });
    return value;
}

void TDovDiagramEditor3::AddDatabase(int DatabaseID, const QString &DatabaseName,
                                     const QString &DriverName, const QString &EngineName,
                                     const QString &ConnectionStr)
{
    if (!FromClient())
        return;
    Answer([&] {
        FModule->AddClientDatabase(DatabaseID, DatabaseName, DriverName, EngineName, ConnectionStr);
    });
}

void TDovDiagramEditor3::ShowDesigner()
{
    if (!FromClient() || !FMainWindow)
        return;
    // Posted, so the client has its reply before the window comes up. Clearing just the minimized
    // bit lets a maximized window come back maximized.
    QTimer::singleShot(0, FMainWindow, [window = FMainWindow] {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void TDovDiagramEditor3::SetResult(const QDBusVariant &Data, int ResCode)
{
    if (!FromClient())
        return;
    Answer([&] {
        // Converted before the flag is set: if the value cannot be read, the caller gets an error,
        // the command keeps waiting and SetResult may be called again.
        FResult = VariantFromBus(Data);
        FResultCode = ResCode;
        FResultSet = true;
        if (FVerbWait)
            FVerbWait->quit();
    });
}

// Has no FromClient check, so a program can ask for the version before it attaches.
int TDovDiagramEditor3::GetLibVersion()
{
    return TDatabaseSchema::CurrentLibVersion;
}

void TDovDiagramEditor3::SendEvent(const QString &Name, const QList<QVariant> &Arguments)
{
    if (FClient.isEmpty())
        return;
    QDBusMessage event =
        QDBusMessage::createTargetedSignal(FClient, SAutomationPath, SAutomationInterface, Name);
    event.setArguments(Arguments);
    FBus.send(event);
}

void TDovDiagramEditor3::FireSave()
{
    SendEvent(QStringLiteral("Save"));
}

void TDovDiagramEditor3::FireClose()
{
    SendEvent(QStringLiteral("Close"));
}

void TDovDiagramEditor3::FireEnumDatabases()
{
    SendEvent(QStringLiteral("EnumDatabases"));
}

int TDovDiagramEditor3::FireDatabaseVerb(int DatabaseID, int Verb, TDovCommandData &Data)
{
    if (FClient.isEmpty())
        throw EDatabaseError(SNoClientForVerb.arg(Verb));
    if (FVerbWait)
        throw EDatabaseError(SVerbBusy.arg(Verb));
    // An answer counts only when it comes for this command.
    FResultSet = false;
    FResultCode = 0;
    FResult = TVariant();
    // Data.Value is wrapped as a QDBusVariant so that the argument is sent as a variant, as the
    // declared signal has it. A value that cannot be converted raises here, before FVerbWait is
    // set.
    SendEvent(QStringLiteral("DatabaseVerb"),
              {DatabaseID, Verb, QVariant::fromValue(VariantToBus(Data.Value))});
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    limit.start(FVerbTimeout);
    // SetResult is delivered through the event loop, so an answer cannot arrive between the
    // sending above and this line. The pointer refers to a local object and is cleared as soon as
    // exec returns.
    FVerbWait = &wait;
    // The user's input waits with the command; the bus is served.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    FVerbWait = nullptr;
    // Deferred so that the error below first unwinds through the code that issued the command. By
    // then another client may have attached, and its attachment must not be undone.
    if (std::exchange(FReleaseAfterVerb, false))
        QTimer::singleShot(0, this, [this] {
            if (FClient.isEmpty())
                Release();
        });
    // The flag is tested before FClient, so an answer that came just before the client left still
    // counts. With a limit of 1500 the message says 1.5 seconds.
    if (!FResultSet) {
        if (FClient.isEmpty())
            throw EDatabaseError(SVerbClientGone.arg(Verb));
        throw EDatabaseError(SVerbNotAnswered.arg(Verb).arg(FVerbTimeout / 1000.0));
    }
    Data.Value = FResult;
    return FResultCode;
}
