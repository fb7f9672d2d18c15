// Text boxes: defaults, macros, rendering, automatic height, painting and the
// rule by which their links open.
#include "testview.h"

#include "diagram/shapes/textbox.h"
#include "schema/model/core/databaseschema.h"
#include "ui/colors/qtcolors.h"
#include "ui/html/htmltext.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Fixture that puts one text box, 200 by 60 pixels, on a page whose diagram takes its macro values
// from FSchema. The box's three callbacks are replaced by recorders: a link that needs consent
// lands in Asked and gets Agree as its answer, an opened one lands in Opened, and a refusal
// message in Refused, so no browser or dialog is involved. Tests that look at text positions call
// Picture first, because painting brings the box's HTML text up to date.
class TextBoxTest : public ::testing::Test
{
protected:
    TextBoxTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("Notes")))
    {
        // The font is fixed before the box takes it in SetFont, since line heights, wrapping and
        // link positions all follow from it.
        FViewed.Diagram.GetFont()->SetName(QStringLiteral("Liberation Sans"));
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        // The diagram keeps referring to this schema, so a test can change FSchema later and see
        // the new value in the next RenderText.
        FViewed.Diagram.SetDocument(&FSchema);
        FViewed.View.SetPage(FPage);
        FBox = new TDiagramTextBox(&FViewed.Diagram);
        FBox->SetFont(FViewed.Diagram.GetFont());
        FBox->SetPage(FPage);
        FBox->SetBoundsRect({20, 20, 220, 80});
        FBox->OnConfirmLink = [this](const QString &Link) {
            Asked.append(Link);
            return Agree;
        };
        FBox->OnOpenUrl = [this](const QUrl &Url) { Opened.append(Url); };
        FBox->OnLinkRefused = [this](const QString &Message) { Refused.append(Message); };
    }
    // Paints the page as an image (and keeps it when ORVANE_TEST_OUTPUT is set).
    QImage Picture(const QString &Name)
    {
        QImage image;
        // At 96 dpi the scale is 100 %, so one diagram unit is one image pixel and tests can use
        // box coordinates directly.
        FPage->DrawToBitmap(image, 96);
        const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
        if (!folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name);
        return image;
    }
    // Clicks the middle of the first link of the box's text.
    void ClickLink(const QString &Link)
    {
        // The text is replaced on each call, and the painting after it lays the text out, which is
        // what gives FindLink a rectangle for the new link.
        FBox->SetText(QStringLiteral("See <a href=\"%1\">this</a>.").arg(Link));
        Picture(QStringLiteral("textbox-link.png"));
        TTextRect rect;
        // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
        // to its own checks without any click having been made.
        ASSERT_TRUE(FBox->GetHtmlText()->FindLink(Link, rect)) << Link.toStdString();
        // Text coordinates lie 2 pixels inside the box at 100 %.
        FBox->ClickAt({}, (rect.Left + rect.Right) / 2 + 2, (rect.Top + rect.Bottom) / 2 + 2);
    }

    // Declared before FPage because members are initialised in declaration order and the
    // constructor creates the page from this diagram.
    TViewedDiagram FViewed;
    TDatabaseSchema FSchema;
    TDiagramPage *FPage;
    TDiagramTextBox *FBox;
    // The answer given to each question about a link; while it is false, a link that asks stays
    // closed.
    bool Agree = false;
    QStringList Asked;
    QList<QUrl> Opened;
    QStringList Refused;
};

TEST(TextBox, NewBoxHasTheDefaults)
{
    TDiagramTextBox box;
    EXPECT_EQ(box.GetWidth(), 150);
    EXPECT_EQ(box.GetHeight(), 30);
    EXPECT_EQ(box.GetColor(), clInfoBk);
    EXPECT_EQ(box.GetBorderColor(), TColor(0xC0C0C0));
    EXPECT_FALSE(box.GetAutoSize());
    EXPECT_TRUE(box.GetText().isEmpty());
    EXPECT_TRUE(box.GetHTMLFormatting());
    EXPECT_TRUE(box.GetHtmlText()->GetWordWrap());
    EXPECT_EQ(box.GetMinSize(), QPoint(1, 1));
    QString caption;
    box.GetInsertCaption(caption);
    EXPECT_EQ(caption, QStringLiteral("Add Text Box"));
}

