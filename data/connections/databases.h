// The list of database connections and its profile section "Databases":
// one line per entry that an automation client did not add. Passwords never
// go into the profile: they are kept in the user's password store.
#pragma once

#include "data/connections/export.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Exception;
class TDovAppProfile;
class TDovDatabaseDescription;
class TDovPasswordStore;
struct TDovCommandData;

inline const QString SUnableToLocateConnection =
    QStringLiteral("Unable to locate database connection: %s");
inline const QString SDatabaseVerbError = QStringLiteral("Error: %d. %s");
inline const QString SDamagedProfileLine =
    QStringLiteral("The settings of connection \"%1\" are damaged; the connection was not read");

class ORVANE_DATA_CONNECTIONS_EXPORT TDovDatabases
{
public:
    TDovDatabases();
    ~TDovDatabases();

    int Count() const { return int(FItems.size()); }
    TDovDatabaseDescription *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    TDovDatabaseDescription *Add(std::unique_ptr<TDovDatabaseDescription> Item);
    // Frees the entry (disconnecting it); an entry running a command is refused.
    void Delete(int Index);
    void Clear();
    int IndexOf(const TDovDatabaseDescription *Item) const;

    int MaxID() const { return FMaxID; }
    void RaiseMaxID(int ID);
    int GetNextID() { return ++FMaxID; }

    // Reads the entries of the section "Databases" (replacing the list) and
    // writes them back; passwords go to and come from the password store,
    // and the passwords of entries deleted since the last write leave it.
    // A failing store raises nothing: the list is read and written all the
    // same, without the passwords (they are asked when connecting), and the
    // store's first failure is returned (empty when it did not fail). A
    // damaged line is left out, its message (SDamagedProfileLine) added to
    // Damaged, and the other lines are read.
    QString LoadFromProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords,
                            QStringList *Damaged = nullptr);
    QString SaveToProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords);

    // The system table name of the open document's schema.
    std::function<QString()> DocumentSystemTableName;
    // The application's exception handler (shows the error).
    std::function<void(const Exception &Error)> ApplicationErrorHandler;
    // The automation client's database verb for external entries: returns
    // the client's result code, Data holding its answer.
    std::function<int(int Handle, int Verb, TDovCommandData &Data)> OnDatabaseVerb;
    // Runs the database verb; a non-zero result raises "Error: %d. %s".
    void FireDatabaseVerb(int Handle, int Verb, TDovCommandData &Data);

private:
    std::vector<std::unique_ptr<TDovDatabaseDescription>> FItems;
    int FMaxID = 0;
};

// The one connection list.
ORVANE_DATA_CONNECTIONS_EXPORT TDovDatabases &DatabaseDescriptions();
// The first entry of that connection string (any case), or null.
ORVANE_DATA_CONNECTIONS_EXPORT TDovDatabaseDescription *
FindDatabaseDescription(const QString &ConnectionString);
// The same; none raises "Unable to locate database connection: %s".
ORVANE_DATA_CONNECTIONS_EXPORT TDovDatabaseDescription *
GetDatabaseDescription(const QString &ConnectionString);
