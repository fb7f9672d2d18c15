// The diagram editor window in the real main window: zoom box, export by
// extension, drawn links, properties, placing and dropping schema objects,
// and a whole session from a new document to a reopened file.
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/largeschema.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

#include "../dbdefs/referenceschema.h"
#include "app/common/dragobject.h"
#include "app/common/helpfile.h"
#include "app/common/objectkinds.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/schemaactions.h"
#include "app/options/filedialogs.h"
#include "app/pages/tables/relationprops.h"
#include "app/shell/mainwindow.h"
#include "app/shell/printsetup.h"
#include "app/tree/schematreeview.h"

#include "diagram/dialogs/addrelation.h"
#include "diagram/dialogs/addtodiagram.h"
#include "diagram/dialogs/pagedialog.h"
#include "diagram/dialogs/relationfields.h"
#include "diagram/document/diagram.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "diagram/view/dragcursors.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <algorithm>
#include <functional>

namespace {

class DiagramEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    DiagramEditorTest()
    {
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::Ok;
        };
        FWindow->resize(1000, 700);
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        CloseStartPage(FModule.get());
        FForm = qobject_cast<TfrmDiagram *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
    }
    ~DiagramEditorTest() override
    {
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        FWindow->close();
    }

    // Answers the next modal window that opens; an answer still waiting ends
    // with the test.
    void AnswerModal(std::function<void(QWidget *)> Answer)
    {
        ::AnswerModal(&FAnswers, std::move(Answer));
    }
    // The text of the error box a command shows, closed by the answer.
    void AnswerErrorBox(QString &Text)
    {
        AnswerModal([&Text](QWidget *Modal) {
            if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
                Text = box->text();
                box->accept();
            }
        });
    }
    TDatabaseSchema *Schema() const { return FModule->DatabaseSchema(); }
    TDiagramPage *Page() const { return FForm->GetPage(); }
    TDiagramControl *View() const { return FForm->DiagramControl(); }
    void Idle() { QTest::qWait(20); }
    void Keep(QWidget *Widget, const QString &Name)
    {
        const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            Widget->grab().save(QDir(folder).filePath(Name));
    }
    // Two keyed tables A and B.
    void AddTwoTables()
    {
        AddTable(*Schema(), QStringLiteral("A"), {QStringLiteral("ID"), QStringLiteral("B_ID")},
                 QStringLiteral("ID"));
        AddTable(*Schema(), QStringLiteral("B"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    }
    TDiagramObject *Place(const QString &Table, QPoint Point)
    {
        bool existed = false;
        return FForm->AddTableView(Schema()->FindTable(Table), Point, true, false, existed);
    }
    // Chooses a command of one of the main window's menus with the mouse.
    void ChooseFromMenu(const char *Menu, QAction *Command)
    {
        QMenuBar *bar = FWindow->menuBar();
        auto *menu = FWindow->findChild<QMenu *>(QString::fromLatin1(Menu));
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        ASSERT_TRUE(menu->actions().contains(Command));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Command).center());
    }
    // Chooses a command of the diagram editor from the Diagram menu.
    void ChooseFromDiagramMenu(const char *Action)
    {
        ChooseFromMenu("mnuDiagram", FForm->Action(QString::fromLatin1(Action)));
    }
    // Answers the dialog "Add to diagram" as a user does: types Filter,
    // chooses every listed table with Ctrl+A and clicks OK.
    void AnswerAddToDiagram(const QString &Filter = QString())
    {
        AnswerModal([Filter](QWidget *Modal) {
            auto *dialog = qobject_cast<TfrmAddToDiagram *>(Modal);
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->edtFilter, Filter);
            dialog->lvTables->setFocus();
            QTest::keyClick(dialog->lvTables, Qt::Key_A, Qt::ControlModifier);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
    // A shape's bounds, "[left,top,right,bottom]".
    static QString Bounds(const TDiagramObject *Shape)
    {
        const TRect r = Shape->GetBoundsRect();
        return QStringLiteral("[%1,%2,%3,%4]").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    }
    // A line: the tables it joins, its bounds and the points of its three segments.
    static QString Route(const TDiagramRelation *Line)
    {
        QString route = QStringLiteral("%1>%2 ").arg(Line->GetSrcTableView()->GetTableName(),
                                                     Line->GetDestTableView()->GetTableName()) +
                        Bounds(Line);
        for (const QPoint &p : Line->PagePoints())
            route += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        return route;
    }
    // Every line of the page in z-order.
    QStringList LineRoutes() const
    {
        QStringList routes;
        for (int i = 0; i < Page()->GetObjectCount(); ++i)
            if (auto *line = qobject_cast<TDiagramRelation *>(Page()->GetObject(i)))
                routes << Route(line);
        return routes;
    }
    // The page's bounds, then every shape of the page in z-order: a table
    // box by its table and bounds, a line by its route.
    QStringList PageShapes() const
    {
        const TRect page = Page()->GetPageRect();
        QStringList shapes{QStringLiteral("page %1,%2").arg(page.Right).arg(page.Bottom)};
        for (int i = 0; i < Page()->GetObjectCount(); ++i) {
            TDiagramObject *shape = Page()->GetObject(i);
            if (auto *line = qobject_cast<TDiagramRelation *>(shape))
                shapes << Route(line);
            else if (auto *view = qobject_cast<TDiagramTableView *>(shape))
                shapes << view->GetTableName() + QLatin1Char(' ') + Bounds(view);
        }
        return shapes;
    }
    // Scrolled to the shape, right-clicks it in the view and chooses the
    // command from a submenu of the pop-up menu with the keyboard.
    void ChooseFromPopupMenu(TDiagramObject *Shape, const QString &Submenu, const char *Action)
    {
        View()->ScrollIntoView(Shape);
        ChooseFromDiagramPopupMenu(
            FForm, View()->ConvertPoint({Shape->GetLeft() + 10, Shape->GetTop() + 10}, false),
            Submenu, FForm->Action(QString::fromLatin1(Action)));
    }
    QPoint ClientCenter(TDiagramObject *Shape) const
    {
        const TRect bounds = Shape->GetBoundsRect();
        return View()->ConvertPoint({(bounds.Left + bounds.Right) / 2, bounds.Top + 10}, false);
    }
    // Draws a link with the mouse from one shape to another.
    void DrawLink(TDiagramObject *From, TDiagramObject *To)
    {
        QWidget *viewport = View()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, ClientCenter(From));
        QTest::mouseMove(viewport, ClientCenter(To));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, ClientCenter(To));
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule = std::make_unique<TdmSchema>(FTest.Profile.get());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    TfrmDiagram *FForm = nullptr;
    QObject FAnswers;
};

} // namespace

TEST(DiagramZoomText, LeadingDigitsGiveTheZoom)
{
    const struct
    {
        const char *Text;
        int Current;
        int Zoom;
    } cases[] = {{"250 %", 100, 250}, {"75%", 100, 75}, {"x50", 120, 120},
                 {"", 55, 100},       {"%", 80, 80},    {"1000", 100, 1000}};
    for (const auto &c : cases)
        EXPECT_EQ(ZoomFromText(QString::fromLatin1(c.Text), c.Current), c.Zoom) << c.Text;
}

