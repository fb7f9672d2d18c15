#include "tools/sqleditor/searchoptions.h"

#include "tools/sqleditor/findtextdialog.h"

#include <QScreen>
#include <QWidget>

namespace {
// Shows Dialog centred on the screen, filled from Search, and reads it back
// unless it was cancelled.
bool RunDialog(TfrmFindText &Dialog, TSearchClass &Search)
{
    Dialog.FillOptions(Search);
    Dialog.adjustSize();
    Dialog.move(Dialog.screen()->availableGeometry().center() - Dialog.rect().center());
    if (Dialog.exec() == QDialog::Rejected)
        return false;
    Dialog.ReadOptions(Search);
    return true;
}
} // namespace

TSearchClass::TSearchClass() = default;

TSearchClass::~TSearchClass() = default;

bool TSearchClass::Find(QWidget *Control)
{
    TfrmFindText dialog(Control ? Control->window() : nullptr);
    return RunDialog(dialog, *this);
}

bool TReplaceClass::Replace(QWidget *Control)
{
    TfrmReplaceText dialog(Control ? Control->window() : nullptr);
    return RunDialog(dialog, *this);
}
