// The three real engines of the schema round trip (schemaoracle.h): embedded
// Firebird dumped by isql -x, SQLite through ODBC dumped from sqlite_master
// and its pragmas, PostgreSQL on a throwaway server dumped by pg_dump.
#pragma once

#include "schemaoracle.h"

#include <memory>

std::unique_ptr<TOracleEngine> NewFirebirdOracle();
std::unique_ptr<TOracleEngine> NewSQLiteOracle();
// Starts its own server; Problem gets the reason when none could start (the
// engine is then null).
std::unique_ptr<TOracleEngine> NewPostgreSQLOracle(QString &Problem);
