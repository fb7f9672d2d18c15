#include "app/pages/pagecommon.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "ui/grids/griditems.h"
#include "ui/props/properties.h"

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
