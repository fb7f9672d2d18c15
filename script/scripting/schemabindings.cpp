/*
 * Lets scripts call methods of schema items, diagrams, diagram pages and dialogs, and one global
 * function. RegisterSchemaScriptBindings ties each handler to a Qt meta-object under the name that
 * scripts use. When a script calls such a name, the handler gets the interpreter, the object and
 * the argument count. It casts the object with Self where it needs one, reads its arguments by
 * position from 1, and leaves any value in Script->Result. Bad objects and indexes end in a script
 * error.
 */
#include "script/scripting/schemabindings.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/images/imageexport.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/schemaitem.h"
#include "script/engine/introspector.h"
#include "script/engine/scriptcode.h"
#include "script/packages/arguments.h"

#include <QDialog>

namespace {

// qobject_cast gives null both for a null Instance and for an object of another class, so either
// one raises here and the handlers can use the result without a check.
template <class T> T *Self(QObject *Instance)
{
    auto *self = qobject_cast<T *>(Instance);
    if (!self)
        RaiseScriptError(SNotAnObject);
    return self;
}

// Hands the names back through the string list that the script passes in, not through
// Script->Result.
void ItemGetPropNames(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // An argument that is no TStrings raises before any list is touched.
    auto *list = qobject_cast<TStrings *>(VarToObject(Arg(Script, Count, 1)));
    if (!list)
        RaiseScriptError(SNotAnObject);
    list->Clear();
    Self<TSchemaCollectionItem>(Instance)->GetPropNames(list);
}

void ItemGetPropValue(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Script->Result =
        TVariant(Self<TSchemaCollectionItem>(Instance)->GetPropValue(StrArg(Script, Count, 1)));
}

void DiagramPageCount(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(Self<TDiagram>(Instance)->PageCount());
}

void DiagramPages(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    TDiagram *diagram = Self<TDiagram>(Instance);
    const int index = IntArg(Script, Count, 1);
    // Indexes count from 0: with 3 pages, 0 to 2 pass, while -1 and 3 raise with the index in the
    // message.
    if (index < 0 || index >= diagram->PageCount())
        RaiseScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
    Script->Result = ObjectToVar(diagram->Pages(index));
}

void PageExportToPNG(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    ExportToPNG(Self<TDiagramPage>(Instance), StrArg(Script, Count, 1));
}

void PageExportToPNGScale(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // Arguments 2 and 3 are the width and the height, in the order QSize takes them.
    ExportToPNGScale(Self<TDiagramPage>(Instance), StrArg(Script, Count, 1),
                     QSize(IntArg(Script, Count, 2), IntArg(Script, Count, 3)));
}

void PageExportToHTM(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Script->Result = TVariant(ExportToHTM(Self<TDiagramPage>(Instance), StrArg(Script, Count, 1)));
}

void PageProducePageMap(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    Script->Result = TVariant(ProducePageMap(Self<TDiagramPage>(Instance), StrArg(Script, Count, 1),
                                             StrArg(Script, Count, 2), StrArg(Script, Count, 3)));
}

// The instance goes unused because this is a global function, registered on TDovSystemScope.
void FileBreak(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(FileBreakLine(StrArg(Script, Count, 1)));
}

// exec() runs the dialog modally, so the script waits here until the user closes it. The result is
// true only for Accepted; a cancelled dialog gives false.
void DialogExecute(TDovScript *Script, quint8, QObject *Instance, int Count)
{
    // The method is registered with -1 in place of an argument count, so the handler turns
    // arguments away itself.
    if (Count != 0)
        RaiseScriptError(STooManyParameters);
    Script->Result = TVariant(Self<QDialog>(Instance)->exec() == QDialog::Accepted);
}

} // namespace

QString FileBreakLine(const QString &Name)
{
    // No line break is added: the caller has to end the line.
    return QStringLiteral("-=-=-=-=-=-=-=-=-=-=-=-=-= ") + Name;
}

void RegisterSchemaScriptBindings()
{
    // The initializer of a local static runs once, even when threads arrive together, so later
    // calls add no second set of methods. If it throws, the next call runs it again from the
    // start.
    static const bool registered = [] {
        RegisterEngineIntrospectors();
        TDovCustomIntrospector *item =
            TDovCustomIntrospector::Create(&TSchemaCollectionItem::staticMetaObject);
        item->AddMethod(QStringLiteral("GetPropNames"), ItemGetPropNames, 2);
        item->AddMethod(QStringLiteral("GetPropValue"), ItemGetPropValue, 1);

        TDovCustomIntrospector *diagram =
            TDovCustomIntrospector::Create(&TDiagram::staticMetaObject);
        diagram->AddMethod(QStringLiteral("PageCount"), DiagramPageCount, 0);
        diagram->AddMethod(QStringLiteral("Pages"), DiagramPages, 1);

        TDovCustomIntrospector *page =
            TDovCustomIntrospector::Create(&TDiagramPage::staticMetaObject);
        page->AddMethod(QStringLiteral("ExportToPNG"), PageExportToPNG, 1);
        page->AddMethod(QStringLiteral("ExportToPNGScale"), PageExportToPNGScale, 3);
        page->AddMethod(QStringLiteral("ExportToHTM"), PageExportToHTM, 1);
        page->AddMethod(QStringLiteral("ProducePageMap"), PageProducePageMap, 3);
        // The picture exports write files.
        page->Guard({QStringLiteral("ExportToPNG"), QStringLiteral("ExportToPNGScale")});

        TDovCustomIntrospector *global =
            TDovCustomIntrospector::Create(&TDovSystemScope::staticMetaObject);
        global->AddMethod(QStringLiteral("FileBreak"), FileBreak, 1);

        TDovCustomIntrospector *dialog = TDovCustomIntrospector::Create(&QDialog::staticMetaObject);
        dialog->AddMethod(QStringLiteral("Execute"), DialogExecute, -1);
        dialog->Guard({QStringLiteral("Execute")});
        return true;
    }();
    Q_UNUSED(registered);
}
