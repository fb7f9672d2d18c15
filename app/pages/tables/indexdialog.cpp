/*
 * Edits one buffered index in a modal dialog, working on a private copy of its field rows until OK
 * is pressed. Load fills the widgets from the index's node while FLoading keeps the handlers
 * quiet. After that, each edit marks the dialog modified, and most edits also build the name anew
 * when Auto is checked. accept passes a changed dialog to Store, which runs its checks first and
 * then writes the node, the field rows and, for a primary key, the other rows of the same
 * collection. Load has to run before Store, which uses FIndexItem without testing it.
 */
#include "app/pages/tables/indexdialog.h"

#include "app/common/editorcommon.h"
#include "app/common/editorsettings.h"
#include "app/common/helpfile.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/controls/action.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/objectview.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Names of the node values that Load reads and Store writes. SUnique is also the template kind
// that UpdateAutoName uses for both unique choices.
const QString SUnique = QStringLiteral("Unique");
const QString SUniqueConstraint = QStringLiteral("UniqueConstraint");
const QString SIsExpression = QStringLiteral("IsExpression");
const QString SIndexExpression = QStringLiteral("IndexExpression");
const QString SDisplayFields = QStringLiteral("DisplayFields");
const QString SDescending = QStringLiteral("Descending");

// The child buffer of the index's fields (made when missing).
TANodeCollection *IndexFieldBuffer(TANodeCollectionItem *Index)
{
    // The child is looked up by property name, so a row that already has its field child is not
    // given a second one.
    for (int i = 0; i < Index->GetChildCount(); ++i)
        if (Index->GetChild(i)->GetPropName() == SPropIndexFields)
            return Index->GetChild(i);
    return Index->AddChildCollection(SPropIndexFields, PageProps(SIndexFieldPropsSet));
}

// Replaces the rows of Target by copies of those of Source.
void CopyRows(const TANodeCollection *Source, TANodeCollection *Target)
{
    // Used in both directions: Load copies from the index into the dialog, Store copies back.
    // Target is emptied first, so Source must be a different collection, or its rows would be gone
    // before they are copied.
    Target->Clear();
    for (int i = 0; i < Source->Count(); ++i)
        Target->Add()->Assign(Source->GetItem(i));
}

} // namespace

