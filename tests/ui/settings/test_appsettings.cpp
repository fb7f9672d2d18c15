/*
 * Checks that a settings object saves its published properties as keys of a profile's main section
 * and loads them back. TSampleSettings offers one property for each kind of value under test, and
 * the base class reaches them through the meta-object. The fixture gives the profile an ini file
 * in a temporary folder and no machine folders, so a section holds only what the test wrote. Tests
 * save and compare the section's text, or write a section by hand and load it.
 */
#include "ui/settings/appprofile.h"
#include "ui/settings/appsettings.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Q_OBJECT in a source file needs the generated code included at the end of that same file.
class TSampleSettings : public TDovAppSettings
{
    Q_OBJECT
public:
    enum TLayout { loLeft, loRight };
    Q_ENUM(TLayout)
    enum TPart { ptTree = 0x1, ptLog = 0x2, ptGrid = 0x4 };
    // The parts are single bits and combine: ptTree with ptGrid is 0x1 | 0x4 = 0x5, saved as
    // "ptTree,ptGrid".
    Q_DECLARE_FLAGS(TParts, TPart)
    Q_FLAG(TParts)

private:
    // Keys are saved in the order of these declarations, so moving one changes the text the first
    // test expects. Hidden is marked STORED false and History is an object; neither gets a key.
    Q_PROPERTY(int AutoSave MEMBER FAutoSave)
    Q_PROPERTY(bool Backups MEMBER FBackups)
    Q_PROPERTY(TLayout Layout MEMBER FLayout)
    Q_PROPERTY(TParts Parts READ GetParts WRITE SetParts)
    Q_PROPERTY(QString Target MEMBER FTarget)
    Q_PROPERTY(double Zoom MEMBER FZoom)
    Q_PROPERTY(QString Hidden MEMBER FHidden STORED false)
    Q_PROPERTY(TStringList *History READ History)

public:
    TStringList *History() { return &FHistory; }
    TParts GetParts() const { return FParts; }
    void SetParts(TParts Value) { FParts = Value; }

    // The tests rely on these defaults, for instance AutoSave=5 in the saved text.
    int FAutoSave = 5;
    bool FBackups = true;
    TLayout FLayout = loLeft;
    TParts FParts = ptTree;
    QString FTarget = "Firebird";
    double FZoom = 1.5;
    QString FHidden = "never";
    TStringList FHistory;
};

class AppSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FProfile.SetUserFolder(FUser.path());
        FProfile.SetMachineFolders({});
        FProfile.SetStoreIn(TDovAppProfile::psIniFile);
        FProfile.SetRegIniPath("settings.ini");
    }
    QString Section()
    {
        TStringList values;
        FProfile.ReadSectionValues("OPTIONS", &values);
        return values.Text();
    }

    QTemporaryDir FUser;
    TDovAppProfile FProfile;
};

TEST_F(AppSettings, SavedOneKeyPerStoredSimpleProperty)
{
    // Saving updates keys one by one and leaves foreign ones alone, so Kept survives and stays in
    // front.
    TStringList other;
    other.SetText("Kept=1");
    FProfile.WriteSectionValues("OPTIONS", &other);
    TSampleSettings settings;
    settings.FParts = TSampleSettings::TParts(TSampleSettings::ptTree | TSampleSettings::ptGrid);
    // The line break belongs to the value. In the section's text it looks like a further line, but
    // it is no key of its own.
    settings.FTarget = "two\r\nlines";
    settings.SaveToProfile(&FProfile);
    EXPECT_EQ(Section(), "Kept=1\r\nAutoSave=5\r\nBackups=True\r\nLayout=loLeft\r\n"
                         "Parts=ptTree,ptGrid\r\nTarget=two\r\nlines\r\nZoom=1.5\r\n");
    // Saving also makes the object remember the profile.
    EXPECT_EQ(settings.Profile(), &FProfile);
}

TEST_F(AppSettings, LoadedFromTheSectionAndMissingKeysKeepTheirValues)
{
    TSampleSettings saved;
    saved.FAutoSave = 12;
    saved.FBackups = false;
    saved.FLayout = TSampleSettings::loRight;
    saved.FParts = TSampleSettings::TParts(TSampleSettings::ptLog);
    saved.FTarget = "PostgreSQL\nnext";
    saved.SaveToProfile(&FProfile);

    TSampleSettings loaded;
    loaded.LoadFromProfile(&FProfile);
    EXPECT_EQ(loaded.FAutoSave, 12);
    EXPECT_FALSE(loaded.FBackups);
    EXPECT_EQ(loaded.FLayout, TSampleSettings::loRight);
    EXPECT_EQ(loaded.FParts, TSampleSettings::TParts(TSampleSettings::ptLog));
    EXPECT_EQ(loaded.FTarget, "PostgreSQL\nnext");
    EXPECT_EQ(loaded.FZoom, 1.5);

    TStringList partial;
    // This replaces the whole section, so Target has no key and must keep the value set on the
    // object. Hidden has one, but a property that is not stored is not loaded either.
    partial.SetText("AutoSave=3\r\nHidden=changed");
    FProfile.WriteSectionValues("OPTIONS", &partial);
    TSampleSettings fresh;
    fresh.FTarget = "unchanged";
    fresh.LoadFromProfile(nullptr); // no profile used yet: nothing happens
    EXPECT_EQ(fresh.FAutoSave, 5);
    fresh.LoadFromProfile(&FProfile);
    fresh.LoadFromProfile(nullptr); // the profile used last
    EXPECT_EQ(fresh.FAutoSave, 3);
    EXPECT_EQ(fresh.FTarget, "unchanged");
    EXPECT_EQ(fresh.FHidden, "never");
}

TEST_F(AppSettings, AValueThatDoesNotFitRaises)
{
    TStringList bad;
    // Text that is no number raises here, whereas TMemIniFile::ReadInteger would quietly return
    // its default.
    bad.SetText("AutoSave=many");
    FProfile.WriteSectionValues("OPTIONS", &bad);
    TSampleSettings settings;
    EXPECT_THROW(settings.LoadFromProfile(&FProfile), EConvertError);
}

TEST_F(AppSettings, MainSectionNameIsUsed)
{
    // The section follows the profile's main section name, with "OPTIONS" used only when none is
    // set.
    FProfile.SetMainSectionName("Editor");
    TSampleSettings settings;
    settings.SaveToProfile(&FProfile);
    TStringList values;
    FProfile.ReadSectionValues("Editor", &values);
    EXPECT_EQ(values.Values("AutoSave"), "5");
}

} // namespace

#include "test_appsettings.moc"
