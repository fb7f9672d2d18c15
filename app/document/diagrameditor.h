// TfrmDiagram: the document editor "Diagrams" that edits one diagram page at
// a time. It hosts the diagram view with a tool bar, a pop-up menu and the
// page's commands, and turns the view's events (drops, drawn links, double
// clicks, deletions) into schema operations of the document module. Other
// windows place schema objects on the shown page through AddItemToPage,
// AddAllTables, AddTableView and AddRelationLine.
#pragma once

#include "app/document/export.h"

#include "diagram/document/editorwindow.h"
#include "ui/editors/editorform.h"

#include <QHash>
#include <QString>
#include <functional>

class QComboBox;
class TPlacedShapes;
class QMenu;
class QMimeData;
class QPrinter;
class TDatabaseSchema;
class TDiagram;
class TDiagramControl;
class TDiagramRelation;
class TDovAction;
class TDovColorPopupMenu;
class TDovImageList;
class TDovToolBar;
class TRelationship;
class TSchemaCollectionItem;
class TSimpleDragObject;
struct TFileDialogSetup;

inline const QString SRelationNotQualified =
    QStringLiteral("This relation is not fully qualified and cannot be added to diagram: \"%1\"");
inline const QString STableOnPage =
    QStringLiteral("Table or view %1 already exists on this diagram page.");
inline const QString SRelationOnPage =
    QStringLiteral("Relationship %1 already exists on this diagram page.");
inline const QString SRelationTablesMissing =
    QStringLiteral("This relation conects tables that are not present on the diagram. Please "
                   "add tables before added their relations.");
inline const QString SNoTableSelected =
    QStringLiteral("No table selected. Please, select a table for this operation.");
inline const QString SNoPrinter =
    QStringLiteral("Printer does not exist! Please install a printer before printing.");
inline const QString SStampText =
    QStringLiteral("Schema Name: {%SchemaName%}\r\nVersionLabel: {%VersionLabel%}\r\n"
                   "Description: {%Description%}\r\nAuthor: {%Author%}\r\n"
                   "Company: {%CompanyName%}\r\nCopyright: {%LegalCopyright%}");

// The text of a zoom box as a zoom: empty gives 100, leading digits their
// number, anything else the current zoom.
ORVANE_APP_DOCUMENT_EXPORT int ZoomFromText(const QString &Text, int Current);
// The zoom box's text for a page: "75%", or "0.74%" below the least whole zoom.
ORVANE_APP_DOCUMENT_EXPORT QString ZoomText(const TDiagramPage *Page);
// The options for new pages take the page's settings.
ORVANE_APP_DOCUMENT_EXPORT void StorePageDefaults(TDiagramPage *Page);
// The page properties dialog of the program (Editor the tab showing the page,
// or none): the object editors hear of the change, "Default" stores the
// settings for new pages and "Help" opens the help file. True for OK.
ORVANE_APP_DOCUMENT_EXPORT bool ShowPageProperties(TDiagramPage *Page, TDovEditor *Editor);
// The page takes the paper and orientation chosen in Print Setup; when
// that changes it, the document is modified and the page laid out anew.
ORVANE_APP_DOCUMENT_EXPORT void TakeChosenPaper(TDiagramPage *Page, const QPrinter *Printer);

class ORVANE_APP_DOCUMENT_EXPORT TfrmDiagram : public TDovEditorForm, public IDiagramEditorWindow
{
    Q_OBJECT
public:
    static constexpr int DiagramImage = 33;

    // No link drawing, a one-to-many or a many-to-many relationship.
    enum TLinkMode { lmNone = 0, lmRelation = 1, lmLinkTable = 2 };

    Q_INVOKABLE explicit TfrmDiagram(QWidget *Parent = nullptr);
    ~TfrmDiagram() override;

    static bool CanEditClass(const QMetaObject *Class);

    // Shows a page, or the first page of a document (a document without
    // pages gets one); anything else unbinds the view.
    void LoadFromObject() override;
    // Every edit applies at once.
    bool SaveToObject() override { return true; }
    int GetImageIndex() override { return DiagramImage; }
    // " %4d:%4d": the pointer's page position (negative shown as 0).
    QString GetStatusText() override;

    // Shows the document's first page, made when it has none (the view
    // stays bound to the open document between editors).
    void BindDocument(TDiagram *Diagram);

