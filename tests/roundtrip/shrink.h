// A random schema of one seed checked by the round trip, and shrunk when it
// fails: objects are deleted one at a time, as the pages delete them, while
// the round trip still fails at the same step with a row of the first
// failure. The smallest schema is saved as a document that opens in the
// program.
#pragma once

#include "roundtrip.h"

#include "schema/model/core/databaseschema.h"

class TdmSchema;

class TShrinker
{
public:
    TShrinker(TdmSchema &Module, TRoundTrip &Trip, const QString &Engine, unsigned Seed);
    // The schema of the seed, its round trip and random change.
    TRoundTripFailure Check();
    // Deletes objects while the round trip still fails like Failure; the
    // failure of the smallest schema.
    TRoundTripFailure Shrink(const TRoundTripFailure &Failure);
    // Saves the smallest schema in Folder as <engine>-<seed>.dbs (and, when
    // the change made the difference, the changed one as
    // <engine>-<seed>-changed.dbs); the first file's path.
    QString Save(const QString &Folder);

private:
    // The smallest schema so far put into the module.
    void Restore();
    // The smallest schema so far put into the module, and its round trip
    // with the seed's change.
    TRoundTripFailure Run();
    bool ChangeFails() const;

    TdmSchema &FModule;
    TRoundTrip &FTrip;
    QString FEngine;
    unsigned FSeed;
    TDatabaseSchema FSmallest;
    TRoundTripFailure FFailure;
};
