/*
 * Exercises the helpers that the schema editors share, from category lists, wildcard replacement
 * and icon indexes to relation key pairs, enumeration rows, combo fillers and the text dialog.
 * Most tests build a small schema in memory, call a helper on it and compare the result with
 * literal names, indexes or messages. Some of the state outlives a single test: the category list,
 * the application options, the registered cursors and CellDialogProc. Tests that touch it
 * therefore reset, restore or initialise it themselves and do not rely on running in a certain
 * order. The relation tests share a fixture whose callbacks record questions and changed tables,
 * and the last test drives a real window with mouse and keyboard.
 */
#include "apptest.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/dragobject.h"
#include "app/common/editorcommon.h"
#include "app/common/enumitems.h"
#include "app/common/fillers.h"
#include "app/common/objectkinds.h"
#include "app/common/objecttext.h"
#include "app/common/textedit.h"
#include "app/common/wildcard.h"
#include "app/options/options.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "diagram/dialogs/relationfields.h"
#include "diagram/view/dragcursors.h"

#include "diagram/document/diagram.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/answermodal.h"
#include "tools/querybuilder/sqlbuilder.h"
#include "tools/sqleditor/syntaxeditor.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/controls/imagelist.h"
#include "ui/grids/collectioneditor.h"
#include "ui/grids/gridhelpers.h"
#include <QApplication>
#include <QLineEdit>

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Flattens the list in its own order, so one comparison checks names, order and count together.
QStringList Names(const TCategoryList *List)
{
    QStringList names;
    for (int i = 0; i < List->Count(); ++i)
        names.append(List->Items(i)->Name());
    return names;
}

// Reads the visible texts in item order; item data and the current index have to be checked apart
// from it.
QStringList ComboItems(const QComboBox &Combo)
{
    QStringList items;
    for (int i = 0; i < Combo.count(); ++i)
        items.append(Combo.itemText(i));
    return items;
}

} // namespace

TEST(Categories, BuiltInOnesThenTheSchemaCategoriesSortedWithoutDuplicates)
{
    // Categories are gathered from sequences as well as tables, and one of the three differs from
    // a built-in name only by its surrounding spaces.
    TDatabaseSchema schema;
    AddTable(schema, QStringLiteral("Orders"))->SetCategory(QStringLiteral("sales"));
    AddTable(schema, QStringLiteral("Items"))->SetCategory(QStringLiteral(" Documents "));
    schema.GetSequences()->Add()->SetCategory(QStringLiteral("Counters"));
    // The list is shared by the whole process, so whatever an earlier test left is dropped before
    // the built-in four are checked.
    ResetCategories(nullptr);
    EXPECT_EQ(Names(CategoryList()),
              QStringList({"Documents", "Journals", "References", "Settings"}));
    // Three schema categories add only two names, because " Documents " is trimmed and then equals
    // a built-in one. "sales" lands between "References" and "Settings", which shows that sorting
    // ignores letter case.
    ResetCategories(&schema);
    EXPECT_EQ(Names(CategoryList()), QStringList({"Counters", "Documents", "Journals", "References",
                                                  "sales", "Settings"}));
    // Lookup trims and ignores case too: " SALES " finds the entry at position 4, after Counters,
    // Documents, Journals and References. A name of blanks only finds nothing.
    EXPECT_EQ(CategoryList()->FindCategory(QStringLiteral(" SALES ")), CategoryList()->Items(4));
    EXPECT_EQ(CategoryList()->FindCategory(QStringLiteral("  ")), nullptr);
    TStringList strings;
    // Each name carries its category as the attached object. The pointers are compared before the
    // reset below, which rebuilds the list.
    CategoryList()->GetNames(&strings);
    EXPECT_EQ(strings.Count(), 6);
    EXPECT_EQ(strings.Objects(0), CategoryList()->Items(0));
    // Going back to no schema removes the schema's names again, so the next user of the shared
    // list starts from the four built-in ones.
    ResetCategories(nullptr);
    EXPECT_EQ(CategoryList()->Count(), 4);
}

// One row of the wildcard table. The rows are filled by position, so the order of the fields must
// not change without changing the rows as well.
struct TWildcardCase
{
    const char *Text;
    const char *Pattern;
    bool CaseSensitive, WholeValue, UseWildcard;
    bool Matches;
    // For a row that does not match, this repeats Text, since a failed match must leave the value
    // untouched.
    const char *Replaced; // Text after replacing with "#"
};

class WildcardMatch : public ::testing::TestWithParam<TWildcardCase>
{
};

TEST_P(WildcardMatch, MatchesAndReplacesThePart)
{
    const TWildcardCase &c = GetParam();
    // The first three options come from the row, while the fourth stays true throughout, so these
    // rows do not cover its other setting.
    TWildcardOptions options{c.CaseSensitive, c.WholeValue, c.UseWildcard, true};
    // A local copy is needed because the match writes the replacement into its first argument.
    // Latin-1 decoding turns the byte \xdf into a single letter, which UTF-8 decoding would not.
    QString text = QString::fromLatin1(c.Text);
    EXPECT_EQ(MatchWildcardText(text, QString::fromLatin1(c.Pattern), QStringLiteral("#"), options),
              c.Matches);
    EXPECT_EQ(text, QString::fromLatin1(c.Replaced));
}