TEST_F(DiagramEditorTest, ANewDocumentOpensOnItsNewPage)
{
    ASSERT_NE(FForm, nullptr);
    ASSERT_EQ(FModule->Diagram()->PageCount(), 1);
    EXPECT_EQ(Page(), FModule->Diagram()->Pages(0));
    EXPECT_EQ(FForm->windowTitle(), Page()->GetPageName());
    EXPECT_EQ(FModule->GetActiveDiagramPage(), Page());
    EXPECT_EQ(FForm->GetImageIndex(), 33);
    EXPECT_FALSE(FModule->Modified());
    EXPECT_TRUE(TfrmDiagram::CanEditClass(&TDiagramPage::staticMetaObject));
    EXPECT_FALSE(TfrmDiagram::CanEditClass(&TDiagram::staticMetaObject));
    EXPECT_EQ(FForm->Action(QStringLiteral("actZoomToFit"))->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(FForm->Action(QStringLiteral("actDrop"))->text(), QStringLiteral("Drop object..."));
    EXPECT_EQ(FForm->ZoomBox()->count(), 8);
    EXPECT_EQ(FForm->ZoomBox()->currentText(), QStringLiteral("100%"));
}

TEST_F(DiagramEditorTest, TheZoomBoxSetsThePageZoom)
{
    QComboBox *box = FForm->ZoomBox();
    const struct
    {
        const char *Text;
        int Zoom;
    } cases[] = {{"250 %", 250}, {"abc", 250}, {"", 100}, {"40%", 40}, {"900", 500}};
    for (const auto &c : cases) {
        box->setEditText(QString::fromLatin1(c.Text));
        FForm->ApplyZoomText();
        EXPECT_EQ(Page()->GetZoom(), c.Zoom) << c.Text;
        EXPECT_EQ(box->currentText(), QString::number(c.Zoom) + QLatin1Char('%'));
    }
    FForm->Action(QStringLiteral("actZoomIn"))->trigger();
    EXPECT_EQ(Page()->GetZoom(), 500);
    FForm->Action(QStringLiteral("actZoomOut"))->trigger();
    EXPECT_EQ(Page()->GetZoom(), 490);
    FForm->Action(QStringLiteral("actZoom100"))->trigger();
    EXPECT_EQ(Page()->GetZoom(), 100);
}

TEST_F(DiagramEditorTest, ExportChoosesTheWriterByExtension)
{
    AddTwoTables();
    Place(QStringLiteral("A"), {-1, -1});
    const QDir folder(FTest.Folder.path());
    FForm->ExportPageTo(folder.filePath(QStringLiteral("page.HtM")));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("page.png"))));
    QFile html(folder.filePath(QStringLiteral("page.HtM")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray page = html.readAll();
    EXPECT_TRUE(page.contains("src=\"page.png\""));
    // Exported alone, the picture's areas name their tables and open nothing.
    EXPECT_TRUE(page.contains("alt=\"Table A\""));
    EXPECT_FALSE(page.contains("href=")) << page.toStdString();
    // .html is a web page too; .emf the enhanced metafile.
    FForm->ExportPageTo(folder.filePath(QStringLiteral("web.html")));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("web.png"))));
    QFile web(folder.filePath(QStringLiteral("web.html")));
    ASSERT_TRUE(web.open(QIODevice::ReadOnly));
    EXPECT_TRUE(web.readAll().contains("<map"));
    FForm->ExportPageTo(folder.filePath(QStringLiteral("page.emf")));
    QFile emf(folder.filePath(QStringLiteral("page.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    // An enhanced metafile: the header record (type 1) with the " EMF" signature.
    const QByteArray head = emf.read(44);
    EXPECT_EQ(head.at(0), 1);
    EXPECT_EQ(head.mid(40, 4), QByteArray(" EMF"));
    // An extension that names no picture is refused and nothing is written.
    EXPECT_THROW(FForm->ExportPageTo(folder.filePath(QStringLiteral("page.txt"))), Exception);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("page.txt"))));
    FForm->ExportPageTo(folder.filePath(QStringLiteral("page.bmp")));
    QFile bmp(folder.filePath(QStringLiteral("page.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(bmp.read(2), QByteArray("BM"));
    // The export command offers the file dialog with PNG; Cancel writes nothing.
    TFileDialogSetup asked;
    FForm->OnSelectFile = [&asked](const TFileDialogSetup &Setup) {
        asked = Setup;
        return QString();
    };
    FForm->Action(QStringLiteral("actExportAs"))->trigger();
    EXPECT_EQ(asked.Title, QStringLiteral("Export Diagram As"));
    EXPECT_TRUE(asked.Filter.startsWith(QStringLiteral("Enhanced Metafile|*.emf|")));
}

// A table deleted outside the diagram, as the schema tree deletes it, takes
// its box with it; the other table's box stays on its table.
TEST_F(DiagramEditorTest, ATableDeletedOutsideTheDiagramTakesItsBoxWithIt)
{
    AddTwoTables();
    ASSERT_NE(Place(QStringLiteral("A"), QPoint(40, 40)), nullptr);
    ASSERT_NE(Place(QStringLiteral("B"), QPoint(240, 40)), nullptr);
    Idle();
    ASSERT_TRUE(
        FModule->DeleteObject(Schema()->FindTable(QStringLiteral("A")), false, true, true, true));
    QList<TDiagramTableView *> views;
    for (int i = 0; i < Page()->GetObjectCount(); ++i)
        if (auto *view = qobject_cast<TDiagramTableView *>(Page()->GetObject(i)))
            views << view;
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.first()->GetTable(), Schema()->FindTable(QStringLiteral("B")));
    Idle();
}

TEST_F(DiagramEditorTest, ALinkFromAToBAsksWithAAsChildAndBAsParent)
{
    AddTwoTables();
    TDiagramObject *a = Place(QStringLiteral("A"), {40, 40});
    TDiagramObject *b = Place(QStringLiteral("B"), {400, 40});
    FForm->Action(QStringLiteral("actDiagramRelation"))->trigger();
    EXPECT_EQ(FForm->GetLinkMode(), TfrmDiagram::lmRelation);
    EXPECT_TRUE(View()->IsDrawingLink());
    QStringList captions;
    AnswerModal([&captions](QWidget *Modal) {
        if (auto *dialog = qobject_cast<TdlgAddRelation *>(Modal)) {
            TDovColumns *columns = dialog->edtRelFields->Columns();
            for (int i = 0; i < columns->Count(); ++i)
                captions.append(columns->GetColumn(i)->Caption());
        }
        Modal->close();
    });
    DrawLink(a, b);
    EXPECT_EQ(captions, QStringList({QStringLiteral("Child Fields [A]"),
                                     QStringLiteral("Parent Fields [B]")}));
    EXPECT_EQ(FForm->GetLinkMode(), TfrmDiagram::lmNone);
    EXPECT_FALSE(FForm->Action(QStringLiteral("actDiagramRelation"))->isChecked());
    EXPECT_FALSE(View()->IsDrawingLink());
    EXPECT_EQ(Schema()->GetRelationships()->Count(), 0);
}

TEST_F(DiagramEditorTest, PropertiesWithoutSelectionOpenThePageAndWithTwoDoNothing)
{
    AddTwoTables();
    Place(QStringLiteral("A"), {40, 40});
    Place(QStringLiteral("B"), {400, 40});
    View()->ClearSelection();
    QString opened;
    AnswerModal([&opened](QWidget *Modal) {
        opened = QString::fromLatin1(Modal->metaObject()->className());
        Modal->close();
    });
    FForm->Action(QStringLiteral("actDiagramObjectProperties"))->trigger();
    EXPECT_EQ(opened, QStringLiteral("TfrmPageProperties"));
    View()->SelectAll();
    ASSERT_EQ(View()->GetSelectionCount(), 2);
    opened.clear();
    bool modal = false;
    QObject probe;
    ::AnswerModal(&probe, [&modal](QWidget *Modal) {
        modal = true;
        Modal->close();
    });
    FForm->EditProperties();
    Idle();
    EXPECT_FALSE(modal);
}

TEST_F(DiagramEditorTest, PagePropertiesHelpReportsTheMissingHelpFile)
{
    QString help;
    bool stillOpen = false;
    AnswerModal([&help, &stillOpen, this](QWidget *Modal) {
        ASSERT_TRUE(qobject_cast<TfrmPageProperties *>(Modal));
        Keep(Modal, QStringLiteral("pageproperties-help.png"));
        help = HelpMessageOf(Modal);
        stillOpen = Modal->isVisible();
        QTest::keyClick(Modal, Qt::Key_Escape);
    });
    ChooseFromDiagramMenu("actPageProperties");
    EXPECT_TRUE(help.startsWith(QStringLiteral("Help file ")) &&
                help.endsWith(SHelpFileName + " not found."))
        << help.toStdString();
    EXPECT_TRUE(stillOpen);
}

namespace {

// The sizes of a PDF file's pages in points, as its page boxes give them.
QList<QSize> PdfPageSizes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QList<QSize> sizes;
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    for (auto match = box.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        sizes << QSize(qRound(found.captured(1).toDouble()), qRound(found.captured(2).toDouble()));
    }
    return sizes;
}

// Where a radio button takes a click: its round indicator.
QPoint IndicatorOf(const QRadioButton *Button)
{
    QStyleOptionButton option;
    option.initFrom(Button);
    return Button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, Button)
        .center();
}

