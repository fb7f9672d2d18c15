// The diagram editor's actions, tool bar, pop-up menu and their enabling.
#include "app/document/diagrameditor.h"

#include "app/common/editorcommon.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/document/schemaactions.h"

#include "diagram/dialogs/addtodiagram.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "diagram/view/dragcursors.h"
#include "ui/controls/action.h"
#include "ui/controls/colormenu.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editorlist.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>

namespace {

// The images of the tool bar's colour and text commands.
enum TDiagramImage {
    // The three colour images stand first and in the order of colorNames, because CreateActions
    // draws them as diFontColor + i. Moving one of them would put the wrong picture on a colour
    // button.
    diFontColor,
    diColor,
    diPenColor,
    diFont,
    // These three are reached as diLeft + i, in the order of textNames, so they must stay
    // together. They have no case of their own in DrawImage and are drawn by its default branch.
    diLeft,
    diCenter,
    diRight,
    diAddTables,
    diPageProperties,
    diDeletePage,
    diProperties,
    diAlign,
    diPrintPreview,
    diPrint,
    diCut,
    diCopy,
    diPaste,
    diDelete,
    diUndo,
    diRedo
};

// A curved arrow for undo (pointing left) and redo (pointing right).
void DrawTurn(QPainter &P, bool Forward)
{
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(0x20, 0x50, 0xa0), 1.6));
    P.setBrush(Qt::NoBrush);
    const QRectF arc(3, 4, 10, 9);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Redo
    // starts at 150 degrees and sweeps 210 clockwise over the top to the lower right; undo starts
    // at 30 degrees and sweeps 210 the other way to the lower left.
    P.drawArc(arc, Forward ? 150 * 16 : 30 * 16, Forward ? -210 * 16 : 210 * 16);
    P.setBrush(QColor(0x20, 0x50, 0xa0));
    const qreal x = Forward ? 12.5 : 3.5;
    const qreal tip = Forward ? 15.5 : 0.5;
    // The arrow head has a base 5 wide around x and its tip to the outer side: for redo the base
    // runs from 10 to 15 with the tip at 15.5, for undo from 1 to 6 with the tip at 0.5.
    P.drawPolygon(QPolygonF({QPointF(x - 2.5, 5.5), QPointF(x + 2.5, 5.5), QPointF(tip, 9)}));
}

// A sheet of paper, the glyph of the page commands.
void DrawSheet(QPainter &P)
{
    // The sheet is outlined with the painter's current pen, and the white brush stays set
    // afterwards. A caller that draws closed shapes next has to choose its own brush first.
    P.setBrush(Qt::white);
    P.drawRect(3, 1, 9, 13);
}

