// Proposing foreign-key relationships for tables that have none: every field
// whose name matches a name made from another table's name and single-field
// primary key is offered as the detail end of a relationship to that table.
#pragma once

#include "tools/import/export.h"

#include "schema/model/objects/relationnames.h"
#include "schema/model/objects/relationtypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TDatabaseSchema;
class TRelationship;

struct ORVANE_TOOLS_IMPORT_EXPORT TRelDef
{
    bool Selected = true;
    QString DetailTable;
    QString DetailKeyFields;
    QString MasterTable;
    QString MasterKeyFields;
    RelationTypes::TRelationAction DeleteAction = RelationTypes::raError;
    RelationTypes::TRelationAction UpdateAction = RelationTypes::raError;
};
using TRelDefs = QList<TRelDef>;

// The proposals for Schema, ordered by detail table, without duplicates.
ORVANE_TOOLS_IMPORT_EXPORT TRelDefs BuildRelationProposals(TDatabaseSchema *Schema);

// Creates the selected proposals as relationships of Schema, in order; each
// is added to List when one is given.
ORVANE_TOOLS_IMPORT_EXPORT void CreateProposedRelationships(TDatabaseSchema *Schema,
                                                            const TRelDefs &Proposals,
                                                            QList<TRelationship *> *List = nullptr);

// Builds the proposals; Silent returns whether there is any. Otherwise shows
// the "Relations Builder" dialog and returns true when it was closed with
// OK, the checked proposals then created.
ORVANE_TOOLS_IMPORT_EXPORT bool ExecuteRelationsBuilder(TDatabaseSchema *Schema, bool Silent,
                                                        QList<TRelationship *> *List = nullptr,
                                                        QWidget *Parent = nullptr);
