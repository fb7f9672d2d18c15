// What the version windows need of the program around them: the open
// document, its modification mark and notifications, the object editors,
// the schema test, the scripting module's macro expansion and the other
// windows they open. The program sets one host at start-up.
#pragma once

#include "tools/versions/export.h"

#include "tools/versions/schemascripts.h"

#include <QList>
#include <QMessageBox>
#include <QPair>

class QAction;
class QPlainTextEdit;
class TDiagram;
class TDovDatabaseDescription;
struct TSyntaxEditorEnvironment;
class TDatabaseSchema;
class TDovProperties;
class TFormHelperTabset;

// The object kinds of a selective comparison: (name, kind) entries, the
// name only for custom objects (their class), the kind an object image kind.
using TCompareSelection = QList<QPair<QString, int>>;

class ORVANE_TOOLS_VERSIONS_EXPORT TVersionsHost
{
public:
    virtual ~TVersionsHost();

    // The open document's diagram (its document is the open schema).
    virtual TDiagram *Diagram() = 0;
    virtual QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                            QMessageBox::StandardButtons Buttons) = 0;
    // Reports an error met while reading FileName, as the document's own
    // load reports one.
    virtual void ReportReadError(const QString &FileName, const QString &Text) = 0;
    // The document's modification mark.
    virtual bool Modified() = 0;
    virtual void SetModified() = 0;
    // Tells the document editors that Obj changed as a whole (a refresh).
    virtual void NotifyRefresh(QObject *Obj) = 0;
    // Saves every modified object editor.
    virtual void SaveObjectEditors() = 0;
    // Closes the object editors without asking.
    virtual void CloseObjectEditors() = 0;
    virtual void EditObject(QObject *Obj) = 0;
    // Deletes a schema object through the document's delete command, with its
    // confirmation when Confirm; false when the user kept it.
    virtual bool DeleteObject(QObject *Obj, bool Confirm) = 0;
    // Replaces the open schema's objects by those of Schema.
    virtual void ReplaceSchemaObjects(TDatabaseSchema *Schema) = 0;
    virtual TSQLMacroExpander MacroExpander() = 0;
    // Tests the open schema; the number of errors found.
    virtual int TestSchema() = 0;
    virtual void ShowSchemaTest() = 0;
    // Shows the help topic, or tells Parent's user that the help file is
    // missing.
    virtual void ShowHelp(QWidget *Parent, int Topic) = 0;
    virtual TSyntaxEditorEnvironment SyntaxEditorEnvironment() = 0;
    // The program's command that saves (Name "save") or opens ("open") the
    // text of Editor as a file, aimed at Editor; none for another name.
    virtual QAction *TextFileAction(const QString &Name, QPlainTextEdit *Editor) = 0;
    // Opens the "Update Database" window.
    virtual void OpenUpdateDatabase() = 0;
    // Opens the SQL console of the connection with Lines as its command text
    // (none keeps the console's own).
    virtual void OpenSQLConsole(TDovDatabaseDescription *Database, const QString &Lines) = 0;
    // The default saved connection, or none.
    virtual TDovDatabaseDescription *DefaultDatabase() = 0;
    // Opens an SQL text in the script editor tab.
    virtual void OpenSQLText(const QString &Text) = 0;
    // Texts the same under the comparison options: the low byte ignores
    // case, the high byte blanks, tabs and line breaks.
    virtual bool SameTextWithOptions(const QString &A, const QString &B, quint16 Options) = 0;
    // The object's image kind (a table 5, a field 8 and so on; 0 for none).
    virtual int ItemKind(QObject *Obj) = 0;
    // Shows the kind selection ("Compare Options"), all kinds checked when
    // Checked; on OK List is rewritten and the result is true.
    virtual bool SelectCompareOptions(TCompareSelection &List, bool Checked) = 0;
    // Compares the checkpoint of Version with the one before it; false when
    // there is no such pair.
    virtual bool CompareVersionWithPrevious(TSchemaVersion Version) = 0;
    // The main window's pane tab set that the windows show their panes in
    // while they are active; none keeps the panes inside the windows.
    virtual TFormHelperTabset *Panes();
    // The property set that shows a schema object; none shows nothing.
    virtual TDovProperties *PropertySet(QObject *Obj);
    // Whether grids take the Tab key (the options' setting).
    virtual bool TabKeyInGrid();
};

ORVANE_TOOLS_VERSIONS_EXPORT TVersionsHost *VersionsHost();
ORVANE_TOOLS_VERSIONS_EXPORT void SetVersionsHost(TVersionsHost *Host);
