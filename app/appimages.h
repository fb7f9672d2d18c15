// The program's own action images, drawn at start-up into one image list.
#pragma once

#include "app/export.h"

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
    aiCustomObject
};

ORVANE_APP_EXPORT TDovImageList *CreateAppImages(QObject *Owner);
