/*
 * Edits the document's schema through grids, a memo and a list, which LoadFromObject fills and
 * SaveToObject writes back. Default values travel as text: the document's property sets are dumped
 * into FDefaultLines, one kind at a time is unpacked into FTempProps for the grid, and edits are
 * folded back into the lines before another kind is shown or the page is saved. FLoading mutes the
 * tab and list handlers while code changes those widgets. Leaving a tab after another target was
 * chosen saves the page first, because the defaults shown depend on the target stored in the
 * schema.
 */
#include "app/pages/objects/schemaprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/pages/pagecommon.h"
#include "app/schematools/schematest.h"

#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/objects/component.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"
#include "ui/props/propstrings.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The first two must match row names in SchemaRowDefs, since rows are read and written by name.
// SqlFieldType is looked for in the default values of a kind, where it may be absent.
const QString SSchemaNameRow = QStringLiteral("Name");
const QString STargetDBRow = QStringLiteral("TargetDB");
const QString SSqlFieldTypeRow = QStringLiteral("SqlFieldType");

// The rows of the schema's own properties.
const char *const SchemaRowDefs[] = {
    "Name=String(Category:Origin;Key:True)",
    "SchemaID=String(ReadOnly:True;Category:Origin;DisplayName:Schema ID)",
    "Version=String(ReadOnly:True;Category:Version Control)",
    "TargetDB=String(EditStyle:List;Key:True;Category:Generate SQL;DisplayName:Target DB)",
    "Author=String(Category:Description)", "Company=String(Category:Description)",
    "Copyright=String(Category:Description)",
    // A row cannot stand in a category of its own name.
    "Description=String(EditStyle:Dialog;Category:Origin)",
    "EncloseInQuotes=Enum(Values:True,False;Nullable:False;Category:Generate SQL;"
    "DisplayName:Enclose In Quotes)",
    "SysTable=String(Category:Version Control;DisplayName:System Table)"};

TDovObjectView *NewView(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *view = new TDovObjectView(Parent);
    view->setObjectName(QString::fromLatin1(Name));
    view->SetCaption(Caption);
    view->SetNameColWidth(150);
    // The views edit value sets of their own, with no object behind them,
    // and stay editable all the same.
    view->SetDesignReadOnly(true);
    return view;
}

QWidget *NewTab(QTabWidget *Tabs, const char *Name, const QString &Caption)
{
    auto *tab = new QWidget(Tabs);
    tab->setObjectName(QString::fromLatin1(Name));
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    Tabs->addTab(tab, Caption);
    return tab;
}

} // namespace

