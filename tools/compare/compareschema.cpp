/*
 * A window that compares two schemas and can carry a difference back into the open one. Each side
 * takes its schema from the open diagram, a file or a database; TakeSchema leaves a raw pointer to
 * it in FSchemas, which Compare turns into a tree under FRoot and then into rows that the table
 * model reads. The update script is made from the same two pointers, and only when its page is
 * shown. Since the tree, the rows and the properties panel refer to the schemas' objects,
 * ClearResult has to run before a side's schema is replaced.
 */
#include "tools/compare/compareschema.h"
#include "tools/compare/databasecomparison.h"

#include "tools/versions/checkpoints.h"
#include "tools/versions/versionshost.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/shapes/schemaloader.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/catalog/serverviewtext.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/controls/combo.h"
#include "ui/grids/objectview.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int IndentStep = 16;
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int ExpandRole = Qt::UserRole + 2;

// The rows of the comparison as a three-column table.
class TCompareModel final : public QAbstractTableModel
{
public:
    TCompareModel(TCompareRows *Rows, QObject *parent) : QAbstractTableModel(parent), FRows(Rows) {}

    int rowCount(const QModelIndex &Parent) const override { return Parent.isValid() ? 0 : FShown; }
    int columnCount(const QModelIndex &) const override { return 3; }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
            return {};
        return Section == 0   ? QStringLiteral("Source Schema")
               : Section == 2 ? QStringLiteral("Destination Schema")
                              : QString();
    }
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        // Entry 0 is the root, which is not shown, so table row 0 reads entry 1.
        const TCompareRow &row = FRows->Entry(Index.row() + 1);
        const TCompareAction action = GetCompareAction(row.Node);
        TPersistent *object = Index.column() == 0   ? row.Node->Source()
                              : Index.column() == 2 ? row.Node->Dest()
                                                    : nullptr;
        switch (Role) {
        case Qt::DisplayRole:
            if (Index.column() == 1)
                return action == caCreate  ? QStringLiteral("+")
                       : action == caAlter ? QStringLiteral("*")
                       : action == caDrop  ? QStringLiteral("-")
                                           : QString();
            return CompareCellText(object);
        case Qt::BackgroundRole:
            return CompareRowColor(action);
        case Qt::TextAlignmentRole:
            return Index.column() == 1 ? int(Qt::AlignCenter)
                                       : int(Qt::AlignVCenter | Qt::AlignLeft);
        case LevelRole:
            // Level 0 tells the delegate to paint the cell plainly: the marker column and a side
            // without an object have no indent and no expand sign.
            return object ? int(row.Level) : 0;
        case ExpandRole:
            return !row.HasChildren ? 0 : row.Expanded ? 1 : 2;
        default:
            return {};
        }
    }
    void SetShown(int Count)
    {
        beginResetModel();
        FShown = Count;
        endResetModel();
    }

private:
    TCompareRows *FRows;
    // The row count the view was last told. It is kept apart from FRows, so that the view sees a
    // new count only through the reset in SetShown.
    int FShown = 0;
};

// Side cells are indented by level, with the expand sign before the text.
class TCompareDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override
    {
        const int level = Index.data(LevelRole).toInt();
        if (level == 0) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        Painter->fillRect(Option.rect, Index.data(Qt::BackgroundRole).value<QColor>());
        // Level 1 starts at the cell's left edge and each further level 16 pixels on, so level 3
        // starts at 32. CellClicked tests clicks against the same strip, so the two must change
        // together.
        const int left = Option.rect.left() + (level - 1) * IndentStep;
        const int expand = Index.data(ExpandRole).toInt();
        if (expand) {
            QStyleOptionViewItem branch = Option;
            branch.rect = QRect(left, Option.rect.top(), IndentStep, Option.rect.height());
            branch.state = QStyle::State_Children | QStyle::State_Item |
                           (expand == 1 ? QStyle::State_Open : QStyle::State_None);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, Painter);
        }
        QStyleOptionViewItem text = Option;
        initStyleOption(&text, Index);
        // The text leaves room for the sign whether or not there is one, so that the texts of a
        // level line up: level 1 at 18 pixels, level 3 at 50.
        text.rect.setLeft(left + IndentStep + 2);
        text.backgroundBrush = Qt::NoBrush;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &text, Painter);
    }
};

QString VersionItemText(TDBSchemaVersion *Checkpoint)
{
    return VersionToStr(Checkpoint->SchemaVersion()) + QStringLiteral(" - ") +
           FormatDateTime(QStringLiteral("mm/dd/yyyy"), Checkpoint->GetDate());
}

// The caption of one side of a long property: the owner's name, a point
// and the property (with the table's name first for a table's part).
QString PropCaption(TCompareItem *Parent, TPersistent *Object, const QString &Prop)
{
    // For a part Id of the table Orders and the property Caption this gives Orders.Id.Caption. An
    // object that is no schema item, or null, gives the property's name alone.
    auto *item = qobject_cast<TSchemaCollectionItem *>(Object);
    QString caption = item ? item->GetName() + QLatin1Char('.') : QString();
    if (auto *part = qobject_cast<TTableCollectionItem *>(Object); part && part->GetTableDef())
        caption = part->GetTableDef()->GetName() + QLatin1Char('.') + caption;
    Q_UNUSED(Parent);
    return caption + Prop;
}

} // namespace

