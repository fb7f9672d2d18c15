/*
 * Holds the modal dialogs in which a query's tables, columns, filters and parameters are chosen or
 * edited, and connects them to a query's SQL builder. Each dialog lives on the stack for one call,
 * runs until it is closed and returns true if the user accepted; results are then written to the
 * caller's objects. CreateQueryBuilder sets up a builder with its schema, the dialog hooks and the
 * engine's quoting rules, in that order. BuildQuerySQL runs the whole builder dialog and yields
 * the resulting statement text.
 */
#include "tools/querybuilder/querydialogs.h"

#include "tools/querybuilder/exprimages.h"
#include "tools/querybuilder/exprpanel.h"
#include "tools/querybuilder/sqlbuilder.h"

#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/schemasqlbuilder.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString SNameCannotBeEmpty = QStringLiteral("Name cannot be empty");
const QString SSQLTextChanged = QStringLiteral("SQL text has been changed. Override it ?");

// Null when no window of the application is active; a dialog then opens without a parent.
QWidget *ActiveWindow()
{
    return QApplication::activeWindow();
}

// OK accepts at once here. A dialog that must check its input first has to connect its own
// buttons, as EditQueryParameter does.
QDialogButtonBox *AddButtons(QDialog *Dialog, QLayout *Layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    Layout->addWidget(buttons);
    return buttons;
}

QFont CourierNew()
{
    QFont font(QStringLiteral("Courier New"));
    // The hint makes Qt choose another fixed-width font where Courier New is not installed.
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

bool ShowQueryBuilder(TDovQuery *Query, TDovQueryStatement *Statement)
{
    TfrmSQLBuilder dialog(Query, Statement, ActiveWindow());
    return dialog.exec() == QDialog::Accepted;
}

// TableName goes both ways: on entry it names the row to select, on acceptance it receives the
// chosen name as the query lists it. Cancelling leaves it alone.
bool SelectQueryTable(TDovQuery *Query, QString &TableName)
{
    QDialog dialog(ActiveWindow());
    dialog.setWindowTitle(QStringLiteral("Select Table"));
    dialog.resize(300, 400);
    auto *layout = new QVBoxLayout(&dialog);
    auto *tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("tvTables"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    layout->addWidget(tree);
    QDialogButtonBox *buttons = AddButtons(&dialog, layout);
    TStringList names;
    Query->GetTableNames(&names);
    QStringList sorted;
    for (int i = 0; i < names.Count(); ++i)
        sorted.append(names[i]);
    sorted.sort(Qt::CaseInsensitive);
    const QIcon icon = QueryIcon("dov_table");
    QTreeWidgetItem *selected = nullptr;
    for (const QString &name : std::as_const(sorted)) {
        auto *item = new QTreeWidgetItem(tree, {name});
        item->setIcon(0, icon);
        // Case is ignored, so "ORDERS" selects a table listed as "Orders"; the first match wins.
        if (!selected && name.compare(TableName, Qt::CaseInsensitive) == 0)
            selected = item;
    }
    // An unknown or empty name falls back to the first row. With no tables this stays null, and OK
    // is disabled below.
    if (!selected)
        selected = tree->topLevelItem(0);
    tree->setCurrentItem(selected);
    const auto update = [tree, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(tree->currentItem() != nullptr);
    };
    QObject::connect(tree, &QTreeWidget::currentItemChanged, &dialog, update);
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // The current row was set before the signal was connected, so the button needs this first
    // update.
    update();
    if (dialog.exec() != QDialog::Accepted || !tree->currentItem())
        return false;
    TableName = tree->currentItem()->text(0);
    return true;
}

// Shows the columns of one table at a time, ticked where the statement has them visible. OK
// applies the ticks of the table shown at that moment; choosing another table refills the list and
// drops ticks not yet applied.
bool SelectQueryColumns(TDovQuery *Query, TDovQueryStatement *Statement, const QString &TableAlias)
{
    QDialog dialog(ActiveWindow());
    dialog.setWindowTitle(QStringLiteral("Select Columns"));
    dialog.resize(340, 440);
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *tables = new QComboBox(&dialog);
    tables->setObjectName(QStringLiteral("cbTables"));
    form->addRow(QStringLiteral("Table:"), tables);
    layout->addLayout(form);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lvColumns"));
    layout->addWidget(list);
    auto *selectAll = new QPushButton(QStringLiteral("Select &All"), &dialog);
    auto *clearAll = new QPushButton(QStringLiteral("&Clear All"), &dialog);
    auto *row = new QHBoxLayout;
    row->addWidget(selectAll);
    row->addWidget(clearAll);
    row->addStretch();
    layout->addLayout(row);
    AddButtons(&dialog, layout);

    // Flattens the tables and their joins into one list whose order the combo box repeats, so one
    // index serves both. A table A with joins B and C, followed by D, gives 0 to 3.
    QList<TDovTableItem *> items;
    TDovFromTables *fromTables = Statement->GetFromTables();
    for (int i = 0; i < fromTables->Count(); ++i) {
        items.append(fromTables->GetItem(i));
        for (int j = 0; j < fromTables->GetItem(i)->GetJoins()->Count(); ++j)
            items.append(fromTables->GetItem(i)->GetJoins()->GetItem(j));
    }
    for (TDovTableItem *item : std::as_const(items))
        tables->addItem(item->GetDisplayName());
    TDovTableItem *preselected = Statement->FindTableByAlias(TableAlias);
    // An unknown alias gives -1 from indexOf, raised to 0 for the first table. With no tables the
    // box keeps -1, which fill accepts.
    tables->setCurrentIndex(std::max(0, int(items.indexOf(preselected))));

    // The columns of the chosen table, checked as the statement shows them.
    TDovQueryColumns listed(nullptr);
    // Refills the list so that row i always stands for column i of listed; the loop after the
    // dialog relies on this. Sorting or filtering the rows would break the match.
    const auto fill = [&](int Index) {
        listed.Clear();
        list->clear();
        if (Index < 0 || Index >= items.size())
            return;
        Query->GetTableColumns(items[Index], &listed);
        for (int i = 0; i < listed.Count(); ++i) {
            TDovQueryColumn *column = listed.GetItem(i);
            TDovQueryColumn *present = Statement->GetColumns()->FindColumn(column->GetTableAlias(),
                                                                           column->GetExpression());
            // A column the statement holds but hides is unticked, just like one it does not hold.
            column->SetVisible(present && present->GetVisible());
            auto *line = new QListWidgetItem(column->GetExpression(), list);
            line->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            line->setCheckState(column->GetVisible() ? Qt::Checked : Qt::Unchecked);
        }
    };
    const auto checkAll = [list](bool Checked) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    };
    QObject::connect(tables, &QComboBox::currentIndexChanged, &dialog, fill);
    QObject::connect(selectAll, &QPushButton::clicked, &dialog, [checkAll] { checkAll(true); });
    QObject::connect(clearAll, &QPushButton::clicked, &dialog, [checkAll] { checkAll(false); });
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addAction(QStringLiteral("Select &All"), &dialog, [checkAll] { checkAll(true); });
    list->addAction(QStringLiteral("&Clear All"), &dialog, [checkAll] { checkAll(false); });
    // Called by hand, since the index was set before the signal was connected.
    fill(tables->currentIndex());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < listed.Count() && i < list->count(); ++i) {
        TDovQueryColumn *column = listed.GetItem(i);
        const bool checked = list->item(i)->checkState() == Qt::Checked;
        // Looked up again by table alias and expression, the same pair that set the tick.
        TDovQueryColumn *present =
            Statement->GetColumns()->FindColumn(column->GetTableAlias(), column->GetExpression());
        // Unticking hides a column that the statement holds but does not remove it; ticking shows
        // it again. A column not held is added only when ticked.
        if (present) {
            present->SetVisible(checked);
        } else if (checked) {
            // A name that another table's column has already gets a number.
            TDovQueryColumn *added = Statement->GetColumns()->Add();
            QString alias;
            added->MakeUniqueAlias(column->GetColumnAlias(), alias);
            // Assign runs before the two setters, so the unique alias and the visibility hold
            // whatever it copies. The listed column was marked not visible when the list was
            // filled, because the statement lacked it.
            added->Assign(column);
            added->SetColumnAlias(alias);
            added->SetVisible(true);
        }
    }
    return true;
}

