// TDovCustomExprPanel: one part of a visual query (a statement, a filter's
// root or a group of filter expressions, optionally with the parameters)
// shown as mini-HTML whose links edit the query. A link's target is a
// command, ":" and the number of the query node it acts on; a click runs the
// command, which changes the query, opens one of the panel's menus, starts
// the in-place editor over the link or asks the query builder for a dialog;
// afterwards the text is built again from the query.
#pragma once

#include "tools/querybuilder/export.h"

#include "data/query/exprpanel.h"
#include "data/query/query.h"
#include "data/query/queryitems.h"
#include "ui/html/htmlpanel.h"

#include <QAction>
#include <QPointer>

class QMenu;
class QPlainTextEdit;
class TDovFilterExpression;
class TDovFilterExpressions;
class TDovFromTable;
class TDovQuery;
class TDovQueryBuilder;
class TDovQueryCollectionItem;
class TDovQueryColumns;
class TDovQueryOperand;
class TDovQueryParameters;
class TDovQueryStatement;
class TDovRootFilterExpressions;
class TDovTableItem;

// A menu item that carries a value text and, for relation items, the table
// item it belongs to.
class ORVANE_TOOLS_QUERYBUILDER_EXPORT TDovMenuItem : public QAction
{
    Q_OBJECT
public:
    TDovMenuItem(const QString &Caption, const QString &Value, QObject *Parent);
    QString Value;
    QPointer<TDovTableItem> TableItem;
};

class ORVANE_TOOLS_QUERYBUILDER_EXPORT TDovCustomExprPanel : public TDovCustomHTMLPanel,
                                                             public TDovExprPanel
{
    Q_OBJECT
public:
    explicit TDovCustomExprPanel(QWidget *Owner = nullptr);
    ~TDovCustomExprPanel() override;

    TDovQueryStatementOwner *GetExprSource() const { return FExprSource; }
    // Takes the source's shown object, rebuilds and empties the condition menu.
    void SetExprSource(TDovQueryStatementOwner *Value);
    // The object shown: a statement, a root of filter expressions, a group's
    // expressions or a parameter collection; none without a source.
    QObject *GetShownObject() const { return FShownObject; }
    void SetShownObject(QObject *Value);
    bool GetShowParameters() const { return FShowParameters; }
    void SetShowParameters(bool Value);
    bool GetEditParameters() const { return FEditParameters; }
    void SetEditParameters(bool Value) { FEditParameters = Value; }
    const QString &GetCustomCondition() const { return FCustomCondition; }
    void SetCustomCondition(const QString &Value);

    std::function<void(QObject *Sender)> OnAddCustomCondition;
    std::function<void(QObject *Sender)> OnChange;
    // Asks the name of a new parameter; an input box when unset.
    std::function<QString()> OnAskParameterName;
    // Shows an error of the query model (a refused value, a duplicate
    // alias); a message box when unset.
    std::function<void(const QString &Message)> OnError;

    // The source's query, and that query's builder.
    TDovQuery *Query() const;
    TDovQueryBuilder *Builder() const;

    // The mini-HTML of the shown object.
    QString BuildHtml();

    const QString &LinkCommand() const { return FLinkCommand; }
    QObject *LinkObject() const { return FLinkObject; }

    virtual void ExecuteLinkCommand(const QString &Command, QObject *Object);
    virtual void ApplySQLMemo();
    virtual void ShowSQLMemo();
    virtual void HideSQLMemo();
    QPlainTextEdit *SQLMemo() const { return FSQLMemo; }

    // The value menu under the current link: one item per caption carrying
    // the value of the same index, "None" (disabled) without captions.
    void PopupValueMenu(const QStringList &Captions, const QStringList &Values) override;

    QMenu *ConditionMenu() const { return FConditionMenu; }
    QMenu *ObjectMenu() const { return FObjectMenu; }
    QMenu *ValueMenu() const { return FValueMenu; }
    // Where the next menu opens, in global coordinates; each menu is shown
    // non-modally there.
    QPoint MenuPosition() const;

    void RefreshHtml() override;
    void EndEdit(bool Accept, bool Hide) override;
    void PopupURLClick(QObject *Sender, const QPoint &MousePos, const QString &URL) override;
    void DoControlShow(QObject *Sender, QWidget *Control) override;

    // The drop-down mini-HTML of an operand's in-place editor.
    QString OperandDropDownHtml(TDovQueryOperand *Operand);

protected:
    void DoURLClick() override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // Runs a command of the user; an error of the query reaches the user
    // through OnError and leaves the panel as it was.
    bool Guarded(const std::function<void()> &Command);
    // An object's number as links write it.
    static QString LinkId(int ObjectId) { return QString::number(ObjectId); }
    // HTML pieces.
    QString ExpandToggle(const TDovQueryItemsCollection *Collection) const;
    QString StatementHtml(TDovQueryStatement *Statement);
    QString FromTablesHtml(TDovQueryStatement *Statement);
    QString TableItemText(TDovTableItem *Item);
    QString JoinHtml(class TDovTableJoin *Join);
    QString RootFilterHtml(TDovRootFilterExpressions *Root);
    QString ExpressionListHtml(TDovFilterExpressions *Expressions);
    QString ExpressionHtml(TDovFilterExpression *Expression);
    QString OrderByHtml(TDovQueryColumns *Columns);
    QString ParametersHtml();

    // Commands.
    void PopupMenuAtLink(QMenu *Menu);
    void ShowOrderByMenu(QObject *Column);
    void ShowRelationMenu(TDovFromTable *Table);
    void ShowConditionMenu();
    void ShowObjectMenu();
    void BuildObjectMenu();
    void ObjectMenuClick(int Value);
    void ValueMenuClick(TDovMenuItem *Item);
    void RelationClick(TDovMenuItem *Item);
    void AddTable(TDovQueryStatement *Statement, TDovFromTable *FromTable, bool SubQuery);
    void StartInlineEdit(const QString &PropName, TDovQueryCollectionItem *Item);
    QWidget *CreateDropDownControl(QWidget *Parent, const QString &ControlType);
    QStringList LookupValues(TDovQueryOperand *Operand);
    void SetEditorValue(const QString &Text, bool Close);
    void FillColumnMenu(const QString &Caption, const QStringList &Names, const QStringList &Values,
                        const QPoint &At);

    QPointer<TDovQueryStatementOwner> FExprSource;
    QPointer<QObject> FShownObject;
    bool FShowParameters = false;
    bool FEditParameters = true;
    QString FCustomCondition;
    QString FLinkCommand;
    QPointer<QObject> FLinkObject;
    TTextRect FLinkRect;
    QMenu *FConditionMenu;
    QMenu *FObjectMenu;
    QMenu *FValueMenu;
    QPlainTextEdit *FSQLMemo = nullptr;
    bool FObjectMenuBuilt = false;
    bool FRefreshing = false;
    QPoint FMenuPosition;
};

// The captions and values of the panel's value tables, by the property name
// they set: "QueryType", "UnionAll", "JoinType", "GroupOperator", "Descending".
ORVANE_TOOLS_QUERYBUILDER_EXPORT QStringList ValueCaptions(const QString &Table);
ORVANE_TOOLS_QUERYBUILDER_EXPORT QStringList ValueValues(const QString &Table);
