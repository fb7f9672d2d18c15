// Pages of the reference schema, laid out automatically, painted in each
// notation at 50 %, 100 % and 200 % and compared with the pictures kept in
// the test data.
#include "shapefixture.h"

#include "../dbdefs/referenceschema.h"
#include "diagram/shapes/autolayout.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "tests/support/referencepicture.h"

#include "tests/support/testpaths.h"
#include <QMetaEnum>

namespace {

class ShapePicturesTest : public ShapeFixture,
                          public ::testing::WithParamInterface<TDiagramPage::TDrawRelStyle>
{
protected:
    // GoogleTest calls this before it builds the first fixture, whose constructor already looks up
    // the SQLite profile.
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    ShapePicturesTest()
    {
        // A constructor cannot use ASSERT, hence EXPECT and an early return. Without the profile
        // the page stays empty and the test stops at its object count.
        const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
        EXPECT_TRUE(profile);
        if (!profile)
            return;
        TReferenceTexts texts;
        texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O "
                                    "JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID");
        texts.Trigger = QStringLiteral("CREATE TRIGGER TRG_ORDERS_NOTE AFTER INSERT ON ORDERS "
                                       "BEGIN SELECT 1; END");
        BuildReferenceSchema(FSchema, *profile, texts);
        // A second relationship, optional and not enforced, and a self relation.
        AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_PRODUCTS"), QStringLiteral("ORDERS"),
                      QStringLiteral("PRODUCTS"), QStringLiteral("PRODUCT_ID"))
            ->SetEnforceForeignKey(false);
        // The field has to exist before the foreign key that names it. Both ends of that key are
        // LOG, which gives a line from a box to itself.
        AddField(Table(FSchema, QStringLiteral("LOG")), QStringLiteral("PARENT_ID"));
        AddForeignKey(FSchema, QStringLiteral("FK_LOG_PARENT"), QStringLiteral("LOG"),
                      QStringLiteral("LOG"), QStringLiteral("PARENT_ID"));
        Table(FSchema, QStringLiteral("LOG"))->SetProduceSQL(false);

        FPage->SetFieldText(TDiagramPage::ftNameAndType);
        FPage->SetRelationText(TDiagramPage::rtName);
        FPage->SetIndexText(TDiagramPage::itNameAndFields);
        FPage->SetTriggerText(TDiagramPage::ttNameAndType);
        FPage->SetTextInRelation(TDiagramPage::rtName);
        TTableDefinitions *tables = FSchema.GetTableDefs();
        // The boxes all start on the same spot; their places come from the layout further down.
        for (int i = 0; i < tables->Count(); ++i)
            AddView(tables->GetItem(i)->GetName(), {10, 10, 170, 150});
        TRelationships *relationships = FSchema.GetRelationships();
        // Runs after the boxes are made, because a line needs the views of both its ends, the
        // detail table first and the master second.
        for (int i = 0; i < relationships->Count(); ++i) {
            TRelationship *relationship = relationships->GetItem(i);
            AddLine(relationship, FindTableView(FPage, relationship->GetDetailTableName()),
                    FindTableView(FPage, relationship->GetMasterTableName()));
        }
        AutoLayoutTables(FPage);
        // Set after the layout, so hiding fields of CUSTOMERS does not influence where the boxes
        // go.
        FindTableView(FPage, QStringLiteral("CUSTOMERS"))
            ->SetShowFields(TDiagramTableView::vfPK | TDiagramTableView::vfNotNull);
    }

    static inline TComponent ProfileOwner{nullptr};
};

// The enumerator's own name, as in "drsIE", goes into both the picture's file name and the test's
// name. Renaming an enumerator therefore means renaming its pictures.
QString NotationName(TDiagramPage::TDrawRelStyle Style)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<TDiagramPage::TDrawRelStyle>().valueToKey(Style));
}

} // namespace

TEST_P(ShapePicturesTest, ReferenceSchemaPage)
{
    // The layout has already run in the constructor, before the notation is chosen.
    FPage->SetRelationStyle(GetParam());
    // Six tables and three relationships. A missing object fails here with a clear number and not
    // as a picture that differs.
    ASSERT_EQ(FPage->GetObjectCount(), 6 + 3);
    for (int zoom : {50, 100, 200}) {
        QImage picture;
        // The resolution carries the zoom: 50, 100 and 200 % give 48, 96 and 192.
        FPage->DrawToBitmap(picture, MulDiv(96, zoom, 100));
        ExpectLikeReferencePicture(
            picture, QStringLiteral("reference-%1-%2.png").arg(NotationName(GetParam())).arg(zoom));
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, ShapePicturesTest,
                         ::testing::Values(TDiagramPage::drsArrow, TDiagramPage::drsIE,
                                           TDiagramPage::drsIDEF1X, TDiagramPage::drsUML),
                         [](const auto &Info) { return NotationName(Info.param).toStdString(); });
