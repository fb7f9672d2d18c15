// Indexes of a table: primary keys, unique constraints, plain and expression
// indexes, one class told apart by its options, with their columns.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

class TFieldDefinition;
class TIndexDefinition;
class TIndexFields;

// The items of a ";" field list, empty ones included ("A;;B" gives A, "" and B).
ORVANE_SCHEMA_MODEL_EXPORT QStringList SplitFieldList(const QString &List);

// One column of an index; its name is a field of the table or, in an
// expression index, a part of the expression.
class ORVANE_SCHEMA_MODEL_EXPORT TIndexField : public TTableCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool Descending READ GetDescending WRITE SetDescending)
    Q_PROPERTY(bool CaseInsensitive READ GetCaseInsensitive WRITE SetCaseInsensitive)
    Q_PROPERTY(QString Expression READ GetName WRITE SetName STORED false)
public:
    Q_INVOKABLE explicit TIndexField(TCollection *Collection = nullptr);

    bool GetDescending() const { return FDescending; }
    void SetDescending(bool Value) { FDescending = Value; }
    bool GetCaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }

    virtual TIndexDefinition *GetIndexDef() const;
    // The table's field of this name; none in an expression index.
    TFieldDefinition *GetTableField() const;
    // The ItemID of the table's field of this name; 0 when there is none.
    int GetFieldItemID() const;
    // Index fields take no schema ItemID: the position in the index plus 1.
    int GetItemID() override;
    void SetItemID(int) override {}
    // Any name is accepted, empty or repeated.
    void ValidateName(const QString &) override {}
    QString GetSchemaClassName() const override;
    // Equal to an index field at the same position with the same flags,
    // Props and Description that names the same table field (by ItemID, or
    // by name between schemas of different identity).
    bool Compare(TCompareItem *Node) override;

private:
    bool FDescending = false;
    bool FCaseInsensitive = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TIndexFields : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TIndexFields(TIndexDefinition *AOwner);

    TIndexField *Add() { return static_cast<TIndexField *>(TCollection::Add()); }
    TIndexField *GetItem(int Index) const { return static_cast<TIndexField *>(Items(Index)); }

    // The table of the owning index.
    TTableDefinition *GetTableDef() const override;
    virtual TIndexDefinition *GetIndexDef() const;
};

class ORVANE_SCHEMA_MODEL_EXPORT TIndexDefinition : public TTableCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayProps READ GetDisplayProps STORED false)
    Q_PROPERTY(bool Unique READ GetUnique WRITE SetUnique STORED false)
    Q_PROPERTY(bool PrimaryKey READ GetPrimaryKey WRITE SetPrimaryKey STORED false)
    Q_PROPERTY(bool Descending READ GetDescending WRITE SetDescending STORED false)
    Q_PROPERTY(bool NoCase READ GetNoCase WRITE SetNoCase STORED false)
    Q_PROPERTY(bool IsExpression READ GetIsExpression WRITE SetIsExpression STORED false)
    Q_PROPERTY(bool UniqueConstraint READ GetUniqueConstraint WRITE SetUniqueConstraint)
    Q_PROPERTY(QString AddIndexField READ GetAddIndexField WRITE SetAddIndexField STORED false)
    Q_PROPERTY(bool AddDescField READ GetAddDescField WRITE SetAddDescField STORED false)
    Q_PROPERTY(TIndexFields *IndexFields READ GetIndexFields WRITE SetIndexFields)
    Q_PROPERTY(QString CaseInsFields READ GetCaseInsFields WRITE SetCaseInsFields STORED false)
    Q_PROPERTY(QString DescFields READ GetDescFields WRITE SetDescFields STORED false)
    Q_PROPERTY(QString Fields READ GetFields WRITE SetFields STORED false)
    Q_PROPERTY(QString FieldProps READ GetFieldProps WRITE SetFieldProps STORED false)
    Q_PROPERTY(QString DisplayFields READ GetDisplayFields WRITE SetDisplayFields STORED false)
    Q_PROPERTY(
        QString IndexExpression READ GetIndexExpression WRITE SetIndexExpression STORED false)
    Q_PROPERTY(DbTypes::TIndexOptions Options READ GetOptions WRITE SetOptions)
    Q_CLASSINFO("default:UniqueConstraint", "False")
    Q_CLASSINFO("default:Options", "[]")
    // Written after the options, which it reads (AssignState).
    Q_CLASSINFO("assign:UniqueConstraint", "False")