TfrmCompareSchema::TfrmCompareSchema()
{
    setObjectName(QStringLiteral("frmCompareSchema"));
    setWindowTitle(SCompareCaption);
    SetHelpContext(1054);
    for (int side = 0; side < 2; ++side) {
        // FDocs holds what a file or a database brings; FScratch takes the objects of a chosen
        // checkpoint, so that the side's document stays as it is.
        FDocs[side] = NewTypedSchema();
        FScratch[side] = NewTypedSchema();
        FDiagrams[side].SetDocument(FDocs[side].get());
        FDiagrams[side].SetDocumentStored(true);
    }
    auto *layout = new QVBoxLayout(this);
    auto *sides = new QHBoxLayout;
    const QString kinds[3] = {QStringLiteral("Current Schema"), QStringLiteral("Schema File"),
                              QStringLiteral("Database")};
    for (int side = 0; side < 2; ++side) {
        auto *box = new QGroupBox(side == 0 ? QStringLiteral("Source Schema")
                                            : QStringLiteral("Destination Schema"),
                                  this);
        // The kinds stand one under another beside the boxes, so that their
        // captions stay whole however narrow the window is.
        auto *grid = new QGridLayout(box);
        auto *group = new QButtonGroup(box);
        for (int k = 0; k < 3; ++k) {
            rbKind[side][k] = new QRadioButton(kinds[k], box);
            // The button ids are the kinds kept in FKind: 1 the open schema, 2 a file, 3 a
            // database.
            group->addButton(rbKind[side][k], k + 1);
            grid->addWidget(rbKind[side][k], k, 0);
        }
        // Checking the button in code does not raise idClicked, so FKind is not set here;
        // LoadFromObject does that through SetSideKind.
        rbKind[side][0]->setChecked(true);
        lblSource[side] = new QLabel(box);
        grid->addWidget(lblSource[side], 0, 1);
        cbxSource[side] = NewAutoWidthCombobox(box);
        // The list of databases is filled afresh each time it drops down, so that connections
        // added meanwhile show up.
        cbxSource[side]->OnDropDown = [this, side](QObject *) {
            if (FKind[side] == 3)
                FillConnections(side);
        };
        cbxSource[side]->setObjectName(side == 0 ? QStringLiteral("cbxSource")
                                                 : QStringLiteral("cbxDest"));
        cbxSource[side]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cbxSource[side]->setMinimumContentsLength(8);
        lblSource[side]->setBuddy(cbxSource[side]);
        grid->addWidget(cbxSource[side], 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Version:"), box), 3, 0);
        cbxVersion[side] = NewAutoWidthCombobox(box);
        cbxVersion[side]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cbxVersion[side]->setMinimumContentsLength(8);
        grid->addWidget(cbxVersion[side], 3, 1);
        grid->setColumnStretch(1, 1);
        sides->addWidget(box);
        connect(group, &QButtonGroup::idClicked, this,
                [this, side](int Kind) { Run([this, side, Kind] { SetSideKind(side, Kind); }); });
        // activated comes only from the user's choice, so filling the boxes and setting their
        // index in code loads nothing.
        connect(cbxSource[side], &QComboBox::activated, this, [this, side](int Index) {
            Run([this, side, Index] {
                if (FKind[side] == 2)
                    SideFileChosen(side, Index);
                else if (FKind[side] == 3)
                    LoadSideDatabase(side, cbxSource[side]->itemText(Index));
            });
        });
        connect(cbxVersion[side], &QComboBox::activated, this, [this, side](int Index) {
            Run([this, side, Index] { SelectVersion(side, Index); });
        });
    }
    layout->addLayout(sides);
    auto *options = new QHBoxLayout;
    actCompare = new QAction(QStringLiteral("Full Comparison"), this);
    actCompare->setObjectName(QStringLiteral("actCompare"));
    connect(actCompare, &QAction::triggered, this, [this] { Run([this] { Compare(); }); });
    auto *compareButton = new QToolButton(this);
    compareButton->setDefaultAction(actCompare);
    options->addWidget(compareButton);
    actCompareOptions = new QAction(QStringLiteral("Selective Comparison"), this);
    actCompareOptions->setObjectName(QStringLiteral("actComareOptions"));
    connect(actCompareOptions, &QAction::triggered, this, [this] {
        Run([this] {
            if (VersionsHost()->SelectCompareOptions(FSelection, FSelection.isEmpty()))
                Compare(true);
        });
    });
    auto *selectiveButton = new QToolButton(this);
    selectiveButton->setDefaultAction(actCompareOptions);
    options->addWidget(selectiveButton);
    cbIgnoreCase = new QCheckBox(QStringLiteral("Ignore case"), this);
    cbIgnoreSpaces = new QCheckBox(QStringLiteral("Ignore spaces"), this);
    options->addWidget(cbIgnoreCase);
    options->addWidget(cbIgnoreSpaces);
    options->addStretch();
    layout->addLayout(options);

    pgPages = new QTabWidget(this);
    auto *objects = new QWidget(pgPages);
    auto *objectsLayout = new QVBoxLayout(objects);
    auto *bar = new QHBoxLayout;
    lblCaption = new QLabel(objects);
    bar->addWidget(lblCaption, 1);
    const auto tool = [&](QAction *&Action, const char *Name, const QString &Caption,
                          const QKeySequence &Key, const std::function<void()> &Command) {
        Action = new QAction(Caption, this);
        Action->setObjectName(QLatin1String(Name));
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The command is captured by value, as the connection outlives this constructor, while the
        // locals the outer lambda refers to do not.
        connect(Action, &QAction::triggered, this, [this, Command] { Run(Command); });
        auto *button = new QToolButton(objects);
        button->setDefaultAction(Action);
        bar->addWidget(button);
    };
    tool(actCopyItem, "actCopyItem", QStringLiteral("Copy Item to the Source Schema"),
         QKeySequence(Qt::ALT | Qt::Key_Right), [this] { CopyItem(); });
    tool(actExpandAll, "actExpandAll", QStringLiteral("Full Expand"), QKeySequence(),
         [this] { FRows.FullExpand(); });
    tool(actCollapseAll, "actCollapseAll", QStringLiteral("Full Collapse"), QKeySequence(),
         [this] { FRows.FullCollapse(); });
    objectsLayout->addLayout(bar);
    lblServerViews = new QLabel(objects);
    lblServerViews->setObjectName(QStringLiteral("lblServerViews"));
    lblServerViews->setWordWrap(true);
    lblServerViews->hide();
    objectsLayout->addWidget(lblServerViews);
    auto *split = new QSplitter(objects);
    cvTreeView = new QTableView(split);
    cvTreeView->setObjectName(QStringLiteral("cvTreeView"));
    auto *model = new TCompareModel(&FRows, this);
    FModel = model;
    // The current cell stays where it was as rows open and close below it.
    FRows.OnRowCountChanged = [this, model](int Count) {
        // Read before SetShown, whose reset makes the view forget its current cell. A plain
        // QModelIndex still holds its row and column afterwards, and serves only as two numbers
        // from which a new index is made.
        const QModelIndex current = cvTreeView->currentIndex();
        model->SetShown(Count);
        if (current.isValid() && current.row() < Count)
            cvTreeView->setCurrentIndex(model->index(current.row(), current.column()));
    };
    cvTreeView->setModel(model);
    cvTreeView->setItemDelegate(new TCompareDelegate(cvTreeView));
    cvTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    cvTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cvTreeView->verticalHeader()->hide();
    cvTreeView->verticalHeader()->setDefaultSectionSize(20);
    cvTreeView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cvTreeView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    cvTreeView->horizontalHeader()->resizeSection(1, 24);
    cvTreeView->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    cvTreeView->setContextMenuPolicy(Qt::ActionsContextMenu);
    cvTreeView->addActions({actCopyItem, actExpandAll, actCollapseAll, actCompare});
    // The full comparison runs when each side has something to compare.
    const auto updateCompare = [this] {
        bool ready = true;
        // The open schema is always there; a file or a database counts once an entry of the box is
        // current.
        for (int side = 0; side < 2; ++side)
            ready = ready && (FKind[side] == 1 || cbxSource[side]->currentIndex() >= 0);
        actCompare->setEnabled(ready);
    };
    for (int side = 0; side < 2; ++side)
        connect(cbxSource[side], &QComboBox::currentIndexChanged, this, updateCompare);
    connect(cvTreeView, &QTableView::clicked, this,
            [this](const QModelIndex &Index) { CellClicked(Index, false); });
    connect(cvTreeView, &QTableView::doubleClicked, this,
            [this](const QModelIndex &Index) { CellClicked(Index, true); });
    cvTreeView->installEventFilter(this);
    cvTreeView->viewport()->installEventFilter(this);
    // setModel gave the view a new selection model, so this connection has to come after it.
    connect(cvTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current) { ShowProperties(Current); });
    ovProps = AddObjectPropertiesPanel(split);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    objectsLayout->addWidget(split);
    pgPages->addTab(objects, QStringLiteral("Schema Objects"));
    auto *sqlPage = new QWidget(pgPages);
    auto *sqlLayout = new QVBoxLayout(sqlPage);
    cbxTargetDB = NewAutoWidthCombobox(sqlPage);
    cbxTargetDB->setObjectName(QStringLiteral("cbxTargetDB"));
    sqlLayout->addWidget(cbxTargetDB);
    edtSQL = new QPlainTextEdit(sqlPage);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    sqlLayout->addWidget(edtSQL);
    pgPages->addTab(sqlPage, QStringLiteral("SQL Difference"));
    layout->addWidget(pgPages, 1);
    connect(pgPages, &QTabWidget::currentChanged, this, [this] { Run([this] { UpdateSQL(); }); });
    connect(cbxTargetDB, &QComboBox::activated, this, [this] {
        // Another engine makes only the script anew; the rows stay as they were compared until the
        // next comparison.
        FSqlUpToDate = false;
        Run([this] { UpdateSQL(); });
    });
}

