/*
 * Keeps the loaded database adapter libraries in step with the adapter map, which is shared
 * through DBAdapterMap and stored in the profile. ReadAdapterMap fills the map,
 * AdapterLibraryPaths turns its values into a list of paths, and ApplyAdapterLibraries takes such
 * a list back. Applying has a fixed order: connections close, unlisted libraries go, the listed
 * ones load, and the map is saved last.
 */
#include "app/options/adapterlibraries.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "ui/settings/appprofile.h"

#include <algorithm>

namespace {

// True while a connection (an automation client's, which stays open) uses
// an adapter of the library: unloading it would pull the code from under it.
bool IsLibraryInUse(const TDovDBLibrary *Library)
{
    TDovDatabases &databases = DatabaseDescriptions();
    for (const auto &adapter : DBAdapters()) {
        if (adapter->Library != Library)
            continue;
        for (int i = 0; i < databases.Count(); ++i)
            if (databases.Items(i)->Adapter() == adapter->Adapter)
                return true;
    }
    return false;
}

} // namespace

void ReadAdapterMap(TDovAppProfile *Profile)
{
    Profile->CopyMachineSection(SAdaptersSection);
    Profile->ReadSectionValues(SAdaptersSection, DBAdapterMap());
}

QStringList AdapterLibraryPaths()
{
    QStringList paths;
    TStringList *map = DBAdapterMap();
    for (int i = 0; i < map->Count(); ++i) {
        // Several adapters may come from one library, so a path can stand in the map more than
        // once; it is listed once, with case ignored.
        const QString path = map->ValueFromIndex(i);
        if (!path.isEmpty() && !paths.contains(path, Qt::CaseInsensitive))
            paths.append(path);
    }
    return paths;
}

void ApplyAdapterLibraries(const QStringList &Paths, TDovAppProfile *Profile,
                           const std::function<void(const Exception &)> &ErrorHandler)
{
    TDovDatabases &databases = DatabaseDescriptions();
    for (int i = 0; i < databases.Count(); ++i)
        if (!databases.Items(i)->IsExternal())
            databases.Items(i)->SetConnected(false);
    QStringList listed;
    // Both sides of the comparison below go through ResolveLibraryPath, so that two spellings of
    // one file can match.
    for (const QString &path : Paths)
        listed.append(ResolveLibraryPath(path));
    auto &libraries = DBLibraries();
    libraries.erase(std::remove_if(libraries.begin(), libraries.end(),
                                   [&listed](const auto &Library) {
                                       return !listed.contains(
                                                  ResolveLibraryPath(Library->FileName())) &&
                                              !IsLibraryInUse(Library.get());
                                   }),
                    libraries.end());
    ReloadDBAdapterLibraries(Paths, ErrorHandler);
    // Saved only after the reload, so that the profile receives the rebuilt map and not the old
    // one.
    Profile->WriteSectionValues(SAdaptersSection, DBAdapterMap());
}
