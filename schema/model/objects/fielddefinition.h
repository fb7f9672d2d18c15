// A field of a table: its data type and SQL type, the domain it follows, its
// key memberships (kept in the table's indexes) and its aggregate settings.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

#include <memory>

class TDomain;
class TIndexDefinition;

class ORVANE_SCHEMA_MODEL_EXPORT TFieldDefinition : public TTableCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool IsPrimaryKey READ GetIsPrimaryKey WRITE SetIsPrimaryKey STORED false)
    Q_PROPERTY(bool IsUnique READ GetIsUnique WRITE SetIsUnique STORED false)
    Q_PROPERTY(bool Required READ GetRequired WRITE SetRequired)
    Q_PROPERTY(QString Domain READ GetDomain WRITE SetDomain)
    Q_PROPERTY(QString DisplayFieldTypeSize READ GetDisplayFieldTypeSize STORED false)
    Q_PROPERTY(QString SQLFieldType READ GetSQLFieldType WRITE SetSQLFieldType)
    Q_PROPERTY(DbTypes::TFieldAttributes Attributes READ GetAttributes WRITE SetAttributes)
    Q_PROPERTY(DbTypes::TFieldDataType DataType READ GetDataType WRITE SetDataType)
    Q_PROPERTY(int Precision READ GetPrecision WRITE SetPrecision)
    Q_PROPERTY(int Size READ GetSize WRITE SetSize)
    Q_PROPERTY(QString DisplayLabel READ GetDisplayLabel WRITE SetDisplayLabel STORED false)
    Q_PROPERTY(QString Enumeration READ GetEnumeration WRITE SetEnumeration)
    Q_PROPERTY(QString DisplayFormat READ GetDisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(int DisplayWidth READ GetDisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(QString DefaultExpression READ GetDefaultExpression WRITE SetDefaultExpression)
    Q_PROPERTY(QString EditMask READ GetEditMask WRITE SetEditMask)
    Q_PROPERTY(DbTypes::TAggregateType AggregateType READ GetAggregateType WRITE SetAggregateType)
    Q_PROPERTY(QString RelationName READ GetRelationName WRITE SetRelationName)
    Q_PROPERTY(QString AggregateExpression READ GetAggregateExpression WRITE SetAggregateExpression)
    Q_PROPERTY(bool Identity READ GetIdentity WRITE SetIdentity)
    Q_PROPERTY(QString ComputeAs READ GetComputeAs WRITE SetComputeAs)
    Q_PROPERTY(bool ScaleOmitted READ GetScaleOmitted WRITE SetScaleOmitted)
    Q_PROPERTY(bool ComputedTypeExplicit READ GetComputedTypeExplicit WRITE SetComputedTypeExplicit)
    Q_CLASSINFO("default:Required", "False")
    Q_CLASSINFO("default:Attributes", "[]")
    Q_CLASSINFO("default:DataType", "ftUnknown")
    Q_CLASSINFO("default:Precision", "0")
    Q_CLASSINFO("default:DisplayWidth", "0")
    Q_CLASSINFO("default:AggregateType", "aNone")
    Q_CLASSINFO("default:Identity", "False")
    Q_CLASSINFO("default:ScaleOmitted", "False")
    Q_CLASSINFO("default:ComputedTypeExplicit", "False")
    // Copied as the source holds them (AssignState): their writers apply the
    // domain, tell the schema of a new SQL type, drop the schema's links or
    // derive the data type and identity flag.
    Q_CLASSINFO("assign:Domain", "False")
    Q_CLASSINFO("assign:SQLFieldType", "False")
    Q_CLASSINFO("assign:AggregateType", "False")
    Q_CLASSINFO("assign:RelationName", "False")
    Q_CLASSINFO("assign:AggregateExpression", "False")
    Q_CLASSINFO("assign:Identity", "False")
    Q_CLASSINFO("assign:ComputeAs", "False")
public:
    // Bits of GetKeyFlags.
    enum TKeyFlag {
        kfPrimaryKey = 1, // in the primary key index
        kfForeignKey = 2, // a key field of a relation end that requires one record
        kfIndexed = 4     // in some index
    };

    Q_INVOKABLE explicit TFieldDefinition(TCollection *Collection = nullptr);
    ~TFieldDefinition() override;

    // Published properties.
    bool GetIsPrimaryKey() const { return (GetKeyFlags() & kfPrimaryKey) != 0; }
    // Adds the field to the table's primary index (made when missing) or
    // removes it (the index goes with its last field).
    void SetIsPrimaryKey(bool Value);
    // True when a one-field unique index over exactly this field exists.
    bool GetIsUnique() const;
    void SetIsUnique(bool Value);
    bool GetRequired() const { return FAttributes.testFlag(faRequired); }
    void SetRequired(bool Value) { FAttributes.setFlag(faRequired, Value); }
    const QString &GetDomain() const { return Rare().Domain; }
    // Follows the named domain (ApplyDomain) unless only the letter case changed.
    void SetDomain(const QString &Value);
    QString GetDisplayFieldTypeSize() const;
    const QString &GetSQLFieldType() const { return FSQLFieldType; }
    // A domain's name makes the field follow that domain instead.
    void SetSQLFieldType(const QString &Value);
    TFieldAttributes GetAttributes() const { return FAttributes; }
    void SetAttributes(TFieldAttributes Value) { FAttributes = Value; }
    TFieldDataType GetDataType() const { return TFieldDataType(FDataType); }
    // A new type gives a field without a size the type's default size.
    void SetDataType(TFieldDataType Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value) { FPrecision = Value; }
    int GetSize() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    QString GetDisplayLabel() const override;
    void SetDisplayLabel(const QString &Value) { SetDescription(Value); }
    const QString &GetEnumeration() const { return Rare().Enumeration; }
    void SetEnumeration(const QString &Value);
    const QString &GetDisplayFormat() const { return Rare().DisplayFormat; }
    void SetDisplayFormat(const QString &Value);
    int GetDisplayWidth() const { return Rare().DisplayWidth; }
    void SetDisplayWidth(int Value);
    const QString &GetDefaultExpression() const { return FDefaultExpression; }
    void SetDefaultExpression(const QString &Value) { FDefaultExpression = Value; }
    const QString &GetEditMask() const { return Rare().EditMask; }
    void SetEditMask(const QString &Value);
    TAggregateType GetAggregateType() const { return Rare().AggregateType; }
    void SetAggregateType(TAggregateType Value);
    const QString &GetRelationName() const { return Rare().RelationName; }
    void SetRelationName(const QString &Value);
    const QString &GetAggregateExpression() const { return Rare().AggregateExpression; }
    void SetAggregateExpression(const QString &Value);
    // Always True for ftAutoInc.
    bool GetIdentity() const { return FIdentity || GetDataType() == ftAutoInc; }
    void SetIdentity(bool Value);
    const QString &GetComputeAs() const { return Rare().ComputeAs; }
    // A computed field without a type becomes ftFloat.
    void SetComputeAs(const QString &Value);

    // True when the SQL type was given with a precision but without a scale
    // (DECIMAL(9)): the type is written back as it was given. A scale set
    // since (a Size other than 0) is never omitted. A domain keeps the same
    // value among its Props, which fields of the domain take over.
    bool GetScaleOmitted() const { return Rare().ScaleOmitted && FSize == 0; }
    void SetScaleOmitted(bool Value);
    // True when a computed field's SQL type was given (written before
    // COMPUTED BY, or read from the catalog): the type is written with the
    // expression. Without it the engine derives the type from the expression.
    bool GetComputedTypeExplicit() const { return Rare().ComputedTypeExplicit && IsComputed(); }
    void SetComputedTypeExplicit(bool Value);

    // Combination of TKeyFlag bits.
    int GetKeyFlags() const;
    bool IsComputed() const;
    // Copies the settings of the field's domain into the field.
    void ApplyDomain();
    // True when the field's domain supplies the property.
    bool IsDomainProp(const QString &PropName) const;
    // Gives Domain the domain's own letter case.
    void FixDomainName();
    // The domain the field follows, or none.
    TDomain *FindDomain() const;

    // Copies a field inside the collection's update block, or the name,
    // "DataType", "Size" and "Attributes" of a named item of the platform library.
    void Assign(TPersistent *Source) override;
    void NameChanged(const QString &OldName) override;
    // Pseudo-properties "prevfieldname" and "fk_add".
    void SetPropValue(const QString &PropName, const QString &Value) override;
    using TSchemaCollectionItem::GetPropValue;
    QString GetPropValue(const QString &PropName, const TPropInfo *Info) override;
    bool PropValueAsStored(const QString &PropName, const TPropInfo *Info) const override;
    QString GetSchemaClassName() const override;
    // A computed column whose type one side does not write (the engine
    // derives it from the expression) differs from the other side in its
    // expression and settings only, not in its type.
    bool Compare(TCompareItem *Node) override;

protected:
    void AssignTo(TPersistent *Dest) override;
    void AssignState(TSchemaCollectionItem *Source) override;

private:
    // Drops the schema's run-time links (aggregate settings changed, field destroyed).
    void DropLinks() const;
    // The Props value "constraintname" as a name, removing the line.
    QString TakeConstraintName();
    void MoveAfter(const QString &FieldName);
    void AddForeignKey();
    bool IsUniqueIndexOfField(TIndexDefinition *Index) const;

    // The settings most fields leave at their defaults, kept aside so that
    // a field holds only what nearly every field sets.
    struct TRareSettings
    {
        QString Domain;
        QString Enumeration;
        QString DisplayFormat;
        QString EditMask;
        QString RelationName;
        QString AggregateExpression;
        QString ComputeAs;
        int DisplayWidth = 0;
        TAggregateType AggregateType = aNone;
        bool ScaleOmitted = false;
        bool ComputedTypeExplicit = false;
    };
    // The rare settings, or the defaults when none was set.
    const TRareSettings &Rare() const { return FRare ? *FRare : DefaultRare; }
    static const TRareSettings DefaultRare;
    // The rare settings to change, made when first needed.
    TRareSettings &RareForWriting();
    // Stores Value in the rare setting unless that leaves a default as it is.
    template <class T> void SetRare(T TRareSettings::*Setting, const T &Value);

    // First, so that they take the room the base class leaves after its
    // flags; the data type is kept in a byte (every TFieldDataType fits).
    bool FIdentity = false;
    quint8 FDataType = ftUnknown;
    int FPrecision = 0;
    TFieldAttributes FAttributes;
    int FSize = 0;
    QString FSQLFieldType;
    QString FDefaultExpression;
    std::unique_ptr<TRareSettings> FRare;
};

class ORVANE_SCHEMA_MODEL_EXPORT TFieldDefinitions : public TTableDefItemsCollection
{
    Q_OBJECT
public:
    explicit TFieldDefinitions(TPersistent *AOwner);

    TFieldDefinition *Add() { return static_cast<TFieldDefinition *>(TCollection::Add()); }
    TFieldDefinition *GetItem(int Index) const
    {
        return static_cast<TFieldDefinition *>(Items(Index));
    }
    TFieldDefinition *Find(const QString &Name) const
    {
        return static_cast<TFieldDefinition *>(TSchemaItemsCollection::Find(Name));
    }
};

// Points every field of the schema that names OldName (ignoring case) through
// the given property at NewName: the renaming of a domain or an enumeration.
ORVANE_SCHEMA_MODEL_EXPORT void
RenameFieldReferences(TDatabaseSchema *Schema, const QString &(TFieldDefinition::*Get)() const,
                      void (TFieldDefinition::*Set)(const QString &), const QString &OldName,
                      const QString &NewName);
