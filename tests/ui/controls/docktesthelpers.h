// What the docking tests ask of docked windows and dock panels.
#pragma once

#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/docking/tabdockhost.h"

// The tab host whose page holds a window, or nil.
inline TDovTabDockHost *TabHostOf(const QWidget *Form)
{
    return Form->parentWidget()
               ? qobject_cast<TDovTabDockHost *>(Form->parentWidget()->parentWidget())
               : nullptr;
}

// The layout text a dock panel saves.
inline QString PanelLayout(TDovDockPanel *Panel)
{
    QString text;
    Panel->SaveLayout(text);
    return text;
}