// Returns a new 16 by 16 pixmap for one TDiagramImage value. The pen starts black, and branches
// that need another pen, brush or font set it themselves; nothing carries over between calls,
// since each has its own painter.
QPixmap DrawImage(int Image)
{
    QPixmap pixmap = TDovImageList::CreateImage(16, 16);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    switch (Image) {
    case diFontColor:
    case diFont:
        p.setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter,
                   Image == diFont ? QStringLiteral("F") : QStringLiteral("A"));
        break;
    case diColor:
        p.setBrush(Qt::lightGray);
        p.drawRect(3, 2, 9, 8);
        break;
    case diPenColor:
        p.drawLine(2, 10, 12, 1);
        p.drawLine(3, 10, 13, 1);
        break;
    case diAddTables:
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 10, 9);
        // The title band of the little table lies inside the frame: the outline covers x 1 to 11,
        // the band x 2 to 10.
        p.fillRect(2, 2, 9, 2, QColor(0x40, 0x60, 0xb0));
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(11, 8, 11, 14);
        p.drawLine(8, 11, 14, 11);
        break;
    case diPageProperties:
    case diDeletePage:
        DrawSheet(p);
        if (Image == diDeletePage) {
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(8, 8, 14, 14);
            p.drawLine(14, 8, 8, 14);
        } else {
            // Gives three text lines, at y 4, 7 and 10, inside the sheet that ends at y 14.
            for (int y = 4; y <= 10; y += 3)
                p.drawLine(5, y, 10, y);
        }
        break;
    case diProperties:
        p.setBrush(QColor(0xff, 0xf0, 0xa0));
        p.drawRect(2, 2, 11, 11);
        for (int y = 5; y <= 10; y += 3)
            p.drawLine(4, y, 11, y);
        break;
    case diAlign:
        p.drawLine(2, 1, 2, 14);
        p.setBrush(QColor(0x40, 0x60, 0xb0));
        p.drawRect(3, 3, 8, 3);
        p.drawRect(3, 9, 11, 3);
        break;
    case diPrintPreview:
        DrawSheet(p);
        // DrawSheet leaves a white brush behind, which would fill the lens and hide the sheet
        // under it.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(6, 6, 6, 6);
        p.drawLine(11, 11, 14, 14);
        break;
    case diPrint:
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(Qt::lightGray);
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 4);
        break;
    case diCut:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(QPointF(4.5, 1.5), QPointF(10.5, 10));
        p.drawLine(QPointF(11.5, 1.5), QPointF(5.5, 10));
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        break;
    case diCopy:
        DrawSheet(p);
        // The second sheet is moved 2 left and 2 down to show the first one behind it. It is 12
        // high instead of 13 so that its lower edge lands on row 15 (1 + 2 + 12), the last row of
        // the pixmap.
        p.translate(-2, 2);
        p.setBrush(QColor(0xe8, 0xf0, 0xff));
        p.drawRect(3, 1, 9, 12);
        break;
    case diPaste:
        p.setBrush(QColor(0xc8, 0x98, 0x50));
        p.drawRect(2, 2, 10, 12);
        p.setBrush(Qt::white);
        p.drawRect(6, 6, 8, 9);
        p.setBrush(Qt::darkGray);
        p.drawRect(5, 1, 4, 2);
        break;
    case diDelete:
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case diUndo:
    case diRedo:
        DrawTurn(p, Image == diRedo);
        break;
    default: {
        // Text alignment: lines of different lengths, placed as aligned.
        const int lengths[] = {12, 8, 12, 6};
        // Right-aligned lines end at x 14 and centred ones lie around x 8. The line of length 8,
        // for example, starts at 2 for left, at 6 for right (14 - 8) and at 4 for centre (8 - 4).
        for (int i = 0; i < 4; ++i) {
            const int x = Image == diLeft    ? 2
                          : Image == diRight ? 14 - lengths[i]
                                             : 8 - lengths[i] / 2;
            p.drawLine(x, 3 + i * 3, x + lengths[i], 3 + i * 3);
        }
        break;
    }
    }
    // Painting must be finished before the pixmap is handed out; without this the painter would
    // still be active on it while the return value is made.
    p.end();
    return pixmap;
}

} // namespace

// Makes an action owned by the form and files it under Name, by which the tool bar, the menu and
// UpdateActions find it later. Names must be unique, as a second insert would replace the first
// entry. Callers that need the checked state or the action itself pass an empty Command, then
// disconnect the handler made here and connect their own.
TDovAction *TfrmDiagram::AddAction(const char *Name, const QString &Caption,
                                   const QKeySequence &Key, std::function<void()> Command)
{
    auto *action = new TDovAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(Key);
    // The shortcut works only while the form or one of its children has the focus, so plain keys
    // such as Space or F3 do not act in other windows. For this the action must also be added to
    // the form, as the next line does.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, Command] { RunCommand(this, Command); });
    FActions.insert(action->objectName(), action);
    return action;
}

