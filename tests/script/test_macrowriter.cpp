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
                           QStringLiteral(":3:17: Error compiling Broken. Syntax Error: ; at "
                                          "line 3, pos 17\n"));

    // An old unit file stays as it was.
    ASSERT_EQ(Write({QStringLiteral("Up.pas")}), 0) << FErrors.toStdString();
    const QByteArray old = Written();
    EXPECT_EQ(Write(sources), 1);
    EXPECT_EQ(Written(), old);
}

TEST_F(MacroWriter, AnErrorIsPlacedAtTheTokenThatCausedIt)
{
    // The sum of line 3 goes on to the "end" at the start of line 4; on the
    // first line the error is at the parameter list's second "(".
    const struct
    {
        const char *Code;
        const char *Place;
    } cases[] = {
        {"function Bad(s);\nbegin\n  result := s +\nend;\n", ":4:1: "},
        {"function Bad((s);\nbegin\nend;\n", ":1:14: "},
        {"function Bad(s);\n{ a comment }\nbegin\n  result := s + { more } ;\nend;\n",
         ":4:26: "},
    };
    for (const auto &c : cases) {
        WriteSource(QStringLiteral("Bad.pas"), c.Code);
        EXPECT_EQ(Write({QStringLiteral("Bad.pas")}), 1) << c.Code;
        EXPECT_TRUE(FErrors.startsWith(Path(QStringLiteral("Bad.pas")) + QLatin1String(c.Place)))
            << FErrors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Macros.dov"))));
}

TEST_F(MacroWriter, NoSourcesOrAMethodNamedOtherwiseWritesNothing)
{
    WriteSource(QStringLiteral("Up.pas"), UpSource);
    ASSERT_EQ(Write({QStringLiteral("Up.pas")}), 0) << FErrors.toStdString();
    const QByteArray old = Written();

    EXPECT_EQ(Write({}), 2);
    EXPECT_TRUE(FErrors.contains(QStringLiteral("no source file"))) << FErrors.toStdString();
    EXPECT_EQ(Written(), old);

    // A macro is called by its file's name, which the method must bear.
    WriteSource(QStringLiteral("Named.pas"), "function Other(s);\nbegin\n  result := s\nend;\n");
    EXPECT_EQ(Write({QStringLiteral("Up.pas"), QStringLiteral("Named.pas")}), 1);
    EXPECT_EQ(FErrors, Path(QStringLiteral("Named.pas")) +
                           QStringLiteral(": the method is named \"Other\", not \"Named\" after "
                                          "its file\n"));
    EXPECT_EQ(Written(), old);

    // Names are compared as everywhere else: without regard to case.
    WriteSource(QStringLiteral("Named.pas"), "function named(s);\nbegin\n  result := s\nend;\n");
    EXPECT_EQ(Write({QStringLiteral("Named.pas")}), 0) << FErrors.toStdString();
}

} // namespace
