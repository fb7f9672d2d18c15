/*
 * Keeps the list of connections and moves it between memory, the profile and the password store.
 * Loading parses each profile line into an entry and fills its empty password parameters from the
 * store; saving writes the lines without passwords, then the passwords under keys built from the
 * entry ids. Those ids tie the two places together, so the highest one is tracked to keep new ids
 * apart from loaded ones. External entries are neither loaded nor saved, and their commands go out
 * through FireDatabaseVerb.
 */
#include "data/connections/databases.h"

#include "data/adapter/adapterinterface.h"
#include "data/connections/databasedescription.h"
#include "data/connections/passwordstore.h"
#include "data/connections/profileline.h"

#include "ui/settings/appprofile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QSet>

namespace {

const QString DatabasesSection = QStringLiteral("Databases");

// The key of a password in the store: the entry's id and the parameter.
QString PasswordKey(int ID, const QString &Param)
{
    // Entry 12 with the parameter " Password " gives "12.Password". The id is used rather than the
    // name, so renaming a connection does not lose its passwords.
    return IntToStr(ID) + u'.' + Param.trimmed();
}

// Calls on the password store until one fails: the first failure is kept
// and the store is not asked again (a locked keyring would fail each time).
class TStoreCalls
{
public:
    explicit TStoreCalls(TDovPasswordStore *Store) : FStore(Store) {}
    void Run(const std::function<void(TDovPasswordStore &Store)> &Call)
    {
        // Without a store nothing is called and Failure stays empty, so callers need no null check
        // of their own.
        if (!FStore || !FFailure.isEmpty())
            return;
        try {
            Call(*FStore);
        } catch (const Exception &Error) {
            FFailure = Error.Message();
        }
    }
    const QString &Failure() const { return FFailure; }

private:
    TDovPasswordStore *FStore;
    QString FFailure;
};

// Writes the entry's password parameters to the store; Erase writes them empty.
void WritePasswords(TStoreCalls &Store, int ID, const TStringList *Params, bool Erase)
{
    for (int p = 0; p < Params->Count(); ++p)
        if (IsPasswordParam(Params->Names(p)))
            Store.Run([&](TDovPasswordStore &Passwords) {
                Passwords.Write(PasswordKey(ID, Params->Names(p)),
                                Erase ? QString() : Params->ValueFromIndex(p));
            });
}

} // namespace

TDovDatabases::TDovDatabases() = default;

TDovDatabases::~TDovDatabases()
{
    Clear();
}

TDovDatabaseDescription *TDovDatabases::Add(std::unique_ptr<TDovDatabaseDescription> Item)
{
    // The list owns the entry. Each is allocated by itself, so the returned pointer stays valid
    // while the list grows, until the entry is deleted.
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

int TDovDatabases::IndexOf(const TDovDatabaseDescription *Item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item)
            return int(i);
    return -1;
}

void TDovDatabases::Delete(int Index)
{
    TDovDatabaseDescription *item = Items(Index);
    if (item->Busy())
        throw EDatabaseError(Format(SConnectionBusy, {item->DatabaseName}));
    // Disconnects before the entry is erased: an error raised here reaches the caller and leaves
    // the entry in the list, whereas the destructor would only report it.
    item->SetConnected(false);
    FItems.erase(FItems.begin() + Index);
}

void TDovDatabases::Clear()
{
    // Each entry disconnects while it is freed, last first.
    while (!FItems.empty())
        FItems.pop_back();
    FMaxID = 0;
}

void TDovDatabases::RaiseMaxID(int ID)
{
    // With a maximum of 4, an id of 9 makes the next one drawn 10; an id of 2 changes nothing.
    if (ID > FMaxID)
        FMaxID = ID;
}

void TDovDatabases::FireDatabaseVerb(int Handle, int Verb, TDovCommandData &Data)
{
    // Without a handler the result counts as -1, so a command on an external entry raises instead
    // of seeming to succeed.
    const int result = OnDatabaseVerb ? OnDatabaseVerb(Handle, Verb, Data) : -1;
    if (result != 0)
        throw EDatabaseError(Format(SDatabaseVerbError, {result, VarToStr(Data.Value)}));
}

QString TDovDatabases::LoadFromProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords,
                                       QStringList *Damaged)
{
    TStringList lines;
    Profile->ReadSectionValues(DatabasesSection, &lines);
    // Runs backwards, so that erasing an entry does not shift those still to be visited. A busy
    // entry makes Delete raise and ends the load.
    for (auto i = FItems.size(); i-- > 0;)
        if (!FItems[i]->IsExternal())
            Delete(int(i));
    // One object for the whole load: after the first failure no later entry asks the store again.
    TStoreCalls store(Passwords);
    for (int i = 0; i < lines.Count(); ++i) {
        auto item = std::make_unique<TDovDatabaseDescription>();
        if (!item->SetProfileLine(lines.Names(i), lines.ValueFromIndex(i))) {
            if (Damaged)
                Damaged->append(SDamagedProfileLine.arg(item->DatabaseName));
            continue;
        }
        TStringList *params = item->Params();
        for (int p = 0; p < params->Count(); ++p) {
            const QString name = params->Names(p);
            // Only an empty password is looked up; one that stands in the line itself is kept.
            if (IsPasswordParam(name) && params->ValueFromIndex(p).isEmpty())
                store.Run([&](TDovPasswordStore &Store) {
                    params->SetValueFromIndex(p, Store.Read(PasswordKey(item->ID(), name)));
                });
        }
        Add(std::move(item));
    }
    return store.Failure();
}

QString TDovDatabases::SaveToProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords)
{
    TStringList written;
    // The old lines are read before they are overwritten, as they are the only record of entries
    // deleted since.
    Profile->ReadSectionValues(DatabasesSection, &written);
    TStringList lines;
    QSet<int> ids;
    for (const auto &item : FItems)
        if (!item->IsExternal()) {
            // GetProfileString draws an id for a new entry, so it must run before ID() is read for
            // the set and for the password keys.
            lines.Add(item->GetProfileString());
            ids.insert(item->ID());
        }
    Profile->WriteSectionValues(DatabasesSection, &lines);

    TStoreCalls store(Passwords);
    for (const auto &item : FItems)
        if (!item->IsExternal())
            WritePasswords(store, item->ID(), item->Params(), false);
    // The entries deleted since the list was last written take their passwords along.
    for (int i = 0; i < written.Count(); ++i) {
        TDovDatabaseDescription entry;
        // With ids 1, 2 and 3 written before and only 1 and 3 still listed, the passwords of 2 are
        // overwritten with empty ones. The old line still names its password parameters, which
        // gives the keys.
        if (entry.SetProfileLine(written.Names(i), written.ValueFromIndex(i)) &&
            !ids.contains(entry.ID()))
            WritePasswords(store, entry.ID(), entry.Params(), true);
    }
    return store.Failure();
}

TDovDatabaseDescription *FindDatabaseDescription(const QString &ConnectionString)
{
    TDovDatabases &databases = DatabaseDescriptions();
    for (int i = 0; i < databases.Count(); ++i)
        if (SameText(databases.Items(i)->ConnectionString, ConnectionString))
            return databases.Items(i);
    return nullptr;
}

TDovDatabaseDescription *GetDatabaseDescription(const QString &ConnectionString)
{
    if (TDovDatabaseDescription *item = FindDatabaseDescription(ConnectionString))
        return item;
    throw EDatabaseError(Format(SUnableToLocateConnection, {ConnectionString}));
}
