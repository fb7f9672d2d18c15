/*
 * Edits one connection entry in a modal dialog, working on the widgets and writing to the entry
 * only when OK passes all checks. SetDatabase must run before the dialog is accepted, as it
 * supplies the entry that ApplyChanges writes to. The chosen adapter decides which parameters the
 * table shows, and UpdateParams merges the values already there into that adapter's list. The two
 * free functions at the end wrap the dialog: one edits an existing entry, the other creates or
 * clones one and hands it to the shared list.
 */
#include "app/connections/editdatabase.h"

#include "app/common/fillers.h"
#include "app/common/helpfile.h"
#include "app/connections/passwordmask.h"
#include "app/document/document.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "ui/controls/combo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The value column: a password row shows a mask and is typed into a
// password field; the text itself is the item's edit role.
class TParamValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The parameter's name is in column 0 of the same row, so the value cell looks sideways to
    // learn whether it holds a password.
    static bool IsPasswordRow(const QModelIndex &Index)
    {
        return IsPasswordName(Index.siblingAtColumn(0).data().toString());
    }
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // Only the painted text is replaced. The fixed name "Password" makes ShownParamValue mask
        // the value whatever the row's own name is, and the item keeps the real text for
        // ParamLines.
        if (IsPasswordRow(Index))
            Option->text = ShownParamValue(QStringLiteral("Password"), Option->text);
    }
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && IsPasswordRow(Index))
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

} // namespace

TfrmEditDatabase::TfrmEditDatabase(QWidget *parent) : QDialog(parent)
{
    TStringList adapters;
    GetDBAdapterList(&adapters, true);
    for (int i = 0; i < adapters.Count(); ++i)
        FAdapters.append(adapters.Strings(i));
    // Without adapters the dialog could offer no choice, so construction fails here and the
    // exception reaches the code that wanted to open it.
    if (FAdapters.isEmpty())
        throw Exception(SNoAdapters);
    // Sorting has to come before the buttons are made, because a button's id is its adapter's
    // index in FAdapters and is used as such throughout.
    FAdapters.sort(Qt::CaseInsensitive);

    setWindowTitle(QStringLiteral("Database Connection Properties"));
    auto *layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    layout->addWidget(FPages);

    auto *general = new QWidget(FPages);
    auto *form = new QFormLayout(general);
    FName = new QLineEdit(general);
    form->addRow(QStringLiteral("Database Name:"), FName);
    FAdapterBox = new QGroupBox(QStringLiteral(" Database Adapter"), general);
    auto *grid = new QGridLayout(FAdapterBox);
    FAdapterButtons = new QButtonGroup(this);
    // More than four adapters are laid out in two columns. With five, index 3 lands in row 1,
    // column 1, and index 4 in row 2, column 0.
    const int columns = FAdapters.size() > 4 ? 2 : 1;
    for (int i = 0; i < FAdapters.size(); ++i) {
        auto *button = new QRadioButton(FAdapters[i], FAdapterBox);
        FAdapterButtons->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    form->addRow(FAdapterBox);
    form->addRow(NewAdapterDownloadLink(general));
    FEngine = NewAutoWidthCombobox(general);
    form->addRow(QStringLiteral("Database:"), FEngine);
    auto *connectionRow = new QHBoxLayout();
    FConnection = new QLineEdit(general);
    auto *build = new QPushButton(QStringLiteral("&Build..."), general);
    connectionRow->addWidget(FConnection);
    connectionRow->addWidget(build);
    form->addRow(QStringLiteral("Connection String:"), connectionRow);
    FPages->addTab(general, QStringLiteral("General"));

    auto *parameters = new QWidget(FPages);
    auto *paramLayout = new QVBoxLayout(parameters);
    FParams = new QTableWidget(0, 2, parameters);
    FParams->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    FParams->horizontalHeader()->setStretchLastSection(true);
    FParams->verticalHeader()->hide();
    FParams->setItemDelegateForColumn(1, new TParamValueDelegate(FParams));
    paramLayout->addWidget(FParams);
    paramLayout->addWidget(new QLabel(QStringLiteral("SQL Scripts - On Open:"), parameters));
    FOnOpen = new QPlainTextEdit(parameters);
    paramLayout->addWidget(FOnOpen);
    paramLayout->addWidget(new QLabel(QStringLiteral("SQL Scripts - On Close:"), parameters));
    FOnClose = new QPlainTextEdit(parameters);
    paramLayout->addWidget(FOnClose);
    FPages->addTab(parameters, QStringLiteral("Parameters"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *test = buttons->addButton(QStringLiteral("&Test"), QDialogButtonBox::ActionRole);
    AddHelpButton(buttons);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEditDatabase::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmEditDatabase::reject);
    connect(test, &QPushButton::clicked, this, &TfrmEditDatabase::TestConnection);
    connect(build, &QPushButton::clicked, this, &TfrmEditDatabase::BuildConnectionString);
    connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
        // Index 1 is the Parameters page. Its table is brought up to date when the page is opened,
        // not at each click on an adapter button.
        if (Index == 1)
            UpdateParams();
    });
}

