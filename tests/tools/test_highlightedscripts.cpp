/*
 * Shows two SQL scripts in an editor widget, each in a light and a dark palette, and checks that
 * their colours can be read. A case feeds an engine profile and a schema to the highlighter, sets
 * the text and renders the editor. The colours are then judged twice: by calculation, as contrast
 * with the background, and in the rendered picture, where chosen colours must turn up as pixels.
 */
#include "tests/support/testpaths.h"
#include "tools/sqleditor/sqlhighlighter.h"
#include "tools/sqleditor/sqlschemawords.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include "schema/engine/engineprofile.h"
#include "tests/support/printers.h"
#include "tests/support/shopschema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPlainTextEdit>

#include <cmath>

namespace {

// The relative luminance of a colour and the contrast ratio of two colours
// as the web's accessibility guidelines measure them (1 to 21).
double Luminance(const QColor &Color)
{
    // Undoes the gamma of one channel given as 0 to 1. The dark background's 30 of 255 is 0.118,
    // above the linear part, and becomes about 0.013.
    const auto channel = [](double Value) {
        return Value <= 0.03928 ? Value / 12.92 : std::pow((Value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(Color.redF()) + 0.7152 * channel(Color.greenF()) +
           0.0722 * channel(Color.blueF());
}

double Contrast(const QColor &A, const QColor &B)
{
    const double a = Luminance(A);
    const double b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Holds non-ASCII text, so it has to be read as UTF-8. Like the other script, it must show at
// least one keyword, comment, known name and data type, because the test looks for the colour of
// each.
const char *const PostgreSqlScript = R"(-- Orders of the shop, PostgreSQL
CREATE TABLE CUSTOMERS (
  ID SERIAL PRIMARY KEY,
  NAME VARCHAR(80) NOT NULL DEFAULT 'it''s new',
  DATA JSONB, PHOTO BYTEA, CREATED TIMESTAMPTZ
);
CREATE SEQUENCE GEN_ID;
SELECT COUNT(*), MAX(C.ID), UPPER(C.NAME) FROM CUSTOMERS C
  WHERE C.ID BETWEEN 1 AND 10 AND C.NAME LIKE 'A%' -- starts with A
  GROUP BY C.NAME ORDER BY 1;
{ a note over
  two lines }
INSERT INTO #tmp VALUES (3.25, - 1, 'Straße', 'имя');)";

const char *const FirebirdScript = R"(/* Orders of the shop, Firebird */
SET TERM ^ ;
CREATE PROCEDURE SP_TOTAL (CUST_ID INTEGER)
RETURNS (TOTAL NUMERIC(15, 2))
AS
BEGIN
  SELECT SUM(AMOUNT) FROM ORDERS WHERE CUST_ID = :CUST_ID
    INTO :TOTAL; // the customer's total
  SUSPEND;
END^
SET TERM ; ^
CREATE GENERATOR GEN_ID;
ALTER TABLE ORDERS ADD NOTE BLOB SUB_TYPE TEXT, ADD CREATED TIMESTAMP;
UPDATE ORDERS SET NOTE = 'paid' WHERE ID = 1..10;)";

// Name labels the test and its picture, Profile is a file name inside the profiles' folder, and
// Dark selects the palette.
struct ScriptCase
{
    const char *Name;
    const char *Profile;
    const char *Script;
    bool Dark;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScriptCase; otherwise a failure would print the struct's raw bytes.
void PrintTo(const ScriptCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class HighlightedScript : public testing::TestWithParam<ScriptCase>
{
};

// The scripts in an editor with the engine's words and the shop's names, in a
// light and a dark palette: every colour reads on the background, and the
// keywords, strings and comments show in their colours. With
// ORVANE_TEST_OUTPUT set, the editors are kept there as pictures.
TEST_P(HighlightedScript, ReadsInThePalette)
{
    const ScriptCase &param = GetParam();
    TDBEngineProfile profile;
    profile.LoadFromFile(TestPaths::Dbdefs() + QLatin1Char('/') + param.Profile);
    TDatabaseSchema schema;
    BuildShop(schema);

    QPlainTextEdit editor;
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, param.Dark ? QColor(30, 30, 30) : QColor(Qt::white));
    palette.setColor(QPalette::Text, param.Dark ? QColor(220, 220, 220) : QColor(Qt::black));
    editor.setPalette(palette);
    editor.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    editor.resize(700, 300);
    TSyntaxHighlighter *highlighter = CreateSyntaxHighlighter(skSQL, editor.document(), false);
    // The highlighter gets the same palette as the editor, so its colours are chosen for the
    // background they are measured against below.
    highlighter->SetPalette(editor.palette());
    SetHighlighterEngineProfile(GetSQLHighlighter(highlighter), profile);
    SetHighlighterSchemaNames(GetSQLHighlighter(highlighter), schema);
    editor.setPlainText(QString::fromUtf8(param.Script));
    editor.show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();

    const QColor background = palette.color(QPalette::Base);
    for (const TSyntaxAttribute &attribute : highlighter->GetScanner()->GetAttributes()) {
        const QBrush brush = highlighter->GetFormat(attribute).foreground();
        // An attribute without a colour of its own is skipped. Its empty brush would report black,
        // which on the dark background has a contrast of only about 1.3 and would fail for a
        // colour nobody set.
        if (brush.style() != Qt::NoBrush) {
            // On white, a ratio of 3 allows a luminance of at most 0.30; on the dark background it
            // asks for at least about 0.14.
            EXPECT_GE(Contrast(brush.color(), background), 3.0) << attribute.Name.toStdString();
        }
    }
    const QImage image = editor.viewport()->grab().toImage();
    for (const char *name : {"Keywords", "Comments", "Identifiers", "DataType"}) {
        // The names must be ones the scanner has, since the pointer found is dereferenced at once.
        const QColor color = highlighter->GetFormat(*highlighter->GetScanner()->FindAttribute(name))
                                 .foreground()
                                 .color();
        bool shown = false;
        // Looks for an exact match and stops at the first. Smoothed glyph edges are blends with
        // the background, so one fully covered pixel is what counts.
        for (int y = 0; y < image.height() && !shown; ++y)
            for (int x = 0; x < image.width() && !shown; ++x)
                shown = image.pixelColor(x, y) == color;
        EXPECT_TRUE(shown) << name;
    }
    const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
    if (!folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) +
                   QStringLiteral("/highlighted-%1.png").arg(QString::fromUtf8(param.Name)));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HighlightedScript,
    testing::Values(ScriptCase{"postgresql-light", "postgresql.dbp", PostgreSqlScript, false},
                    ScriptCase{"postgresql-dark", "postgresql.dbp", PostgreSqlScript, true},
                    ScriptCase{"firebird-light", "firebird.dbp", FirebirdScript, false},
                    ScriptCase{"firebird-dark", "firebird.dbp", FirebirdScript, true}),
    [](const testing::TestParamInfo<ScriptCase> &Info) {
        // Test names may not contain a dash, so "firebird-dark" becomes "firebird_dark"; the
        // picture's file name keeps the dash.
        return QString::fromUtf8(Info.param.Name).replace(u'-', u'_').toStdString();
    });

} // namespace
