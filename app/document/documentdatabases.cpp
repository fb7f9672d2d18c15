// The document module's saved connections: reading and writing the list,
// the automation client's entries and the default connection.
#include "app/document/document.h"

#include "app/options/options.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

// Maintains the list of database connections that the document shares with its automation client,
// and picks the default among them. Saved entries come from the profile, while external ones are
// added by the client, usually in answer to RefreshClientDatabases. Both kinds pass through
// WatchDatabase, which turns their events into the DatabaseChanged signal. Lookups return pointers
// to entries in the list, or null when nothing matches.
void TdmSchema::WatchDatabase(TDovDatabaseDescription *Entry)
{
    Entry->OnDestroy = [this](TDovDatabaseDescription *Sender) { emit DatabaseChanged(Sender, 2); };
    Entry->OnConnectionChange = [this](TDovDatabaseDescription *Sender) {
        emit DatabaseChanged(Sender, 3);
    };
}

void TdmSchema::LoadDatabases()
{
    TDovDatabases &list = DatabaseDescriptions();
    const QString failure = list.LoadFromProfile(FProfile, FPasswords.get());
    // The entries are hooked up before a password failure is reported, so those that were loaded
    // still send their changes.
    for (int i = 0; i < list.Count(); ++i)
        WatchDatabase(list.Items(i));
    if (!failure.isEmpty())
        Report(SPasswordsNotRead.arg(failure));
}

void TdmSchema::SaveDatabases()
{
    const QString failure = DatabaseDescriptions().SaveToProfile(FProfile, FPasswords.get());
    if (!failure.isEmpty())
        Report(SPasswordsNotSaved.arg(failure));
}

TDovDatabaseDescription *TdmSchema::AddClientDatabase(int ID, const QString &Name,
                                                      const QString &DriverName,
                                                      const QString &EngineName,
                                                      const QString &ConnectionString)
{
    // Asked twice before it answered, a client adds a connection twice: the
    // later entry takes the place of the earlier.
    TDovDatabases &list = DatabaseDescriptions();
    // Only external entries are compared, so a saved connection whose handle happens to equal the
    // client's ID is left alone.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Items(i)->IsExternal() && list.Items(i)->Handle == ID)
            list.Delete(i);
    auto entry = std::make_unique<TDovDatabaseDescription>(true);
    entry->SetIDText(QString::number(ID));
    // The client names its connection by this id in the commands it is sent.
    entry->Handle = ID;
    entry->DatabaseName = Name;
    entry->AdapterName = DriverName;
    entry->TargetDB = EngineName;
    entry->ConnectionString = ConnectionString;
    // Hooked up after the fields are filled, so filling them emits no DatabaseChanged from this
    // entry. The list then takes ownership, and the caller gets a plain pointer.
    WatchDatabase(entry.get());
    return list.Add(std::move(entry));
}

void TdmSchema::RefreshClientDatabases()
{
    if (!OnEnumDatabases)
        return;
    // Clearing first lets connections the client no longer reports disappear. Pointers to external
    // entries obtained earlier must not be used after this. Without a client the list stays as it
    // is.
    RemoveClientDatabases();
    OnEnumDatabases();
}

// Ignores case and returns the first match in list order when several entries share a name.
TDovDatabaseDescription *TdmSchema::FindDatabaseByName(const QString &Name) const
{
    const TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->DatabaseName.compare(Name, Qt::CaseInsensitive) == 0)
            return list.Items(i);
    return nullptr;
}

TDovDatabaseDescription *TdmSchema::FindDatabaseByID(int ID) const
{
    const TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->ID() == ID)
            return list.Items(i);
    return nullptr;
}

int TdmSchema::GetDefaultDatabaseID() const
{
    return AppOptions()->FDefaultDB;
}

TDovDatabaseDescription *TdmSchema::GetDefaultDatabase() const
{
    // A positive ID must match an entry: with 5 stored and no entry 5, the result is null even if
    // the list has others. The first entry serves as default only when the stored ID is zero or
    // negative.
    if (GetDefaultDatabaseID() > 0)
        return FindDatabaseByID(GetDefaultDatabaseID());
    const TDovDatabases &list = DatabaseDescriptions();
    return list.Count() > 0 ? list.Items(0) : nullptr;
}

QString TdmSchema::GetDefaultDatabaseName() const
{
    const TDovDatabaseDescription *entry = GetDefaultDatabase();
    return entry ? entry->DatabaseName : QString();
}

void TdmSchema::SetDefaultDatabase(TDovDatabaseDescription *Entry)
{
    // A null entry leaves the current default in place, so this method cannot clear it.
    if (!Entry)
        return;
    AppOptions()->FDefaultDB = Entry->GetID();
    DoChange(this);
}
