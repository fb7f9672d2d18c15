// The database client layers are shared objects on the one shared runtime:
// loaded at run time (this program does not link them), they see the classes
// this program registered, and their errors and datasets reach this program
// whole.
#include "rtl/data/dataset.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/component.h"
#include "rtl/text/exceptions.h"
#include "tests/support/testpaths.h"

#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Declared in this source file, so its meta-object code comes from the moc include at the end. The
// registry test compares the address of its staticMetaObject.
class TLayerProbeClass : public TComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLayerProbeClass(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
};

struct TLayerCase
{
    const char *Name;
    const char *Module; // the probe library, by its built name
    const char *MissingDatabase;
    const char *DatabaseFile;
    const char *Query;
    // A part of the expected message, not all of it: the missing file's name for Firebird, the
    // unknown driver's name for ODBC.
    const char *ErrorText;
};

class LayerLoading : public ::testing::TestWithParam<TLayerCase>
{
protected:
    // A failed load is a fatal failure here, so googletest skips the test body and no symbol is
    // looked up in an absent module.
    void SetUp() override
    {
        FModule.setFileName(TestPaths::Built(GetParam().Module));
        ASSERT_TRUE(FModule.load()) << FModule.errorString().toStdString();
    }

    // F must match the probe's extern "C" signature, since the cast checks nothing. ASSERT_TRUE
    // needs a void function, so a missing symbol is only recorded here and each caller asserts the
    // pointer before calling it.
    template <class F> F Resolve(const char *Symbol)
    {
        auto function = reinterpret_cast<F>(FModule.resolve(Symbol));
        EXPECT_TRUE(function) << Symbol;
        return function;
    }

    // Destroying a QLibrary does not unload the module, so its code stays mapped after the test.
    QLibrary FModule;
    QTemporaryDir FDir;
};

TEST_P(LayerLoading, SeesTheClassesRegisteredByTheProgram)
{
    auto getClass = Resolve<const QMetaObject *(*)(const char *)>("ProbeGetClass");
    ASSERT_TRUE(getClass);
    EXPECT_EQ(getClass("TLayerProbeClass"), nullptr);
    RegisterClass<TLayerProbeClass>();
    EXPECT_EQ(getClass("TLayerProbeClass"), &TLayerProbeClass::staticMetaObject);
    // The registry outlives the test; without this, the null check at the start would fail for the
    // next layer in the same process.
    UnRegisterClass(&TLayerProbeClass::staticMetaObject);
    EXPECT_EQ(getClass("TLayerProbeClass"), nullptr);
}

TEST_P(LayerLoading, ItsErrorsAreCaughtByTheirType)
{
    auto openMissing = Resolve<void (*)(const char *)>("ProbeOpenMissing");
    ASSERT_TRUE(openMissing);
    // Holds the UTF-8 bytes in a named variable, so that constData() stays valid during the call.
    const QByteArray path = FDir.filePath(QString::fromUtf8(GetParam().MissingDatabase)).toUtf8();
    try {
        openMissing(path.constData());
        FAIL() << "no error raised";
    } catch (const EDatabaseError &e) {
        EXPECT_STREQ(e.ClassName(), "EDatabaseError");
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().ErrorText)))
            << e.Message().toStdString();
    }
}

TEST_P(LayerLoading, ItsDatasetsAreReadAndFreedByTheProgram)
{
    auto query = Resolve<TDataSet *(*)(const char *, const char *)>("ProbeQuery");
    ASSERT_TRUE(query);
    const QByteArray path = FDir.filePath(QString::fromUtf8(GetParam().DatabaseFile)).toUtf8();
    // The probe gave up ownership with release(), and its local connection object is already
    // destroyed, so the rows must be readable without it.
    std::unique_ptr<TDataSet> dataSet(query(path.constData(), GetParam().Query));
    ASSERT_TRUE(dataSet);
    ASSERT_TRUE(dataSet->GetActive());
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("N"))->AsInteger(), 42);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("S"))->AsString(), "crossed");
    // Both queries yield one row, so a single step reaches the end.
    dataSet->Next();
    EXPECT_TRUE(dataSet->Eof());
    EXPECT_THROW(dataSet->FieldByName(QStringLiteral("NONE")), EDatabaseError);
}

// Name becomes the test's suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ClientLayers, LayerLoading,
    ::testing::Values(
        TLayerCase{"Firebird", "LayerprobeIb", "missing.fdb", "probe.fdb",
                   "SELECT 42 AS N, CAST('crossed' AS VARCHAR(10)) AS S FROM RDB$DATABASE",
                   "missing.fdb"},
        TLayerCase{"ODBC", "LayerprobeBde", "missing.db", "probe.db",
                   "SELECT 42 AS N, 'crossed' AS S", "NoSuchOrvaneDriver"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

#include "test_layerloading.moc"
