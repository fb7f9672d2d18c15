#include "testforms.h"

#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The list's events as text: "added Orders", "activated -", ...
class TEditorListFixture : public ::testing::Test
{
protected:
    void Make(bool SingleEditor, bool MatchClass)
    {
        FList = std::make_unique<TDovEditorList>(SingleEditor, MatchClass);
        FList->OnEditorChange = [this](TDovEditor *Editor, TEditorChangeKind Kind) {
            static const char *const names[] = {"added", "activated", "removed", "caption"};
            FEvents.append(QString::fromLatin1(names[Kind]) + u' ' +
                           (Editor && Editor->GetObj() ? Editor->GetObj()->objectName()
                                                       : QStringLiteral("-")));
        };
        FHost = std::make_unique<THostPane>(*FList);
    }
    void TearDown() override
    {
        if (FList)
            FList->OnEditorChange = nullptr;
        FList.reset();
        FHost.reset();
    }

    TNamePage *Page() const
    {
        return static_cast<TNamePage *>(FList->FindForm(EditorFormClass<TNamePage>()));
    }
    // Types into the name box of the active page, as the user does.
    void Type(const QString &Text)
    {
        QLineEdit *edit = Page()->NameEdit();
        edit->selectAll();
        QTest::keyClicks(edit, Text);
    }

    std::unique_ptr<TDovEditorList> FList;
    std::unique_ptr<THostPane> FHost;
    QStringList FEvents;
    TTestTable FOrders{QStringLiteral("Orders")};
    TTestTable FCustomers{QStringLiteral("Customers")};
    TTestTable FProducts{QStringLiteral("Products")};
};

} // namespace

TEST_F(TEditorListFixture, RegisteringTwiceMakesNothing)
{
    Make(false, true);
    TDovEditorForm *form = FList->RegisterEditor(EditorFormClass<TNamePage>(), true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetEditorList(), FList.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Editor Form"));
    EXPECT_EQ(FList->RegisterEditor(EditorFormClass<TNamePage>(), true), nullptr);
    EXPECT_EQ(FList->GetForms().size(), 1);
    EXPECT_EQ(FList->GetFormClasses().size(), 1);
    EXPECT_EQ(FList->RegisterEditor(EditorFormClass<TToolForm>(), false), nullptr);
    EXPECT_EQ(FList->GetForms().size(), 1);
}

TEST_F(TEditorListFixture, FirstRegisteredClassWins)
{
    TTestTable view(QStringLiteral("V_ORDERS"));
    for (bool matchClass : {true, false}) {
        Make(false, matchClass);
        FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
        FList->RegisterEditor(EditorFormClass<TOtherTablePage>(), false);
        FList->RegisterEditor(EditorFormClass<TViewPage>(), false);
        EXPECT_EQ(FList->FindClassEditor(&TTestTable::staticMetaObject)->MetaObject(),
                  &TNamePage::staticMetaObject);
        EXPECT_EQ(FList->FindClassEditor(&TTestDoc::staticMetaObject)->MetaObject(),
                  &TViewPage::staticMetaObject);
        EXPECT_EQ(FList->FindClassEditor(&TUnknownObject::staticMetaObject), nullptr);
        TDovEditor *editor = FList->OpenEditor(&view, true);
        EXPECT_EQ(editor->GetForm()->metaObject(), &TNamePage::staticMetaObject);
    }

    // Asking the object: a view page registered first takes views only.
    Make(false, false);
    FList->RegisterEditor(EditorFormClass<TViewPage>(), false);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    EXPECT_EQ(FList->FindObjectEditor(&view)->MetaObject(), &TViewPage::staticMetaObject);
    EXPECT_EQ(FList->FindObjectEditor(&FOrders)->MetaObject(), &TNamePage::staticMetaObject);
}

TEST_F(TEditorListFixture, OpeningAnOpenObjectOrAPartOfIt)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(FEvents, QStringList({"added Orders", "activated Orders"}));
    EXPECT_EQ(FList->GetActiveObject(), &FOrders);
    EXPECT_EQ(Page()->NameEdit()->text(), QStringLiteral("Orders"));
    EXPECT_EQ(orders->GetCaption(), QStringLiteral("Orders"));

    FEvents.clear();
    EXPECT_EQ(FList->OpenEditor(&FOrders, false), orders);
    EXPECT_EQ(FList->GetCount(), 1);
    EXPECT_EQ(FEvents, QStringList());

    // A column of the table is on its page: the editor takes it over.
    TTestColumn column(QStringLiteral("ID"), &FOrders);
    orders->Modified = true;
    const int loads = Page()->Log.Loads;
    EXPECT_EQ(FList->OpenEditor(&column, false), orders);
    EXPECT_EQ(orders->GetObj(), &column);
    EXPECT_EQ(Page()->Log.Loads, loads + 1);
    EXPECT_TRUE(orders->Modified);
    EXPECT_EQ(FList->GetCount(), 1);
}