// Two tables side by side on an A4 page: two sheets wide upright, one on
// its side. Printing goes to a PDF file.
class DiagramPrintTest : public DiagramEditorTest
{
protected:
    DiagramPrintTest()
    {
        AddTwoTables();
        Place(QStringLiteral("A"), {40, 40});
        Place(QStringLiteral("B"), {700, 40});
        Page()->SetPaperFormat(TDiagramPage::pfA4);
        Page()->SetPageSize({794, 1122});
        QPrinter *printer = FModule->Printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(Pdf());
    }
    QString Pdf() const { return FTest.Path(QStringLiteral("page.pdf")); }
    // Clicks the print dialog's Print button.
    static void Print(QWidget *Dialog)
    {
        auto *buttons = Dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // The A4 sizes in points: upright and on its side.
    const QSize Portrait{595, 842};
    const QSize Landscape{842, 595};
};

} // namespace

TEST_F(DiagramPrintTest, LandscapeChosenInThePrintDialogsPropertiesIsPrinted)
{
    AnswerModal([this](QWidget *Modal) {
        ASSERT_TRUE(qobject_cast<QPrintDialog *>(Modal));
        auto *properties = Modal->findChild<QPushButton *>(QStringLiteral("properties"));
        ASSERT_TRUE(properties);
        QObject probe;
        ::AnswerModal(&probe, [this](QWidget *Properties) {
            auto *landscape = Properties->findChild<QRadioButton *>(QStringLiteral("landscape"));
            ASSERT_TRUE(landscape);
            QTest::mouseClick(landscape, Qt::LeftButton, {}, IndicatorOf(landscape));
            Keep(Properties, QStringLiteral("print-properties.png"));
            auto *buttons = Properties->findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(properties, Qt::LeftButton);
        Print(Modal);
    });
    FModule->SaveToFile(FTest.Path(QStringLiteral("page.dbs")), false);
    ASSERT_FALSE(FModule->Modified());
    ChooseFromMenu("mnuFile", FForm->Action(QStringLiteral("actPrint")));
    EXPECT_TRUE(PdfPageSizes(Pdf()).value(0) == Landscape) << PdfPageSizes(Pdf()).size();
    // The choice was for this print only: the page keeps its paper.
    EXPECT_EQ(Page()->GetOrientation(), TDiagramPage::poPortrait);
    EXPECT_EQ(Page()->GetWidth(), 794);
    EXPECT_FALSE(FModule->Modified());
}

// Print without touching anything prints the page's own paper, also a custom
// one, and leaves the page and the document as they were; so does OK in
// Print Setup without a choice.
TEST_F(DiagramPrintTest, PrintAndAnUntouchedPrintSetupLeaveACustomPageAsItIs)
{
    Page()->SetPaperFormat(TDiagramPage::pfCustom);
    Page()->SetPageSize({1920, 1440});
    FModule->SaveToFile(FTest.Path(QStringLiteral("page.dbs")), false);
    ASSERT_FALSE(FModule->Modified());
    AnswerModal([](QWidget *Modal) { Print(Modal); });
    ChooseFromMenu("mnuFile", FForm->Action(QStringLiteral("actPrint")));
    AnswerModal([](QWidget *Modal) { QTest::keyClick(Modal, Qt::Key_Return); });
    ChooseFromMenu("mnuFile", FWindow->FindCommand(QStringLiteral("actPrintSetup")));
    EXPECT_EQ(Page()->GetPaperFormat(), TDiagramPage::pfCustom);
    EXPECT_EQ(Page()->GetOrientation(), TDiagramPage::poPortrait);
    EXPECT_EQ(QSize(Page()->GetWidth(), Page()->GetHeight()), QSize(1920, 1440));
    EXPECT_FALSE(FModule->Modified());
    EXPECT_EQ(PdfPageSizes(Pdf()).value(0), QSize(20 * 72, 15 * 72));
}

TEST_F(DiagramPrintTest, WhatPrintSetupChoosesIsPrinted)
{
    const struct
    {
        bool Landscape;
        QList<QSize> Pages;
    } cases[] = {{false, {Portrait, Portrait}}, {true, {Landscape}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Landscape);
        AnswerModal([&c](QWidget *Modal) {
            auto *setup = qobject_cast<TdlgPrintSetup *>(Modal);
            ASSERT_TRUE(setup);
            EXPECT_EQ(setup->cbxPaper->currentText(), QPageSize::name(QPageSize::A4));
            QRadioButton *orientation = c.Landscape ? setup->rbLandscape : setup->rbPortrait;
            QTest::mouseClick(orientation, Qt::LeftButton, {}, IndicatorOf(orientation));
            QTest::keyClick(setup, Qt::Key_Return);
        });
        ChooseFromMenu("mnuFile", FWindow->FindCommand(QStringLiteral("actPrintSetup")));
        AnswerModal([](QWidget *Modal) { Print(Modal); });
        ChooseFromMenu("mnuFile", FForm->Action(QStringLiteral("actPrint")));
        EXPECT_EQ(PdfPageSizes(Pdf()), c.Pages);
        QFile::remove(Pdf());
    }
}

TEST_F(DiagramPrintTest, LandscapeChosenInPrintSetupKeepsAWideCustomPageWide)
{
    // A custom page 20 in wide and 15 in high, as its page dialog leaves it.
    Page()->SetPaperFormat(TDiagramPage::pfCustom);
    Page()->SetOrientation(TDiagramPage::poPortrait);
    Page()->SetPageSize({1920, 1440});
    // The dialog shows the wide page as landscape paper; choosing Landscape
    // there changes nothing.
    AnswerModal([](QWidget *Modal) {
        auto *setup = qobject_cast<TdlgPrintSetup *>(Modal);
        ASSERT_TRUE(setup);
        EXPECT_TRUE(setup->rbLandscape->isChecked());
        QTest::mouseClick(setup->rbLandscape, Qt::LeftButton, {}, IndicatorOf(setup->rbLandscape));
        QTest::keyClick(setup, Qt::Key_Return);
    });
    ChooseFromMenu("mnuFile", FWindow->FindCommand(QStringLiteral("actPrintSetup")));
    EXPECT_EQ(Page()->GetWidth(), 1920);
    EXPECT_EQ(Page()->GetHeight(), 1440);
    // The printer prints a sheet as the page shows it: 20 in wide, 15 in high.
    const QPageLayout chosen = FModule->Printer()->pageLayout();
    EXPECT_EQ(chosen.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(chosen.fullRect(QPageLayout::Inch).size(), QSizeF(20, 15));
}

TEST_F(DiagramPrintTest, PagePropertiesAndPrintSetupShowAWideCustomPageInOneOrientation)
{
    // A custom page 20 in wide and 15 in high, typed in with Portrait checked.
    Page()->SetPaperFormat(TDiagramPage::pfCustom);
    Page()->SetOrientation(TDiagramPage::poPortrait);
    Page()->SetPageSize({1920, 1440});
    bool pageLandscape = false;
    QString width;
    AnswerModal([&](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmPageProperties *>(Modal);
        ASSERT_TRUE(dialog);
        pageLandscape = dialog->rbLandscape->isChecked();
        width = dialog->edtWidth->text();
        QTest::keyClick(Modal, Qt::Key_Escape);
    });
    ChooseFromDiagramMenu("actPageProperties");
    bool setupLandscape = false;
    AnswerModal([&](QWidget *Modal) {
        auto *setup = qobject_cast<TdlgPrintSetup *>(Modal);
        ASSERT_TRUE(setup);
        setupLandscape = setup->rbLandscape->isChecked();
        QTest::keyClick(Modal, Qt::Key_Escape);
    });
    ChooseFromMenu("mnuFile", FWindow->FindCommand(QStringLiteral("actPrintSetup")));
    EXPECT_TRUE(pageLandscape);
    EXPECT_TRUE(setupLandscape);
    EXPECT_EQ(width, QStringLiteral("20"));
}

TEST_F(DiagramEditorTest, PlacedTablesTakeFreePositions)
{
    AddTwoTables();
    TDiagramObject *a = Place(QStringLiteral("A"), {-5, 30});
    EXPECT_EQ(a->GetLeft(), 20);
    EXPECT_EQ(a->GetTop(), 20);
    TDiagramObject *b = Place(QStringLiteral("B"), {-1, -1});
    EXPECT_EQ(b->GetLeft(), a->GetBoundsRect().Right + 40);
    EXPECT_EQ(b->GetTop(), 20);
    // The relationship's line joins the two once both are on the page.
    AddForeignKey(*Schema(), QStringLiteral("FK_A_B"), QStringLiteral("A"), QStringLiteral("B"),
                  QStringLiteral("B_ID"));
    bool existed = true;
    TDiagramRelation *line =
        FForm->AddRelationLine(Schema()->GetRelationships()->GetItem(0), existed);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(line->GetSrcTableView(), a);
    EXPECT_EQ(line->GetDestTableView(), b);
    EXPECT_EQ(FForm->AddRelationLine(Schema()->GetRelationships()->GetItem(0), existed), line);
    EXPECT_TRUE(existed);
}

// Placed one after the other through the dialog, onto a page that holds a
// few boxes (one hidden) and a text box already, the tables keep taking free
// positions in the same way, each relationship gets one line, and placing the
// lines again makes none twice.
TEST_F(DiagramEditorTest, TablesChosenInTheDialogTakeFreePositionsBesideThoseOnThePage)
{
    BuildLargeSchema(*Schema(), 12);
    Place(QStringLiteral("TABLE_3"), {40, 60});
    Place(QStringLiteral("TABLE_7"), {300, 410});
    Place(QStringLiteral("TABLE_9"), {900, 700})->SetVisible(false);
    View()->InsertObject(new TDiagramTextBox(FModule->Diagram()), {500, 30}, false);
    AnswerAddToDiagram();
    FForm->Action(QStringLiteral("actAddTables"))->trigger();
    QStringList places;
    QStringList lines;
    for (int i = 0; i < Page()->GetObjectCount(); ++i) {
        TDiagramObject *shape = Page()->GetObject(i);
        if (auto *view = qobject_cast<TDiagramTableView *>(shape))
            places << QStringLiteral("%1 %2,%3")
                          .arg(view->GetTableName())
                          .arg(view->GetLeft())
                          .arg(view->GetTop());
        else if (auto *line = qobject_cast<TDiagramRelation *>(shape))
            lines << line->GetSrcTableView()->GetTableName() + QLatin1Char('>') +
                         line->GetDestTableView()->GetTableName();
    }
    // Those on the page first; TABLE_0 right of TABLE_7 on its band, the
    // rest in rows below everything.
    EXPECT_EQ(places,
              QStringList({QStringLiteral("TABLE_3 40,60"), QStringLiteral("TABLE_7 300,410"),
                           QStringLiteral("TABLE_9 900,700"), QStringLiteral("TABLE_0 480,400"),
                           QStringLiteral("TABLE_1 20,570"), QStringLiteral("TABLE_10 200,560"),
                           QStringLiteral("TABLE_11 380,560"), QStringLiteral("TABLE_2 560,560"),
                           QStringLiteral("TABLE_4 20,730"), QStringLiteral("TABLE_5 200,720"),
                           QStringLiteral("TABLE_6 380,720"), QStringLiteral("TABLE_8 560,720")}));
    EXPECT_EQ(
        lines,
        QStringList({QStringLiteral("TABLE_7>TABLE_9"),   QStringLiteral("TABLE_0>TABLE_1"),
                     QStringLiteral("TABLE_1>TABLE_3"),   QStringLiteral("TABLE_9>TABLE_10"),
                     QStringLiteral("TABLE_10>TABLE_0"),  QStringLiteral("TABLE_9>TABLE_11"),
                     QStringLiteral("TABLE_10>TABLE_11"), QStringLiteral("TABLE_11>TABLE_0"),
                     QStringLiteral("TABLE_11>TABLE_1"),  QStringLiteral("TABLE_0>TABLE_2"),
                     QStringLiteral("TABLE_1>TABLE_2"),   QStringLiteral("TABLE_2>TABLE_3"),
                     QStringLiteral("TABLE_2>TABLE_4"),   QStringLiteral("TABLE_3>TABLE_4"),
                     QStringLiteral("TABLE_3>TABLE_5"),   QStringLiteral("TABLE_4>TABLE_5"),
                     QStringLiteral("TABLE_5>TABLE_7"),   QStringLiteral("TABLE_4>TABLE_6"),
                     QStringLiteral("TABLE_5>TABLE_6"),   QStringLiteral("TABLE_6>TABLE_7"),
                     QStringLiteral("TABLE_6>TABLE_8"),   QStringLiteral("TABLE_7>TABLE_8"),
                     QStringLiteral("TABLE_8>TABLE_9"),   QStringLiteral("TABLE_8>TABLE_10")}));
    TRelationships *relationships = Schema()->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        bool existed = false;
        TDiagramRelation *line = FForm->AddRelationLine(relationships->GetItem(i), existed);
        EXPECT_TRUE(existed && line) << relationships->GetItem(i)->GetName().toStdString();
    }
    EXPECT_EQ(Page()->GetObjectCount(), 1 + 12 + lines.size());
}

// The dialog opened from the Diagram menu, a filter typed and every listed
// table chosen with Ctrl+A: the new tables' lines join a page that holds
// boxes at its left edge and lines, one of them moved by hand. The route of
// every line of the page is pinned.
TEST_F(DiagramEditorTest, LinesOfTablesChosenInTheDialogAndThoseOnThePageKeepTheirRoutes)
{
    BuildLargeSchema(*Schema(), 14);
    Place(QStringLiteral("TABLE_12"), {0, 40});
    Place(QStringLiteral("TABLE_13"), {0, 560});
    // Beyond the page: kept at its right edge.
    Place(QStringLiteral("TABLE_0"), {100000, 60});
    Place(QStringLiteral("TABLE_5"), {330, 620});
    // The lines of TABLE_12 moved past the page's right edge, that of
    // TABLE_13 to TABLE_0 left of both boxes.
    for (int i = 0; i < Page()->GetObjectCount(); ++i) {
        auto *line = qobject_cast<TDiagramRelation *>(Page()->GetObject(i));
        if (!line)
            continue;
        const QString from = line->GetSrcTableView()->GetTableName();
        if (from == QStringLiteral("TABLE_12")) {
            line->SetMidPoint(100000);
            line->SetSrcPos(70);
        } else if (from == QStringLiteral("TABLE_13")) {
            line->SetMidPoint(5);
        }
    }
    AnswerAddToDiagram(QStringLiteral("e_1"));
    ChooseFromDiagramMenu("actAddTables");
    Idle();
    Keep(FWindow.get(), QStringLiteral("addtodiagram-lines.png"));
    EXPECT_EQ(
        LineRoutes(),
        QStringList(
            {QStringLiteral(
                 "TABLE_12>TABLE_13 [137,101,8639,594] 140,110 8640,110 8640,585 140,585"),
             QStringLiteral("TABLE_12>TABLE_0 [137,76,8639,119] 140,110 8640,110 8640,85 8641,85"),
             QStringLiteral("TABLE_13>TABLE_0 [1,76,8504,594] 0,585 0,585 0,85 8501,85"),
             QStringLiteral("TABLE_0>TABLE_1 [647,76,8504,654] 8501,85 4575,85 4575,645 650,645"),
             QStringLiteral("TABLE_13>TABLE_1 [137,576,513,654] 140,585 325,585 325,645 510,645"),
             QStringLiteral("TABLE_10>TABLE_12 [137,56,693,654] 690,645 415,645 415,65 140,65"),
             QStringLiteral("TABLE_10>TABLE_11 [827,636,873,654] 830,645 850,645 850,645 870,645"),
             QStringLiteral("TABLE_11>TABLE_12 [137,56,873,654] 870,645 505,645 505,65 140,65"),
             QStringLiteral(
                 "TABLE_11>TABLE_13 [137,576,873,654] 870,645 505,645 505,585 140,585")}));
}

// OK in the dialog lays the page out once, however many lines the chosen
// tables bring.
TEST_F(DiagramEditorTest, TheDialogLaysThePageOutOnceForAllTheLinesItPlaces)
{
    BuildLargeSchema(*Schema(), 12);
    Place(QStringLiteral("TABLE_3"), {40, 60});
    const quint64 layouts = FModule->Diagram()->LayoutPasses();
    AnswerAddToDiagram();
    ChooseFromDiagramMenu("actAddTables");
    EXPECT_EQ(Page()->GetObjectCount(), 12 + 24);
    EXPECT_EQ(FModule->Diagram()->LayoutPasses() - layouts, 1u);
}

// The commands that place tables, given as a user gives them, on a page of
// the schema of 12 tables prepared for each.
enum class TPlacingCommand { DialogOk, DialogDoubleClick, AddAllTables, AddRelatedTables };

class PlacingCommandTest : public DiagramEditorTest,
                           public ::testing::WithParamInterface<TPlacingCommand>
{
protected:
    // Prepares the page and gives the command.
    void Give(TPlacingCommand Command, const std::function<void()> &Prepared)
    {
        switch (Command) {
        case TPlacingCommand::DialogOk:
            AnswerAddToDiagram();
            Prepared();
            ChooseFromDiagramMenu("actAddTables");
            break;
        case TPlacingCommand::DialogDoubleClick:
            // The page is laid out automatically after each double click:
            // the second places TABLE_1 with its line to TABLE_0.
            AnswerModal([Prepared](QWidget *Modal) {
                auto *dialog = qobject_cast<TfrmAddToDiagram *>(Modal);
                ASSERT_NE(dialog, nullptr);
                QWidget *list = dialog->lvTables->viewport();
                for (int i = 0; i < 2; ++i) {
                    if (i == 1)
                        Prepared();
                    const QPoint at =
                        dialog->lvTables->visualItemRect(dialog->lvTables->topLevelItem(0))
                            .center();
                    QTest::mouseClick(list, Qt::LeftButton, {}, at);
                    QTest::mousePress(list, Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list, Qt::LeftButton, {}, at);
                    // Not taken for a triple click.
                    QTest::qWait(QApplication::doubleClickInterval() + 10);
                }
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
            ChooseFromDiagramMenu("actAddTables");
            break;
        case TPlacingCommand::AddAllTables:
            Prepared();
            ChooseFromDiagramMenu("actAddAllTables");
            break;
        case TPlacingCommand::AddRelatedTables: {
            Place(QStringLiteral("TABLE_2"), {40, 40});
            TDiagramObject *chosen = Place(QStringLiteral("TABLE_5"), {400, 40});
            Prepared();
            ChooseFromPopupMenu(chosen, QStringLiteral("Add"), "actAddRelatedTables");
            break;
        }
        }
    }
};

// Each command lays the page out once, however many lines it places; on an
// empty page the automatic layout is that once.
TEST_P(PlacingCommandTest, LaysThePageOutOnce)
{
    BuildLargeSchema(*Schema(), 12);
    quint64 layouts = 0;
    int shapes = 0;
    Give(GetParam(), [this, &layouts, &shapes] {
        layouts = FModule->Diagram()->LayoutPasses();
        shapes = Page()->GetObjectCount();
    });
    Idle();
    // Tables and lines were placed.
    EXPECT_GE(Page()->GetObjectCount(), shapes + 2);
    EXPECT_FALSE(LineRoutes().isEmpty());
    EXPECT_EQ(FModule->Diagram()->LayoutPasses() - layouts, 1u);
}

std::string PlacingCommandName(const ::testing::TestParamInfo<TPlacingCommand> &Info)
{
    const char *names[] = {"DialogOk", "DialogDoubleClick", "AddAllTables", "AddRelatedTables"};
    return names[int(Info.param)];
}

INSTANTIATE_TEST_SUITE_P(DiagramEditor, PlacingCommandTest,
                         ::testing::Values(TPlacingCommand::DialogOk,
                                           TPlacingCommand::DialogDoubleClick,
                                           TPlacingCommand::AddAllTables,
                                           TPlacingCommand::AddRelatedTables),
                         PlacingCommandName);

// Where the box whose related tables are added stands: well inside the page,
// or so near its right or bottom edge (or both) that the related tables'
// places lie past it.
struct TRelatedPlace
{
    const char *Name;
    bool NearRight;
    bool NearBottom;
};

class RelatedTablesTest : public DiagramEditorTest,
                          public ::testing::WithParamInterface<TRelatedPlace>
{
};

// "Add Related Tables" from the pop-up menu of a table box places its related
// tables right of it, one below the other; a place past the page's right or
// bottom edge puts the table at that edge and the page keeps its bounds.
// Every box and every line ends where placing the same tables one at a time,
// the page laid out after each line, puts them; one undo takes the whole
// command back.
TEST_P(RelatedTablesTest, LinesKeepTheRoutesOfALayoutAfterEachLine)
{
    BuildLargeSchema(*Schema(), 12);
    const TRect page = Page()->GetPageRect();
    // The related tables (3, 4, 6 and 7) each have lines to two or three of
    // the boxes on the page and those placed before them.
    Place(QStringLiteral("TABLE_2"), {40, 40});
    Place(QStringLiteral("TABLE_8"), {40, 900});
    TDiagramObject *chosen =
        Place(QStringLiteral("TABLE_5"), {GetParam().NearRight ? page.Right - 150 : 400,
                                          GetParam().NearBottom ? page.Bottom - 300 : 200});
    const int before = Page()->GetObjectCount();
    const QStringList unchanged = PageShapes();
    ChooseFromPopupMenu(chosen, QStringLiteral("Add"), "actAddRelatedTables");
    Idle();
    Keep(FWindow.get(), QStringLiteral("related-%1.png").arg(QString::fromLatin1(GetParam().Name)));
    const QStringList placed = PageShapes();
    EXPECT_EQ(placed.first(), unchanged.first());
    // The new boxes in the order placed, each where the command meant it or,
    // when that lay past the page's right or bottom edge, moved back to reach
    // just to it (the page keeps a box within a pixel of its edges).
    QStringList tables;
    bool moved = false;
    for (int i = before; i < Page()->GetObjectCount(); ++i)
        if (auto *view = qobject_cast<TDiagramTableView *>(Page()->GetObject(i))) {
            const QPoint meant(chosen->GetBoundsRect().Right + 40,
                               chosen->GetTop() + 160 * int(tables.size()));
            const QPoint kept(std::min(meant.x(), page.Right + 1 - view->GetWidth()),
                              std::min(meant.y(), page.Bottom + 1 - view->GetHeight()));
            EXPECT_EQ(QPoint(view->GetLeft(), view->GetTop()), kept)
                << view->GetTableName().toStdString();
            moved = moved || kept != meant;
            tables << view->GetTableName();
        }
    EXPECT_EQ(tables.size(), 4);
    EXPECT_EQ(moved, GetParam().NearRight || GetParam().NearBottom);
    EXPECT_EQ(placed.size(), unchanged.size() + 4 + 11);
    // One undo step takes back every box and line.
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PageShapes(), unchanged);
    for (int k = 0; k < tables.size(); ++k)
        Place(tables[k], {chosen->GetBoundsRect().Right + 40, chosen->GetTop() + 160 * k});
    EXPECT_EQ(PageShapes(), placed);
}

INSTANTIATE_TEST_SUITE_P(DiagramEditor, RelatedTablesTest,
                         ::testing::Values(TRelatedPlace{"Inside", false, false},
                                           TRelatedPlace{"PastTheRight", true, false},
                                           TRelatedPlace{"PastTheBottom", false, true},
                                           TRelatedPlace{"PastTheCorner", true, true}),
                         [](const ::testing::TestParamInfo<TRelatedPlace> &Info) {
                             return std::string(Info.param.Name);
                         });

// The dialog's list shows each table and view with the schema's icon of its
// kind, as the schema tree does.
TEST_F(DiagramEditorTest, TheDialogShowsTablesAndViewsWithTheirSchemaIcons)
{
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    TReferenceTexts texts;
    texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID FROM ORDERS O");
    BuildReferenceSchema(*Schema(), *profile, texts);
    QHash<QString, QImage> icons;
    AnswerModal([&icons](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmAddToDiagram *>(Modal);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->lvTables->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = dialog->lvTables->topLevelItem(i);
            icons.insert(item->text(0), item->icon(0).pixmap(16, 16).toImage());
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ChooseFromDiagramMenu("actAddTables");
    ASSERT_TRUE(icons.contains(QStringLiteral("ORDERS")) &&
                icons.contains(QStringLiteral("V_ORDERS")));
    const auto expected = [this](const QString &Name) {
        return FModule->SchemaIcons()
            ->GetImage(GetObjectImageIndex(Schema()->FindTable(Name)))
            .scaled(16, 16)
            .toImage();
    };
    for (const QString &name : {QStringLiteral("ORDERS"), QStringLiteral("V_ORDERS")}) {
        EXPECT_FALSE(icons.value(name).isNull()) << name.toStdString();
        EXPECT_EQ(icons.value(name).convertToFormat(QImage::Format_ARGB32),
                  expected(name).convertToFormat(QImage::Format_ARGB32))
            << name.toStdString();
    }
    EXPECT_NE(icons.value(QStringLiteral("ORDERS")), icons.value(QStringLiteral("V_ORDERS")));
}

TEST_F(DiagramEditorTest, DroppingATableThatIsOnThePageBlinksAndReports)
{
    AddTwoTables();
    TDiagramObject *a = Place(QStringLiteral("A"), {40, 40});
    try {
        FForm->AddItemToPage(Schema()->FindTable(QStringLiteral("A")), {200, 200}, true, true);
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Table or view A already exists on this diagram page."));
    }
    EXPECT_EQ(View()->GetHighlighted(), a);
    EXPECT_EQ(a->GetLeft(), 40);
    // The same through a drop on the view, which shows the error.
    TSimpleDragObject drag;
    drag.SetDragItem(Schema()->FindTable(QStringLiteral("A")), crDrag);
    TDragObjectData data(drag);
    QWidget *viewport = View()->viewport();
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QString shown;
    AnswerErrorBox(shown);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(shown, QStringLiteral("Table or view A already exists on this diagram page."));
    EXPECT_EQ(Page()->GetObjectCount(), 1);
    // Dropping the other table places it where it was dropped.
    drag.SetDragItem(Schema()->FindTable(QStringLiteral("B")), crDrag);
    TDragObjectData other(drag);
    QDragEnterEvent again(QPoint(300, 300), Qt::CopyAction, &other, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &again);
    QDropEvent place(QPointF(300, 300), Qt::CopyAction, &other, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &place);
    ASSERT_EQ(Page()->GetObjectCount(), 2);
    EXPECT_EQ(View()->ConvertPoint(
                  {Page()->GetObject(1)->GetLeft(), Page()->GetObject(1)->GetTop()}, false),
              QPoint(300, 300));
}

TEST_F(DiagramEditorTest, ARelationshipWithoutItsMasterOnThePageIsRefused)
{
    AddTwoTables();
    AddForeignKey(*Schema(), QStringLiteral("FK_A_B"), QStringLiteral("A"), QStringLiteral("B"),
                  QStringLiteral("B_ID"));
    Place(QStringLiteral("A"), {40, 40});
    try {
        FForm->AddItemToPage(Schema()->GetRelationships()->GetItem(0), {-1, -1}, true, true);
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("This relation conects tables that are not present on the "
                                 "diagram. Please add tables before added their relations."));
    }
    EXPECT_EQ(Page()->GetObjectCount(), 1);
}

TEST_F(DiagramEditorTest, TheStatusShowsThePointerPosition)
{
    QWidget *viewport = View()->viewport();
    QTest::mouseMove(viewport, View()->ConvertPoint({120, 45}, false));
    EXPECT_EQ(FForm->GetStatusText(), QStringLiteral("  120:  45"));
    QTest::mouseMove(viewport, QPoint(2, 2));
    EXPECT_EQ(FForm->GetStatusText(), QStringLiteral("    0:   0"));
}

TEST_F(DiagramEditorTest, ASessionFromANewDocumentToTheReopenedFile)
{
    // A new document has its page open in the editor.
    ASSERT_EQ(FModule->Diagram()->PageCount(), 1);
    ASSERT_EQ(FModule->DocumentEditors()->GetCount(), 1);
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    TReferenceTexts texts;
    texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O "
                                "JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID");
    BuildReferenceSchema(*Schema(), *profile, texts);
    const int tables = Schema()->GetTableDefs()->Count();

    // The tables are added through the add-to-diagram dialog, with their relationships.
    AnswerModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmAddToDiagram *>(Modal);
        ASSERT_NE(dialog, nullptr);
        dialog->lvTables->selectAll();
        dialog->accept();
    });
    FForm->Action(QStringLiteral("actAddTables"))->trigger();
    int views = 0;
    for (int i = 0; i < Page()->GetObjectCount(); ++i)
        views += qobject_cast<TDiagramTableView *>(Page()->GetObject(i)) != nullptr;
    EXPECT_EQ(views, tables);
    TRelationship *customers =
        Schema()->GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"));
    ASSERT_NE(customers, nullptr);
    EXPECT_NE(Page()->FindItemObject(customers), nullptr);

    // A relationship drawn from ORDERS to PRODUCTS with the link tool and its dialog.
    TDiagramTableView *orders = FindTableView(Page(), QStringLiteral("ORDERS"));
    TDiagramTableView *products = FindTableView(Page(), QStringLiteral("PRODUCTS"));
    ASSERT_TRUE(orders && products);
    View()->ScrollIntoView(orders);
    FForm->Action(QStringLiteral("actZoomToFit"))->trigger();
    FForm->Action(QStringLiteral("actDiagramRelation"))->trigger();
    // The line is placed and the new relationship opens on its page.
    AnswerModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TdlgAddRelation *>(Modal);
        if (!dialog) {
            Modal->close();
            return;
        }
        if (dialog->Fields()->Count() > 0)
            dialog->Fields()->GetItem(0)->SetChildKeyField(QStringLiteral("PRODUCT_ID"));
        dialog->accept();
    });
    DrawLink(orders, products);
    TRelationship *drawn = nullptr;
    for (int i = 0; i < Schema()->GetRelationships()->Count(); ++i)
        if (TRelationship *r = Schema()->GetRelationships()->GetItem(i);
            r->GetDetailTableName() == QStringLiteral("ORDERS") &&
            r->GetMasterTableName() == QStringLiteral("PRODUCTS"))
            drawn = r;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetDetailKeyFields(), QStringLiteral("PRODUCT_ID"));
    EXPECT_NE(Page()->FindItemObject(drawn), nullptr);
    const TDovEditor *page = FModule->ObjectEditors()->GetActiveEditor();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(qobject_cast<TfrmRelationProps *>(page->GetForm()), nullptr);
    EXPECT_EQ(page->GetObj(), drawn);
    EXPECT_TRUE(FModule->Modified());

    // The page is renamed, printed to PDF and exported as PNG and HTML.
    FForm->OnInputText = [](const QString &Title, const QString &Prompt, QString &Text) {
        EXPECT_EQ(Title, QStringLiteral("Diagram Page Name"));
        EXPECT_EQ(Prompt, QStringLiteral("Name: "));
        Text = QStringLiteral("  Orders  ");
        return true;
    };
    FForm->Action(QStringLiteral("actRenamePage"))->trigger();
    EXPECT_EQ(Page()->GetPageName(), QStringLiteral("Orders"));
    EXPECT_EQ(FWindow->EditorTabs()->GetTabCaption(0), QStringLiteral("Orders"));
    const QDir folder(FTest.Folder.path());
    QPrinter *printer = FModule->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(folder.filePath(QStringLiteral("orders.pdf")));
    FForm->OnPrintDialog = [](QPrinter *, bool &Selection) {
        Selection = false;
        return true;
    };
    FForm->Action(QStringLiteral("actPrint"))->trigger();
    QFile pdf(folder.filePath(QStringLiteral("orders.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(4), QByteArray("%PDF"));
    EXPECT_EQ(printer->docName(), QStringLiteral("Orders"));
    for (const char *name : {"orders.png", "orders.htm"}) {
        FForm->OnSelectFile = [&folder, name](const TFileDialogSetup &) {
            return folder.filePath(QString::fromLatin1(name));
        };
        FForm->Action(QStringLiteral("actExportAs"))->trigger();
    }
    EXPECT_FALSE(QImage(folder.filePath(QStringLiteral("orders.png"))).isNull());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("orders.htm"))));
    Idle();
    Keep(FWindow.get(), QStringLiteral("diagrameditor-session.png"));
    const QString keep = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!keep.isEmpty())
        for (const char *name : {"orders.pdf", "orders.png", "orders.htm"})
            QFile::copy(folder.filePath(QString::fromLatin1(name)),
                        QDir(keep).filePath(QString::fromLatin1(name)));

    // Saved, closed and reopened with the same pages and shapes.
    const auto shapes = [this] {
        QStringList lines;
        TDiagram *diagram = FModule->Diagram();
        for (int p = 0; p < diagram->PageCount(); ++p) {
            TDiagramPage *page = diagram->Pages(p);
            lines.append(page->GetPageName());
            for (int i = 0; i < page->GetObjectCount(); ++i) {
                TDiagramObject *shape = page->GetObject(i);
                lines.append(QStringLiteral("%1 %2 %3,%4 %5x%6")
                                 .arg(QString::fromLatin1(shape->metaObject()->className()),
                                      shape->GetName())
                                 .arg(shape->GetLeft())
                                 .arg(shape->GetTop())
                                 .arg(shape->GetWidth())
                                 .arg(shape->GetHeight()));
            }
        }
        return lines;
    };
    const QStringList saved = shapes();
    const QString file = folder.filePath(QStringLiteral("session.dsd"));
    FModule->SaveToFile(file, false);
    if (!keep.isEmpty())
        QFile::copy(file, QDir(keep).filePath(QStringLiteral("session.dsd")));
    FModule->NewSchema();
    EXPECT_EQ(Schema()->GetTableDefs()->Count(), 0);
    FModule->OpenSchema(file);
    EXPECT_EQ(shapes(), saved);
    EXPECT_EQ(Page(), FModule->Diagram()->Pages(0));
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Orders"));
    FModule->UnlockFile();
}

