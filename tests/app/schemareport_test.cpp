// The "Generate Schema Documentation" dialog over the real main window: the
// standard template documents the reference schema and a large one, every
// local link of the output resolves, the diagram maps cover their tables, and
// the dialog's questions, filters and report values behave; every page passes
// the HTML5 checker (tidy).
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/largeschema.h"
#include "tests/support/schemabuilder.h"

#include "../dbdefs/referenceschema.h"
#include "app/common/objectkinds.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/reports/reportcontent.h"
#include "app/reports/schemareportform.h"
#include "app/shell/mainwindow.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/autolayout.h"
#include "diagram/shapes/tableview.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "script/reports/reportplaces.h"
#include "script/reports/schemareport.h"
#include "ui/controls/imagelist.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/support/testpaths.h"

namespace {

// A file that cannot be opened gives the same empty string as an empty file. A check that some
// text is absent would then pass for a missing page, so the page has to be shown to exist or to be
// non-empty first.
QString ReadText(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every href and src of every HTML file in Folder that is not a web address
// names a file of the folder and, after "#", an id or name in that file.
QStringList BrokenLinks(const QString &Folder)
{
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    QStringList broken;
    QHash<QString, QString> texts;
    // Keeps each file's text by name, so a page that many others link to is read once. The
    // returned reference points into the hash and holds only until the next insert, which is why
    // the text is fetched again for each use and not stored.
    const auto text = [&](const QString &Name) -> const QString & {
        auto it = texts.find(Name);
        if (it == texts.end())
            it = texts.insert(Name, ReadText(QDir(Folder).filePath(Name)));
        return *it;
    };
    const QStringList pages = QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &page : pages) {
        auto matches = link.globalMatch(text(page));
        while (matches.hasNext()) {
            QString target = matches.next().captured(1);
            // The link was taken from raw markup, where an ampersand is escaped. It must be turned
            // back before the name is looked up on disk: "a&amp;b.html" refers to the file
            // "a&b.html".
            target.replace(QLatin1String("&amp;"), QLatin1String("&"));
            if (target.startsWith(QLatin1String("http")))
                continue;
            // The target is split at the first "#" before percent decoding, so an encoded "#" in a
            // file name is not mistaken for the start of the anchor. For example "a%23b.html#c"
            // gives the file "a#b.html" and the anchor "c".
            const QString file = QUrl::fromPercentEncoding(target.section(u'#', 0, 0).toUtf8());
            const QString anchor = QUrl::fromPercentEncoding(target.section(u'#', 1).toUtf8());
            // A link such as "#top" has no file part and refers to the page it stands on.
            const QString name = file.isEmpty() ? page : file;
            // The file is checked first, since an anchor can only be looked up in a file that
            // exists. The anchor is escaped again for the search because the text searched is raw
            // markup.
            if (!QFileInfo::exists(QDir(Folder).filePath(name)))
                broken << page + QLatin1String(" -> ") + target;
            else if (!anchor.isEmpty() &&
                     !text(name).contains(
                         QStringLiteral("id=\"%1\"").arg(anchor.toHtmlEscaped())) &&
                     !text(name).contains(
                         QStringLiteral("name=\"%1\"").arg(anchor.toHtmlEscaped())))
                broken << page + QLatin1String(" -> ") + target;
        }
    }
    return broken;
}

// The HTML5 checker's warnings and errors of every HTML file in Folder.
QStringList HtmlProblems(const QString &Folder)
{
    QStringList problems;
    const QStringList pages = QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &page : pages) {
        QProcess tidy;
        // With these options tidy prints only its messages, which go to standard error, and no
        // cleaned-up page. Keeping empty elements matters because the pages use them on purpose,
        // such as the empty key cell of a table row that is styled by its class.
        tidy.start(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"),
                                            QStringLiteral("--drop-empty-elements"),
                                            QStringLiteral("no"), QDir(Folder).filePath(page)});
        // This fails when tidy cannot be started as well as when it takes over 30 seconds.
        // Returning an entry makes the callers, which expect an empty list, fail; an empty list
        // would pass pages that were never checked.
        if (!tidy.waitForFinished(30000))
            return {QStringLiteral("tidy did not run: ") + tidy.errorString()};
        const QString output = QString::fromUtf8(tidy.readAllStandardError()).trimmed();
        // Tidy ends with a code other than zero for warnings as well as errors, so either one
        // makes the page a problem.
        if (tidy.exitCode() != 0 || !output.isEmpty())
            problems << page + QLatin1String(": ") + output;
    }
    return problems;
}

