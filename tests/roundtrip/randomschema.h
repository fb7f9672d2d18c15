// Random schemas made as a user makes them in the windows: every object goes
// through the document module's object commands (defaults, default names,
// the engine's templates), every value is one that the object's page offers
// on the schema's engine, the target engine is switched with the schema
// page's steps and name quoting is turned on and off along the way.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <random>
#include <utility>

class TdmSchema;
class TFieldDefinition;
class TSchemaCollectionItem;
class TTableDefinition;

class TRandomSchema
{
public:
    TRandomSchema(TdmSchema &Module, unsigned Seed);

    // A new schema in the module that ends on Engine (it may start on
    // another one and be switched).
    void Build(const QString &Engine);
    // One change of the kinds the pages make: a field added, dropped or
    // retyped, a key, index, check, relationship, view or table added or
    // dropped, a default or a description changed, a sequence added or one
    // of its values changed.
    void Change();

private:
    int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(FRandom); }
    bool Chance(int Percent) { return Pick(100) < Percent; }
    template <class T> const T &PickOf(const QList<T> &List) { return List.at(Pick(List.size())); }

    QString Engine() const;
    bool Quoted() const;
    // A name as a user types it: lower case, at times mixed or upper case.
    QString NewName(const QString &Stem);
    // The schema page's target switch, the type question answered at random.
    void SwitchTarget(const QString &Engine);
    void SetQuoting(bool On);

    TTableDefinition *AddTable();
    TFieldDefinition *AddField(TTableDefinition *Table);
    // An SQL type of the engine's list with the size, precision and scale
    // its page enables; one that can be indexed for a field a key, index or
    // relationship holds. An identity the type does not allow is cleared,
    // as the page clears it.
    void SetType(TFieldDefinition *Field);
    void SetDefault(TFieldDefinition *Field);
    // Now and then each of the values, which the page offers for the
    // programs written against the schema.
    void SetDesignerProps(TSchemaCollectionItem *Item,
                          std::initializer_list<std::pair<const char *, const char *>> Values);
    // Whether the field's type can be indexed (keys and indexes go on such
    // fields only: the schema test names the others).
    bool Indexable(TFieldDefinition *Field) const;
    void TogglePrimaryKey(TFieldDefinition *Field);
    void AddIndex(TTableDefinition *Table);
    void AddCheck(TTableDefinition *Table);
    void AddRelationship();
    void AddTrigger(TTableDefinition *Table);
    void AddView();
    void AddProcedure();
    void AddDomain();
    void AddSequence();
    // A sequence added, or one value of one changed as its page changes it:
    // the name, initial value, increment or description.
    void ChangeSequence();
    void AddEnumeration();

    QList<TTableDefinition *> Tables() const;
    // Whether a key, index or relationship of the field's table holds the
    // field.
    bool Keyed(TFieldDefinition *Field) const;
    // Whether a relationship holds it.
    bool Related(TFieldDefinition *Field) const;
    // Whether a check of its table names it.
    bool Checked(TFieldDefinition *Field) const;
    // Whether it is keyed, or a check or view of its table names it: the
    // pages then keep it from going.
    bool Referenced(TFieldDefinition *Field) const;
    // A name as the schema's scripts write it in a text typed by the user.
    QString SQLName(const QString &Name) const;

    TdmSchema &FModule;
    std::mt19937 FRandom;
};
