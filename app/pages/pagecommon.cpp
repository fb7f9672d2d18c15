#include "app/pages/pagecommon.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/pages/objecteditor.h"
#include "app/pages/pagemessages.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "ui/grids/griditems.h"
#include "ui/props/properties.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

TDovProperties *PageProps(const QString &Component)
{
    return dmSchema()->FindPropsComponent(Component);
}

void FillPickList(TDovGridItem *Item, const QString &PropName)
{
    if (!Item)
        return;
    TStringList choices;
    dmSchema()->FillPropPickList(PropName, &choices);
    Item->SetValueList(choices.ToStringList());
}

TApplyErrorEvent ApplyErrorReporter(QWidget *Parent)
{
    return
        [parent = QPointer<QWidget>(Parent)](QObject *, const QString &, const Exception &Error) {
            const QString message = Error.Message();
            RunCommand(parent, [message] { throw Exception(message); });
        };
}

void SendToConsole(QAction *Command, const QString &Text)
{
    const QVariant chosen = Command ? Command->data() : QVariant();
    if (Command)
        Command->setData(QVariant());
    TDovDatabaseDescription *entry = chosen.isValid() ? dmSchema()->FindDatabaseByID(chosen.toInt())
                                                      : dmSchema()->GetDefaultDatabase();
    const TfrmObjectEditor *host = frmObjectEditor();
    if (!entry || !host || !host->OnOpenConsole || !host->OnOpenConsole(entry, Text))
        throw Exception(SSelectValidConnection);
}

void AddObjectFileMenu(QPlainTextEdit *Editor)
{
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        Editor, &QWidget::customContextMenuRequested, Editor, [Editor](const QPoint &Pos) {
            std::unique_ptr<QMenu> menu(Editor->createStandardContextMenu());
            TEditActionList *actions = dmSchema()->EditActions();
            menu->addSeparator();
            for (TDovseFileAction *action : {actions->ObjFileOpen, actions->ObjFileSave}) {
                action->SetTargetControl(Editor);
                menu->addAction(action);
            }
            actions->UpdateActions();
            menu->exec(Editor->mapToGlobal(Pos));
        });
}
