/*
 * Keeps the panel's text in step with the query object it shows and turns link clicks into
 * commands. Setting a source picks the shown object, and each change of what is shown ends in
 * RefreshHtml, which closes the open edit, builds the text anew and shows or hides the SQL memo. A
 * click is split into a command and an object number, then run under Guarded so that query errors
 * become messages. The source and the shown object are held in QPointers, which read as null once
 * the object is gone.
 */
#include "tools/querybuilder/exprpanel.h"

#include "tools/querybuilder/exprimages.h"

#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/queryobjects.h"
#include "data/query/querystatement.h"
#include "rtl/text/exceptions.h"
#include "ui/html/inplaceeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>

TDovMenuItem::TDovMenuItem(const QString &Caption, const QString &Value, QObject *Parent)
    : QAction(Caption, Parent), Value(Value)
{}

TDovCustomExprPanel::TDovCustomExprPanel(QWidget *Owner)
    : TDovCustomHTMLPanel(Owner), FConditionMenu(new QMenu(this)), FObjectMenu(new QMenu(this)),
      FValueMenu(new QMenu(this))
{
    CaptureFocus = true;
    HtmlText()->OnGetImage = [](THtmlText *, const QString &Source,
                                std::unique_ptr<QImage> &Image) { Image = QueryImage(Source); };
    HtmlText()->OnGetControl = [this](THtmlText *, QWidget *Parent, const QString &Type,
                                      QWidget *&Control) {
        Control = CreateDropDownControl(Parent, Type);
    };
}

TDovCustomExprPanel::~TDovCustomExprPanel() = default;

TDovQuery *TDovCustomExprPanel::Query() const
{
    return FExprSource ? FExprSource->GetQuery() : nullptr;
}

TDovQueryBuilder *TDovCustomExprPanel::Builder() const
{
    TDovQuery *query = Query();
    return query ? query->GetQueryBuilder() : nullptr;
}

void TDovCustomExprPanel::SetExprSource(TDovQueryStatementOwner *Value)
{
    if (Value == FExprSource)
        return;
    // Without this, the end of a former source would take away the one set after it.
    if (FExprSource)
        disconnect(FExprSource, nullptr, this, nullptr);
    FExprSource = Value;
    if (Value) {
        // The source going away leaves the panel without one.
        connect(Value, &QObject::destroyed, this, [this] { SetExprSource(nullptr); });
        // A filter shows just its expressions; other owners show the whole statement of their
        // query. The filter test has to come first, as a filter may have a query too.
        if (auto *filter = qobject_cast<TDovQueryFilter *>(Value))
            FShownObject = filter->GetStatement()->GetExpressions();
        else if (TDovQuery *query = Value->GetQuery())
            FShownObject = query->GetStatement();
        else
            FShownObject = nullptr;
    } else {
        FShownObject = nullptr;
    }
    FConditionMenu->clear();
    RefreshHtml();
}

void TDovCustomExprPanel::SetShownObject(QObject *Value)
{
    // Setting the same object again still rebuilds the text, unlike the setters below.
    FShownObject = Value;
    RefreshHtml();
}

void TDovCustomExprPanel::SetShowParameters(bool Value)
{
    if (Value == FShowParameters)
        return;
    FShowParameters = Value;
    RefreshHtml();
}

void TDovCustomExprPanel::SetCustomCondition(const QString &Value)
{
    if (Value == FCustomCondition)
        return;
    FCustomCondition = Value;
    RefreshHtml();
}

void TDovCustomExprPanel::RefreshHtml()
{
    // Steps below may call back into this method; such nested calls return at once, and the outer
    // one finishes the rebuild.
    if (FRefreshing)
        return;
    FRefreshing = true;
    // Takes in the open edit while the text it belongs to is still there.
    EndEdit(true, true);
    THtmlText *text = HtmlText();
    text->Invalidate();
    text->SetHtml(FShownObject ? BuildHtml() : QString());
    EnsureLayout();
    auto *statement = qobject_cast<TDovQueryStatement *>(FShownObject);
    if (statement && statement->GetQueryType() == qtCustomSQL)
        ShowSQLMemo();
    else
        HideSQLMemo();
    resizeEvent(nullptr);
    viewport()->update();
    // Cleared before OnChange, so a handler may refresh the panel. One that did so on each call
    // would never end.
    FRefreshing = false;
    if (OnChange)
        OnChange(this);
}

