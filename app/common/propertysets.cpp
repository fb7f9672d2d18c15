/*
 * Keeps the table of property definition lines and turns it into live components. SetDefinitions
 * yields the raw rows, CreatePropertySets walks them and makes one TDovProperties for each, and
 * ListedPropertySets separately gives the captions and classes of the sets offered to users. The
 * two tables share no data: they meet only through the component name, so a listed name changed in
 * one has to be changed in the other. There are eighteen definitions and fourteen listed rows;
 * DovSchemaItem, RelationProps, DovDiagram and DovCustomObject have a definition but no row.
 * Neither table needs the other to be built first.
 */
#include "app/common/propertysets.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/props/properties.h"

namespace {

// One row of the definition table, before it becomes a component. Both names point at string
// literals, which live as long as the program, so a copied row stays valid without owning them.
struct TSetDefinition
{
    // Becomes the component's name and ties the row to ListedPropertySets. No two rows share one.
    const char *Component;
    // A word for the kind, not a C++ class name, and not always the caption of the listed row:
    // DovCheckProps has "Constraint" here but "Check constraint" there, DovSQLScriptProps has
    // "SQLScript" but "SQL Script". The two tables can't be matched by it.
    const char *ObjClass;
    // Each line reads Name=Type, with options in brackets parted by semicolons. Commas part the
    // entries within one option, so Values:True,False holds two. "Increment=Integer" shows that
    // the brackets may be left out.
    QStringList Lines;
};

// The part of a line after the property's name, equals sign included: "ProduceSQL" + SBooleanKey
// gives "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False)". It states
// no Default, so putting it in place of the ProduceSQL lines that are spelled out with
// Default:True would drop their default. A change here reaches ProduceSQL and External of the
// table and ProduceSQL of the procedure.
const QString SBooleanKey = QStringLiteral("=Enum(Values:True,False;Category:General;Key:True;"
                                           "Nullable:False)");

// Builds the whole table anew at each call and returns it by value, so a caller may keep or change
// its copy without touching later calls. The order of the rows is the order in which
// CreatePropertySets makes the components. The table uses SBooleanKey, which is set up at program
// start, so it must not be asked for from a static initializer in another file.
QList<TSetDefinition> SetDefinitions()
{
    // Adjacent literals are joined before the list is built, so a definition split over several
    // source lines is still one entry; a comma forgotten between two definitions would silently
    // merge them, and one added inside a split would cut it in two. Where Values holds pairs,
    // Default names the right-hand word: aNone=None goes with Default:None, False=String with
    // Default:String. The Enabled lists for Scale, Precision and Size of a field also name array
    // types such as DECIMAL[], which those of a domain leave out, so the lines of one can't simply
    // be copied to the other.
    return {
        {"DovTableProps",
         "Table",
         {"Category=String(EditStyle:List;Category:General)",
          "Description=String(EditStyle:Dialog;Category:General)",
          "ObjectType=String(Category:Replication)",
          "Replicate=Enum(Values:True,False;Category:Replication;Nullable:False)",
          "TypePrefix=String(Category:Code Generation)", "TableName=String(Private:True)",
          "Name=String(Private:True)", "ProduceSQL" + SBooleanKey, "External" + SBooleanKey}},
        {"DovFieldProps",
         "Field",
         {"AggregateExpression=String(Category:Aggregate)",
          "AggregateType=Enum(Values:aNone=None,aSum=Sum,aCount=Count;Category:Aggregate;"
          "Default:None)",
          "DisplayFormat=String(Category:Display)",
          "DefaultExpression=String(Key:True)",
          "DisplayWidth=Integer(Category:Display)",
          "Description=String(EditStyle:Dialog;Key:True)",
          "EditMask=String(Category:Display)",
          "Enumeration=List(Enabled:SqlFieldType=VARCHAR,SMALLINT,INTEGER,WORD,BOOLEAN,CHAR)",
          "Scale=Integer(Enabled:SqlFieldType=CURRENCY,DECIMAL,NUMERIC,FLOAT,BCD,FMTBCD,DECIMAL[],"
          "NUMERIC[];Key:True;Category:DataType)",
          "Precision=Integer(Enabled:SqlFieldType=CURRENCY,DECIMAL,NUMERIC,FLOAT,BCD,FMTBCD,"
          "DECIMAL[],NUMERIC[];Key:True;Category:DataType)",
          "Size=Integer(Enabled:SqlFieldType=BLOB,BYTES,CHAR,MEMO,VARCHAR,CHAR[],VARCHAR[];"
          "Key:True;Category:DataType)",
          "RelationName=List(Category:Aggregate)",
          "SqlFieldType=String(EditStyle:List;Key:True;Category:DataType)",
          "SqlFieldTypeSize=String(Private:True;ReadOnly:True)",
          "IsPrimaryKey=Enum(Values:True,False;ReadOnly:True;Category:Constraint;Nullable:False)",
          "IsUnique=Enum(Values:True,False;ReadOnly:True;Category:Constraint;Nullable:False)",
          "Required=Enum(Values:True,False;Category:Constraint;Nullable:False)",
          "Domain=String(Private:True;Category:DataType)",
          "Identity=Enum(Values:True,False;Default:False;Enabled:SqlFieldType=SMALLINT,INTEGER,"
          "BIGINT;Category:DataType;Nullable:False)",
          "ComputeAs=String(Private:True)",
          "Name=String(Private:True)",
          "DisplayLabel=String(Category:Display)"}},
        {"DovCheckProps",
         "Constraint",
         {"Description=String(EditStyle:Dialog)", "Check=String(Private:True)",
          "TableName=String(ReadOnly:True)", "Name=String(Private:True)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovDomainProps",
         "Domain",
         {"SqlFieldType=String(EditStyle:List;Key:True;Category:DataType)",
          "Required=Enum(Values:True,False;Category:Constraint;Nullable:False)",
          "Scale=Integer(Enabled:SqlFieldType=CURRENCY,DECIMAL,NUMERIC,FLOAT,BCD,FMTBCD;Key:True;"
          "Category:DataType)",
          "Precision=Integer(Enabled:SqlFieldType=CURRENCY,DECIMAL,NUMERIC,FLOAT,BCD,FMTBCD;"
          "Key:True;Category:DataType)",
          "DisplayLabel=String(Category:Display)", "DisplayFormat=String(Category:Display)",
          "DisplayWidth=Integer(Category:Display)", "Description=String(EditStyle:Dialog)",
          "EditMask=String(Category:Display)", "DefaultExpression=String(Key:True)",
          "Enumeration=List(Enabled:SqlFieldType=VARCHAR,SMALLINT,INTEGER,WORD,BOOLEAN,CHAR)",
          "Size=Integer(Enabled:SqlFieldType=BLOB,BYTES,CHAR,MEMO,VARCHAR;Key:True;"
          "Category:DataType)",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovIndexFieldProps",
         "IndexField",
         {"Name=String(Private:True)",
          "Descending=Enum(Values:True,False;Private:True;Nullable:False)",
          "CaseInsensitive=Enum(Values:True,False;Private:True;Nullable:False)"}},
        {"DovIndexProps",
         "Index",
         {"Description=String(EditStyle:Dialog)", "DisplayProps=String(ReadOnly:True)",
          "Unique=Enum(Values:True,False;Private:True;Nullable:False)",
          "PrimaryKey=Enum(Values:True,False;Private:True;Nullable:False)",
          "Descending=Enum(Values:True,False;Private:True;Nullable:False)",
          "NoCase=Enum(Values:True,False;Private:True;Nullable:False)",
          "UniqueConstraint=Enum(Values:True,False;Private:True;Nullable:False)",
          "IsExpression=Enum(Values:True,False;Private:True;Nullable:False)",
          "IndexExpression=String(Private:True)", "CaseInsFields=String(ReadOnly:True)",
          "DescFields=String(ReadOnly:True)", "DisplayFields=String(ReadOnly:True)",
          "FieldProps=String(Private:True)", "TableName=String(ReadOnly:True)",
          "Name=String(Private:True)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovSeqProps",
         "Sequence",
         {"Increment=Integer", "InitialValue=Integer", "MaxValue=Integer",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovSPProps",
         "Procedure",
         {"Description=String(EditStyle:Dialog; Category:General)",
          "Definition=String(Private:True;EditStyle:Dialog)", "Name=String(Private:True)",
          "Category=String(EditStyle:List;Category:General)", "ProduceSQL" + SBooleanKey}},
        {"DovViewProps",
         "View",
         {"Category=String(EditStyle:List;Category:General)",
          "Description=String(Category:General)", "ObjectType=String(Category:Replication)",
          "Replicate=Enum(Values:True,False;Category:Replication;Nullable:False)",
          "TypePrefix=String(Category:Code Generation)", "Definition=String(Private:True)",
          "Name=String(Private:True)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovEnumProps",
         "Enumeration",
         {"DisplayLabel=String", "TypePrefix=String",
          "IntConsts=Enum(Values:False=String,True=Integer; Default:String; "
          "DisplayName:Constant type)",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)"}},
        {"DovTriggerProps",
         "Trigger",
         {"Definition=String(Private:True)", "TableName=String(ReadOnly:True)",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)",
          "TriggerType=Enum(Values:ttBefore=Before,ttAfter=After,ttUponCommit=UponCommit,"
          "ttServerSide=ServerSide;Category:Trigger;Default=ServerSide)",
          "TriggerActive=Enum(Values:taAlways=Always,taExceptWhenReplicating="
          "ExceptWhenReplicating,taOnlyWhenReplicating=OnlyWhenReplicating,taNever=Never;"
          "Category:Trigger;Default=Always)",
          "OnDeleted=Enum(Values:True,False;Category:Trigger when;Default=False)",
          "OnUpdated=Enum(Values:True,False;Category:Trigger when;Default=False)",
          "OnInserted=Enum(Values:True,False;Category:Trigger when;Default=False)",
          "ProduceSQL=Enum(Values:True,False;Category:General;Key:True;Nullable:False;"
          "Default:True)"}},
        {"DovRelationProps",
         "Relationship",
         {"MasterRecordOptional=Enum(Values:False,True; Nullable:False;Key:True)",
          "MasterOwnsDetails=Enum(Values:False,True; Default:True;Nullable:False)",
          "DeleteAction=Enum(Values:raIgnore=Ignore, raCascade=Cascade, raNullify=Nullify, "
          "raError=Error, raSetDefault=SetDefault;Category:Actions; Default:Ignore)",
          "UpdateAction=Enum(Values:raIgnore=Ignore, raCascade=Cascade, raNullify=Nullify, "
          "raError=Error, raSetDefault=SetDefault;Category:Actions; Default:Ignore)",
          "EnforceForeignKey=Enum(Values:False,True; Default:True;Nullable:False)",
          "CaseInsensitive=Enum(Values:False,True; Default:False;Nullable:False)",
          "DeleteErrorMessage=String(EditStyle:Dialog; Category:Messages)",
          "UpdateErrorMessage=String(EditStyle:Dialog; Category:Messages)",
          "RequireRecordErrorMessage=String(EditStyle:Dialog; Category:Messages)",
          "DetailTableName=String(Private:True;Category:Detail)",
          "DetailKeyFields=String(Private:True;Category:Detail)",
          "DetailRelationName=String(Private:True;Category:Detail)",
          "DetailDescription=String(Private:True;Category:Detail)",
          "MasterTableName=String(Private:True;Category:Master)",
          "MasterKeyFields=String(Private:True;Category:Master)",
          "MasterRelationName=String(Private:True;Category:Master)",
          "MasterDescription=String(Private:True;Category:Master)",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)"}},
        {"DovSchemaItem",
         "Schema item",
         {"Name=String(Private:True)", "Description=String(EditStyle:Dialog)"}},
        {"RelationProps",
         "Relation",
         {"KeyFields=String(Private:True)", "ForeignTable=String(Private:True)",
          "ForeignKeyFields=String(Private:True)", "Name=String(Private:True)"}},
        {"DovDiagram",
         "Diagram",
         {"DisplayLabel=String", "TypePrefix=String",
          "IntConsts=Enum(Values:False=String,True=Integer; Default:String; "
          "DisplayName:Constant type)",
          "Description=String(EditStyle:Dialog)", "Name=String(Private:True)"}},
        {"DovCustomObject",
         "Custom object",
         {"Description=String(EditStyle:Dialog)", "Name=String",
          "SchemaClassName=String(ReadOnly:True)"}},
        {"DovSQLScriptProps",
         "SQLScript",
         {"Description=String(EditStyle:Dialog)", "Name=String(Key:True)",
          "IgnoreSQLError=Enum(Values:True,False;Key:True;Nullable:False;"
          "DisplayName:Ignore Errors)",
          "BeforeUpdates=Enum(Values:True,False;Category:Auto Run;Nullable:False;"
          "DisplayName:Before Updates)",
          "AfterUpdates=Enum(Values:True,False;Category:Auto Run;Nullable:False;"
          "DisplayName:After Updates)",
          "BeforeUpdate=Enum(Values:True,False;Category:Auto Run;Nullable:False;"
          "DisplayName:Before Update)",
          "AfterUpdate=Enum(Values:True,False;Category:Auto Run;Nullable:False;"
          "DisplayName:After Update)",
          "BeforeCreate=Enum(Values:True,False;Category:SQL Generation;Nullable:False;"
          "DisplayName:Before Create)",
          "AfterCreate=Enum(Values:True,False;Category:SQL Generation;Nullable:False;"
          "DisplayName:After Create)",
          "BeforeDrop=Enum(Values:True,False;Category:SQL Generation;Nullable:False;"
          "DisplayName:Before Drop)",
          "AfterDrop=Enum(Values:True,False;Category:SQL Generation;Nullable:False;"
          "DisplayName:After Drop)"}},
        {"DovVersionUpdates",
         "Version update",
         {"Description=String(EditStyle:Dialog)", "SQLScript=String(Private:True;ReadOnly:True)"}},
    };
}

// Makes one listed row from the class given as T, so a misspelled class fails to compile instead
// of failing a lookup by name. T must be fully declared and carry Q_OBJECT itself: without the
// macro, staticMetaObject would be the one inherited from its base, and the row would describe the
// base class with no error.
template <class T> TPropertySetRow Listed(const char *DisplayName, const char *Component)
{
    // The address is that of a static object, so the row does not own it and nobody may free it.
    // Both names are copied into strings.
    return {QString::fromLatin1(DisplayName), QString::fromLatin1(Component), &T::staticMetaObject};
}

} // namespace

// Returns one shared list, built on the first call and kept until the program ends, so callers may
// hold the reference. The rows only name components; reading them neither makes the components nor
// checks that they exist.
const QList<TPropertySetRow> &ListedPropertySets()
{
    // Class is not a unique key: Table and View both carry TTableDefinition, so a search by class
    // from the front stops at Table and does not reach View. Component or DisplayName tells the
    // two apart.
    static const QList<TPropertySetRow> rows = {
        Listed<TEnumeration>("Enumeration", "DovEnumProps"),
        Listed<TDomain>("Domain", "DovDomainProps"),
        Listed<TSequence>("Sequence", "DovSeqProps"),
        Listed<TTableDefinition>("Table", "DovTableProps"),
        Listed<TFieldDefinition>("Field", "DovFieldProps"),
        Listed<TIndexDefinition>("Index", "DovIndexProps"),
        Listed<TIndexField>("Index field", "DovIndexFieldProps"),
        Listed<TTriggerDefinition>("Trigger", "DovTriggerProps"),
        Listed<TTableConstraint>("Check constraint", "DovCheckProps"),
        Listed<TTableDefinition>("View", "DovViewProps"),
        Listed<TRelationship>("Relationship", "DovRelationProps"),
        Listed<TStoredProcDefinition>("Procedure", "DovSPProps"),
        Listed<TSQLScript>("SQL Script", "DovSQLScriptProps"),
        Listed<TDatabaseUpdate>("Version update", "DovVersionUpdates"),
    };
    return rows;
}

// Makes one component per definition and hands back no pointers, so the sets are reached through
// Owner. Each call makes a full new batch, with no test for sets made before, so one call per
// owner is enough.
void CreatePropertySets(TComponent *Owner)
{
    // The loop keeps the temporary list alive until it ends; a reference to a row must not be
    // stored beyond that.
    for (const TSetDefinition &definition : SetDefinitions()) {
        auto *set = new TDovProperties(Owner);
        set->SetName(QString::fromLatin1(definition.Component));
        set->SetObjClass(QString::fromLatin1(definition.ObjClass));
        // SetPropDefs takes a string list by pointer, so the lines go through a local one. It is
        // new in each pass, which keeps the lines of one set out of the next, and dies at the end
        // of the pass, so the pointer is good for the call alone.
        TStringList lines;
        lines.AddStrings(definition.Lines);
        set->SetPropDefs(&lines);
        // Comes last, when the name, the object class and the lines are all in place.
        set->Loaded();
    }
}
