/*
 * Compares update scripts, as text, for pairs of schemas that differ in known ways, under a small
 * profile of templates. The fixture fills the profile and a schema in which table D refers to
 * table M; a test then copies the schema, edits the copy and asks the profile for the script that
 * leads from the first to the second. A template that reaches alter_failed gives up the change in
 * place, and the object is rebuilt or re-created instead. A change meant for both sides must be
 * made before the copy is taken.
 */
#include "schema/engine/engineprofile.h"
#include "schema/engine/scriptgenerator.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An engine "T" that can rename fields in place but changes a field's type
// only by rebuilding the table, and re-creates views whose text changed.
class TableRebuild : public ::testing::Test
{
protected:
    TableRebuild()
    {
        for (const char *line : {"EngineName=T"})
            Profile.GetEngineProps()->Add(QString::fromLatin1(line));
        // These templates decide each outcome. In table.alter a changed table name reaches
        // alter_failed, and in field.alter a changed sqldatatype does, while a changed field name
        // alone is written as RENAME and ends in alter_succeed.
        for (const char *line : {
                 "schema.alter=<*table;view|>",
                 "table.create=CREATE TABLE <Name> (<*field|,>)<go>",
                 "table.add=<$table.create>",
                 "table.drop=DROP TABLE <Name><__drop><go>",
                 "table.alter=<before_alter>[RENAME <^Name> TO <Name><alter_failed><go>]"
                 "<*field|><after_alter>",
                 "field.create=<Name> <sqldatatype>",
                 "field.alter=[<?sqldatatype><alter_failed>][RENAME <^Name> TO <Name>"
                 "<alter_succeed><go>]",
                 "datatype.VARCHAR=VARCHAR(<Size>)<!>",
                 "view.create=<Definition><__create><go>",
                 "view.drop=DROP VIEW <Name><__drop><go>",
                 "view.alter=<before_alter>[<?Definition><alter_failed>]<after_alter>",
                 "foreignkey.recreate=ADD FK <Name> ON <TableName><!><go>",
                 "identity.on=IDENTITY ON <Name><!><go>",
                 "identity.off=IDENTITY OFF <Name><!><go>",
                 "copydata.header=-- copy<!>",
             })
            Profile.GetStatements()->Add(QString::fromLatin1(line));
        Schema.SetTargetDB(QStringLiteral("T"));
        Master = AddTable(QStringLiteral("M"), {"ID", "NAME"});
        TTableDefinition *detail = AddTable(QStringLiteral("D"), {"ID", "M_ID"});
        Q_UNUSED(detail);
        // D is the detail side and M the master. The expected scripts print this key as "ADD FK M
        // ON D", so Name in foreignkey.recreate gives the master table there and not FK_D_M.
        TRelationship *link =
            Schema.GetRelationships()->AddRelationship(QStringLiteral("D"), QStringLiteral("M"));
        link->SetName(QStringLiteral("FK_D_M"));
        link->SetDetailKeyFields(QStringLiteral("M_ID"));
        link->UpdateRelations();
    }

    // The fields are alike, VARCHAR(10), so a test that changes one size or name knows that
    // nothing else differs.
    TTableDefinition *AddTable(const QString &Name, const QList<const char *> &Fields)
    {
        TTableDefinition *table = Schema.GetTableDefs()->Add();
        table->SetName(Name);
        for (const char *name : Fields) {
            TFieldDefinition *field = table->GetFieldDefs()->Add();
            field->SetName(QString::fromLatin1(name));
            field->SetDataType(ftString);
            field->SetSQLFieldType(QStringLiteral("VARCHAR"));
            field->SetSize(10);
        }
        // The first field becomes the primary key; the check keeps GetItem(0) from being asked of
        // an empty list.
        if (!Fields.isEmpty())
            table->GetFieldDefs()->GetItem(0)->SetIsPrimaryKey(true);
        return table;
    }