void TfrmDiagram::CreateActions()
{
    TDiagramControl *view = FDiagramControl;
    // The button is looked up in FToolButtons when the action runs, not here, because
    // CreateToolBar fills that array only after the actions exist. Indexes are 0 table, 1 view, 2
    // text box and 3 stamp.
    const auto drag = [this](int Button, int Cursor) {
        return [this, Button, Cursor] { StartToolDrag(FToolButtons[Button], Cursor); };
    };
    AddAction("actDiagramTable", QStringLiteral("Add New Table"), {}, drag(0, crNewTable));
    AddAction("actDiagramView", QStringLiteral("Add New View"), {}, drag(1, crNewView));
    AddAction("actDiagramTextBox", QStringLiteral("Add New Text Box"), {}, drag(2, crNewTextBox));
    AddAction("actDiagramStamp", QStringLiteral("Add New Stamp"), {}, drag(3, crNewStamp));
    for (const int mode : {int(lmRelation), int(lmLinkTable)}) {
        TDovAction *action = AddAction(
            mode == lmRelation ? "actDiagramRelation" : "actDiagramRelationNM",
            mode == lmRelation ? QStringLiteral("Add New Relation")
                               : QStringLiteral("Add New N:M Relation"),
            mode == lmRelation ? QKeySequence(QStringLiteral("Ctrl+R")) : QKeySequence(), {});
        action->setCheckable(true);
        action->setIcon(DragCursorIcon(mode == lmRelation ? crNewRel : crNewRelNM));
        // Drops the handler AddAction connected with its empty command, since the one below needs
        // the new checked state.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this, mode](bool Checked) {
            TDovAction *other = Action(mode == lmRelation ? QStringLiteral("actDiagramRelationNM")
                                                          : QStringLiteral("actDiagramRelation"));
            // The two link actions exclude each other. setChecked does not emit triggered, so the
            // other action's handler does not run and cannot switch the mode back.
            other->setChecked(false);
            // The mode is first switched off whatever was active, then on again if the action is
            // now checked. Clicking the N:M action in mode 1 thus goes through lmNone to 2, while
            // clicking the checked action again ends at lmNone.
            FLinkMode = lmNone;
            FDiagramControl->SetLinkMode(false, crDefault);
            if (Checked) {
                FDiagramControl->SetLinkMode(true, mode == lmRelation ? crNewRel : crNewRelNM);
                FLinkMode = mode;
            }
        });
    }
    // Unlike actDiagramTable, which starts a drag from its tool button, this command creates the
    // table directly, so it can serve the pop-up menu and a shortcut.
    AddAction("actDiagramTableCreate", QStringLiteral("Add New Table"),
              QKeySequence(QStringLiteral("Ctrl+T")), [this] { NewTableAtMouse(); });
    AddAction("actDiagramTextBoxCreate", QStringLiteral("Add Text Box"),
              QKeySequence(QStringLiteral("Ctrl+B")), [this] { NewTextBoxAtMouse(); });
    AddAction("actAddTables", QStringLiteral("Add Tables to Diagram"), {},
              [this] { AddTablesToDiagram(Schema(), this); });
    AddAction("actAddRelatedTables", QStringLiteral("Add Related Tables"), {},
              [this] { AddRelatedTables(); });
    AddAction("actAutoLayout", QStringLiteral("Auto &Layout Tables..."), {},
              [this] { AutoLayoutPage(); });
    AddAction("actDiagramObjectProperties", QStringLiteral("Properties..."), {},
              [this] { EditProperties(); });
    AddAction("actPageProperties", QStringLiteral("Page Properties..."), {},
              [this] { ShowPageProperties(GetPage(), GetEditor()); });
    AddAction("actRenamePage", QStringLiteral("&Rename Page..."), {}, [this] { RenamePage(); });
    AddAction("actDeletePage", QStringLiteral("&Delete Page"), {}, [this] { DeletePage(); });
    AddAction("actLocateInSchema", QStringLiteral("&Locate Object In Schema"),
              QKeySequence(QStringLiteral("Shift+Ctrl+M")), [this] { ObjectCommand(false); });
    AddAction("actAssistObject", QStringLiteral("Object Assistant"), QKeySequence(Qt::Key_Space),
              [this] { ObjectCommand(true); });
    AddAction("actDrop", QStringLiteral("Drop object..."), QKeySequence(QStringLiteral("Ctrl+Del")),
              [this] { DropSchemaObject(); });
    AddAction("actCopyTableDef", QStringLiteral("Copy Table Definition..."), {},
              [this] { CopyTableDefinition(); });
    AddAction("actFieldsFilter", QStringLiteral("Fields Filter..."), {},
              [this] { FieldsFilter(); });
    // The three arrays run in parallel, and the index becomes the action's tag, which is the
    // number handed to AlignSelection. A new order here would change what the commands do, not
    // only how they are listed.
    const char *const alignNames[] = {"actAlignLeft",   "actAlignRight", "actAlignTop",
                                      "actAlignBottom", "actSameWidth",  "actSameHeight"};
    const char *const alignCaptions[] = {"Align &left edges", "Align &right edges",
                                         "Align &tops",       "Align &bottoms",
                                         "Make same &width",  "Make same &height"};
    const char *const alignKeys[] = {"Ctrl+L", "", "", "", "Ctrl+W", ""};
    for (int tag = 0; tag < 6; ++tag) {
        TDovAction *action = AddAction(alignNames[tag], QString::fromLatin1(alignCaptions[tag]),
                                       QKeySequence(QString::fromLatin1(alignKeys[tag])), {});
        action->SetTag(tag);
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this, action] {
            FDiagramControl->AlignSelection(action->GetTag());
            // The tool bar's align button takes the command last used.
            if (QAction *button = Action(QStringLiteral("actAlign"))) {
                // The button is looked up on each trigger because actAlign is created further
                // down. It keeps the number in its data: after "Make same width" it shows that
                // caption and holds 4, so the next click on it calls AlignSelection(4).
                button->setText(action->text());
                button->setData(action->GetTag());
            }
        });
    }
    const char *const colorNames[] = {"actFontColor", "actColor", "actPenColor"};
    const char *const colorCaptions[] = {"Font Color", "Color", "Pen Color"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(colorNames[i]);
        TDovAction *action =
            AddAction(colorNames[i], QString::fromLatin1(colorCaptions[i]), {}, [this, i, name] {
                // The colour is whatever the action's tag holds when it is triggered, so setting
                // the tag chooses the colour. The action is found by name because the variable
                // action has no value yet when this lambda is built.
                const TColor color = Action(name)->GetTag();
                if (i == 0)
                    FDiagramControl->SetSelectionFontColor(color);
                else if (i == 1)
                    FDiagramControl->SetSelectionColor(color);
                else
                    FDiagramControl->SetSelectionBorderColor(color);
            });
        action->SetImages(FImages);
        action->SetImageIndex(FImages->Add(DrawImage(diFontColor + i)));
        // Until another tag is set, the fill colour command applies white and the font and pen
        // colour commands apply black.
        action->SetTag(int(i == 1 ? clWhite : clBlack));
    }
    TDovAction *font = AddAction("actFont", QStringLiteral("&Font"), {}, [this] { FontCommand(); });
    font->SetImages(FImages);
    font->SetImageIndex(FImages->Add(DrawImage(diFont)));
    const char *const textNames[] = {"actTextLeft", "actTextCenter", "actTextRight"};
    const char *const textHints[] = {"Align text left", "Align text center", "Align text right"};
    // The tags are cast to TAlignment, whose numbers do not follow the order of the buttons: the
    // centre button is second (i = 1) but passes 2, and the right button is third but passes 1.
    const int textTags[] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        TDovAction *action =
            AddAction(textNames[i], QString::fromLatin1(textHints[i]), {}, [view, i, textTags] {
                // The lambda holds its own copy of textTags, so the array may go out of scope when
                // CreateActions returns.
                view->SetSelectionAlignment(TDiagramObject::TAlignment(textTags[i]));
            });
        action->setToolTip(QString::fromLatin1(textHints[i]));
        action->SetTag(textTags[i]);
        action->SetImages(FImages);
        action->SetImageIndex(FImages->Add(DrawImage(diLeft + i)));
    }
    // Builds the handler for the four stacking commands. Everything is captured by value because
    // the handler outlives this method, and without a page it does nothing.
    const auto order = [view](bool Backward, bool OneStep) {
        return [view, Backward, OneStep] {
            if (view->GetPage())
                view->ChangeZOrder(Backward, OneStep);
        };
    };
    AddAction("actBringToFront", QStringLiteral("Bring To Front"), {}, order(false, false));
    AddAction("actSendToBack", QStringLiteral("Send To Back"), {}, order(true, false));
    AddAction("actBringForward", QStringLiteral("Bring Forward"), {}, order(false, true));
    AddAction("actSendBackward", QStringLiteral("Send Backward"), {}, order(true, true));
    AddAction("actLockUnlock", QStringLiteral("&Lock/Unlock Object(s)"), {},
              [this] { LockUnlock(); });
    AddAction("actFullSize", QStringLiteral("Expand"), {}, [view] { view->ExpandSelection(true); });
    AddAction("actMinSize", QStringLiteral("Collapse"), {},
              [view] { view->ExpandSelection(false); });
    AddAction("actZoomToFit", QStringLiteral("Zoom To Fit"), QKeySequence(Qt::Key_F4),
              [this] { ZoomToFit(); });
    // Zooming goes in steps of 10 percentage points, not by a factor: 75 becomes 85 here and 65
    // with actZoomOut. Both need a page to read the present zoom from.
    AddAction("actZoomIn", QStringLiteral("Zoom In"), {}, [this] {
        if (GetPage())
            SetZoom(GetPage()->GetZoom() + 10);
    });
    AddAction("actZoomOut", QStringLiteral("Zoom Out"), {}, [this] {
        if (GetPage())
            SetZoom(GetPage()->GetZoom() - 10);
    });
    AddAction("actZoom100", QStringLiteral("Actual Size (100%)"), QKeySequence(Qt::Key_F3),
              [this] { SetZoom(100); });
    AddAction("actPrint", QStringLiteral("&Print Diagram..."),
              QKeySequence(QStringLiteral("Ctrl+P")), [this] { PrintPage(); });
    TDovAction *preview = AddAction("actPrintPreview", QStringLiteral("Print Previe&w Mode"),
                                    QKeySequence(QStringLiteral("Shift+Ctrl+P")), {});
    preview->setCheckable(true);
    // As with the link actions, the handler from AddAction is replaced to get the checked state.
    // The preview also makes the view read-only, and leaving it makes the view editable again.
    disconnect(preview, &QAction::triggered, this, nullptr);
    connect(preview, &QAction::triggered, this, [view](bool Checked) {
        view->SetPrePrint(Checked);
        view->SetReadOnly(Checked);
    });
    AddAction("actExportAs", QStringLiteral("&Export as picture or web page..."), {},
              [this] { ExportPage(); });
    AddAction("actAddAllTables", QStringLiteral("Add A&ll Tables"), {}, [this] { AddAllTables(); });
    // The align button of the tool bar repeats the alignment last chosen.
    TDovAction *align =
        AddAction("actAlign", QStringLiteral("Align &left edges"), {}, [view, this] {
            view->AlignSelection(Action(QStringLiteral("actAlign"))->data().toInt());
        });
    // The starting value 0 is the tag of actAlignLeft and so matches the caption the button starts
    // with.
    align->setData(0);
    const std::pair<const char *, int> images[] = {{"actAddTables", diAddTables},
                                                   {"actPageProperties", diPageProperties},
                                                   {"actDeletePage", diDeletePage},
                                                   {"actDiagramObjectProperties", diProperties},
                                                   {"actAlign", diAlign},
                                                   {"actPrintPreview", diPrintPreview},
                                                   {"actPrint", diPrint}};
    // Each name listed must have been added above: Action gives null for an unknown name, and the
    // result is used unchecked.
    for (const auto &[name, image] : images) {
        TDovAction *action = Action(QString::fromLatin1(name));
        action->SetImages(FImages);
        action->SetImageIndex(FImages->Add(DrawImage(image)));
        // text() returns a copy, so the ampersand is removed from the tip only and the caption
        // keeps its access key: "Print Previe&w Mode" gives the tip "Print Preview Mode".
        action->setToolTip(action->text().remove(QLatin1Char('&')));
    }
    // The document module's edit actions, which the view shares with the
    // main window, show the same pictures.
    if (TdmSchema *module = dmSchema()) {
        const TEditActionList *edits = module->EditActions();
        const std::pair<QAction *, int> editImages[] = {
            {edits->actEditCut, diCut},     {edits->actEditCopy, diCopy},
            {edits->actEditPaste, diPaste}, {edits->actEditDelete, diDelete},
            {edits->actEditUndo, diUndo},   {edits->actEditRedo, diRedo}};
        // These actions are shared, so an icon they already have is kept. A second diagram editor
        // therefore finds the pictures of the first and draws none.
        for (const auto &[action, image] : editImages)
            if (action->icon().isNull())
                action->setIcon(QIcon(DrawImage(image)));
    }
}