// In the first row "ab*yz" covers "abcdyz" inside "xxabcdyzz", leaving "xx#z"; with WholeValue set
// the same pattern fails, because "xx" and "z" stay uncovered. An empty text counts as a match and
// takes the replacement, even for the pattern "x". The literal "\xdf" is kept apart from "ab"
// because a and b are hex digits and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(TWildcardCase{"xxabcdyzz", "ab*yz", false, false, true, true, "xx#z"},
                      // A letter whose upper case is two letters does not move the part.
                      TWildcardCase{"\xdf"
                                    "ab",
                                    "AB", false, false, false, true, "\xdf#"},
                      TWildcardCase{"xxabcdyzz", "ab*yz", false, true, true, false, "xxabcdyzz"},
                      TWildcardCase{"abcdyz", "ab*yz", false, true, true, true, "#"},
                      TWildcardCase{"Orders", "*", false, true, true, true, "#"},
                      TWildcardCase{"Orders", "ord*", false, false, true, true, "#"},
                      TWildcardCase{"Orders", "ord*", true, false, true, false, "Orders"},
                      TWildcardCase{"Orders", "*ers", false, false, true, true, "#"},
                      TWildcardCase{"Orders", "rde", false, false, false, true, "O#rs"},
                      TWildcardCase{"Orders", "orders", false, true, false, true, "#"},
                      TWildcardCase{"Orders", "order", false, true, false, false, "Orders"},
                      TWildcardCase{"", "x", false, false, false, true, "#"}));

// Without letter case a part is found where QString finds it, whatever the
// letters: some outside ASCII fold onto ASCII ones (the Kelvin sign onto "k",
// the long s onto "s").
TEST(WildcardMatch, IgnoringCaseFindsTheSamePartAsQString)
{
    const QString texts[] = {QStringLiteral("Customer_Id"),
                             QStringLiteral("xxID"),
                             QStringLiteral("id"),
                             QStringLiteral("i"),
                             QString(),
                             QStringLiteral("\u212Aey_ID"),
                             QStringLiteral("Mi\u00dft"),
                             QStringLiteral("\u017Fum"),
                             QStringLiteral("I\u0130\u0131"),
                             QStringLiteral("\u03a3\u0391\u03c3")};
    const QString parts[] = {QStringLiteral("ID"),     QStringLiteral("key"),
                             QStringLiteral("SUM"),    QStringLiteral("_i"),
                             QStringLiteral("d"),      QStringLiteral("\u00df"),
                             QStringLiteral("\u03c3"), QStringLiteral("\u0130"),
                             QStringLiteral("i"),      QStringLiteral("ER_ID")};
    // Case is ignored, a part is enough and wildcards are on, which lets the same options serve
    // all three patterns below.
    const TWildcardOptions options{false, false, true, true};
    for (const QString &text : texts) {
        for (const QString &part : parts) {
            // QString gives the expected position, or -1 when the part is absent. The rest of the
            // text is cut by the length of the part, which relies on a match being as long as the
            // part itself. With -1 these pieces mean nothing, and the check below does not use
            // them.
            const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
            const QString after = text.mid(at + part.size());
            // The part alone, the part ending the wildcard and the part starting it.
            const QString patterns[] = {part, u'*' + part, part + u'*'};
            // A star takes everything on its side of the part. For "Customer_Id" and "_i" the part
            // is at 8, so the three results are "Customer#d", "#d" and "Customer#". The order must
            // follow that of the patterns, as both are read with the same index.
            const QString replaced[] = {text.left(at) + u'#' + after, u'#' + after,
                                        text.left(at) + u'#'};
            for (int i = 0; i < 3; ++i) {
                // Names the text and pattern in a failure message, since hundreds of combinations
                // run through the same two checks.
                SCOPED_TRACE(text.toStdString() + " / " + patterns[i].toStdString());
                QString value = text;
                // An empty value takes the replacement.
                EXPECT_EQ(MatchWildcardText(value, patterns[i], QStringLiteral("#"), options),
                          at >= 0 || text.isEmpty());
                // There are three outcomes: a found part gives the expected replacement, an empty
                // text becomes "#", and any other text stays as it was.
                EXPECT_EQ(value, at >= 0          ? replaced[i]
                                 : text.isEmpty() ? QStringLiteral("#")
                                                  : text);
            }
        }
    }
}