    // The copy keeps the item identifiers of Schema. The rename tests depend on it, since a
    // renamed field can then still be paired with its old self.
    std::unique_ptr<TDatabaseSchema> Copy()
    {
        auto copy = std::make_unique<TDatabaseSchema>();
        copy->Assign(&Schema);
        return copy;
    }
    // Finds a table by its current name, so a test that renames a table must fetch the pointer
    // first and keep it. The callers use the result without a null check.
    TTableDefinition *In(TDatabaseSchema &S, const char *Name)
    {
        return qobject_cast<TTableDefinition *>(S.GetTableDefs()->Find(QString::fromLatin1(Name)));
    }

    TDBEngineProfile Profile;
    TDatabaseSchema Schema;
    // Points into Schema. What a test changes through it appears in the copies taken afterwards,
    // and so on both sides of the comparison.
    TTableDefinition *Master;
};

// Size 20 turns the type of NAME from VARCHAR(10) into VARCHAR(20), which reaches alter_failed.
// The rows then go out to temp_M, built with the old size 10, and come back into an M built with
// size 20. The key on D can be added only after M exists again, so it comes last.
TEST_F(TableRebuild, TypeChangeRebuildsTheTableThenRecreatesReferencingForeignKeys)
{
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "M")->GetFieldDefs()->GetItem(1)->SetSize(20);
    EXPECT_EQ(
        Profile.GetUpdateSchemaSQL(&Schema, next.get(), false),
        QStringLiteral("\r\nCREATE TABLE temp_M (\r\nID VARCHAR(10),\r\nNAME VARCHAR(10));\r\n"
                       "\r\nINSERT INTO temp_M(\r\n  ID, NAME\r\n) SELECT\r\n  ID, NAME\r\n"
                       "FROM M;\r\n"
                       "\r\nDROP TABLE M;\r\n"
                       "\r\nCREATE TABLE M (\r\nID VARCHAR(10),\r\nNAME VARCHAR(20));\r\n"
                       "-- copy\r\nINSERT INTO M(\r\n  ID, NAME\r\n) SELECT\r\n  ID, NAME\r\n"
                       "FROM temp_M;\r\n"
                       "\r\nDROP TABLE temp_M;\r\n"
                       "\r\nADD FK M ON D;\r\n"));
}

// A profile that makes a table's triggers with the table: a rebuild makes
// them only once the rows are back, so that none fires on a copied row, and
// makes each once.
TEST_F(TableRebuild, TriggersOfARebuiltTableComeOnceItsRowsAreBack)
{
    // Replaces the table.create set by the constructor, so that the triggers are written right
    // after the table.
    Profile.GetStatements()->SetValue(QStringLiteral("table.create"),
                                      QStringLiteral("CREATE TABLE <Name> (<*field|,>)<go>"
                                                     "<*trigger|>"));
    Profile.GetStatements()->Add(QStringLiteral("trigger.create=<Definition><go>"));
    // Added before the copy is taken: the trigger is the same on both sides, and only the size of
    // NAME causes the rebuild.
    TTriggerDefinition *trigger = Master->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TR_M"));
    trigger->SetDefinition(QStringLiteral("CREATE TRIGGER TR_M AFTER INSERT ON M"));
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "M")->GetFieldDefs()->GetItem(1)->SetSize(20);
    const QString update = Profile.GetUpdateSchemaSQL(&Schema, next.get(), false);
    // The "-- copy" header marks the copy back into M; the earlier copy into temp_M does not
    // match. A missing text gives -1, which fails the checks below.
    const qsizetype copied = update.indexOf(QStringLiteral("-- copy\r\nINSERT INTO M("));
    const qsizetype made = update.indexOf(QStringLiteral("CREATE TRIGGER TR_M"));
    EXPECT_GT(copied, 0) << update.toStdString();
    EXPECT_GT(made, copied) << update.toStdString();
    // A rebuild creates two tables, temp_M and M; a count of one shows that only one of them
    // brings the trigger.
    EXPECT_EQ(update.count(QStringLiteral("CREATE TRIGGER TR_M")), 1) << update.toStdString();
}

