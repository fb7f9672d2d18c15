// The macro file writer: the unit file it writes from method sources, and
// the sources it refuses.
#include "scriptsupport.h"

#include "script/engine/unit.h"
#include "tests/support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class MacroWriter : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    void WriteSource(const QString &Name, const QByteArray &Code) const
    {
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Code);
    }
    // Runs the writer over the sources into Macros.dov; its exit code.
    int Write(const QStringList &Sources)
    {
        QProcess process;
        QStringList arguments = {Path(QStringLiteral("Macros.dov")), QStringLiteral("Macros")};
        for (const QString &source : Sources)
            arguments.append(Path(source));
        process.start(TestPaths::Built("MacroWriter"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        FErrors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QByteArray Written() const
    {
        QFile file(Path(QStringLiteral("Macros.dov")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    QString FErrors;
};

const QByteArray UpSource = "{ The text in capitals }\nfunction Up(s);\nbegin\n"
                            "  result := UpperCase(s)\nend;\n";

TEST_F(MacroWriter, WritesTheUnitOfTheSources)
{
    WriteSource(QStringLiteral("Up.pas"), UpSource);
    ASSERT_EQ(Write({QStringLiteral("Up.pas")}), 0) << FErrors.toStdString();
    TDovUnit unit;
    unit.LoadFromFile(Path(QStringLiteral("Macros.dov")));
    EXPECT_EQ(unit.GetUnitName(), QStringLiteral("Macros"));
    ASSERT_EQ(unit.GetMethodCount(), 1);
    EXPECT_EQ(unit.GetMethod(0)->GetCode(), QString::fromUtf8(UpSource));
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("Up")), 0);
}

TEST_F(MacroWriter, ASourceThatDoesNotCompileIsNamedAndNothingIsWritten)
{
    WriteSource(QStringLiteral("Up.pas"), UpSource);
    // The sum of line 3 has no second operand.
    WriteSource(QStringLiteral("Broken.pas"), "function Broken(s);\n"
                                              "begin\n"
                                              "  result := s + ;\n"
                                              "end;\n");
    const QStringList sources = {QStringLiteral("Up.pas"), QStringLiteral("Broken.pas")};

    // Without a unit file none is made.
    EXPECT_EQ(Write(sources), 1);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Macros.dov"))));
    EXPECT_EQ(FErrors, Path(QStringLiteral("Broken.pas")) +
                           QStringLiteral(":3:16: Error compiling Broken. Syntax Error: ; at "
                                          "line 3, pos 16\n"));

    // An old unit file stays as it was.
    ASSERT_EQ(Write({QStringLiteral("Up.pas")}), 0) << FErrors.toStdString();
    const QByteArray old = Written();
    EXPECT_EQ(Write(sources), 1);
    EXPECT_EQ(Written(), old);
}

} // namespace