TEST(ObjectKinds, KindNamesOfEveryKind)
{
    // The queue is a custom object, and its kind name is the text given to Add, not a fixed word
    // for its class.
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"), {"A"});
    TCustomObject *queue = schema.GetCustomObjects()->Add(QStringLiteral("Queue"));
    EXPECT_EQ(GetObjectKindName(nullptr), QStringLiteral("Unknown"));
    EXPECT_EQ(GetObjectKindName(queue), QStringLiteral("Queue"));
    EXPECT_EQ(GetObjectKindName(table), QStringLiteral("Table"));
    // A view kept among the table definitions is told apart from a table by its flag and named
    // "View". An item of GetViewDefs() gets the same general text as the schema itself.
    EXPECT_EQ(GetObjectKindName(schema.GetTableDefs()->Add(true)), QStringLiteral("View"));
    EXPECT_EQ(GetObjectKindName(table->GetFieldDefs()->Items(0)), QStringLiteral("Field"));
    EXPECT_EQ(GetObjectKindName(schema.GetViewDefs()->Add()), QStringLiteral("Shema item"));
    EXPECT_EQ(GetObjectKindName(schema.GetScripts()->Add()), QStringLiteral("SQLScript"));
    EXPECT_EQ(GetObjectKindName(&schema), QStringLiteral("Shema item"));
    EXPECT_EQ(GetObjectKindPluralName(table->GetFieldDefs()), QStringLiteral("Fields"));
    EXPECT_EQ(GetObjectKindPluralName(table->GetRelations()), QStringLiteral("Relations"));
    // The plural form accepts an item as well as a collection, and for an item it names the
    // collection that the item belongs to.
    EXPECT_EQ(GetObjectKindPluralName(queue), QStringLiteral("Custom objects"));
    EXPECT_EQ(GetObjectKindPluralName(&schema), QStringLiteral("Unknown"));
}

TEST(ObjectKinds, ImageIndexesOfObjectsItemsAndCollections)
{
    TDatabaseSchema schema;
    // The keyed table brings its key field and a first index along, so the fields added next are
    // at 1 and 2 and index "IX" is at 1. The checks below depend on these positions.
    TTableDefinition *table = AddKeyedTable(schema, QStringLiteral("T"));
    AddField(table, QStringLiteral("Total"))->SetAggregateType(DbTypes::aSum);
    AddField(table, QStringLiteral("Note"));
    AddIndex(table, QStringLiteral("IX"), QStringLiteral("Note"));
    TTableDefinition *view = schema.GetTableDefs()->Add(true);
    TDiagram diagram;
    // A category takes its picture from the class it is made for; without a class it falls back to
    // a picture of its own, 37.
    TCategory triggers(QStringLiteral("Triggers"), &TTriggerDefinition::staticMetaObject);
    TCategory other(QStringLiteral("Other"), nullptr);
    TFieldDefinitions *fields = table->GetFieldDefs();
    EXPECT_EQ(GetObjectImageIndex(&schema), 1);
    EXPECT_EQ(GetObjectImageIndex(table), 5);
    EXPECT_EQ(GetObjectImageIndex(view), 21);
    // Three fields of one class get three pictures: 7 for the key field, 9 for the one with an
    // aggregate and 8 for the plain one.
    EXPECT_EQ(GetObjectImageIndex(fields->Items(0)), 7);
    EXPECT_EQ(GetObjectImageIndex(fields->Items(1)), 9);
    EXPECT_EQ(GetObjectImageIndex(fields->Items(2)), 8);
    EXPECT_EQ(GetObjectImageIndex(table->GetIndexDefs()->Items(0)), 12);
    EXPECT_EQ(GetObjectImageIndex(table->GetIndexDefs()->Items(1)), 11);
    EXPECT_EQ(GetObjectImageIndex(fields), 6);
    EXPECT_EQ(GetObjectImageIndex(schema.GetModules()), 33);
    EXPECT_EQ(GetObjectImageIndex(schema.GetScripts()), 38);
    EXPECT_EQ(GetObjectImageIndex(&triggers), 16);
    EXPECT_EQ(GetObjectImageIndex(&other), 37);
    EXPECT_EQ(GetObjectImageIndex(&diagram), 26);
    EXPECT_EQ(GetObjectImageIndex(&diagram), 26);
    // The item variant goes by class alone, so the key field gets the plain field picture 8 here,
    // although GetObjectImageIndex gives 7 for it.
    EXPECT_EQ(GetItemImageIndex(fields->Items(0)), 8);
    EXPECT_EQ(GetItemImageIndex(&schema), 0);
    // Given an item, this returns the picture of its collection: 6 for a field, as for the field
    // collection itself, and 20 for a view, whose own picture is 21. Zero means there is none.
    EXPECT_EQ(GetCollectionImageIndex(fields->Items(0)), 6);
    EXPECT_EQ(GetCollectionImageIndex(view), 20);
    EXPECT_EQ(GetCollectionImageIndex(schema.GetViewDefs()->Add()), 0);
}