// The type stays VARCHAR(10), so the first block of field.alter writes nothing and alter_failed is
// not reached. The second block takes the old name from ^Name and the new one from Name.
TEST_F(TableRebuild, FieldRenameInPlaceNeedsNoRebuild)
{
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "M")->GetFieldDefs()->GetItem(1)->SetName(QStringLiteral("TITLE"));
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Schema, next.get(), false),
              QStringLiteral("\r\n\r\nRENAME NAME TO TITLE;\r\n"));
}

// M and MASTER have different names and can exist side by side, so the rows go straight from one
// to the other without temp_M, and M is dropped afterwards.
TEST_F(TableRebuild, RenamedTableIsCopiedByMatchedColumns)
{
    std::unique_ptr<TDatabaseSchema> next = Copy();
    TTableDefinition *table = In(*next, "M");
    table->SetName(QStringLiteral("MASTER"));
    const QString unchangedFields = Profile.GetUpdateSchemaSQL(&Schema, next.get(), false);
    EXPECT_TRUE(unchangedFields.contains(
        QStringLiteral("INSERT INTO MASTER(\r\n  ID, NAME\r\n) SELECT\r\n  ID, NAME\r\nFROM M;")))
        << unchangedFields.toStdString();
    // The end of the foreign key on D, named after the table, follows its name.
    EXPECT_TRUE(
        unchangedFields.endsWith(QStringLiteral("DROP TABLE M;\r\n\r\nADD FK MASTER ON D;\r\n")))
        << unchangedFields.toStdString();

    // A renamed field is matched by its item identifier: the copy reads the
    // old column into the new one; a new field has nothing to copy.
    table->GetFieldDefs()->GetItem(1)->SetName(QStringLiteral("TITLE"));
    // EXTRA has no partner in the old table, so the expected column lists hold two names each:
    // TITLE is filled from NAME, and EXTRA is not mentioned.
    TFieldDefinition *added = table->GetFieldDefs()->Add();
    added->SetName(QStringLiteral("EXTRA"));
    const QString changedFields = Profile.GetUpdateSchemaSQL(&Schema, next.get(), false);
    EXPECT_TRUE(changedFields.contains(QStringLiteral(
        "-- copy\r\nINSERT INTO MASTER(\r\n  ID, TITLE\r\n) SELECT\r\n  ID, NAME\r\nFROM M;")))
        << changedFields.toStdString();
}

TEST_F(TableRebuild, ForeignKeysOfTablesTheScriptCreatesAreNotRecreated)
{
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "M")->GetFieldDefs()->GetItem(1)->SetSize(20);
    // D is dropped and made anew under another identity: the script creates it.
    TTableDefinition *detail = In(*next, "D");
    // The number only has to differ from the identifier D has in Schema. The equal name does not
    // pair the two tables, and D is created by the script instead of being a surviving table that
    // needs its key again.
    detail->SetItemID(999);
    const QString script = Profile.GetUpdateSchemaSQL(&Schema, next.get(), false);
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE TABLE D (")));
    EXPECT_FALSE(script.contains(QStringLiteral("ADD FK"))) << script.toStdString();
}