// The panel works on a local copy, which is assigned back to Filter only after OK; on Cancel the
// copy is dropped.
bool EditQueryFilter(TDovQueryFilter *Filter)
{
    QDialog dialog(ActiveWindow());
    dialog.setWindowTitle(QStringLiteral("Edit Query Filter"));
    dialog.resize(600, 460);
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("edtName"));
    auto *description = new QLineEdit(&dialog);
    description->setObjectName(QStringLiteral("edtDescription"));
    form->addRow(QStringLiteral("Filter name:"), name);
    form->addRow(QStringLiteral("Description:"), description);
    layout->addLayout(form);
    TDovQueryFilter filter;
    // The panel finds its query through its source, so the copy needs the original's query.
    filter.SetQuery(Filter->GetQuery());
    filter.Assign(Filter);
    name->setText(filter.GetStatement()->GetName());
    description->setText(filter.GetStatement()->GetDescription());
    auto *panel = new TDovCustomExprPanel(&dialog);
    panel->setObjectName(QStringLiteral("ExprPanel"));
    // Set while the panel has no source, so the refresh it causes has nothing to build; the text
    // is built once, with parameters, on the next line.
    panel->SetShowParameters(true);
    panel->SetExprSource(&filter);
    layout->addWidget(panel, 1);
    AddButtons(&dialog, layout);
    bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        try {
            // Takes in text still open in the in-place editor; done after Assign, that last edit
            // would miss the original.
            panel->EndEdit(true, true);
            filter.GetStatement()->SetName(name->text());
            filter.GetStatement()->SetDescription(description->text());
            Filter->Assign(&filter);
        } catch (const Exception &error) {
            // The dialog has already closed by now, so after the message the caller gets false,
            // just as for Cancel.
            QMessageBox::critical(&dialog, QStringLiteral("Edit Query Filter"), error.Message());
            accepted = false;
        }
    }
    // The copy is declared after the dialog and so is destroyed before it, while the panel still
    // exists. The panel has to let go of it first, on every path out.
    panel->SetExprSource(nullptr);
    return accepted;
}

