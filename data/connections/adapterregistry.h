// The adapters the program knows: the libraries loaded so far, the adapters
// they handed out, and the map from adapter names to library paths (profile
// section "Adapters"). A library is loaded the first time one of its
// adapters is asked for, by the path mapped to the adapter's name.
#pragma once

#include "data/connections/export.h"

#include "data/adapter/adapterinterface.h"

#include <QLibrary>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Exception;
class TStrings;
class TStringList;
class TDovDBLibrary;

inline const QString SUnableToLoadAdapterLibrary =
    QStringLiteral("Unable to load Dovetta Database Adapter library \"%s\"");
inline const QString SDatabaseAdapterNotFound = QStringLiteral("Database adapter not found: %s");

// One registered adapter; Library is null for one registered without a library.
class ORVANE_DATA_CONNECTIONS_EXPORT TDovDBAdapter
{
public:
    TDovDBAdapter(std::shared_ptr<IDovOrvaneAdapter> AAdapter, TDovDBLibrary *ALibrary)
        : Adapter(std::move(AAdapter)), Library(ALibrary)
    {}
    std::shared_ptr<IDovOrvaneAdapter> Adapter;
    TDovDBLibrary *Library;
};

// One loaded adapter library. Constructing it loads the file and registers
// its adapters; on failure nothing of it stays registered.
class ORVANE_DATA_CONNECTIONS_EXPORT TDovDBLibrary
{
public:
    explicit TDovDBLibrary(const QString &Path);
    ~TDovDBLibrary();
    TDovDBLibrary(const TDovDBLibrary &) = delete;
    TDovDBLibrary &operator=(const TDovDBLibrary &) = delete;

    const QString &FileName() const { return FFileName; }

private:
    void RemoveAdapters();

    QString FFileName;
    QLibrary FModule;
};

// The registry, released in the order the adapters need: the connection
// list first, then the map, the adapters and last the libraries, so that no
// object of a library outlives its code.
ORVANE_DATA_CONNECTIONS_EXPORT std::vector<std::unique_ptr<TDovDBAdapter>> &DBAdapters();
ORVANE_DATA_CONNECTIONS_EXPORT std::vector<std::unique_ptr<TDovDBLibrary>> &DBLibraries();
// Lines of adapter name "=" library path.
ORVANE_DATA_CONNECTIONS_EXPORT TStringList *DBAdapterMap();

// A library path as it is loaded: a relative path against the program's folder.
ORVANE_DATA_CONNECTIONS_EXPORT QString ResolveLibraryPath(const QString &Path);

// With Names, the mapped names then those of adapters without library;
// otherwise the mapped library paths. Loads nothing.
ORVANE_DATA_CONNECTIONS_EXPORT void GetDBAdapterList(TStrings *List, bool Names);
// The registered adapter of that name (any case); with LoadMissing the
// library mapped to the name is loaded first when it is not loaded yet.
// An unmapped name (or an empty path) is refused before anything is loaded.
ORVANE_DATA_CONNECTIONS_EXPORT std::shared_ptr<IDovOrvaneAdapter> FindDBAdapter(const QString &Name,
                                                                                bool LoadMissing);
// FindDBAdapter with loading; raises "Database adapter not found: %s".
ORVANE_DATA_CONNECTIONS_EXPORT std::shared_ptr<IDovOrvaneAdapter> GetDBAdapter(const QString &Name);
ORVANE_DATA_CONNECTIONS_EXPORT TDovDBLibrary *FindDBLibrary(const QString &Path);
ORVANE_DATA_CONNECTIONS_EXPORT void LoadDBAdapterLibrary(const QString &Path);
ORVANE_DATA_CONNECTIONS_EXPORT void RegisterDBAdapters(TGetDovDBAdapters Export,
                                                       TDovDBLibrary *Library);
ORVANE_DATA_CONNECTIONS_EXPORT void AddDBAdapter(std::shared_ptr<IDovOrvaneAdapter> Value,
                                                 TDovDBLibrary *Library);
// Sets the map line of every adapter that came from a library.
ORVANE_DATA_CONNECTIONS_EXPORT void UpdateDBAdapterMap();
// The options' reload: disconnects every entry that is not external, clears
// the map, loads each path (a failure goes to ErrorHandler and the next path
// is taken), then rebuilds the map from the loaded adapters.
ORVANE_DATA_CONNECTIONS_EXPORT void
ReloadDBAdapterLibraries(const QStringList &Paths,
                         const std::function<void(const Exception &)> &ErrorHandler);
