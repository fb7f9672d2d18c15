// New databases of one engine, each behind a saved connection of the
// program's list: SQLite files and embedded Firebird databases in a temporary
// folder, PostgreSQL databases on a server of the test's own, started with
// the first of them.
#pragma once

#include "adapters/ib/ibdatabase.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"

#include "tests/support/pgcluster.h"
#include "tests/support/testpaths.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TEngineDatabases
{
public:
    // Empties the connection list and points it at the built adapters.
    explicit TEngineDatabases(const QString &AEngine) : Engine(AEngine)
    {
        DatabaseDescriptions().Clear();
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
    }
    ~TEngineDatabases() { DatabaseDescriptions().Clear(); }

    // A new empty database with a connection named Name.
    TDovDatabaseDescription *Make(const QString &Name)
    {
        TDovDatabaseDescription *Entry =
            DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        Entry->DatabaseName = Name;
        Entry->TargetDB = Engine;
        if (Engine == QStringLiteral("Firebird")) {
            TIBDatabase().CreateDatabase(FilePath(Name));
            Entry->AdapterName = QStringLiteral("IB\\FB");
            Entry->ConnectionString = FilePath(Name);
            Entry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
        } else if (Engine == QStringLiteral("SQLite")) {
            QFile(FilePath(Name)).open(QIODevice::WriteOnly);
            Entry->ConnectionString =
                QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(FilePath(Name));
        } else {
            if (!Server.Running()) {
                QString Problem;
                EXPECT_TRUE(Server.Start(&Problem)) << Problem.toStdString();
            }
            Server.CreateDatabase(Name);
            Entry->ConnectionString = Server.ConnectionString(Name);
        }
        FEntries.insert(Name, Entry);
        return Entry;
    }
    TDovDatabaseDescription *Entry(const QString &Name) const { return FEntries.value(Name); }
    // Closes the connection Name and removes it with its database.
    void Drop(const QString &Name)
    {
        TDovDatabases &list = DatabaseDescriptions();
        list.Delete(list.IndexOf(FEntries.take(Name)));
        if (Engine == QStringLiteral("PostgreSQL"))
            Server.DropDatabase(Name);
        else
            QFile::remove(FilePath(Name));
    }
    // The file of a SQLite or Firebird database.
    QString FilePath(const QString &Name) const
    {
        return Folder.filePath(Name + (Engine == QStringLiteral("Firebird")
                                           ? QStringLiteral(".fdb")
                                           : QStringLiteral(".db")));
    }

    const QString Engine;
    QTemporaryDir Folder;
    TPostgresCluster Server;

private:
    QHash<QString, TDovDatabaseDescription *> FEntries;
};
