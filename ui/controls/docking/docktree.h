// The arrangement of the windows docked in a dock panel: a tree of zones,
// each either holding one window or split across or along its length into
// child zones. Each window gets a caption bar with a close mark. The tree is
// saved and restored as the dock layout stream.
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/alignlayout.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

class QFont;
class QIODevice;
class QPainter;
class QWidget;
class TDovDockPanel;

// One zone of the tree: a window, or children side by side (vertical) or one
// below the other (horizontal).
struct ORVANE_UI_CONTROLS_EXPORT TDovDockZone
{
    enum TOrientation { doNoOrient, doHorizontal, doVertical };

    TDovDockZone *Parent = nullptr;
    TOrientation Orientation = doNoOrient;
    // The zone's far edge (bottom or right) within its parent.
    int Limit = 0;
    QPointer<QWidget> Control;
    std::vector<std::unique_ptr<TDovDockZone>> Children;

    bool IsVisible() const;
};

class ORVANE_UI_CONTROLS_EXPORT TDovDockTree : public QObject
{
    Q_OBJECT
public:
    static constexpr int GrabberSize = 16;
    static constexpr qint32 StreamVersion = 0x00040000;

    explicit TDovDockTree(TDovDockPanel *ADockSite);
    ~TDovDockTree() override;

    // Makes the dock manager of a panel; dock panels use the one installed last.
    using TFactory = TDovDockTree *(*)(TDovDockPanel *DockSite);
    static TDovDockTree *Create(TDovDockPanel *DockSite);
    static void SetFactory(TFactory Factory);

    TDovDockPanel *DockSite() const { return FDockSite; }
    // A layout is being restored.
    bool IsLoading() const { return FLoading; }
    TDovDockZone *TopZone() const { return FTopZone.get(); }
    // Places a window beside the zone of DropOnto (the whole arrangement when
    // nil) at the given side; alClient and alNone put it below.
    void InsertControl(QWidget *Control, TAlign Align, QWidget *DropOnto = nullptr);
    // Puts a window into the zone of another, which leaves the tree.
    void ReplaceControl(QWidget *Old, QWidget *New);
    void RemoveControl(QWidget *Control);
    // Puts the docked windows one below another in their present order, as
    // docking them without a layout does.
    void ArrangeDefault();
    QList<QWidget *> Controls() const;
    TDovDockZone *FindZone(const QWidget *Control) const;

    // Lays the windows out in the dock site's client area.
    void ResetBounds();
    void PaintSite(QPainter &Painter);
    // A press on a caption's close mark hides that window; true when it was one.
    bool MouseDown(const QPoint &Point);
    // The window's caption bar, in the dock site's coordinates.
    QRect CaptionRect(const QWidget *Control) const;
    // The window whose caption bar holds a point of the dock site, or nil.
    QWidget *CaptionAt(const QPoint &Point) const;

    // Writes the dock layout stream.
    virtual void SaveToStream(QIODevice &Stream);
    // Reads a dock layout stream; false (and the tree left as it was before
    // reading the zones) when the stream is damaged.
    virtual bool LoadFromStream(QIODevice &Stream);

protected:
    // The window that a stored name stands for, or nil; Pages is the page
    // list stored with the name of a tab host.
    virtual QWidget *ResolveDockClient(const QString &Name, const QStringList &Pages);
    // The stored name of a window, and the page list of a tab host.
    virtual QString DockName(QWidget *Control, QStringList &Pages) const;
    // A docked window left with nothing to show once a layout gave its
    // contents to others; it is freed.
    virtual bool IsEmptied(QWidget *Control) const;
    // A window of the dock site's form, or else a top-level window, of that
    // name; never the dock site itself nor a window that holds it.
    QWidget *FindDockClient(const QString &Name) const;

private:
    struct TZoneRecord;
    // The window of that name, whatever it holds; none for an empty name.
    QWidget *FindNamedWidget(const QString &Name) const;
    // Whether a stored zone names the dock site or a widget of its form that
    // holds it (whatever else carries that name), or a tab host page without
    // a name.
    bool NamesAncestor(const TZoneRecord &Record) const;
    void WriteDockName(QIODevice &Stream, QWidget *Control) const;
    void WriteDockZone(QIODevice &Stream, const TDovDockZone *Zone, int Level) const;
    void Layout(TDovDockZone *Zone, const QRect &Rect);
    void PaintDockFrame(QPainter &Painter, QWidget *Control, const QRect &Zone);
    void Apply(const QList<TZoneRecord> &Hidden, const QList<TZoneRecord> &Zones);
    void Adopt(QWidget *Control);

    TDovDockPanel *FDockSite;
    bool FLoading = false;
    std::unique_ptr<TDovDockZone> FTopZone;
    QList<QPair<QPointer<QWidget>, QRect>> FCaptions;
};

// Paints a docked window's caption bar: its text and a close mark at the right.
ORVANE_UI_CONTROLS_EXPORT void PaintDockCaption(QPainter &Painter, const QRect &Caption,
                                                const QString &Text, bool Active,
                                                const QFont &Font);
// Whether a point lies on the close mark of a caption bar.
ORVANE_UI_CONTROLS_EXPORT bool OnCaptionCloseMark(const QRect &Caption, const QPoint &Point);

// Reading and writing the stream's integers and names, with every length
// checked against what remains.
ORVANE_UI_CONTROLS_EXPORT void WriteStreamInt(QIODevice &Stream, qint32 Value);
ORVANE_UI_CONTROLS_EXPORT void WriteStreamName(QIODevice &Stream, const QString &Name);
ORVANE_UI_CONTROLS_EXPORT bool ReadStreamInt(QIODevice &Stream, qint32 &Value);
ORVANE_UI_CONTROLS_EXPORT bool ReadStreamName(QIODevice &Stream, QString &Name);
