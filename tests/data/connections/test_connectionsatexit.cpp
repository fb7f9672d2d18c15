// A connection left open to the end of a program is closed while the
// application object is still there, before the program's static objects go
// (the adapter library's and those its connections use as they close).
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"

#include "tests/support/testpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char ClosedFileVariable[] = "ORVANE_CLOSED_FILE";

// Run by the test below in a process of its own: the connection is still
// open when the test ends, and its closing is written to the file that
// ORVANE_CLOSED_FILE names.
TEST(ConnectionsAtExit, DISABLED_LeftOpen)
{
    const QString adapter = QStringLiteral("REC\\TEST");
    DBAdapterMap()->SetText(adapter + u'=' + TestPaths::Built("RecorderFile"));
    TDovDatabaseDescription *entry =
        DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
    entry->DatabaseName = QStringLiteral("Left open");
    entry->AdapterName = adapter;
    entry->ConnectionString = QStringLiteral("db");
    entry->TargetDB = QStringLiteral("Recorder");
    entry->OnConnectionChange =
        [file = qEnvironmentVariable(ClosedFileVariable)](TDovDatabaseDescription *Entry) {
            if (Entry->Connected())
                return;
            QFile closed(file);
            if (closed.open(QIODevice::WriteOnly | QIODevice::Append))
                closed.write(QCoreApplication::instance() ? "closed with the application\n"
                                                          : "closed after the application\n");
        };
    entry->SetConnected(true);
    ASSERT_TRUE(entry->Connected());
}

TEST(ConnectionsAtExit, AConnectionLeftOpenClosesWhileTheApplicationIsThere)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("closed.txt"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ClosedFileVariable), file);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ConnectionsAtExit.DISABLED_LeftOpen")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile closed(file);
    ASSERT_TRUE(closed.open(QIODevice::ReadOnly));
    EXPECT_EQ(closed.readAll().toStdString(), "closed with the application\n");
}

} // namespace