TEST_F(TextBoxTest, MacrosShowTheDocumentsProperties)
{
    // Covers three kinds of macro: one with a value, a known property that is empty and so leaves
    // nothing between "by " and the semicolon, and an unknown one, which is shown as its bare name
    // without the braces.
    FBox->SetText(QStringLiteral("Schema Name: {%SchemaName%}; by {%Author%}; {%NoSuchProperty%}"));
    EXPECT_EQ(FBox->RenderText(), QStringLiteral("Schema Name: Shop; by ; NoSuchProperty"));
    FSchema.SetSchemaName(QStringLiteral("Store"));
    // The text was not set again, so this holds only if macros are resolved at each call rather
    // than once in SetText.
    EXPECT_EQ(FBox->RenderText(), QStringLiteral("Schema Name: Store; by ; NoSuchProperty"));
    Picture(QStringLiteral("textbox-macros.png"));
    EXPECT_EQ(FBox->GetHtmlText()->GetHtml(),
              QStringLiteral("Schema Name: Store; by ; NoSuchProperty"));
}

TEST_F(TextBoxTest, LineBreaksBreakLinesWithAndWithoutFormatting)
{
    FBox->SetText(QStringLiteral("<b>one</b>\r\ntwo"));
    // With formatting on, the CR LF pair becomes a single <br>; with it off, RenderText leaves
    // both the tags and the line break as typed.
    EXPECT_EQ(FBox->RenderText(), QStringLiteral("<b>one</b><br>two"));
    FBox->SetHTMLFormatting(false);
    EXPECT_EQ(FBox->RenderText(), QStringLiteral("<b>one</b>\r\ntwo"));
    Picture(QStringLiteral("textbox-plain.png"));
    // Tags show as typed, on two lines.
    const TTextBlocks &blocks = FBox->GetHtmlText()->Blocks();
    // Checked with ASSERT because the lines below index both blocks.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->Text, QStringLiteral("<b>one</b>"));
    EXPECT_GT(blocks[1]->Rect.Top, blocks[0]->Rect.Top);
}

TEST_F(TextBoxTest, ColourAndBorderFlags)
{
    // The flag has no state apart from the colour: turning it on sets clNone, and turning it off
    // sets the default clInfoBk instead of bringing back an earlier colour.
    FBox->SetParentColor(true);
    EXPECT_EQ(FBox->GetColor(), clNone);
    EXPECT_TRUE(FBox->GetParentColor());
    FBox->SetParentColor(false);
    EXPECT_EQ(FBox->GetColor(), clInfoBk);
    FBox->SetColor(clRed);
    // Clearing the flag resets the colour even when it was already clear: red becomes clInfoBk.
    // Code that sets both therefore has to set the colour last.
    FBox->SetParentColor(false);
    EXPECT_EQ(FBox->GetColor(), clInfoBk);
    FBox->SetShowBorder(false);
    EXPECT_EQ(FBox->GetBorderColor(), clNone);
    FBox->SetShowBorder(true);
    EXPECT_EQ(FBox->GetBorderColor(), TColor(0xC0C0C0));
}

TEST_F(TextBoxTest, TextChangesMarkTheDocumentModified)
{
    FViewed.Diagram.SetModified(false);
    FBox->SetText(QStringLiteral("a"));
    EXPECT_TRUE(FViewed.Diagram.GetModified());
    FViewed.Diagram.SetModified(false);
    // Setting the same text again must leave the flag alone, otherwise a mere reassignment would
    // make an unchanged document look edited.
    FBox->SetText(QStringLiteral("a"));
    EXPECT_FALSE(FViewed.Diagram.GetModified());
    FBox->SetAlignment(TDiagramObject::taCenter);
    EXPECT_TRUE(FViewed.Diagram.GetModified());
    EXPECT_EQ(FBox->GetAlignment(), TDiagramObject::taCenter);
}