TfrmEditDatabase::~TfrmEditDatabase() = default;

void TfrmEditDatabase::ShowMessage(const QString &Text, bool Error)
{
    if (OnMessage)
        OnMessage(Text, Error);
    else if (Error)
        QMessageBox::critical(this, windowTitle(), Text);
    else
        QMessageBox::information(this, windowTitle(), Text);
}

QString TfrmEditDatabase::SelectedAdapter() const
{
    const int index = FAdapterButtons->checkedId();
    return index >= 0 ? FAdapters[index] : QString();
}

// Checks the button of the named adapter, ignoring case. An unknown name selects the first
// adapter, so some button is checked after this call.
void TfrmEditDatabase::SelectAdapter(const QString &Name)
{
    int index = 0;
    for (int i = 0; i < FAdapters.size(); ++i)
        if (FAdapters[i].compare(Name, Qt::CaseInsensitive) == 0)
            index = i;
    FAdapterButtons->button(index)->setChecked(true);
}

// Refills the table from "name=value" lines, splitting at the first equals sign: "Options=a=b"
// gives the name "Options" and the value "a=b". A line without the sign gets an empty value, and
// one with a blank name is dropped.
void TfrmEditDatabase::FillParams(const QStringList &Lines)
{
    FParams->setRowCount(0);
    for (const QString &line : Lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        if (name.trimmed().isEmpty())
            continue;
        const int row = FParams->rowCount();
        FParams->insertRow(row);
        auto *nameItem = new QTableWidgetItem(name);
        // Names are fixed because the adapter dictates them; only the values can be typed.
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        FParams->setItem(row, 0, nameItem);
        FParams->setItem(row, 1,
                         new QTableWidgetItem(equals < 0 ? QString() : line.mid(equals + 1)));
    }
}

// Turns the table back into lines. It relies on FillParams having put an item in both cells of
// each row, and a parameter without a value comes out as "name=".
QStringList TfrmEditDatabase::ParamLines() const
{
    QStringList lines;
    for (int row = 0; row < FParams->rowCount(); ++row)
        lines.append(FParams->item(row, 0)->text() + QLatin1Char('=') +
                     FParams->item(row, 1)->text());
    return lines;
}

// Changes the value of an existing row, ignoring case in the name. A name that is not in the table
// is ignored and adds no row.
void TfrmEditDatabase::SetParamValue(const QString &Name, const QString &Value)
{
    for (int row = 0; row < FParams->rowCount(); ++row)
        if (FParams->item(row, 0)->text().compare(Name, Qt::CaseInsensitive) == 0)
            FParams->item(row, 1)->setText(Value);
}

void TfrmEditDatabase::SetDatabase(TDovDatabaseDescription *Database)
{
    FDatabase = Database;
    // Forgetting the last merge makes UpdateParams below do its work even if this entry uses the
    // same adapter as the one shown before.
    FMergedAdapter = -1;
    FName->setText(Database->DatabaseName);
    SelectAdapter(Database->AdapterName);
    FillEngineProfileCombo(FEngine, Database->TargetDB);
    FConnection->setText(Database->ConnectionString);
    QStringList lines;
    for (int i = 0; i < Database->Params()->Count(); ++i)
        lines.append(Database->Params()->Strings(i));
    // The entry's own values must be in the table before UpdateParams runs, because the merge
    // takes its old values from there.
    FillParams(lines);
    FOnOpen->setPlainText(Database->AfterOpenScript());
    FOnClose->setPlainText(Database->BeforeCloseScript());
    UpdateParams();
}

// Rebuilds the table with the parameter names of the chosen adapter, keeping values whose names
// match. With old lines "User=ann" and "Port=1" and adapter names Server and User, the result is
// "Server=" and "User=ann", and Port is gone. Nothing happens while the adapter is the one merged
// last.
void TfrmEditDatabase::UpdateParams()
{
    const int adapter = FAdapterButtons->checkedId();
    if (adapter < 0 || adapter == FMergedAdapter)
        return;
    FMergedAdapter = adapter;
    QString defaults;
    GetDBAdapter(FAdapters[adapter])->GetDefaultParams(defaults);
    TStringList names;
    names.SetCommaText(defaults);
    const QStringList old = ParamLines();
    QStringList lines;
    for (int i = 0; i < names.Count(); ++i) {
        // A default may come as a bare name or as "name=value". Only the name is used here, so a
        // parameter new to the table starts out blank.
        const QString name = names.Names(i).isEmpty() ? names.Strings(i) : names.Names(i);
        QString value;
        for (const QString &line : old)
            if (line.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0)
                value = line.section(QLatin1Char('='), 1);
        lines.append(name + QLatin1Char('=') + value);
    }
    FillParams(lines);
}

