// A style's standard icon looked up when it is first drawn or measured.
// Looking one up asks the desktop's icon theme, which searches its folders:
// the commands of a panel that is not shown yet need not wait for that before
// the window first shows.
#pragma once

#include "ui/controls/export.h"

#include <QIcon>
#include <QStyle>

// The icon that QApplication::style()->standardIcon(Pixmap) gives, looked up
// once, when the icon is first asked for a picture, a size or a name.
ORVANE_UI_CONTROLS_EXPORT QIcon DeferredStandardIcon(QStyle::StandardPixmap Pixmap);