void TDovCustomExprPanel::resizeEvent(QResizeEvent *Event)
{
    // RefreshHtml passes null just to place the memo; the base class sees real events only.
    if (Event)
        TDovCustomHTMLPanel::resizeEvent(Event);
    if (FSQLMemo && FSQLMemo->isVisible()) {
        // The memo fills the panel below the laid-out text, which does not
        // scroll sideways.
        horizontalScrollBar()->setRange(0, 0);
        const int top = HtmlText()->ContentExtent().y();
        // Text taller than the viewport leaves no room: with 200 pixels and text down to 230 the
        // height is 0, not -30.
        FSQLMemo->setGeometry(0, top, viewport()->width(), std::max(0, viewport()->height() - top));
    }
}

void TDovCustomExprPanel::ShowSQLMemo()
{
    if (!FSQLMemo) {
        FSQLMemo = new QPlainTextEdit(viewport());
        FSQLMemo->setFrameStyle(QFrame::NoFrame);
        FSQLMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        FSQLMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        FSQLMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);
        font.setStyleHint(QFont::Monospace);
        FSQLMemo->setFont(font);
    }
    // Reloads the text at each refresh, so typing not yet stored by ApplySQLMemo is replaced.
    if (auto *statement = qobject_cast<TDovQueryStatement *>(FShownObject))
        FSQLMemo->setPlainText(statement->GetCustomSQL());
    FSQLMemo->show();
}

void TDovCustomExprPanel::HideSQLMemo()
{
    if (FSQLMemo)
        FSQLMemo->hide();
}

void TDovCustomExprPanel::ApplySQLMemo()
{
    // isHidden tells whether the memo itself was hidden; isVisible would also be false while just
    // the window is not showing, and the text would not be stored.
    if (!FSQLMemo || FSQLMemo->isHidden())
        return;
    if (auto *statement = qobject_cast<TDovQueryStatement *>(FShownObject))
        statement->SetCustomSQL(FSQLMemo->toPlainText());
}

void TDovCustomExprPanel::DoURLClick()
{
    // A link such as "abc:42" gives the command "abc" and object 42. Links without a colon, with
    // no valid number or with an unknown object do nothing.
    const QString url = FocusedURL();
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0)
        return;
    bool ok = false;
    const int id = url.mid(colon + 1).toInt(&ok);
    QObject *object = ok ? FindQueryObject(id) : nullptr;
    if (!object)
        return;
    // The place is taken before EndEdit, which may change the layout. The link's rectangle is in
    // text coordinates: a bottom of 340 scrolled by 300 is 40 in the viewport.
    FLinkRect = FocusRect();
    FMenuPosition =
        viewport()->mapToGlobal(QPoint(FLinkRect.Left, FLinkRect.Bottom) - ScrollOffset());
    if (Editor() && Editor()->IsEditorVisible()) {
        EndEdit(true, false);
        if (Editor()->isModified())
            return; // the edit was refused and stays open
    }
    QPointer<QObject> target = object;
    Guarded([&] {
        if (target)
            ExecuteLinkCommand(url.left(colon), target);
    });
}

// Returns true only if the command ran to its end. EAbort stops it without a message; exceptions
// that are neither EAbort nor Exception pass on to the caller.
bool TDovCustomExprPanel::Guarded(const std::function<void()> &Command)
{
    try {
        Command();
        return true;
    } catch (const EAbort &) {
    } catch (const Exception &error) {
        if (OnError)
            OnError(error.Message());
        else
            QMessageBox::critical(this, QStringLiteral("Error"), error.Message());
    }
    return false;
}

QPoint TDovCustomExprPanel::MenuPosition() const
{
    return FMenuPosition;
}

void TDovCustomExprPanel::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // A double click replaces the clipboard's content with the source of the text shown.
    QApplication::clipboard()->setText(HtmlText()->GetHtml());
    TDovCustomHTMLPanel::mouseDoubleClickEvent(Event);
}
