// Geometry, layout, scrolling and painting of the grid view.
#include "gridfixture.h"
#include "ui/controls/fontline.h"
#include "tests/support/textink.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

using GridView = GridFixture;



TEST_F(GridView, DefaultsAndBands)
{
    TDovGridView grid;
    const int line = FontLineHeight(grid.font());
    EXPECT_EQ(int(grid.ShowOptions()), 0x816B);
    EXPECT_EQ(grid.RowHeight(), std::max(17, line + 4));
    EXPECT_EQ(grid.CaptionHeight(), std::max(21, line + 7));
    EXPECT_EQ(grid.HeaderHeight(), std::max(21, line + 7));
    EXPECT_EQ(grid.MarkerWidth(), 17);
    EXPECT_EQ(grid.CurCol(), -1);
    EXPECT_EQ(grid.CurRow(), -1);
    EXPECT_EQ(grid.GetColCount(), 0);
    EXPECT_EQ(grid.GetColCaption(3), QStringLiteral("Column"));
    EXPECT_EQ(grid.size(), QSize(200, 5 * grid.RowHeight()));
    EXPECT_EQ(grid.CaptionH(), 0);
    EXPECT_EQ(grid.HeaderH(), grid.HeaderHeight());
    EXPECT_EQ(grid.MarkerW(), 0);
    EXPECT_EQ(grid.RowSelectColor(), BlendColors(grid.Color(), grid.HighlightColor()));
}

TEST_F(GridView, CellRectanglesAndHitTest)
{
    Make(4, 30, DefaultShowOptions | soCaption | soMarker);
    const int band = FGrid->HeaderHeight(), row = FGrid->RowHeight();
    const int top = band + band;
    EXPECT_EQ(FGrid->GetCellRect(1, 0, true), QRect(17 + 70, top, 70, row));
    EXPECT_EQ(FGrid->GetCellRect(-1, 2, true), QRect(0, top + 2 * row, 17, row));
    EXPECT_EQ(FGrid->GetCellRect(0, -1, true), QRect(17, band, 70, band));
    EXPECT_EQ(FGrid->MouseToCell(17 + 70 + 5, top + row * 3 + 1), QPoint(1, 3));
    // A pixel on a column boundary belongs to the left column.
    EXPECT_EQ(FGrid->MouseToCell(17 + 70, top), QPoint(0, 0));
    EXPECT_EQ(FGrid->MouseToCell(17 + 300, top), QPoint(4, 0));
    EXPECT_EQ(FGrid->HitTest(5, 5).Zone, gzCaption);
    EXPECT_EQ(FGrid->HitTest(10, top + 3).Zone, gzMarker);
    EXPECT_EQ(FGrid->HitTest(50, top + 3).Zone, gzCells);
    const auto header = FGrid->HitTest(17 + 30, 30);
    EXPECT_EQ(header.Zone, gzHeader);
    EXPECT_EQ(header.Col, 0);
    const auto border = FGrid->HitTest(17 + 68, 30);
    EXPECT_EQ(border.Zone, gzHeaderBorder);
    EXPECT_EQ(border.Col, 0);
    // Without the marker only the column X <= 0 is the marker zone.
    FGrid->SetShowOptions(FGrid->ShowOptions() & ~soMarker);
    EXPECT_EQ(FGrid->HitTest(0, top + 3).Zone, gzMarker);
    EXPECT_EQ(FGrid->HitTest(1, top + 3).Zone, gzCells);
}

TEST_F(GridView, LayoutClampsScrolling)
{
    Make(10, 100);
    const int pageRows = (300 - FGrid->HeaderHeight()) / FGrid->RowHeight();
    EXPECT_EQ(FGrid->PageRows(), pageRows);
    EXPECT_EQ(FGrid->TotalWidth(), 700);
    EXPECT_TRUE(FGrid->SetTopRow(500));
    EXPECT_EQ(FGrid->TopRow(), 100 - pageRows);
    FGrid->SetLeftOffset(10000);
    EXPECT_EQ(FGrid->LeftOffset(), 700 - 400);
    FGrid->SetLeftOffset(-5);
    EXPECT_EQ(FGrid->LeftOffset(), 0);
    // The first layout selects the first cell.
    EXPECT_EQ(Cur(), QPoint(0, 0));
    // Fewer rows pull the top row back.
    FGrid->FCells.resize(20);
    FGrid->SetRowCount(20);
    EXPECT_EQ(FGrid->TopRow(), 20 - pageRows);
}