TEST(ObjectKinds, ACollectionClassHasThePictureOfItsCollections)
{
    TDatabaseSchema schema;
    // A table outside any schema is enough, because only the classes of its collections are read.
    const TTableDefinition table;
    // Each kind is checked against its own entry and against the lookup by a live collection, so
    // the class route and the object route cannot drift apart unnoticed. A newly added kind is
    // covered without touching this test.
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        EXPECT_EQ(GetCollectionClassImageIndex(kind.CollectionClass), kind.CollectionImage)
            << kind.PropertyName;
        EXPECT_EQ(GetCollectionClassImageIndex(kind.CollectionClass),
                  GetObjectImageIndex(kind.Collection(&schema)))
            << kind.PropertyName;
    }
    EXPECT_EQ(GetCollectionClassImageIndex(table.GetFieldDefs()->metaObject()), 6);
    EXPECT_EQ(GetCollectionClassImageIndex(table.GetConstraints()->metaObject()), 29);
    EXPECT_EQ(GetCollectionClassImageIndex(&TDiagram::staticMetaObject), 26);
    // A class that is neither a schema collection nor a diagram yields 0, not an error.
    EXPECT_EQ(GetCollectionClassImageIndex(&QObject::staticMetaObject), 0);
}

TEST(ObjectKinds, EverySchemaIconPositionHasAPictureOfItsOwn)
{
    const std::unique_ptr<TDovImageList> icons(CreateSchemaIcons(nullptr));
    // Up to the detail side of a relationship, the highest position in use.
    ASSERT_EQ(icons->Count(), 41);
    QList<QImage> pictures;
    for (int i = 0; i < icons->Count(); ++i) {
        // Pixels are compared, not file names, so two positions showing the same drawing fail even
        // if they come from different resources. Looking only at the pictures gathered so far is
        // enough to compare each pair once.
        const QImage picture = icons->GetImage(i).toImage();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << i;
        EXPECT_FALSE(pictures.contains(picture)) << i;
        pictures.append(picture);
    }
    // With this variable set, the icons are also saved side by side as one strip, 656 by 16 pixels
    // for 41 icons, to be looked at by eye. Nothing is checked here, and without the variable
    // nothing is written.
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty()) {
        QImage strip(16 * icons->Count(), 16, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it is filled before drawing; transparent parts
        // of the icons then show as white.
        strip.fill(Qt::white);
        QPainter painter(&strip);
        for (int i = 0; i < icons->Count(); ++i)
            painter.drawImage(16 * i, 0, pictures[i]);
        strip.save(QDir(folder).filePath(QStringLiteral("schemaicons.png")));
    }
}

TEST(ObjectKinds, ClassTests)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"));
    // The class tests work on meta-objects, so most of them need no instance. Some are given the
    // item class and others the collection class, as with the triggers and fields below.
    EXPECT_TRUE(IsTopLevelClass(&TTableDefinition::staticMetaObject));
    EXPECT_FALSE(IsTopLevelClass(&TModuleDefinition::staticMetaObject));
    EXPECT_FALSE(IsTopLevelClass(&TRelationship::staticMetaObject));
    EXPECT_TRUE(IsTriggerClass(&TTriggerDefinitions::staticMetaObject));
    EXPECT_TRUE(IsSchemaObjectClass(&TFieldDefinitions::staticMetaObject));
    EXPECT_FALSE(IsSchemaObjectClass(&TDiagram::staticMetaObject));
    EXPECT_TRUE(IsDiagramObjectClass(&TRelation::staticMetaObject));
    EXPECT_FALSE(IsDiagramObjectClass(&TSequence::staticMetaObject));
    EXPECT_TRUE(IsDraggableSchemaObject(table));
    EXPECT_FALSE(IsDraggableSchemaObject(schema.GetDomains()->Add()));
    // Both a top-level collection and an item in it qualify, while a collection inside a table
    // does not.
    EXPECT_TRUE(IsTopLevelCollectionObject(schema.GetTableDefs()));
    EXPECT_TRUE(IsTopLevelCollectionObject(table));
    EXPECT_FALSE(IsTopLevelCollectionObject(table->GetFieldDefs()));
    EXPECT_TRUE(IsHighlightedObjectClass(table));
    // Null is a legal argument and simply counts as not valid, so callers need no check of their
    // own first.
    EXPECT_FALSE(IsValidSchemaObject(nullptr));
    EXPECT_TRUE(IsValidSchemaObject(table));
    EXPECT_TRUE(IsValidSchemaObject(&schema));
}

