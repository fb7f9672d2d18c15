// IDiagramEditorWindow: what the diagram object dialogs ask of the diagram
// editor window that opened them.
#pragma once

#include <QIcon>
#include <QPoint>

#include <functional>

class TDiagramObject;
class TDiagramPage;
class TTableDefinition;

class IDiagramEditorWindow
{
public:
    virtual ~IDiagramEditorWindow() = default;

    // The page the window shows.
    virtual TDiagramPage *GetPage() const = 0;
    // Places a view of the table at Point (a negative coordinate asks for a
    // free position), with its relationship lines when WithRelations; a
    // table already on the page sets Existed and answers its view.
    virtual TDiagramObject *AddTableView(TTableDefinition *Table, QPoint Point, bool WithRelations,
                                         bool Select, bool &Existed) = 0;
    // What follows a placing of tables: the window lays out the lines once
    // all tables are placed, or the caller lays the whole page out
    // automatically, which lays out the lines as well.
    enum class TAfterPlacing { LayOutLines, AutoLayout };
    // Runs Work, which places tables one after the other with AddTableView
    // and changes the page in no other way; the window may keep what it
    // learnt of the page from one table to the next.
    virtual void PlaceTables(const std::function<void()> &Work, TAfterPlacing After)
    {
        Q_UNUSED(After);
        Work();
    }
    // Lays the page's tables out automatically.
    virtual void AutoLayoutTables() = 0;
    // The schema's icon of the table or view, as the program's other lists
    // of schema objects show it.
    virtual QIcon TableIcon(TTableDefinition *Table) const
    {
        Q_UNUSED(Table);
        return {};
    }
};
