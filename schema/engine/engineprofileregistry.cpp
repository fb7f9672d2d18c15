// The process-wide registry of engine profiles and the loading of the
// profile folder.
#include "schema/engine/engineprofileregistry.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

class TEngineProfileRegistry
{
    struct TEntry
    {
        TEngineProfilePtr Profile;
        // The owner the profile was loaded for; none for self-registered ones.
        const TComponent *Owner = nullptr;
    };

public:
    static TEngineProfileRegistry &Instance()
    {
        static TEngineProfileRegistry registry;
        return registry;
    }

    ~TEngineProfileRegistry()
    {
        // Profiles unregister themselves when freed: free them unlocked.
        std::vector<TEntry> entries;
        {
            std::lock_guard lock(FLock);
            entries.swap(FEntries);
        }
    }

    void Register(TDBEngineProfile *Profile)
    {
        // A profile held by a shared pointer is kept alive by the registry;
        // one owned by a component is only referred to.
        TEngineProfilePtr shared = Profile->weak_from_this().lock();
        if (!shared)
            shared = TEngineProfilePtr(std::shared_ptr<void>(), Profile);
        std::lock_guard lock(FLock);
        if (IndexOf(Profile) < 0)
            FEntries.push_back({std::move(shared), nullptr});
    }

    void Unregister(const TDBEngineProfile *Profile)
    {
        // Declared before the lock, so a profile freed with it is freed unlocked.
        TEngineProfilePtr released;
        std::lock_guard lock(FLock);
        if (const qsizetype index = IndexOf(Profile); index >= 0) {
            released = std::move(FEntries[size_t(index)].Profile);
            FEntries.erase(FEntries.begin() + index);
        }
    }

    void Free(const TComponent *Owner) { Replace(Owner, {}); }

