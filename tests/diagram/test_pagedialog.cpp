// The page properties dialog: its fields, paper sizes and orientation, the
// checks on OK and what OK writes to the page.
#include "testview.h"

#include "diagram/dialogs/pagedialog.h"
#include "rtl/text/exceptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A shape with the regions a table view shows.
class TRegionShape : public TTestShape
{
    Q_OBJECT
    Q_PROPERTY(TViewRegions ShowRegions READ GetShowRegions WRITE SetShowRegions)
public:
    // Each region is one bit, so a set such as vrFields | vrRelations is the number 3 and one bit
    // can be added without touching the others.
    enum TViewRegion { vrFields = 1, vrRelations = 2, vrIndexes = 4, vrTriggers = 8 };
    Q_DECLARE_FLAGS(TViewRegions, TViewRegion)
    Q_FLAG(TViewRegions)
    using TTestShape::TTestShape;
    TViewRegions GetShowRegions() const { return ShowRegions; }
    void SetShowRegions(TViewRegions Value) { ShowRegions = Value; }
    // Starts with the fields alone, so a relations bit found later must have come from the code
    // under test.
    TViewRegions ShowRegions = vrFields;
};

namespace {

// Each test gets a fresh diagram with one page named "Main" and a dialog built on that page but
// not yet shown. Tests that need focus, mouse clicks or real visibility call show() themselves.
// FDialog is declared after FViewed and so is destroyed before the diagram whose page it edits.
class PageDialogTest : public ::testing::Test
{
protected:
    PageDialogTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("Main")))
    {
        FDialog = std::make_unique<TfrmPageProperties>(FPage, nullptr);
        // Messages land in Errors as plain text, so a test can count them and compare the wording.
        FDialog->OnShowError = [this](const QString &Message) { Errors.append(Message); };
    }
    // Saves a picture of the dialog when ORVANE_TEST_OUTPUT names a folder and does nothing
    // otherwise. The result of save() is ignored, so a failed write does not fail a test.
    void Keep(const QString &Name)
    {
        const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
        if (!folder.isEmpty())
            FDialog->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
    }
    // Looks a button up by its object name, such as "WidthUp"; the result is null when the dialog
    // has no such child.
    QToolButton *Arrow(const QString &Name) { return FDialog->findChild<QToolButton *>(Name); }
    // Joins both size fields as they are written, for example "8.5x11", so one comparison covers
    // width, height and number format.
    QString Sizes() const { return FDialog->edtWidth->text() + "x" + FDialog->edtHeight->text(); }

    TViewedDiagram FViewed;
    TDiagramPage *FPage;
    std::unique_ptr<TfrmPageProperties> FDialog;
    QStringList Errors;
};

// A page unit is 1/96 inch: 816 / 96 = 8.5 and 1056 / 96 = 11. Whole results carry no decimals.
TEST(PageInches, ConvertBothWays)
{
    EXPECT_EQ(PageUnitsToInchText(816), QStringLiteral("8.5"));
    EXPECT_EQ(PageUnitsToInchText(1056), QStringLiteral("11"));
    EXPECT_EQ(PageUnitsToInchText(48), QStringLiteral("0.5"));
    // 794 / 96 is 8.2708, cut to two decimals in the text. The way back still meets the same unit,
    // since 8.27 * 96 = 793.92 rounds to 794.
    EXPECT_EQ(PageUnitsToInchText(794), QStringLiteral("8.27"));
    EXPECT_EQ(PageUnitsToInchText(0), QStringLiteral("0"));
    EXPECT_EQ(InchTextToPageUnits(QStringLiteral("8.27")), 794);
    EXPECT_EQ(InchTextToPageUnits(QStringLiteral("0.5")), 48);
    EXPECT_EQ(InchTextToPageUnits(QStringLiteral("11.69")), 1122);
    // Text that is no number throws instead of turning into 0, which the dialog relies on to
    // report bad input.
    EXPECT_THROW(InchTextToPageUnits(QStringLiteral("wide")), EConvertError);
}

