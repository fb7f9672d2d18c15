/*
 * Sets up the state that the editors share and runs user commands with their errors shown in a
 * message box.
 */
#include "app/common/editorcommon.h"

#include "app/common/categories.h"
#include "app/common/textedit.h"
#include "diagram/view/dragcursors.h"

#include "rtl/text/reporterrors.h"
#include "ui/grids/gridhelpers.h"

#include <QMessageBox>

void InitializeEditorCommon()
{
    RegisterDragCursors();
    // Without a schema the list is cleared and then holds just the built-in names.
    ResetCategories(nullptr);
    CellDialogProc = EditCellTextInDialog;
}

void RunCommand(QWidget *Parent, const std::function<void()> &Command)
{
    ReportErrors(Command, [Parent](const QString &Message) {
        QMessageBox::critical(Parent, SAppTitle, Message);
    });
}