TfrmCompareSchema::~TfrmCompareSchema()
{
    // Clearing the rows below must not reach the view any more while the window is being taken
    // down.
    FRows.OnRowCountChanged = nullptr;
    ClearResult();
    // The diagrams let go of the documents before the members are destroyed, so that neither can
    // reach for a freed one.
    for (int side = 0; side < 2; ++side)
        FDiagrams[side].SetDocument(nullptr);
}

// Runs a user command and keeps its exceptions from the event loop: EAbort ends it without a word,
// another std::exception is shown by its text. The state of the copy action is set afterwards in
// either case.
void TfrmCompareSchema::Run(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        QMessageBox::critical(this, SCompareCaption, QString::fromUtf8(e.what()));
    }
    actCopyItem->setEnabled(pgPages->currentIndex() == 0 && FRows.RowCount() > 0);
}

void TfrmCompareSchema::LoadFromObject()
{
    TVersionsHost *host = VersionsHost();
    // An empty engine box marks the first call, so the editor is installed and the engine names
    // are filled in once per window.
    if (cbxTargetDB->count() == 0) {
        InstallSyntaxEditor(edtSQL->parentWidget(), edtSQL, 1, true,
                            host->SyntaxEditorEnvironment());
        TStringList names;
        GetEngineProfileNames(&names, false);
        QStringList list;
        for (int i = 0; i < names.Count(); ++i)
            list << names.Strings(i);
        list.sort(Qt::CaseInsensitive);
        cbxTargetDB->addItems(list);
    }
    cbxTargetDB->setCurrentText(DiagramSchema(host->Diagram())->GetTargetDB());
    cvTreeView->setTabKeyNavigation(host->TabKeyInGrid());
    SetSideKind(0, 1);
    SetSideKind(1, 1);
    FSqlUpToDate = false;
    pgPages->setCurrentIndex(0);
}