TfrmIndex::TfrmIndex(QWidget *Parent)
    : QDialog(Parent), FBuffer(std::make_unique<TANodeCollection>(QStringLiteral("Index"), nullptr,
                                                                  PageProps(SIndexFieldPropsSet)))
{
    setObjectName(QStringLiteral("frmIndex"));
    setWindowTitle(QStringLiteral("Index Fields"));
    setMinimumSize(420, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *nameRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Name:"), this);
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("edtIdxName"));
    label->setBuddy(FName);
    FAuto = new QCheckBox(QStringLiteral("&Auto"), this);
    FAuto->setObjectName(QStringLiteral("cbAuto"));
    nameRow->addWidget(label);
    nameRow->addWidget(FName, 1);
    nameRow->addWidget(FAuto);
    layout->addLayout(nameRow);

    auto *kindRow = new QHBoxLayout;
    FPrimaryKey = new QCheckBox(QStringLiteral("&Primary Key"), this);
    FPrimaryKey->setObjectName(QStringLiteral("cbxPrimaryKey"));
    FUniqueIndex = new QCheckBox(QStringLiteral("&Unique Index"), this);
    FUniqueIndex->setObjectName(QStringLiteral("cbxUniqueIndex"));
    FUniqueConstraint = new QCheckBox(QStringLiteral("Unique &Constraint"), this);
    FUniqueConstraint->setObjectName(QStringLiteral("cbxUniqueConstraint"));
    FIsExpression = new QCheckBox(QStringLiteral("&Expression Index"), this);
    FIsExpression->setObjectName(QStringLiteral("cbxIsExpression"));
    for (QCheckBox *box : {FPrimaryKey, FUniqueIndex, FUniqueConstraint, FIsExpression})
        kindRow->addWidget(box);
    kindRow->addStretch(1);
    layout->addLayout(kindRow);

    FFieldPanel = new QSplitter(Qt::Horizontal, this);
    FGrid = new TDovCollectionView(FFieldPanel);
    FGrid->setObjectName(QStringLiteral("edtFields"));
    FGrid->SetCaption(QStringLiteral("Index Fields:"));
    SetListGridOptions(FGrid);
    FGrid->SetShowOptions(FGrid->ShowOptions() | soAlwaysShowEditor);
    FGrid->SetNumberedRow(nrAscending);
    FGrid->SetAutoAddRow(arFirst);
    FGrid->Columns()->Add()->SetName(SPropName);
    FGrid->OnDrawMarker = [](TDovCollectionView *, QPainter &Canvas, int, const QRect &Rect) {
        DrawSchemaIcon(Canvas, Rect, IndexFieldImage);
    };
    // Any change in the grid can alter the field names that go into a generated name, so the name
    // is built again each time.
    FGrid->OnChanged = [this](TDovGridView *, int, int) {
        SetModified();
        UpdateAutoName();
    };
    FView = new TDovObjectView(FFieldPanel);
    FView->setObjectName(QStringLiteral("ovIndexFieldProps"));
    FView->SetCaption(QStringLiteral("Index Field Properties"));
    FView->SetShowOptions(FView->ShowOptions() | soCaption);
    FView->SetShowPrivateProps(true);
    // The name is left out here because the grid already edits it in its own column.
    FView->SetHiddenProps(QStringLiteral("NAME;"));
    FGrid->SetObjectView(FView);
    FFieldPanel->setStretchFactor(0, 3);
    FFieldPanel->setStretchFactor(1, 2);
    layout->addWidget(FFieldPanel, 1);

    FExpression = new QPlainTextEdit(this);
    FExpression->setObjectName(QStringLiteral("edtExpression"));
    layout->addWidget(FExpression, 1);
    InstallSyntaxEditor(this, FExpression, skSQL, false, {EditorSettings(), {}});
    // This handler only refreshes the name. Whether the text was changed is asked of the editor
    // itself in IsModified, so FModified is not set here. The FLoading test matters because
    // setPlainText in Load emits the same signal.
    connect(FExpression, &QPlainTextEdit::textChanged, this, [this] {
        if (!FLoading)
            UpdateAutoName();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FOk->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *button : {FOk, cancel, help}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and a focused one
        // would take Enter. Switching this off leaves the choice to ApplyLayout, which makes OK
        // the default only for a field index.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // accept is virtual, so the click ends in TfrmIndex::accept and its Store, not directly in the
    // base class.
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { RunCommand(this, ShowHelpFile); });

    auto *popup = new QMenu(this);
    popup->addAction(AddPageAction(this, "actAddField", QStringLiteral("Add Field"), QString(), -1,
                                   QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                   [this] { AddField(); }));
    popup->addAction(AddPageAction(this, "actDelField", QStringLiteral("Delete Field"), QString(),
                                   -1, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                   [this] { DeleteField(); }));
    // The enabled state is worked out as the menu opens. DeleteField still tests for a current row
    // itself, since rows can exist with none selected.
    connect(popup, &QMenu::aboutToShow, this,
            [this] { Action(QStringLiteral("actDelField"))->setEnabled(FBuffer->Count() > 0); });
    FGrid->SetPopupMenu(popup);

    for (QCheckBox *box : {FPrimaryKey, FUniqueIndex, FUniqueConstraint}) {
        // The signal clicked comes only from the user, while toggled also comes from setChecked.
        // KindClicked can therefore set the other boxes without being called again, and Load can
        // set all three without triggering it. The toggled handler below does need the FLoading
        // test.
        connect(box, &QCheckBox::clicked, this, [this, box] { KindClicked(box); });
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!FLoading)
                SetModified();
        });
    }
    connect(FName, &QLineEdit::textChanged, this, [this] {
        if (!FLoading)
            SetModified();
    });
    connect(FAuto, &QCheckBox::toggled, this, [this] {
        if (!FLoading)
            AutoToggled();
    });
    connect(FIsExpression, &QCheckBox::toggled, this, [this] {
        if (!FLoading)
            ExpressionToggled();
    });
    resize(520, 340);
    // Centres the dialog on the primary screen, after resize so that rect() has its final size.
    // With an available area of 1920 by 1080 at the origin, the centre (959, 539) less (259, 169)
    // puts the top left corner at (700, 370). Without a screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmIndex::~TfrmIndex()
{
    // FBuffer is a member and is destroyed before the base class deletes the child widgets. Grid
    // and view are detached first so that neither still points at the buffer or its rows when
    // their own destructors run.
    FGrid->SetObjectView(nullptr);
    FView->SetInstance(nullptr);
    FGrid->SetCollection(nullptr);
}

