// What tests of reading schemas back compare: the objects in which two
// schemas differ.
#pragma once

#include <QStringList>

class TDatabaseSchema;

// One line per differing node of the comparison of Source with Dest: the path
// of kinds and names, "(only before)" or "(only after)" for objects on one
// side, and for objects on both sides each stored property whose text
// differs, as " [name: before | after]". Empty when the schemas agree.
QStringList SchemaDifferences(TDatabaseSchema *Source, TDatabaseSchema *Dest);