TEST_F(DiagramEditorTest, ToolButtonsDropTextBoxesAndStamps)
{
    auto *stamp = FForm->ToolBar()->findChild<QToolButton *>(QStringLiteral("tbStamp"));
    auto *textBox = FForm->ToolBar()->findChild<QToolButton *>(QStringLiteral("tbTextBox"));
    ASSERT_TRUE(stamp && textBox);
    EXPECT_FALSE(stamp->isVisible());
    TSimpleDragObject drag;
    drag.SetDragItem(stamp, crNewStamp);
    TDragObjectData data(drag);
    EXPECT_TRUE(FForm->AcceptsDrag(&data));
    FForm->DropObject(drag, View()->ConvertPoint({100, 60}, false));
    ASSERT_EQ(Page()->GetObjectCount(), 1);
    auto *box = qobject_cast<TDiagramTextBox *>(Page()->GetObject(0));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetAutoSize());
    EXPECT_EQ(box->GetText(), SStampText);
    EXPECT_EQ(QPoint(box->GetLeft(), box->GetTop()), QPoint(100, 60));
    EXPECT_EQ(View()->GetSingleSelection(), box);
    drag.SetDragItem(textBox, crNewTextBox);
    FForm->DropObject(drag, View()->ConvertPoint({300, 60}, false));
    ASSERT_EQ(Page()->GetObjectCount(), 2);
    EXPECT_FALSE(qobject_cast<TDiagramTextBox *>(Page()->GetObject(1))->GetAutoSize());
    // Only one text box selected offers the text alignment.
    FForm->UpdateActions();
    EXPECT_TRUE(FForm->Action(QStringLiteral("actTextLeft"))->isEnabled());
    EXPECT_FALSE(FForm->Action(QStringLiteral("actDrop"))->isEnabled());
    EXPECT_FALSE(FForm->Action(QStringLiteral("actFieldsFilter"))->isVisible());
    // Anything else is not taken.
    QObject other;
    drag.SetDragItem(&other, crDrag);
    TDragObjectData foreign(drag);
    EXPECT_FALSE(FForm->AcceptsDrag(&foreign));
}