TEST(ObjectKinds, GridColumnsTablePartsAndCollections)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddTable(schema, QStringLiteral("T"), {"A"});
    TDatabaseSchema other;
    // The second schema names its table "t" where the first has "T", so the lookup across schemas
    // below succeeds only if it ignores letter case.
    TTableDefinition *otherTable = AddTable(other, QStringLiteral("t"));
    // The column lists are separated by semicolons and end in ItemID. An object without columns of
    // its own, such as the schema, leaves the part before the separator empty.
    EXPECT_EQ(GetDefaultGridColumns(table->GetFieldDefs()->Items(0)),
              QStringLiteral("Name;SqlFieldTypeSize;IsPrimaryKey;Required;ItemID"));
    EXPECT_EQ(GetDefaultGridColumns(schema.GetSequences()),
              QStringLiteral("Name;InitialValue;Increment;ItemID"));
    EXPECT_EQ(GetDefaultGridColumns(table), QStringLiteral("Name;ItemID"));
    EXPECT_EQ(GetDefaultGridColumns(&schema), QStringLiteral(";ItemID"));
    bool isPart = false;
    // For a table the number picks one of its collections, 2 being the indexes, and a number out
    // of range gives null. An object that is not a table comes back unchanged, and isPart then
    // tells whether it is a table's collection, as with the triggers, or not, as with the schema.
    EXPECT_EQ(GetTablePart(table, 2, isPart), table->GetIndexDefs());
    EXPECT_TRUE(isPart);
    EXPECT_EQ(GetTablePart(table, 9, isPart), nullptr);
    EXPECT_EQ(GetTablePart(table->GetTriggers(), 0, isPart), table->GetTriggers());
    EXPECT_TRUE(isPart);
    EXPECT_EQ(GetTablePart(&schema, 0, isPart), &schema);
    EXPECT_FALSE(isPart);
    // A field leads to the field collection of the other table. A table is not part of a table, so
    // it has no counterpart there and the result is null.
    EXPECT_EQ(GetTableCollectionOfKind(table->GetFieldDefs()->Items(0), otherTable),
              otherTable->GetFieldDefs());
    EXPECT_EQ(GetTableCollectionOfKind(table, otherTable), nullptr);
    // The owning table is first looked up by name in the other schema, then the collection of the
    // same kind is taken from it. A table maps straight to the table collection, and a script maps
    // to nothing.
    EXPECT_EQ(FindObjectCollection(table->GetFieldDefs()->Items(0), &other),
              otherTable->GetFieldDefs());
    EXPECT_EQ(FindObjectCollection(table, &other), other.GetTableDefs());
    EXPECT_EQ(FindObjectCollection(schema.GetScripts()->Add(), &other), nullptr);
}

TEST(ObjectKinds, TextComparisonOptions)
{
    // The last argument is a set of bits: 1 ignores letter case and 0x100 ignores white space,
    // including tabs and line ends. They work separately, so 1 alone still sees the tab in "a\tb",
    // and 0x101 combines both.
    EXPECT_TRUE(SameTextWithOptions(QStringLiteral("a b"), QStringLiteral("a b"), 0));
    EXPECT_FALSE(SameTextWithOptions(QStringLiteral("A b"), QStringLiteral("a b"), 0));
    EXPECT_TRUE(SameTextWithOptions(QStringLiteral("A b"), QStringLiteral("a b"), 1));
    EXPECT_FALSE(SameTextWithOptions(QStringLiteral("a\tb\r\n"), QStringLiteral("ab"), 1));
    EXPECT_TRUE(SameTextWithOptions(QStringLiteral("a\tb\r\n"), QStringLiteral("ab"), 0x100));
    EXPECT_TRUE(SameTextWithOptions(QStringLiteral("A\tb"), QStringLiteral("a B"), 0x101));
}

TEST(DragObject, CursorByWhatIsDragged)
{
    // Registered here so that the cursor checks at the end do not depend on another test having
    // done it.
    RegisterDragCursors();
    TDatabaseSchema schema;
    QToolButton button;
    QObject other;
    TSimpleDragObject drag;
    drag.SetDragItem(AddTable(schema, QStringLiteral("T")), crNewTable);
    // When the target does not accept the drop, the no-drop cursor wins over the one given with
    // the item.
    EXPECT_EQ(drag.GetDragCursor(false), crNoDrop);
    EXPECT_EQ(drag.GetDragCursor(true), crNewTable);
    drag.SetDragItem(&button, crNewRel);
    EXPECT_EQ(drag.GetDragCursor(true), crNewRel);
    // A plain QObject is neither a schema object nor a tool button, so the cursor asked for is
    // passed over in favour of the general drag cursor.
    drag.SetDragItem(&other, crNewRel);
    EXPECT_EQ(drag.GetDragCursor(true), crDrag);
    // The numbers are not contiguous: 301 is left out and must stay unregistered. The no-drop
    // cursor uses a system shape instead of a picture.
    for (int cursor : {200, 302, 303, 304, 305, 306, 307})
        EXPECT_TRUE(IsCursorRegistered(cursor)) << cursor;
    EXPECT_FALSE(IsCursorRegistered(301));
    EXPECT_FALSE(ScreenCursor(crNewTable).pixmap().isNull());
    EXPECT_EQ(ScreenCursor(crNoDrop).shape(), Qt::ForbiddenCursor);
}

TEST(ObjectTexts, TheThreeGeneratedTextsHaveTheirKinds)
{
    EXPECT_EQ(CreateScriptText()->Kind(), TObjectText::tkSQL);
    EXPECT_EQ(DropScriptText()->Kind(), TObjectText::tkSQL);
    EXPECT_EQ(DelphiDeclText()->Kind(), TObjectText::tkPascal);
    // Both are SQL, so the kind cannot tell them apart; they have to be two separate objects.
    EXPECT_NE(CreateScriptText(), DropScriptText());
}