QAction *TfrmIndex::Action(const QString &Name) const
{
    return FindPageAction(this, Name);
}

void TfrmIndex::Load(TTableDefinition *Table, TANodeCollectionItem *IndexItem)
{
    // Setting the texts and check boxes below emits their change signals. While this flag is set,
    // those handlers neither mark the dialog modified nor replace the index's name.
    FLoading = true;
    FTable = Table;
    FIndexItem = IndexItem;
    const TANode &node = IndexItem->GetNode();
    FName->setText(node.GetValue(SPropName));
    TDovProperties *props = PageProps(SIndexFieldPropsSet);
    // The grid lets go of the buffer before its rows are replaced, and is bound again once the
    // copies are in place.
    FGrid->SetCollection(nullptr);
    CopyRows(IndexFieldBuffer(IndexItem), FBuffer.get());
    FView->LoadProperties(nullptr, props);
    FGrid->BindCollection(FBuffer.get(), props, QStringLiteral("NAME;"));
    auto *name = static_cast<TDovColumn *>(FindGridItem(FGrid->Columns(), SPropName));
    name->SetCaption(QStringLiteral("Field or Expression"));
    name->SetAutoWidth(true);
    name->SetEditType(etValueList);
    name->SetValueList(TableFieldNames(Table));
    FGrid->LayoutChanged();

    // Either sign is enough: an index with the flag off but a text such as UPPER(NAME) still opens
    // as an expression, so its text is shown.
    FExpressionMode = IsTrueText(node.GetValue(SIsExpression)) ||
                      !node.GetValue(SIndexExpression).trimmed().isEmpty();
    // The three boxes exclude each other, but the stored values overlap, because Store sets Unique
    // for a primary key and a constraint too. They are read by rank: primary key, then constraint,
    // then unique index. PrimaryKey and Unique both true thus checks only the primary key box.
    const bool primary = IsTrueText(node.GetValue(SPropPrimaryKey));
    const bool constraint = !primary && IsTrueText(node.GetValue(SUniqueConstraint));
    FPrimaryKey->setChecked(primary);
    FUniqueConstraint->setChecked(constraint);
    FUniqueIndex->setChecked(!primary && !constraint && IsTrueText(node.GetValue(SUnique)));
    FIsExpression->setChecked(FExpressionMode);
    const QString expression = node.GetValue(SIndexExpression);
    // Auto starts checked only for an index that has no content yet, so opening an existing index
    // does not put a generated name over its own.
    FAuto->setChecked(FExpressionMode ? expression.trimmed().isEmpty() : FBuffer->Count() == 0);
    // Set by hand because AutoToggled does not run while loading.
    FName->setEnabled(!FAuto->isChecked());
    FExpression->setPlainText(expression);
    if (const TDatabaseSchema *schema = Table ? Table->GetSchema() : nullptr)
        if (const TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB()))
            SetEditorEngineProfile(FExpression, *profile);
    ApplyLayout();
    // Filling the controls may have marked them, and these flags do not look at FLoading, so they
    // are cleared at the very end.
    FGrid->SetModified(false);
    FView->SetModified(false);
    SetEditorModified(FExpression, false);
    FModified = false;
    FLoading = false;
}

