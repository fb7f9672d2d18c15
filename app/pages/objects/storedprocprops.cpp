/*
 * Adapts the shared SQL definition page to stored procedures by supplying their names, texts, icon
 * and engine profile, while the editor, the property grid and their loading and saving stay with
 * the base class.
 */
#include "app/pages/objects/storedprocprops.h"

#include "app/common/appimages.h"
#include "app/pages/pagemessages.h"
#include "ui/grids/objectview.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/storedproc.h"

TfrmStoredProcProps::TfrmStoredProcProps(QWidget *Parent) : TfrmSQLDefinitionPage(Parent)
{
    setObjectName(QStringLiteral("frmStoredProcProps"));
    ObjectView()->setObjectName(QStringLiteral("ovSPProps"));
    setWindowTitle(QStringLiteral("Stored Procedure"));
}

// Only the exact class matches; a derived one is refused.
bool TfrmStoredProcProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TStoredProcDefinition::staticMetaObject;
}

int TfrmStoredProcProps::GetImageIndex()
{
    return aiProcedure;
}

QString TfrmStoredProcProps::MissingText() const
{
    return SProcNotExists;
}

QString TfrmStoredProcProps::CaptionFormat() const
{
    return SProcCaption;
}

QString TfrmStoredProcProps::PropsName() const
{
    return QStringLiteral("DovSPProps");
}

// The profile follows the target of the schema that holds the procedure. Without an item, or
// without a schema behind it, the result is null, so callers must allow for that.
std::shared_ptr<TDBEngineProfile> TfrmStoredProcProps::EditorProfile() const
{
    const TDatabaseSchema *schema = GetItem() ? GetItem()->GetSchema() : nullptr;
    return schema ? GetEngineProfile(schema->GetTargetDB()) : nullptr;
}
