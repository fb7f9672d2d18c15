#include "data/connections/databases.h"

#include "data/adapter/adapterinterface.h"
#include "data/connections/databasedescription.h"
#include "data/connections/passwordstore.h"
#include "data/connections/profileline.h"

#include "ui/settings/appprofile.h"

#include "rtl/exceptions.h"
#include "rtl/stringlist.h"
#include "rtl/sysutils.h"

namespace {

const QString DatabasesSection = QStringLiteral("Databases");

// The key of a password in the store: the entry's id and the parameter.
QString PasswordKey(int ID, const QString &Param)
{
    return IntToStr(ID) + u'.' + Param.trimmed();
}

} // namespace

TDovDatabases::TDovDatabases() = default;

TDovDatabases::~TDovDatabases()
{
    Clear();
}

TDovDatabaseDescription *TDovDatabases::Add(std::unique_ptr<TDovDatabaseDescription> Item)
{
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
    if (ID > FMaxID)
        FMaxID = ID;
}

void TDovDatabases::FireDatabaseVerb(int Handle, int Verb, TDovCommandData &Data)
{
    const int result = OnDatabaseVerb ? OnDatabaseVerb(Handle, Verb, Data) : -1;
    if (result != 0)
        throw EDatabaseError(Format(SDatabaseVerbError, {result, VarToStr(Data.Value)}));
}

void TDovDatabases::LoadFromProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords)
{
    TStringList lines;
    Profile->ReadSectionValues(DatabasesSection, &lines);
    for (auto i = FItems.size(); i-- > 0;)
        if (!FItems[i]->IsExternal())
            Delete(int(i));
    for (int i = 0; i < lines.Count(); ++i) {
        auto item = std::make_unique<TDovDatabaseDescription>();
        item->DatabaseName = lines.Names(i);
        item->SetProfileString(lines.ValueFromIndex(i));
        TStringList *params = item->Params();
        for (int p = 0; p < params->Count(); ++p) {
            const QString name = params->Names(p);
            if (Passwords && IsPasswordParam(name) && params->ValueFromIndex(p).isEmpty())
                params->SetValueFromIndex(p, Passwords->Read(PasswordKey(item->ID(), name)));
        }
        Add(std::move(item));
    }
}

void TDovDatabases::SaveToProfile(TDovAppProfile *Profile, TDovPasswordStore *Passwords)
{
    TStringList lines;
    for (const auto &item : FItems) {
        if (item->IsExternal())
            continue;
        lines.Add(item->GetProfileString());
        const TStringList *params = item->Params();
        for (int p = 0; p < params->Count(); ++p)
            if (Passwords && IsPasswordParam(params->Names(p)))
                Passwords->Write(PasswordKey(item->ID(), params->Names(p)),
                                 params->ValueFromIndex(p));
    }
    Profile->WriteSectionValues(DatabasesSection, &lines);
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