TEST_F(TextBoxTest, AutoSizeFollowsTheTextNotTheMacrosValues)
{
    FBox->SetText(QStringLiteral("Schema Name: {%SchemaName%}"));
    // Turning the option on measures at once: the box shrinks from its 60 pixels to less than 30
    // for a single line, while the width stays 200.
    FBox->SetAutoSize(true);
    const int oneLine = FBox->GetHeight();
    EXPECT_GT(oneLine, 2);
    EXPECT_LT(oneLine, 30);
    EXPECT_EQ(FBox->GetWidth(), 200);
    FBox->SetText(QStringLiteral("Schema Name: {%SchemaName%}\r\nsecond\r\nthird"));
    const int threeLines = FBox->GetHeight();
    EXPECT_GT(threeLines, 2 * oneLine);
    // A longer value of a macro shows at the next paint; the height stays.
    FSchema.SetSchemaName(QStringLiteral("A much longer schema name that wraps across the box"));
    Picture(QStringLiteral("textbox-autosize.png"));
    EXPECT_EQ(FBox->GetHeight(), threeLines);
    // A narrower box is measured again.
    FBox->MoveResize(FBox->GetBoundsRect(), {-120, 0}, 6, dsCommit);
    EXPECT_EQ(FBox->GetWidth(), 80);
    EXPECT_GT(FBox->GetHeight(), threeLines);
}

