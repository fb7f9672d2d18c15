/*
 * Edits one enumeration through copies: LoadFromObject reads its rows into FItems and its other
 * properties into FNode, and the grid and the object view work on those two. StoreItems carries
 * prefix, constant type and items back; it is aimed at a throwaway enumeration for the check and
 * for the preview, and at the real one only on save. The grid and the view keep their own modified
 * flags, while typing in the name sets the flag of the editor directly. The grid must be detached
 * from FItems before a refill, and both controls before the members are destroyed.
 */
#include "app/pages/objects/enumprops.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/enumitems.h"
#include "app/document/document.h"
#include "app/pages/objects/schemalistprops.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/objects/enumeration.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"

#include <QAbstractEventDispatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString SEnumProps = QStringLiteral("DovEnumProps");
// The names of EnumColumns in upper case, each closed by a semicolon. A column added to one of the
// two lists must be added to the other.
const QString SEnumItemColumns = QStringLiteral("VALUE;NAME;SHORTDESCRIPTION;DESCRIPTION;");

// Value, Name and ShortDescription take 70, 130 and 150; Description, with width 0, gets what they
// leave.
const QList<TListColumn> EnumColumns = {
    {QStringLiteral("Value"), QStringLiteral("Value"), 70},
    {QStringLiteral("Name"), QStringLiteral("Name"), 130},
    {QStringLiteral("ShortDescription"), QStringLiteral("Short Description"), 150},
    {QStringLiteral("Description"), QStringLiteral("Description"), 0}};

// The item rows' properties, as the grid edits them.
std::unique_ptr<TDovProperties> CreateItemProps()
{
    auto props = std::make_unique<TDovProperties>(nullptr);
    props->SetName(QStringLiteral("DovEnumItemProps"));
    props->SetObjClass(QStringLiteral("EnumItem"));
    TStringList lines;
    // The definitions come from the same list as the grid columns, one line per column, such as
    // "Value=String", so every cell is edited as text.
    for (const TListColumn &column : EnumColumns)
        lines.Add(column.Name + QStringLiteral("=String"));
    props->SetPropDefs(&lines);
    props->Loaded();
    return props;
}

} // namespace

