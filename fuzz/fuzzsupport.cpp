#include "fuzzsupport.h"

#include "rtl/objects/component.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

const QList<TEngineProfilePtr> &FuzzProfiles()
{
    static TComponent owner;
    static const QList<TEngineProfilePtr> profiles = [] {
        LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
        QList<TEngineProfilePtr> list;
        for (const QString &name :
             {QStringLiteral("Firebird"), QStringLiteral("PostgreSQL"), QStringLiteral("SQLite")})
            if (TEngineProfilePtr profile = FindEngineProfile(name))
                list.append(profile);
        if (list.isEmpty())
            qFatal("no engine profiles in %s", ORVANE_DBDEFS);
        return list;
    }();
    return profiles;
}

const TDBEngineProfile &FuzzProfileOf(const uint8_t *Data, size_t Size)
{
    const QList<TEngineProfilePtr> &profiles = FuzzProfiles();
    return *profiles.at(Size ? Data[0] % profiles.size() : 0);
}

QString FuzzMemoryFolder()
{
    static const QString folder = [] {
        for (const QString &candidate : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                         QStringLiteral("/dev/shm")})
            if (!candidate.isEmpty() && QFileInfo(candidate).isWritable() &&
                QStorageInfo(candidate).fileSystemType() == "tmpfs")
                return candidate;
        return QDir::tempPath();
    }();
    return folder;
}

QString FuzzFile(const QByteArray &Data, const QString &Extension)
{
    static QTemporaryDir dir(FuzzMemoryFolder() + QStringLiteral("/orvane-fuzz-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot make a folder for the inputs: %s", qPrintable(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("input.") + Extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(Data);
    return path;
}

void FuzzWidgets()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

void HandleReadErrors(TDatabaseSchema &Schema)
{
    Schema.OnReadError = [](TReader *, const QString &, bool &Handled) { Handled = true; };
}

// Under the leak sanitizer: the font configuration library keeps every font
// a text asks for (an input may name any family) in caches of its own until
// the process ends, which the leak checker reports at exit; the Firebird
// client (which makecorpus uses) keeps its character set converters in a
// pool of its own, which the checker does not scan.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfbclient.so\n"
           "leak:__gconv_lookup_cache\n";
}