void TfrmEditDatabase::BuildConnectionString()
{
    QString text = FConnection->text();
    // The adapter edits the text in place and returns whether to use it. On false the field keeps
    // what it had.
    if (GetDBAdapter(SelectedAdapter())->BuildConnectionString(text)) {
        FConnection->setText(text);
        UpdateParams();
    }
}

// Tries to connect with what the widgets hold now, so unsaved edits are tested and the entry
// itself is not touched.
void TfrmEditDatabase::TestConnection()
{
    try {
        const auto adapter = GetDBAdapter(SelectedAdapter());
        TStringList params;
        for (const QString &line : ParamLines())
            params.Add(line);
        const int handle = adapter->OpenConnection(FName->text(), SelectedAdapter(),
                                                   FConnection->text(), params.CommaText());
        // The destructor closes the connection however the block is left. After a success that is
        // once the message has been dismissed; after an exception it is before the error is shown.
        // The shared pointer keeps the adapter alive until then.
        struct TClose
        {
            std::shared_ptr<IDovOrvaneAdapter> Adapter;
            int Handle;
            ~TClose() { Adapter->CloseConnection(Handle); }
        } close{adapter, handle};
        // An adapter can also report failure by returning 0 instead of throwing, and this turns
        // that into the same error path.
        if (handle == 0)
            throw Exception(Format(SUnableToOpenConnection, {FName->text()}));
        ShowMessage(STestSucceeded, false);
    } catch (const Exception &e) {
        ShowMessage(e.Message(), true);
    }
}

// Checks everything first and writes afterwards, so an exception from a check leaves the entry
// exactly as it was.
void TfrmEditDatabase::ApplyChanges()
{
    // The adapter may have been changed without the Parameters page being opened since. Merging
    // here keeps the old adapter's parameters from being saved with the new one.
    UpdateParams();
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        throw Exception(SNoDatabaseName);
    const QString engine = GetSelectedEngineName(FEngine, false);
    if (engine.isEmpty())
        throw Exception(SNoDatabaseType);
    const TDovDatabases &list = DatabaseDescriptions();
    // Names must be unique regardless of case: with "Sales" in the list, " sales " is trimmed and
    // refused. The entry being edited is skipped, or it could not keep its own name.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i) != FDatabase &&
            list.Items(i)->DatabaseName.compare(name, Qt::CaseInsensitive) == 0)
            throw Exception(SDatabaseExists.arg(name));
    FDatabase->TargetDB = engine;
    FDatabase->AdapterName = SelectedAdapter();
    FDatabase->DatabaseName = name;
    FDatabase->ConnectionString = FConnection->text();
    FDatabase->SetAfterOpenScript(FOnOpen->toPlainText());
    FDatabase->SetBeforeCloseScript(FOnClose->toPlainText());
    FDatabase->Params()->Clear();
    for (const QString &line : ParamLines())
        FDatabase->Params()->Add(line);
}

// A failed check shows its message and returns without calling the base method, so the dialog
// stays open with the input intact.
void TfrmEditDatabase::accept()
{
    try {
        ApplyChanges();
    } catch (const Exception &e) {
        ShowMessage(e.Message(), true);
        return;
    }
    QDialog::accept();
}

// Returns true only when the changes were written to the entry. Saving the list is left to the
// caller.
bool EditDatabaseConnection(TDovDatabaseDescription *Database, QWidget *Parent)
{
    TfrmEditDatabase dialog(Parent);
    dialog.SetDatabase(Database);
    return dialog.exec() == QDialog::Accepted;
}

// Returns the new entry, which the shared list then owns, or null when the dialog is cancelled; in
// that case the unfinished entry is freed here.
TDovDatabaseDescription *CreateDatabaseConnection(QWidget *Parent, TDovDatabaseDescription *Source)
{
    auto entry = std::make_unique<TDovDatabaseDescription>();
    if (Source) {
        entry->Assign(Source);
        // The name is changed after Assign so that the clone does not start out clashing with its
        // source. If "Sales Clone" exists already, the dialog refuses that name until another is
        // typed.
        entry->DatabaseName = Source->DatabaseName + QStringLiteral(" Clone");
    }
    if (!EditDatabaseConnection(entry.get(), Parent))
        return nullptr;
    TDovDatabaseDescription *added = DatabaseDescriptions().Add(std::move(entry));
    // Without a schema module the entry is still added to the list, but it is neither watched for
    // changes nor saved.
    if (dmSchema()) {
        dmSchema()->WatchDatabase(added);
        dmSchema()->SaveDatabases();
    }
    return added;
}