TDiagram *TfrmCompareSchema::SideDiagram(int Side) const
{
    // The open schema is worked on in the host's own diagram; the other kinds use the diagram this
    // window owns. The cast is needed because the method is const.
    return FKind[Side] == 1 ? VersionsHost()->Diagram() : const_cast<TDiagram *>(&FDiagrams[Side]);
}

void TfrmCompareSchema::ClearResult()
{
    // The view lets go of the objects before the result frees them.
    ovProps->ShowObject(nullptr, nullptr);
    lblServerViews->hide();
    lblServerViews->clear();
    // The rows hold bare pointers to the nodes, so they go first and the tree after them.
    FRows.Clear();
    FRoot.reset();
    FSqlUpToDate = false;
}

void TfrmCompareSchema::SetSideKind(int Side, int Kind)
{
    // Set before the box is filled: filling it raises currentIndexChanged, whose handler reads
    // FKind to enable the full comparison.
    FKind[Side] = Kind;
    rbKind[Side][Kind - 1]->setChecked(true);
    QComboBox *box = cbxSource[Side];
    box->setEnabled(Kind != 1);
    lblSource[Side]->setEnabled(Kind != 1);
    cbxVersion[Side]->setEnabled(Kind != 3);
    box->clear();
    if (Kind == 1) {
        lblSource[Side]->setText(QStringLiteral("Schema:"));
        box->addItem(SCurrentSchema);
        ClearResult();
        // The version box is filled before TakeSchema, which reads its current entry.
        FillVersions(Side);
        TakeSchema(Side);
    } else if (Kind == 2) {
        lblSource[Side]->setText(QStringLiteral("Schema file:"));
        box->addItem(SOpenSchemaFile);
        box->addItems(FRecentFiles);
        box->setCurrentIndex(FLastFile[Side].isEmpty() ? -1 : box->findText(FLastFile[Side]));
        // Entry 0 is the command that opens a file, so only a later entry names one to load at
        // once.
        if (box->currentIndex() > 0)
            LoadSideFile(Side, FLastFile[Side]);
    } else {
        lblSource[Side]->setText(QStringLiteral("Databases:"));
        FillConnections(Side);
        if (box->currentIndex() >= 0)
            LoadSideDatabase(Side, box->currentText());
    }
}

void TfrmCompareSchema::FillConnections(int Side)
{
    QComboBox *box = cbxSource[Side];
    box->clear();
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i)
        box->addItem(list.Items(i)->DatabaseName);
    // The last database chosen for this side is picked again; with none, or one no longer listed,
    // the box has no current entry.
    box->setCurrentIndex(FLastDatabase[Side].isEmpty() ? -1 : box->findText(FLastDatabase[Side]));
}

