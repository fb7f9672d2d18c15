// The data import window in real widgets: the preview of a file, a column
// type with its test colour, the mapping for a new table and the script
// handed to the script editor.
#include "rtl/objects/component.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/import/dataimportwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/testpaths.h"

namespace {

TEST(DataImportWindow, PreviewMappingAndScript)
{
    static TComponent Owner;
    LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
    QTemporaryDir Dir;
    const QString File = Dir.filePath("prices.csv");
    QFile Out(File);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write("ITEM,PRICE\r\nTea,1.5\r\nCake,abc\r\n");
    Out.close();
    TDatabaseSchema Schema;
    Schema.SetTargetDB("SQLite");
    TfrmDataImport Window;
    QString Script;
    QStringList Asked;
    Window.Host.Schema = [&] { return &Schema; };
    Window.Host.OpenScript = [&](const QString &Text) { Script = Text; };
    Window.Host.Ask = [&](QMessageBox::Icon, const QString &Text, QMessageBox::StandardButtons) {
        Asked.append(Text);
        return QMessageBox::Yes;
    };
    Window.Preview(File);
    EXPECT_EQ(Window.NewTableName()->text(), "prices");
    ASSERT_EQ(Window.PreviewGrid()->columnCount(), 2);
    ASSERT_EQ(Window.PreviewGrid()->rowCount(), 3);
    Window.SetColumnType(1, ctNumeric);
    EXPECT_EQ(Window.PreviewGrid()->horizontalHeaderItem(1)->text(), "Numeric");
    EXPECT_EQ(Window.PreviewGrid()->item(1, 1)->foreground().color(), QColor(Qt::red));
    Window.ShowMapping();
    ASSERT_EQ(Window.FieldGrid()->rowCount(), 2);
    EXPECT_EQ(Window.FieldGrid()->item(1, 4)->text(), "[PRICE]");
    Window.CommitAfter()->setValue(1);
    ASSERT_TRUE(Window.Generate());
    EXPECT_TRUE(Script.startsWith("CREATE TABLE \"prices\"(")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES ('Tea', 1.5);\nCOMMIT;\n")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES ('Cake', NULL);\nCOMMIT;\n")) << Script.toStdString();
    EXPECT_TRUE(Window.LogMemo()->toPlainText().contains("Import finished with 1 error(s)"));
    Window.resize(800, 500);
    if (qEnvironmentVariableIsSet("IMPORT_SHOTS"))
        Window.grab().save(qEnvironmentVariable("IMPORT_SHOTS") + "/dataimport.png");
}

} // namespace