TfrmEnumProps::TfrmEnumProps(QWidget *Parent)
    : TDovEditorForm(Parent), FItemProps(CreateItemProps()), FItems(CreateEnumItemCollection())
{
    setObjectName(QStringLiteral("frmEnumProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pgEnum"));
    layout->addWidget(FTabs);

    auto *general = new QWidget(FTabs);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->setContentsMargins(4, 4, 4, 4);
    auto *nameRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Enumeration &Name:"), general);
    FName = new QLineEdit(general);
    FName->setObjectName(QStringLiteral("edtName"));
    label->setBuddy(FName);
    // textEdited comes from typing only, not from setText, so loading a name does not mark the
    // editor as modified.
    connect(FName, &QLineEdit::textEdited, this, [this] {
        if (TDovEditor *editor = GetEditor())
            editor->Modified = true;
    });
    nameRow->addWidget(label);
    nameRow->addWidget(FName, 1);
    generalLayout->addLayout(nameRow);
    auto *splitter = new QSplitter(Qt::Horizontal, general);
    FGrid = new TDovCollectionView(splitter);
    FGrid->setObjectName(QStringLiteral("edtEnumItems"));
    FGrid->SetCaption(QStringLiteral("Items:"));
    SetGridOptions(FGrid, soVerticalGrid | soHorizontalGrid | soCaption | soHeader | soMarker |
                              soRowSelect | soAlwaysShowEditor | soAutoWidth | soColSizing);
    FGrid->SetAutoAddRow(arFirst);
    // Only the names are set here. Captions and widths follow in LayoutColumns once the grid is
    // bound, and it finds each column by this name.
    for (const TListColumn &column : EnumColumns)
        FGrid->Columns()->Add()->SetName(column.Name);
    FGrid->BindCollection(FItems.get(), FItemProps.get(), SEnumItemColumns);
    LayoutColumns(FGrid, EnumColumns);
    FGrid->OnConfirm = AskYesNo;
    FView = new TDovObjectView(splitter);
    FView->setObjectName(QStringLiteral("ovEnumProps"));
    FView->SetCaption(QStringLiteral("Additional"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    splitter->addWidget(FGrid);
    splitter->addWidget(FView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    generalLayout->addWidget(splitter, 1);
    FTabs->addTab(general, QStringLiteral("General"));

    auto *preview = new QWidget(FTabs);
    preview->setObjectName(QStringLiteral("tsPreview"));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    FPreview = new QPlainTextEdit(preview);
    FPreview->setObjectName(QStringLiteral("edtPreview"));
    FPreview->setReadOnly(true);
    previewLayout->addWidget(FPreview);
    // Without a schema module the preview gets a default-constructed environment, so the page can
    // still be built.
    InstallSyntaxEditor(preview, FPreview, skPascal, false,
                        dmSchema() ? dmSchema()->SyntaxEditorEnvironment()
                                   : TSyntaxEditorEnvironment());
    FTabs->addTab(preview, QStringLiteral("Preview"));
    connect(FTabs, &QTabWidget::currentChanged, this, &TfrmEnumProps::TabChanged);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popItems"));
    popup->addAction(AddPageAction(this, "actNewItem", QStringLiteral("New Item"), QString(),
                                   aiNewField, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { NewItem(); }));
    popup->addAction(AddPageAction(this, "actDeleteItem", QStringLiteral("Delete Item"), QString(),
                                   aiDeleteField, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteItem(); }));
    popup->addSeparator();
    popup->addAction(AddPageAction(this, "actDeleteEnum", QStringLiteral("Delete Enumeration"),
                                   QString(), aiDeleteField, QKeySequence(),
                                   [this] { DeleteEnum(); }));
    FGrid->SetPopupMenu(popup);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(FGrid);
    // aboutToBlock comes each time the event loop is about to wait, so the actions follow the item
    // count without any notice from the grid. UpdateActions runs very often for this reason and
    // must stay cheap.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmEnumProps::UpdateActions);
}

TfrmEnumProps::~TfrmEnumProps()
{
    // FNode, FItems and FItemProps are destroyed as members, before the QWidget base deletes the
    // child controls. Released here, the view and the grid do not outlive the data they point to.
    FView->BindNode(nullptr, nullptr);
    FGrid->SetCollection(nullptr);
}

QAction *TfrmEnumProps::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

// inherits is true for TEnumeration itself as well as for its descendants; a null class gives
// false.
bool TfrmEnumProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && AClass->inherits(&TEnumeration::staticMetaObject);
}

// Null when nothing is edited or the object is of another class; loading and saving turn that into
// an exception.
TEnumeration *TfrmEnumProps::GetEnum() const
{
    return qobject_cast<TEnumeration *>(GetEditedObject());
}

int TfrmEnumProps::GetImageIndex()
{
    return aiEnumeration;
}

void TfrmEnumProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TEnumeration *enumeration = GetEnum();
    if (!enumeration)
        throw Exception(SEnumNotExists);
    setWindowTitle(SEnumCaption.arg(enumeration->GetName()));
    FName->setText(enumeration->GetName());
    TDovProperties *props = PageProps(SEnumProps);
    FNode.LoadFromItem(enumeration, props, QString());
    FView->LoadNode(enumeration, &FNode, props);
    // The grid lets go of the collection while LoadEnumItems refills it. Binding it again is
    // followed by LayoutColumns, as in the constructor.
    FGrid->SetCollection(nullptr);
    LoadEnumItems(enumeration, FItems.get());
    FGrid->BindCollection(FItems.get(), FItemProps.get(), SEnumItemColumns);
    LayoutColumns(FGrid, EnumColumns);
    FGrid->ReloadRows();
    // The flags are cleared after the controls are filled, so that nothing set on the way counts
    // as an edit by the user.
    FGrid->SetModified(false);
    FView->SetModified(false);
    FTabs->blockSignals(true);
    FTabs->setCurrentIndex(0);
    FTabs->blockSignals(false);
}

void TfrmEnumProps::StoreItems(TEnumeration *Target)
{
    // Pending cell edits are applied first, because the lines below read the view and the item
    // collection.
    ApplyCellEdits(this);
    Target->SetTypePrefix(FView->GetValue(QStringLiteral("TypePrefix")));
    // Only the exact text "Integer" gives true; any other value, an empty one included, gives
    // false.
    Target->SetIntConsts(FView->GetValue(QStringLiteral("IntConsts")) == QStringLiteral("Integer"));
    SaveEnumItems(FItems.get(), Target);
}

