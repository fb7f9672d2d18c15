// TfrmStartPage: the "Start Page" document tab, the program's name on a
// coloured header band. Nothing docks over it.
#pragma once

#include "app/shell/export.h"

#include "ui/editors/editorform.h"

class QLabel;

inline const QString SStartPageCaption = QStringLiteral("Start Page");

class ORVANE_APP_SHELL_EXPORT TfrmStartPage : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 65;
    // 0x00BBGGRR colours of the page and its header band.
    static constexpr int PageColor = 16773617;
    static constexpr int HeaderColor = 14062704;

    Q_INVOKABLE explicit TfrmStartPage(QWidget *Parent = nullptr);
    ~TfrmStartPage() override;

    // Opened by its form class only, as a document tab freed with its editor.
    static bool FreeWithEditor() { return true; }
    int GetImageIndex() override { return 1; }

    QLabel *Title() const { return FTitle; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QLabel *FTitle;
};