    TDiagramPage *GetPage() const override;
    TDiagramObject *AddTableView(TTableDefinition *Table, QPoint Point, bool WithRelations,
                                 bool Select, bool &Existed) override;
    void AutoLayoutTables() override;
    void PlaceTables(const std::function<void()> &Work, TAfterPlacing After) override;
    QIcon TableIcon(TTableDefinition *Table) const override;
    // The line of a relationship; none while one of its tables is not on the page.
    TDiagramRelation *AddRelationLine(TRelationship *Relationship, bool &Existed);
    // Places a table, view, relation end or relationship; raises when it is
    // on the page already or cannot be shown.
    void AddItemToPage(TSchemaCollectionItem *Item, QPoint Point, bool Scroll, bool Select);
    // Places every table with fields, laid out automatically.
    void AddAllTables();
    // Where a table placed without a position goes.
    QPoint FreePosition() const;

    TDiagramControl *DiagramControl() const { return FDiagramControl; }
    int GetLinkMode() const { return FLinkMode; }
    // The form's action of that name (actZoomIn ...), or none.
    TDovAction *Action(const QString &Name) const { return FActions.value(Name); }
    QComboBox *ZoomBox() const { return FZoomBox; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    TDovToolBar *ToolBar() const { return FToolBar; }
    // Recomputes which actions are enabled and visible.
    void UpdateActions();

    // Commands.
    void ApplyZoomText();
    void ZoomToFit();
    void EditProperties();
    void RenamePage();
    void PrintPage();
    void ExportPage();
    // Writes the page by the file's extension (.png, .bmp, .htm, else EMF).
    void ExportPageTo(const QString &FileName);
    void SetRelationMode(int Mode);
    void CreateLink(TDiagramObject *Source, TDiagramObject *Destination);
    // The drop of a drag object at a point of the view's client area.
    bool AcceptsDrag(const QMimeData *Data) const;
    void DropObject(const TSimpleDragObject &Drag, QPoint ClientPoint);
    void NewTableAtMouse();
    void NewTextBoxAtMouse();
    void AddRelatedTables();

    // Asks for text (the rename box): false for Cancel; a line box unless set.
    std::function<bool(const QString &Title, const QString &Prompt, QString &Text)> OnInputText;
    // The print dialog: false for Cancel; Selection is offered and may be
    // chosen. The platform's dialog unless set.
    std::function<bool(QPrinter *Printer, bool &Selection)> OnPrintDialog;
    // Picks the export file; empty for Cancel. The save dialog unless set.
    std::function<QString(const TFileDialogSetup &Setup)> OnSelectFile;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    // Construction (diagrameditoractions.cpp).
    TDovAction *AddAction(const char *Name, const QString &Caption, const QKeySequence &Key,
                          std::function<void()> Command);
    void CreateActions();
    void CreateToolBar();
    void CreatePopupMenu();
    void BindViewEvents();
    // Commands (diagrameditorcommands.cpp).
    void ShowPage(TDiagram *Diagram, TDiagramPage *Page);
    void StartToolDrag(QObject *Button, int Cursor);
    void AutoLayoutPage();
    // With repainting and selection updates suspended: Work, then the
    // automatic layout; finally the selection is cleared and the page fitted.
    void LayOutSuspended(const std::function<void()> &Work);
    void SetZoom(int Zoom);
    void FontCommand();
    void LockUnlock();
    void ObjectCommand(bool Assist);
    void DropSchemaObject();
    void CopyTableDefinition();
    void FieldsFilter();
    void DeletePage();
    // A new table (or view) of the schema placed at a page point, selected.
    void NewTable(QPoint Point, bool IsView, bool Scroll);
    void ObjectClick(TDiagramObject *Shape, int X, int Y);
    TSchemaCollectionItem *SelectedItem() const;
    QPoint MousePagePos() const;
    // Where the export dialog starts: the folder of the last export, else
    // the document's folder, else the user's documents.
    QString ExportFolder() const;
    TDatabaseSchema *Schema() const;

    TDovImageList *FImages;
    TDiagramControl *FDiagramControl;
    TDovToolBar *FToolBar;
    QComboBox *FZoomBox;
    QMenu *FPopupMenu;
    TDovColorPopupMenu *FColorMenu;
    QHash<QString, TDovAction *> FActions;
    QObject *FToolButtons[4] = {};
    int FLinkMode = lmNone;
    bool FFitWhenShown = false;
    // While PlaceTables runs: the shapes placed so far.
    TPlacedShapes *FPlacing = nullptr;
    QString FExportFolder;
};
