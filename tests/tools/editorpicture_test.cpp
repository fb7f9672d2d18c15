// The SQL editor as the user sees it: a PostgreSQL and a Firebird script in
// a light and a dark palette, with line numbers. The pictures go to
// ORVANE_GRAB_DIR when it is set, for a look.
#include "tests/support/testpaths.h"
#include "tools/sqleditor/editorgutter.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include "tests/support/schemabuilder.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"

#include <QDir>
#include <QPalette>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
// Draws the SQL editor four times, two scripts by two palettes, and checks its layout and colours
// instead of comparing pixels. Each pass builds its own form and profile and installs an editor on
// a memo; the schema with the names the scripts use is filled once and shared. Profile, schema
// names, text and palette are set before the form is shown and the events are processed, because
// the picture and the geometry checks need a finished layout. Saving the picture is a side product
// and decides nothing about the result.
const char *const EditorPostgreSQLScript = R"(-- Customers and their orders
CREATE TABLE CUSTOMER (
    ID integer NOT NULL,
    NAME varchar(60),
    CREATED timestamp DEFAULT now(),
    CONSTRAINT PK_CUSTOMER PRIMARY KEY (ID)
);
CREATE TABLE ORDERS (ID bigint, CUSTOMER_ID integer, TOTAL numeric(12, 2));
ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS FOREIGN KEY (CUSTOMER_ID)
    REFERENCES CUSTOMER (ID);
SELECT C.NAME, COUNT(*), SUM(O.TOTAL)
  FROM CUSTOMER C JOIN ORDERS O ON O.CUSTOMER_ID = C.ID
 WHERE C.NAME LIKE 'it''s%' AND O.TOTAL > 1.5
 GROUP BY C.NAME;)";

// The text in braces takes up the first two lines, so the line at index 2, which the colour check
// reads, is CREATE GENERATOR. Keep a statement there when editing the script.
const char *const EditorFirebirdScript = R"({ Firebird: a generator and a trigger
  that numbers new customers }
CREATE GENERATOR GEN_CUSTOMER;
SET TERM ^ ;
CREATE TRIGGER CUSTOMER_BI FOR CUSTOMER
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_CUSTOMER, 1);
END^
SET TERM ; ^
INSERT INTO CUSTOMER (NAME) VALUES ('Ådne Ørsted');
SELECT FIRST 10 * FROM CUSTOMER WHERE ID BETWEEN 1 AND 100;)";

// Starts from the default palette and replaces five roles in all colour groups; the other roles
// keep the application's colours.
QPalette EditorDarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(220, 220, 220));
    palette.setColor(QPalette::Highlight, QColor(38, 79, 120));
    return palette;
}

TEST(EditorPictureTest, ScriptsOfTwoEnginesInALightAndADarkPalette)
{
    struct Case
    {
        const char *Name;
        const char *Profile;
        const char *Script;
    };
    const Case cases[] = {{"postgresql", "postgresql.dbp", EditorPostgreSQLScript},
                          {"firebird", "firebird.dbp", EditorFirebirdScript}};
    TDatabaseSchema schema;
    AddTable(schema, QStringLiteral("CUSTOMER"), {QStringLiteral("ID"), QStringLiteral("NAME")});
    AddTable(schema, QStringLiteral("ORDERS"), {QStringLiteral("ID")});
    AddSequence(schema, QStringLiteral("GEN_CUSTOMER"));
    // Empty when the variable is not set, and then no file is written.
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    for (const Case &c : cases) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (dark ? " dark" : " light"));
            TDBEngineProfile profile;
            profile.LoadFromFile(TestPaths::Dbdefs() + QLatin1Char('/') + QLatin1String(c.Profile));
            QWidget form;
            QPlainTextEdit *memo = new QPlainTextEdit(&form);
            TSyntaxEditorEnvironment environment;
            environment.Settings = {true, 11, true};
            TSyntaxEditor *editor = InstallSyntaxEditor(&form, memo, skSQL, false, environment);
            SetEditorEngineProfile(editor, profile);
            SetEditorSchemaNames(editor, schema);
            // The Firebird script holds letters outside ASCII, so the bytes must be decoded as
            // UTF-8.
            editor->setPlainText(QString::fromUtf8(c.Script));
            // The light case sets no palette and shows the application's own. The dark one arrives
            // after the text, so the colours have to follow a palette change.
            if (dark)
                editor->setPalette(EditorDarkPalette());
            editor->resize(760, 330);
            form.resize(760, 330);
            form.show();
            // Lets the pending show, resize and layout events run before the picture and the
            // checks.
            QCoreApplication::processEvents();
            const QImage picture = editor->grab().toImage();
            if (!folder.isEmpty())
                picture.save(QDir(folder).filePath(
                    QStringLiteral("sqleditor-%1-%2.png")
                        .arg(QLatin1String(c.Name),
                             dark ? QStringLiteral("dark") : QStringLiteral("light"))));
            // The gutter stands beside the text, and each line's number is
            // drawn on the line's own row.
            EXPECT_EQ(editor->Gutter()->geometry().right() + 1, editor->viewport()->x());
            // Equal tops keep the numbers level with the text; an offset here would shift them
            // against their lines.
            EXPECT_EQ(editor->Gutter()->y(), editor->viewport()->y());
            // Keywords have a colour of their own, readable on the background.
            const QTextBlock line = editor->document()->findBlockByNumber(2);
            const QList<QTextLayout::FormatRange> formats = line.layout()->formats();
            // Must stop the test here, since first() needs a non-empty list.
            ASSERT_FALSE(formats.isEmpty());
            const QColor keyword = formats.first().format.foreground().color();
            const QColor background = editor->palette().color(QPalette::Base);
            // Lightness runs from 0 to 255. On the dark base of 30 the first coloured span must
            // therefore be lighter than 90.
            EXPECT_GT(std::abs(keyword.lightness() - background.lightness()), 60);
        }
    }
}
} // namespace
