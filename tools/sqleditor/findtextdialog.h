// The "Find Text" and "Replace Text" dialogs of the text search.
#pragma once

#include "tools/sqleditor/export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TReplaceClass;
class TSearchClass;

inline const QString SFindTextCaption = QStringLiteral("Find Text");
inline const QString SReplaceTextCaption = QStringLiteral("Replace Text");

class ORVANE_TOOLS_SQLEDITOR_EXPORT TfrmFindText : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindText(QWidget *parent = nullptr);

    // Moves Text to the top of History when it is there, else inserts it at
    // the top; a list longer than 20 entries loses its last entry.
    static void AddToHistory(QStringList &History, const QString &Text);

    // Reads the dialog into the options: the search text (added to the find
    // history) and the option byte's bits 0 to 3, the higher bits cleared.
    virtual void ReadOptions(TSearchClass &Search) const;
    // Fills the dialog from the options.
    virtual void FillOptions(const TSearchClass &Search);

    QComboBox *SearchCombo() const { return FSearch; }
    QCheckBox *CaseSensitive() const { return FCase; }
    QCheckBox *WholeWords() const { return FWholeWords; }
    QRadioButton *Forward() const { return FForward; }
    QRadioButton *Backward() const { return FBackward; }
    QRadioButton *FromCursor() const { return FFromCursor; }
    QRadioButton *EntireScope() const { return FEntireScope; }
    QPushButton *OkButton() const { return FOk; }

protected:
    QGridLayout *FFields;
    QGroupBox *FOptionsBox;
    QVBoxLayout *FOptionsLayout;
    QVBoxLayout *FButtons;

private:
    QComboBox *FSearch;
    QCheckBox *FCase;
    QCheckBox *FWholeWords;
    QRadioButton *FForward;
    QRadioButton *FBackward;
    QRadioButton *FFromCursor;
    QRadioButton *FEntireScope;
    QPushButton *FOk;
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TfrmReplaceText : public TfrmFindText
{
    Q_OBJECT
public:
    // The result of a dialog closed with "&Replace &All".
    static constexpr int ReplaceAllResult = 2;

    explicit TfrmReplaceText(QWidget *parent = nullptr);

    // Also the replace text (added to the replace history), bit 4 from
    // "&Prompt on replace" and bit 5 (OK) or 6 ("&Replace &All").
    void ReadOptions(TSearchClass &Search) const override;
    void FillOptions(const TSearchClass &Search) override;

    QComboBox *ReplaceCombo() const { return FReplace; }
    QCheckBox *Prompt() const { return FPrompt; }
    QPushButton *ReplaceAllButton() const { return FReplaceAll; }

private:
    QComboBox *FReplace;
    QCheckBox *FPrompt;
    QPushButton *FReplaceAll;
};
