// The adapter library list of the options: read from the profile section
// "Adapters" when the document module starts, and applied at once when the
// user changes it in the Options dialog.
#pragma once

#include "app/options/export.h"

#include <QStringList>

#include <functional>

class Exception;
class TDovAppProfile;

inline const QString SAdaptersSection = QStringLiteral("Adapters");

// Copies the machine-wide section when the user has none and reads it into
// the adapter map.
ORVANE_APP_OPTIONS_EXPORT void ReadAdapterMap(TDovAppProfile *Profile);
// The library paths of the adapter map, in its order, each once.
ORVANE_APP_OPTIONS_EXPORT QStringList AdapterLibraryPaths();
// Closes the connections (except an automation client's), unloads every
// library no longer listed, loads every listed one (a failure goes to
// ErrorHandler and the next is taken), rebuilds the map from the adapters'
// names and writes the section "Adapters" at once.
ORVANE_APP_OPTIONS_EXPORT void
ApplyAdapterLibraries(const QStringList &Paths, TDovAppProfile *Profile,
                      const std::function<void(const Exception &)> &ErrorHandler);