TEST_F(TableRebuild, RebuildKeepsTypeDefiningPropertiesAndNeverDropsUncopiedRows)
{
    // Different schema identities: fields are matched by name. The new
    // table shares no column with the old one, so nothing is copied back
    // and the temporary copy stays with the rows.
    Profile.GetStatements()->Add(QStringLiteral("field.add=<?Name><alter_failed>"));
    // Together with field.add above, this makes an added or a dropped field a reason for a
    // rebuild.
    Profile.GetStatements()->Add(QStringLiteral("field.drop=<?Name><alter_failed>"));
    // Precision is written after the type here, so that the script shows whether the temporary
    // table keeps it.
    Profile.GetStatements()->SetValue(QStringLiteral("field.create"),
                                      QStringLiteral("<Name> <sqldatatype>[ <Precision>]"));
    Master->GetFieldDefs()->GetItem(1)->SetPrecision(4);
    TDatabaseSchema next;
    // Saving and loading gives an equal schema; the new GUID then makes it a stranger to the first
    // one. M is still paired through its name, while X and Y match neither ID nor NAME.
    next.LoadFromString(Schema.SaveToString());
    next.ResetSchemaGUID();
    TFieldDefinitions *fields = In(next, "M")->GetFieldDefs();
    fields->GetItem(0)->SetName(QStringLiteral("X"));
    fields->GetItem(1)->SetName(QStringLiteral("Y"));
    const QString script = Profile.GetUpdateSchemaSQL(&Schema, &next, false);
    // NAME exists only in the old table, so this text can come only from temp_M. The 4 is the
    // precision set on the old field, and the last parenthesis closes the column list.
    EXPECT_TRUE(script.contains(QStringLiteral("NAME VARCHAR(10) 4)"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO temp_M(")));
    EXPECT_FALSE(script.contains(QStringLiteral("INSERT INTO M(")));
    // With nothing copied back, temp_M is the only place that still holds the rows, so dropping it
    // would lose them.
    EXPECT_FALSE(script.contains(QStringLiteral("DROP TABLE temp_M"))) << script.toStdString();
}

// A database works out a computed column itself and refuses an inserted value. LEN is on both
// sides, so a match by identifier alone would have put it into the column list.
TEST_F(TableRebuild, ComputedColumnsAreNotCopiedBack)
{
    TFieldDefinition *computed = Master->GetFieldDefs()->Add();
    computed->SetName(QStringLiteral("LEN"));
    computed->SetSQLFieldType(QStringLiteral("VARCHAR"));
    computed->SetSize(10);
    computed->SetComputeAs(QStringLiteral("length(NAME)"));
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "M")->GetFieldDefs()->GetItem(1)->SetSize(20);
    const QString script = Profile.GetUpdateSchemaSQL(&Schema, next.get(), false);
    // "INSERT INTO M(" matches the copy back only, since the other copy begins with "INSERT INTO
    // temp_M(".
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO M(\r\n  ID, NAME\r\n) SELECT")))
        << script.toStdString();
}

TEST_F(TableRebuild, FailedViewAlterIsWrittenAsDropAndCreate)
{
    TTableDefinition *view = Schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V"));
    view->GetDefinition()->SetText(QStringLiteral("CREATE VIEW V AS SELECT 1"));
    std::unique_ptr<TDatabaseSchema> next = Copy();
    In(*next, "V")->GetDefinition()->SetText(QStringLiteral("CREATE VIEW V AS SELECT 2"));
    // The definition ends with a line break of its own, which puts the semicolon on a separate
    // line.
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Schema, next.get(), false),
              QStringLiteral("\r\nDROP VIEW V;\r\n\r\nCREATE VIEW V AS SELECT 2\r\n;\r\n"));
    // Nothing failed: the after word writes nothing.
    EXPECT_EQ(Profile.GetUpdateSchemaSQL(&Schema, Copy().get(), false), QString());
}

// The flag picks the template: true gives identity.on and false identity.off. Without an identity
// field the result is empty, so a caller can add it to a script for any table.
TEST_F(TableRebuild, IdentityStatementsOnlyForTablesWithIdentityFields)
{
    TScriptGenerator generator(Profile, false);
    EXPECT_EQ(generator.GetIdentitySQL(Master, true), QString());
    Master->GetFieldDefs()->GetItem(0)->SetIdentity(true);
    EXPECT_EQ(generator.GetIdentitySQL(Master, true), QStringLiteral("IDENTITY ON M;\r\n"));
    EXPECT_EQ(generator.GetIdentitySQL(Master, false), QStringLiteral("IDENTITY OFF M;\r\n"));
}

} // namespace
