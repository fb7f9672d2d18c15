// What the property pages share: the property set of a kind, pick lists
// filled by the document module, and the report of a value an apply refused.
#pragma once

#include "ui/props/node.h"

#include <QString>

class QAction;
class QPlainTextEdit;
class QWidget;
class TDovGridItem;
class TDovProperties;

// The document module's property set of that component name ("DovTableProps").
TDovProperties *PageProps(const QString &Component);
// Fills the value list of a grid row or column with the choices of PropName.
void FillPickList(TDovGridItem *Item, const QString &PropName);
// Shows a value an apply could not write, over Parent; the apply goes on.
TApplyErrorEvent ApplyErrorReporter(QWidget *Parent);
// Sends Text to the SQL console of the connection whose id Command's data
// holds (set when a connection menu item chose it; cleared here), else of the
// default connection; raises "Please select a valid Database Connection"
// when there is no connection or no console results.
void SendToConsole(QAction *Command, const QString &Text);
// Gives Editor the pop-up menu of a text editor with the document module's
// object file actions ("Open...", "Save...") working on it.
void AddObjectFileMenu(QPlainTextEdit *Editor);