TEST_F(DiagramEditorTest, FindOnDiagramOpensThePageShowingTheItem)
{
    AddTwoTables();
    TDiagramPage *first = Page();
    TDiagramPage *second = FModule->Diagram()->AddPage(QStringLiteral("Second"));
    FModule->DocumentEditors()->OpenEditor(second, true);
    TDiagramObject *b = Place(QStringLiteral("B"), {40, 40});
    FModule->DocumentEditors()->OpenEditor(first, true);
    EXPECT_EQ(Page(), first);
    FModule->FindOnDiagram(Schema()->FindTable(QStringLiteral("B")), false);
    EXPECT_EQ(FModule->GetActiveDiagramPage(), second);
    EXPECT_EQ(View()->GetSingleSelection(), b);
    EXPECT_EQ(View()->GetHighlighted(), b);
    // Sent to the active page, a table goes to a free position.
    FModule->AddToActiveDiagram(Schema()->FindTable(QStringLiteral("A")));
    ASSERT_NE(FindTableView(second, QStringLiteral("A")), nullptr);
    EXPECT_EQ(FindTableView(second, QStringLiteral("A"))->GetLeft(), b->GetBoundsRect().Right + 40);
}

TEST_F(DiagramEditorTest, EveryPageHasItsTabAndClosingTheLastHidesTheEditor)
{
    TDovTabControl *tabs = FWindow->EditorTabs();
    TDiagramPage *first = Page();
    ASSERT_EQ(tabs->TabCount(), 1);
    // A new page opens in its own tab beside the first.
    FModule->Actions()->actAddDiagramPage->trigger();
    ASSERT_EQ(FModule->Diagram()->PageCount(), 2);
    TDiagramPage *second = FModule->Diagram()->Pages(1);
    EXPECT_EQ(Page(), second);
    ASSERT_EQ(tabs->TabCount(), 2);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(tabs->GetTabCaption(0), first->GetPageName());
    EXPECT_EQ(tabs->GetTabCaption(1), second->GetPageName());
    // The tab bar leads back to the first page, opening it again to its tab.
    tabs->SetTabIndex(0);
    EXPECT_EQ(Page(), first);
    FModule->DocumentEditors()->OpenEditor(second, true);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(Page(), second);
    EXPECT_EQ(tabs->TabCount(), 2);
    // Closing a page's tab shows the other page; closing the last hides the editor.
    TDovEditorList *editors = FModule->DocumentEditors();
    editors->CloseEditor(editors->FindEditorFor(second), true);
    EXPECT_EQ(tabs->TabCount(), 1);
    EXPECT_EQ(Page(), first);
    EXPECT_TRUE(FForm->isVisible());
    editors->CloseEditor(editors->FindEditorFor(first), true);
    EXPECT_EQ(tabs->TabCount(), 0);
    EXPECT_FALSE(FForm->isVisible());
    // Opened again from the tree, the page comes back in a tab.
    editors->OpenEditor(second, true);
    EXPECT_EQ(tabs->TabCount(), 1);
    EXPECT_EQ(Page(), second);
    EXPECT_TRUE(FForm->isVisible());
}

