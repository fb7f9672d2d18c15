// TDiagramTextBox: a free text box on a diagram page. Its text is rendered
// as mini-HTML; "{%Name%}" shows the current value of the published property
// Name of the diagram's schema document, so a stamp follows the schema.
// Links open on a click: web and mail links directly, anything else only
// after the user agreed, and never by running a program.
#pragma once

#include "diagram/document/diagramobject.h"
#include "diagram/shapes/export.h"

#include <functional>
#include <memory>

class QUrl;
class THtmlText;

ORVANE_DIAGRAM_SHAPES_EXPORT extern const QString SAddTextBox;
ORVANE_DIAGRAM_SHAPES_EXPORT extern const QString SOpenLinkQuestion;
ORVANE_DIAGRAM_SHAPES_EXPORT extern const QString SLinkRunsProgram;

class ORVANE_DIAGRAM_SHAPES_EXPORT TDiagramTextBox : public TDiagramObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(bool ParentColor READ GetParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ShowBorder READ GetShowBorder WRITE SetShowBorder)
    Q_PROPERTY(bool HTMLFormatting READ GetHTMLFormatting WRITE SetHTMLFormatting)
    Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)
public:
    static constexpr TColor DefaultBorderColor = 0xC0C0C0;

    // 150 x 30, filled with clInfoBk, a silver frame, no text.
    Q_INVOKABLE explicit TDiagramTextBox(TComponent *AOwner = nullptr);
    ~TDiagramTextBox() override;

    const QString &GetText() const { return FText; }
    void SetText(const QString &Value);
    bool GetParentColor() const { return FColor == clNone; }
    void SetParentColor(bool Value);
    bool GetShowBorder() const { return FBorderColor != clNone; }
    void SetShowBorder(bool Value);
    bool GetHTMLFormatting() const;
    void SetHTMLFormatting(bool Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The rendered text.
    THtmlText *GetHtmlText() const { return FHtml.get(); }

    // With AutoSize, the height follows the text laid out at the box's width.
    void AdjustSize();
    // The value of the document's published property Name, else Name itself.
    QString ExpandMacro(const QString &Name) const;
    // The text with its macros expanded and its line breaks as "<br>".
    QString RenderText() const;
    QAccessible::Role GetAccessibleRole() const override { return QAccessible::StaticText; }
    // The text as it reads, without its formatting.
    QString GetAccessibleName() const override;
    // Opens a link as a click on it does (see the class comment).
    void OpenLink(const QString &Link);

    // Asked before a link of another kind than http, https or mailto is
    // opened; True opens it. The default asks in a message box.
    std::function<bool(const QString &Link)> OnConfirmLink;
    // Opens a link; the default hands it to the desktop's handler.
    std::function<void(const QUrl &Url)> OnOpenUrl;
    // Tells that a link was refused; the default shows a message box.
    std::function<void(const QString &Message)> OnLinkRefused;

    TAlignment GetAlignment() const override;
    void SetAlignment(TAlignment Value) override;
    QPoint GetMinSize() const override { return {1, 1}; }
    void GetCursor(QPoint P, int Part, TCursor &Cursor) const override;
    void ClickAt(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MoveResize(const TRect &SelRect, QPoint Offset, int Part, int Stage) override;
    void Paint(QPainter *Canvas, bool Printing) override;
    void ZoomChanged() override;
    void GetInsertCaption(QString &Caption) const override { Caption = SAddTextBox; }
    void CopyFrom(TDiagramObject *Source) override;
    void Loaded() override;

private:
    // The link under a point relative to the box, in page units.
    QString LinkAt(QPoint P) const;
    void Render();
    // Whether a property read from a file already agrees with the colours.
    bool AgreesWhileLoading(bool Current, bool Value) const;

    std::unique_ptr<THtmlText> FHtml;
    QString FText;
    bool FAutoSize = false;
    int FLayoutDPI = 0;
};