TEST_F(TEditorListFixture, ObjectsNoFormEditsOrThatAreNotValid)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TUnknownObject unknown;
    EXPECT_EQ(RaisedMessage<EEditorError>([&] { FList->OpenEditor(&unknown, true); }),
              QStringLiteral("Unknown class editor for class TUnknownObject"));
    EXPECT_EQ(FList->GetCount(), 0);

    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    FList->OnValidate = [](QObject *AObject, const QMetaObject *AClass, bool &Valid) {
        Valid =
            AObject->objectName() != QStringLiteral("Customers") && AClass == AObject->metaObject();
    };
    QString message;
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    EXPECT_EQ(FList->OpenEditor(&FCustomers, true), nullptr);
    EXPECT_EQ(
        message,
        QStringLiteral("Error editing object. Object is not valid and probably has been deleted."));
    EXPECT_EQ(FList->GetCount(), 1);
    EXPECT_EQ(FList->GetActiveEditor(), nullptr);
    // The host was told that its form went away with no successor.
    EXPECT_EQ(FHost->Hidden, QList<TDovEditorForm *>({orders->GetForm()}));

    AnswerNextMessageBox(QMessageBox::Ok, &message);
    EXPECT_EQ(FList->OpenEditor(nullptr, false), nullptr);
}

TEST_F(TEditorListFixture, SingleEditorSavesAndReplacesThePendingEditor)
{
    Make(true, false);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    QList<int> applied;
    FList->OnApply = [&](QObject *) { applied.append(FList->GetCount()); };
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    TNamePage *page = Page();
    FHost->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    EXPECT_EQ(page->parentWidget(), FHost.get());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(orders->GetModified());

    Type(QStringLiteral("OrderLines"));
    EXPECT_EQ(page->NameEdit()->text(), QStringLiteral("OrderLines"));
    EXPECT_EQ(page->GetEditor(), orders);
    EXPECT_TRUE(orders->GetModified());

    FEvents.clear();
    const int clears = page->Log.Clears;
    TDovEditor *customers = FList->OpenEditor(&FCustomers, true);
    EXPECT_EQ(FOrders.objectName(), QStringLiteral("OrderLines"));
    EXPECT_EQ(applied, QList<int>({1}));
    EXPECT_EQ(FEvents,
              QStringList({"added Customers", "activated Customers", "removed OrderLines"}));
    EXPECT_EQ(FList->GetCount(), 1);
    EXPECT_EQ(FList->GetEditor(0), customers);
    // The same page shows the new object: neither hidden nor cleared.
    EXPECT_EQ(customers->GetForm(), page);
    EXPECT_EQ(page->GetEditor(), customers);
    EXPECT_EQ(page->Log.Clears, clears);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->NameEdit()->text(), QStringLiteral("Customers"));
    EXPECT_FALSE(customers->GetModified());

    // The page fills the host's pane.
    EXPECT_EQ(page->geometry(),
              FHost->contentsRect().marginsRemoved(FHost->layout()->contentsMargins()));
    const QImage image = FHost->grab().toImage();
    EXPECT_EQ(image.size(), FHost->size() * image.devicePixelRatio());
    image.save(QDir::temp().filePath(QStringLiteral("orvane_singleeditor.png")));
}

TEST_F(TEditorListFixture, SingleEditorHidesAnotherPage)
{
    Make(true, false);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    FList->RegisterEditor(EditorFormClass<TViewPage>(), false);
    TTestDoc view(QStringLiteral("V_ALL"));
    FList->OpenEditor(&FOrders, true);
    TNamePage *page = Page();
    TDovEditor *viewEditor = FList->OpenEditor(&view, true);
    EXPECT_EQ(viewEditor->GetForm()->metaObject(), &TViewPage::staticMetaObject);
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(page->GetEditor(), nullptr);
    EXPECT_EQ(page->NameEdit()->text(), QString());
    EXPECT_EQ(FList->GetCount(), 1);
}