TEST_F(DiagramEditorTest, FiveHundredTablesLaidOutDoNotOverlapAndFitTheView)
{
    BuildLargeSchema(*Schema(), 500);
    FForm->AddAllTables();
    QList<TRect> boxes;
    for (int i = 0; i < Page()->GetObjectCount(); ++i)
        if (auto *view = qobject_cast<TDiagramTableView *>(Page()->GetObject(i)))
            boxes << view->GetBoundsRect();
    ASSERT_EQ(boxes.size(), 500);
    // Sorted by their left edges, each box is compared with those that start
    // before it ends.
    std::sort(boxes.begin(), boxes.end(),
              [](const TRect &A, const TRect &B) { return A.Left < B.Left; });
    const TRect page = Page()->GetPageRect();
    int overlaps = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(boxes[i].Right, page.Right);
        EXPECT_LE(boxes[i].Bottom, page.Bottom);
        for (int j = i + 1; j < boxes.size() && boxes[j].Left < boxes[i].Right; ++j)
            if (boxes[i].Top < boxes[j].Bottom && boxes[j].Top < boxes[i].Bottom)
                ++overlaps;
    }
    EXPECT_EQ(overlaps, 0);
    // Zoom to fit (run by the layout) shows every box in the view.
    const QPoint extent = Page()->GetExtent();
    const QPoint corner = View()->ConvertPoint(extent, false);
    EXPECT_LE(corner.x(), View()->viewport()->width());
    EXPECT_LE(corner.y(), View()->viewport()->height());
    EXPECT_GE(Page()->GetZoom(), TDiagramPage::MinFitZoom);
    Idle();
    Keep(FWindow.get(), QStringLiteral("fivehundred.png"));
}

