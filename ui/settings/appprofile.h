// The application profile: a named store of sections of Name=Value entries.
// A "registry" profile keeps them in an INI store of ours in the user's
// configuration folder, named after the key path; an INI profile in the INI
// file it names; a custom profile in the store its handler supplies. Machine-
// wide defaults are read from the same name in the system's configuration
// folders and then the program's folder, never written there.
#pragma once

#include "ui/settings/export.h"

#include "rtl/objects/component.h"

#include <QStringList>
#include <functional>
#include <memory>

class TCustomIniFile;
class TStrings;

class ORVANE_UI_SETTINGS_EXPORT TDovAppProfile : public TComponent
{
    Q_OBJECT
public:
    enum TDovProfileStorage { psRegistry, psIniFile, psCustom };
    Q_ENUM(TDovProfileStorage)

private:
    Q_PROPERTY(TDovProfileStorage StoreIn READ GetStoreIn WRITE SetStoreIn)
    Q_PROPERTY(bool DefaultProfile READ GetDefaultProfile WRITE SetDefaultProfile)
    Q_PROPERTY(QString RegIniPath READ GetRegIniPath WRITE SetRegIniPath)
    Q_PROPERTY(QString ProfileName READ GetProfileName WRITE SetProfileName)
    Q_PROPERTY(QString MainSectionName READ GetMainSectionName WRITE SetMainSectionName)
    Q_CLASSINFO("default:StoreIn", "psRegistry")
    Q_CLASSINFO("default:DefaultProfile", "False")

public:
    using TDovCreateRegFileEvent = std::function<void(
        TDovAppProfile *Sender, const QString &FileName, TCustomIniFile *&RegFile)>;

    Q_INVOKABLE explicit TDovAppProfile(TComponent *AOwner = nullptr);
    ~TDovAppProfile() override;

    TDovProfileStorage GetStoreIn() const { return FStoreIn; }
    void SetStoreIn(TDovProfileStorage Value) { FStoreIn = Value; }
    bool GetDefaultProfile() const { return FDefaultProfile; }
    void SetDefaultProfile(bool Value);
    const QString &GetRegIniPath() const { return FRegIniPath; }
    void SetRegIniPath(const QString &Value) { FRegIniPath = Value; }
    const QString &GetProfileName() const { return FProfileName; }
    void SetProfileName(const QString &Value) { FProfileName = Value; }
    const QString &GetMainSectionName() const { return FMainSectionName; }
    void SetMainSectionName(const QString &Value) { FMainSectionName = Value; }

    TDovCreateRegFileEvent OnCreateRegFile;

    // The per-user folder the profile's file lives in (by default the user's
    // configuration folder), and the folders searched for machine-wide
    // defaults (by default the system's configuration folders, then the
    // program's folder).
    const QString &UserFolder() const { return FUserFolder; }
    void SetUserFolder(const QString &Value) { FUserFolder = Value; }
    const QStringList &MachineFolders() const { return FMachineFolders; }
    void SetMachineFolders(const QStringList &Value) { FMachineFolders = Value; }

    // A new store for one read or write; the caller frees it (an INI store
    // writes itself back when freed; UpdateFile reports a failed write).
    virtual std::unique_ptr<TCustomIniFile> CreateIniFile();
    // The file the profile is kept in.
    virtual QString GetIniFileName() const;

    void ReadSection(const QString &Section, TStrings *List);
    void ReadSectionValues(const QString &Section, TStrings *List);
    void WriteSection(const QString &Section, TStrings *List);
    void WriteSectionValues(const QString &Section, TStrings *List);
    // Copies the machine-wide section when the user has no section of that name.
    void CopyMachineSection(const QString &Section);
    QString GetMainSection() const;

private:
    // The profile's file relative to the user folder, or empty for a file
    // named by an absolute path.
    QString RelativeFileName() const;
    QString MachineFileName() const;

    TDovProfileStorage FStoreIn = psRegistry;
    bool FDefaultProfile = false;
    QString FRegIniPath;
    QString FProfileName;
    QString FMainSectionName;
    QString FUserFolder;
    QStringList FMachineFolders;
};

// The first profile named Name (any case); for a blank Name the first default
// profile; null when none.
ORVANE_UI_SETTINGS_EXPORT TDovAppProfile *FindAppProfile(const QString &Name);
