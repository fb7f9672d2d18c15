// The kinds of change notifications that pass between editors and the rest
// of the application, the kinds of changes of the open-editor list, and the
// error raised when no editor form can edit an object.
#pragma once

#include "ui/editors/export.h"

#include "rtl/text/exceptions.h"

// What happened to an object, passed with every change notification.
enum TObjectNotifyKind {
    nkAdded = 0,
    // A property changed; its name comes with the notification when one did.
    nkChanged = 1,
    nkDeleted = 2,
    // The contents of a collection or of the whole schema changed.
    nkRefresh = 3,
    // Select or locate the object.
    nkLocate = 4,
    // Open the object's assistant.
    nkAssist = 5
};

// What happened to the list of open editors (TDovEditorList::OnEditorChange).
enum TEditorChangeKind { ekAdded = 0, ekActivated = 1, ekRemoved = 2, ekCaptionChanged = 3 };

// No registered form class can edit an object, or the object is not valid.
ORVANE_EXCEPTION(ORVANE_UI_EDITORS_EXPORT, EEditorError, Exception)
