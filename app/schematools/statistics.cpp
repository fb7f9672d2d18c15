/*
 * Shows a dialog that counts the objects of the open schema and diagram, grouped by category. The
 * constructor turns the kinds listed for statistics, plus two rows of its own, into property
 * definitions; Fill loads them and writes one count into each row by name. Both sides must
 * therefore form the names alike, through RowName or the literals of OwnRows. ShowStatistics
 * builds a new dialog each time, so the counts are taken afresh.
 */
#include "app/schematools/statistics.h"

#include "app/document/document.h"
#include "diagram/document/diagram.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/versionhistory.h"
#include "tools/versions/checkpoints.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row before it becomes a definition text. Name is the key that Fill writes to, Caption is what
// the user reads, and Order serves only for sorting.
struct TStatRow
{
    int Order;
    QString Name;
    QString Caption;
    QString Category;
};

// The rows that are not kinds of objects, placed among the kinds' rows by
// their order.
QList<TStatRow> OwnRows()
{
    // Fill repeats these two names as literals, so a change here must be made there too.
    return {{4, QStringLiteral("Diagrams"), QStringLiteral("Diagrams"),
             QStringLiteral("Schema Objects")},
            {13, QStringLiteral("CheckPoints"), QStringLiteral("Checkpoints"),
             QStringLiteral("History")}};
}

// A kind's row is named as its caption without spaces.
QString RowName(const TListedObjectKind &Kind)
{
    return QString(Kind.Places[sklStatistics].Caption).remove(u' ');
}

// Serves both schema kinds and table part kinds; TKind must have Places and be accepted by RowName
// as a TListedObjectKind.
template <class TKind> void AddKindRows(QList<TStatRow> &Rows, const QList<const TKind *> &Kinds)
{
    for (const TKind *kind : Kinds) {
        const TSchemaKindPlace &place = kind->Places[sklStatistics];
        Rows.append({place.Order, RowName(*kind), place.Caption, place.Group});
    }
}

// Adds the definitions of all rows to Defs: name, caption and category.
void AddRowDefs(TStringList &Defs)
{
    QList<TStatRow> rows = OwnRows();
    AddKindRows(rows, SchemaKindsOfList(sklStatistics));
    AddKindRows(rows, TablePartKindsOfList(sklStatistics));
    // The stable sort keeps rows of equal order as they were added: own rows, schema kinds, then
    // table parts.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TStatRow &A, const TStatRow &B) { return A.Order < B.Order; });
    for (const TStatRow &row : rows) {
        QString def = row.Name + QStringLiteral("=String(ReadOnly:True;Category:") + row.Category;
        // A caption "Foreign Keys" has the row name "ForeignKeys" and needs a DisplayName to keep
        // its space; a one-word caption equals its name and needs none.
        if (row.Caption != row.Name)
            def += QStringLiteral(";DisplayName:") + row.Caption;
        Defs.Add(def + u')');
    }
}

} // namespace

TfrmStatistics::TfrmStatistics(QWidget *Parent)
    : QDialog(Parent), FPropsOwner(std::make_unique<TComponent>(nullptr))
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(SStatisticsCaption);
    FRows = new TDovProperties(FPropsOwner.get());
    TStringList rows;
    AddRowDefs(rows);
    FRows->SetPropDefs(&rows);

    auto *layout = new QVBoxLayout(this);
    FStatView = new TDovObjectView(this);
    FStatView->setObjectName(QStringLiteral("ovStat"));
    FStatView->SetByCategory(true);
    FStatView->SetAutoBuildCategories(true);
    FStatView->SetShowReadOnlyProps(true);
    FStatView->SetNameColWidth(150);
    FStatView->SetReadOnly(true);
    layout->addWidget(FStatView);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Qt gives the Close button the reject role, so rejected is the signal it sends.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFixedSize(300, 420);
}

// Defined where TComponent is a complete type, which deleting it through the unique_ptr requires.
TfrmStatistics::~TfrmStatistics() = default;

void TfrmStatistics::Fill(TdmSchema *Module)
{
    // No object stands behind the rows; their values come from UpdateValue. The rows must be
    // loaded before the first count is set.
    FStatView->LoadProperties(nullptr, FRows);
    TDatabaseSchema *schema = Module->DatabaseSchema();
    // May be null, in which case the diagram and checkpoint rows show 0.
    TDiagram *diagram = Module->Diagram();
    const auto set = [this](const QString &Name, int Count) {
        // Padded to six places, so 42 gets four leading blanks and short numbers line up on the
        // right.
        FStatView->UpdateValue(Name, Format(QStringLiteral("%6d"), {Count}), 0);
    };
    // Views are tables: tables and views are counted apart, and the parts of
    // both are counted; the other kinds count their collections.
    int tables = 0;
    int views = 0;
    const QList<const TTablePartKind *> parts = TablePartKindsOfList(sklStatistics);
    // Entry p is the sum for parts[p] over tables and views together.
    QList<int> partCounts(parts.size(), 0);
    TTableDefinitions *tableDefs = schema->GetTableDefs();
    for (int i = 0; i < tableDefs->Count(); ++i) {
        const TTableDefinition *table = tableDefs->GetItem(i);
        // The conditional picks the variable itself, so exactly one counter grows for each
        // definition.
        ++(table->GetIsView() ? views : tables);
        for (qsizetype p = 0; p < parts.size(); ++p)
            partCounts[p] += parts[p]->Collection(table)->Count();
    }
    set(QStringLiteral("Diagrams"), diagram ? diagram->PageCount() : 0);
    set(QStringLiteral("CheckPoints"), diagram ? GetVersionHistory(diagram)->GetVersionCount() : 0);
    for (qsizetype p = 0; p < parts.size(); ++p)
        set(RowName(*parts[p]), partCounts[p]);
    for (const TSchemaObjectKind *kind : SchemaKindsOfList(sklStatistics)) {
        int count = kind->Collection(schema)->Count();
        // Views are held among the table definitions, so the collection's count would mix the two.
        // With three tables and two views the rows get 3 and 2 from the loop above.
        if (kind->ItemClass == &TTableDefinition::staticMetaObject)
            count = tables;
        else if (kind->ItemClass == &TViewDefinition::staticMetaObject)
            count = views;
        set(RowName(*kind), count);
    }
}

void ShowStatistics(TdmSchema *Module, QWidget *Parent)
{
    TfrmStatistics dialog(Parent);
    dialog.Fill(Module);
    // Centring before the dialog is shown works because the constructor has fixed its size.
    // Without a screen the position is left to Qt.
    if (const QScreen *screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    // Blocks until the dialog is closed, so the counts must be filled in beforehand.
    dialog.exec();
}

QAction *CreateStatisticsCommand(QWidget *Window, TdmSchema *Module)
{
    auto *action = new QAction(QStringLiteral("Schema Statistics"), Window);
    action->setObjectName(QStringLiteral("actStatistics"));
    // Window is the connection's context as well as the action's parent, so the connection ends
    // with it. Module is held as a plain pointer and must live as long as the action can be
    // triggered.
    QObject::connect(action, &QAction::triggered, Window,
                     [Window, Module] { ShowStatistics(Module, Window); });
    return action;
}
