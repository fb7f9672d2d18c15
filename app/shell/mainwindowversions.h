// The main window's version commands: Create/Update Database (a checkpoint
// offered first), Version History and Create New Checkpoint, with the host
// through which the version windows reach the open document.
#pragma once

class TdmSchema;
class TfrmSchemaEditor;

// Registers the version windows with the document editors, sets their host
// and adds the commands to the window's menus and tool bar.
void AddVersionCommands(TfrmSchemaEditor *Window, TdmSchema *Module);