TEST_F(PageDialogTest, ShowsThePage)
{
    // The image checks below use isVisible(), which is false for every child of a window that is
    // not shown.
    FDialog->show();
    Keep(QStringLiteral("pagedialog-general.png"));
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Diagram Page Properties"));
    EXPECT_EQ(FDialog->pcMain->currentIndex(), 0);
    EXPECT_EQ(FDialog->pcMain->tabText(1), QStringLiteral("View Settings"));
    EXPECT_EQ(FDialog->edtName->text(), QStringLiteral("Main"));
    EXPECT_EQ(Sizes(), QStringLiteral("8.5x11"));
    EXPECT_EQ(FDialog->edtBordersLeft->text(), QStringLiteral("0.5"));
    EXPECT_EQ(FDialog->cbxPaperFormat->currentText(), QStringLiteral("Letter"));
    EXPECT_EQ(FDialog->cbxPaperFormat->count(), 11);
    EXPECT_TRUE(FDialog->rbPortrait->isChecked());
    EXPECT_TRUE(FDialog->imgPortrait->isVisible());
    EXPECT_FALSE(FDialog->imgLandscape->isVisible());
    EXPECT_EQ(FDialog->cbTextInRelation->currentText(), QStringLiteral("Name"));
    EXPECT_EQ(FDialog->cbRelationStyle->currentText(),
              QStringLiteral("Information Engineering (IE)"));
    FDialog->pcMain->setCurrentIndex(1);
    Keep(QStringLiteral("pagedialog-view.png"));
}

// The radio buttons follow the sizes as well as the stored orientation: a page 816 wide and 1056
// high shows as portrait even when it is set to landscape.
TEST_F(PageDialogTest, LandscapeNarrowerThanHighShowsAsPortrait)
{
    FPage->SetOrientation(TDiagramPage::poLandscape);
    // The dialog was built before the page changed, so its fields must be loaded again to see the
    // new orientation.
    FDialog->LoadFromPage();
    EXPECT_TRUE(FDialog->rbPortrait->isChecked());
    FPage->SetPageSize({1056, 816});
    FDialog->LoadFromPage();
    EXPECT_TRUE(FDialog->rbLandscape->isChecked());
    // The dialog is never shown in this test, so isVisibleTo() asks whether the image would appear
    // if its window did.
    EXPECT_TRUE(FDialog->imgLandscape->isVisibleTo(FDialog.get()));
    EXPECT_FALSE(FDialog->imgPortrait->isVisibleTo(FDialog.get()));
}

TEST_F(PageDialogTest, PaperFormatFillsSizesAndOrientationExchangesThem)
{
    FDialog->show();
    FDialog->cbxPaperFormat->setCurrentIndex(TDiagramPage::pfA4);
    EXPECT_EQ(Sizes(), QStringLiteral("8.27x11.69"));
    // The click exchanges width and height, yet the format must stay A4: sizes set by the dialog
    // itself do not count as a custom size.
    QTest::mouseClick(FDialog->rbLandscape, Qt::LeftButton);
    EXPECT_EQ(Sizes(), QStringLiteral("11.69x8.27"));
    EXPECT_TRUE(FDialog->imgLandscape->isVisible());
    EXPECT_FALSE(FDialog->imgPortrait->isVisible());
    EXPECT_EQ(FDialog->cbxPaperFormat->currentText(), QStringLiteral("A4"));
    // A5 in landscape comes exchanged.
    FDialog->cbxPaperFormat->setCurrentIndex(TDiagramPage::pfA5);
    // A5 is 5.83 by 8.27 upright; the landscape button is still checked, so the two arrive the
    // other way round.
    EXPECT_EQ(Sizes(), QStringLiteral("8.27x5.83"));
}

// Changing a box on the view settings tab also runs the code that fills in the paper sizes. A
// named format therefore overwrites a width set by hand, while Custom has no sizes to fill in and
// leaves the fields as they are.
TEST_F(PageDialogTest, ViewSettingBoxesShareThePaperHandler)
{
    FDialog->show();
    FDialog->cbxPaperFormat->setCurrentIndex(TDiagramPage::pfA4);
    // setText() does not send textEdited as typing does, so the format stays A4 and the next
    // change puts 8.27 back.
    FDialog->edtWidth->setText(QStringLiteral("7"));
    FDialog->cbRelationText->setCurrentIndex(TDiagramPage::rtName);
    EXPECT_EQ(Sizes(), QStringLiteral("8.27x11.69"));
    FDialog->cbxPaperFormat->setCurrentIndex(TfrmPageProperties::CustomPaper);
    FDialog->edtWidth->setText(QStringLiteral("7"));
    // The index has to differ from rtName chosen above, because a combo box sends no change signal
    // when it is set to the index it already has.
    FDialog->cbRelationText->setCurrentIndex(TDiagramPage::rtFields);
    EXPECT_EQ(Sizes(), QStringLiteral("7x11.69"));
}