// Gives each test its own profile, module, shown main window and temporary output folder, while
// the engine profiles are loaded once for the whole suite. The usual path is to build a schema,
// place its tables on the diagram if pictures matter, create a dialog with Dialog(), run it with
// Generate() and read the files through Out(). Questions are answered by handlers, so that no
// message box waits for a user.
class SchemaReportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    SchemaReportTest()
    {
        // Set before the window is created, so that a question raised while it starts up is
        // already answered.
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::Ok;
        };
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        FWindow->resize(1000, 700);
        FWindow->show();
        // A constructor cannot use the ASSERT macros, because they return from the function, so
        // this is an EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        // The options are set before any test builds its dialog. They send the output to the
        // temporary folder and keep a run from making a help file or opening the result.
        AppOptions()->FReportOutputDir = FOutput.path();
        AppOptions()->FReportCHM = false;
        AppOptions()->FReportOpenWhenDone = false;
        AppOptions()->FReportShowEmptyCollection = false;
        AppOptions()->FReportShowDetailProps = false;
    }
    ~SchemaReportTest() override
    {
        // Replaced before the window closes, because closing can raise a question about the
        // changed schema. It is then answered with No and not with the Ok used during the test.
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        FWindow->close();
    }

    TDatabaseSchema *Schema() const { return FModule->DatabaseSchema(); }
    TfrmDiagram *Editor() const
    {
        // Gives null when no diagram editor is open, so callers check it before use.
        return qobject_cast<TfrmDiagram *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
    }
    void BuildReference()
    {
        // A failing ASSERT leaves only this helper; the calling test runs on with whatever has
        // been built so far.
        const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
        ASSERT_TRUE(profile);
        // Both texts contain comparison signs that are special in HTML. The pages must show them
        // escaped, so "O.QTY < 10" is looked for as "O.QTY &lt; 10".
        TReferenceTexts texts;
        texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O "
                                    "JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID WHERE O.QTY < 10");
        texts.Procedure = QStringLiteral("CREATE PROCEDURE P_ORDER_COUNT AS SELECT COUNT(*) "
                                         "FROM ORDERS WHERE QTY <> 0");
        BuildReferenceSchema(*Schema(), *profile, texts);
        // The report folder is named after the schema, and Out() has "Shop" built into its path. A
        // test that reads files through Out() needs this name.
        Schema()->SetSchemaName(QStringLiteral("Shop"));
    }
    void PlaceAllTables()
    {
        ASSERT_NE(Editor(), nullptr);
        // The tables have to be on the page before the layout can arrange them. The new boxes are
        // expected on the first page, the one that is laid out.
        Editor()->AddAllTables();
        AutoLayoutTables(FModule->Diagram()->Pages(0));
    }
    // A dialog over ReportsDir, filled, with the output in FOutput.
    std::unique_ptr<TfrmSchemaReport> Dialog(const QString &ReportsDir = {})
    {
        auto dialog = std::make_unique<TfrmSchemaReport>(
            FModule.get(), ReportsDir.isEmpty() ? TestPaths::Built("ReportsFolder") : ReportsDir,
            FWindow.get());
        dialog->Fill();
        // Records the question and answers it with FConfirm at the moment of asking, so a test can
        // change the answer between two runs of the same dialog.
        dialog->OnConfirm = [this](const QString &Text) {
            FAsked << Text;
            return FConfirm;
        };
        dialog->OnInform = [this](const QString &Text) { FInformed << Text; };
        return dialog;
    }
    // Next, then Generate.
    void Generate(TfrmSchemaReport *Dialog)
    {
        // One handler serves both steps: the first call moves to the options page and the second
        // writes the files. This expects a dialog that is still on its first page; once it is on
        // the options page, a single call generates.
        Dialog->GenerateClick();
        Dialog->GenerateClick();
    }
    // Keeps the output for a look when ORVANE_GRAB_DIR names a folder.
    void Keep(const QString &Name, const QString &Folder) const
    {
        const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
        if (folder.isEmpty())
            return;
        const QString target = QDir(folder).filePath(Name);
        // The old folder is removed first because QFile::copy does not overwrite. Without this,
        // files of an earlier run would stay and be taken for new ones.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        for (const QString &file : QDir(Folder).entryList(QDir::Files))
            QFile::copy(QDir(Folder).filePath(file), QDir(target).filePath(file));
    }
    QString Out(const QString &Name) const
    {
        // An empty name gives the report folder itself with a trailing slash, the form in which
        // the dialog's messages name it.
        return FOutput.path() + QStringLiteral("/Shop/") + Name;
    }
    // A template folder "Mini" whose template is Body under a short header.
    QString MiniTemplate(const QStringList &Body)
    {
        // The description names mini.html as the template, and the part of that file after the
        // header mark is what the test supplies. The result is the folder above "Mini", because
        // the dialog takes a folder of template folders. The second file is flushed when it goes
        // out of scope on return, before a dialog reads it.
        QDir(FTemplates.path()).mkpath(QStringLiteral("Mini"));
        QFile ddt(FTemplates.filePath(QStringLiteral("Mini/report.ddt")));
        EXPECT_TRUE(ddt.open(QIODevice::WriteOnly));
        ddt.write("[General]\nDescription=Mini\n[Files]\nTemplate=mini.html\n");
        ddt.close();
        QFile html(FTemplates.filePath(QStringLiteral("Mini/mini.html")));
        EXPECT_TRUE(html.open(QIODevice::WriteOnly));
        html.write(
            (QStringList{QStringLiteral("<!-- #END HEADER -->")} + Body).join(u'\n').toUtf8());
        return FTemplates.path();
    }

    // Static because the suite's set-up and tear-down run without a test object; it owns the
    // engine profiles that all the tests share.
    static inline TComponent ProfileOwner{nullptr};
    // Members are built in this order and destroyed in reverse. The profile must come before the
    // module that is created from it, and the module before the window that uses it.
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule = std::make_unique<TdmSchema>(FTest.Profile.get());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    QTemporaryDir FOutput;
    QTemporaryDir FTemplates;
    QObject FAnswers;
    QStringList FAsked;
    QStringList FInformed;
    bool FConfirm = true;
};

