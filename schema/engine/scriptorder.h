// The order in which a whole-schema script writes objects of one kind: an
// object that another one's text names (a view read by a view, a procedure
// called by another, a table read by a check) is created before and dropped
// after the objects that name it. Where a profile writes tables or views and
// routines together, a routine that a table's default, check or computed
// column or a view's text calls also comes before the table or view, and a
// table or view that a routine names before the routine; an update script
// writes them so too, the new and changed ones, and drops them the other way
// round.
#pragma once

#include <QList>

class TCompareItem;

// The positions of Items (the children of a whole-schema comparison node) in
// the orders a script writes them: UsedFirst puts used objects before their
// users (creating), UsersFirst users before the objects they use (dropping).
// Only objects of one kind are put in order (the profile's templates order
// the kinds), and Crossing, tables (views among them) and routines among
// each other; the rest keep the order of Items, and of objects that use each
// other in a circle the first is written after the others.
// TablesAndRoutines tells whether Items hold both tables and routines: without
// them crossing changes nothing.
struct TScriptDependencyOrders
{
    QList<qsizetype> UsedFirst;
    QList<qsizetype> UsersFirst;
    bool TablesAndRoutines = false;
};
TScriptDependencyOrders ScriptDependencyOrders(const QList<TCompareItem *> &Items, bool Crossing);

// The positions of Items (tables, views and routines that an update adds or
// alters, in the order in which lists of one kind each would write them) in
// the order that writes them together: the same order, except that a routine
// that a table's default, check or computed column or a view's text calls
// comes before the table or view, and a table or view that a routine names
// before the routine. Dropping (Items in the order that drops them), each of
// these comes after its users instead. Between objects of one kind the given
// order stands: one that names another of its kind written after it moves
// neither.
QList<qsizetype> JoinedUpdateOrder(const QList<TCompareItem *> &Items, bool Dropping);
