// The main window's menus and tool bar as tables of command names, in the
// order the user sees them. A command appears once a window or module has
// registered an action of that name with the main window
// (TfrmSchemaEditor::RegisterCommand) or the active document editor has one;
// until then its row is left out, so no menu ever offers a command that
// does nothing. An entry may name alternatives ("actEditCut|actCut"): the
// first one found is shown. "-" is a separator; a name starting with "mnu"
// is a submenu: one of SubMenuLayout (filled the same way, left out while
// empty) or one registered with TfrmSchemaEditor::RegisterMenu.
#pragma once

#include "app/shell/export.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TMenuLayout
{
    QString Name;
    QString Caption;
    QStringList Items;
};

inline const QString SMenuSeparator = QStringLiteral("-");

// The menu bar, left to right.
ORVANE_APP_SHELL_EXPORT const QList<TMenuLayout> &MainMenuLayout();
// The submenus of the menus, by name.
ORVANE_APP_SHELL_EXPORT const QList<TMenuLayout> &SubMenuLayout();
// The main tool bar, left to right.
ORVANE_APP_SHELL_EXPORT const QStringList &MainToolBarLayout();
