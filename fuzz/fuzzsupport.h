// What the fuzz harnesses share: the engine profiles of dbdefs/ loaded once,
// an input as a temporary file on memory, and the schema readers with every
// read error marked handled, so that reading goes on past it as the
// program's does.
#pragma once

#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

class TDatabaseSchema;

// The profiles of dbdefs/, in file name order.
const QList<TEngineProfilePtr> &FuzzProfiles();
// The profile that the first byte of an input picks.
const TDBEngineProfile &FuzzProfileOf(const uint8_t *Data, size_t Size);
// A folder on memory (tmpfs) for the files a run writes, so that writing one
// never waits for a disk: the system's temp folder (TMPDIR) when it is on
// memory, else the user's runtime folder or /dev/shm, else the temp folder.
QString FuzzMemoryFolder();
// Data written to a file in a folder of our own in FuzzMemoryFolder; the
// same path each call.
QString FuzzFile(const QByteArray &Data, const QString &Extension);
// The application object that widgets, fonts and painting need, made once
// (on the platform QT_QPA_PLATFORM names; offscreen in scripts/fuzz.sh).
void FuzzWidgets();
// A schema whose read errors are handled (collected and dropped).
void HandleReadErrors(TDatabaseSchema &Schema);
// Raised errors are the readers' normal answer to damaged input: every
// exception of ours is caught; anything else reaches libFuzzer.
template <class F> void Guarded(F &&Action)
{
    try {
        Action();
    } catch (const std::exception &) {
    }
}
