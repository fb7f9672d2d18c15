// TSimpleHtmlParser: reads mini-HTML markup token by token and lays each
// token out at once into the blocks of a text or table cell.
#pragma once

#include "ui/html/htmltext.h"

#include "schema/files/xmltokenizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TSimpleHtmlParser : public TDovCustomXmlParser
{
public:
    TSimpleHtmlParser(THtmlText *Root, QPainter *Canvas, THtmlText *Container);
    ~TSimpleHtmlParser() override;

    void Execute();
    void SetBlockQuoteIndent(int Value) { FBlockQuoteIndent = Value; }

protected:
    void HandleToken(qsizetype Pos, TXmlTokenKind Kind, const QString &Name, const QString &Value,
                     bool &Stop) override;

private:
    // One saved formatting state.
    struct TState
    {
        int Tag = 0;
        TTextAttributes Attributes;
        QString Href;
        QString Alt;
        bool Disabled = false;
        int ImageIndex = -1;
        int MarginLeft = 0;
        THtmlText *Container = nullptr;
    };
    // Hashes texts and views of texts alike, so that a part of a text is
    // looked up without being copied.
    struct TTextHash
    {
        using is_transparent = void;
        std::size_t operator()(QStringView Text) const { return qHash(Text); }
    };
    // The measures of one font on the canvas. A text is measured as the sum
    // of the advances of its words and blank runs, each measured once: the
    // sum is the advance of the whole text, and long runs are broken without
    // shaping them again for every candidate break.
    struct TFontInfo
    {
        TFontInfo(const QFont &Font, const QPaintDevice *Device);
        QFontMetricsF Metrics;
        int Height;
        int Ascent;
        int Descent;
        std::unordered_map<QString, qreal, TTextHash, std::equal_to<>> Advances;
        qreal SegmentAdvance(const QString &Text, qsizetype From, qsizetype To);
        int Width(const QString &Text);
    };

    void StartTag(qsizetype Pos, const QString &Name);
    void StartTagEnd(qsizetype Pos);
    void EndTag(qsizetype Pos, const QString &Name);
    void Attribute(const QString &Name, const QString &Value);
    void ControlAttribute(const QString &Name, const QString &Value);
    void ApplyStyle(const QString &Value);
    void LookUpImage(const QString &Source);
    void MakeControl();
    void StartCell();
    void EndCell(qsizetype Pos, const QString &Name);
    void CompleteTable();
    void GrowTableToCell(THtmlTable *Table, THtmlCell *Cell);

    void PushState();
    void PopState(bool Force);
    void PopStateTo(int Tag);
    void RemoveState();

    TFontInfo &Font();
    int CurrentX() const;
    void LayoutText(const QString &Text);
    // The largest break of Run from From whose text fits in Available pixels,
    // or -1; Fits tells whether the whole rest of the run fits. Width is the
    // width of the rest when it fits, else of the text up to the break.
    qsizetype FindBreak(const QString &Run, qsizetype From, int Available, bool &Fits, int &Width);
    // Adds a text block; a Width below 0 has the text measured.
    void AddTextBlock(const QString &Text, int Width = -1);
    void AddObjectBlock();
    void AppendPending();
    void EmitIndent();
    void NewLine();
    bool PendingIsTable() const;
    bool ContainerIsCell() const;
    // How many tables hold a table that starts here.
    int TableNesting() const;

    THtmlText *FRoot;
    QPainter *FCanvas;
    THtmlText *FContainer;
    std::unique_ptr<TTextBlock> FBlock;
    int FTag = 0;
    QString FSource;
    std::vector<TState> FStates;
    std::vector<std::unique_ptr<TTextBlock>> FSavedBlocks;
    int FBlockQuoteIndent = 0;
    QHash<QString, std::shared_ptr<TFontInfo>> FFonts;
    // The font of the last attributes asked for.
    TFontInfo *FLastFont = nullptr;
    TTextAttributes FLastAttributes;
};
