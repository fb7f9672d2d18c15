// What the property pages share: the property set of a kind, pick lists
// filled by the document module, the report of a value an apply refused, and
// the commands, grids and markers every list page builds the same way.
#pragma once

#include "ui/grids/gridtypes.h"
#include "ui/props/node.h"

#include <QString>

#include <functional>

class QKeySequence;
class QPainter;
class QRect;
class TDovAction;
class TDovCollectionView;
class TDovEditorForm;
class QAction;
class QPlainTextEdit;
class QWidget;
class TDovGridItem;
class TDovGridView;
class TDovObjectView;
class TDovProperties;
class TTableDefinition;

// Names of properties and property sets several pages use.
inline const QString SPropName = QStringLiteral("Name");
inline const QString SPropPrimaryKey = QStringLiteral("PrimaryKey");
inline const QString SPropIndexFields = QStringLiteral("IndexFields");
inline const QString SIndexFieldPropsSet = QStringLiteral("DovIndexFieldProps");

// The document module's property set of that component name ("DovTableProps").
TDovProperties *PageProps(const QString &Component);
// Fills the value list of a grid row or column with the choices of PropName.
void FillPickList(TDovGridItem *Item, const QString &PropName);
// Shows a value an apply could not write, over Parent; the apply goes on.
TApplyErrorEvent ApplyErrorReporter(QWidget *Parent);

// A command of a page with its caption, hint, image of the program's images
// (-1: none) and key, which works while the focus is inside the page; what
// the command raises is shown.
TDovAction *AddPageAction(QWidget *Page, const char *Name, const QString &Caption,
                          const QString &Hint, int Image, const QKeySequence &Key,
                          const std::function<void()> &Command);
// The page's command of that object name, or null.
QAction *FindPageAction(const QWidget *Page, const QString &Name);
// Writes the text the user left typed in a cell of any grid or property list
// of the page, so that a save that a tab change, another object, the
// document's save or the editor's close takes first keeps it.
void ApplyCellEdits(QWidget *Page);
// Shows Grid with Options; Tab moves between cells when the program's options
// say so.
void SetGridOptions(TDovCollectionView *Grid, TDovListViewShowOptions Options);
// The grid options of the list pages: lines, caption, header, markers,
// whole-row selection, automatic widths, rows the user can move; Tab moves
// between cells when the options say so.
void SetListGridOptions(TDovCollectionView *Grid);
// Runs Command once a double click in the grid has made its row current.
void OnGridDoubleClick(TDovGridView *Grid, const std::function<void()> &Command);
// Draws the schema icon Image centred in a row marker.
void DrawSchemaIcon(QPainter &Canvas, const QRect &Rect, int Image);
// Asks Text with Yes and No through the document module; true for Yes. The
// question the list grids ask before they delete a row.
bool AskYesNo(const QString &Text);
// The property panel of a page, in Parent: an object view named Name with
// Caption above it, showing the properties in their categories without the
// empty ones.
TDovObjectView *AddPropertyPanel(QWidget *Parent, const QString &Name, const QString &Caption);
// The table of a page went: the editor closes without a save question.
void CloseWithoutAsking(TDovEditorForm *Page);
// A buffered truth value: "T", "True" in any letter case, or "1".
bool IsTrueText(const QString &Value);
// The buffered text of a truth value.
QString TruthText(bool Value);
// The names of the table's fields, in order.
QStringList TableFieldNames(const TTableDefinition *Table);
// Sends Text to the SQL console of the connection whose id Command's data
// holds (set when a connection menu item chose it; cleared here), else of the
// default connection; raises "Please select a valid Database Connection"
// when there is no connection or no console results.
void SendToConsole(QAction *Command, const QString &Text);
// Gives Editor the pop-up menu of a text editor with the document module's
// object file actions ("Open...", "Save...") working on it.
void AddObjectFileMenu(QPlainTextEdit *Editor);