void TfrmCompareSchema::SideFileChosen(int Side, int Index)
{
    QString file = cbxSource[Side]->itemText(Index);
    // Entry 0 asks for a file; the others are file names already. Giving up the dialog leaves the
    // side without a current entry, which disables the full comparison.
    if (Index == 0) {
        QFileDialog dialog(this, QString(), FLastFile[Side],
                           QStringLiteral("Database Diagram (*.dsd);;Database Schema (*.dbs);;"
                                          "Database Diagram XML (*.xml);;All Files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("dsd"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            cbxSource[Side]->setCurrentIndex(-1);
            return;
        }
        file = dialog.selectedFiles().constFirst();
    }
    LoadSideFile(Side, file);
}

void TfrmCompareSchema::LoadSideFile(int Side, const QString &FileName)
{
    QComboBox *box = cbxSource[Side];
    if (box->findText(FileName) < 0)
        box->addItem(FileName);
    box->setCurrentIndex(box->findText(FileName));
    // The recent names are taken over from the box, without entry 0. The list is shared, so a file
    // loaded on one side is offered on the other when that side next turns to files.
    FRecentFiles.clear();
    for (int i = 1; i < box->count(); ++i)
        FRecentFiles << box->itemText(i);
    FLastFile[Side] = FileName;
    // The result goes before the diagram is cleared, as its nodes refer to the schema's objects.
    ClearResult();
    FDiagrams[Side].Clear();
    // A file holds the designer's schema, whichever side a database had.
    FDocs[Side]->SetFromDatabase(false);
    TSchemaLoader loader(FDocs[Side].get(), &FDiagrams[Side]);
    loader.OnError = [&FileName](const QString &Text) {
        VersionsHost()->ReportReadError(FileName, Text);
    };
    loader.LoadFromFile(FileName);
    FillVersions(Side);
    TakeSchema(Side);
}

// The name has to match exactly, case included, and the first entry of that name wins. The result
// is null when none is listed, so callers have to check it.
TDovDatabaseDescription *TfrmCompareSchema::DatabaseEntry(const QString &DatabaseName) const
{
    TDovDatabases &list = DatabaseDescriptions();
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->DatabaseName == DatabaseName)
            return GetDatabaseDescription(list.Items(i)->ConnectionString);
    }
    return nullptr;
}

// The side works on a copy, so that the texts TakeServerViewTexts puts in do not touch the schema
// the entry holds. The mark set at the end makes the comparison apply its rules for databases,
// such as passing over properties no engine keeps.
void TfrmCompareSchema::CopyDatabaseSchema(int Side, TDovDatabaseDescription *Entry)
{
    TDatabaseSchema *schema = Entry->GetSchema();
    FDiagrams[Side].BeginUpdate();
    FDiagrams[Side].Clear();
    FDocs[Side]->Assign(schema);
    FDocs[Side]->SetFromDatabase(true);
    FDiagrams[Side].EndUpdate();
}

// Reads the catalogs anew before a comparison, which LoadSideDatabase does not ask for. A side
// whose database is no longer listed keeps the copy it has.
void TfrmCompareSchema::ReadDatabaseSides()
{
    for (int side = 0; side < 2; ++side)
        if (TDovDatabaseDescription *entry =
                FKind[side] == 3 ? DatabaseEntry(FLastDatabase[side]) : nullptr) {
            entry->ReadSchema();
            CopyDatabaseSchema(side, entry);
        }
}

void TfrmCompareSchema::LoadSideDatabase(int Side, const QString &DatabaseName)
{
    ClearResult();
    TDovDatabaseDescription *entry = DatabaseEntry(DatabaseName);
    if (!entry)
        return;
    FLastDatabase[Side] = DatabaseName;
    cbxSource[Side]->setCurrentText(DatabaseName);
    CopyDatabaseSchema(Side, entry);
    FillVersions(Side);
    TakeSchema(Side);
}

int TfrmCompareSchema::DatabaseSide() const
{
    return FKind[0] == 3 ? 0 : (FKind[1] == 3 ? 1 : -1);
}

void TfrmCompareSchema::ShowDatabaseEngine()
{
    const int side = DatabaseSide();
    TDovDatabaseDescription *entry = side >= 0 ? DatabaseEntry(FLastDatabase[side]) : nullptr;
    // MatchFixedString compares without regard to case. An engine that is not in the box leaves
    // the choice as it was.
    const int engine = entry ? cbxTargetDB->findText(entry->TargetDB, Qt::MatchFixedString) : -1;
    if (engine >= 0)
        cbxTargetDB->setCurrentIndex(engine);
}

