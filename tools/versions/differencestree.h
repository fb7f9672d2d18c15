// The differences of a schema from its newest checkpoint as a tree: one row
// per changed object (with its kind and name), under an altered one a row per
// differing property ("name: old -> new", long texts shortened) and the rows
// of its changed parts. The compare action is kept in each row's state.
#pragma once

#include "tools/versions/export.h"

#include <QString>

class QTreeWidget;
class TCompareItem;

inline const QString SNoDifferences = QStringLiteral("No differences encountered");

// The role of a row's state: 0 none, 1 create, 2 alter, 3 drop, 4 none with
// changes (the compare action + 1).
inline constexpr int DifferenceStateRole = 0x0101;

// The first line of Text, at most 32 characters, with "..." when cut.
ORVANE_TOOLS_VERSIONS_EXPORT QString ShortenDifferenceText(const QString &Text);
// Fills Tree from the comparison of the checkpoint (source) with the schema
// (destination).
ORVANE_TOOLS_VERSIONS_EXPORT void FillDifferencesTree(QTreeWidget *Tree, TCompareItem *Root);
