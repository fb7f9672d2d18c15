// A second program for the lock tests: it opens the document named by its
// argument in a document module of its own, in a profile folder of its own,
// and reports through its exit code whether that worked (0) or was refused
// (3, the message on standard error).
#include "app/document/document.h"
#include "data/connections/passwordstore.h"

#include "probeprofile.h"
#include "rtl/text/exceptions.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QTemporaryDir folder;
    TDovAppProfile profile;
    UseProbeFolder(profile, folder.path());
    TdmSchema module(&profile,
                     std::make_unique<TDovFilePasswordStore>(
                         TDovFilePasswordStore::FileNameBeside(profile.GetIniFileName())));
    module.OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    };
    module.NewSchema();
    try {
        module.OpenSchema(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception &error) {
        std::fputs(error.Message().toLocal8Bit().constData(), stderr);
        return 3;
    }
    return module.IsLocked() ? 0 : 4;
}