TEST_F(TEditorListFixture, InvalidInputKeepsTheEditorOpenAndModified)
{
    Make(true, false);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    Type(QString());
    Page()->NameEdit()->clear();
    orders->Modified = true;
    EXPECT_EQ(RaisedMessage([&] { FList->OpenEditor(&FCustomers, true); }),
              QStringLiteral("A name is required"));
    EXPECT_EQ(FList->GetActiveEditor(), orders);
    EXPECT_TRUE(orders->Modified);
    EXPECT_EQ(FList->GetCount(), 1);
}

TEST_F(TEditorListFixture, RefusedValuesKeepTheEditorModified)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    int applied = 0;
    FList->OnApply = [&](QObject *) { ++applied; };
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    Type(QStringLiteral("?"));
    EXPECT_THROW(orders->Save(), EAbort);
    EXPECT_TRUE(orders->Modified);
    EXPECT_EQ(applied, 1);
    EXPECT_THROW(FList->SaveAll(), EAbort);

    // Closing with "Yes" does not close an editor whose values were refused.
    AnswerNextMessageBox(QMessageBox::Yes);
    EXPECT_THROW(FList->CloseEditor(orders, true), EAbort);
    EXPECT_EQ(FList->GetCount(), 1);
    EXPECT_EQ(FList->GetActiveEditor(), orders);

    Type(QStringLiteral("Sales"));
    EXPECT_TRUE(orders->Save());
    EXPECT_FALSE(orders->Modified);
    EXPECT_EQ(FOrders.objectName(), QStringLiteral("Sales"));
    EXPECT_FALSE(orders->Save());
}

TEST_F(TEditorListFixture, ClosingChoosesTheSuccessor)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    TDovEditor *customers = FList->OpenEditor(&FCustomers, true);
    TDovEditor *products = FList->OpenEditor(&FProducts, true);
    // Editors of one class share their page.
    EXPECT_EQ(orders->GetForm(), products->GetForm());
    EXPECT_EQ(FList->GetForms().size(), 1);

    FList->ActivateEditor(customers);
    EXPECT_EQ(Page()->NameEdit()->text(), QStringLiteral("Customers"));
    EXPECT_TRUE(FList->CloseEditor(customers, true));
    EXPECT_EQ(FList->GetActiveEditor(), products);
    EXPECT_TRUE(FList->CloseEditor(products, true));
    EXPECT_EQ(FList->GetActiveEditor(), orders);
    EXPECT_TRUE(FHost->Hidden.isEmpty());
    EXPECT_TRUE(FList->CloseEditor(orders, true));
    EXPECT_EQ(FList->GetActiveEditor(), nullptr);
    EXPECT_EQ(FList->GetCount(), 0);
    EXPECT_EQ(FHost->Hidden, QList<TDovEditorForm *>({Page()}));
    EXPECT_EQ(Page()->parentWidget(), nullptr);
    EXPECT_FALSE(FList->CloseEditor(orders, true));
}

TEST_F(TEditorListFixture, ClosingAsksAboutChanges)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    Type(QStringLiteral("Invoices"));

    QString question;
    AnswerNextMessageBox(QMessageBox::Cancel, &question);
    EXPECT_FALSE(FList->CloseEditor(orders, true));
    EXPECT_EQ(question, QStringLiteral("Save changes to Orders ?"));
    EXPECT_EQ(FList->GetCount(), 1);

    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(orders->CanClose(true));
    EXPECT_EQ(FOrders.objectName(), QStringLiteral("Orders"));

    TDovEditor *customers = FList->OpenEditor(&FCustomers, false);
    customers->Modified = true;
    AnswerNextMessageBox(QMessageBox::Yes);
    AnswerNextMessageBox(QMessageBox::Cancel);
    EXPECT_FALSE(FList->CloseAll(true));
    EXPECT_EQ(FOrders.objectName(), QStringLiteral("Invoices"));
    EXPECT_EQ(FList->GetCount(), 2);

    EXPECT_TRUE(FList->CloseAll(false));
    EXPECT_EQ(FList->GetCount(), 0);
    EXPECT_EQ(FList->GetActiveEditor(), nullptr);
}

TEST_F(TEditorListFixture, CancelDropsTheEdits)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    Type(QStringLiteral("Invoices"));
    EXPECT_TRUE(orders->Cancel());
    EXPECT_EQ(Page()->NameEdit()->text(), QStringLiteral("Orders"));
    EXPECT_FALSE(orders->GetModified());
    EXPECT_FALSE(orders->Cancel());
    EXPECT_TRUE(orders->Reload());
}

