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
#include <iterator>

namespace {

// The rows: name, caption and category.
const char *const StatRowDefs[] = {
    "Tables=String(ReadOnly:True;Category:Schema Objects)",
    "Views=String(ReadOnly:True;Category:Schema Objects)",
    "StoredProcs=String(ReadOnly:True;Category:Schema Objects;DisplayName:Stored Procs)",
    "Domains=String(ReadOnly:True;Category:Schema Objects)",
    "Diagrams=String(ReadOnly:True;Category:Schema Objects)",
    "Relationships=String(ReadOnly:True;Category:Schema Objects)",
    "Enumerations=String(ReadOnly:True;Category:Schema Objects)",
    "Sequences=String(ReadOnly:True;Category:Schema Objects)",
    "CustomObjects=String(ReadOnly:True;Category:Schema Objects;DisplayName:Custom Objects)",
    "Fields=String(ReadOnly:True;Category:Table Objects)",
    "Indices=String(ReadOnly:True;Category:Table Objects)",
    "Triggers=String(ReadOnly:True;Category:Table Objects)",
    "Constraints=String(ReadOnly:True;Category:Table Objects)",
    "CheckPoints=String(ReadOnly:True;Category:History;DisplayName:Checkpoints)",
    "Updates=String(ReadOnly:True;Category:History)"};

bool HasRow(const char *Name)
{
    const QByteArray prefix = QByteArray(Name) + '=';
    return std::any_of(std::begin(StatRowDefs), std::end(StatRowDefs),
                       [&prefix](const char *Row) { return QByteArray(Row).startsWith(prefix); });
}

} // namespace

TfrmStatistics::TfrmStatistics(QWidget *Parent)
    : QDialog(Parent), FPropsOwner(std::make_unique<TComponent>(nullptr))
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(SStatisticsCaption);
    FRows = new TDovProperties(FPropsOwner.get());
    TStringList rows;
    for (const char *line : StatRowDefs)
        rows.Add(QString::fromLatin1(line));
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
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFixedSize(300, 420);
}

TfrmStatistics::~TfrmStatistics() = default;

void TfrmStatistics::Fill(TdmSchema *Module)
{
    FStatView->LoadProperties(nullptr, FRows);
    TDatabaseSchema *schema = Module->DatabaseSchema();
    TDiagram *diagram = Module->Diagram();
    const auto set = [this](const char *Name, int Count) {
        FStatView->UpdateValue(QString::fromLatin1(Name), Format(QStringLiteral("%6d"), {Count}),
                               0);
    };
    int tables = 0;
    int views = 0;
    int fields = 0;
    int indices = 0;
    int triggers = 0;
    int constraints = 0;
    TTableDefinitions *tableDefs = schema->GetTableDefs();
    for (int i = 0; i < tableDefs->Count(); ++i) {
        const TTableDefinition *table = tableDefs->GetItem(i);
        ++(table->GetIsView() ? views : tables);
        fields += table->GetFieldDefs()->Count();
        indices += table->GetIndexDefs()->Count();
        triggers += table->GetTriggers()->Count();
        constraints += table->GetConstraints()->Count();
    }
    set("Tables", tables);
    set("Views", views);
    set("Diagrams", diagram ? diagram->PageCount() : 0);
    set("Fields", fields);
    set("Indices", indices);
    set("Triggers", triggers);
    set("Constraints", constraints);
    set("CheckPoints", diagram ? GetVersionHistory(diagram)->GetVersionCount() : 0);
    // The other kinds of the schema's root have rows named as their
    // collections; tables and views are counted above, apart.
    for (const TSchemaObjectKind &kind : SchemaObjectKinds())
        if (HasRow(kind.PropertyName))
            set(kind.PropertyName, kind.Collection(schema)->Count());
}

void ShowStatistics(TdmSchema *Module, QWidget *Parent)
{
    TfrmStatistics dialog(Parent);
    dialog.Fill(Module);
    if (const QScreen *screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}

QAction *CreateStatisticsCommand(QWidget *Window, TdmSchema *Module)
{
    auto *action = new QAction(QStringLiteral("Schema Statistics"), Window);
    action->setObjectName(QStringLiteral("actStatistics"));
    QObject::connect(action, &QAction::triggered, Window,
                     [Window, Module] { ShowStatistics(Module, Window); });
    return action;
}
