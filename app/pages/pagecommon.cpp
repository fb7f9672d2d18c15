/*
 * Gives the editor pages their common behaviour: commands, grid set-up, pick lists, questions and
 * the console link. Most of it leans on the document reached through dmSchema, which must exist by
 * the time these helpers run unless they check for it. Commands started by the user pass through
 * RunCommand, so that their exceptions are handled in one place instead of escaping into Qt's
 * event handling.
 */
#include "app/pages/pagecommon.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/fileactions.h"
#include "app/options/options.h"
#include "app/pages/objecteditor.h"
#include "app/pages/pagemessages.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"
#include "ui/controls/imagelist.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/griditems.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TDovProperties *PageProps(const QString &Component)
{
    return dmSchema()->FindPropsComponent(Component);
}

// A null item is ignored, so the result of a row lookup can be passed without a check.
void FillPickList(TDovGridItem *Item, const QString &PropName)
{
    if (!Item)
        return;
    TStringList choices;
    dmSchema()->FillPropPickList(PropName, &choices);
    Item->SetValueList(choices.ToStringList());
}

// The handler may outlive the page, hence the QPointer, which turns null when the widget is
// deleted. Only the message is carried over, so the error is raised again as a plain Exception
// whatever its type was.
TApplyErrorEvent ApplyErrorReporter(QWidget *Parent)
{
    return
        [parent = QPointer<QWidget>(Parent)](QObject *, const QString &, const Exception &Error) {
            const QString message = Error.Message();
            RunCommand(parent, [message] { throw Exception(message); });
        };
}

TDovAction *AddPageAction(QWidget *Page, const char *Name, const QString &Caption,
                          const QString &Hint, int Image, const QKeySequence &Key,
                          const std::function<void()> &Command)
{
    auto *action = new TDovAction(Caption, Page);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint.isEmpty() ? Caption : Hint);
    action->setStatusTip(Hint);
    action->setShortcut(Key);
    // The key works only while the page or one of its children has the focus, so several pages can
    // use the same key without clashing.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (Image >= 0 && dmSchema()) {
        action->SetImages(dmSchema()->Images());
        action->SetImageIndex(Image);
    }
    QObject::connect(action, &QAction::triggered, Page,
                     [Page, Command] { RunCommand(Page, Command); });
    Page->addAction(action);
    return action;
}

QAction *FindPageAction(const QWidget *Page, const QString &Name)
{
    for (QAction *action : Page->actions())
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

// Writes the text of open cell editors into their rows, in every grid below Page. Call it before
// reading values for a save.
void ApplyCellEdits(QWidget *Page)
{
    for (TDovGridView *grid : Page->findChildren<TDovGridView *>())
        grid->ApplyEdit();
}

void SetGridOptions(TDovCollectionView *Grid, TDovListViewShowOptions Options)
{
    if (AppOptions()->FTabKeyInGrid)
        Options |= soTabs;
    // A cell reached by the keyboard or a click opens with its text
    // selected, so that typing replaces it; F2, or a click on the cell in
    // hand, puts the caret into it instead.
    Grid->SetShowOptions(Options | soTextAutoSelect);
}

void SetListGridOptions(TDovCollectionView *Grid)
{
    SetGridOptions(Grid, soVerticalGrid | soHorizontalGrid | soCaption | soHeader | soMarker |
                             soRowSelect | soAutoWidth | soRowMoved | soColSizing);
    Grid->SetMarkerWidth(36);
    Grid->SetMarkerGlyphWidth(18);
}

namespace {

class TDoubleClickFilter : public QObject
{
public:
    TDoubleClickFilter(QObject *Parent, std::function<void()> Command)
        : QObject(Parent), FCommand(std::move(Command))
    {}

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // The grid makes the clicked row current first.
        if (Event->type() == QEvent::MouseButtonDblClick)
            QTimer::singleShot(0, this, FCommand);
        return false;
    }

private:
    std::function<void()> FCommand;
};

} // namespace

void OnGridDoubleClick(TDovGridView *Grid, const std::function<void()> &Command)
{
    // Mouse events of a scroll area arrive at its viewport, so the filter sits there. The grid
    // owns it, and the window is looked up when the command runs.
    Grid->viewport()->installEventFilter(
        new TDoubleClickFilter(Grid, [Grid, Command] { RunCommand(Grid->window(), Command); }));
}

void DrawSchemaIcon(QPainter &Canvas, const QRect &Rect, int Image)
{
    const TDovImageList *icons = dmSchema()->SchemaIcons();
    // Centres the icon: in a rectangle starting at 10 and 32 wide, a 16 wide icon is drawn at 10 +
    // (32 - 16) / 2 = 18.
    icons->Draw(Canvas, Rect.left() + (Rect.width() - icons->Width()) / 2,
                Rect.top() + (Rect.height() - icons->Height()) / 2, Image);
}

bool AskYesNo(const QString &Text)
{
    return dmSchema()->Ask(QMessageBox::Question, Text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

TDovObjectView *AddPropertyPanel(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *view = new TDovObjectView(Parent);
    view->setObjectName(Name);
    view->SetCaption(Caption);
    view->SetShowOptions(view->ShowOptions() | soCaption);
    view->SetByCategory(true);
    view->SetAutoBuildCategories(true);
    view->SetHideEmptyCategory(true);
    return view;
}

void CloseWithoutAsking(TDovEditorForm *Page)
{
    // The flag is dropped before closing, so the edits are abandoned. A page without an editor is
    // left alone.
    if (TDovEditor *editor = Page->GetEditor()) {
        editor->Modified = false;
        editor->Close(false);
    }
}

// Surrounding spaces and letter case do not matter: " t " and "TRUE" are true, while "yes" and an
// empty text are false.
bool IsTrueText(const QString &Text)
{
    const QString value = Text.trimmed();
    return value.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
           value == QLatin1String("1");
}

QString TruthText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

QStringList TableFieldNames(const TTableDefinition *Table)
{
    QStringList names;
    if (Table)
        for (int i = 0; i < Table->GetFieldDefs()->Count(); ++i)
            names.append(Table->GetFieldDefs()->GetItem(i)->GetName());
    return names;
}

void SendToConsole(QAction *Command, const QString &Text)
{
    // A command can carry the ID of a chosen database in its data. It is cleared once read, so the
    // next plain trigger goes to the default database again.
    const QVariant chosen = Command ? Command->data() : QVariant();
    if (Command)
        Command->setData(QVariant());
    TDovDatabaseDescription *entry = chosen.isValid() ? dmSchema()->FindDatabaseByID(chosen.toInt())
                                                      : dmSchema()->GetDefaultDatabase();
    const TfrmObjectEditor *host = frmObjectEditor();
    // The last test is the call that opens the console, so it runs only when the entry, the host
    // and its handler exist. A false result is reported like a lack of connection.
    if (!entry || !host || !host->OnOpenConsole || !host->OnOpenConsole(entry, Text))
        throw Exception(SSelectValidConnection);
}

void AddObjectFileMenu(QPlainTextEdit *Editor)
{
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        Editor, &QWidget::customContextMenuRequested, Editor, [Editor](const QPoint &Pos) {
            // The standard menu belongs to the caller, so it is freed once exec returns. The file
            // actions belong to the document and serve other editors too, so they are pointed at
            // this one each time, before their state is updated.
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
