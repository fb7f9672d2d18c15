/*
 * Sets up what the editors share at start-up and runs commands with their errors shown in a
 * message box.
 */
#include "app/editorcommon.h"

#include "app/categories.h"
#include "app/mainwindow.h"
#include "app/textedit.h"
#include "diagram/dragcursors.h"

#include "rtl/exceptions.h"
#include "ui/grids/gridhelpers.h"

#include <QMessageBox>

void InitializeEditorCommon()
{
    RegisterDragCursors();
    ResetCategories(nullptr);
    CellDialogProc = EditCellTextInDialog;
}

void RunCommand(QWidget *Parent, const std::function<void()> &Command)
{
    // A cancelled command raises EAbort and ends without a message.
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const Exception &error) {
        QMessageBox::critical(Parent, SAppTitle, error.Message());
    }
}
