/*
 * Holds the program's single registry of adapters and turns an adapter name into a usable adapter.
 * GetDBAdapter asks FindDBAdapter, which searches the registered adapters first, then takes the
 * library path mapped to the name and loads that library. Constructing a TDovDBLibrary calls the
 * library's export and adds what it hands out to the shared list, tagged with that library; the
 * tag lets the library take its adapters out again before it unloads. Reloading disconnects, loads
 * further paths and rebuilds the map from the registered adapters.
 */
#include "data/connections/adapterregistry.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Closes the connections still open (below).
void CloseConnectionsAtEnd();

// The registry's parts in the order they are built; they are released in
// the opposite order.
struct TRegistry
{
    std::vector<std::unique_ptr<TDovDBLibrary>> Libraries;
    std::vector<std::unique_ptr<TDovDBAdapter>> Adapters;
    TStringList AdapterMap;
    TDovDatabases Databases;
    // Set to false once the adapters are cleared: the libraries destroyed after that still call
    // RemoveAdapters, which must then leave the registry alone.
    bool Alive = true;
    TRegistry() { qAddPostRoutine(CloseConnectionsAtEnd); }
    ~TRegistry()
    {
        qRemovePostRoutine(CloseConnectionsAtEnd);
        Databases.Clear();
        AdapterMap.Clear();
        Adapters.clear();
        Alive = false;
        Libraries.clear();
    }
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

// The connections still open close when the application object goes, at the
// end of the program's main: at its exit the static objects made after the
// registry (the adapter libraries' and those a connection uses as it closes)
// are gone before the registry.
void CloseConnectionsAtEnd()
{
    Registry().Databases.Clear();
}

QString LoadError(const QString &Path)
{
    return Format(SUnableToLoadAdapterLibrary, {Path});
}

} // namespace

std::vector<std::unique_ptr<TDovDBAdapter>> &DBAdapters()
{
    return Registry().Adapters;
}

std::vector<std::unique_ptr<TDovDBLibrary>> &DBLibraries()
{
    return Registry().Libraries;
}

TStringList *DBAdapterMap()
{
    return &Registry().AdapterMap;
}

TDovDatabases &DatabaseDescriptions()
{
    return Registry().Databases;
}

QString ResolveLibraryPath(const QString &Path)
{
    // An empty path stays empty; joined to the program's folder it would name the folder itself.
    if (Path.isEmpty() || QDir::isAbsolutePath(Path))
        return Path;
    return QDir(QCoreApplication::applicationDirPath()).filePath(Path);
}

// FFileName keeps the path as given and only FModule gets the resolved one, so FindDBLibrary
// compares unresolved paths.
TDovDBLibrary::TDovDBLibrary(const QString &Path) : FFileName(Path)
{
    if (Path.trimmed().isEmpty())
        throw EDatabaseError(LoadError(Path));
    FModule.setFileName(ResolveLibraryPath(Path));
    try {
        if (!FModule.load())
            throw EDatabaseError(LoadError(Path) + QStringLiteral("\r\n") + FModule.errorString());
        auto exported = reinterpret_cast<TGetDovDBAdapters>(FModule.resolve(DovDBAdaptersExport));
        if (!exported)
            throw EDatabaseError(LoadError(Path));
        RegisterDBAdapters(exported, this);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the cleanup is done here too.
        // Adapters registered before the failure go first, while the library code that destroys
        // them is still loaded.
        RemoveAdapters();
        if (FModule.isLoaded())
            FModule.unload();
        throw;
    }
}

TDovDBLibrary::~TDovDBLibrary()
{
    RemoveAdapters();
    if (FModule.isLoaded())
        FModule.unload();
}

void TDovDBLibrary::RemoveAdapters()
{
    if (!Registry().Alive)
        return;
    auto &adapters = DBAdapters();
    // Going from the end, an erase shifts only entries already checked. With 3 entries i takes 2,
    // 1, 0, and testing before the decrement ends the loop before the unsigned index is used
    // wrapped.
    for (auto i = adapters.size(); i-- > 0;)
        if (adapters[i]->Library == this)
            adapters.erase(adapters.begin() + qsizetype(i));
}

