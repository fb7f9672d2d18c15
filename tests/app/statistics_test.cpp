// The "Statistics" dialog opened from the File menu on the reference schema:
// its rows in their three categories, each count written "%6d".
#include "../dbdefs/enginereference.h"
#include "pagesfixture.h"

#include "app/schematools/statistics.h"
#include "diagram/document/diagram.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/propslist.h"

#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>

namespace {

// Builds a schema of known contents, opens the dialog through its menu command and compares every
// row it shows with a count worked out beforehand. The rows are collected inside the AnswerModal
// callback, since the dialog is gone when trigger returns. Each row becomes one string of
// category, caption, name and value, so a single comparison covers the texts, the numbers and the
// order of the rows.
class TStatisticsDialog : public TPagesFixture
{
};

} // namespace

TEST_F(TStatisticsDialog, CountsTheReferenceSchemaInThreeCategories)
{
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    BuildEngineReferenceSchema(*Schema(), *profile);
    // Gives the Updates row a count of 1, so it differs from the Checkpoints row, which stays at
    // 0.
    Schema()->GetUpdates()->Add();
    // The number of field types depends on the profile, so it is asked for, not fixed. With 10
    // types the expected fields would be 17 + 10 = 27.
    TStringList types;
    profile->GetSQLFieldTypes(&types, true);
    // CUSTOMERS 5, PRODUCTS 3, ORDERS 6, LOG 2, ALL_TYPES an ID and one per type.
    const int fields = 5 + 3 + 6 + 2 + 1 + types.Count();
    // The primary keys of the five tables and two more.
    const int indices = 5 + 2;
    // Taken from the diagram itself, so the test does not depend on how many pages the document
    // starts with.
    const int pages = FModule->Diagram()->PageCount();

    QAction *command = nullptr;
    // Searching the File menu's own actions also proves that the command is offered there.
    for (QAction *action : FWindow->Menu(QStringLiteral("mnuFile"))->actions())
        if (action->objectName() == QLatin1String("actStatistics"))
            command = action;
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text(), QStringLiteral("Schema Statistics"));
    EXPECT_TRUE(command->isEnabled());

    QStringList rows;
    bool closed = false;
    // Set up before the trigger below, which blocks until the dialog is closed.
    AnswerModal([&](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmStatistics *>(Modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Statistics"));
        TDovObjectView *view = dialog->StatView();
        EXPECT_TRUE(view->ReadOnly());
        for (int i = 0; i < view->Props()->Count(); ++i) {
            TDovPropItem *row = view->Props()->GetRow(i);
            // The value is kept as shown, with its leading spaces, because the padding is part of
            // what is tested.
            rows.append(row->CategoryName() + u'|' + row->Caption() + u'|' + row->Name() + u'|' +
                        row->Value());
        }
        Keep(dialog, QStringLiteral("statistics.png"));
        QPushButton *close =
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close);
        ASSERT_TRUE(close);
        close->click();
        // Reached only if the assertions above passed. A failed one leaves just this callback, and
        // a dialog that never came would not run it at all; in both cases closed stays false.
        closed = true;
    });
    command->trigger();
    EXPECT_TRUE(closed);
    // Builds a row in the same form. The three texts are filled in together, which leaves %4 for
    // the count, padded on the left to six characters: 5 becomes five spaces and a 5.
    const auto row = [](const char *Category, const char *Caption, const char *Name, int Count) {
        return QString::fromLatin1("%1|%2|%3|%4")
            .arg(QLatin1String(Category), QLatin1String(Caption), QLatin1String(Name))
            .arg(Count, 6);
    };
    // Kinds of object that the schema does not have are expected as rows with 0, not left out.
    EXPECT_EQ(rows, (QStringList{row("Schema Objects", "Tables", "Tables", 5),
                                 row("Schema Objects", "Views", "Views", 1),
                                 row("Schema Objects", "Stored Procs", "StoredProcs", 0),
                                 row("Schema Objects", "Domains", "Domains", 1),
                                 row("Schema Objects", "Diagrams", "Diagrams", pages),
                                 row("Schema Objects", "Relationships", "Relationships", 1),
                                 row("Schema Objects", "Enumerations", "Enumerations", 0),
                                 row("Schema Objects", "Sequences", "Sequences", 1),
                                 row("Schema Objects", "Custom Objects", "CustomObjects", 0),
                                 row("Table Objects", "Fields", "Fields", fields),
                                 row("Table Objects", "Indices", "Indices", indices),
                                 row("Table Objects", "Triggers", "Triggers", 1),
                                 row("Table Objects", "Constraints", "Constraints", 1),
                                 row("History", "Checkpoints", "CheckPoints", 0),
                                 row("History", "Updates", "Updates", 1)}));
}