// Sets up a keyed parent table and a child table, with callbacks that stand in for the user and
// the caller. Members are initialised in the order they are declared, so Schema has to come before
// the tables added to it, and Fields after them is destroyed before they are.
struct TRelationFixture : ::testing::Test
{
    TDatabaseSchema Schema;
    TTableDefinition *Parent = AddKeyedTable(Schema, QStringLiteral("Customers"));
    TTableDefinition *Child = AddTable(Schema, QStringLiteral("Orders"), {"OrderID", "CustID"},
                                       QStringLiteral("OrderID"));
    TRelationFieldCollection Fields;
    QStringList Asked;
    QList<TTableDefinition *> Changed;
    // What the confirmation returns. It is read at the time of the question, so a test can set it
    // to false midway to act as a user who cancels.
    bool Answer = true;

    TRelationFixture()
    {
        Fields.SetTables(Parent, Child);
        Fields.OnConfirm = [this](const QString &Text) {
            Asked.append(Text);
            return Answer;
        };
        Fields.OnFieldsAdded = [this](TTableDefinition *Table) { Changed.append(Table); };
    }
};

TEST_F(TRelationFixture, KeyFieldListsPairInOrder)
{
    // The lists are paired by position and the longer one sets the count, so "B" gets an empty
    // child field instead of being dropped. Passing false to GetKeyFieldList asks for the parent
    // side.
    Fields.SetKeyFields(QStringLiteral("A;B"), QStringLiteral("X"));
    ASSERT_EQ(Fields.Count(), 2);
    EXPECT_EQ(Fields.GetItem(0)->GetParentKeyField(), QStringLiteral("A"));
    EXPECT_EQ(Fields.GetItem(0)->GetChildKeyField(), QStringLiteral("X"));
    EXPECT_EQ(Fields.GetItem(1)->GetParentKeyField(), QStringLiteral("B"));
    EXPECT_EQ(Fields.GetItem(1)->GetChildKeyField(), QString());
    EXPECT_EQ(Fields.GetKeyFieldList(false, QStringLiteral(", ")), QStringLiteral("A, B"));
}

TEST_F(TRelationFixture, ValidationCreatesAMissingChildFieldAndSetsRequired)
{
    // The child table has only OrderID and CustID, so CustomerID is missing and validation must
    // ask before creating it. Passing false as the last argument makes the new field required.
    Fields.SetKeyFields(QStringLiteral("ID"), QStringLiteral("CustomerID"));
    QString parents, children;
    Fields.ValidateKeyFields(parents, children, false);
    EXPECT_EQ(parents, QStringLiteral("ID"));
    EXPECT_EQ(children, QStringLiteral("CustomerID"));
    EXPECT_EQ(Asked, QStringList(SCreateMissingField.arg("CustomerID", "Orders")));
    ASSERT_NE(Child->GetFieldDefs()->Find(QStringLiteral("CustomerID")), nullptr);
    EXPECT_TRUE(Child->GetFieldDefs()->Find(QStringLiteral("CustomerID"))->GetRequired());
    // The child is reported once as changed, while the parent, which gained nothing, is not
    // reported.
    EXPECT_EQ(Changed, QList<TTableDefinition *>({Child}));
}

TEST_F(TRelationFixture, ValidationRefusesHalfPairsAndStopsOnCancel)
{
    // The second pair has a parent field but no child field, and the message names the parent
    // field that lacks its partner.
    Fields.SetKeyFields(QStringLiteral("ID;Code"), QStringLiteral("CustID"));
    QString parents, children;
    EXPECT_EQ(RaisedMessage([&] { Fields.ValidateKeyFields(parents, children, true); }),
              SSpecifyReferencingField.arg("Code"));
    // The half pair is found before the first pair's missing field is made.
    Fields.SetKeyFields(QStringLiteral("ID;Code"), QStringLiteral("NewRef"));
    EXPECT_EQ(RaisedMessage([&] { Fields.ValidateKeyFields(parents, children, true); }),
              SSpecifyReferencingField.arg("Code"));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(Child->GetFieldDefs()->Find(QStringLiteral("NewRef")), nullptr);
    Fields.SetKeyFields(QStringLiteral("ID"), QStringLiteral("Missing"));
    // Refusing the question raises EAbort, which ends the whole validation, and the field must not
    // have been created by then.
    Answer = false;
    EXPECT_THROW(Fields.ValidateKeyFields(parents, children, true), EAbort);
    EXPECT_EQ(Child->GetFieldDefs()->Find(QStringLiteral("Missing")), nullptr);
}

TEST_F(TRelationFixture, RequiredChangeAndCardinalityHints)
{
    // CustID is neither the child's key nor required, so a parent may have many children and a
    // child may have no parent. Both flags start as false, which proves that the call sets them.
    Fields.SetKeyFields(QStringLiteral("ID"), QStringLiteral("CustID"));
    bool many = false, optional = false;
    Fields.GetCardinalityHints(many, optional);
    EXPECT_TRUE(many);
    EXPECT_TRUE(optional);
    EXPECT_TRUE(Fields.ConfirmRequiredChange(false));
    EXPECT_EQ(Asked, QStringList(SRequiredWillChange.arg("CustID", "Orders")));
    // OrderID is the child's whole key, so its values cannot repeat and each parent has one child
    // at most.
    Fields.SetKeyFields(QStringLiteral("ID"), QStringLiteral("OrderID"));
    Fields.GetCardinalityHints(many, optional);
    EXPECT_FALSE(many);
}