void GetDBAdapterList(TStrings *List, bool Names)
{
    List->BeginUpdate();
    List->Clear();
    TStringList *map = DBAdapterMap();
    for (int i = 0; i < map->Count(); ++i)
        List->Add(Names ? map->Names(i) : map->ValueFromIndex(i));
    if (Names)
        for (const auto &adapter : DBAdapters())
            if (!adapter->Library)
                List->Add(adapter->Adapter->GetAdapterName());
    List->EndUpdate();
}

std::shared_ptr<IDovOrvaneAdapter> FindDBAdapter(const QString &Name, bool LoadMissing)
{
    for (const auto &adapter : DBAdapters())
        if (SameText(adapter->Adapter->GetAdapterName(), Name))
            return adapter->Adapter;
    if (!LoadMissing)
        return nullptr;
    TStringList *map = DBAdapterMap();
    const int index = map->IndexOfName(Name);
    const QString path = index < 0 ? QString() : map->ValueFromIndex(index).trimmed();
    if (path.isEmpty())
        throw EDatabaseError(LoadError(path));
    // The library is loaded but registered no adapter of this name, so it is not loaded again;
    // GetDBAdapter turns the null into its exception.
    if (FindDBLibrary(path))
        return nullptr;
    LoadDBAdapterLibrary(path);
    return FindDBAdapter(Name, false);
}

std::shared_ptr<IDovOrvaneAdapter> GetDBAdapter(const QString &Name)
{
    if (auto adapter = FindDBAdapter(Name, true))
        return adapter;
    throw EDatabaseError(Format(SDatabaseAdapterNotFound, {Name}));
}

TDovDBLibrary *FindDBLibrary(const QString &Path)
{
    for (const auto &library : DBLibraries())
        if (SameText(library->FileName(), Path))
            return library.get();
    return nullptr;
}

void LoadDBAdapterLibrary(const QString &Path)
{
    // The constructor registers the adapters before the library joins the list; if it throws, the
    // list is unchanged.
    auto library = std::make_unique<TDovDBLibrary>(Path);
    DBLibraries().push_back(std::move(library));
}

void RegisterDBAdapters(TGetDovDBAdapters Export, TDovDBLibrary *Library)
{
    TDovAdapterList adapters;
    Export(adapters);
    for (auto &adapter : adapters) {
        // A null entry stops the registration midway; the catch block of the TDovDBLibrary
        // constructor removes the adapters already added.
        if (!adapter)
            throw EVariantTypeCastError(
                QStringLiteral("Could not convert variant of type (Null) into type (Unknown)"));
        AddDBAdapter(std::move(adapter), Library);
    }
}

void AddDBAdapter(std::shared_ptr<IDovOrvaneAdapter> Value, TDovDBLibrary *Library)
{
    DBAdapters().push_back(std::make_unique<TDovDBAdapter>(std::move(Value), Library));
}

void UpdateDBAdapterMap()
{
    TStringList *map = DBAdapterMap();
    for (const auto &adapter : DBAdapters()) {
        if (!adapter->Library)
            continue;
        const QString name = adapter->Adapter->GetAdapterName();
        // An adapter X from libs/x gives the line X=libs/x. A later adapter of the same name
        // replaces that line, so the last one registered decides the path.
        const QString line = name + u'=' + adapter->Library->FileName();
        const int index = map->IndexOfName(name);
        if (index >= 0)
            map->Put(index, line);
        else
            map->Add(line);
    }
}

void ReloadDBAdapterLibraries(const QStringList &Paths,
                              const std::function<void(const Exception &)> &ErrorHandler)
{
    TDovDatabases &databases = DatabaseDescriptions();
    for (int i = 0; i < databases.Count(); ++i)
        if (!databases.Items(i)->IsExternal())
            databases.Items(i)->SetConnected(false);
    // Libraries already loaded stay loaded, so UpdateDBAdapterMap also maps the adapters of
    // libraries that Paths leaves out.
    DBAdapterMap()->Clear();
    for (const QString &path : Paths) {
        if (FindDBLibrary(path))
            continue;
        try {
            LoadDBAdapterLibrary(path);
        } catch (const Exception &e) {
            // Without a handler the failed path is passed over.
            if (ErrorHandler)
                ErrorHandler(e);
        }
    }
    UpdateDBAdapterMap();
}