    // Loads the files first and then, in one step, takes the profiles of
    // Owner out of the registry and puts the new ones in, so that another
    // thread never misses a profile in between.
    void Load(const TComponent *Owner, const QString &Folder, const QString &Extension)
    {
        const QString folder = IncludeTrailingPathDelimiter(Folder);
        QStringList errors;
        std::vector<TEntry> loaded;
        const QFileInfoList files = QDir(Folder).entryInfoList(
            {u'*' + Extension}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QFileInfo &file : files) {
            if (file.isDir())
                continue;
            auto profile = std::make_shared<TDBEngineProfile>();
            const QString fileName = folder + file.fileName();
            try {
                profile->ReadProfileFile(fileName);
            } catch (const std::exception &e) {
                errors.append(fileName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                continue;
            }
            for (const QString &error : profile->FieldTypeMapErrors())
                errors.append(fileName + QStringLiteral(": ") + error);
            if (!profile->GetEngineName().isEmpty())
                loaded.push_back({std::move(profile), Owner});
        }
        Replace(Owner, std::move(loaded), &errors);
    }

    TEngineProfilePtr Find(const QString &Name)
    {
        std::lock_guard lock(FLock);
        for (const TEntry &entry : FEntries)
            if (SameText(entry.Profile->GetEngineName(), Name))
                return entry.Profile;
        return nullptr;
    }

    // A fresh load of Profile's file, put in Profile's place (or, when it has
    // lost its engine name, only taking Profile out of the registry).
    TEngineProfilePtr Reload(const TEngineProfilePtr &Profile)
    {
        auto fresh = std::make_shared<TDBEngineProfile>();
        fresh->ReadProfileFile(Profile->ProfileFileName());
        TEntry released;
        std::lock_guard lock(FLock);
        if (const qsizetype index = IndexOf(Profile.get()); index >= 0) {
            TEntry &entry = FEntries[size_t(index)];
            released = entry;
            if (fresh->GetEngineName().isEmpty())
                FEntries.erase(FEntries.begin() + index);
            else
                entry.Profile = fresh;
        }
        return fresh;
    }

    QList<TEngineProfilePtr> Profiles()
    {
        std::lock_guard lock(FLock);
        QList<TEngineProfilePtr> profiles;
        for (const TEntry &entry : FEntries)
            profiles.append(entry.Profile);
        return profiles;
    }

    QStringList LastLoadErrors()
    {
        std::lock_guard lock(FLock);
        return FLastLoadErrors;
    }

    QString Folder()
    {
        std::lock_guard lock(FLock);
        return FFolder.isEmpty()
                   ? QCoreApplication::applicationDirPath() + QStringLiteral("/dbdefs")
                   : FFolder;
    }

    void SetFolder(const QString &Folder)
    {
        std::lock_guard lock(FLock);
        FFolder = Folder;
    }

private:
    // Takes the entries of Owner out (walking from the end) and appends
    // Loaded; the profiles taken out are freed after the lock is left.
    void Replace(const TComponent *Owner, std::vector<TEntry> Loaded,
                 const QStringList *Errors = nullptr)
    {
        std::vector<TEntry> released;
        std::lock_guard lock(FLock);
        for (auto it = FEntries.end(); it != FEntries.begin();) {
            --it;
            if (it->Owner == Owner) {
                released.push_back(std::move(*it));
                it = FEntries.erase(it);
            }
        }
        for (TEntry &entry : Loaded)
            FEntries.push_back(std::move(entry));
        if (Errors)
            FLastLoadErrors = *Errors;
    }

    qsizetype IndexOf(const TDBEngineProfile *Profile) const
    {
        const auto it = std::find_if(FEntries.begin(), FEntries.end(), [Profile](const TEntry &E) {
            return E.Profile.get() == Profile;
        });
        return it == FEntries.end() ? -1 : it - FEntries.begin();
    }

    std::mutex FLock;
    std::vector<TEntry> FEntries;
    QStringList FLastLoadErrors;
    QString FFolder;
};

QString EngineProfileFolder()
{
    return TEngineProfileRegistry::Instance().Folder();
}

void SetEngineProfileFolder(const QString &Folder)
{
    TEngineProfileRegistry::Instance().SetFolder(Folder);
}

void LoadEngineProfiles(const TComponent *Owner, const QString &Folder, const QString &Extension)
{
    TEngineProfileRegistry::Instance().Load(Owner, Folder, Extension);
}

void LoadEngineProfiles(const TComponent *Owner)
{
    LoadEngineProfiles(Owner, EngineProfileFolder());
}

void FreeEngineProfiles(const TComponent *Owner)
{
    TEngineProfileRegistry::Instance().Free(Owner);
}

QStringList LastLoadErrors()
{
    return TEngineProfileRegistry::Instance().LastLoadErrors();
}

TEngineProfilePtr FindEngineProfile(const QString &Name)
{
    return TEngineProfileRegistry::Instance().Find(Name);
}

TEngineProfilePtr GetEngineProfile(const QString &Name)
{
    TEngineProfilePtr profile = FindEngineProfile(Name);
    if (!profile)
        throw EDatabaseError(SEngineProfileNotFound.arg(Name));
    if (profile->NeedsReload())
        profile = TEngineProfileRegistry::Instance().Reload(profile);
    return profile;
}

void GetEngineProfileNames(TStrings *List, bool UseDisplayNames)
{
    const TUpdateGuard update(List);
    List->Clear();
    for (const TEngineProfilePtr &profile : TEngineProfileRegistry::Instance().Profiles())
        List->AddObject(UseDisplayNames ? profile->GetDisplayName() : profile->GetEngineName(),
                        profile.get());
}

void RegisterEngineProfile(TDBEngineProfile *Profile)
{
    TEngineProfileRegistry::Instance().Register(Profile);
}

void UnregisterEngineProfile(TDBEngineProfile *Profile)
{
    TEngineProfileRegistry::Instance().Unregister(Profile);
}