void TfrmCompareSchema::TakeServerViewTexts()
{
    // Goes on only when exactly one side is a database: DatabaseSide gives 0 when both are, and
    // side 1 is then a database too, so the method ends.
    const int database = DatabaseSide();
    if (database < 0 || FKind[1 - database] == 3)
        return;
    TDovDatabaseDescription *entry = DatabaseEntry(FLastDatabase[database]);
    const TEngineProfilePtr profile = entry ? FindEngineProfile(entry->TargetDB) : nullptr;
    if (!profile)
        return;
    // The catalog's own texts, before those of the other side are taken.
    CopyDatabaseSchema(database, entry);
    const QStringList notRead =
        TakeDatabaseServerTexts(*profile, FSchemas[1 - database], FSchemas[database], entry);
    // The names reported as not read are listed above the rows, until ClearResult hides the label
    // again.
    if (!notRead.isEmpty()) {
        lblServerViews->setText(SViewsNotRead.arg(notRead.join(QStringLiteral(", "))));
        lblServerViews->show();
    }
}

void TfrmCompareSchema::FillVersions(int Side)
{
    QComboBox *box = cbxVersion[Side];
    box->clear();
    // Entry 0 is the current state and entry n the checkpoint n - 1 of the history, which
    // TakeSchema relies on. A diagram without a history gets entry 0 alone.
    box->addItem(SCurrentVersionItem);
    TSchemaVersionHistory *history = SideDiagram(Side)->VersionHistory(false);
    for (int i = 0; history && i < history->GetVersionCount(); ++i)
        box->addItem(VersionItemText(history->GetVersion(i)));
    box->setCurrentIndex(0);
}

// Entry counts as in the box, not as in the history. Setting the index in code loads nothing, so
// the schema is taken here.
void TfrmCompareSchema::SelectVersion(int Side, int Entry)
{
    cbxVersion[Side]->setCurrentIndex(Entry);
    ClearResult();
    TakeSchema(Side);
}

void TfrmCompareSchema::TakeSchema(int Side)
{
    TDiagram *diagram = SideDiagram(Side);
    // An entry above 0 exists only if FillVersions found a history, which is why the history is
    // used below without a null check. Entry 3 means GetVersion(2).
    const int entry = qMax(0, cbxVersion[Side]->currentIndex());
    if (entry == 0) {
        FSchemas[Side] = DiagramSchema(diagram);
        return;
    }
    TSchemaVersionHistory *history = diagram->VersionHistory(false);
    // The same scratch schema serves each checkpoint of the side, so the earlier one's objects go
    // first. FSchemas points to it until the side takes another schema.
    FScratch[Side]->Clear();
    history->GetVersionSchema(history->GetVersion(entry - 1), FScratch[Side].get());
    // A checkpoint keeps the objects alone: the engine and the quoting of
    // names are its document's.
    const TDatabaseSchema *document = DiagramSchema(diagram);
    FScratch[Side]->SetTargetDB(document->GetTargetDB());
    FScratch[Side]->SetEncloseIdentifiersInQuotes(document->GetEncloseIdentifiersInQuotes());
    FSchemas[Side] = FScratch[Side].get();
}

// The order matters: the databases are read before their schemas are taken, the database's engine
// is shown before the box is read for the profile, and the server's view texts need both entries
// of FSchemas.
void TfrmCompareSchema::Compare(bool Selective)
{
    lblCaption->setText(Selective ? SSelectiveComparison : SFullComparison);
    FSelective = Selective;
    ClearResult();
    ReadDatabaseSides();
    ShowDatabaseEngine();
    for (int side = 0; side < 2; ++side)
        TakeSchema(side);
    TakeServerViewTexts();
    // The case option is bit 0x0001 and the spaces option 0x0100, so both together give 0x0101.
    const quint16 options = quint16((cbIgnoreCase->isChecked() ? 0x0001 : 0) |
                                    (cbIgnoreSpaces->isChecked() ? 0x0100 : 0));
    TVersionsHost *host = VersionsHost();
    TCompareFilter filter;
    if (Selective) {
        // A missing side has kind 0 and passes, so an object on one side only is judged by the
        // side that has it; a pair needs both sides to pass.
        const auto passes = [this, host](TSchemaCollectionItem *Item) {
            return SelectionAccepts(FSelection, Item, Item ? host->ItemKind(Item) : 0);
        };
        filter = [passes](TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest) {
            return passes(Source) && passes(Dest);
        };
    }
    // The values the chosen engine reads alike, which its update passes
    // over, are no difference here either.
    const TEngineProfilePtr profile = FindEngineProfile(cbxTargetDB->currentText());
    FRoot = CompareAsShown(
        FSchemas[0], FSchemas[1], filter, options,
        [host, options](const QString &A, const QString &B) {
            return host ? host->SameTextWithOptions(A, B, options) : A == B;
        },
        profile.get());
    FRows.Reset(FRoot.get());
    if (pgPages->currentIndex() == 1)
        UpdateSQL();
}