TEST_F(TEditorListFixture, DeletionClosesEditorsWithoutAsking)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    FList->RegisterEditor(EditorFormClass<TToolForm>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    TDovEditor *tool = FList->OpenFormEditor(EditorFormClass<TToolForm>(), false);
    TDovEditor *customers = FList->OpenEditor(&FCustomers, true);
    orders->Modified = true;

    // A change the page deals with is answered; the others are not.
    EXPECT_TRUE(FList->BroadcastChange(&FCustomers, nkChanged));
    EXPECT_FALSE(FList->BroadcastChange(&FProducts, nkAdded));

    Page()->Log.Changes.clear();
    EXPECT_TRUE(FList->BroadcastChange(&FOrders, nkDeleted));
    EXPECT_EQ(FList->GetCount(), 2);
    EXPECT_EQ(FList->GetEditor(0), tool);
    EXPECT_EQ(FList->GetEditor(1), customers);
    // Every open editor's form was told, the one after the closed one too.
    EXPECT_EQ(Page()->Log.Changes, QList<TObjectNotifyKind>({nkDeleted, nkDeleted}));
    EXPECT_EQ(FList->GetActiveEditor(), customers);
}

TEST_F(TEditorListFixture, BroadcastSurvivesEveryEditorClosing)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    FList->OpenEditor(&FOrders, false);
    FList->OpenEditor(&FCustomers, false)->SetObj(&FOrders);
    FList->OpenEditor(&FProducts, false)->SetObj(&FOrders);
    EXPECT_TRUE(FList->BroadcastChange(&FOrders, nkDeleted));
    EXPECT_EQ(FList->GetCount(), 0);
}

TEST_F(TEditorListFixture, ToolWindowsDieWithTheirEditor)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TToolForm>(), false);
    TDovEditor *tool = FList->OpenFormEditor(EditorFormClass<TToolForm>(), true);
    EXPECT_EQ(FList->OpenFormEditor(EditorFormClass<TToolForm>(), true), tool);
    EXPECT_EQ(tool->GetObj(), nullptr);
    QPointer<TDovEditorForm> form = tool->GetForm();
    EXPECT_EQ(FList->GetForms().size(), 1);
    EXPECT_TRUE(FList->CloseEditor(tool, false));
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(FList->GetForms().isEmpty());

    // A form destroyed elsewhere is forgotten by the list and its editor.
    TDovEditor *again = FList->OpenFormEditor(EditorFormClass<TToolForm>(), false);
    delete again->GetForm();
    EXPECT_EQ(again->GetForm(), nullptr);
    EXPECT_TRUE(FList->GetForms().isEmpty());
    EXPECT_EQ(again->GetCaption(), QString());
    EXPECT_EQ(again->GetImageIndex(), -1);
}

TEST_F(TEditorListFixture, EditorsAskTheirForm)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    QAction host(QStringLiteral("Find"));
    EXPECT_NE(orders->GetAction(SActionSave, nullptr), nullptr);
    EXPECT_EQ(orders->GetAction(SActionFindSchema, &host), &host);
    EXPECT_EQ(orders->GetAction(SActionNew, nullptr), nullptr);
    EXPECT_EQ(orders->GetAction(QString(), &host), nullptr);
    EXPECT_EQ(orders->GetStatusText(), QStringLiteral("Editing Orders"));
    EXPECT_EQ(orders->GetImageIndex(), 5);
    Page()->SetHelpContext(42);
    EXPECT_EQ(orders->GetHelpId(), 42);
    EXPECT_EQ(orders->GetCurrentObject(), &FOrders);

    FEvents.clear();
    orders->SetCaption(QStringLiteral("Orders*"));
    orders->CaptionChanged();
    EXPECT_EQ(FEvents, QStringList({"caption Orders"}));
    EXPECT_EQ(Page()->windowTitle(), QStringLiteral("Orders*"));

    QList<QString> notified;
    EXPECT_FALSE(Page()->NotifyChange(&FOrders, nkChanged, QStringLiteral("Name")));
    FList->OnNotify = [&](QObject *AObject, TObjectNotifyKind, const QString &PropName) {
        notified.append(AObject->objectName() + u'.' + PropName);
        return true;
    };
    EXPECT_TRUE(Page()->NotifyChange(&FOrders, nkChanged, QStringLiteral("Name")));
    EXPECT_EQ(notified, QList<QString>({"Orders.Name"}));
}

TEST_F(TEditorListFixture, SaveAllWithoutChangesSavesNothing)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    FList->OpenEditor(&FOrders, true);
    FList->OpenEditor(&FCustomers, false);
    EXPECT_TRUE(FList->SaveAll());
    EXPECT_EQ(Page()->Log.Saves, 0);
}