TEST(EnumItems, RoundTripAndValidation)
{
    TDatabaseSchema schema;
    TEnumeration *colors = schema.GetEnumerations()->Add();
    // Items are stored as value=name lines, and the other lists use the same value as their key.
    // Loading joins them, so value 2 becomes one row with the name Green and the description
    // Grass.
    colors->GetItems()->SetText(QStringLiteral("1=Red\r\n2=Green"));
    colors->GetDescriptions()->Add(QStringLiteral("2=Grass"));
    std::unique_ptr<TCollection> rows(CreateEnumItemCollection());
    LoadEnumItems(colors, rows.get());
    ASSERT_EQ(rows->Count(), 2);
    auto *green = static_cast<TEnumItem *>(rows->Items(1));
    EXPECT_EQ(green->FValue, QStringLiteral("2"));
    EXPECT_EQ(green->FName, QStringLiteral("Green"));
    EXPECT_EQ(green->FDescription, QStringLiteral("Grass"));
    green->FShortDescription = QStringLiteral("G");
    SaveEnumItems(rows.get(), colors);
    EXPECT_EQ(colors->GetShortDescriptions()->Values(QStringLiteral("2")), QStringLiteral("G"));
    EXPECT_EQ(colors->GetItems()->Count(), 2);

    // Names are compared without letter case, so "RED" clashes with "Red". The count of 0
    // afterwards shows that saving empties the old items before it checks the rows, so a failed
    // save does not keep the earlier contents.
    green->FName = QStringLiteral("RED");
    // The first row already clashes with the second one.
    EXPECT_EQ(RaisedMessage([&] { SaveEnumItems(rows.get(), colors); }), SEnumNotUnique);
    EXPECT_EQ(colors->GetItems()->Count(), 0);
    green->FName = QStringLiteral("two words");
    EXPECT_EQ(RaisedMessage([&] { SaveEnumItems(rows.get(), colors); }), SEnumNameInvalid);
    // The rows before the failing one are written.
    EXPECT_EQ(colors->GetItems()->Count(), 1);
    green->FName = QStringLiteral("  ");
    EXPECT_EQ(RaisedMessage([&] { SaveEnumItems(rows.get(), colors); }), SEnumNameRequired);
    // The name is made valid again so that only the value can fail. With integer constants
    // switched on, the value has to convert to a number, and "x" does not.
    green->FName = QStringLiteral("Green");
    green->FValue = QStringLiteral("x");
    colors->SetIntConsts(true);
    EXPECT_THROW(SaveEnumItems(rows.get(), colors), EConvertError);
}

TEST(Fillers, HistoryComboMovesToTheTopAndKeepsTwenty)
{
    QComboBox combo;
    // Twenty-two entries go in and the newest stays on top, so "0" and "1" fall off the end. "21"
    // is then at 0 and "16" at 5.
    for (int i = 0; i < 22; ++i)
        AddToHistoryCombo(QString::number(i), &combo);
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("21"));
    EXPECT_EQ(combo.itemText(5), QStringLiteral("16"));
    // Adding a known text moves it to the top and selects it, so the count stays at 20. An empty
    // text is ignored.
    AddToHistoryCombo(QStringLiteral("16"), &combo);
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("16"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("21"));
    EXPECT_EQ(combo.currentIndex(), 0);
    AddToHistoryCombo(QString(), &combo);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("16"));
}

TEST(Fillers, ComboItemsOfRecentFilesAndAddedTexts)
{
    QComboBox combo;
    TStringList files;
    files.SetText(QStringLiteral("a.dsd\r\nb.dsd"));
    // The browse entry comes first and carries the data value 1. It shifts the files by one place,
    // which puts the current file "b.dsd" at index 2.
    FillRecentFileCombo(QStringLiteral("b.dsd"), &combo, &files, QStringLiteral("Browse..."));
    EXPECT_EQ(ComboItems(combo), QStringList({"Browse...", "a.dsd", "b.dsd"}));
    EXPECT_EQ(combo.itemData(0).toInt(), 1);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectOrAddComboItem(QStringLiteral("a.dsd"), &combo);
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectOrAddComboItem(QStringLiteral("c.dsd"), &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("c.dsd"));
}

TEST(Fillers, TableComboAndEngineProfiles)
{
    TDatabaseSchema schema;
    AddTable(schema, QStringLiteral("A"));
    TTableDefinition *b = AddTable(schema, QStringLiteral("B"));
    QComboBox combo;
    // Each entry keeps its table as attached data, so the selection is read back as an object and
    // not looked up by name.
    FillTableCombo(&combo, schema.GetTableDefs(), b);
    EXPECT_EQ(ComboItems(combo), QStringList({"A", "B"}));
    EXPECT_EQ(ComboObject(&combo, combo.currentIndex()), b);
    QComboBox engines;
    // A missing combo and an unknown engine both give -1 instead of an error.
    EXPECT_EQ(FillEngineProfileCombo(nullptr, QString()), -1);
    EXPECT_EQ(FillEngineProfileCombo(&engines, QStringLiteral("NoSuchEngine")), -1);
    // Clears the selection, so the second argument alone decides the result: false returns null,
    // true raises the message.
    engines.setCurrentIndex(-1);
    EXPECT_EQ(GetSelectedEngineProfile(&engines, false), nullptr);
    EXPECT_EQ(RaisedMessage([&] { GetSelectedEngineProfile(&engines, true); }),
              SNoEngineProfileSelected);
}