// Must run after CreateActions, since it takes its commands from FActions by name. In turn it
// fills FToolButtons, which the drag commands made there read, and creates FZoomBox and
// FColorMenu.
void TfrmDiagram::CreateToolBar()
{
    FToolBar = new TDovToolBar(this);
    FToolBar->setObjectName(QStringLiteral("DiagramToolBar"));
    FToolBar->SetColorStyle(tbcsStudioBlue);
    FToolBar->setIconSize(QSize(16, 16));
    const char *const tools[] = {"actDiagramTable", "actDiagramView", "actDiagramStamp",
                                 "actDiagramTextBox"};
    const char *const buttons[] = {"tbTable", "tbView", "tbStamp", "tbTextBox"};
    const int cursors[] = {crNewTable, crNewView, crNewStamp, crNewTextBox};
    // Maps the order on the bar to the index the drag commands use. The stamp comes third here but
    // is number 3 there, and the text box comes fourth but is number 2, so the last two places are
    // swapped.
    const int places[] = {0, 1, 3, 2};
    const auto add = [this](const char *Name) {
        return FToolBar->AddButton(Action(QString::fromLatin1(Name)));
    };
    for (int i = 0; i < 4; ++i) {
        // Puts the two link buttons after table and view and before stamp and text box. They get
        // no place in FToolButtons, as they switch a mode instead of starting a drag.
        if (i == 2) {
            add("actDiagramRelation")->setObjectName(QStringLiteral("tbRelation"));
            add("actDiagramRelationNM")->setObjectName(QStringLiteral("tbRelationNM"));
        }
        TDovAction *action = Action(QString::fromLatin1(tools[i]));
        action->setIcon(DragCursorIcon(cursors[i]));
        TDovToolButton *button = add(tools[i]);
        button->setObjectName(QString::fromLatin1(buttons[i]));
        FToolButtons[places[i]] = button;
    }
    // The stamp button is hidden; its action still drags a stamp.
    for (QAction *item : FToolBar->actions())
        if (FToolBar->widgetForAction(item) == FToolButtons[3])
            item->setVisible(false);
    FToolBar->addSeparator();
    add("actAddTables");
    // The document module's own command for a new page.
    if (dmSchema() && dmSchema()->Actions())
        FToolBar->AddButton(dmSchema()->Actions()->actAddDiagramPage);
    for (const char *name : {"actPageProperties", "actDeletePage", "actDiagramObjectProperties"})
        add(name);
    FToolBar->addSeparator();
    FZoomBox = new QComboBox(FToolBar);
    FZoomBox->setObjectName(QStringLiteral("cbZoom"));
    FZoomBox->setToolTip(QStringLiteral("Zooming"));
    FZoomBox->setEditable(true);
    // A zoom typed by hand, such as 80%, is applied without becoming an entry of the list.
    FZoomBox->setInsertPolicy(QComboBox::NoInsert);
    FZoomBox->addItems({QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                        QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                        QStringLiteral("200%"), QStringLiteral("400%")});
    FZoomBox->setFixedWidth(70);
    FToolBar->addWidget(FZoomBox);
    // Picking an entry and finishing an edit, by Enter or by leaving the box, both lead to
    // ApplyZoomText. One input can trigger it more than once, so applying the same text again must
    // do no harm.
    connect(FZoomBox, &QComboBox::textActivated, this,
            [this] { RunCommand(this, [this] { ApplyZoomText(); }); });
    connect(FZoomBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { RunCommand(this, [this] { ApplyZoomText(); }); });
    // Enter passes the focus on to the diagram, so that the next keys go to the view and not into
    // the zoom text.
    connect(FZoomBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { FDiagramControl->setFocus(); });
    FToolBar->addSeparator();
    auto *alignMenu = new QMenu(this);
    alignMenu->setObjectName(QStringLiteral("popAlign"));
    // The menu holds the same actions as the pop-up menu's Alignment submenu, so a choice in
    // either place also changes what the actAlign button repeats.
    for (const char *name : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom",
                             "actSameWidth", "actSameHeight"})
        alignMenu->addAction(Action(QString::fromLatin1(name)));
    FToolBar->AddButton(Action(QStringLiteral("actAlign")), alignMenu)
        ->setObjectName(QStringLiteral("tbAlign"));
    FColorMenu = new TDovColorPopupMenu(this);
    FColorMenu->setObjectName(QStringLiteral("popColors"));
    FColorMenu->SetCustomAllowed(true);
    FColorMenu->SetPopupComponent(FToolBar);
    // One menu serves all three colour buttons, so what it offers is set each time it opens:
    // "none" can be chosen for the fill and the pen, but not for the font colour.
    FColorMenu->OnPopupColors = [this](TDovColorPopupMenu *Menu, TDovAction *Action) {
        Menu->SetNoneAllowed(Action->objectName() != QStringLiteral("actFontColor"));
    };
    for (const char *name : {"actFontColor", "actColor", "actPenColor"})
        FToolBar->AddButton(Action(QString::fromLatin1(name)), FColorMenu);
    for (const char *name : {"actFont", "actTextLeft", "actTextCenter", "actTextRight"})
        add(name);
    FToolBar->addSeparator();
    add("actPrintPreview");
    add("actPrint");
}

