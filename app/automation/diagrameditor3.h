// TDovDiagramEditor3: the automation object on the D-Bus session bus. A
// client (a development environment's extension) attaches, hands over a
// schema for editing, learns when the user saves or closes, takes the schema
// back, and answers the database commands of the connections it adds. While
// it is attached the program works on the client's schema. Events go to the
// attached client alone, as signals addressed to its bus name; the client
// counts as attached only while that name exists.
#pragma once

#include "app/automation/export.h"

#include "app/document/automationclient.h"

#include "rtl/data/variant.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QPointer>

#include <functional>

class QDBusServiceWatcher;
class QEventLoop;
class QWidget;
class TdmSchema;

// Where the object is found on the session bus.
inline const QString SAutomationService = QStringLiteral("org.dovorvane.SchemaEditor");
inline const QString SAutomationPath = QStringLiteral("/DovDiagramEditor3");
inline const QString SAutomationInterface =
    QStringLiteral("org.dovorvane.SchemaEditor.DovDiagramEditor3");

inline const QString SClientAttached =
    QStringLiteral("Another client is attached to the schema editor");
inline const QString SNotAttachedClient =
    QStringLiteral("Only the attached client may call the schema editor: call Attach first");
inline const QString SOtherUser =
    QStringLiteral("Only a client of the user running the schema editor may attach");
inline const QString SVerbNotAnswered =
    QStringLiteral("The client did not answer database command %1 within %2 seconds");
inline const QString SVerbClientGone =
    QStringLiteral("The client went away before it answered database command %1");
inline const QString SVerbBusy = QStringLiteral(
    "Database command %1 cannot be sent while another waits for the client's answer");
inline const QString SNoClientForVerb =
    QStringLiteral("No client is attached to answer database command %1");

class ORVANE_APP_AUTOMATION_EXPORT TDovDiagramEditor3 : public QObject,
                                                        protected QDBusContext,
                                                        public TDovAutomationClient
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.dovorvane.SchemaEditor.DovDiagramEditor3")
public:
    // Works on Module's document; ShowDesigner brings MainWindow to the front.
    TDovDiagramEditor3(TdmSchema *Module, QWidget *MainWindow, const QDBusConnection &Bus,
                       QObject *parent = nullptr);
    ~TDovDiagramEditor3() override;

    // Registers the object at its path and takes the service name; false
    // with the bus's reason in Error when either fails.
    bool Offer(QString &Error);
    // The unique bus name of the attached client; empty without one.
    const QString &Client() const { return FClient; }
    // How long a database command waits for the client's SetResult.
    void SetVerbTimeout(int Milliseconds) { FVerbTimeout = Milliseconds; }
    // Shows an error of SetSchema in the program (by default an error box).
    std::function<void(const QString &Text)> OnShowError;
    // The client detached or its bus name went away.
    std::function<void()> OnClientGone;

    QString ModulePath() const override { return FModulePath; }
    void FireSave() override;
    void FireClose() override;
    void FireEnumDatabases() override;
    // Clears the pending result, sends the command to the client and waits
    // for its SetResult; no answer within the time limit, or a client that
    // goes away first, raises.
    int FireDatabaseVerb(int DatabaseID, int Verb, TDovCommandData &Data) override;

public slots:
    // The caller becomes the client that the events go to (one at a time,
    // of the same user).
    Q_SCRIPTABLE void Attach();
    Q_SCRIPTABLE void Detach();
    // Data: the .dbs bytes; ModulePath: the document's diagram file.
    Q_SCRIPTABLE void SetSchema(const QDBusVariant &Data, const QString &ModulePath);
    Q_SCRIPTABLE QDBusVariant GetSchema();
    Q_SCRIPTABLE void AddDatabase(int DatabaseID, const QString &DatabaseName,
                                  const QString &DriverName, const QString &EngineName,
                                  const QString &ConnectionStr);
    Q_SCRIPTABLE void ShowDesigner();
    Q_SCRIPTABLE void SetResult(const QDBusVariant &Data, int ResCode);
    Q_SCRIPTABLE int GetLibVersion();

signals:
    // The events, sent to the attached client only (declared here so that
    // the bus lists them with the methods).
    Q_SCRIPTABLE void Save();
    Q_SCRIPTABLE void Close();
    Q_SCRIPTABLE void EnumDatabases();
    Q_SCRIPTABLE void DatabaseVerb(int DatabaseID, int Verb, const QDBusVariant &Data);
    // Declared, never sent.
    Q_SCRIPTABLE void Reload();

private:
    // True for a call of the attached client; otherwise the call is refused.
    bool FromClient();
    // Runs a method's work; what it raises goes back to the caller.
    template <class TWork> void Answer(TWork Work);
    void SendEvent(const QString &Name, const QList<QVariant> &Arguments = {});
    void Release();

    TdmSchema *FModule;
    QPointer<QWidget> FMainWindow;
    QDBusConnection FBus;
    QDBusServiceWatcher *FWatcher;
    QString FClient;
    QString FModulePath;
    // The pending verb result.
    int FResultCode = 0;
    TVariant FResult;
    bool FResultSet = false;
    QEventLoop *FVerbWait = nullptr;
    int FVerbTimeout = 120000;
    bool FOffered = false;
    // The client went while a command waited for it.
    bool FReleaseAfterVerb = false;
};