TEST(TextEditDialog, CtrlEnterTakesTheTextAndReadOnlyHasNoOk)
{
    TfrmTextEdit dialog(QStringLiteral("first"), QString(), false);
    EXPECT_EQ(dialog.windowTitle(), STextEditCaption);
    // The caret starts behind the last of the five letters, so typing continues the text instead
    // of going in front of it.
    EXPECT_EQ(dialog.Memo()->textCursor().position(), 5);
    QTest::keyClicks(dialog.Memo(), QStringLiteral(" second"));
    // Ctrl+Enter must close the dialog without reaching the memo as a line break, which the exact
    // text below confirms.
    QTest::keyClick(dialog.Memo(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Memo()->toPlainText(), QStringLiteral("first second"));
    TfrmTextEdit readOnly(QStringLiteral("text"), QStringLiteral("Check"), true);
    EXPECT_EQ(readOnly.windowTitle(), QStringLiteral("Check"));
    EXPECT_FALSE(readOnly.OkButton()->isEnabled());
    EXPECT_TRUE(readOnly.Memo()->isReadOnly());
    // The shortcut is blocked along with the button; otherwise a read-only dialog could still end
    // as accepted.
    QTest::keyClick(readOnly.Memo(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_NE(readOnly.result(), QDialog::Accepted);
}

TEST(TextEditDialog, TheTextIsShownInASyntaxEditorWithTheOptionsFontSize)
{
    // The options are shared by the program, so the old size is put back right after the dialog is
    // built. The check for 15 further down then also shows that the size is taken over during
    // construction.
    const int size = AppOptions()->FEditorFontSize;
    AppOptions()->FEditorFontSize = 15;
    TfrmTextEdit dialog(QStringLiteral("SELECT 1"), QString(), true);
    AppOptions()->FEditorFontSize = size;
    auto *editor = qobject_cast<TSyntaxEditor *>(dialog.Memo());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->font().pointSize(), 15);
    EXPECT_NE(GetSQLHighlighter(editor->Highlighter()), nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("SELECT 1"));
}

TEST(EditorCommon, StartUpRegistersCursorsCategoriesAndTheCellDialog)
{
    // Another test may have set this already, so it is cleared to prove that the start-up call is
    // what fills it.
    CellDialogProc = nullptr;
    InitializeEditorCommon();
    EXPECT_TRUE(IsCursorRegistered(crHandGrab));
    EXPECT_EQ(CategoryList()->Count(), 4);
    EXPECT_TRUE(bool(CellDialogProc));
}

// The query builder's Expression cell: its ellipsis opens the program's text
// dialog on the column's expression, and OK writes the text into the column.
TEST(EditorCommon, TheQueryBuildersEllipsisEditsTheExpressionInTheTextDialog)
{
    // Installs the cell dialog that the ellipsis needs, so this test also works when run alone.
    InitializeEditorCommon();
    TDovQuery query;
    TDovQueryColumn *column = query.GetStatement()->GetColumns()->Add();
    column->SetIsExpression(true);
    column->SetExpression(QStringLiteral("1 + 1"));
    column->SetColumnAlias(QStringLiteral("TWO"));
    TfrmSQLBuilder builder(&query, nullptr);
    builder.show();
    // focusWidget() below returns null unless a window of the program is active, so the test waits
    // for activation before clicking.
    QApplication::setActiveWindow(&builder);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&builder));
    TDovCollectionEditor *grid = builder.Columns();
    // Clicking row 0, column 2 opens the in-place editor of the Expression cell, which takes the
    // focus and holds the ellipsis as a child button.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 2)).center());
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    auto *ellipsis = cell->findChild<QToolButton *>();
    ASSERT_NE(ellipsis, nullptr);
    QString shown;
    // The answer must be prepared before the click, since the modal dialog holds up the click
    // until it is closed. Selecting everything first makes the typed text replace the old
    // expression instead of extending it.
    AnswerModal<TfrmTextEdit>(&builder, [&shown](TfrmTextEdit *Dialog) {
        shown = Dialog->windowTitle() + u':' + Dialog->Memo()->toPlainText();
        Dialog->Memo()->selectAll();
        QTest::keyClicks(Dialog->Memo(), QStringLiteral("2 * 3"));
        QTest::mouseClick(Dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("Expression:1 + 1"));
    // The builder edits a statement of its own: the query's column still reads "1 + 1" after OK,
    // and only the builder's current statement has the new text.
    EXPECT_EQ(column->GetExpression(), QStringLiteral("1 + 1"));
    EXPECT_EQ(builder.CurrentStatement()->GetColumns()->GetItem(0)->GetExpression(),
              QStringLiteral("2 * 3"));
}