// Needs the actions of CreateActions, which it looks up by name. The same action objects sit on
// the tool bar, so enabling, hiding or checking one shows in both places.
void TfrmDiagram::CreatePopupMenu()
{
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("popDiagram"));
    const auto add = [this](QMenu *Menu, const char *Name) {
        Menu->addAction(Action(QString::fromLatin1(Name)));
    };
    add(FPopupMenu, "actDiagramObjectProperties");
    FPopupMenu->setDefaultAction(Action(QStringLiteral("actDiagramObjectProperties")));
    add(FPopupMenu, "actAssistObject");
    add(FPopupMenu, "actLocateInSchema");
    // Appends a submenu and fills it in the order given; a null name stands for a separator. The
    // menu is returned so that the caller can add more, as is done for Edit, which starts empty.
    const auto submenu = [this, &add](const QString &Caption,
                                      std::initializer_list<const char *> Names) {
        QMenu *menu = FPopupMenu->addMenu(Caption);
        for (const char *name : Names)
            if (name)
                add(menu, name);
            else
                menu->addSeparator();
        return menu;
    };
    submenu(QStringLiteral("Add"), {"actDiagramTableCreate", "actDiagramTextBoxCreate",
                                    "actDiagramRelation", "actAddTables", "actAddRelatedTables"});
    // The document module's edit actions work on the view, which takes the
    // focus when the menu pops up, while the menu is open (which has the
    // focus then) and until its command has run.
    QMenu *edit = submenu(QStringLiteral("Edit"), {});
    if (TdmSchema *module = dmSchema()) {
        TEditActionList *actions = module->EditActions();
        edit->addActions({actions->actEditUndo, actions->actEditRedo});
        edit->addSeparator();
        edit->addActions({actions->actEditCut, actions->actEditCopy, actions->actEditPaste,
                          actions->actEditDelete, actions->actEditSelectAll});
        // The shortcut is set on the module's shared action, so it is not limited to this form's
        // menu.
        actions->actEditDelete->setShortcut(QKeySequence(Qt::Key_Delete));
        edit->addSeparator();
        connect(FPopupMenu, &QMenu::aboutToShow, this, [this, actions] {
            FDiagramControl->setFocus();
            actions->SetTargetControl(FDiagramControl);
        });
        connect(FPopupMenu, &QMenu::aboutToHide, this, [this, actions] {
            // The menu announces its closing before the chosen action is triggered. Clearing the
            // target at once would leave that command without the view, so it is cleared from the
            // event loop, after the command. With this as context, the call is dropped if the form
            // is destroyed first.
            QTimer::singleShot(0, this, [actions] { actions->SetTargetControl(nullptr); });
        });
    }
    // Added outside the block above, so Edit still has this entry when there is no document
    // module.
    add(edit, "actDrop");
    submenu(QStringLiteral("Alignment"), {"actAlignLeft", "actAlignRight", "actAlignTop",
                                          "actAlignBottom", "actSameWidth", "actSameHeight"});
    submenu(QStringLiteral("Size"), {"actFullSize", "actMinSize"});
    submenu(QStringLiteral("Zoom"), {"actZoom100", "actZoomIn", "actZoomOut", "actZoomToFit"});
    submenu(QStringLiteral("Arrange"),
            {"actBringToFront", "actSendToBack", "actBringForward", "actSendBackward"});
    for (const char *name :
         {"actLockUnlock", "actCopyTableDef", "actFieldsFilter", "actPrintPreview", "actPrint"})
        add(FPopupMenu, name);
}

