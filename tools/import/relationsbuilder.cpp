/*
 * Proposes relationships by matching field names against candidates derived from each table's name
 * and primary key, then turns the selected proposals into relationships. Building only reads the
 * schema and returns a list; creating takes such a list, so a caller can change the selection in
 * between. Both steps must be given the same schema, since proposals refer to tables by name.
 */
#include "tools/import/relationsbuilder.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

namespace {

// One entry naming Detail is enough, whatever its key fields, so a pair that is already linked
// gets no further proposals.
bool AlreadyRelated(TTableDefinition *Master, TTableDefinition *Detail)
{
    TRelations *Relations = Master->GetRelations();
    for (int I = 0; I < Relations->Count(); ++I)
        if (Relations->GetItem(I)->GetForeignTable().compare(Detail->GetName(),
                                                             Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SameProposal(const TRelDef &A, const TRelDef &B)
{
    auto Same = [](const QString &X, const QString &Y) {
        return X.compare(Y, Qt::CaseInsensitive) == 0;
    };
    return Same(A.MasterTable, B.MasterTable) && Same(A.DetailTable, B.DetailTable) &&
           Same(A.MasterKeyFields, B.MasterKeyFields) && Same(A.DetailKeyFields, B.DetailKeyFields);
}

} // namespace

TRelDefs BuildRelationProposals(TDatabaseSchema *Schema)
{
    TRelDefs Proposals;
    TTableDefinitions *Tables = Schema->GetTableDefs();
    for (int M = 0; M < Tables->Count(); ++M) {
        TTableDefinition *Master = Tables->GetItem(M);
        const QString Key = Master->GetPrimaryKeyFields();
        const QStringList Candidates = RelationCandidates(Master->GetName(), Key);
        if (Candidates.isEmpty())
            continue;
        for (int D = 0; D < Tables->Count(); ++D) {
            TTableDefinition *Detail = Tables->GetItem(D);
            if (Detail == Master || AlreadyRelated(Master, Detail))
                continue;
            TFieldDefinitions *Fields = Detail->GetFieldDefs();
            for (int F = 0; F < Fields->Count(); ++F) {
                const QString FieldName = Fields->GetItem(F)->GetName();
                // The list lookup is case-sensitive, so the candidates have to be in upper case to
                // match. Each matching field gives its own proposal.
                if (!Candidates.contains(FieldName.toUpper()))
                    continue;
                TRelDef Def;
                Def.MasterTable = Master->GetName();
                Def.MasterKeyFields = Key;
                Def.DetailTable = Detail->GetName();
                Def.DetailKeyFields = FieldName;
                // Keeps the list sorted by detail table, ignoring case. Stopping at equal names
                // puts newcomers last in their group: with details A, B, C, another b goes to
                // index 3 - 1 = 2.
                qsizetype At = Proposals.size();
                while (At > 0 && Proposals.at(At - 1).DetailTable.compare(Def.DetailTable,
                                                                          Qt::CaseInsensitive) > 0)
                    --At;
                Proposals.insert(At, Def);
            }
        }
    }
    // Keeps the first of equal proposals. J runs downwards so that a removal shifts only entries
    // already compared with I.
    for (qsizetype I = 0; I < Proposals.size(); ++I)
        for (qsizetype J = Proposals.size() - 1; J > I; --J)
            if (SameProposal(Proposals.at(I), Proposals.at(J)))
                Proposals.removeAt(J);
    return Proposals;
}

void CreateProposedRelationships(TDatabaseSchema *Schema, const TRelDefs &Proposals,
                                 QList<TRelationship *> *List)
{
    for (const TRelDef &Def : Proposals) {
        if (!Def.Selected)
            continue;
        TRelationship *Relationship = Schema->GetRelationships()->Add();
        Relationship->SetMasterKeyFields(Def.MasterKeyFields);
        Relationship->SetDetailKeyFields(Def.DetailKeyFields);
        Relationship->SetMasterTableName(Def.MasterTable);
        Relationship->SetDetailTableName(Def.DetailTable);
        Relationship->SetUpdateAction(Def.UpdateAction);
        Relationship->SetDeleteAction(Def.DeleteAction);
        // Runs once both tables, their keys and the actions are set.
        Relationship->UpdateRelations();
        // List may be null when the caller doesn't need the new relationships.
        if (List)
            List->append(Relationship);
    }
}
