/*
 * Keeps a list of living profiles and turns each profile's settings into a store that is opened
 * for one operation at a time. Reads and writes go through CreateIniFile, which takes its path
 * from GetIniFileName or its store from the handler. RelativeFileName gives the user's file and
 * the machine-wide file the same name under different folders. The section writers clear the
 * section, write the new entries and then call UpdateFile.
 */
#include "ui/settings/appprofile.h"

#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Every profile, default profiles moved to the front.
QList<TDovAppProfile *> &Profiles()
{
    static QList<TDovAppProfile *> profiles;
    return profiles;
}

QString ProgramBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

TDovAppProfile::TDovAppProfile(TComponent *AOwner)
    : TComponent(AOwner),
      FUserFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
    // The standard locations include the writable one, which is left out so that the user's own
    // file is not taken for a machine-wide default. The program's folder goes last and needs an
    // existing QCoreApplication.
    const QStringList system =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString &folder : system)
        if (folder != FUserFolder)
            FMachineFolders.append(folder);
    FMachineFolders.append(QCoreApplication::applicationDirPath());
    Profiles().append(this);
}

TDovAppProfile::~TDovAppProfile()
{
    // Keeps FindAppProfile from returning a destroyed profile.
    Profiles().removeOne(this);
}

void TDovAppProfile::SetDefaultProfile(bool Value)
{
    FDefaultProfile = Value;
    // Other profiles keep their flag. If A and then B are made default, B is in front and is found
    // first; clearing B's flag lets A be found again.
    if (Value) {
        Profiles().removeOne(this);
        Profiles().prepend(this);
    }
}

QString TDovAppProfile::RelativeFileName() const
{
    QString path = FRegIniPath.trimmed();
    if (FStoreIn == psRegistry) {
        // A key path such as "\Software\Vendor\App" becomes "Vendor/App.ini". "Software" alone is
        // kept and gives "Software.ini"; an empty path gives an empty name, which CreateIniFile
        // rejects.
        QStringList parts =
            path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
        if (parts.size() > 1 && SameText(parts.first(), QStringLiteral("Software")))
            parts.removeFirst();
        return parts.isEmpty() ? QString() : parts.join(u'/') + QStringLiteral(".ini");
    }
    if (path.isEmpty())
        return ProgramBaseName() + QStringLiteral(".ini");
    // One leading backslash marks a path below the user folder: "\conf\app.ini" becomes
    // "conf/app.ini". This must be tested before the absolute-path check.
    if (path.startsWith(u'\\'))
        path.remove(0, 1);
    else if (QDir::isAbsolutePath(path) || path.contains(u':'))
        return QString();
    return QDir::cleanPath(path.replace(u'\\', u'/'));
}

QString TDovAppProfile::GetIniFileName() const
{
    if (FStoreIn == psCustom)
        return FRegIniPath;
    const QString relative = RelativeFileName();
    // For an INI profile an empty relative name means an absolute path, which is used as written.
    if (relative.isEmpty())
        return FStoreIn == psIniFile ? FRegIniPath : QString();
    return QDir(FUserFolder).filePath(relative);
}

QString TDovAppProfile::MachineFileName() const
{
    const QString relative = RelativeFileName();
    if (relative.isEmpty())
        return QString();
    // The first folder that has the file wins as a whole; a section missing from it is not looked
    // for in later folders.
    for (const QString &folder : FMachineFolders) {
        const QString name = QDir(folder).filePath(relative);
        if (QFileInfo::exists(name))
            return name;
    }
    return QString();
}

std::unique_ptr<TCustomIniFile> TDovAppProfile::CreateIniFile()
{
    const QString path = GetIniFileName().trimmed();
    if (FStoreIn == psCustom) {
        TCustomIniFile *store = nullptr;
        // The handler must supply a newly allocated store on each call, because the returned
        // unique_ptr deletes it after use.
        if (OnCreateRegFile)
            OnCreateRegFile(this, path, store);
        if (!store)
            throw EComponentError(QStringLiteral("Registry or Ini file is not assigned"));
        return std::unique_ptr<TCustomIniFile>(store);
    }
    if (path.isEmpty())
        throw EComponentError(
            Format(QStringLiteral("Invalida registry path specified for profile %s"),
                   {FProfileName.isEmpty() ? QStringLiteral("(default)") : FProfileName}));
    return std::make_unique<TDovMemIniFile>(path);
}

void TDovAppProfile::ReadSection(const QString &Section, TStrings *List)
{
    CreateIniFile()->ReadSection(Section, List);
}

void TDovAppProfile::ReadSectionValues(const QString &Section, TStrings *List)
{
    List->Clear();
    CreateIniFile()->ReadSectionValues(Section, List);
}

void TDovAppProfile::WriteSection(const QString &Section, TStrings *List)
{
    std::unique_ptr<TCustomIniFile> store = CreateIniFile();
    // Clearing first removes entries that are no longer in List. Here each line is a name, stored
    // with an empty value.
    store->ClearSection(Section);
    for (int i = 0; i < List->Count(); ++i)
        store->WriteString(Section, List->Strings(i), QString());
    // Called explicitly so that a failed write is reported rather than left to the store's
    // destruction.
    store->UpdateFile();
}

void TDovAppProfile::WriteSectionValues(const QString &Section, TStrings *List)
{
    std::unique_ptr<TCustomIniFile> store = CreateIniFile();
    store->ClearSection(Section);
    for (int i = 0; i < List->Count(); ++i) {
        const QString line = List->Strings(i);
        // The first "=" splits the line, so "Path=a=b" stores "a=b" under "Path". A line without
        // one is written as a value under an empty name.
        const qsizetype pos = line.indexOf(u'=');
        if (pos < 0)
            store->WriteString(Section, QString(), line);
        else
            store->WriteString(Section, line.left(pos), line.mid(pos + 1));
    }
    store->UpdateFile();
}

void TDovAppProfile::CopyMachineSection(const QString &Section)
{
    if (FStoreIn == psCustom)
        return;
    std::unique_ptr<TCustomIniFile> store = CreateIniFile();
    // An existing user section is left alone, with no merging of entries. Once a copy has been
    // stored, later changes to the machine-wide section therefore no longer reach this user.
    if (store->SectionExists(Section))
        return;
    const QString machineName = MachineFileName();
    if (machineName.isEmpty())
        return;
    // This store is only read; the values are written to the user's store.
    TMemIniFile machine(machineName);
    if (!machine.SectionExists(Section))
        return;
    TStringList values;
    machine.ReadSectionValues(Section, &values);
    for (int i = 0; i < values.Count(); ++i)
        store->WriteString(Section, values.Names(i), values.ValueFromIndex(i));
    store->UpdateFile();
}

QString TDovAppProfile::GetMainSection() const
{
    const QString name = FMainSectionName.trimmed();
    return name.isEmpty() ? QStringLiteral("OPTIONS") : name;
}

TDovAppProfile *FindAppProfile(const QString &Name)
{
    // List order decides between equal names and between several defaults, so the profile most
    // recently made default is met first.
    for (TDovAppProfile *profile : Profiles())
        if (Name.isEmpty() ? profile->GetDefaultProfile()
                           : SameText(profile->GetProfileName(), Name))
            return profile;
    return nullptr;
}