TEST_F(PageDialogTest, TypingASizeSelectsCustom)
{
    FDialog->show();
    FDialog->edtHeight->setFocus();
    // With the old "11" selected, the typed keys replace it instead of adding to it. Real key
    // events are used because they count as an edit by the user, which is what switches the format
    // to Custom.
    FDialog->edtHeight->selectAll();
    QTest::keyClicks(FDialog->edtHeight, QStringLiteral("12"));
    EXPECT_EQ(FDialog->cbxPaperFormat->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(Sizes(), QStringLiteral("8.5x12"));
}

TEST_F(PageDialogTest, UpDownButtonsStepByATenth)
{
    FDialog->show();
    QTest::mouseClick(Arrow(QStringLiteral("WidthUp")), Qt::LeftButton);
    EXPECT_EQ(FDialog->edtWidth->text(), QStringLiteral("8.6"));
    EXPECT_EQ(FDialog->cbxPaperFormat->currentText(), QStringLiteral("Custom"));
    // 0.123 less 0.1 is 0.023, written with two decimals as 0.02. A second step would go below
    // zero, so it is dropped and the text stays 0.02 rather than becoming 0.
    FDialog->edtBordersTop->setText(QStringLiteral("0.123"));
    QTest::mouseClick(Arrow(QStringLiteral("BordersTopDown")), Qt::LeftButton);
    EXPECT_EQ(FDialog->edtBordersTop->text(), QStringLiteral("0.02"));
    QTest::mouseClick(Arrow(QStringLiteral("BordersTopDown")), Qt::LeftButton);
    EXPECT_EQ(FDialog->edtBordersTop->text(), QStringLiteral("0.02"));
    EXPECT_NE(FDialog->findChild<QWidget *>(QStringLiteral("BordersBottom")), nullptr);
}

TEST_F(PageDialogTest, LeavingAFieldWithTextThatIsNoNumberShowsTheError)
{
    FDialog->show();
    FDialog->activateWindow();
    // Focus moves between fields only in the active window, and the number check runs when a field
    // loses focus. The test stops here if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FDialog.get()));
    FDialog->edtBordersLeft->setFocus();
    FDialog->edtBordersLeft->setText(QStringLiteral("wide"));
    QTest::keyClick(FDialog->edtBordersLeft, Qt::Key_Tab);
    // Exactly one message is expected, and the assertion also guards the access to Errors[0]
    // below.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("wide")));
}

// One refused OK: the name and the left and right borders as typed, in inches, with the full
// message expected.
struct TRefusedCase
{
    const char *Name;
    const char *Left;
    const char *Right;
    const char *Message;
};

TEST_F(PageDialogTest, OkRefusesBlankNamesAndTooLargeBorders)
{
    // A name of spaces counts as empty. Borders are refused as soon as they use up the whole
    // width: 4 + 4.5 and 8.5 + 0 both equal the 8.5 inches of Letter, leaving no room to draw.
    const TRefusedCase cases[] = {
        {"   ", "0.5", "0.5", "Page name must not be empty!"},
        {"", "0.5", "0.5", "Page name must not be empty!"},
        {"Main", "4", "4.5", "Borders specified are too large for this page format"},
        {"Main", "8.5", "0", "Borders specified are too large for this page format"},
    };
    for (const TRefusedCase &c : cases) {
        // Cleared for each case so the count of one belongs to this accept() alone.
        Errors.clear();
        FDialog->show();
        FDialog->edtName->setText(QString::fromLatin1(c.Name));
        FDialog->edtBordersLeft->setText(QString::fromLatin1(c.Left));
        FDialog->edtBordersRight->setText(QString::fromLatin1(c.Right));
        FDialog->accept();
        ASSERT_EQ(Errors.size(), 1) << c.Name << c.Left;
        EXPECT_EQ(Errors[0], QString::fromLatin1(c.Message));
        EXPECT_TRUE(FDialog->isVisible());
        // A refused OK must leave the page untouched, so the checks have to come before the first
        // write; 48 units are the 0.5 inch the page began with.
        EXPECT_EQ(FPage->GetPageName(), QStringLiteral("Main"));
        EXPECT_EQ(FPage->GetBorderLeft(), 48);
    }
    // The last case left borders that are too large, so they are set back and the top border is
    // the one field left to complain about.
    FDialog->edtBordersTop->setText(QStringLiteral("high"));
    FDialog->edtName->setText(QStringLiteral("Main"));
    FDialog->edtBordersLeft->setText(QStringLiteral("0.5"));
    FDialog->accept();
    EXPECT_TRUE(Errors.last().contains(QStringLiteral("high")));
    EXPECT_TRUE(FDialog->isVisible());
}

TEST_F(PageDialogTest, OkWritesThePage)
{
    QStringList defaults;
    // Records the page name at the moment of the call, which shows whether the page was already
    // written by then.
    FDialog->StoreDefaults = [&](TDiagramPage *Page) { defaults.append(Page->GetPageName()); };
    // Takes the place of the colour choice: the colour goes back through the reference, and true
    // means one was picked.
    FDialog->OnSelectColor = [](TColor &Color) {
        Color = clAqua;
        return true;
    };
    FDialog->show();
    // Reset after the setup, which may have marked the diagram, so the flag checked at the end
    // comes from the dialog.
    FViewed.Diagram.SetModified(false);
    // The leading spaces are kept on purpose: the empty check ignores spaces, but the name is
    // stored as typed.
    FDialog->edtName->setText(QStringLiteral("  Orders"));
    FDialog->cbxPaperFormat->setCurrentIndex(TDiagramPage::pfA4);
    QTest::mouseClick(FDialog->rbLandscape, Qt::LeftButton);
    FDialog->edtBordersLeft->setText(QStringLiteral("1"));
    FDialog->edtBordersBottom->setText(QStringLiteral("0.25"));
    QTest::mouseClick(FDialog->findChild<QWidget *>(QStringLiteral("btnSelectColor")),
                      Qt::LeftButton);
    FDialog->cbFieldText->setCurrentIndex(TDiagramPage::ftNameAndType);
    FDialog->cbIndexText->setCurrentIndex(TDiagramPage::itNameAndFields);
    FDialog->cbTriggerText->setCurrentIndex(TDiagramPage::ttName);
    FDialog->cbTextInRelation->setCurrentIndex(TDiagramPage::rtMultiplicity);
    FDialog->cbRelationStyle->setCurrentIndex(TDiagramPage::drsUML);
    QTest::mouseClick(FDialog->cbSetAsDefault, Qt::LeftButton);
    Keep(QStringLiteral("pagedialog-filled.png"));
    FDialog->accept();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(';').toStdString();
    EXPECT_EQ(FDialog->result(), QDialog::Accepted);
    EXPECT_EQ(FPage->GetPageName(), QStringLiteral("  Orders"));
    EXPECT_EQ(FPage->GetPaperFormat(), TDiagramPage::pfA4);
    EXPECT_EQ(FPage->GetOrientation(), TDiagramPage::poLandscape);
    // Landscape A4 in page units: 11.69 * 96 = 1122.24 gives 1122 and 8.27 * 96 = 793.92 gives
    // 794.
    EXPECT_EQ(FPage->GetWidth(), 1122);
    EXPECT_EQ(FPage->GetHeight(), 794);
    EXPECT_EQ(FPage->GetBorderLeft(), 96);
    // The top border was not edited and keeps its 0.5 inch, while the bottom one becomes 0.25 * 96
    // = 24.
    EXPECT_EQ(FPage->GetBorderTop(), 48);
    EXPECT_EQ(FPage->GetBorderBottom(), 24);
    EXPECT_EQ(FPage->GetColor(), clAqua);
    EXPECT_EQ(FPage->GetFieldText(), TDiagramPage::ftNameAndType);
    EXPECT_EQ(FPage->GetIndexText(), TDiagramPage::itNameAndFields);
    EXPECT_EQ(FPage->GetTriggerText(), TDiagramPage::ttName);
    EXPECT_EQ(FPage->GetTextInRelation(), TDiagramPage::rtMultiplicity);
    EXPECT_EQ(FPage->GetRelationStyle(), TDiagramPage::drsUML);
    EXPECT_TRUE(FViewed.Diagram.GetModified());
    // One call, made after the new name had reached the page.
    EXPECT_EQ(defaults, QStringList{QStringLiteral("  Orders")});
}

// Turning relation text on adds the relations region to the shapes of the page, keeps the regions
// they already show and has their minimum size checked again. Turning it off takes nothing away.
TEST_F(PageDialogTest, RelationTextExpandsTheRelationsRegions)
{
    auto *shape = new TRegionShape(&FViewed.Diagram);
    shape->SetPage(FPage);
    FDialog->cbRelationText->setCurrentIndex(TDiagramPage::rtName);
    FDialog->accept();
    EXPECT_EQ(shape->ShowRegions,
              TRegionShape::TViewRegions(TRegionShape::vrFields | TRegionShape::vrRelations));
    EXPECT_GT(shape->MinSizeChecks, 0);
    // Back to None leaves the regions alone.
    shape->ShowRegions = TRegionShape::vrFields;
    // A second dialog reads the page as the first one left it, with rtName, so choosing rtNone is
    // a real change.
    TfrmPageProperties again(FPage, nullptr);
    again.cbRelationText->setCurrentIndex(TDiagramPage::rtNone);
    again.accept();
    EXPECT_EQ(shape->ShowRegions, TRegionShape::TViewRegions(TRegionShape::vrFields));
}

// Edits stay in the dialog's fields until accept(), so reject() has nothing to undo on the page.
TEST_F(PageDialogTest, CancelChangesNothing)
{
    FDialog->edtName->setText(QStringLiteral("Other"));
    FDialog->reject();
    EXPECT_EQ(FPage->GetPageName(), QStringLiteral("Main"));
}

} // namespace

#include "test_pagedialog.moc"