// "Add All Tables" chosen with the mouse from the Diagram menu of the main
// window: every table gets one box and every relationship one line.
TEST_F(DiagramEditorTest, AddAllTablesFromTheDiagramMenuPlacesEachTableAndLineOnce)
{
    BuildLargeSchema(*Schema(), 30);
    Place(QStringLiteral("TABLE_4"), {40, 40});
    ChooseFromDiagramMenu("actAddAllTables");
    Idle();
    QSet<QString> views;
    QSet<const TRelationship *> lines;
    int shapes = 0;
    for (int i = 0; i < Page()->GetObjectCount(); ++i, ++shapes)
        if (auto *view = qobject_cast<TDiagramTableView *>(Page()->GetObject(i)))
            views.insert(view->GetTableName());
        else if (auto *line = qobject_cast<TDiagramRelation *>(Page()->GetObject(i)))
            lines.insert(line->GetRelationship());
    EXPECT_EQ(views.size(), 30);
    EXPECT_EQ(lines.size(), Schema()->GetRelationships()->Count());
    EXPECT_EQ(shapes, views.size() + lines.size());
}

TEST_F(DiagramEditorTest, OpeningASchemaWithoutDiagramOffersToLayItOut)
{
    TDatabaseSchema source;
    BuildLargeSchema(source, 12);
    const QString file = QDir(FTest.Folder.path()).filePath(QStringLiteral("plain.dbs"));
    source.SaveToFile(file);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QStringList asked;
        FModule->OnAsk = [&asked, answer](QMessageBox::Icon, const QString &Text,
                                          QMessageBox::StandardButtons) {
            asked << Text;
            return answer;
        };
        FModule->OpenSchema(file);
        EXPECT_TRUE(asked.contains(SLayoutDiagramQuestion))
            << asked.join(QLatin1Char('|')).toStdString();
        // The editor shows its first page, empty unless the answer was Yes.
        if (answer == QMessageBox::No) {
            EXPECT_EQ(Page()->GetObjectCount(), 0);
            continue;
        }
        ASSERT_EQ(FModule->Diagram()->PageCount(), 1);
        EXPECT_EQ(Page(), FModule->Diagram()->Pages(0));
        EXPECT_EQ(FWindow->EditorTabs()->TabCount(), 1);
        int views = 0;
        for (int i = 0; i < Page()->GetObjectCount(); ++i)
            if (auto *view = qobject_cast<TDiagramTableView *>(Page()->GetObject(i))) {
                ++views;
                // Laid out: the trees start at the margin, not on the placing stairs.
                EXPECT_GE(view->GetLeft(), 40);
            }
        EXPECT_EQ(views, 12);
        EXPECT_EQ(FindTableView(Page(), QStringLiteral("TABLE_0"))->GetBoundsRect().TopLeft(),
                  QPoint(40, 40));
    }
    FModule->UnlockFile();
}

