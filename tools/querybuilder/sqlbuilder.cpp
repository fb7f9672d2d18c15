/*
 * Edits a private copy of a query or of one sub-query statement and assigns it back only when the
 * dialog is accepted. FMainStatement is the root of the copy and FCurrent the statement of the
 * selected tab; the expression panel and the columns grid both show FCurrent. Tab changes go
 * through TabChanged, which moves FCurrent and rebinds both views, while edits refresh the panel's
 * HTML and its change callback brings the grid and pages into line. Code that replaces or deletes
 * statements must rebind the views or rebuild the tabs afterwards, since they hold plain pointers
 * into the copy.
 */
#include "tools/querybuilder/sqlbuilder.h"

#include "tools/querybuilder/exprimages.h"
#include "tools/querybuilder/exprpanel.h"
#include "tools/querybuilder/querydialogs.h"

#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querybuilder.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "ui/grids/collectioneditor.h"
#include "ui/grids/gridhelpers.h"
#include "ui/html/inplaceeditor.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString SMainQuery = QStringLiteral("Main query");
const QString SUnionQuery = QStringLiteral("Union query");
const QString SAddUnion = QStringLiteral("<click to add union query>");
const QString SDeleteAllStatements = QStringLiteral("Delete all query statements ?");

// These values double as column positions in the grid, so a new entry needs its row at the same
// place in ColumnsGridFields.
enum TColumnsGridColumn { cgVisible, cgAlias, cgExpression, cgAggregate };

// The columns of the result columns grid, in TColumnsGridColumn order.
struct TColumnsGridField
{
    const char *Caption;
    const char *PropName;
    // Zero marks a column that gets automatic width instead of a fixed one.
    int Width;
    TEditStyle EditStyle;
};

const TColumnsGridField ColumnsGridFields[] = {
    {" ", "Visible", 24, esSimple},
    {"Result column", "ColumnAlias", 160, esSimple},
    {"Expression", "DisplayExpression", 0, esEllipsis},
    {"Aggregate", "AggregateFunction", 110, esPickList},
};

// An expression's text in the program's text dialog, the one of the grids'
// dialog cells; true on OK.
bool AskExpression(QString &Text, const QString &Caption)
{
    // With no dialog procedure installed the result is false, which callers treat like Cancel.
    return CellDialogProc && CellDialogProc(Text, Caption);
}

void ShowError(QWidget *Parent, const Exception &Error)
{
    QMessageBox::critical(Parent, QStringLiteral("Query Builder"), Error.Message());
}

} // namespace