TEST_F(SchemaReportTest, TheFileMenuOpensTheDialog)
{
    QAction *action = FWindow->FindCommand(QStringLiteral("actReport"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Generate Documentation..."));
    bool inFileMenu = false;
    for (QAction *menu : FWindow->menuBar()->actions())
        if (menu->menu() && menu->menu()->objectName() == QLatin1String("mnuFile"))
            inFileMenu = menu->menu()->actions().contains(action);
    EXPECT_TRUE(inFileMenu);
    QString caption;
    // Has to be armed before the trigger, which does not return until the modal dialog is closed.
    // The timer fires inside the dialog's own event loop, notes the title and closes it. If no
    // modal window is up by then, the caption stays empty and the check fails.
    QTimer::singleShot(50, [&caption] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    action->trigger();
    EXPECT_EQ(caption, QStringLiteral("Generate Schema Documentation"));
}

TEST_F(SchemaReportTest, TheReferenceSchemaIsDocumentedWithWorkingLinksAndMaps)
{
    BuildReference();
    PlaceAllTables();
    auto dialog = Dialog();
    auto *pages = dialog->findChild<QTabWidget *>();
    const QString grabs = qEnvironmentVariable("ORVANE_GRAB_DIR");
    dialog->show();
    if (!grabs.isEmpty())
        dialog->grab().save(QDir(grabs).filePath(QStringLiteral("reportdialog1.png")));
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("lblDescription"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "Standard HTML documentation: an index of the schema, one page")));
    // Next moves to the options page and writes nothing.
    dialog->GenerateClick();
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(QFileInfo::exists(Out(QString())));
    EXPECT_FALSE(dialog->findChild<QLineEdit *>(QStringLiteral("edReportName"))->isEnabled());
    if (!grabs.isEmpty())
        dialog->grab().save(QDir(grabs).filePath(QStringLiteral("reportdialog2.png")));
    dialog->GenerateClick();
    ASSERT_TRUE(QFileInfo::exists(Out(QStringLiteral("index.html"))));
    // The report folder did not exist before this run, so there was nothing to confirm. The later
    // run into the same folder is the one that asks.
    EXPECT_TRUE(FAsked.isEmpty());

    // The template's style sheet is copied, its description is not.
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("style.css"))));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("report.ddt"))));
    const QString orders = ReadText(Out(QStringLiteral("tbl_ORDERS.html")));
    EXPECT_TRUE(orders.contains(QStringLiteral("<title>ORDERS</title>")));
    EXPECT_TRUE(orders.contains(QStringLiteral("<a href=\"tbl_CUSTOMERS.html\">CUSTOMERS</a>")));
    EXPECT_TRUE(orders.contains(QStringLiteral("FK_ORDERS_CUSTOMERS")));
    EXPECT_TRUE(orders.contains(QStringLiteral("NOT NULL")));
    EXPECT_TRUE(orders.contains(QStringLiteral("<td class=\"key flag-True\"></td>")));
    // The closing tags at the very end show that the page was written out completely.
    EXPECT_TRUE(orders.trimmed().endsWith(QStringLiteral("</body></html>")));
    const QString customers = ReadText(Out(QStringLiteral("tbl_CUSTOMERS.html")));
    EXPECT_TRUE(customers.contains(QStringLiteral("Referenced by")));
    EXPECT_TRUE(customers.contains(QStringLiteral("<a href=\"tbl_ORDERS.html\">ORDERS</a>")));
    EXPECT_TRUE(customers.contains(QStringLiteral("IX_CUSTOMERS_NAME")));
    EXPECT_TRUE(ReadText(Out(QStringLiteral("tbl_PRODUCTS.html")))
                    .contains(QStringLiteral("PRICE &gt;= 0")));
    EXPECT_TRUE(ReadText(Out(QStringLiteral("view_V_ORDERS.html")))
                    .contains(QStringLiteral("WHERE O.QTY &lt; 10")));
    EXPECT_TRUE(ReadText(Out(QStringLiteral("proc_P_ORDER_COUNT.html")))
                    .contains(QStringLiteral("QTY &lt;&gt; 0")));
    const QString index = ReadText(Out(QStringLiteral("index.html")));
    EXPECT_TRUE(index.contains(QStringLiteral("<h1>Shop</h1>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"diagram_0.html\">")));
    EXPECT_EQ(BrokenLinks(Out(QString())), QStringList());
    EXPECT_EQ(HtmlProblems(Out(QString())), QStringList());
    Keep(QStringLiteral("reference"), Out(QString()));

    // The diagram page: its picture and a map area over every table box.
    TDiagramPage *page = FModule->Diagram()->Pages(0);
    const QImage picture(Out(QStringLiteral("Diagram0.png")));
    ASSERT_FALSE(picture.isNull());
    const QString diagram = ReadText(Out(QStringLiteral("diagram_0.html")));
    EXPECT_TRUE(diagram.contains(QStringLiteral("usemap=\"#map0\"")));
    EXPECT_TRUE(diagram.contains(QStringLiteral("<map name=\"map0\">")));
    const TRect used = page->GetUsedRect();
    int boxes = 0;
    for (int i = 0; i < page->GetObjectCount(); ++i) {
        auto *view = qobject_cast<TDiagramTableView *>(page->GetObject(i));
        if (!view)
            continue;
        ++boxes;
        // Moves the box from page coordinates to picture coordinates, where the used area starts
        // 16 pixels in from the edge. With used.Left at 100, a box at 130 lies at 130 + 16 - 100 =
        // 46 in the picture.
        const TRect box = view->GetBoundsRect().Offset(16 - used.Left, 16 - used.Top);
        // Captures left, top, right and bottom of the area that links to this table's page. The
        // area may be larger than the box but must enclose it, so the first two are compared as at
        // most and the last two as at least.
        const QRegularExpression area(
            QStringLiteral("coords=\"(\\d+),(\\d+),(\\d+),(\\d+)\" href=\"tbl_%1\\.html#tbl_%1\"")
                .arg(view->GetTable()->GetName()));
        const QRegularExpressionMatch match = area.match(diagram);
        ASSERT_TRUE(match.hasMatch()) << view->GetTable()->GetName().toStdString();
        EXPECT_LE(match.captured(1).toInt(), box.Left);
        EXPECT_LE(match.captured(2).toInt(), box.Top);
        EXPECT_GE(match.captured(3).toInt(), box.Right);
        EXPECT_GE(match.captured(4).toInt(), box.Bottom);
        EXPECT_LE(box.Right, picture.width());
        EXPECT_LE(box.Bottom, picture.height());
    }
    // The count also guards the loop above, which would pass without checking anything if the page
    // held no table boxes.
    EXPECT_EQ(boxes, Schema()->GetTableDefs()->Count() - 1); // the view has no fields of its own

    // A second run asks before writing into the folder; No changes nothing.
    QFile::remove(Out(QStringLiteral("index.html")));
    // The index was deleted just above while its folder still stands. The folder brings up the
    // question, and the index that is still missing afterwards shows that a refused run wrote
    // nothing.
    FConfirm = false;
    // One call is enough here, since the dialog has stayed on its options page.
    dialog->GenerateClick();
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FAsked[0], QStringLiteral("Directory \"%1\" already exists.\r\nSome files in this "
                                        "directory will be overridden.\r\nContinue ?")
                             .arg(Out(QString())));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("index.html"))));
}