TEST_F(DiagramEditorTest, TheExportDialogStartsInTheDocumentsFolderThenInTheLastExportFolder)
{
    const QDir test(FTest.Folder.path());
    for (const char *name : {"doc", "pictures"})
        test.mkdir(QString::fromLatin1(name));
    AddTwoTables();
    FModule->SaveToFile(test.filePath(QStringLiteral("doc/Shop.dsd")), false);
    Place(QStringLiteral("A"), {-1, -1});
    const auto exportFrom = [this](const QString &Chosen) {
        QString folder;
        AnswerModal([&folder, &Chosen](QWidget *Modal) {
            auto *dialog = qobject_cast<QFileDialog *>(Modal);
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            if (Chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseFile(dialog, Chosen);
        });
        FForm->Action(QStringLiteral("actExportAs"))->trigger();
        return folder;
    };
    EXPECT_EQ(exportFrom(test.filePath(QStringLiteral("pictures/page.png"))),
              test.filePath(QStringLiteral("doc")));
    EXPECT_TRUE(QFile::exists(test.filePath(QStringLiteral("pictures/page.png"))));
    EXPECT_EQ(exportFrom(QString()), test.filePath(QStringLiteral("pictures")));
    FModule->UnlockFile();
}

TEST_F(DiagramEditorTest, TheObjectAssistantKeepsATableBoxDraggedWithTheMouse)
{
    AddTwoTables();
    TDiagramObject *a = Place(QStringLiteral("A"), {40, 40});
    Place(QStringLiteral("B"), {400, 40});
    Idle();
    TfrmSchemaTreeView *tree = FWindow->SchemaTreeView();
    QWidget *viewport = View()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, ClientCenter(a));
    FForm->Action(QStringLiteral("actAssistObject"))->trigger();
    ASSERT_EQ(tree->AssistantObject(), Schema()->FindTable(QStringLiteral("A")));
    const QString caption = tree->AssistantCaption()->text();
    // A press, moves in steps and a release.
    const QPoint from = ClientCenter(a);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, from + QPoint(20 * step, 10 * step));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(80, 40));
    Idle();
    ASSERT_EQ(a->GetLeft(), 40 + View()->ConvertPoint(from + QPoint(80, 40), true).x() -
                                View()->ConvertPoint(from, true).x());
    EXPECT_EQ(tree->AssistantObject(), Schema()->FindTable(QStringLiteral("A")));
    EXPECT_EQ(tree->AssistantCaption()->text(), caption);
}

TEST_F(DiagramEditorTest, ANameTypedWithoutExtensionInTheExportDialogBecomesAPngPicture)
{
    AddTwoTables();
    Place(QStringLiteral("A"), {-1, -1});
    const QString name = QDir(FTest.Folder.path()).filePath(QStringLiteral("typed"));
    QString filter;
    AnswerModal([&name, &filter](QWidget *Modal) {
        auto *dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_NE(dialog, nullptr);
        filter = dialog->selectedNameFilter();
        ChooseFile(dialog, name);
    });
    FForm->Action(QStringLiteral("actExportAs"))->trigger();
    EXPECT_EQ(filter, QStringLiteral("PNG Image (*.png)"));
    QFile png(name + QStringLiteral(".png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.read(4), QByteArray("\x89PNG"));
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".emf")));
}

TEST_F(DiagramEditorTest, ABoxShowingAllItsFieldsFollowsThemAndNoMoreMarkerAppears)
{
    TTableDefinition *table = AddTable(*Schema(), QStringLiteral("CUSTOMER"),
                                       {QStringLiteral("ID")}, QStringLiteral("ID"));
    auto *box = qobject_cast<TDiagramTableView *>(Place(QStringLiteral("CUSTOMER"), {40, 40}));
    ASSERT_NE(box, nullptr);
    // Clicked and expanded as the Expand command does, the box fits its one field.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, ClientCenter(box));
    Idle();
    ASSERT_EQ(View()->GetSingleSelection(), box);
    View()->ExpandSelection(true);
    Idle();
    const int row = box->RowHeight();
    const int fitted = box->GetHeight();
    ASSERT_EQ(fitted, box->GetPreferredSize().y());
    // A field added as the fields page adds it: the box grows by a row.
    const auto addField = [&](const QString &Name) {
        AddField(table, Name);
        FModule->ObjectChanged(table->GetFieldDefs());
        Idle();
    };
    addField(QStringLiteral("NAME"));
    EXPECT_EQ(box->GetHeight(), fitted + row);
    addField(QStringLiteral("EMAIL"));
    EXPECT_EQ(box->GetHeight(), fitted + 2 * row);
    Keep(View(), QStringLiteral("box-follows-fields.png"));
    // A field deleted: the fitted box shrinks with it.
    table->GetFieldDefs()->Delete(2);
    FModule->ObjectChanged(table->GetFieldDefs());
    EXPECT_EQ(box->GetHeight(), fitted + row);

    // A box of the size it was placed with holds its fields until they no
    // longer fit, then grows to show them all.
    const int placedHeight = 140;
    box->SetHeight(placedHeight);
    Idle();
    const int room = (placedHeight - (box->GetMinSize().y() - row)) / row;
    for (int i = table->GetFieldDefs()->Count(); i < room; ++i)
        addField(QStringLiteral("F%1").arg(i));
    EXPECT_EQ(box->GetHeight(), placedHeight);
    addField(QStringLiteral("ONE_MORE"));
    EXPECT_EQ(box->GetHeight(), box->GetPreferredSize().y());
    EXPECT_GT(box->GetHeight(), placedHeight);
    // One that the user made too short keeps its height.
    box->SetHeight(60);
    Idle();
    addField(QStringLiteral("HIDDEN"));
    EXPECT_EQ(box->GetHeight(), 60);
}