QString AskQueryFileName(QWidget *Parent, bool Save)
{
    QFileDialog dialog(Parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(Save ? QStringLiteral("Save Query") : QStringLiteral("Open Query"));
    dialog.setNameFilters(
        {QStringLiteral("Dovetta Query (*.dvq)"), QStringLiteral("All files (*)")});
    // Added to a typed name without an extension: "orders" becomes "orders.dvq".
    dialog.setDefaultSuffix(QStringLiteral("dvq"));
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Builds the widgets first, then chooses the copy to edit, and only then binds the panels and
// fills the tabs, because Bind and RebuildTabs read FSource, FMainStatement and FCurrent.
TfrmSQLBuilder::TfrmSQLBuilder(TDovQuery *Query, TDovQueryStatement *Statement, QWidget *Parent)
    : QDialog(Parent), FQuery(Query), FStatement(Statement)
{
    setWindowTitle(QStringLiteral("Query Builder"));
    resize(760, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FLoad = toolBar->addAction(QStringLiteral("Load..."));
    FSave = toolBar->addAction(QStringLiteral("Save..."));
    FClear = toolBar->addAction(QStringLiteral("Clear..."));
    toolBar->addSeparator();
    QAction *ok = toolBar->addAction(QStringLiteral("OK"));
    QAction *close = toolBar->addAction(QStringLiteral("Close"));
    layout->addWidget(toolBar);
    connect(FLoad, &QAction::triggered, this, [this] {
        const QString name = AskQueryFileName(this, false);
        if (!name.isEmpty())
            LoadFromFile(name);
    });
    connect(FSave, &QAction::triggered, this, [this] {
        const QString name = AskQueryFileName(this, true);
        if (!name.isEmpty())
            SaveToFile(name);
    });
    connect(FClear, &QAction::triggered, this, [this] { ClearQuery(); });
    connect(ok, &QAction::triggered, this, &TfrmSQLBuilder::accept);
    connect(close, &QAction::triggered, this, &TfrmSQLBuilder::reject);

    FTabs = new QTabBar(this);
    FTabs->setExpanding(false);
    FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FTabs);
    FTabMenu = new QMenu(this);
    FDeleteUnion = FTabMenu->addAction(QStringLiteral("&Delete"), this, [this] { DeleteUnion(); });
    FMoveUp =
        FTabMenu->addAction(QStringLiteral("Move union &up"), this, [this] { MoveUnion(-1); });
    FMoveDown =
        FTabMenu->addAction(QStringLiteral("Move union do&wn"), this, [this] { MoveUnion(1); });
    connect(FTabs, &QTabBar::customContextMenuRequested, this, [this](const QPoint &At) {
        const int tab = FTabs->tabAt(At);
        // The menu commands act on the current tab, so the tab under the mouse is selected before
        // their enabled states are worked out.
        if (tab >= 0)
            FTabs->setCurrentIndex(tab);
        UpdateTabMenu();
        FTabMenu->popup(FTabs->mapToGlobal(At));
    });
    connect(FTabs, &QTabBar::currentChanged, this, [this](int Index) { TabChanged(Index); });

    auto *splitter = new QSplitter(Qt::Vertical, this);
    FExprPanel = new TDovCustomExprPanel(splitter);
    FExprPanel->setObjectName(QStringLiteral("ExprPanel"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    FExprPanel->setFont(font);
    FPages = new QTabWidget(splitter);
    auto *columnsPage = new QWidget(FPages);
    auto *columnsLayout = new QVBoxLayout(columnsPage);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    auto *columnsBar = new QToolBar(columnsPage);
    columnsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *select = columnsBar->addAction(QStringLiteral("Select Columns..."));
    QAction *addExpression = columnsBar->addAction(QStringLiteral("Add &Expression..."));
    QAction *deleteColumn = columnsBar->addAction(QStringLiteral("&Delete Column"));
    connect(select, &QAction::triggered, this, [this] { SelectColumns(); });
    connect(addExpression, &QAction::triggered, this, [this] {
        QString text;
        if (AskExpression(text, QStringLiteral("Add Expression")) && !text.trimmed().isEmpty())
            AddExpressionColumn(text.trimmed());
    });
    connect(deleteColumn, &QAction::triggered, this, [this] { DeleteColumn(); });
    columnsLayout->addWidget(columnsBar);
    CreateColumnsGrid(columnsPage);
    FColumns->setContextMenuPolicy(Qt::ActionsContextMenu);
    select->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    deleteColumn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FColumns->addActions({select, addExpression, deleteColumn});
    columnsLayout->addWidget(FColumns);
    FPages->addTab(columnsPage, QStringLiteral("Result Columns"));
    FParametersPanel = new TDovCustomExprPanel(FPages);
    FParametersPanel->setObjectName(QStringLiteral("pnlParameters"));
    FParametersPanel->SetShowParameters(true);
    FPages->addTab(FParametersPanel, QStringLiteral("Parameters"));
    splitter->addWidget(FExprPanel);
    splitter->addWidget(FPages);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    // A whole query is cloned and the clone becomes the source of both panels. For a sub-query
    // only the statement is copied; the source stays the statement's owner, or the query itself
    // when it has none. Exactly one of FCopy and FStatementCopy is therefore set, and later code
    // tests FCopy to tell the two modes apart.
    if (!Statement) {
        FCopy.reset(static_cast<TDovQuery *>(Query->CreateClone(true)));
        FSource = FCopy.get();
        FMainStatement = FCopy->GetStatement();
    } else {
        FSource = Statement->GetStatementOwner();
        if (!FSource)
            FSource = Query;
        FStatementCopy = std::make_unique<TDovQueryStatement>(FSource);
        FStatementCopy->Assign(Statement);
        FMainStatement = FStatementCopy.get();
        setWindowTitle(QStringLiteral("Subquery Builder"));
        // LoadFromFile needs a whole-query copy and does nothing in this mode, so its command is
        // hidden.
        FLoad->setVisible(false);
        // The sub-query dialog opens at nine tenths of the normal size: 760 by 620 becomes 684 by
        // 558.
        resize(width() * 90 / 100, height() * 90 / 100);
    }
    FCurrent = FMainStatement;
    FExprPanel->OnChange = [this](QObject *) { PanelChanged(); };
    Bind();
    RebuildTabs(0);
}

// The copies are members and are destroyed before the base class deletes the child widgets, so
// grid and panels must drop their pointers here. The callback goes first, so that unbinding cannot
// call PanelChanged on a dialog being torn down.
TfrmSQLBuilder::~TfrmSQLBuilder()
{
    FExprPanel->OnChange = nullptr;
    FColumns->SetCollection(nullptr);
    FExprPanel->SetExprSource(nullptr);
    FParametersPanel->SetExprSource(nullptr);
}

// Points both panels at FSource: the upper one shows the current statement, the other the
// parameter list. It has to run again whenever the statements behind FSource are replaced, as
// after a load.
void TfrmSQLBuilder::Bind()
{
    FExprPanel->SetExprSource(FSource);
    FExprPanel->SetShownObject(FCurrent);
    FParametersPanel->SetExprSource(FSource);
    FParametersPanel->SetShownObject(FSource->GetParameters());
}

// Lays the tabs out as main statement at 0, unions from 1, and the "add" tab last. A negative
// Index keeps the current position. The flag silences the currentChanged signals sent while tabs
// are removed and added, which TabChanged could otherwise take for a click on the "add" tab.
void TfrmSQLBuilder::RebuildTabs(int Index)
{
    FRebuildingTabs = true;
    if (Index < 0)
        Index = FTabs->currentIndex();
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    FTabs->addTab(QueryIcon("dov_query"), SMainQuery);
    TDovQueryUnions *unions = FMainStatement->GetUnions();
    for (int i = 0; i < unions->Count(); ++i)
        FTabs->addTab(QueryIcon("dov_query"), SUnionQuery);
    FTabs->addTab(QueryIcon("dov_plus"), SAddUnion);
    // The "add" tab must not be selected here, since that would create a union. With two unions
    // there are four tabs, so an Index of 3 is lowered to 2.
    if (Index > FTabs->count() - 2)
        Index = FTabs->count() - 2;
    if (Index < 0)
        Index = 0;
    FTabs->setCurrentIndex(Index);
    FRebuildingTabs = false;
    // Called by hand because the signal was suppressed, and would not come anyway if the index had
    // not changed.
    TabChanged(Index);
}

// Maps a tab to its statement: 0 is the main one, the last tab creates a union, and any other tab
// shows union Index - 1. The index is -1 when the bar is empty, and is ignored.
void TfrmSQLBuilder::TabChanged(int Index)
{
    if (FRebuildingTabs || Index < 0)
        return;
    TDovQueryUnions *unions = FMainStatement->GetUnions();
    if (Index == 0) {
        FCurrent = FMainStatement;
    } else if (Index == FTabs->count() - 1) {
        // The clicked tab turns into the new union's tab and a fresh "add" tab follows it. With
        // one union, clicking tab 2 creates union item 1, shown on tab 2, and the "add" tab moves
        // to 3.
        TDovQueryUnion *added = unions->Add();
        FCurrent = added->GetUnionStatement();
        FRebuildingTabs = true;
        FTabs->setTabText(Index, SUnionQuery);
        FTabs->setTabIcon(Index, QueryIcon("dov_query"));
        FTabs->addTab(QueryIcon("dov_plus"), SAddUnion);
        FRebuildingTabs = false;
    } else if (Index - 1 < unions->Count()) {
        FCurrent = unions->GetItem(Index - 1)->GetUnionStatement();
    }
    ReloadColumns();
    FExprPanel->SetShownObject(FCurrent);
}

// Fits the lower pages to the type of the current statement after a change in the panel: the
// aggregate column shows only for grouped queries, and the result columns page is hidden for
// custom SQL.
void TfrmSQLBuilder::PanelChanged()
{
    ReloadColumns();
    const bool grouped = FCurrent && FCurrent->GetQueryType() == qtGrouped;
    FColumns->setColumnHidden(cgAggregate, !grouped);
    const bool showColumns = FCurrent && FCurrent->GetQueryType() != qtCustomSQL;
    const bool wasVisible = FPages->isTabVisible(0);
    FPages->setTabVisible(0, showColumns);
    // Brings the columns page to the front only when it reappears, so that a user working on the
    // Parameters page is not thrown off it by each change.
    if (showColumns && !wasVisible)
        FPages->setCurrentIndex(0);
    if (!showColumns)
        FPages->setCurrentIndex(1);
    FParametersPanel->RefreshHtml();
}

void TfrmSQLBuilder::CreateColumnsGrid(QWidget *Parent)
{
    FColumns = new TDovCollectionEditor(Parent);
    FColumns->setObjectName(QStringLiteral("cvColumns"));
    for (const TColumnsGridField &field : ColumnsGridFields) {
        TDovColEditorColumn *column = FColumns->Columns()->Add();
        column->SetPropName(QString::fromLatin1(field.PropName));
        column->SetCaption(QString::fromLatin1(field.Caption));
        column->SetEditStyle(field.EditStyle);
        // The expression takes the width the others leave.
        if (field.Width > 0)
            column->SetWidth(field.Width);
        else
            column->SetAutoWidth(true);
    }
    FColumns->Columns()->GetColumn(cgVisible)->SetCheckBox(true);
    // The cell takes no direct typing; its ellipsis button opens the text dialog through
    // EditExpression.
    FColumns->Columns()->GetColumn(cgExpression)->SetReadOnly(true);
    FColumns->OnGetPickList = [this](TDovCollectionEditor *, TDovColEditorColumn *,
                                     QStringList &Values) {
        // The empty entry takes the aggregate away.
        Values.append(QString());
        TStringList operators;
        // Without a builder on the query the list holds just the empty entry.
        if (TDovQueryBuilder *builder = FQuery->GetQueryBuilder())
            builder->GetAggregateOperators(&operators);
        for (int i = 0; i < operators.Count(); ++i)
            Values.append(operators[i]);
    };
    FColumns->OnItemChanged = [this](TDovCollectionEditor *, TCollectionItem *, const QString &,
                                     const QString &) { ColumnEdited(); };
    FColumns->OnEditButtonClick = [this](TDovCollectionEditor *) { EditExpression(); };
}

// Sets the collection anew each time, because FCurrent may have moved to another statement since
// the last call.
void TfrmSQLBuilder::ReloadColumns()
{
    if (FEditingColumn)
        return;
    FColumns->SetCollection(FCurrent ? FCurrent->GetColumns() : nullptr);
    FColumns->Reload();
}

// The flag spans the refresh, so that a PanelChanged raised by it skips the grid reload while the
// cell is still being written.
void TfrmSQLBuilder::ColumnEdited()
{
    FEditingColumn = true;
    FExprPanel->RefreshHtml();
    FEditingColumn = false;
}

void TfrmSQLBuilder::EditExpression()
{
    auto *column = qobject_cast<TDovQueryColumn *>(FColumns->GetCurItem());
    if (!column)
        return;
    QString text = column->GetDisplayExpression();
    if (!AskExpression(text, FColumns->Columns()->GetColumn(cgExpression)->Caption()))
        return;
    // The column may refuse the text by throwing; the message is shown, and the panel is refreshed
    // either way so that it shows what the column really holds.
    try {
        column->SetDisplayExpression(text);
    } catch (const Exception &error) {
        ShowError(this, error);
    }
    FExprPanel->RefreshHtml();
}

void TfrmSQLBuilder::SelectColumns()
{
    if (FCurrent && SelectQueryColumns(FQuery, FCurrent, QString()))
        FExprPanel->RefreshHtml();
}

// Does not check the text itself: the caller trims it and drops blank input. The alias is made
// from the expression by MakeUniqueAlias.
void TfrmSQLBuilder::AddExpressionColumn(const QString &Expression)
{
    if (!FCurrent)
        return;
    TDovQueryColumn *column = FCurrent->GetColumns()->Add();
    column->SetIsExpression(true);
    column->SetExpression(Expression);
    QString alias;
    column->MakeUniqueAlias(Expression, alias);
    column->SetColumnAlias(alias);
    FExprPanel->RefreshHtml();
}

void TfrmSQLBuilder::DeleteColumn()
{
    TCollectionItem *column = FColumns->GetCurItem();
    if (!column)
        return;
    // An open cell is written while its column still exists; after the delete, the editor would be
    // left with a freed item.
    FColumns->PostEdit();
    delete column;
    FExprPanel->RefreshHtml();
}

// Union tabs run from 1 to the union count, which excludes the main tab and the "add" tab. With
// three unions, tab 1 cannot move up and tab 3 cannot move down.
void TfrmSQLBuilder::UpdateTabMenu()
{
    const int tab = FTabs->currentIndex();
    const int unions = FMainStatement->GetUnions()->Count();
    const bool onUnion = tab >= 1 && tab <= unions;
    FDeleteUnion->setEnabled(onUnion);
    FMoveUp->setEnabled(onUnion && tab >= 2);
    FMoveDown->setEnabled(onUnion && tab < unions);
}

void TfrmSQLBuilder::DeleteUnion()
{
    const int tab = FTabs->currentIndex();
    TDovQueryUnions *unions = FMainStatement->GetUnions();
    if (tab < 1 || tab > unions->Count())
        return;
    // Worked out before the count drops. Deleting tab 3 of three unions selects tab 2; deleting
    // tab 2 stays there and shows the former third; deleting the sole union returns to the main
    // tab.
    const bool wasLast = tab == unions->Count();
    delete unions->GetItem(tab - 1);
    RebuildTabs(wasLast ? tab - 1 : tab);
}

void TfrmSQLBuilder::MoveUnion(int Delta)
{
    const int tab = FTabs->currentIndex();
    TDovQueryUnions *unions = FMainStatement->GetUnions();
    // Tabs count unions from 1 and the collection from 0. Moving tab 2 up gives target 0, and the
    // rebuild then selects tab 1, so the selection follows the moved union.
    const int target = tab - 1 + Delta;
    if (tab < 1 || tab > unions->Count() || target < 0 || target >= unions->Count())
        return;
    unions->GetItem(tab - 1)->SetIndex(target);
    RebuildTabs(target + 1);
}

void TfrmSQLBuilder::LoadFromFile(const QString &FileName)
{
    if (!FCopy)
        return;
    // Grid and panels are detached first, because loading can replace the objects they point to.
    FColumns->SetCollection(nullptr);
    FExprPanel->SetExprSource(nullptr);
    FParametersPanel->SetExprSource(nullptr);
    try {
        FCopy->LoadFromFile(FileName);
    } catch (const Exception &error) {
        ShowError(this, error);
    }
    // Runs after a failed load too, so the views are always bound again, to whatever the copy then
    // holds. The caller's query is untouched until OK.
    FMainStatement = FCopy->GetStatement();
    FCurrent = FMainStatement;
    Bind();
    RebuildTabs(0);
}

void TfrmSQLBuilder::SaveToFile(const QString &FileName)
{
    // Ends a cell editor still open in the panel, so that its value can reach the file.
    FExprPanel->EndEdit(true, true);
    try {
        if (FCopy) {
            FCopy->SaveToFile(FileName);
        } else {
            // A sub-query is saved as a query of its own.
            const std::unique_ptr<TDovQuery> query(
                static_cast<TDovQuery *>(FQuery->CreateClone(false)));
            query->GetStatement()->Assign(FMainStatement);
            query->SaveToFile(FileName);
        }
    } catch (const Exception &error) {
        ShowError(this, error);
    }
}

void TfrmSQLBuilder::ClearQuery()
{
    if (QMessageBox::question(this, QStringLiteral("Confirmation"), SDeleteAllStatements,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    FSource->GetParameters()->Clear();
    FMainStatement->Clear();
    // An empty statement selects all records again.
    FMainStatement->SetQueryType(qtAllRecords);
    // The current tab may belong to a union, so the views return to the main statement before the
    // tabs are rebuilt.
    FCurrent = FMainStatement;
    ReloadColumns();
    FExprPanel->SetShownObject(FCurrent);
    RebuildTabs(0);
}

void TfrmSQLBuilder::accept()
{
    // A value the query refuses keeps its editor open, and the dialog too.
    for (TDovCustomExprPanel *panel : {FExprPanel, FParametersPanel}) {
        panel->EndEdit(true, true);
        // An editor that is still visible and modified after EndEdit means its value was not
        // taken, so nothing is assigned back.
        if (panel->Editor() && panel->Editor()->isVisible() && panel->Editor()->isModified())
            return;
    }
    // Group filters have no meaning outside a grouped query, so they are dropped from the main
    // statement here, on OK, and not when its type is switched in the panel.
    if (FMainStatement->GetQueryType() != qtGrouped)
        FMainStatement->GetHavingFilters()->Clear();
    if (FCopy)
        FQuery->Assign(FCopy.get());
    else
        FStatement->Assign(FMainStatement);
    QDialog::accept();
}