void TfrmIndex::ApplyLayout()
{
    FFieldPanel->setVisible(!FExpressionMode);
    FView->setVisible(!FExpressionMode && FView->GetRowCount() > 0);
    FExpression->setVisible(FExpressionMode);
    // In an expression, Enter breaks the line.
    FOk->setDefault(!FExpressionMode);
    if (FExpressionMode)
        FExpression->setFocus();
    else
        FGrid->setFocus();
}

QString TfrmIndex::FieldText() const
{
    // An expression is not usable as part of a name, so a fixed word takes its place in the
    // template.
    if (FExpressionMode)
        return QStringLiteral("Expression");
    return FBuffer->GetValueList(SPropName, QString());
}

void TfrmIndex::UpdateAutoName()
{
    // Without Auto the typed name stays as it is. The pointer tests cover calls made before Load.
    if (!FAuto->isChecked() || !FTable || !FIndexItem)
        return;
    QString kind = PageProps(QStringLiteral("DovIndexProps"))->GetObjClass();
    if (FPrimaryKey->isChecked())
        kind = SPropPrimaryKey;
    else if (FUniqueIndex->isChecked() || FUniqueConstraint->isChecked())
        kind = SUnique;
    const QString name = dmSchema()->ExpandNameTemplate(kind, FTable->GetName(), FieldText(),
                                                        QString(), QString(), FTable);
    // setText emits textChanged when the text differs, and through that handler a new generated
    // name also marks the dialog modified.
    FName->setText(FIndexItem->GetUniqueName(SPropName, name));
}

void TfrmIndex::KindClicked(QCheckBox *Box)
{
    // Works like a radio group that can also be empty: checking Unique Index clears the other two,
    // and clicking a checked box clears all three, which leaves a plain index.
    for (QCheckBox *box : {FPrimaryKey, FUniqueIndex, FUniqueConstraint})
        box->setChecked(box == Box && Box->isChecked());
    UpdateAutoName();
    SetModified();
}

void TfrmIndex::AutoToggled()
{
    // Clearing Auto only unlocks the box and keeps the generated text as a starting point for
    // typing.
    FName->setEnabled(!FAuto->isChecked());
    if (FAuto->isChecked()) {
        UpdateAutoName();
        SetModified();
    }
}

void TfrmIndex::ExpressionToggled()
{
    // The mode must be set first, since ApplyLayout and FieldText both read it. Switching only
    // hides the other side: field rows and expression text both stay in the dialog, and Store
    // drops the one not in use.
    FExpressionMode = FIsExpression->isChecked();
    ApplyLayout();
    UpdateAutoName();
    SetModified();
}

void TfrmIndex::AddField()
{
    FGrid->setFocus();
    FGrid->AddItem(true);
    SetModified();
    UpdateAutoName();
}

void TfrmIndex::DeleteField()
{
    if (!FGrid->GetCurItem())
        return;
    FGrid->DeleteCurItem(QString());
    SetModified();
    UpdateAutoName();
}

bool TfrmIndex::IsModified() const
{
    // FModified covers the name, the check boxes and the commands; grid, view and expression
    // editor each keep a flag of their own.
    return FModified || FGrid->GetModified() || FView->GetModified() ||
           GetEditorModified(FExpression);
}

void TfrmIndex::CheckDirections() const
{
    const TDatabaseSchema *schema = FTable ? FTable->GetSchema() : nullptr;
    const TEngineProfilePtr profile = schema ? FindEngineProfile(schema->GetTargetDB()) : nullptr;
    if (FExpressionMode || !profile || profile->IndexFieldDirections())
        return;
    // A set of booleans shows a mix by its size. One descending and one ascending field give two
    // entries and raise; two descending fields give one entry and pass.
    QSet<bool> directions;
    for (int i = 0; i < FBuffer->Count(); ++i)
        directions.insert(IsTrueText(FBuffer->GetItem(i)->GetNode().GetValue(SDescending)));
    if (directions.size() > 1)
        throw Exception(SIndexOneDirection.arg(profile->GetDisplayName()));
}