void TfrmCompareSchema::UpdateSQL()
{
    // Does nothing unless the SQL page is shown, the script is out of date and both sides have a
    // schema, so a change of page can call it without any check of its own.
    if (pgPages->currentIndex() != 1 || FSqlUpToDate || !FSchemas[0] || !FSchemas[1])
        return;
    const TEngineProfilePtr profile = GetEngineProfile(cbxTargetDB->currentText());
    SetEditorEngineProfile(edtSQL, *profile);
    // Quoting follows the open diagram even when neither side is the open schema.
    const bool quote = DiagramSchema(VersionsHost()->Diagram())->GetEncloseIdentifiersInQuotes();
    // The script is made from the two whole schemas: neither the selection of kinds nor the ignore
    // options are handed on.
    edtSQL->setPlainText(profile->GetScriptHeader() + QStringLiteral("\r\n\r\n") +
                         profile->GetUpdateSchemaSQL(FSchemas[0], FSchemas[1], quote));
    FSqlUpToDate = true;
}

void TfrmCompareSchema::CellClicked(const QModelIndex &Index, bool Double)
{
    if (!Index.isValid())
        return;
    const int entry = Index.row() + 1;
    const TCompareRow &row = FRows.Entry(entry);
    if (Double) {
        // A long text is replaced by a hint in its cell, so a double click shows both texts in
        // full; one long side is enough. Other rows open or close.
        auto *source = qobject_cast<TItemPropInfo *>(row.Node->Source());
        auto *dest = qobject_cast<TItemPropInfo *>(row.Node->Dest());
        if (source && dest && (source->IsLong || dest->IsLong)) {
            ShowCompareItems(
                this, PropCaption(row.ParentNode, row.ParentNode->Source(), source->Name),
                source->Value, PropCaption(row.ParentNode, row.ParentNode->Dest(), dest->Name),
                dest->Value);
            return;
        }
        FRows.ExpandRow(entry, TCompareRows::emToggle, false);
        return;
    }
    if (Index.column() == 1 || !Index.data(LevelRole).toInt())
        return;
    // The clicked signal has no position, so the last press is used; both it and visualRect are in
    // viewport coordinates. For level 2 an offset from 17 to 31 hits the sign.
    const int offset = FPressX - cvTreeView->visualRect(Index).left();
    if (offset > (row.Level - 1) * IndentStep && offset < row.Level * IndentStep)
        FRows.ExpandRow(entry, TCompareRows::emToggle, false);
}

void TfrmCompareSchema::ShowProperties(const QModelIndex &Index)
{
    if (!Index.isValid())
        return;
    const TCompareRow &row = FRows.Entry(Index.row() + 1);
    // The marker column, a property row and a side without the object show
    // nothing.
    TPersistent *object = nullptr;
    if (Index.column() != 1 && !qobject_cast<TItemPropInfo *>(row.Node->Source()) &&
        !qobject_cast<TItemPropInfo *>(row.Node->Dest()))
        object = Index.column() == 0 ? row.Node->Source() : row.Node->Dest();
    ovProps->ShowObject(object, object ? VersionsHost()->PropertySet(object) : nullptr);
}

bool TfrmCompareSchema::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only noted for CellClicked; the press still goes on to the view.
    if (Watched == cvTreeView->viewport() && Event->type() == QEvent::MouseButtonPress)
        FPressX = static_cast<QMouseEvent *>(Event)->position().toPoint().x();
    if (Watched != cvTreeView || Event->type() != QEvent::KeyPress)
        return TDovEditorForm::eventFilter(Watched, Event);
    const QModelIndex current = cvTreeView->currentIndex();
    const int key = static_cast<QKeyEvent *>(Event)->key();
    // The asterisk goes with the toggle mode: a closed row opens with all below it, an open one
    // closes. For keys other than plus and minus, toggle without the asterisk means no command,
    // and they are passed on.
    const bool recursive = key == Qt::Key_Asterisk;
    const TCompareRows::TExpandMode mode = key == Qt::Key_Plus    ? TCompareRows::emExpand
                                           : key == Qt::Key_Minus ? TCompareRows::emCollapse
                                                                  : TCompareRows::emToggle;
    if (!current.isValid() || (!recursive && mode == TCompareRows::emToggle))
        return TDovEditorForm::eventFilter(Watched, Event);
    FRows.ExpandRow(current.row() + 1, mode, recursive);
    return true;
}