TEST_F(TEditorListFixture, ActivatingTheActiveEditorOnlyTellsIt)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    int changes = 0;
    FList->OnActiveChange = [&](TDovEditor *, TDovEditor *) { ++changes; };
    FEvents.clear();
    FList->ActivateEditor(orders);
    EXPECT_EQ(FEvents, QStringList({"activated Orders"}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(FList->ShowEditorFor(&FOrders, true), orders);
    EXPECT_EQ(FList->ShowEditorFor(&FCustomers, true), nullptr);
}

TEST_F(TEditorListFixture, SwitchingToAnotherFormHidesTheOldOne)
{
    Make(false, true);
    FList->RegisterEditor(EditorFormClass<TNamePage>(), false);
    FList->RegisterEditor(EditorFormClass<TToolForm>(), false);
    TDovEditor *orders = FList->OpenEditor(&FOrders, true);
    FHost->show();
    TNamePage *page = Page();
    EXPECT_TRUE(page->isVisible());
    TDovEditor *tool = FList->OpenFormEditor(EditorFormClass<TToolForm>(), true);
    EXPECT_EQ(tool->GetForm()->parentWidget(), FHost.get());
    EXPECT_TRUE(tool->GetForm()->isVisible());
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_TRUE(page->isHidden());
    // With several editors the old one stays open, its page still showing it.
    EXPECT_EQ(FList->GetCount(), 2);
    EXPECT_EQ(page->GetEditor(), orders);
    FList->ActivateEditor(orders);
    EXPECT_EQ(page->parentWidget(), FHost.get());
    EXPECT_TRUE(tool->GetForm()->isHidden());
}

// Saving an editor may close editors on the way (its object's change deletes
// another object, or its own): every editor still open is saved or asked,
// and none that closed is touched again.
namespace {

struct TClosingCase
{
    const char *Name;
    // Which editors the save of Orders closes (0 Orders, 1 Customers,
    // 2 Products).
    QList<int> Closed;
};

class TClosingOnSave : public TEditorListFixture, public ::testing::WithParamInterface<TClosingCase>
{
protected:
    // Three editors with a page each and pending edits; applying Orders
    // closes the case's editors.
    void Open()
    {
        Make(false, true);
        FList->RegisterEditor(EditorFormClass<TOwnPage>(), false);
        for (TTestTable *table : {&FOrders, &FCustomers, &FProducts}) {
            TDovEditor *editor = FList->OpenEditor(table, true);
            static_cast<TOwnPage *>(editor->GetForm())->Pending = true;
            FEditors.append(editor);
        }
        FList->ActivateEditor(FEditors.first());
        FList->OnApply = [this](QObject *Obj) {
            FApplied.append(Obj->objectName());
            if (Obj == &FOrders)
                for (int index : GetParam().Closed)
                    FList->CloseEditor(FEditors[index], false);
        };
    }
    // Orders, then the others the case leaves open.
    QStringList Expected() const
    {
        QStringList names = {QStringLiteral("Orders")};
        if (!GetParam().Closed.contains(1))
            names.append(QStringLiteral("Customers"));
        if (!GetParam().Closed.contains(2))
            names.append(QStringLiteral("Products"));
        return names;
    }

    QList<TDovEditor *> FEditors;
    QStringList FApplied;
};

} // namespace

TEST_P(TClosingOnSave, SaveAllSavesTheEditorsLeftOpen)
{
    Open();
    EXPECT_TRUE(FList->SaveAll());
    EXPECT_EQ(FApplied, Expected());
    EXPECT_EQ(FList->GetCount(), 3 - GetParam().Closed.size());
}

TEST_P(TClosingOnSave, CloseAllAsksEveryEditorLeftOpen)
{
    Open();
    QStringList asked;
    // Answers every question with Yes.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked.append(box->text());
            box->button(QMessageBox::Yes)->click();
        }
    });
    answerer.start(10);
    EXPECT_TRUE(FList->CloseAll(true));
    QStringList expected;
    for (const QString &name : Expected())
        expected.append(QStringLiteral("Save changes to %1 ?").arg(name));
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(FApplied, Expected());
    EXPECT_EQ(FList->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EditorList, TClosingOnSave,
                         ::testing::Values(TClosingCase{"Itself", {0}},
                                           TClosingCase{"TheNext", {1}},
                                           TClosingCase{"ItselfAndTheNext", {0, 1}},
                                           TClosingCase{"TheOthers", {1, 2}},
                                           TClosingCase{"All", {0, 1, 2}}),
                         [](const auto &Info) { return std::string(Info.param.Name); });
