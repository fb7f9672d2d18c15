// The HTML Help project of a report: contents, index and project files
// written from the recorded topics, and the help compiler run on them.
#include "script/reports/schemareport.h"

#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/htmlencode.h"
#include "rtl/text/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Doubles as the fallback result of FindHelpCompiler when the search path has no such program.
const QString SDefaultHelpCompiler = QStringLiteral("chmcmd");

// The opening lines shared by the contents and index files. HEAD is closed but BODY and HTML stay
// open, so each caller has to end its list with the closing pair.
QStringList SitemapHead()
{
    return {QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">"),
            QStringLiteral("<HTML><HEAD>"),
            QStringLiteral("<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop "
                           "4.1\">"),
            QStringLiteral("<!-- Sitemap 1.0 -->"), QStringLiteral("</HEAD><BODY>")};
}

// Leaves the OBJECT element open so that the caller can add parameters; the caller must then close
// it. Name and link are encoded here because topics are recorded unescaped.
void AddEntryHead(QStringList &Lines, const TDovTopicItem &Topic)
{
    Lines << QStringLiteral("<LI><OBJECT type=\"text/sitemap\">")
          << QStringLiteral("<param name=\"Name\" value=\"%1\">").arg(HtmlEncode(Topic.Name))
          << QStringLiteral("<param name=\"Local\" value=\"%1\">").arg(HtmlEncode(Topic.Link()));
}

// Writes a topic and then, depth first, its children in a nested list. An ID is an index into
// Topics, and AddTopic picks a parent only from topics already recorded, so a parent's index is
// below those of its children and the recursion ends.
void AddContentsEntry(QStringList &Lines, const QList<TDovTopicItem> &Topics,
                      const QHash<int, QList<int>> &Children, int ID)
{
    AddEntryHead(Lines, Topics[ID]);
    const QList<int> Kids = Children.value(ID);
    if (Kids.isEmpty()) {
        Lines << QStringLiteral("</OBJECT>");
        return;
    }
    // A topic with children gets one more parameter, which has to come before the OBJECT element
    // closes.
    Lines << QStringLiteral("<param name=\"ImageNumber\" value=\"1\">")
          << QStringLiteral("</OBJECT>") << QStringLiteral("<UL>");
    for (int Kid : Kids)
        AddContentsEntry(Lines, Topics, Children, Kid);
    Lines << QStringLiteral("</UL>");
}

// Lines end in CR LF and are encoded as UTF-8 on every platform.
void WriteLines(const QString &FileName, const QStringList &Lines)
{
    SaveFileWhole(FileName, [&](QIODevice *Device) {
        for (const QString &Line : Lines)
            Device->write((Line + QLatin1String("\r\n")).toUtf8());
    });
}

} // namespace