bool EditQueryParameter(TDovQueryOperand *Operand)
{
    QDialog dialog(ActiveWindow());
    dialog.setWindowTitle(QStringLiteral("Edit Parameter"));
    dialog.resize(380, 260);
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(Operand->GetName(), &dialog);
    name->setObjectName(QStringLiteral("edtName"));
    auto *type = new QComboBox(&dialog);
    type->setObjectName(QStringLiteral("cbValueType"));
    // The position in the box serves as the type's number, both when selecting and when reading it
    // back, so the types must count from 0 without gaps and be added in order.
    for (int i = vtUndefined; i <= vtBoolean; ++i)
        type->addItem(ValueTypeName(TDovValueType(i)));
    type->setCurrentIndex(int(Operand->GetValueType()));
    auto *lookup = new QPlainTextEdit(Operand->GetLookupContext(), &dialog);
    lookup->setObjectName(QStringLiteral("edtLookup"));
    lookup->setFont(CourierNew());
    form->addRow(QStringLiteral("Parameter:"), name);
    form->addRow(QStringLiteral("Value Type:"), type);
    form->addRow(QStringLiteral("SQL Expression:"), lookup);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A name of nothing but spaces counts as empty: the message appears and the dialog stays open
    // with its input. The lambda may capture locals by reference because exec runs within this
    // function.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (name->text().trimmed().isEmpty()) {
            QMessageBox::critical(&dialog, QStringLiteral("Edit Parameter"), SNameCannotBeEmpty);
            return;
        }
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Kept before SetName, since the owner is told the old name.
    const QString oldName = Operand->GetName();
    Operand->SetName(name->text());
    Operand->SetValueType(TDovValueType(type->currentIndex()));
    Operand->SetLookupContext(lookup->toPlainText());
    // Compares the name actually stored, with regard to case, so "Id" to "ID" counts as a rename.
    // An operand without an owner is renamed without notice to anyone.
    if (oldName != Operand->GetName())
        if (TDovQueryStatementOwner *owner = Operand->GetStatementOwner())
            owner->ParameterRenamed(Operand, oldName);
    return true;
}

// The functions are assigned as they are, so a change to one's parameters has to fit the hook of
// the same name. EditQueryParameter has no hook here.
void InstallQueryDialogs(TDovSchemaSQLBuilder *Builder)
{
    Builder->Dialogs.SelectQueryTable = SelectQueryTable;
    Builder->Dialogs.SelectQueryColumns = SelectQueryColumns;
    Builder->Dialogs.ShowQueryBuilder = ShowQueryBuilder;
    Builder->Dialogs.EditQueryFilter = EditQueryFilter;
}

// Reads the schema from the builder, so SetSchema has to come first. Without a profile the builder
// keeps the settings it has.
void ApplyEngineProfile(TDovSchemaSQLBuilder *Builder, const TDBEngineProfile *Profile)
{
    if (!Profile)
        return;
    Builder->SetQuoteChars(Profile->EncloseNames());
    Builder->SetStringForm(Profile->StringForm());
    // A schema that asks for quoted names has them quoted in its scripts, so
    // the engine knows them only so; otherwise only names that are no plain
    // identifiers are quoted.
    const TDatabaseSchema *schema = Builder->GetSchema();
    // An engine with no quote characters cannot quote names, whatever the schema asks. The other
    // branch clears the set, so a builder given a new profile keeps nothing from the former one.
    if (schema && schema->GetEncloseIdentifiersInQuotes() && !Profile->EncloseNames().isEmpty())
        Builder->SetDelimitIdentifiers(ditTableName | ditColumnName | ditColumnAlias);
    else
        Builder->SetDelimitIdentifiers({});
}

// Profile may be null, which leaves the builder's own quoting in place. The builder is given to
// the query last, when it is fully set up.
TDovSchemaSQLBuilder *CreateQueryBuilder(TDovQuery *Query, TDatabaseSchema *Schema,
                                         const TDBEngineProfile *Profile)
{
    auto *builder = new TDovSchemaSQLBuilder(Query);
    builder->SetSchema(Schema);
    InstallQueryDialogs(builder);
    ApplyEngineProfile(builder, Profile);
    Query->SetQueryBuilder(builder);
    return builder;
}

// SQL is written only when the result is true. The question comes after the dialog, so answering
// No keeps the caller's text but does not undo what the dialog did to Query.
bool BuildQuerySQL(QWidget *Parent, TDovQuery *Query, const QString &CurrentText, bool Modified,
                   QString &SQL)
{
    if (!ShowQueryBuilder(Query, nullptr))
        return false;
    // Asks only if there is text to lose: modified text of nothing but spaces or line breaks is
    // replaced without a question. Closing the box counts as No.
    if (Modified && !CurrentText.trimmed().isEmpty() &&
        QMessageBox::question(Parent, QStringLiteral("Confirmation"), SSQLTextChanged,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    SQL = Query->StatementSQL();
    return true;
}
