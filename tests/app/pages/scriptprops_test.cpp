// The SQL script page in the real main window: loading a script, applying
// its definition and a rename, the query builder writing its SQL into the
// definition, the console without a connection, and closing when the
// script is deleted.
#include "pagesfixture.h"

#include "app/pages/scriptprops.h"
#include "data/query/query.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "schema/model/objects/sqlscript.h"
#include "tools/querybuilder/querytool.h"
#include "tools/querybuilder/sqlbuilder.h"
#include "ui/grids/objectview.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

namespace {

class TScriptPage : public TPagesFixture
{
protected:
    TSQLScript *NewScript()
    {
        TSQLScript *script = Schema()->GetScripts()->Add();
        script->SetName(QStringLiteral("S1"));
        script->SetDefinition(QStringLiteral("select 1"));
        FModule->EditObject(script, true);
        return script;
    }
    // Edits the query in the next query builder dialog, then presses OK.
    void WhenBuilder(const std::function<void(TfrmSQLBuilder *)> &Edit)
    {
        AnswerModal([Edit](QWidget *Window) {
            auto *dialog = qobject_cast<TfrmSQLBuilder *>(Window);
            ASSERT_TRUE(dialog);
            Edit(dialog);
            dialog->accept();
        });
    }
};

} // namespace

TEST_F(TScriptPage, LoadsAppliesAndFollowsTheScript)
{
    TSQLScript *script = NewScript();
    auto *page = Page<TfrmScriptProps>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("SQL Script: S1"));
    EXPECT_EQ(page->GetHelpContext(), 1068);
    EXPECT_EQ(page->Definition()->toPlainText(), QStringLiteral("select 1"));
    EXPECT_FALSE(page->GetModified());
    EXPECT_EQ(page->GetStatusText().size(), 10);

    // Apply writes the definition; the macro expansion runs after the values.
    QStringList expanded;
    page->OnExpandMacros = [&](QObject *Item) {
        expanded.append(static_cast<TSQLScript *>(Item)->GetName());
        static_cast<TSQLScript *>(Item)->SetDefinition(QStringLiteral("select 3"));
    };
    page->Definition()->setPlainText(QStringLiteral("select 2"));
    EXPECT_TRUE(page->GetModified());
    ASSERT_TRUE(PageEditor()->Save());
    EXPECT_EQ(expanded, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(script->GetDefinition(), QStringLiteral("select 3"));
    EXPECT_EQ(page->Definition()->toPlainText(), QStringLiteral("select 3"));
    EXPECT_FALSE(page->GetModified());
    page->OnExpandMacros = nullptr;

    // The builder writes the query's SQL; the page is then modified.
    WhenBuilder([](TfrmSQLBuilder *Dialog) {
        Dialog->MainStatement()->GetFromTables()->Add()->SetTableName(QStringLiteral("T"));
    });
    page->OpenBuilderAction()->trigger();
    EXPECT_TRUE(page->Definition()->toPlainText().contains(QStringLiteral("from")));
    EXPECT_TRUE(PageEditor()->GetModified());
    ASSERT_TRUE(PageEditor()->Save());
    EXPECT_TRUE(script->GetDefinition().contains(QStringLiteral("from")));

    // The actions the host's buttons run.
    EXPECT_EQ(page->GetAction(QStringLiteral("openconsole"), nullptr), page->OpenConsoleAction());
    EXPECT_EQ(page->GetAction(QStringLiteral("openbuilder"), nullptr), page->OpenBuilderAction());

    // Without a connection the console is refused with its message.
    QString refused;
    AnswerModal([&](QWidget *Box) {
        refused = static_cast<QMessageBox *>(Box)->text();
        static_cast<QMessageBox *>(Box)->accept();
    });
    page->OpenConsole();
    EXPECT_EQ(refused, QStringLiteral("Please select a valid Database Connection"));

    // Deleting the script closes its page without a question.
    page->Definition()->setPlainText(QStringLiteral("changed"));
    Asked.clear();
    FModule->DeleteObject(script, false, true, true, true);
    Idle();
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(u'|').toStdString();
    EXPECT_EQ(Page<TfrmScriptProps>(), nullptr);
}

TEST_F(TScriptPage, TheFirstScriptEditedInTheWindowHasItsMacrosExpandedOnApply)
{
    FModule->OnExpandMacros = [](const QStringList &Lines) {
        QStringList lines = Lines;
        lines.replaceInStrings(QStringLiteral("$$INSERT_MACRO(Today)"),
                               QStringLiteral("'2026-12-17'"));
        return lines;
    };
    TSQLScript *script = NewScript();
    auto *page = Page<TfrmScriptProps>();
    ASSERT_TRUE(page);
    page->Definition()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->Definition(), QStringLiteral(", $$INSERT_MACRO(Today)"));
    ASSERT_TRUE(PageEditor()->Save());
    EXPECT_EQ(script->GetDefinition(), QStringLiteral("select 1, '2026-12-17'"));
    EXPECT_EQ(page->Definition()->toPlainText(), QStringLiteral("select 1, '2026-12-17'"));
    FModule->OnExpandMacros = nullptr;
}
