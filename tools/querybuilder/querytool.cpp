/*
 * Keeps one query for the life of a window that holds SQL text, so the builder dialog reopens on
 * what was built before. Run first feeds the builder from the window's current schema, then opens
 * the dialog on the query; RunOnEditor writes the resulting SQL back into an editor. The console
 * hook-up adds an action that does this inside RunCommand, and a step that fills parameter values
 * into the text before it runs.
 */
#include "tools/querybuilder/querytool.h"

#include "tools/querybuilder/exprimages.h"
#include "tools/querybuilder/querydialogs.h"

#include "data/connections/databasedescription.h"
#include "data/query/query.h"
#include "data/query/schemasqlbuilder.h"
#include "data/query/sqlliterals.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/console/sqlconsole.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>

#include <memory>

TDovQueryTool::TDovQueryTool(QWidget *Window, std::function<TDatabaseSchema *()> GetSchema)
    : QObject(Window), FWindow(Window), FGetSchema(std::move(GetSchema)),
      FQuery(std::make_unique<TDovQuery>())
{}

TDovQueryTool::~TDovQueryTool()
{
    // FQuery is destroyed only after this body has run, so it must let go of the builder before
    // the builder is deleted.
    FQuery->SetQueryBuilder(nullptr);
    delete FBuilder;
}

TDovSchemaSQLBuilder *TDovQueryTool::Builder()
{
    TDatabaseSchema *schema = FGetSchema ? FGetSchema() : nullptr;
    if (!FBuilder) {
        FBuilder = new TDovSchemaSQLBuilder;
        InstallQueryDialogs(FBuilder);
        FQuery->SetQueryBuilder(FBuilder);
    }
    FBuilder->SetSchema(schema);
    // Without a schema this step is skipped, and the quoting and date settings of an earlier use
    // stay on the builder.
    if (schema)
        ApplyEngineProfile(FBuilder, FindEngineProfile(schema->GetTargetDB()).get());
    return FBuilder;
}

bool TDovQueryTool::Run(const QString &CurrentText, bool Modified, QString &SQL)
{
    Builder();
    return BuildQuerySQL(FWindow, FQuery.get(), CurrentText, Modified, SQL);
}

bool TDovQueryTool::RunOnEditor(QPlainTextEdit *Editor)
{
    QString sql;
    if (!Run(Editor->toPlainText(), Editor->document()->isModified(), sql))
        return false;
    Editor->setPlainText(sql);
    Editor->document()->setModified(false);
    return true;
}

QAction *AddQueryBuilderToConsole(TfrmSQLConsole *Console)
{
    // The catalog is read at each opening: the database may have changed
    // since (a view made of a query built here, tables of a script run).
    auto catalog = std::make_shared<std::unique_ptr<TDatabaseSchema>>();
    auto *tool = new TDovQueryTool(Console, [Console, catalog]() -> TDatabaseSchema * {
        TDovDatabaseDescription *database = Console->Database();
        if (!database)
            return nullptr;
        // Filled before it replaces the previous catalog: if reading throws, the old schema, which
        // the builder may still point to, stays alive.
        auto schema = std::make_unique<TDatabaseSchema>();
        schema->SetTargetDB(database->TargetDB);
        database->ReverseEngineer(schema.get(), true);
        *catalog = std::move(schema);
        return catalog->get();
    });
    auto *action =
        new QAction(QueryIcon("dov_query"), QStringLiteral("Open Query Builder"), Console);
    action->setObjectName(QStringLiteral("actOpenBuilder"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A database that cannot be read is reported by the console.
    QObject::connect(action, &QAction::triggered, Console, [tool, Console] {
        Console->RunCommand([tool, Console] { tool->RunOnEditor(Console->Editor()); });
    });
    // The text runs with the values of the query's parameters in their braces.
    Console->OnPrepareSQL = [tool](const QString &SQL) {
        return PutParameterValues(SQL, tool->Query()->GetParameters());
    };
    // The shortcut needs the action to belong to a widget; it then works while the focus is in the
    // console or its children.
    Console->addAction(action);
    if (auto *toolBar = Console->findChild<QToolBar *>()) {
        QList<QAction *> actions = toolBar->actions();
        // A null position makes insertAction append, which covers an empty tool bar.
        toolBar->insertAction(actions.isEmpty() ? nullptr : actions.constFirst(), action);
    }
    return action;
}