// A row height below one pixel is taken as one pixel: the grid lays out and
// hit-tests its rows by that height.
TEST_F(GridView, RowHeightIsAtLeastOnePixel)
{
    Make(4, 30);
    for (const int height : {0, -5}) {
        FGrid->SetRowHeight(height);
        EXPECT_EQ(FGrid->RowHeight(), 1);
        Click(CellCentre(1, 5));
        EXPECT_EQ(Cur(), QPoint(1, 5));
        EXPECT_EQ(FGrid->MouseToCell(100, 21 + 7), QPoint(1, 7));
        FGrid->SetRowHeight(17);
    }
}

TEST_F(GridView, PageDownScrollsByPages)
{
    Make(3, 100, DefaultShowOptions & ~soAlwaysShowEditor);
    const int pageRows = FGrid->PageRows();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Cur(), QPoint(0, pageRows));
    EXPECT_EQ(FGrid->TopRow(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Cur(), QPoint(0, 99));
    EXPECT_EQ(FGrid->TopRow(), 100 - pageRows);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Cur(), QPoint(0, 0));
    EXPECT_EQ(FGrid->TopRow(), 0);
}

TEST_F(GridView, PhantomRowCountsInScrollRange)
{
    Make(2, 0);
    FGrid->SetScrollBars(ssVertical);
    FGrid->SetAutoAddRow(arFirst);
    EXPECT_EQ(FGrid->VisibleRowCount(), 0);
    // One phantom row: a range of one row that fits.
    EXPECT_EQ(FGrid->verticalScrollBar()->maximum(), 0);
    // A left click on it asks for the first row.
    Click(CellCentre(0, 0));
    EXPECT_EQ(FGrid->FAutoAdds, 1);
}

TEST_F(GridView, HintOnlyForTextWiderThanTheCell)
{
    Make(3, 5);
    FGrid->SetCell(1, 2, QString(400, QLatin1Char('x')));
    QString text;
    QPoint where;
    EXPECT_TRUE(FGrid->GetCellHint(CellCentre(1, 2), text, where));
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(where, FGrid->GetCellRect(1, 2, true).topLeft() - QPoint(1, 1));
    EXPECT_FALSE(FGrid->GetCellHint(CellCentre(0, 2), text, where));
}

// A cell whose text, font or colour changed shows the change, as a grid that
// showed it from the start: the texts kept from the last paint follow it.
TEST_F(GridView, ACellPaintsItsChangedTextFontAndColour)
{
    struct TChange
    {
        const char *Name;
        std::function<void(TTestGrid &)> Apply;
    };
    const auto props = [](bool Bold, QColor Color) {
        return [=](TDovGridView *, int ACol, int ARow, TAlignment &, QColor &, QFont &Font,
                   QColor &FontColor) {
            if (ACol == 1 && ARow == 2) {
                Font.setBold(Bold);
                FontColor = Color;
            }
        };
    };
    const QList<TChange> changes = {
        {"same length", [](TTestGrid &Grid) { Grid.SetCell(1, 2, QStringLiteral("X2C7")); }},
        {"longer", [](TTestGrid &Grid) { Grid.SetCell(1, 2, QString(30, QLatin1Char('m'))); }},
        {"emptied", [](TTestGrid &Grid) { Grid.SetCell(1, 2, QString()); }},
        {"bold", [&](TTestGrid &Grid) { Grid.OnCellProps = props(true, Qt::black); }},
        {"red", [&](TTestGrid &Grid) { Grid.OnCellProps = props(false, Qt::red); }},
    };
    for (const TChange &change : changes) {
        SCOPED_TRACE(change.Name);
        // No editor, whose caret blinks.
        const TDovListViewShowOptions options = DefaultShowOptions & ~soAlwaysShowEditor;
        Make(3, 5, options);
        FGrid->OnCellProps = props(false, Qt::black);
        const QImage before = FGrid->grab().toImage();
        change.Apply(*FGrid);
        FGrid->InvalidateCell(1, 2);
        const QImage changed = FGrid->grab().toImage();
        EXPECT_FALSE(changed == before);
        Make(3, 5, options);
        FGrid->OnCellProps = props(false, Qt::black);
        change.Apply(*FGrid);
        EXPECT_TRUE(changed == FGrid->grab().toImage());
    }
}

TEST_F(GridView, ColorChangeKeepsRowTintUntilHighlightChanges)
{
    Make(2, 2);
    const QColor tint = FGrid->RowSelectColor();
    FGrid->SetColor(QColor(10, 20, 30));
    EXPECT_EQ(FGrid->RowSelectColor(), tint);
    FGrid->SetHighlightColor(QColor(200, 0, 0));
    EXPECT_EQ(FGrid->RowSelectColor(), BlendColors(QColor(10, 20, 30), QColor(200, 0, 0)));
}

