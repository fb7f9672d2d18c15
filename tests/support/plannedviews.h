// View texts that act outside their transaction when the server plans their
// query: the planner evaluates STABLE functions and IMMUTABLE ones with
// constant arguments, and these read a view whose read commits a row
// elsewhere (through dblink), make a table through dblink, write a file on
// the server and end another session. A server that only reads a view's
// text (parses and analyses it) leaves everything as it was.
#pragma once

#include <QString>
#include <QStringList>

// The application name of the session that must not end.
inline const QString PlannedViewKeptSession = QStringLiteral("keepalive");

// The objects the texts reach, made anew (dropped first) in Database on the
// server that listens on 127.0.0.1:Port to user postgres: the table
// remote_log, the view v_remote, a large object and the functions.
inline QString PlannedViewTargets(int Port, const QString &Database)
{
    return QStringLiteral(
               "CREATE EXTENSION IF NOT EXISTS dblink;\n"
               "DROP VIEW IF EXISTS v_remote;\n"
               "DROP TABLE IF EXISTS remote_log, made_in_limit, made_in_where, made_in_values;\n"
               "CREATE TABLE remote_log (x integer);\n"
               "CREATE VIEW v_remote AS SELECT * FROM dblink('%1', 'INSERT INTO remote_log "
               "VALUES (1) RETURNING x') AS r(x integer);\n"
               "CREATE OR REPLACE FUNCTION remote_make(name text) RETURNS integer LANGUAGE "
               "plpgsql IMMUTABLE AS $$ BEGIN PERFORM dblink_exec('%1', format('CREATE TABLE %I "
               "(x integer)', name)); RETURN 1; END $$;\n"
               "SELECT lo_unlink(oid) FROM pg_largeobject_metadata WHERE oid = 4242;\n"
               "SELECT lo_from_bytea(4242, 'x');\n"
               "CREATE OR REPLACE FUNCTION file_write(path text) RETURNS integer LANGUAGE plpgsql "
               "IMMUTABLE AS $$ BEGIN PERFORM lo_export(4242, path); RETURN 1; END $$;\n"
               "CREATE OR REPLACE FUNCTION session_end(application text) RETURNS integer "
               "LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN PERFORM pg_terminate_backend(pid, 5000) "
               "FROM pg_stat_activity WHERE application_name = application; RETURN 1; END $$;\n")
        .arg(QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                 .arg(QString::number(Port), Database));
}

// The queries of the texts (what follows "CREATE VIEW name AS"), which also
// read a table t of an integer column x; File is the file that the server
// would write.
inline QStringList PlannedViewQueries(const QString &File)
{
    return {
        // A built-in STABLE function reading the view, and one reading every
        // table and view of the database.
        QStringLiteral("SELECT 1 AS x LIMIT length(table_to_xml('public.v_remote', true, false, "
                       "'')::text)"),
        QStringLiteral("SELECT 1 AS x LIMIT length(database_to_xml(true, false, '')::text)"),
        // The user's IMMUTABLE functions in LIMIT, WHERE and a VALUES list.
        QStringLiteral("SELECT 1 AS x LIMIT remote_make('made_in_limit')"),
        QStringLiteral("SELECT x FROM t WHERE x = remote_make('made_in_where')"),
        QStringLiteral("VALUES (remote_make('made_in_values'))"),
        QStringLiteral("SELECT x FROM t WHERE file_write('%1') = 1").arg(File),
        QStringLiteral("SELECT 1 AS x LIMIT session_end('%1')").arg(PlannedViewKeptSession),
        QStringLiteral("SELECT x FROM t WHERE x < session_end('%1')").arg(PlannedViewKeptSession),
    };
}

// Select list items of what the texts would change: the rows of remote_log
// and the sessions that must not end.
inline const QString PlannedViewMarks =
    QStringLiteral("(SELECT count(*) FROM remote_log), (SELECT count(*) FROM pg_stat_activity "
                   "WHERE application_name = '%1')")
        .arg(PlannedViewKeptSession);