// The two property sets belong to FPropsOwner and not to the widget tree, so their lifetime ends
// with this object's members. The grids only show them, which is why the destructor has to detach
// the grids.
TfrmSchemaProps::TfrmSchemaProps(QWidget *Parent)
    : TDovEditorForm(Parent), FPropsOwner(std::make_unique<TComponent>(nullptr))
{
    setObjectName(QStringLiteral("frmSchemaProps"));
    setWindowTitle(QStringLiteral("Schema Properties"));
    FSchemaRows = new TDovProperties(FPropsOwner.get());
    TStringList rows;
    for (const char *line : SchemaRowDefs)
        rows.Add(QString::fromLatin1(line));
    FSchemaRows->SetPropDefs(&rows);
    FTempProps = new TDovProperties(FPropsOwner.get());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pSchemaProps"));
    layout->addWidget(FTabs);

    QWidget *tab = NewTab(FTabs, "tsSchemaProperties", QStringLiteral("Schema Properties"));
    FSchemaView = NewView(tab, "ovSchemaProps", QStringLiteral("Schema Properties"));
    FSchemaView->SetByCategory(true);
    FSchemaView->SetAutoBuildCategories(true);
    FSchemaView->SetShowReadOnlyProps(true);
    tab->layout()->addWidget(FSchemaView);

    tab = NewTab(FTabs, "tsDefaultValues", QStringLiteral("Default Values"));
    auto *splitter = new QSplitter(Qt::Horizontal, tab);
    FKinds = new QListWidget(splitter);
    FKinds->setObjectName(QStringLiteral("lbSchemaObjects"));
    FDefaultsView = NewView(splitter, "ovDefaultProps", QStringLiteral("Default Values"));
    FDefaultsView->SetByCategory(true);
    FDefaultsView->SetAutoBuildCategories(true);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 400});
    tab->layout()->addWidget(splitter);
    // FillKinds clears and refills this list under FLoading, so those row changes load nothing.
    // Row is -1 when no row is current.
    connect(FKinds, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FLoading && Row >= 0)
            RunCommand(this, [this, Row] { ShowDefaults(Row); });
    });

    tab = NewTab(FTabs, "tsCustomProps", QStringLiteral("Custom Properties"));
    auto *memo = new QPlainTextEdit(tab);
    memo->setObjectName(QStringLiteral("edtCustomProps"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FCustomProps = memo;
    tab->layout()->addWidget(memo);

    tab = NewTab(FTabs, "tsNames", QStringLiteral("Name Templates"));
    FNamingView = NewView(tab, "ovNaming", QStringLiteral("Name Templates"));
    FNamingHint = new QLabel(tab);
    FNamingHint->setObjectName(QStringLiteral("lblHint"));
    FNamingHint->setWordWrap(true);
    FNamingHint->setMinimumHeight(40);
    FNamingHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tab->layout()->addWidget(FNamingView);
    tab->layout()->addWidget(FNamingHint);
    // The hint follows the current row of the grid. The index is checked against the visible rows
    // because the grid can have no current row, in which case the label is emptied.
    FNamingView->OnCurCellChanged = [this](TDovGridView *) {
        const int index = FNamingView->CurRow();
        const auto &rows = FNamingView->Props()->VisibleItems();
        const auto *row = index >= 0 && index < rows.size()
                              ? static_cast<const TDovPropItem *>(rows.at(index))
                              : nullptr;
        FNamingHint->setText(row ? row->Hint() : QString());
    };

    // Connected only after the tabs exist: a QTabWidget signals currentChanged when its first tab
    // is added, and TabChanged would then use widgets not yet created.
    connect(FTabs, &QTabWidget::currentChanged, this, [this](int Index) { TabChanged(Index); });

    FSetAsDefault = new QAction(QStringLiteral("Set as Default"), this);
    FSetAsDefault->setObjectName(QStringLiteral("actSetAsDefault"));
    connect(FSetAsDefault, &QAction::triggered, this,
            [this] { RunCommand(this, [this] { SetAsDefault(); }); });
    setFocusProxy(FSchemaView);
}

// Members are destroyed before the QWidget base deletes its child widgets, so FPropsOwner frees
// the sets while the grids still exist. Without the detaching here the grids would be left holding
// freed sets. The callback is cleared first so that emptying the naming grid cannot run it.
TfrmSchemaProps::~TfrmSchemaProps()
{
    // The views let go of the sets before the sets go.
    FNamingView->OnCurCellChanged = nullptr;
    FSchemaView->LoadProperties(nullptr, nullptr);
    FDefaultsView->LoadProperties(nullptr, nullptr);
    FNamingView->LoadProperties(nullptr, nullptr);
}

// Compares for the exact class; a class derived from the schema's is not accepted.
bool TfrmSchemaProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass == &TDatabaseSchema::staticMetaObject;
}

TDatabaseSchema *TfrmSchemaProps::Schema() const
{
    return dmSchema() ? dmSchema()->DatabaseSchema() : nullptr;
}

int TfrmSchemaProps::GetImageIndex()
{
    return aiSchemaTree;
}

QAction *TfrmSchemaProps::GetAction(const QString &Name, QAction *)
{
    return Name == SActionSetAsDefault ? FSetAsDefault : nullptr;
}

// FDefaultsKept is needed beside the grid's own flag: ShowDefaults clears that flag for each kind
// it shows, though edits of an earlier kind may still wait in FDefaultLines.
bool TfrmSchemaProps::GetModified()
{
    return FCustomProps->document()->isModified() || FDefaultsKept ||
           FDefaultsView->GetModified() || FSchemaView->GetModified() || FNamingView->GetModified();
}