TEST_F(TextBoxTest, PaintsFillFrameAndText)
{
    FBox->SetText(QStringLiteral("<b>Bold</b> and <a href=\"https://example.org\">a link</a>"));
    const QImage image = Picture(QStringLiteral("textbox-paint.png"));
    // The image covers the box and 16 pixels around it.
    ASSERT_EQ(image.size(), QSize(232, 92));
    // The margin puts the box's top left corner at pixel (16, 16). The next two points are on the
    // right edge, at column 199 of 200, and in the empty area below the text, 50 pixels down in a
    // box of 60.
    EXPECT_EQ(image.pixelColor(16, 16), ToQColor(TColor(0xC0C0C0)));
    EXPECT_EQ(image.pixelColor(16 + 199, 16 + 30), ToQColor(TColor(0xC0C0C0)));
    EXPECT_EQ(image.pixelColor(16 + 150, 16 + 50), ToQColor(clInfoBk));
    // Counts dark pixels in the top 24 rows of the box as proof that text was drawn, without
    // depending on exact glyph shapes. The grey frame has a lightness of 192, so it does not add
    // to the count.
    int dark = 0;
    for (int x = 16; x < 216; ++x)
        for (int y = 16; y < 40; ++y)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(TextBoxTest, CursorIsAHandOverALink)
{
    FBox->SetText(QStringLiteral("<a href=\"https://example.org\">link</a> text"));
    Picture(QStringLiteral("textbox-cursor.png"));
    TTextRect rect;
    ASSERT_TRUE(FBox->GetHtmlText()->FindLink(QStringLiteral("https://example.org"), rect));
    TCursor cursor = crDefault;
    // Two of the 4 pixels are the text's inset in the box, the other two move the point inside the
    // link's rectangle.
    FBox->GetCursor({rect.Left + 4, rect.Top + 4}, hpBody, cursor);
    EXPECT_EQ(cursor, crHandPoint);
    // Reset because GetCursor changes the value passed in; the hand from the first call would
    // otherwise remain. The second point lies inside the box but away from its short line of text.
    cursor = crDefault;
    FBox->GetCursor({150, 40}, hpBody, cursor);
    EXPECT_EQ(cursor, crDefault);
}

struct TLinkCase
{
    const char *Link;
    // True when the box has to call OnConfirmLink before it may open the link.
    bool Asks;
};

TEST_F(TextBoxTest, WebAndMailLinksOpenDirectlyOthersAskFirst)
{
    // The upper-case HTTPS entry shows that the scheme is compared without regard to case, and
    // "notes.txt" that a link with no scheme at all asks as well.
    const TLinkCase cases[] = {
        {"http://example.org/a", false},       {"https://example.org/b?x=1", false},
        {"mailto:someone@example.org", false}, {"HTTPS://EXAMPLE.ORG/", false},
        {"file:///tmp/notes.txt", true},       {"notes.txt", true},
        {"ftp://example.org/file", true},      {"javascript:alert(1)", true},
        {"smb://server/share", true},
    };
    for (const TLinkCase &c : cases) {
        const QString link = QString::fromLatin1(c.Link);
        // Each link is clicked with both answers. The answer matters only where a question is
        // asked: "notes.txt" opens nothing on no and one URL on yes, while an http link opens both
        // times.
        for (bool agree : {false, true}) {
            Asked.clear();
            Opened.clear();
            Agree = agree;
            ClickLink(link);
            EXPECT_EQ(Asked.size(), c.Asks ? 1 : 0) << c.Link;
            EXPECT_EQ(Opened.size(), !c.Asks || agree ? 1 : 0) << c.Link << agree;
        }
    }
    // Refused is not cleared inside the loops, so this one check covers all 18 clicks.
    EXPECT_TRUE(Refused.isEmpty());
}

TEST_F(TextBoxTest, LinkToAProgramNeverRuns)
{
    QTemporaryDir dir;
    const QString programs[] = {dir.filePath(QStringLiteral("tool.sh")),
                                dir.filePath(QStringLiteral("start.desktop"))};
    for (const QString &path : programs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch ran\n");
        file.close();
        // The files really exist and carry the owner's execute permission, so the refusal is
        // tested on actual programs and not on missing paths.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // Consent is given in advance, so an empty Opened can't be explained by a declined question.
    Agree = true;
    for (const QString &path : programs)
        for (const QString &link : {path, QUrl::fromLocalFile(path).toString()}) {
            Opened.clear();
            Refused.clear();
            ClickLink(link);
            EXPECT_TRUE(Opened.isEmpty()) << link.toStdString();
            ASSERT_EQ(Refused.size(), 1);
            // The message quotes the link as it was written in the text, so the plain path and its
            // file URL give different messages.
            EXPECT_EQ(Refused[0], SLinkRunsProgram.arg(link));
        }
}

TEST_F(TextBoxTest, ClickOnPlainTextOpensNothing)
{
    FBox->SetText(QStringLiteral("plain words only"));
    Picture(QStringLiteral("textbox-plainclick.png"));
    // The point is near the start of the words, within the text but on no link.
    FBox->ClickAt({}, 10, 8);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(TextBoxTest, CopyAndStreamKeepTheText)
{
    FBox->SetText(QStringLiteral("Keep {%SchemaName%}"));
    FBox->SetAutoSize(true);
    FBox->SetHTMLFormatting(false);
    FBox->SetParentColor(true);
    // Set after the other properties and different from the default grey, so the read-back can
    // tell a stored border colour from a reset one.
    FBox->SetBorderColor(clRed);
    TDiagramTextBox copy(&FViewed.Diagram);
    copy.CopyFrom(FBox);
    EXPECT_EQ(copy.GetText(), FBox->GetText());
    EXPECT_TRUE(copy.GetAutoSize());
    EXPECT_FALSE(copy.GetHTMLFormatting());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.dsd"));
    FViewed.Diagram.SaveToFile(file);
    TDiagram read;
    read.LoadFromFile(file);
    ASSERT_EQ(read.PageCount(), 1);
    auto *box = qobject_cast<TDiagramTextBox *>(read.Pages(0)->GetObject(0));
    ASSERT_NE(box, nullptr);
    // The macro itself is stored, not its value; a file holding "Keep Shop" would no longer follow
    // the schema.
    EXPECT_EQ(box->GetText(), QStringLiteral("Keep {%SchemaName%}"));
    EXPECT_TRUE(box->GetAutoSize());
    EXPECT_FALSE(box->GetHTMLFormatting());
    EXPECT_EQ(box->GetColor(), clNone);
    // A border colour of its own survives the flag read after it.
    EXPECT_EQ(box->GetBorderColor(), clRed);
}

TEST_F(TextBoxTest, AStampReadBackIsMeasuredWithItsStoredSchema)
{
    // Set before the text and the automatic height, so the box is measured with the long value
    // already in place.
    FSchema.SetDescription(QStringLiteral("A description long enough to wrap over several "
                                          "lines of the stamp, which is two hundred pixels wide"));
    FBox->SetText(QStringLiteral("Schema Name: {%SchemaName%}\r\nDescription: {%Description%}"));
    FBox->SetAutoSize(true);
    const int height = FBox->GetHeight();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stamp.dsd"));
    FViewed.Diagram.SaveToFile(file);

    // Opening a file reads it into a diagram bound to the program's schema,
    // which takes the stored schema only once the whole file is read.
    TDatabaseSchema opened;
    TDiagram read;
    read.SetDocument(&opened);
    read.LoadFromFile(file);
    // Makes sure the stored schema has reached the bound one; without it the height comparison
    // would say nothing about when the box was measured.
    ASSERT_EQ(opened.GetDescription(), FSchema.GetDescription());
    ASSERT_EQ(read.PageCount(), 1);
    auto *box = qobject_cast<TDiagramTextBox *>(read.Pages(0)->GetObject(0));
    ASSERT_NE(box, nullptr);
    // Measuring too early, with the description not yet filled in, would give fewer lines and a
    // lower box.
    EXPECT_EQ(box->GetHeight(), height);
}

} // namespace