// Expects MainFile as a bare file name and the pages already closed on disk, as Generate leaves
// them. On return MainFile is the path of the .chm file, which OpenResult then opens.
void TDovSchemaReport::CompileHelpProject()
{
    const QString Folder = IncludeTrailingPathDelimiter(OutputDir);
    const QString Project = Folder + MainFile;

    // Groups topic indexes by parent, with top-level topics under -1. Topics "A", "A.B" and "C"
    // give 0 and 2 under -1, and 1 under 0. Appending in index order keeps siblings in the order
    // they were recorded.
    QHash<int, QList<int>> Children;
    for (int I = 0; I < FTopics.size(); ++I)
        Children[FTopics[I].ParentID].append(I);

    QStringList Contents = SitemapHead();
    Contents << QStringLiteral("<OBJECT type=\"text/site properties\">")
             << QStringLiteral("<param name=\"Window Styles\" value=\"0x800025\">")
             << QStringLiteral("</OBJECT>") << QStringLiteral("<UL>");
    for (int ID : Children.value(-1))
        AddContentsEntry(Contents, FTopics, Children, ID);
    Contents << QStringLiteral("</UL>") << QStringLiteral("</BODY></HTML>");
    WriteLines(ChangeFileExt(Project, QStringLiteral(".hhc")), Contents);

    // The index is flat: parents and children stand side by side in recorded order.
    QStringList Index = SitemapHead();
    Index << QStringLiteral("<UL>");
    for (const TDovTopicItem &Topic : FTopics) {
        AddEntryHead(Index, Topic);
        Index << QStringLiteral("</OBJECT>");
    }
    Index << QStringLiteral("</UL>") << QStringLiteral("</BODY></HTML>");
    WriteLines(ChangeFileExt(Project, QStringLiteral(".hhk")), Index);

    // An option takes one line, so a line break in the title would start a line of its own in the
    // project file.
    QString Title = ReportTitle;
    Title.replace(u'\r', u' ').replace(u'\n', u' ');
    // The names carry no folder, since the compiler is started in Folder.
    QStringList Options = {
        QStringLiteral("[OPTIONS]"),
        QStringLiteral("Compatibility=1.1 or later"),
        QStringLiteral("Compiled file=") + ChangeFileExt(MainFile, QStringLiteral(".chm")),
        QStringLiteral("Contents file=") + ChangeFileExt(MainFile, QStringLiteral(".hhc")),
        QStringLiteral("Full-text search=Yes"),
        QStringLiteral("Default topic=") + ChangeFileExt(MainFile, QStringLiteral(".html")),
        QStringLiteral("Display compile progress=No"),
        QStringLiteral("Index file=") + ChangeFileExt(MainFile, QStringLiteral(".hhk")),
        QStringLiteral("Language=0x409 English (United States)"),
        QStringLiteral("Title=") + Title,
        QStringLiteral("Error log file=") + ChangeFileExt(MainFile, QStringLiteral(".log")),
        QStringLiteral("[FILES]")};
    // Sorted by name, so that the project is the same on every run.
    QStringList Entries = QDir(Folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::sort(Entries.begin(), Entries.end());
    for (const QString &Entry : Entries) {
        // Contents, index, project and log files, also those left by an earlier run, stay out of
        // the file list. The extension is looked for anywhere in the name and in any case, so
        // "index.hhc.bak" is left out too.
        const QString Upper = Entry.toUpper();
        if (!Upper.contains(QLatin1String(".HHC")) && !Upper.contains(QLatin1String(".HHK")) &&
            !Upper.contains(QLatin1String(".HHP")) && !Upper.contains(QLatin1String(".LOG")))
            Options << Entry;
    }
    const QString ProjectFile = ChangeFileExt(Project, QStringLiteral(".hhp"));
    WriteLines(ProjectFile, Options);

    HelpCompiler = FindHelpCompiler(HelpCompiler);
    // The quotes keep a path with spaces in one piece when ExecuteAndWait splits the command line.
    ExecuteAndWait(Folder, u'"' + HelpCompiler + QLatin1String("\" \"") + ProjectFile + u'"');
    MainFile = Folder + ChangeFileExt(MainFile, QStringLiteral(".chm"));
}

QString TDovSchemaReport::FindHelpCompiler(const QString &Configured)
{
    // A configured path is returned without checking that it exists; a wrong one shows when
    // ExecuteAndWait cannot start it.
    const QString Path = Configured.trimmed();
    if (!Path.isEmpty())
        return Path;
    const QString Found = QStandardPaths::findExecutable(SDefaultHelpCompiler);
    return Found.isEmpty() ? SDefaultHelpCompiler : Found;
}

int TDovSchemaReport::ExecuteAndWait(const QString &Folder, const QString &CommandLine)
{
    QStringList Arguments = QProcess::splitCommand(CommandLine);
    QProcess Process;
    Process.setWorkingDirectory(Folder);
    // Output is discarded, as QProcess would otherwise hold it unread in memory.
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    // An empty command line has no program to take, and takeFirst needs a list that is not empty.
    if (Arguments.isEmpty())
        throw Exception(SErrorExecuting.arg(CommandLine));
    const QString Program = Arguments.takeFirst();
    Process.start(Program, Arguments);
    if (!Process.waitForStarted())
        throw Exception(SErrorExecuting.arg(CommandLine));
    // Waits in slices of at most 50 ms and handles events in between, so the application keeps
    // responding. Slots and timers can therefore run before this method returns.
    while (Process.state() != QProcess::NotRunning) {
        Process.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return Process.exitCode();
}
