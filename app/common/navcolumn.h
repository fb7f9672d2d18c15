// The column of captioned navigation panels at the left of a window: panels
// of check boxes, labels and link buttons bound to the window's actions.
#pragma once

#include "app/common/export.h"

#include <QString>

class QAction;
class QVBoxLayout;
class QWidget;
class TDovLinkButton;
class TDovNavPanel;

// A column to fill with panels; Width is its fixed width.
ORVANE_APP_COMMON_EXPORT QWidget *CreateNavColumn(QWidget *Parent, int Width);
// A panel under the column's last one, its controls laid out from top to bottom.
ORVANE_APP_COMMON_EXPORT TDovNavPanel *AddNavPanel(QWidget *Column, const QString &Caption);
// The layout of a panel's controls.
ORVANE_APP_COMMON_EXPORT QVBoxLayout *NavPanelLayout(TDovNavPanel *Panel);
// A link button bound to Action, under the panel's last control.
ORVANE_APP_COMMON_EXPORT TDovLinkButton *AddNavLink(TDovNavPanel *Panel, QAction *Action);