void TfrmIndex::Store()
{
    // Commits a cell still being edited, so that the checks and the copy see its text.
    FGrid->ApplyEdit();
    // Rows left without a name are no fields; what stays must name one.
    FBuffer->DeleteEmpty(SPropName);
    FGrid->ReloadRows();
    if (!FExpressionMode && FBuffer->Count() == 0)
        throw Exception(SIndexNeedsField);
    for (int i = 0; !FExpressionMode && FTable && i < FBuffer->Count(); ++i)
        if (const QString name = FBuffer->GetItem(i)->GetNode().GetValue(SPropName).trimmed();
            !FTable->GetFieldDefs()->Find(name))
            throw Exception(SIndexFieldNotInTable.arg(name, FTable->GetName()));
    CheckDirections();
    // Writing starts here, after the checks, so a refused index keeps its old values.
    TANode &node = FIndexItem->GetNode();
    const bool primary = FPrimaryKey->isChecked();
    node.SetValue(SPropName, FName->text());
    node.SetValue(SPropPrimaryKey, TruthText(primary));
    // A primary key or a unique constraint is unique as well. With only the constraint box
    // checked, Unique and UniqueConstraint become true and PrimaryKey false.
    node.SetValue(
        SUnique, TruthText(FUniqueIndex->isChecked() || primary || FUniqueConstraint->isChecked()));
    node.SetValue(SUniqueConstraint, TruthText(FUniqueConstraint->isChecked()));
    node.SetValue(SIsExpression, TruthText(FExpressionMode));
    TANodeCollection *fields = IndexFieldBuffer(FIndexItem);
    // An index keeps either fields or an expression, so the other is emptied. Otherwise Load would
    // take a leftover expression text as a sign of expression mode. DisplayFields follows the
    // choice, as the indexes page shows it in its Fields column.
    if (FExpressionMode) {
        fields->Clear();
        node.SetValue(SIndexExpression, FExpression->toPlainText());
        node.SetValue(SDisplayFields, FExpression->toPlainText());
    } else {
        CopyRows(FBuffer.get(), fields);
        node.SetValue(SIndexExpression, QString());
        node.SetValue(SDisplayFields, FBuffer->GetValueList(SPropName, QStringLiteral(";")));
    }
    // A table has one primary key.
    if (primary)
        for (int i = 0; i < FIndexItem->Collection()->Count(); ++i) {
            // Only PrimaryKey is cleared on the other row. Its Unique value is untouched, so a
            // former primary key stored by this dialog stays a unique index.
            auto *other = static_cast<TANodeCollectionItem *>(FIndexItem->Collection()->Items(i));
            if (other != FIndexItem && IsTrueText(other->GetNode().GetValue(SPropPrimaryKey)))
                other->GetNode().SetValue(SPropPrimaryKey, TruthText(false));
        }
}

void TfrmIndex::accept()
{
    // An unchanged dialog closes without Store, so its checks do not run either.
    if (IsModified()) {
        try {
            Store();
        } catch (const Exception &error) {
            const QString message = error.Message();
            // The message is copied and thrown again inside RunCommand, so a refused store is
            // reported like a failing command.
            RunCommand(this, [message] { throw Exception(message); });
            return;
        }
    }
    QDialog::accept();
}

bool ShowIndexDialog(TTableDefinition *Table, TANodeCollectionItem *BufferedIndex)
{
    // The result says how the dialog closed, not whether anything changed: OK on an untouched
    // index also gives true.
    TfrmIndex dialog(QApplication::activeWindow());
    dialog.Load(Table, BufferedIndex);
    return dialog.exec() == QDialog::Accepted;
}
