/*
 * Shows and edits an object descending from TCustomObject, with a property grid on the left and,
 * where its property set has a definition, an SQL text editor on the right. Loading fills FNode
 * from the object and binds the grid to it, and the definition goes into the editor as text. Edits
 * wait there until SaveToObject writes both parts back. Each part keeps its own modified flag and
 * GetModified joins them, so loading and saving must reset both. Hiding the text editor is also
 * what takes it out of the modified test and the save.
 */
#include "app/pages/objects/customobjectprops.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/propertysets.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/customobject.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString SObjectCategory = QStringLiteral("Category");
const QString SObjectDefinition = QStringLiteral("Definition");
const QString SObjectName = QStringLiteral("Name");

} // namespace

TfrmCustomObjectProps::TfrmCustomObjectProps(QWidget *Parent) : TDovEditorForm(Parent)
{
    setObjectName(QStringLiteral("frmCustomObjectProps"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(FSplitter);
    FView = AddPropertyPanel(FSplitter, QStringLiteral("ovCustomObjectProps"),
                             QStringLiteral("Custom Object Properties"));
    // The definition gets no grid row because FEditor shows it.
    FView->SetHiddenProps(QStringLiteral("DEFINITION;"));
    FSplitter->addWidget(FView);
    FEditor = new QPlainTextEdit(FSplitter);
    FEditor->setObjectName(QStringLiteral("edtDefinition"));
    FSplitter->addWidget(FEditor);
    InstallSyntaxEditor(FSplitter, FEditor, skSQL, false,
                        dmSchema() ? dmSchema()->SyntaxEditorEnvironment()
                                   : TSyntaxEditorEnvironment());
    AddObjectFileMenu(FEditor);
    // GetStatusText reads the caret position, so each caret move is reported to the editor, if the
    // form has one.
    connect(FEditor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (TDovEditor *editor = GetEditor())
            editor->CaptionChanged();
    });
    setFocusPolicy(Qt::StrongFocus);
}

TfrmCustomObjectProps::~TfrmCustomObjectProps()
{
    // FNode goes away before the base destructor deletes the child widgets, so the grid must drop
    // its pointer to the node first.
    FView->BindNode(nullptr, nullptr);
}

bool TfrmCustomObjectProps::CanEditClass(const QMetaObject *AClass)
{
    return AClass && AClass->inherits(&TCustomObject::staticMetaObject);
}

TCustomObject *TfrmCustomObjectProps::GetObject() const
{
    return qobject_cast<TCustomObject *>(GetEditedObject());
}

int TfrmCustomObjectProps::GetImageIndex()
{
    return aiCustomObject;
}

void TfrmCustomObjectProps::FillCategoryPickList()
{
    FillPickList(FView->Props()->FindItem(SObjectCategory), SObjectCategory);
}

void TfrmCustomObjectProps::PlacePanels()
{
    // isVisibleTo also holds before the page is on screen, so the first load can already set the
    // sizes. A width of 1000 gives 333 to the grid and 667 to the text; the subtraction leaves no
    // pixel over.
    if (FEditor->isVisibleTo(this)) {
        const int third = width() / 3;
        FSplitter->setSizes({third, width() - third});
    }
}

void TfrmCustomObjectProps::resizeEvent(QResizeEvent *Event)
{
    TDovEditorForm::resizeEvent(Event);
    PlacePanels();
}

void TfrmCustomObjectProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    TCustomObject *object = GetObject();
    if (!object)
        return;
    // A set registered for the object's own schema class wins; otherwise the general custom object
    // set is used.
    FProps = dmSchema()->PropertySets()->FindByObjClass(object->GetSchemaClassName());
    if (!FProps)
        FProps = PageProps(SCustomObjectSet);
    setWindowTitle(QStringLiteral("%1: %2").arg(object->GetSchemaClassName(), object->GetName()));
    FNode.LoadFromItem(object, FProps, QString());
    FView->LoadNode(object, &FNode, FProps);
    const bool definition = FProps && FProps->FindProp(SObjectDefinition);
    FEditor->setVisible(definition);
    if (definition) {
        // Without a profile for the target database the editor keeps the one it has.
        if (const TEngineProfilePtr profile =
                FindEngineProfile(dmSchema()->DatabaseSchema()->GetTargetDB()))
            SetEditorEngineProfile(FEditor, *profile);
        FEditor->setPlainText(object->GetDefinition());
        PlacePanels();
    } else {
        FEditor->clear();
    }
    // Cleared only after the text is filled in, so that loading does not count as an edit.
    SetEditorModified(FEditor, false);
    FillCategoryPickList();
    FView->RefreshProps(true, false);
    FView->SetModified(false);
    if (definition)
        FEditor->setFocus();
    else
        FView->setFocus();
}

bool TfrmCustomObjectProps::SaveToObject()
{
    // Comes first so that a cell still being edited is included in the values read from FNode
    // below.
    ApplyCellEdits(this);
    TCustomObject *object = GetObject();
    if (!object)
        return true;
    // With an object named "Foo", typing " Foo " is no rename. The trimmed name is put back into
    // FNode before it is applied.
    const QString name = FNode.GetValue(SObjectName).trimmed();
    const bool renamed = name != object->GetName();
    // A name the schema refuses leaves the object as it was.
    if (renamed)
        object->ValidateName(name);
    const bool definitionChanged = !FEditor->isHidden() && GetEditorModified(FEditor);
    if (FNode.IsModified(SObjectCategory)) {
        // A newly typed category joins the list, and the refill then offers it in the grid.
        CategoryList()->AddCategory(FNode.GetValue(SObjectCategory));
        FillCategoryPickList();
    }
    FNode.SetValue(SObjectName, name);
    const bool applied = FNode.ApplyToItem(object, nullptr, ApplyErrorReporter(this));
    if (renamed)
        NotifyChange(object, nkChanged, SObjectName);
    if (definitionChanged) {
        // Written only after an edit, because the text widget turns CR LF into LF and would alter
        // an untouched definition.
        object->SetDefinition(FEditor->toPlainText());
        SetEditorModified(FEditor, false);
    }
    FView->BindNode(object, &FNode);
    FView->SetModified(false);
    if (TDovEditor *editor = GetEditor())
        editor->Modified = false;
    setWindowTitle(SCustomObjectCaption.arg(object->GetName()));
    return applied;
}

void TfrmCustomObjectProps::ClearEditor()
{
    FView->BindNode(nullptr, nullptr);
    TDovEditorForm::ClearEditor();
}

bool TfrmCustomObjectProps::GetModified()
{
    // isHidden tells whether the editor was hidden explicitly, so an edited definition still
    // counts while the whole page is out of sight.
    return (!FEditor->isHidden() && GetEditorModified(FEditor)) || FView->GetModified();
}

bool TfrmCustomObjectProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    // The null test matters when nothing is edited, since null would then equal the edited object.
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The editor closes without a save question.
        SetEditorModified(FEditor, false);
        FView->SetModified(false);
        return false;
    }
    return true;
}

QAction *TfrmCustomObjectProps::GetAction(const QString &, QAction *)
{
    return nullptr;
}

QString TfrmCustomObjectProps::GetStatusText()
{
    QPoint caret;
    GetEditorCaretXY(FEditor, caret);
    // The y value comes first, each padded to four places: y 12 and x 5 give "   12:   5", which
    // keeps the width steady up to 9999.
    return QString::asprintf(" %4d:%4d", caret.y(), caret.x());
}
