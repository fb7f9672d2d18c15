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
#include <atomic>
#include <mutex>
#include <vector>

class TEngineProfileRegistry
{
    struct TEntry
    {
        // None until the file is read: a profile of a folder is read when it
        // is first asked for.
        TEngineProfilePtr Profile;
        // The owner the profile was loaded for; none for self-registered ones.
        const TComponent *Owner = nullptr;
        // A profile of a folder: its file, the engine name that the file's
        // [Engine] section gives, and which entry and which loading it is.
        QString FileName;
        QString EngineName;
        quint64 Id = 0;
        quint64 Load = 0;

        const QString &Name() const { return Profile ? Profile->GetEngineName() : EngineName; }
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
        if (IndexOf(Profile) < 0) {
            TEntry entry;
            entry.Profile = std::move(shared);
            FEntries.push_back(std::move(entry));
        }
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

    // Lists the files first and then, in one step, takes the profiles of
    // Owner out of the registry and puts the new ones in, so that another
    // thread never misses a profile in between. A file is only looked at for
    // its engine name here; the profile is read when it is first asked for.
    void Load(const TComponent *Owner, const QString &Folder, const QString &Extension)
    {
        const QString folder = IncludeTrailingPathDelimiter(Folder);
        QStringList errors;
        std::vector<TEntry> listed;
        const QFileInfoList files = QDir(Folder).entryInfoList(
            {u'*' + Extension}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        const quint64 load = ++FLoads;
        for (const QFileInfo &file : files) {
            if (file.isDir())
                continue;
            const QString fileName = folder + file.fileName();
            QString engineName;
            try {
                engineName = ReadProfileEngineName(fileName);
            } catch (const std::exception &e) {
                errors.append(LoadError(fileName, QString::fromUtf8(e.what())));
                continue;
            }
            if (!engineName.isEmpty())
                listed.push_back({nullptr, Owner, fileName, engineName, ++FLastId, load});
        }
        Replace(Owner, std::move(listed), &errors);
    }

    TEngineProfilePtr Find(const QString &Name)
    {
        return ReadFirst([&Name](const TEntry &Entry) { return SameText(Entry.Name(), Name); });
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
        ReadAll(false);
        std::lock_guard lock(FLock);
        QList<TEngineProfilePtr> profiles;
        for (const TEntry &entry : FEntries)
            if (entry.Profile)
                profiles.append(entry.Profile);
        return profiles;
    }

    // The errors of the last loading, for which every file it listed is read.
    QStringList LastLoadErrors()
    {
        ReadAll(true);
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
    static QString LoadError(const QString &FileName, const QString &Reason)
    {
        return FileName + QStringLiteral(": ") + Reason;
    }

    // Reads the file of an entry that was not read and puts the profile in
    // its place, or takes the entry out when the file fails to load or names
    // no engine now. Another thread may have read it meanwhile, or a new
    // loading replaced it: then the registry is left as it is. The errors
    // count for LastLoadErrors when the entry is of the last loading.
    void Read(const TEntry &Unread)
    {
        // Declared before the lock, so a profile not kept is freed unlocked.
        auto profile = std::make_shared<TDBEngineProfile>();
        QStringList errors;
        try {
            profile->ReadProfileFile(Unread.FileName);
            for (const QString &error : profile->FieldTypeMapErrors())
                errors.append(LoadError(Unread.FileName, error));
        } catch (const std::exception &e) {
            errors.append(LoadError(Unread.FileName, QString::fromUtf8(e.what())));
            profile.reset();
        }
        std::lock_guard lock(FLock);
        const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&Unread](const TEntry &E) {
            return E.Id == Unread.Id && !E.Profile;
        });
        if (it == FEntries.end())
            return;
        if (Unread.Load == FLoads)
            FLastLoadErrors += errors;
        if (profile && !profile->GetEngineName().isEmpty())
            it->Profile = std::move(profile);
        else
            FEntries.erase(it);
    }

    // Reads every entry not read yet; LastOnly, those of the last loading.
    void ReadAll(bool LastOnly)
    {
        ReadFirst([&](const TEntry &Entry) {
            return !Entry.Profile && (!LastOnly || Entry.Load == FLoads);
        });
    }

    // The profile of the first entry Matches takes, reading the files of such
    // entries until the first one is read; none when no entry matches (or
    // when every match failed to load and was taken out).
    template <typename TMatch>
    TEngineProfilePtr ReadFirst(const TMatch &Matches)
    {
        for (;;) {
            TEntry unread;
            {
                std::lock_guard lock(FLock);
                const auto it = std::find_if(FEntries.begin(), FEntries.end(), Matches);
                if (it == FEntries.end())
                    return nullptr;
                if (it->Profile)
                    return it->Profile;
                unread = *it;
            }
            Read(unread);
        }
    }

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
    // The entries of folders made so far, and the loadings of folders.
    std::atomic<quint64> FLastId = 0;
    std::atomic<quint64> FLoads = 0;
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