void TfrmSchemaProps::ClearModified()
{
    FCustomProps->document()->setModified(false);
    FDefaultsKept = false;
    FDefaultsView->SetModified(false);
    FSchemaView->SetModified(false);
    FNamingView->SetModified(false);
}

// Rebuilds the kind list and overwrites FDefaultLines from the document's property sets. Edits
// still waiting in the lines are lost, so callers either load afresh or save first. Each item
// carries its property set as a QObject pointer for ShowDefaults. Clearing FShownSet keeps what
// the grid still shows from being folded into the new lines.
void TfrmSchemaProps::FillKinds()
{
    TStringList names;
    dmSchema()->PropertySets()->GetNames(&names, true);
    FKinds->clear();
    for (int i = 0; i < names.Count(); ++i) {
        auto *item = new QListWidgetItem(names.Strings(i), FKinds);
        item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(names.Objects(i)));
    }
    dmSchema()->PropertySets()->SaveDefaults(&FDefaultLines);
    FShownSet = nullptr;
}

void TfrmSchemaProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TDatabaseSchema *schema = Schema();
    if (!schema)
        return;
    // Held until the method returns, so that resetting the tab and refilling the list do not start
    // a save or load defaults halfway through.
    const QScopedValueRollback loading(FLoading, true);
    setWindowTitle(SSchemaPropsCaption.arg(schema->GetSchemaName()));
    FRememberedTarget = schema->GetTargetDB();
    FShownSet = nullptr;
    FCustomProps->setPlainText(schema->GetCustomProps()->ToStringList().join(u'\n'));
    FillKinds();
    FDefaultsView->LoadProperties(nullptr, nullptr);
    FTabs->setCurrentIndex(0);
    FTabIndex = 0;

    FSchemaView->LoadProperties(nullptr, FSchemaRows);
    const auto set = [this](const QString &Name, const QString &Value) {
        FSchemaView->UpdateValue(Name, Value, 0);
    };
    set(SSchemaNameRow, schema->GetSchemaName());
    set(QStringLiteral("SchemaID"), schema->GetSchemaGUID());
    set(QStringLiteral("Version"), schema->GetVersionLabel());
    // The row offers and holds display names, while the schema stores an engine name. Loading
    // translates one way through FindEngineProfile, and SaveToObject and TabChanging go back
    // through FindEngineProfileByTitle. A target with no profile leaves the row empty, and saving
    // then asks for a choice.
    TStringList titles;
    GetEngineProfileNames(&titles, true);
    titles.SetSorted(true);
    if (TDovPropItem *row = FSchemaView->Props()->FindItem(STargetDBRow))
        row->SetValueList(titles.ToStringList());
    const TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB());
    set(STargetDBRow, profile ? profile->GetDisplayName() : QString());
    set(QStringLiteral("Author"), schema->GetAuthor());
    set(QStringLiteral("Company"), schema->GetCompanyName());
    set(QStringLiteral("Copyright"), schema->GetLegalCopyright());
    set(QStringLiteral("Description"), schema->GetDescription());
    set(QStringLiteral("EncloseInQuotes"),
        schema->GetEncloseIdentifiersInQuotes() ? QStringLiteral("True") : QStringLiteral("False"));
    set(QStringLiteral("SysTable"), schema->GetSystemTableName());
    // The values just filled in are not the user's edits. ClearModified resets the grid as a
    // whole, so the rows are reset one by one here.
    for (int i = 0; i < FSchemaView->Props()->Count(); ++i)
        FSchemaView->Props()->GetRow(i)->SetModified(false);

    FNamingView->LoadProperties(nullptr, dmSchema()->NamingProps());
    ClearModified();
}