TEST_F(SchemaReportTest, UncheckedKindsLeaveTheirSectionsEmpty)
{
    BuildReference();
    auto dialog = Dialog();
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("tvObjects"));
    // The search is recursive because findItems otherwise looks only at the top level. Expecting
    // exactly one match makes sure that the node unchecked next is the only one with this caption.
    const QList<QTreeWidgetItem *> fields =
        tree->findItems(QStringLiteral("Fields"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(fields.size(), 1);
    fields[0]->setCheckState(0, Qt::Unchecked);
    Generate(dialog.get());
    const QString orders = ReadText(Out(QStringLiteral("tbl_ORDERS.html")));
    // Checked first because a missing page would also lack the Columns heading. The index section
    // that must remain shows that only the unchecked kind was dropped.
    EXPECT_FALSE(orders.isEmpty());
    EXPECT_FALSE(orders.contains(QStringLiteral("<h2>Columns</h2>")));
    EXPECT_TRUE(orders.contains(QStringLiteral("Keys and indexes")));
}

TEST_F(SchemaReportTest, EachKindNodeShowsThePictureOfItsCollection)
{
    auto dialog = Dialog();
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("tvObjects"));
    TDatabaseSchema *schema = FModule->DatabaseSchema();
    // The schema is empty here, so a table of its own supplies the field, index and trigger
    // collections. They serve only to look up the picture that belongs to each kind.
    const TTableDefinition table;
    const std::pair<const char *, const QObject *> nodes[] = {
        {"Tables", schema->GetTableDefs()},
        {"Fields", table.GetFieldDefs()},
        {"Indices", table.GetIndexDefs()},
        {"Triggers", table.GetTriggers()},
        {"Views", schema->GetViewDefs()},
        {"Stored procedures", schema->GetStoredProcs()},
        {"Custom objects", schema->GetCustomObjects()},
        {"Diagram", FModule->Diagram()}};
    for (const auto &[caption, collection] : nodes) {
        const QList<QTreeWidgetItem *> found =
            tree->findItems(QString::fromLatin1(caption), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption;
        // Compared as images because QPixmap has no equality operator.
        EXPECT_EQ(found[0]->icon(0).pixmap(16).toImage(),
                  FModule->SchemaIcons()->GetImage(GetObjectImageIndex(collection)).toImage())
            << caption;
    }
}

TEST_F(SchemaReportTest, TheKindCaptionsFitTheTreeAtTheSmallestDialogSize)
{
    // The second round enlarges the font by 1.6, so a width that was fixed for the normal font
    // would show up as too narrow. The font is set before Fill, so the tree is filled with the
    // larger size already in force.
    for (const qreal scale : {1.0, 1.6}) {
        auto dialog = std::make_unique<TfrmSchemaReport>(
            FModule.get(), TestPaths::Built("ReportsFolder"), FWindow.get());
        QFont font = dialog->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        dialog->setFont(font);
        dialog->Fill();
        dialog->show();
        // Asking for one pixel makes the dialog stop at its minimum size. The events are processed
        // afterwards so that the layout has settled before anything is measured.
        dialog->resize(1, 1);
        QApplication::processEvents();
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("tvObjects"));
        // The cast is needed because QTreeView makes this method protected, while it is public in
        // QAbstractItemView.
        const int needed = static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0);
        // Both widths count: a wide column in a narrower viewport would still hide the end of a
        // caption.
        EXPECT_GE(tree->viewport()->width(), needed) << scale;
        EXPECT_GE(tree->columnWidth(0), needed) << scale;
        // QRect::right() is left + width - 1, hence the -1 in the sum. A caption 50 pixels wide
        // that starts at 20 needs a right edge of at least 69.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            EXPECT_GE(tree->visualItemRect(*it).right(),
                      tree->visualItemRect(*it).left() - 1 +
                          tree->fontMetrics().horizontalAdvance((*it)->text(0)))
                << (*it)->text(0).toStdString() << " at " << scale;
        if (const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR"); !folder.isEmpty())
            dialog->grab().save(QDir(folder).filePath(QStringLiteral("report-%1.png").arg(scale)));
    }
}

