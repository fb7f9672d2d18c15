// Turning the legacy views of older files into view tables.
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/viewdefinition.h"

void TDatabaseSchema::ConvertViewDefs()
{
    for (int i = 0; i < FViewDefs->Count(); ++i) {
        TViewDefinition *view = FViewDefs->GetItem(i);
        TTableDefinition *table = FTableDefs->Add(true);
        table->Assign(view);
        table->GetDefinition()->Assign(view->GetDefinition());
    }
    FViewDefs->Clear();
}