// Replaces the line of the shown class in FDefaultLines with the grid's values. Does nothing when
// no kind is shown or nothing was edited, so it can be called before every switch and every save.
void TfrmSchemaProps::KeepShownDefaults()
{
    if (FShownSet && FDefaultsView->Modified()) {
        ReplaceClassLine(&FDefaultLines, FDefaultsView->GetValuesText(false),
                         FShownSet->GetObjClass());
        FDefaultsKept = true;
    }
}

// Rebuilds FTempProps for the chosen kind in a fixed order: keep the edits of the previous kind,
// detach the grid, take the class and its definitions, merge the custom ones, then apply the
// stored line. The line comes last so that its values find the custom rows already defined. An
// index without an item is ignored.
void TfrmSchemaProps::ShowDefaults(int Index)
{
    auto *set = qobject_cast<TDovProperties *>(
        FKinds->item(Index) ? FKinds->item(Index)->data(Qt::UserRole).value<QObject *>() : nullptr);
    if (!set)
        return;
    KeepShownDefaults();
    FDefaultsView->LoadProperties(nullptr, nullptr);
    FTempProps->SetObjClass(set->GetObjClass());
    FTempProps->SetPropDefs(set->GetPropDefs());
    FTempProps->Loaded();
    // The custom definitions as typed, before they are saved.
    TStringList typed;
    typed.SetText(FCustomProps->toPlainText());
    FTempProps->MergeDefs(&typed, true);
    FTempProps->SetDefaultsText(FindClassLine(&FDefaultLines, set->GetObjClass()), true);
    FDefaultsView->LoadProperties(nullptr, FTempProps);
    // The choices come from the target stored in the schema, not from the one picked in the grid.
    // They agree when this tab is opened because TabChanging has saved a changed target by then.
    if (TDovPropItem *row = FDefaultsView->Props()->FindItem(SSqlFieldTypeRow)) {
        TStringList types;
        if (const TEngineProfilePtr profile = FindEngineProfile(Schema()->GetTargetDB()))
            profile->GetSQLFieldTypes(&types, true);
        row->SetValueList(types.ToStringList());
    }
    FShownSet = FTempProps;
    FDefaultsView->SetModified(false);
}

// Saves only when a known target is chosen and its engine name differs from the remembered one,
// ignoring letter case; an empty or unknown title lets the tab change without saving. The save has
// to come before FillKinds, which would otherwise discard waiting defaults. EAbort refuses
// silently, while another exception is rethrown inside RunCommand and then refuses too.
bool TfrmSchemaProps::TabChanging()
{
    const TDBEngineProfile *chosen =
        FindEngineProfileByTitle(FSchemaView->GetValue(STargetDBRow), true);
    if (!chosen || SameText(chosen->GetEngineName(), FRememberedTarget))
        return true;
    try {
        GetEditor()->Save();
        FRememberedTarget = Schema()->GetTargetDB();
        const QScopedValueRollback loading(FLoading, true);
        FillKinds();
        FDefaultsView->LoadProperties(nullptr, nullptr);
    } catch (const EAbort &) {
        return false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        RunCommand(this, [error] { std::rethrow_exception(error); });
        return false;
    }
    return true;
}

// The signal arrives when the tab has already changed, so a refusal means going back to FTabIndex,
// the last accepted tab. FLoading keeps that step back from being handled as another change.
void TfrmSchemaProps::TabChanged(int Index)
{
    if (FLoading)
        return;
    if (!TabChanging()) {
        const QScopedValueRollback loading(FLoading, true);
        FTabs->setCurrentIndex(FTabIndex);
        return;
    }
    FTabIndex = Index;
    if (FTabs->widget(Index)->objectName() == QLatin1String("tsDefaultValues") &&
        FKinds->count() > 0) {
        // Selecting a row signals currentRowChanged, which loads its defaults. A row that is
        // already current sends no signal, so its defaults are loaded directly if none are shown.
        if (FKinds->currentRow() < 0)
            FKinds->setCurrentRow(0);
        else if (!FShownSet)
            RunCommand(this, [this] { ShowDefaults(FKinds->currentRow()); });
    }
}

QString TfrmSchemaProps::NamingText() const
{
    return FNamingView->GetValuesText(false);
}

