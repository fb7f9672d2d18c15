// A program for the termination test: it starts the program's main window in
// a profile folder of its own, connects to the embedded Firebird database
// named by its second argument through the adapter library named by its
// third, as a user's connection does, saves the document to the file named
// by its fourth argument, says "ready" on its standard output and runs the
// event loop until the window closes.
#include "app/document/document.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include "probeprofile.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    TDovApplication application(argc, argv);
    if (argc < 5)
        return 2;
    InitializeProgram();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TDovAppProfile profile;
    UseProbeFolder(profile, folder);
    TDovProgram program(&profile, folder, {QStringLiteral("DovOrvane")}, nullptr);
    DBAdapterMap()->SetText(QStringLiteral("IB\\FB=") + QString::fromLocal8Bit(argv[3]));
    try {
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = QStringLiteral("stock");
        entry->AdapterName = QStringLiteral("IB\\FB");
        entry->TargetDB = QStringLiteral("Firebird");
        entry->ConnectionString = QString::fromLocal8Bit(argv[2]);
        entry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
        TDovDatabaseDescription *database = DatabaseDescriptions().Add(std::move(entry));
        program.Module()->WatchDatabase(database);
        database->SetConnected(true);
        database->ExecuteSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        program.Module()->SaveToFile(QString::fromLocal8Bit(argv[4]), false);
    } catch (const Exception &error) {
        std::fputs(error.Message().toLocal8Bit().constData(), stderr);
        return 3;
    }
    program.Window()->show();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QApplication::exec();
}
