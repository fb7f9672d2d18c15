// The documentation template engine: directives, placeholders, the scope of
// sections, output files, help topics and the HTML Help project.
#include "rtl/objects/collection.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "script/reports/reportplaces.h"
#include "script/reports/schemareport.h"
#include "tests/support/schemabuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test body set through Run follows these four lines. The title placeholder is filled in
// anew for each output file that gets the header: ORDERS.html shows ORDERS, while index.html shows
// Shop.
const QStringList Header = {
    QStringLiteral("<!DOCTYPE html>"), QStringLiteral("<html><head><title>{%PageTitle%}</title>"),
    QStringLiteral("</head><body>"), QStringLiteral("<!-- #END HEADER -->")};

class SchemaReport : public ::testing::Test
{
protected:
    SchemaReport()
    {
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        AddTable(FSchema, QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("TOTAL")},
                 QStringLiteral("ID"));
        AddTable(FSchema, QStringLiteral("ITEMS"), {QStringLiteral("ID")}, QStringLiteral("ID"));
        FReport.OutputDir = FDir.path() + u'/';
        FReport.ReportTitle = QStringLiteral("Shop report");
        // Returning true means the handler supplied the value. For other names it returns false
        // and leaves the value alone, so {%Name%}, {%RecNo%} and {%SchemaName%} are resolved by
        // the engine itself.
        FReport.OnGetValue = [this](QObject *Object, const QString &Name, QString &Value, bool &) {
            if (Name != QLatin1String("PageTitle"))
                return false;
            // The header is written for the schema as well as for single tables, so both kinds of
            // object need a title: the schema gives its schema name, Shop, and a table gives its
            // Name property, such as ORDERS.
            Value =
                Object == &FSchema ? FSchema.GetSchemaName() : Object->property("Name").toString();
            return true;
        };
    }
    // Puts Header in front of Body, makes the schema the root whose collections the sections can
    // name, and generates. Errors raised on the way pass through to the test. Tests that need
    // another header, or none, call the three steps themselves.
    void Run(const QStringList &Body)
    {
        FReport.SetTemplateLines(Header + Body);
        FReport.SetRootObject(QStringLiteral("Schema"), &FSchema);
        FReport.Generate();
    }
    // A file that cannot be opened reads as a marker text, so a comparison fails with a visible
    // reason. The file is opened without text mode, which keeps \r\n intact for the help project
    // checks. A check that some text is absent would pass on the marker too, so pair it with one
    // that expects text.
    QString Read(const QString &Name) const
    {
        QFile File(FDir.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll())
                                              : QStringLiteral("<missing>");
    }

    // Members are destroyed in reverse order, so keep this one: the report goes first, while the
    // schema it has as root still exists, and the temporary folder is removed last.
    QTemporaryDir FDir;
    TDatabaseSchema FSchema;
    TDovSchemaReport FReport;
};

TEST(ReportDirectives, ArgumentsEndAtTheNextHashOrTheCommentEnd)
{
    // One comment line carries three directives. Each argument ends before the next # and comes
    // back without surrounding spaces, so #FILE gives {%Name%}.html and nothing of #TOPIC.
    const QString Line =
        QStringLiteral("<!-- #BEGIN TableDefs #FILE {%Name%}.html #TOPIC Tables -->");
    EXPECT_EQ(DirectiveArgument(Line, QStringLiteral("#BEGIN")), QStringLiteral("TableDefs"));
    EXPECT_EQ(DirectiveArgument(Line, QStringLiteral("#FILE")), QStringLiteral("{%Name%}.html"));
    EXPECT_EQ(DirectiveArgument(Line, QStringLiteral("#TOPIC")), QStringLiteral("Tables"));
    // A directive that is not on the line gives an empty argument, not an error. The next check
    // has the directive but no closing -->, and that gives an empty argument too, not the X.
    EXPECT_EQ(DirectiveArgument(Line, QStringLiteral("#REF")), QString());
    EXPECT_EQ(DirectiveArgument(QStringLiteral("<!-- #EXEC X"), QStringLiteral("#EXEC")),
              QString());
}

