/*
 * Shows a user's text on a diagram page in a coloured, optionally bordered box, with macros,
 * optional HTML formatting and clickable links. FText keeps the text as typed; rendering expands
 * the macros and passes the result to FHtml, which lays it out, draws it and finds links in it. A
 * layout fits one width and resolution, so measuring for the automatic height discards its layout
 * and painting makes a new one at the page's DPI. Link lookup uses the existing layout and finds
 * nothing until there is one.
 */
#include "diagram/shapes/textbox.h"

#include "diagram/document/canvas.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/typinfo.h"
#include "schema/model/core/schemaroutines.h"
#include "ui/colors/qtcolors.h"
#include "ui/html/htmltext.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QUrl>

const QString SAddTextBox = QStringLiteral("Add Text Box");
const QString SOpenLinkQuestion =
    QStringLiteral("The link \"%1\" is not a web or mail address. Would you like to open it?");
const QString SLinkRunsProgram =
    QStringLiteral("The link \"%1\" names a program. Links of text boxes never start programs.");

namespace {

// Registers the class during static initialisation; the constant exists for that effect alone.
const bool Registered = [] {
    RegisterClass<TDiagramTextBox>();
    return true;
}();

// A macro is written as {%Name%}.
const QString MacroOpen = QStringLiteral("{%");
const QString MacroClose = QStringLiteral("%}");

bool IsWebOrMailLink(const QUrl &Url)
{
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

// A link without a scheme (or with a drive letter) names a local file.
QUrl LinkUrl(const QString &Link)
{
    const QUrl url(Link);
    // A drive letter parses as a scheme of one character, so "C:/notes.txt" fails this test and
    // becomes a file URL, as does "notes.txt" with no scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(Link);
}

// Files the desktop would start rather than show.
bool IsProgramFile(const QUrl &Url)
{
    if (!Url.isLocalFile())
        return false;
    const QFileInfo info(Url.toLocalFile());
    // isFile leaves out folders, which usually carry the execute permission too. A .desktop file
    // counts by its suffix alone, whatever its permissions.
    return (info.isFile() && info.isExecutable()) ||
           info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
}

// The box's font at a resolution, with its colour as the pen: the rendered
// text takes its default font and colour from the canvas.
void SetTextFont(QPainter *Canvas, const TFont *Font, int DPI)
{
    // Scales a copy, so the box's stored font keeps its size.
    TFont font;
    font.Assign(const_cast<TFont *>(Font));
    ScaleFont(&font, DPI, 96);
    Canvas->setFont(font.ToQFont());
    Canvas->setPen(ToQColor(font.GetColor()));
}

} // namespace

TDiagramTextBox::TDiagramTextBox(TComponent *AOwner)
    : TDiagramObject(AOwner), FHtml(std::make_unique<THtmlText>())
{
    FWidth = 150;
    FHeight = 30;
    FColor = clInfoBk;
    FBorderColor = DefaultBorderColor;
    FHtml->SetWordWrap(true);
    FHtml->SetHighlightLinks(true);
}

TDiagramTextBox::~TDiagramTextBox() = default;

void TDiagramTextBox::SetText(const QString &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    Render();
    AdjustSize();
    Modified(true);
}

// True when a flag read from a file already matches the state that the stored colour gave. Outside
// loading it is false, so setting a flag again replaces a custom colour with the default.
bool TDiagramTextBox::AgreesWhileLoading(bool Current, bool Value) const
{
    return IsLoading() && Current == Value;
}

void TDiagramTextBox::SetParentColor(bool Value)
{
    // A file stores the colour before this flag: a flag that agrees keeps it.
    if (!AgreesWhileLoading(GetParentColor(), Value))
        SetColor(Value ? clNone : clInfoBk);
}

void TDiagramTextBox::SetShowBorder(bool Value)
{
    if (!AgreesWhileLoading(GetShowBorder(), Value))
        SetBorderColor(Value ? DefaultBorderColor : clNone);
}

bool TDiagramTextBox::GetHTMLFormatting() const
{
    return FHtml->GetHTMLFormatting();
}

// Line breaks are converted differently for the two formats, so the text has to be rendered again;
// Paint does that each time.
void TDiagramTextBox::SetHTMLFormatting(bool Value)
{
    if (Value == FHtml->GetHTMLFormatting())
        return;
    FHtml->Invalidate();
    FHtml->SetHTMLFormatting(Value);
    Modified(true);
}

void TDiagramTextBox::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustSize();
}