// Makes the open schema like the destination in one place: a property row sets one value, an
// altered pair takes over the whole object, an object missing at the destination is deleted after
// a question, and one missing at the source is added. Errors leave as exceptions for Run to show.
void TfrmCompareSchema::CopyItem()
{
    TVersionsHost *host = VersionsHost();
    TDatabaseSchema *open = DiagramSchema(host->Diagram());
    if (FKind[0] != 1 || cbxVersion[0]->currentIndex() > 0)
        throw Exception(SOnlyCurrentVersion);
    // Without a current cell the row is -1 and the entry 0, the root, which is refused.
    const int entry = cvTreeView->currentIndex().row() + 1;
    if (entry <= 0 || entry > FRows.RowCount())
        return;
    TCompareItem *node = FRows.Entry(entry).Node;
    TCompareItem *parent = FRows.Entry(entry).ParentNode;
    TDiagram *diagram = host->Diagram();
    bool changed = false;
    // Every way out of the try block must reach EndUpdate once, hence the catch that ends the
    // update and throws again.
    diagram->BeginUpdate();
    try {
        if (auto *prop = qobject_cast<TItemPropInfo *>(node->Dest())) {
            auto *owner = qobject_cast<TSchemaCollectionItem *>(parent->Source());
            TSchemaCollectionItem *target =
                owner ? open->FindItemByID(owner->GetItemID()) : nullptr;
            if (!target)
                throw Exception(SUnableToCopy);
            target->SetPropValue(prop->Name, prop->Value);
            changed = true;
        } else {
            auto *source = qobject_cast<TSchemaCollectionItem *>(node->Source());
            auto *dest = qobject_cast<TSchemaCollectionItem *>(node->Dest());
            if (source) {
                if (qobject_cast<TIndexField *>(source))
                    throw Exception(SUnableToCopy);
                TSchemaCollectionItem *target = open->FindItemByID(source->GetItemID());
                if (!target)
                    throw Exception(SUnableToCopy);
                if (dest) {
                    // SetName goes before Assign, and runs only when the names differ in more than
                    // case.
                    if (target->GetName().compare(dest->GetName(), Qt::CaseInsensitive) != 0)
                        target->SetName(dest->GetName());
                    target->Assign(dest);
                    changed = true;
                } else if (host->Ask(QMessageBox::Question, SDeleteFromCurrent,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                    // The document's delete command, so that open editors are told.
                    changed = host->DeleteObject(target, false);
                }
            } else if (dest) {
                // A new object needs a parent in the open schema: the schema itself, or the item
                // found there by the source parent's ID. The collection is then picked by the
                // class of the destination object.
                TPersistent *ownerSource = parent ? parent->Source() : nullptr;
                TPersistent *owner = nullptr;
                if (qobject_cast<TDatabaseSchema *>(ownerSource))
                    owner = open;
                else if (auto *item = qobject_cast<TSchemaCollectionItem *>(ownerSource))
                    owner = open->FindItemByID(item->GetItemID());
                TSchemaItemsCollection *collection =
                    owner ? GetItemCollection(owner, dest->metaObject()) : nullptr;
                if (!collection)
                    throw Exception(SUnableToCopy);
                static_cast<TSchemaCollectionItem *>(collection->Add())->Assign(dest);
                changed = true;
            }
        }
    } catch (...) {
        diagram->EndUpdate();
        throw;
    }
    diagram->EndUpdate();
    if (!changed)
        return;
    // The row goes first, as closing it still reads the node; the node then leaves its parent's
    // list, so that no pointer to it stays there when it is deleted.
    FRows.RemoveRow(entry);
    parent->GetItems()->removeOne(node);
    delete node;
    diagram->SetModified(true);
    host->SetModified();
    host->NotifyRefresh(open);
}

bool TfrmCompareSchema::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // The nodes may refer to the deleted object, so the result cannot stay when either side is the
    // open schema itself. A side on a checkpoint or a file has its own objects and does not count.
    if (Kind == nkDeleted && VersionsHost() &&
        (FSchemas[0] == DiagramSchema(VersionsHost()->Diagram()) ||
         FSchemas[1] == DiagramSchema(VersionsHost()->Diagram())))
        ClearResult();
    return TDovEditorForm::ObjectChanged(AObject, Kind);
}

// SetSideKind comes first, as it refills the version boxes and puts them back to entry 0. The two
// indexes count box entries, so 0 is the current version and 1 the first checkpoint. The steps do
// not go through Run, so their exceptions reach the caller.
void ShowVersionComparison(TfrmCompareSchema *Window, int SourceIndex, int DestIndex)
{
    QCoreApplication::processEvents();
    Window->SetSideKind(0, 1);
    Window->SetSideKind(1, 1);
    Window->SelectVersion(0, SourceIndex);
    Window->SelectVersion(1, DestIndex);
    Window->Compare();
}

// Shows the two texts side by side, the source first, and returns when the dialog is closed. The
// panes are children of the dialog on the stack and go with it.
void ShowCompareItems(QWidget *Parent, const QString &SourceCaption, const QString &SourceText,
                      const QString &DestCaption, const QString &DestText)
{
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("frmCompareItems"));
    dialog.setWindowTitle(QStringLiteral("Compare Items"));
    dialog.setMinimumSize(120, 120);
    dialog.resize(700, 400);
    auto *layout = new QVBoxLayout(&dialog);
    auto *splitter = new QSplitter(&dialog);
    for (const auto &[caption, text] :
         {std::pair{SourceCaption, SourceText}, std::pair{DestCaption, DestText}}) {
        auto *pane = new QWidget(splitter);
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        paneLayout->addWidget(new QLabel(caption, pane));
        auto *memo = new QPlainTextEdit(text, pane);
        memo->setReadOnly(true);
        paneLayout->addWidget(memo);
        splitter->addWidget(pane);
    }
    layout->addWidget(splitter);
    dialog.exec();
}