bool TfrmSchemaProps::SaveToObject()
{
    // Text still in an open cell editor has to reach the rows before their values are read below.
    ApplyCellEdits(this);
    TDatabaseSchema *schema = Schema();
    if (!schema)
        return true;
    // Every check comes before the first change, so a refused save leaves
    // the schema as it was.
    const QString name = FSchemaView->GetValue(SSchemaNameRow).trimmed();
    if (name.isEmpty())
        throw Exception(SSchemaNameEmpty);
    const TDBEngineProfile *profile =
        FindEngineProfileByTitle(FSchemaView->GetValue(STargetDBRow), true);
    if (!profile)
        throw Exception(SSelectTargetDatabase);
    const QString engine = profile->GetEngineName();

    const QScopedValueRollback loading(FLoading, true);
    bool renamed = false;
    if (name != schema->GetSchemaName()) {
        schema->SetSchemaName(name);
        renamed = true;
    }
    schema->SetAuthor(FSchemaView->GetValue(QStringLiteral("Author")));
    schema->SetCompanyName(FSchemaView->GetValue(QStringLiteral("Company")));
    schema->SetLegalCopyright(FSchemaView->GetValue(QStringLiteral("Copyright")));
    schema->SetDescription(FSchemaView->GetValue(QStringLiteral("Description")));
    schema->SetSystemTableName(FSchemaView->GetValue(QStringLiteral("SysTable")));
    schema->SetEncloseIdentifiersInQuotes(
        IsTrueText(FSchemaView->GetValue(QStringLiteral("EncloseInQuotes"))));
    TStringList custom;
    custom.SetText(FCustomProps->toPlainText());
    schema->GetCustomProps()->Assign(&custom);
    // The grid's edits must be in FDefaultLines before the lines go to the property sets and to
    // the schema, or the kind on screen would be saved with its old values.
    KeepShownDefaults();
    dmSchema()->PropertySets()->LoadDefaults(&FDefaultLines);
    schema->GetDefaultValues()->Assign(&FDefaultLines);

    // Compared before SetTargetDB, after which the schema already carries the new engine and the
    // change could no longer be seen.
    const bool targetChanged = !SameText(engine, schema->GetTargetDB());
    renamed = renamed || targetChanged;
    // The custom definitions assigned above still have to take effect when SetTargetDB returns
    // false, so they are then applied by a call of their own.
    if (!dmSchema()->SetTargetDB(engine))
        dmSchema()->UpdateCustomProps();
    if (renamed)
        NotifyChange(schema, nkChanged, SSchemaNameRow);
    schema->SetNameTemplates(NamingText());
    dmSchema()->LoadNameTemplates(schema->GetNameTemplates());
    ClearModified();
    dmSchema()->SetModified();
    setWindowTitle(SSchemaPropsCaption.arg(schema->GetSchemaName()));

    // Runs after the page counts as saved, so the answer to the question does not affect the save.
    // The user is asked only if the new engine lacks some of the types in use. The test is shown
    // whether or not they were converted, and an empty schema skips all of this.
    if (targetChanged && !schema->IsEmpty()) {
        UpdateDiagramSQLFieldTypes(dmSchema()->Diagram());
        const TEngineProfilePtr target = FindEngineProfile(engine);
        if (target && target->HasUnsupportedTypes(schema) &&
            dmSchema()->Ask(QMessageBox::Question, SConvertDataTypes,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            target->ConvertUnsupportedTypes(schema);
        ShowSchemaTest();
    }
    return true;
}

// Saving first brings the page's edits into the property sets, from which the defaults text is
// read. Cancelling leaves the options alone but does not undo that save.
void TfrmSchemaProps::SetAsDefault()
{
    if (GetModified())
        GetEditor()->Save();
    if (dmSchema()->Ask(QMessageBox::Question, SSaveAsDefaultQuestion,
                        QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    AppOptions()->FDefaultValues = dmSchema()->PropertySets()->GetDefaultsText();
    AppOptions()->FNameTemplates = NamingText();
}
