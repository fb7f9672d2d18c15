// The query builder of a window that holds SQL text (the SQL console, a
// script or view page): the window's own query, which lives as long as the
// window, so that a second use starts from the query built before; its
// builder is fed with the window's schema (the open schema, or the console's
// database) and its engine profile at each use.
#pragma once

#include "tools/querybuilder/export.h"

#include <QObject>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QWidget;
class TDatabaseSchema;
class TDovQuery;
class TDovSchemaSQLBuilder;
class TfrmSQLConsole;

class ORVANE_TOOLS_QUERYBUILDER_EXPORT TDovQueryTool : public QObject
{
    Q_OBJECT
public:
    // GetSchema: the schema whose tables are offered, asked at each use (none:
    // no tables offered).
    TDovQueryTool(QWidget *Window, std::function<TDatabaseSchema *()> GetSchema);
    ~TDovQueryTool() override;

    TDovQuery *Query() const { return FQuery.get(); }
    // The builder, created on first use and fed with the schema and its profile.
    TDovSchemaSQLBuilder *Builder();

    // The whole query in the query builder dialog; on OK, a modified text
    // that is not blank asks "SQL text has been changed. Override it ?".
    // True with SQL set to the query's SQL when the text is to be replaced.
    bool Run(const QString &CurrentText, bool Modified, QString &SQL);
    // The same for a text editor: its text replaced and its modified flag
    // cleared; true when it was replaced.
    bool RunOnEditor(QPlainTextEdit *Editor);

private:
    QWidget *FWindow;
    std::function<TDatabaseSchema *()> FGetSchema;
    std::unique_ptr<TDovQuery> FQuery;
    TDovSchemaSQLBuilder *FBuilder = nullptr;
};

// Gives the SQL console the command "Open Query Builder" (Ctrl+Shift+Q),
// first on its tool bar, which writes the query's SQL into its editor; the
// console's runs then put the values of the query's parameters into their
// "{NAME}" references as SQL literals. The builder offers the tables and
// views of the console's database as its catalog reads them when the builder
// opens; a database that cannot be read is reported by the console.
ORVANE_TOOLS_QUERYBUILDER_EXPORT QAction *AddQueryBuilderToConsole(TfrmSQLConsole *Console);