public:
    Q_INVOKABLE explicit TIndexDefinition(TCollection *Collection = nullptr);
    ~TIndexDefinition() override;

    // Published properties.
    // The display names of the options that are set, joined with ", ".
    QString GetDisplayProps() const;
    bool GetUnique() const { return FOptions & (ixPrimary | ixUnique); }
    void SetUnique(bool Value) { FOptions.setFlag(ixUnique, Value); }
    bool GetPrimaryKey() const { return FOptions.testFlag(ixPrimary); }
    void SetPrimaryKey(bool Value) { FOptions.setFlag(ixPrimary, Value); }
    bool GetDescending() const { return FOptions.testFlag(ixDescending); }
    void SetDescending(bool Value) { FOptions.setFlag(ixDescending, Value); }
    bool GetNoCase() const { return FOptions.testFlag(ixCaseInsensitive); }
    void SetNoCase(bool Value) { FOptions.setFlag(ixCaseInsensitive, Value); }
    // The expression option, or an expression text.
    bool GetIsExpression() const;
    void SetIsExpression(bool Value);
    // The stored flag, read only while the index is unique.
    bool GetUniqueConstraint() const { return FUniqueConstraint && GetUnique(); }
    void SetUniqueConstraint(bool Value);
    QString GetAddIndexField() const { return QString(); }
    void SetAddIndexField(const QString &Value);
    bool GetAddDescField() const { return false; }
    void SetAddDescField(bool Value);
    TIndexFields *GetIndexFields() const { return FIndexFields; }
    void SetIndexFields(TIndexFields *Value);
    // ";" lists of the names of the index fields (all, descending ones,
    // case-insensitive ones), in order.
    QString GetCaseInsFields() const;
    void SetCaseInsFields(const QString &Value);
    QString GetDescFields() const;
    void SetDescFields(const QString &Value);
    QString GetFields() const;
    void SetFields(const QString &Value);
    // True when the index has fields and every one sorts descending (also
    // the pseudo-property "FieldsDescending", whose writing sets or clears
    // Descending on every field).
    bool GetFieldsDescending() const;
    QString GetFieldProps() const;
    void SetFieldProps(const QString &) {}
    QString GetDisplayFields() const;
    void SetDisplayFields(const QString &) {}
    // The expression of an expression index (Props "ComputedBy").
    QString GetIndexExpression() const;
    void SetIndexExpression(const QString &Value);
    TIndexOptions GetOptions() const { return FOptions; }
    void SetOptions(TIndexOptions Value) { FOptions = Value; }

    // True when an index field of that name exists (case-insensitive).
    bool HasField(const QString &FieldName) const;
    // Replaces the index fields by a comma-separated column list, each
    // column optionally followed by ASC or DESC.
    void SetFieldsDefinition(const QString &Value);
    // The comparison text of the index: its columns with their flags and
    // properties, then its expression.
    QString GetIndexPropStr() const;
    // Gives every index field naming a table field that field's letter case.
    void FixFieldNames();

    // Copies an index inside the collection's update block, or the name,
    // "Fields", "DescFields", "CaseInsFields", "Options" and "Expression" of a
    // named item of the platform library.
    void Assign(TPersistent *Source) override;
    // "<Primary>" for an unnamed primary index.
    QString GetDisplayName() const override;
    // Empty names are allowed; a non-empty name is unique among the table's indexes.
    void ValidateName(const QString &NewName) override;
    // Pseudo-properties "AddExpression" and "SetFieldsDefinition".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    // Pseudo-properties "indexpropstr" and "KeyFields" (the columns, as
    // "Fields" gives them).
    using TSchemaCollectionItem::GetPropValue;
    QString GetPropValue(const QString &PropName, const TPropInfo *Info) override;
    bool PropValueAsStored(const QString &PropName, const TPropInfo *Info) const override;
    QString GetSchemaClassName() const override;
    // A name that no index or constraint of the schema's tables has: BaseName,
    // or else "PK_", "UQ_" or "IX_" and the table's name, numbered as needed.
    QString GetUniqueName(const QString &BaseName) const override;
    // A primary key left unnamed, whose name was made up for it ("EngineNamed",
    // a custom property of the profile): it is the table's primary key
    // whatever its name.
    bool IsEngineNamed() const;
    // The table's primary key for one marked IsEngineNamed, else the name.
    QString GetMatchName() override;
    // Compares the index fields as child nodes, then the index's own settings;
    // the names only when one of the two keys has a name of its own.
    bool Compare(TCompareItem *Node) override;

protected:
    void AssignTo(TPersistent *Dest) override;
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    // Sets the flag chosen by Flag on the index fields named in the ";" list
    // and clears it on all others.
    void MarkFields(const QString &List, void (TIndexField::*Flag)(bool));
    // The ";" list of the index fields for which Test holds.
    QString FieldList(bool (TIndexField::*Test)() const) const;

    // First, so that it takes the room the base class leaves after its flags.
    bool FUniqueConstraint = false;
    TIndexOptions FOptions;
    TIndexFields *FIndexFields;
};

class ORVANE_SCHEMA_MODEL_EXPORT TIndexDefinitions : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TIndexDefinitions(TPersistent *AOwner);

    TIndexDefinition *Add() { return static_cast<TIndexDefinition *>(TCollection::Add()); }
    TIndexDefinition *GetItem(int Index) const
    {
        return static_cast<TIndexDefinition *>(Items(Index));
    }
    TIndexDefinition *Find(const QString &Name) const
    {
        return static_cast<TIndexDefinition *>(TSchemaItemsCollection::Find(Name));
    }
    // The index over the ";" field list, or over a leading run of whole
    // columns equal to it; only indexes that are neither descending nor
    // expression indexes qualify, and with CaseInsensitive only
    // case-insensitive ones.
    TIndexDefinition *GetIndexForFields(const QString &Fields, bool CaseInsensitive) const;
};