// The checks come first: the empty name, ValidateName, then StoreItems on a scratch enumeration.
// After them the node's properties, the items and last the name are written to the real object.
// Writing before the scratch run could leave the enumeration half changed when a row is invalid.
bool TfrmEnumProps::SaveToObject()
{
    TEnumeration *enumeration = GetEnum();
    if (!enumeration)
        throw Exception(SEnumNotExists);
    const QString name = FName->text().trimmed();
    if (name.isEmpty())
        throw Exception(SEnterEnumName);
    // The comparison uses the trimmed text, so "Colors" typed with a trailing space is no rename
    // and skips ValidateName.
    if (name != enumeration->GetName())
        enumeration->ValidateName(name);
    // Every item is checked on a copy before the enumeration changes.
    TEnumeration scratch;
    StoreItems(&scratch);
    const bool applied = FNode.ApplyToItem(enumeration, nullptr, ApplyErrorReporter(this));
    StoreItems(enumeration);
    if (name != enumeration->GetName()) {
        enumeration->SetName(name);
        // Sent after SetName, so that whoever handles the notice reads the new name.
        NotifyChange(enumeration, nkChanged, QStringLiteral("Name"));
    }
    FView->BindNode(enumeration, &FNode);
    FGrid->SetModified(false);
    FView->SetModified(false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    setWindowTitle(SEnumCaption.arg(enumeration->GetName()));
    return applied;
}

void TfrmEnumProps::TabChanged(int Index)
{
    // Index 1 is the Preview tab, as it was added second. Its text is built anew on each visit
    // from the current controls.
    if (Index != 1)
        return;
    RunCommand(this, [this] {
        try {
            TEnumeration preview;
            preview.SetName(FName->text().trimmed());
            // StoreItems leaves the label out, since on save it is ApplyToItem that writes the
            // node's properties; the preview has to set it itself.
            preview.SetDisplayLabel(FView->GetValue(QStringLiteral("DisplayLabel")));
            StoreItems(&preview);
            FPreview->setPlainText(QStringLiteral("\nconst\n") + preview.GetDelphiDecl());
        } catch (...) {
            // The page stays on its items.
            FTabs->blockSignals(true);
            // With the signals blocked, currentChanged is not emitted for this jump back. The
            // exception then goes on to RunCommand.
            FTabs->setCurrentIndex(0);
            FTabs->blockSignals(false);
            throw;
        }
    });
}

void TfrmEnumProps::ClearEditor()
{
    FView->BindNode(nullptr, nullptr);
    TDovEditorForm::ClearEditor();
}

bool TfrmEnumProps::GetModified()
{
    return FGrid->GetModified() || FView->GetModified();
}

bool TfrmEnumProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // A null object or any object other than the edited enumeration is answered with false.
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The editor closes without a save question.
        FGrid->SetModified(false);
        FView->SetModified(false);
        return false;
    }
    return true;
}

QAction *TfrmEnumProps::GetAction(const QString &Name, QAction *Default)
{
    // New and Delete act on the items of the grid, not on the enumeration. The schema search keeps
    // the caller's default action, and any other name gets null.
    if (Name == SActionNew)
        return Action(QStringLiteral("actNewItem"));
    if (Name == SActionDelete)
        return Action(QStringLiteral("actDeleteItem"));
    return Name == SActionFindSchema ? Default : nullptr;
}

QString TfrmEnumProps::GetStatusText()
{
    if (FTabs->currentIndex() != 1)
        return QString();
    QPoint caret;
    GetEditorCaretXY(FPreview, caret);
    // y goes before x, each padded to four places: y 12 and x 5 read as 12:5 with the padding left
    // out.
    return QString::asprintf(" %4d:%4d", caret.y(), caret.x());
}

void TfrmEnumProps::NewItem()
{
    FGrid->setFocus();
    FGrid->AddItem(true);
}

void TfrmEnumProps::DeleteItem()
{
    if (FGrid->GetCurItem())
        FGrid->DeleteCurItem(SDeleteSelectedValue);
}

void TfrmEnumProps::DeleteEnum()
{
    dmSchema()->DeleteObject(GetEnum(), true, true, true, true);
}

void TfrmEnumProps::UpdateActions()
{
    // The action is enabled by the number of items, not by the current row, which is why
    // DeleteItem still checks that there is one.
    Action(QStringLiteral("actDeleteItem"))->setEnabled(FItems->Count() > 0);
}