TEST_F(SchemaReport, SectionsRunOverCollectionsIntoFilesOfTheirOwn)
{
    // Defining a section writes nothing; #EXEC runs it. TableDefs runs once for each table of the
    // schema, and the FieldDefs it executes then runs over that table's fields. {%SchemaName%}
    // still gives Shop while a table is the current item, and {%RecNo%} counts the fields from 1.
    Run({QStringLiteral("<!-- #BEGIN FieldDefs -->"),
         QStringLiteral("<li>{%RecNo%}. {%Name%}</li>"), QStringLiteral("<!-- #END -->"),
         QStringLiteral("<!-- #BEGIN TableDefs #FILE {%Name%} -->"),
         QStringLiteral("<h1>{%Name%} of {%SchemaName%}</h1>"),
         QStringLiteral("<!-- #EXEC FieldDefs -->"), QStringLiteral("<!-- #END -->"),
         QStringLiteral("<!-- #BEGIN Index -->"), QStringLiteral("<p>{%ReportTitle%}</p>"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #EXEC Index -->"),
         QStringLiteral("<!-- #EXEC TableDefs -->"), QStringLiteral("<p>{%ReportTitle%}</p>"),
         QStringLiteral("</body></html>")});
    // The #FILE argument had no extension, so .html was added. The header is repeated here with
    // its #END HEADER line, which index.html leaves out. The last line comes from the generator,
    // not from the section: a section's own file is closed for it, whereas the main file ends with
    // whatever the template puts there.
    EXPECT_EQ(Read(QStringLiteral("ORDERS.html")),
              QStringLiteral("<!DOCTYPE html>\n<html><head><title>ORDERS</title>\n</head><body>\n"
                             "<!-- #END HEADER -->\n<h1>ORDERS of Shop</h1>\n<li>1. ID</li>\n"
                             "<li>2. TOTAL</li>\n</body></html>\n"));
    // Top-level lines after the header are written as they stand.
    EXPECT_EQ(Read(QStringLiteral("index.html")),
              QStringLiteral("<!DOCTYPE html>\n<html><head><title>Shop</title>\n</head><body>\n"
                             "<p>Shop report</p>\n<p>{%ReportTitle%}</p>\n</body></html>\n"));
    // The list follows the order in which files were started: the main file first, then the tables
    // in the order they were added to the schema, not alphabetically.
    EXPECT_EQ(FReport.GeneratedFiles(),
              QStringList({QStringLiteral("index.html"), QStringLiteral("ORDERS.html"),
                           QStringLiteral("ITEMS.html")}));
    // Without a help project, the main file ends as the output folder's index.
    EXPECT_EQ(FReport.MainFile, FDir.path() + QStringLiteral("/index.html"));
}

TEST_F(SchemaReport, EmptyCollectionsRunTheirEndsOnlyWhenAsked)
{
    // The cast is unchecked and its result is used at once, so this handler suits only templates
    // in which each section that reaches it holds a TCollection.
    FReport.OnGetCollection = [](TDovSection &Section, int &Count) {
        Count = static_cast<TCollection *>(Section.Collection.data())->Count();
        return true;
    };
    // The .before and .after sections are the ends of Triggers and are never executed by name.
    // Neither table has triggers, so whether the ul tags appear depends on IncludeEmpty alone.
    const QStringList Body = {QStringLiteral("<!-- #BEGIN Triggers.before -->"),
                              QStringLiteral("<ul>"),
                              QStringLiteral("<!-- #END -->"),
                              QStringLiteral("<!-- #BEGIN Triggers -->"),
                              QStringLiteral("<li>{%Name%}</li>"),
                              QStringLiteral("<!-- #END -->"),
                              QStringLiteral("<!-- #BEGIN Triggers.after -->"),
                              QStringLiteral("</ul>"),
                              QStringLiteral("<!-- #END -->"),
                              QStringLiteral("<!-- #BEGIN TableDefs -->"),
                              QStringLiteral("<!-- #EXEC Triggers -->"),
                              QStringLiteral("<!-- #END -->"),
                              QStringLiteral("<!-- #EXEC TableDefs -->")};
    struct Case
    {
        bool IncludeEmpty;
        QString Expected;
    };
    // With IncludeEmpty off, nothing is written. With it on, each of the two tables writes its
    // opening and closing tag, which gives the pair twice, and no li line because there is no item
    // to run for.
    for (const Case &C :
         {Case{false, QString()}, Case{true, QStringLiteral("<ul>\n</ul>\n<ul>\n</ul>\n")}}) {
        FReport.IncludeEmpty = C.IncludeEmpty;
        // A run leaves the full path of the index in MainFile, so the plain name is put back
        // before the same report runs again.
        FReport.MainFile = QStringLiteral("index.html");
        Run(Body);
        // Taking the part after the first body line drops the header, so only what the template
        // body produced is compared.
        EXPECT_EQ(Read(QStringLiteral("index.html")).section(QStringLiteral("<body>\n"), 1),
                  C.Expected);
    }
}

TEST_F(SchemaReport, ASectionWithoutCollectionRunsOnceAndUnclosedPlaceholdersStay)
{
    // Nothing names no collection of the schema, so the section runs a single time with {%RecNo%}
    // at 1. {%Name has no closing %} and is copied as it stands. Executing Undefined writes
    // nothing and raises no error.
    Run({QStringLiteral("<!-- #BEGIN Nothing -->"), QStringLiteral("<p>{%RecNo%} {%Name</p>"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #EXEC Nothing -->"),
         QStringLiteral("<!-- #EXEC Undefined -->")});
    EXPECT_EQ(Read(QStringLiteral("index.html")).section(QStringLiteral("<body>\n"), 1),
              QStringLiteral("<p>1 {%Name</p>\n"));
}

// A section defined again under its name in any case replaces the earlier
// one from there on; a dropped one runs no more; the output follows the
// template's order.
TEST_F(SchemaReport, TheLatestSectionOfANameRunsAndDroppedOnesRunNoMore)
{
    const auto section = [](const QString &Name, const QString &Text) {
        return QStringList{QStringLiteral("<!-- #BEGIN %1 -->").arg(Name),
                           QStringLiteral("<p>%1</p>").arg(Text), QStringLiteral("<!-- #END -->")};
    };
    const auto exec = [](const QString &Name) {
        return QStringLiteral("<!-- #EXEC %1 -->").arg(Name);
    };
    // PART finds the first definition. After pArT replaces it, part gives second, and Other is
    // untouched. The third definition runs once, then #DROP removes it, so the next #EXEC of Part
    // writes nothing. Outer, defined before the drop, still runs.
    Run(section("Part", "first") + section("Other", "other") + QStringList{exec("PART")} +
        section("pArT", "second") + QStringList{exec("part"), exec("Other")} +
        section("Outer", "outer") + section("Part", "third") +
        QStringList{exec("Part"), QStringLiteral("<!-- #DROP PART -->"), exec("Part"),
                    exec("Outer"), QStringLiteral("<p>end</p>")});
    EXPECT_EQ(Read(QStringLiteral("index.html")).section(QStringLiteral("<body>\n"), 1),
              QStringLiteral("<p>first</p>\n<p>second</p>\n<p>other</p>\n<p>third</p>\n"
                             "<p>outer</p>\n<p>end</p>\n"));
    // The running section's name is the one of its latest definition.
    FReport.MainFile = QStringLiteral("index.html");
    try {
        // Three spellings are in play: Loop is the replaced definition, LOOP the latest one and
        // loop the name in #EXEC. The message must show LOOP at both ends.
        Run(section("Loop", "x") + QStringList{QStringLiteral("<!-- #BEGIN LOOP -->"), exec("loop"),
                                               QStringLiteral("<!-- #END -->"), exec("loop")});
        // FAIL records the failure and returns from the test. By default it throws nothing, so the
        // handler below does not swallow it.
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Section recursion: LOOP -> LOOP"));
    }
}

TEST_F(SchemaReport, ItemsOfOneFileNameShareTheFileAndNestedFilesKeepTheOutput)
{
    // For ORDERS, the h1 goes to all.html, then FieldDefs switches to fields.html for ID and
    // TOTAL, and the hr follows them there. ITEMS then switches back to all.html for its h1 and to
    // fields.html for its field and hr.
    Run({QStringLiteral("<!-- #BEGIN FieldDefs #FILE fields -->"),
         QStringLiteral("<p>{%Name%}</p>"), QStringLiteral("<!-- #END -->"),
         QStringLiteral("<!-- #BEGIN TableDefs #FILE all -->"), QStringLiteral("<h1>{%Name%}</h1>"),
         QStringLiteral("<!-- #EXEC FieldDefs -->"), QStringLiteral("<hr>"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #EXEC TableDefs -->")});
    // A single doctype shows that the second table was added to the open file: reopening it would
    // have repeated the header or lost the ORDERS heading.
    EXPECT_EQ(Read(QStringLiteral("all.html")).count(QStringLiteral("<!DOCTYPE html>")), 1);
    EXPECT_TRUE(Read(QStringLiteral("all.html")).contains(QStringLiteral("<h1>ORDERS</h1>")));
    EXPECT_TRUE(Read(QStringLiteral("all.html")).contains(QStringLiteral("<h1>ITEMS</h1>")));
    // The line after the nested section goes into the nested section's file.
    EXPECT_EQ(Read(QStringLiteral("fields.html")).count(QStringLiteral("<hr>")), 2);
    EXPECT_FALSE(Read(QStringLiteral("all.html")).contains(QStringLiteral("<hr>")));
}

TEST_F(SchemaReport, WithoutAHeaderEndTheFirstLineIsTheHeader)
{
    // Run is not used because it would add a header with an end mark. Without that mark only the
    // first template line counts as header, and it is what ITEMS.html starts with. The closing
    // tags are added although the template has none.
    FReport.SetTemplateLines({QStringLiteral("<!-- first -->"),
                              QStringLiteral("<!-- #BEGIN TableDefs #FILE {%Name%} -->"),
                              QStringLiteral("<p>{%Name%}</p>"), QStringLiteral("<!-- #END -->"),
                              QStringLiteral("<!-- #EXEC TableDefs -->")});
    FReport.SetRootObject(QStringLiteral("Schema"), &FSchema);
    FReport.Generate();
    EXPECT_EQ(Read(QStringLiteral("ITEMS.html")),
              QStringLiteral("<!-- first -->\n<p>ITEMS</p>\n</body></html>\n"));
}

TEST_F(SchemaReport, AStrayEndIsRefused)
{
    // This call stands outside the try, so the expected error has to come from Generate. No root
    // object is set: the #END without a #BEGIN is refused without one.
    FReport.SetTemplateLines({QStringLiteral("<!-- #END -->")});
    try {
        FReport.Generate();
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Missing #BEGIN"));
    }
}

TEST_F(SchemaReport, TopicPathsNameTheLatestParent)
{
    // The spaces around the file name are there to be trimmed. This topic has index 0; the later
    // one of the same name gets index 2 and is the one that children attach to.
    FReport.AddTopic(QStringLiteral("Tables"), QStringLiteral(" index.html "), QString());
    FReport.AddTopic(QStringLiteral("Other"), QStringLiteral("o.html"), QString());
    FReport.AddTopic(QStringLiteral("Tables"), QStringLiteral("t.html"), QString());
    FReport.AddTopic(QStringLiteral("Tables.Orders"), QStringLiteral("ORDERS.html"),
                     QStringLiteral("a"));
    // Only the part before the first dot names the parent. The rest stays together as the name
    // Orders.Fields, so the topic hangs under Tables at index 2 and not under Tables.Orders at
    // index 3.
    FReport.AddTopic(QStringLiteral("Tables.Orders.Fields"), QStringLiteral("ORDERS.html"),
                     QString());
    // No topic is called Nobody, so this one is kept at the top with parent -1. The next call has
    // an empty name and adds nothing, hence six topics from seven calls.
    FReport.AddTopic(QStringLiteral("Nobody.Home"), QStringLiteral("x.html"), QString());
    FReport.AddTopic(QString(), QStringLiteral("x.html"), QString());
    const QList<TDovTopicItem> &Topics = FReport.Topics();
    ASSERT_EQ(Topics.size(), 6);
    EXPECT_EQ(Topics[0].FileName, QStringLiteral("index.html"));
    EXPECT_EQ(Topics[3].ParentID, 2);
    // The third argument of AddTopic becomes the anchor after the # in the link.
    EXPECT_EQ(Topics[3].Link(), QStringLiteral("ORDERS.html#a"));
    EXPECT_EQ(Topics[4].Name, QStringLiteral("Orders.Fields"));
    EXPECT_EQ(Topics[4].ParentID, 2);
    EXPECT_EQ(Topics[5].ParentID, -1);
}

TEST_F(SchemaReport, TheHelpProjectIsWrittenAndCompiled)
{
    FReport.MakeHelpProject = true;
    // Count is left as it was handed over, and both tables still come out.
    FReport.OnGetCollection = [](TDovSection &, int &) { return true; };
    // The topic on the #BEGIN line is entered once, against index.html, and not against the files
    // of the tables. The #TOPIC line inside runs for each table and, through its Tables. prefix,
    // makes a child that links to the anchor top in that table's file.
    Run({QStringLiteral("<!-- #BEGIN TableDefs #FILE {%Name%} #TOPIC Tables -->"),
         QStringLiteral("<p>{%Name%}</p>"),
         QStringLiteral("<!-- #TOPIC Tables.{%Name%} #REF top -->"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<p>x</p>"),
         QStringLiteral("<!-- #EXEC TableDefs -->"), QStringLiteral("</body></html>")});
    const QString Dir = FDir.path() + u'/';
    // With a help project, MainFile ends as the compiled file instead of the index page. The check
    // after it looks on the disk, because the name alone does not show that the compiler ran.
    EXPECT_EQ(FReport.MainFile, Dir + QStringLiteral("index.chm"));
    EXPECT_TRUE(QFile::exists(FReport.MainFile)) << "the help compiler made no index.chm";
    // Lines end in \r\n here, unlike in the pages. The files are sorted by character code, so
    // capitals come before index.html and ITEMS before ORDERS, whatever order they were generated
    // in.
    EXPECT_EQ(
        Read(QStringLiteral("index.hhp")),
        QStringLiteral("[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=index.chm\r\n"
                       "Contents file=index.hhc\r\nFull-text search=Yes\r\n"
                       "Default topic=index.html\r\nDisplay compile progress=No\r\n"
                       "Index file=index.hhk\r\nLanguage=0x409 English (United States)\r\n"
                       "Title=Shop report\r\nError log file=index.log\r\n[FILES]\r\n"
                       "ITEMS.html\r\nORDERS.html\r\nindex.html\r\n"));
    // The contents keep the order in which topics were added, ORDERS before ITEMS, unlike the
    // sorted file list. Children form a nested UL after their parent's object, and here only the
    // parent carries an ImageNumber.
    EXPECT_EQ(
        Read(QStringLiteral("index.hhc")),
        QStringLiteral(
            "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML><HEAD>\r\n"
            "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">\r\n"
            "<!-- Sitemap 1.0 -->\r\n</HEAD><BODY>\r\n<OBJECT type=\"text/site properties\">\r\n"
            "<param name=\"Window Styles\" value=\"0x800025\">\r\n</OBJECT>\r\n<UL>\r\n"
            "<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Tables\">\r\n"
            "<param name=\"Local\" value=\"index.html\">\r\n"
            "<param name=\"ImageNumber\" value=\"1\">\r\n</OBJECT>\r\n<UL>\r\n"
            "<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"ORDERS\">\r\n"
            "<param name=\"Local\" value=\"ORDERS.html#top\">\r\n</OBJECT>\r\n"
            "<LI><OBJECT type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"ITEMS\">\r\n"
            "<param name=\"Local\" value=\"ITEMS.html#top\">\r\n</OBJECT>\r\n</UL>\r\n"
            "</UL>\r\n</BODY></HTML>\r\n"));
    // The index has an entry for each topic, parent or child: Tables, ORDERS and ITEMS.
    EXPECT_EQ(Read(QStringLiteral("index.hhk")).count(QStringLiteral("<LI>")), 3);
}

TEST_F(SchemaReport, AMissingHelpCompilerIsReported)
{
    FReport.MakeHelpProject = true;
    // The path must not exist, so that starting the compiler fails. The message repeats the whole
    // command with both paths quoted, including the project file in this test's folder.
    FReport.HelpCompiler = QStringLiteral("/nonexistent/hhc");
    try {
        Run({QStringLiteral("<p>x</p>")});
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(),
                  QStringLiteral("Error executing: \"/nonexistent/hhc\" \"%1/index.hhp\"")
                      .arg(FDir.path()));
    }
}

TEST_F(SchemaReport, HostileNamesStayInsideTheFolderAndOutOfTheMarkup)
{
    // Each part of the name tries another place: ../ the file path, the angle brackets and the
    // ampersand the markup, the quotes an attribute, and the line break a file name.
    TTableDefinition *Evil = AddTable(FSchema, QStringLiteral("../<b x=\"1\">&\nevil"));
    Evil->SetDescription(QStringLiteral("a\"b<script>'"));
    Run({QStringLiteral("<!-- #BEGIN TableDefs #FILE {%Name%}.html -->"),
         QStringLiteral("<p title=\"{%Description%}\" id=\"{%Name%}\">{%Name%}</p>"),
         QStringLiteral("<a href=\"{%Name%}.html\">{%Description%}</a>"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #EXEC TableDefs -->")});
    QStringList Files = QDir(FDir.path()).entryList(QDir::Files);
    // The sort goes by character code, where the underscore lies between capitals and small
    // letters. That puts the third table's file before index.html in the expected list.
    Files.sort();
    // The leading ../< becomes three underscores. The space, both quotes, the > and the line break
    // become one underscore each, while = and & are kept.
    const QString Safe = QStringLiteral("___b_x=_1__&_evil");
    EXPECT_EQ(SafeReportName(Evil->GetName()), Safe);
    EXPECT_EQ(Files, QStringList({QStringLiteral("ITEMS.html"), QStringLiteral("ORDERS.html"),
                                  Safe + QStringLiteral(".html"), QStringLiteral("index.html")}));
    // A name used unchanged would have climbed one level with its ../, so the folder above is
    // searched as well.
    EXPECT_TRUE(QDir(FDir.path() + QStringLiteral("/.."))
                    .entryList()
                    .filter(QStringLiteral("evil"))
                    .isEmpty());
    const QString Page = Read(Safe + QStringLiteral(".html"));
    EXPECT_TRUE(
        Page.contains(QStringLiteral("<title>../&lt;b x=&quot;1&quot;&gt;&amp;\nevil</title>")));
    // The place decides the form. The description in the title attribute has its apostrophe
    // escaped, the id takes the file-name form of the name with & as &amp;, and the text between
    // the tags shows the real name with its markup escaped.
    EXPECT_TRUE(
        Page.contains(QStringLiteral("<p title=\"a&quot;b&lt;script&gt;&#39;\" id=\"%1\">../&lt;b "
                                     "x=&quot;1&quot;&gt;&amp;\nevil</p>")
                          .arg(QStringLiteral("___b_x=_1__&amp;_evil"))));
    // In the link the file-name form is percent-encoded: = becomes %3D and & becomes %26, which
    // decodes to the name of the file on disk. In plain text the apostrophe stays as it is.
    EXPECT_TRUE(Page.contains(
        QStringLiteral("<a href=\"___b_x%3D_1__%26_evil.html\">a&quot;b&lt;script&gt;'</a>")));
}

// Sections that run themselves, each other or too many others stop the report
// with a message naming the section, before the stack or the disk runs out.
TEST_F(SchemaReport, SectionsThatRunWithoutEndAreStopped)
{
    const auto section = [](const QString &Name, const QStringList &Runs) {
        QStringList lines = {QStringLiteral("<!-- #BEGIN %1 -->").arg(Name),
                             QStringLiteral("<p>%1</p>").arg(Name)};
        for (const QString &run : Runs)
            lines.append(QStringLiteral("<!-- #EXEC %1 -->").arg(run));
        // The operator yields a reference to the local list, but the lambda's deduced return type
        // drops the reference, so the caller gets a copy.
        return lines << QStringLiteral("<!-- #END -->");
    };
    // A chain of Count sections, each running the next Times times.
    const auto chain = [&](int Count, int Times) {
        // With Count 40 and Times 2, S1 runs S2 twice, S2 runs S3 twice and so on, so the runs
        // double at each level while the depth stays at 40. With Count 120 and Times 1 there are
        // few runs, but S101 is one level too deep. Each limit is thus reached without the other.
        QStringList lines;
        for (int i = Count; i >= 1; --i)
            lines += section(QStringLiteral("S%1").arg(i),
                             i == Count ? QStringList()
                                        : QStringList(Times, QStringLiteral("S%1").arg(i + 1)));
        return lines << QStringLiteral("<!-- #EXEC S1 -->");
    };
    // B executes a in small letters, yet the message gives the defined name A. In the third case
    // the .before section runs TableDefs, which runs its .before again; the chain is reported at
    // the repeated TableDefs.before, not at the repeated TableDefs.
    const struct
    {
        QStringList Body;
        QString Message;
    } cases[] = {
        {section(QStringLiteral("Loop"), {QStringLiteral("Loop")})
             << QStringLiteral("<!-- #EXEC Loop -->"),
         QStringLiteral("Section recursion: Loop -> Loop")},
        {section(QStringLiteral("A"), {QStringLiteral("B")}) +
                 section(QStringLiteral("B"), {QStringLiteral("a")})
             << QStringLiteral("<!-- #EXEC A -->"),
         QStringLiteral("Section recursion: A -> B -> A")},
        {section(QStringLiteral("TableDefs"), {}) +
                 section(QStringLiteral("TableDefs.before"), {QStringLiteral("TableDefs")})
             << QStringLiteral("<!-- #EXEC TableDefs -->"),
         QStringLiteral("Section recursion: TableDefs -> TableDefs.before -> TableDefs -> "
                        "TableDefs.before")},
        {chain(120, 1), QStringLiteral("Section S101: sections run one another more than 100 "
                                       "levels deep")},
        {chain(40, 2), QStringLiteral("Section S1: runs more than 10000 sections for one item")},
    };
    FReport.OnGetCollection = [](TDovSection &, int &) { return true; };
    for (const auto &hostile : cases) {
        FReport.MainFile = QStringLiteral("index.html");
        try {
            Run(hostile.Body);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << hostile.Message.toStdString();
        } catch (const Exception &E) {
            EXPECT_EQ(E.Message(), hostile.Message);
        }
    }
}

} // namespace
