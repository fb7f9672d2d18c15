// The program's own images, each drawn when first shown: the action images
// and the schema icons, one for each kind of schema object and collection at the
// positions the editors and the schema tree use.
#pragma once

#include "app/common/export.h"

class QIcon;
class QObject;
class TDovImageList;

// Indexes of the images in the list.
enum TAppImage {
    aiNew,
    aiOpen,
    aiSave,
    aiSchemaTree,
    aiConnections,
    aiUpdates,
    aiProjectGroup,
    aiTable,
    aiView,
    aiEnumeration,
    aiDomain,
    aiSequence,
    aiProcedure,
    aiSQLScript,
    aiDiagramPage,
    aiCustomObject,
    // The object editor's commands.
    aiPrevObject,
    aiNextObject,
    aiApply,
    aiCancelEdit,
    aiHelp,
    aiCloseEditor,
    aiRestoreEditor,
    aiMaximizeEditor,
    aiCopyTableItems,
    aiFindInTree,
    aiFindOnDiagram,
    aiQueryBuilder,
    aiConsole,
    aiObjectProperties,
    // The fields page's commands.
    aiNewField,
    aiDeleteField,
    aiPrimaryKey,
    // The commands of the index, relation, check and trigger pages.
    aiNewIndex,
    aiEditIndex,
    aiNewRelation,
    aiEditRelation,
    aiNewCheck,
    aiNewTrigger,
    aiEditTrigger,
    aiDeleteItem,
    aiSwapSides,
    // The version commands.
    aiUpdateDatabase,
    aiVersionHistory,
    aiCompare,
    // The main window's search and tool commands.
    aiFind,
    aiFindNext,
    aiReplace,
    aiSchemaManager,
    aiImport,
    aiSchemaTest,
    aiDataImport
};

ORVANE_APP_COMMON_EXPORT TDovImageList *CreateAppImages(QObject *Owner);
ORVANE_APP_COMMON_EXPORT TDovImageList *CreateSchemaIcons(QObject *Owner);
// The program's icon, drawn at the desktop's usual sizes: two tables of a
// schema joined by a relationship (the same as the installed SVG icon).
ORVANE_APP_COMMON_EXPORT QIcon ProgramIcon();