// Works out the state afresh from the active editor, the page and the selection, and keeps nothing
// between calls. It therefore has to be called again whenever one of these changes.
void TfrmDiagram::UpdateActions()
{
    const TDovEditorList *list = GetEditorList();
    // True only if this form's editor is the active one and its view is bound to a diagram. Later
    // tests rely on the second part.
    const bool active = GetEditor() && list && list->GetActiveEditor() == GetEditor() &&
                        FDiagramControl->GetDiagram();
    TDiagramPage *page = GetPage();
    // An inactive editor counts as having no selection, which turns off all commands that depend
    // on one without testing active again.
    const int count = active ? FDiagramControl->GetSelectionCount() : 0;
    // Set for exactly one selected shape. With none or several it is null, and the casts below
    // then give null too, so both flags are false.
    TDiagramObject *single = count == 1 ? FDiagramControl->GetSelected(0) : nullptr;
    const bool oneTable = qobject_cast<TDiagramTableView *>(single);
    const bool oneTextBox = qobject_cast<TDiagramTextBox *>(single);
    // Names must match those given to AddAction, because the action found is used without a null
    // check.
    const auto enable = [this](std::initializer_list<const char *> Names, bool Value) {
        for (const char *name : Names)
            Action(QString::fromLatin1(name))->setEnabled(Value);
    };
    enable({"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actSameWidth",
            "actSameHeight", "actAlign", "actAutoLayout", "actDiagramTable", "actDiagramTextBox",
            "actZoom100", "actZoomIn", "actZoomOut", "actZoomToFit"},
           active);
    enable({"actColor", "actPenColor", "actFont", "actFontColor", "actLockUnlock", "actSendToBack",
            "actBringToFront", "actSendBackward", "actBringForward", "actFullSize", "actMinSize",
            "actCopyTableDef"},
           count > 0);
    enable({"actAddRelatedTables"}, oneTable);
    enable({"actTextLeft", "actTextCenter", "actTextRight"}, oneTextBox);
    // Asks for one selected shape of any kind but a text box; with two tables selected both
    // commands are off.
    enable({"actDrop", "actLocateInSchema"}, single && !oneTextBox);
    // These depend on the shown page alone, so they stay enabled while another editor is the
    // active one.
    enable({"actAddTables", "actAddAllTables", "actDiagramTableCreate", "actDiagramTextBoxCreate",
            "actExportAs"},
           page != nullptr);
    enable({"actPageProperties", "actRenamePage"}, active && page);
    // Reading the diagram is safe from null here because active already includes that test. One
    // page is enough, so the last page can be deleted too.
    enable({"actDeletePage"}, active && FDiagramControl->GetDiagram()->PageCount() > 0);
    // The command is enabled above for any selection, but is shown only for a single table, so
    // with several shapes selected it is missing from the menu.
    Action(QStringLiteral("actCopyTableDef"))->setVisible(oneTable);
    Action(QStringLiteral("actFieldsFilter"))->setVisible(oneTable);
}
