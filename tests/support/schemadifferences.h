// What tests of reading schemas back compare: the objects in which two
// schemas differ.
#pragma once

#include <QStringList>

#include <functional>

class TCompareItem;
class TDatabaseSchema;

// One line per differing node of the comparison of Source with Dest: the path
// of kinds and names, "(only before)" or "(only after)" for objects on one
// side, and for objects on both sides each stored property whose text
// differs, as " [name: before | after]". Empty when the schemas agree.
QStringList SchemaDifferences(TDatabaseSchema *Source, TDatabaseSchema *Dest);

// Calls Visit with each differing node of the comparison of Source with Dest
// and its line as SchemaDifferences writes it.
void ForEachDifference(TDatabaseSchema *Source, TDatabaseSchema *Dest,
                       const std::function<void(TCompareItem *Node, const QString &Line)> &Visit);

// Calls Visit with the name and both texts of each stored property whose text
// differs between the node's source and destination.
void ForEachDifferingProperty(TCompareItem *Node,
                              const std::function<void(const QString &Name, const QString &Before,
                                                       const QString &After)> &Visit);
