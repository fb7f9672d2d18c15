// Combo-style controls: an edit box with a drop-down button and its own popup
// list that can show an image per item and marks the part of each item that
// matches the typed text in bold (TDovCombo); and the platform's combo box
// whose list can be wider than the box (TDovCombobox).
#pragma once

#include "ui/controls/export.h"

#include "ui/controls/imagelist.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <functional>

class TDovCombo;

// Where the typed text occurs in an item (case ignored), or -1.
ORVANE_UI_CONTROLS_EXPORT int FindMatch(const QString &Item, const QString &Text);

// The popup list of a TDovCombo: a top-most window that never takes the focus.
class ORVANE_UI_CONTROLS_EXPORT TDovValueList : public QListWidget
{
    Q_OBJECT
public:
    explicit TDovValueList(TDovCombo *ACombo);

    TDovCombo *Combo() const { return FCombo; }
    int GetVisibleRows() const { return FVisibleRows; }
    void SetVisibleRows(int Value) { FVisibleRows = Value; }
    // Handles a key sent on by the combo; true when it was one of the list's keys.
    bool HandleKey(QKeyEvent *Event);

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    TDovCombo *FCombo;
    int FVisibleRows = 0;
};

class ORVANE_UI_CONTROLS_EXPORT TDovCombo : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int ListItemHeight = 16;

    explicit TDovCombo(QWidget *Parent = nullptr);
    ~TDovCombo() override;

    // The items and, per item, its image index (-1 or missing: none).
    void SetItems(const QStringList &Texts, const QList<int> &ImageIndexes = {});
    QStringList GetItems() const { return FTexts; }
    TDovImageList *GetImages() const { return FImages; }
    void SetImages(TDovImageList *Value) { FImages = Value; }
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = std::max(1, Value); }
    bool GetAutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    bool GetSearchOnly() const { return FSearchOnly; }
    void SetSearchOnly(bool Value) { FSearchOnly = Value; }
    // > 0: that width; 0: the combo's width; < 0: as wide as the items need.
    int GetListWidth() const { return FListWidth; }
    void SetListWidth(int Value) { FListWidth = Value; }
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value) { FItemHeight = Value; }
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value) { FSorted = Value; }

    TDovValueList *List() const { return FList; }
    int ButtonWidth() const;
    QRect ButtonRect() const;
    bool GetDroppedDown() const { return FDroppedDown; }
    QString GetSavedText() const { return FSavedText; }
    bool GetButtonHot() const { return FButtonHot; }
    bool GetButtonPressed() const { return FButtonPressed; }
    // The selected item of the list (-1 when none).
    int GetItemIndex() const;

    void DropDown();
    void CloseUp(bool Accept);
    void ToggleDropDown();
    // Places the list below (or above) the combo and sizes it.
    void ShowList();
    // Draws an item: image, then the text with the typed part in bold.
    void DrawListItem(QPainter &Painter, const QRect &Rect, bool Selected, int ImageIndex,
                      const QString &Text);

    std::function<void(QObject *Sender)> OnDropDown;
    std::function<void(QObject *Sender)> OnSelect;
    std::function<void(QObject *Sender)> OnCloseUp;
    std::function<void(QWidget *Control, int Index, const QRect &Rect, QStyle::State State,
                       QPainter &Painter)>
        OnDrawItem;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void FillList();

    TDovValueList *FList;
    QStringList FTexts;
    QList<int> FImageIndexes;
    QPointer<TDovImageList> FImages;
    int FDropDownCount = 8;
    bool FAutoDropDown = false;
    bool FSearchOnly = false;
    int FListWidth = 0;
    int FItemHeight = 16;
    bool FSorted = false;
    bool FDroppedDown = false;
    QString FSavedText;
    bool FButtonHot = false;
    bool FButtonPressed = false;
    bool FClosingClick = false;
};

class ORVANE_UI_CONTROLS_EXPORT TDovCombobox : public QComboBox
{
    Q_OBJECT
public:
    // The drop-down width that fits the widest item.
    static constexpr int AutoWidth = -1;

    explicit TDovCombobox(QWidget *Parent = nullptr);

    int GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value) { FDropDownWidth = Value; }
    // The width the drop-down list gets.
    int ListWidth() const;
    void showPopup() override;

    // Runs before the list drops down (a window refills the items there).
    std::function<void(QObject *Sender)> OnDropDown;

private:
    int FDropDownWidth = 0;
};

// A combo box whose list is as wide as its widest item, so that a long
// database, file or version name shows whole in the list.
ORVANE_UI_CONTROLS_EXPORT TDovCombobox *NewAutoWidthCombobox(QWidget *Parent);