TDiagramObject::TAlignment TDiagramTextBox::GetAlignment() const
{
    // The diagram's alignment type and the global one are converted by value, here and in the
    // setter, so their members must keep the same numbers.
    return TAlignment(FHtml->GetAlignment());
}

void TDiagramTextBox::SetAlignment(TAlignment Value)
{
    if (Value == GetAlignment())
        return;
    FHtml->SetAlignment(::TAlignment(Value));
    Modified(true);
}

// Looks the name up as a property of the diagram's document and gives its value as text. Without a
// document or such a property the name itself is returned.
QString TDiagramTextBox::ExpandMacro(const QString &Name) const
{
    const TDiagram *diagram = GetDiagram();
    const TComponent *document = diagram ? diagram->GetDocument() : nullptr;
    if (document)
        if (const TPropInfo *info = GetPropInfo(document, Name))
            return GetPropText(document, *info);
    return Name;
}

QString TDiagramTextBox::RenderText() const
{
    QString text = ExpandMacros(
        FText, MacroOpen, MacroClose,
        [this](const QString &Name, void *) { return ExpandMacro(Name); }, nullptr);
    // Plain text breaks its lines itself and would show "<br>" as typed.
    if (FHtml->GetHTMLFormatting())
        text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return text;
}

QString TDiagramTextBox::GetAccessibleName() const
{
    const QString text = RenderText();
    return GetHTMLFormatting() ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

void TDiagramTextBox::Render()
{
    FHtml->SetHtml(RenderText());
}

// Sets the height that the text needs at the present width. It measures at screen resolution, so
// the result is in shape units and doesn't depend on the zoom.
void TDiagramTextBox::AdjustSize()
{
    // A box being read is measured once the file is read: its macros show
    // values of the schema, which the file stores after its pages.
    if (!FAutoSize || IsLoading())
        return;
    Render();
    // A canvas of one pixel is enough, as it serves for measuring and nothing is drawn on it.
    QImage screen(1, 1, QImage::Format_RGB32);
    QPainter canvas(&screen);
    SetTextFont(&canvas, &FFont, TFont::ScreenPixelsPerInch);
    FHtml->Invalidate();
    FHtml->SetWidth(FWidth);
    FHtml->SetHeight(-1);
    const int height = FHtml->GetExtent(&canvas).y();
    canvas.end();
    // The next paint lays the text out again at its own width and resolution.
    FHtml->Invalidate();
    // Zero matches no real resolution, so the next paint sees a change and lays out again.
    FLayoutDPI = 0;
    // The 2 units are for the border at top and bottom: a text 28 high gives a box of 30.
    SetHeight(height + 2);
}

void TDiagramTextBox::Paint(QPainter *Canvas, bool)
{
    const int dpi = GetPageDPI();
    const int w = MulDiv(1, dpi, 96);
    TRect r = MulDivRect(GetClientRect(), dpi, 96);
    SetTextFont(Canvas, &FFont, dpi);
    // Kept because the border replaces the pen, while the text takes its default colour from it.
    const QPen textPen = Canvas->pen();
    if (FColor == clNone)
        Canvas->setBrush(Qt::NoBrush);
    else
        Canvas->setBrush(ToQColor(FColor));
    if (FBorderColor == clNone)
        Canvas->setPen(Qt::NoPen);
    else
        Canvas->setPen(
            QPen(ToQColor(FBorderColor), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    DrawRectangle(Canvas, r, true);

    // Rendered on each paint so that macros show the document's current values.
    Render();
    if (FLayoutDPI != dpi) {
        FHtml->Invalidate();
        FLayoutDPI = dpi;
    }
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(textPen);
    r = r.Inflate(-w, -w);
    // At 96 DPI a box 150 wide leaves 148 inside the border and 146 for the text.
    FHtml->SetWidth(r.Width() - 2 * w);
    FHtml->SetHeight(-1);
    FHtml->Draw(Canvas, r.ToQRect(), 2 * w, 2 * w);
}

// Takes a point in shape units and repeats Paint's scaling and its text offset of 2 * w. At 192
// DPI the point (10, 10) becomes (20, 20), less 4 each way: (16, 16). Change the offset in both
// places together.
QString TDiagramTextBox::LinkAt(QPoint P) const
{
    if (!FHtml->IsLaidOut())
        return QString();
    const int dpi = GetPageDPI();
    const int offset = 2 * MulDiv(1, dpi, 96);
    return FHtml->GetLinkAt(MulDivPoint(P, dpi, 96) - QPoint(offset, offset));
}

void TDiagramTextBox::GetCursor(QPoint P, int Part, TCursor &Cursor) const
{
    TDiagramObject::GetCursor(P, Part, Cursor);
    // Limited to the body, so the resize handles keep the cursor the base class chose.
    if (Part == hpBody && !LinkAt(P).isEmpty())
        Cursor = crHandPoint;
}

void TDiagramTextBox::ClickAt(Qt::KeyboardModifiers Shift, int X, int Y)
{
    const QString link = LinkAt(QPoint(X, Y));
    if (link.isEmpty())
        TDiagramObject::ClickAt(Shift, X, Y);
    else
        OpenLink(link);
}

// Web and mail links open at once; others need the user's consent first. Each of the three
// handlers, when set, replaces the dialog or desktop call it stands for.
void TDiagramTextBox::OpenLink(const QString &Link)
{
    const QUrl url = LinkUrl(Link);
    if (!IsWebOrMailLink(url)) {
        const bool agreed =
            OnConfirmLink ? OnConfirmLink(Link)
                          : QMessageBox::question(nullptr, QStringLiteral("Confirm"),
                                                  SOpenLinkQuestion.arg(Link)) == QMessageBox::Yes;
        if (!agreed)
            return;
        // Tested after the question, so a yes doesn't start a program either.
        if (IsProgramFile(url)) {
            const QString message = SLinkRunsProgram.arg(Link);
            if (OnLinkRefused)
                OnLinkRefused(message);
            else
                QMessageBox::warning(nullptr, QStringLiteral("Warning"), message);
            return;
        }
    }
    if (OnOpenUrl)
        OnOpenUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void TDiagramTextBox::MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage)
{
    TDiagramObject::MoveResize(SelRect, Offset, Part, Stage);
    if (Stage != dsCommit)
        return;
    TRect r;
    CalcDragRect(SelRect, Offset, r, Part);
    // Invalidated before and after the change so that both the old and the new area are repainted.
    // AdjustSize follows the new bounds because the height depends on the new width; with
    // automatic size it overrides a dragged height.
    Invalidate();
    SetBoundsRect(r);
    AdjustSize();
    Invalidate();
}

void TDiagramTextBox::ZoomChanged()
{
    FHtml->Invalidate();
    TDiagramObject::ZoomChanged();
}

void TDiagramTextBox::CopyFrom(TDiagramObject *Source)
{
    TDiagramObject::CopyFrom(Source);
    if (auto *box = qobject_cast<TDiagramTextBox *>(Source)) {
        // Fields are set directly, not through the setters, so copying doesn't measure or report a
        // change for each one.
        FText = box->FText;
        FHtml->SetAlignment(::TAlignment(box->GetAlignment()));
        FHtml->SetHTMLFormatting(box->GetHTMLFormatting());
        FAutoSize = box->FAutoSize;
    }
}

void TDiagramTextBox::Loaded()
{
    TDiagramObject::Loaded();
    // AdjustSize skips a box that is still being read, so its height is first measured here.
    Render();
    AdjustSize();
}
