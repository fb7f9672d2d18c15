// The order in which a whole-schema script writes objects of one kind: an
// object that another one's text names (a view read by a view, a procedure
// called by another, a table read by a check) is created before and dropped
// after the objects that name it. Where a profile writes domains, tables,
// views, routines and aggregates together, each also comes after the objects
// of the other kinds it names: a routine that a domain's check, a table's
// default, check or computed column or a view's text calls before the domain,
// table or view, a domain before the tables whose columns follow it, a table
// or view that a routine names before the routine, the functions of an
// aggregate before it and the aggregate before the views that call it; an
// update script writes them so too, the new and changed ones, and drops them
// the other way round.
#pragma once

#include <QList>
#include <QStringList>

class TCompareItem;

// The positions of Items (the children of a whole-schema comparison node) in
// the orders a script writes them: UsedFirst puts used objects before their
// users (creating), UsersFirst users before the objects they use (dropping),
// as the old states of the objects an update alters name them.
// Only objects of one kind are put in order (the profile's templates order
// the kinds), and crossing, for the kinds Joined that one list writes
// together (none: no crossing), tables and views with routines, and the
// tables, views, routines, domains and custom objects of the joined kinds
// among each other; the rest keep the order of Items, and of objects that use each
// other in a circle the first is written after the others. CrossedKinds tells
// whether Items hold such objects of more than one kind: without them
// crossing changes nothing.
struct TScriptDependencyOrders
{
    QList<qsizetype> UsedFirst;
    QList<qsizetype> UsersFirst;
    bool CrossedKinds = false;
};
TScriptDependencyOrders ScriptDependencyOrders(const QList<TCompareItem *> &Items,
                                               const QStringList &Joined);

// The positions of Items (tables, views, routines and aggregates that an
// update adds or alters, in the order in which lists of one kind each would
// write them) in the order that writes them together: the same order, except
// that each comes after the objects of the other kinds it names, as crossing
// for the joined kinds Joined orders them, and after those of its kind that
// it names and the update treats otherwise (a new view after the changed
// view it reads). Dropping (Items, dropped and altered, in the order that
// drops them), each of these comes after its users instead, as their old
// texts name it. Between objects of one kind that are all added, altered or
// dropped the given order stands: one that names another written after it
// moves neither.
QList<qsizetype> JoinedUpdateOrder(const QList<TCompareItem *> &Items, const QStringList &Joined,
                                   bool Dropping);