TEST_F(GridView, LineBreaksPaintOnOneLine)
{
    Make(2, 2, DefaultShowOptions & ~soAlwaysShowEditor);
    FGrid->SetCell(1, 1, QStringLiteral("a\r\nb"));
    QStringList drawn;
    FGrid->OnCellDraw = [&](TDovGridView *, QPainter &, const QRect &, int, int,
                            const QString &Text, bool &) { drawn << Text; };
    FGrid->grab();
    // The handler sees the raw text; the cell paints it with blanks.
    EXPECT_TRUE(drawn.contains(QStringLiteral("a\r\nb")));
}

// The heights not set follow the font: the designed ones for a short line,
// taller by what a taller line adds; a set height stays.
TEST_F(GridView, RowCaptionAndHeaderHeightsFollowTheFont)
{
    for (const int points : {8, 20}) {
        TDovGridView grid;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        grid.setFont(font);
        const int line = FontLineHeight(font);
        EXPECT_EQ(grid.RowHeight(), std::max(17, line + 4)) << points;
        EXPECT_EQ(grid.CaptionHeight(), std::max(21, line + 7)) << points;
        EXPECT_EQ(grid.HeaderHeight(), std::max(21, line + 7)) << points;
        if (points == 20) {
            EXPECT_GT(grid.RowHeight(), 17);
        }
        grid.SetRowHeight(30);
        font.setPointSize(points + 4);
        grid.setFont(font);
        EXPECT_EQ(grid.RowHeight(), 30);
        EXPECT_EQ(grid.HeaderHeight(), std::max(21, FontLineHeight(font) + 7));
    }
}

// A row shows the whole of its text, accents above capitals and descenders
// below the line, and so does the caption, at every point size.
TEST_F(GridView, RowsAndCaptionShowTheWholeText)
{
    const QString text = QStringLiteral("\u00c4gy_");
    for (const QString family : {"DejaVu Sans", "Liberation Sans"}) {
        for (int points = 7; points <= 20; ++points) {
            SCOPED_TRACE(family.toStdString() + " " + std::to_string(points));
            QFont font(family);
            font.setPointSize(points);
            const auto shot = [&](const QString &Cell) {
                Make(2, 2, (DefaultShowOptions | soCaption) & ~soAlwaysShowEditor);
                FGrid->setFont(font);
                FGrid->SetCaption(Cell);
                FGrid->SetCell(1, 1, Cell);
                return FGrid->grab().toImage();
            };
            const QImage empty = shot(QString());
            const QImage filled = shot(text);
            const int rowTop = FGrid->GetCellRect(1, 1, true).top();
            const int rowBottom = rowTop + FGrid->RowHeight();
            const int ink = InkRows(text, font);
            EXPECT_EQ(InkRows(filled.copy(0, rowTop, filled.width(), rowBottom - rowTop),
                              empty.copy(0, rowTop, empty.width(), rowBottom - rowTop)),
                      ink);
            EXPECT_EQ(InkRows(filled.copy(0, 0, filled.width(), FGrid->CaptionHeight()),
                              empty.copy(0, 0, empty.width(), FGrid->CaptionHeight())),
                      ink);
        }
    }
}

// A notch scrolls the desktop's lines per notch; the finer steps of a
// touchpad add up to whole rows.
TEST_F(GridView, TheWheelScrollsByItsDeltaAndTheLinesPerNotch)
{
    Make(3, 100);
    const int lines = QApplication::wheelScrollLines();
    const auto wheel = [this](int Delta) {
        const QPoint p(100, 100);
        QWheelEvent event(p, FGrid->viewport()->mapToGlobal(p), QPoint(), QPoint(0, Delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(FGrid->viewport(), &event);
    };
    QApplication::setWheelScrollLines(3);
    wheel(-120);
    EXPECT_EQ(FGrid->TopRow(), 3);
    for (int i = 0; i < 4; ++i)
        wheel(-10);
    EXPECT_EQ(FGrid->TopRow(), 4);
    QApplication::setWheelScrollLines(1);
    wheel(120);
    EXPECT_EQ(FGrid->TopRow(), 3);
    QApplication::setWheelScrollLines(lines);
}

// Screen readers see the grid as a table of cells named by their text.
TEST_F(GridView, CellsAreAccessibleByName)
{
    Make(3, 4);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(FGrid.get());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_GE(table->childCount(), 12);
    QAccessibleInterface *cell = table->child(3 + 1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    QString text;
    FGrid->GetCellText(1, 1, text);
    EXPECT_EQ(cell->text(QAccessible::Name), text);
    EXPECT_EQ(table->indexOfChild(cell), 4);
}