TEST_F(SchemaReportTest, ReportValuesOfTheDocument)
{
    BuildReference();
    // Pages are numbered from zero, so this second page must come out as Diagram1.png with its own
    // title.
    FModule->Diagram()->AddPage(QStringLiteral("Second"));
    TRelationship *fk = Schema()->GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    ASSERT_NE(fk, nullptr);
    // A section between BEGIN and END is only defined there and is run by the EXEC line with its
    // name. The form with "=" is evaluated as an expression, so ORDERS becomes "ORDERS!", while
    // the form without it inserts a value by name.
    const QString reports = MiniTemplate(
        {QStringLiteral("<!-- #BEGIN TableDefs -->"), QStringLiteral("<p>{%=Name + '!'%}</p>"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #BEGIN Diagrams -->"),
         QStringLiteral("<img src=\"{%ImageFile%}\" alt=\"{%PageTitle%}\">"),
         QStringLiteral("<!-- #END -->"), QStringLiteral("<!-- #EXEC TableDefs -->"),
         QStringLiteral("<!-- #EXEC Diagrams -->")});
    auto dialog = Dialog(reports);
    dialog->findChild<QCheckBox *>(QStringLiteral("cbAutoName"))->setChecked(false);
    dialog->findChild<QLineEdit *>(QStringLiteral("edReportName"))->clear();
    Generate(dialog.get());
    // An empty name box names the folder after the schema.
    const QString index = ReadText(Out(QStringLiteral("index.html")));
    EXPECT_TRUE(index.contains(QStringLiteral("<p>ORDERS!</p>"))) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("<img src=\"Diagram1.png\" alt=\"Second\">")));
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("Diagram1.png"))));

    struct Case
    {
        TDetailCardinality Cardinality;
        bool Optional;
        QString Text;
    };
    // The texts the relationship page lists for the same settings: a master
    // record that is not optional is exactly one.
    for (const Case &c : {Case{dcMany, false, QStringLiteral("0..N : 1")},
                          Case{dcMany, true, QStringLiteral("0..N : 0..1")},
                          Case{dcOne, false, QStringLiteral("0..1 : 1")},
                          Case{dcOne, true, QStringLiteral("0..1 : 0..1")},
                          Case{dcLogical, true, QStringLiteral("Logical * : *")}}) {
        // Content is asked directly, with no new report, and must read the relationship as it is
        // at the time of the call. The detail side stands left of the colon: for dcMany the
        // optional flag changes only the right side, from "1" to "0..1".
        fk->SetDetailCardinality(c.Cardinality);
        fk->SetMasterRecordOptional(c.Optional);
        QString value;
        bool markup = false;
        EXPECT_TRUE(
            dialog->Content->GetValue(fk, QStringLiteral("DetailCardinality"), value, markup));
        EXPECT_EQ(value, c.Text);
    }
}

