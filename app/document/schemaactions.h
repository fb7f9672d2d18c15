// The schema commands of the document module: a new object of each kind, a
// new diagram page and the schema's properties, as actions with captions,
// hints and images that the main window places in its menus and tool bar.
#pragma once

#include "app/document/export.h"

#include <QObject>

#include <functional>

class QAction;
class TdmSchema;
class TDovImageList;

class ORVANE_APP_DOCUMENT_EXPORT TSchemaActions : public QObject
{
    Q_OBJECT
public:
    TSchemaActions(TdmSchema *Module, TDovImageList *Images);

    QAction *actAddTable;
    QAction *actAddView;
    QAction *actAddEnum;
    QAction *actAddDomain;
    QAction *actAddSequence;
    QAction *actAddStoredProc;
    QAction *actAddFunction;
    QAction *actAddSQLScript;
    QAction *actAddDiagramPage;
    QAction *actSchemaProperties;

    // "New Function..." is offered only when the schema's engine has a
    // starting definition for functions.
    void UpdateFunctionAction();

    // Runs the command of an action or menu item: through OnRun when set
    // (the main window shows what it raises), else showing an error through
    // the module's questions.
    void Execute(const std::function<void()> &Command);
    std::function<void(const std::function<void()> &Command)> OnRun;

private:
    QAction *Add(const QString &Caption, const QString &Hint, int Image,
                 std::function<void()> Command);

    TdmSchema *FModule;
    TDovImageList *FImages;
};