TEST_F(SchemaReportTest, GeneratingSaysWhereTheFilesWentAndKeepsTheDialogOpen)
{
    BuildReference();
    // The dialog as the program shows it, telling with its own message box.
    TfrmSchemaReport dialogShown(FModule.get(), TestPaths::Built("ReportsFolder"), FWindow.get());
    TfrmSchemaReport *dialog = &dialogShown;
    dialog->Fill();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("btnGenerate"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("Generate"));
    QString told;
    // Must be set up before the click that generates, because that click does not return until the
    // message box is closed. The text is copied before the box is accepted.
    AnswerModal(&FAnswers, [&told](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            told = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(Out(QStringLiteral("index.html"))));
    EXPECT_EQ(told, SReportDone.arg(QDir::toNativeSeparators(FOutput.path() + "/Shop/")));
    // Not covered by the check above: if the message had no place for the folder, both sides there
    // would be equal and the path would still be absent.
    EXPECT_TRUE(told.contains(FOutput.path())) << told.toStdString();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SchemaReportTest, MissingTemplateDescriptionIsReported)
{
    const QString reports = MiniTemplate({});
    // Removing the file again leaves a "Mini" folder without a description. Dialog() must still be
    // able to fill itself from such a folder, as the error is expected only when the report is
    // run.
    QFile::remove(FTemplates.filePath(QStringLiteral("Mini/report.ddt")));
    auto dialog = Dialog(reports);
    QString shown;
    // This error is shown in a real message box and not through OnInform, so a timer set before
    // the blocking call reads and closes it.
    QTimer::singleShot(50, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    Generate(dialog.get());
    EXPECT_EQ(shown,
              QStringLiteral("Description report file \"%1/Mini/report.ddt\" does not exist.")
                  .arg(reports));
}

TEST_F(SchemaReportTest, HostileNamesStayInTheFolderAndOutOfTheMarkup)
{
    // Joins a step up the folder tree, a tag, a quote, an ampersand and a line break in one name.
    // As a file name it must be changed, and as page text it must be escaped.
    const QString hostile = QStringLiteral("../<i>\"&\nx");
    TTableDefinition *table = AddKeyedTable(*Schema(), hostile);
    table->SetDescription(QStringLiteral("<script>alert(1)</script> & \"quoted\"\nsecond line"));
    AddField(table, QStringLiteral("a<b"), ftString, 10)
        ->SetDescription(QStringLiteral("x\" onclick=\"y"));
    AddKeyedTable(*Schema(), QStringLiteral("../../escape"));
    Schema()->SetSchemaName(QStringLiteral("../Shop"));
    PlaceAllTables();
    auto dialog = Dialog();
    Generate(dialog.get());
    // The report folder and every file stay inside the output folder.
    QStringList made;
    for (QDirIterator it(FOutput.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        made << QDir(FOutput.path()).relativeFilePath(it.next());
    // The expected paths are built with the same SafeReportName, and the next line pins one result
    // by hand, so "../Shop" must give the single folder name "__Shop".
    const QString report = SafeReportName(QStringLiteral("../Shop"));
    EXPECT_EQ(report, QStringLiteral("__Shop"));
    EXPECT_TRUE(made.contains(report + QStringLiteral("/index.html")));
    EXPECT_TRUE(made.contains(report + QStringLiteral("/tbl_") +
                              SafeReportName(QStringLiteral("../../escape")) +
                              QStringLiteral(".html")));
    EXPECT_FALSE(QFileInfo::exists(FOutput.path() + QStringLiteral("/../escape.html")));
    // This is where the output folder joined with the unchanged schema name would lead.
    EXPECT_FALSE(QFileInfo::exists(FOutput.path() + QStringLiteral("/../Shop")));
    // Out() cannot be used in this test, because the folder is "__Shop" and not "Shop".
    const QString folder = FOutput.path() + u'/' + report;
    EXPECT_EQ(BrokenLinks(folder), QStringList());
    EXPECT_EQ(HtmlProblems(folder), QStringList());
    const QString page =
        ReadText(folder + QStringLiteral("/tbl_%1.html").arg(SafeReportName(hostile)));
    // The checks after this one look for text that must be absent and would pass on an empty page.
    // On failure the list of files made shows which name was used instead.
    ASSERT_FALSE(page.isEmpty()) << made.join(u' ').toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<i>")));
    // An unescaped quote in the field's description would end an attribute value and let the rest
    // be read as a new attribute.
    EXPECT_FALSE(page.contains(QStringLiteral("\" onclick")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quoted&quot;")));
    // Only the folder name is altered. The title still shows the schema name as it was given,
    // since it has no character that needs escaping.
    EXPECT_TRUE(ReadText(folder + QStringLiteral("/index.html"))
                    .contains(QStringLiteral("<title>../Shop</title>")));
    Keep(QStringLiteral("hostile"), folder);
}

TEST_F(SchemaReportTest, TheHelpProjectIsCompiledIntoAHelpFile)
{
    BuildReference();
    PlaceAllTables();
    auto dialog = Dialog();
    dialog->findChild<QCheckBox *>(QStringLiteral("cbCHM"))->setChecked(true);
    EXPECT_TRUE(dialog->findChild<QLineEdit *>(QStringLiteral("edCompiler"))->isEnabled());
    Generate(dialog.get());
    // With the help file wanted, the main file of the report is the compiled help and no longer
    // index.html.
    EXPECT_EQ(dialog->Report->MainFile, Out(QStringLiteral("index.chm")));
    // Existence alone would not do: the size rules out an empty or barely started file.
    EXPECT_GT(QFileInfo(Out(QStringLiteral("index.chm"))).size(), 1000);
    const QString project = ReadText(Out(QStringLiteral("index.hhp")));
    // The fragment starts at the section heading, so it fixes the first three entries and their
    // order. The line ends must be the carriage return and line feed pair.
    EXPECT_TRUE(project.contains(
        QStringLiteral("\r\n[FILES]\r\nDiagram0.png\r\ndiagram_0.html\r\nindex.html\r\n")));
    EXPECT_TRUE(ReadText(Out(QStringLiteral("index.hhc")))
                    .contains(QStringLiteral("<param name=\"Local\" value=\"tbl_ORDERS.html\">")));
    // The constructor of the fixture had switched this off, so the dialog must have written its
    // check box back to the options. It is reset so that the setting does not outlast the test.
    EXPECT_TRUE(AppOptions()->FReportCHM);
    AppOptions()->FReportCHM = false;
}

TEST_F(SchemaReportTest, ALargeSchemaIsDocumented)
{
    BuildLargeSchema(*Schema(), 500);
    Schema()->SetSchemaName(QStringLiteral("Shop"));
    auto dialog = Dialog();
    Generate(dialog.get());
    // There must be one page per table. Two tables whose names led to the same file name would
    // overwrite each other and bring the count below 500.
    EXPECT_EQ(QDir(Out(QString())).entryList({QStringLiteral("tbl_*.html")}, QDir::Files).size(),
              500);
    EXPECT_EQ(BrokenLinks(Out(QString())), QStringList());
    Keep(QStringLiteral("large"), Out(QString()));
}

} // namespace
