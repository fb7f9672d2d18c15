/*
 * Builds the find and replace dialogs in code and moves settings between their widgets and a
 * TSearchClass. A caller runs FillOptions, shows the dialog and then calls ReadOptions unless the
 * result is Rejected. Histories live in the search object as comma text and become string lists
 * only while a combo is filled or an entry is added. The replace dialog adds its widgets to the
 * layouts that the base constructor leaves in protected members, and its two option methods run
 * the base version first.
 */
#include "tools/sqleditor/findtextdialog.h"

#include "tools/sqleditor/searchoptions.h"

#include "rtl/objects/stringlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
QStringList FromCommaText(const QString &Text)
{
    TStringList list;
    list.SetCommaText(Text);
    return list.ToStringList();
}

QString ToCommaText(const QStringList &Lines)
{
    TStringList list;
    for (const QString &line : Lines)
        list.Add(line);
    return list.CommaText();
}

QComboBox *HistoryCombo(QWidget *Parent)
{
    auto *combo = new QComboBox(Parent);
    combo->setEditable(true);
    // Enter must not add the typed text to the list; entries come from the stored history, through
    // FillCombo.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(260);
    return combo;
}

// A combo's text moved to the top of its history (comma text).
QString HistoryWith(const QString &History, const QString &Text)
{
    QStringList lines = FromCommaText(History);
    TfrmFindText::AddToHistory(lines, Text);
    return ToCommaText(lines);
}

void FillCombo(QComboBox *Combo, const QString &History, const QString &Text)
{
    Combo->clear();
    Combo->addItems(FromCommaText(History));
    // Set last: adding items to an empty combo makes the first one current, which would overwrite
    // the text.
    Combo->setCurrentText(Text);
}

// Two radio buttons in a titled group, the first or second checked.
QGroupBox *RadioGroup(QWidget *Parent, const QString &Title, QRadioButton *First,
                      QRadioButton *Second)
{
    auto *box = new QGroupBox(Title, Parent);
    auto *layout = new QVBoxLayout(box);
    // The layout makes the buttons children of this box, so the direction and origin pairs are
    // exclusive independently of each other.
    layout->addWidget(First);
    layout->addWidget(Second);
    auto *group = new QButtonGroup(box);
    group->addButton(First);
    group->addButton(Second);
    // Only a starting state; FillOptions picks the button from the stored bits.
    First->setChecked(true);
    return box;
}
} // namespace

TfrmFindText::TfrmFindText(QWidget *parent)
    : QDialog(parent), FSearch(HistoryCombo(this)),
      FCase(new QCheckBox(QStringLiteral("&Case sensitive"), this)),
      FWholeWords(new QCheckBox(QStringLiteral("&Whole words only"), this)),
      FForward(new QRadioButton(QStringLiteral("Forwar&d"), this)),
      FBackward(new QRadioButton(QStringLiteral("&Backward"), this)),
      FFromCursor(new QRadioButton(QStringLiteral("&From cursor"), this)),
      FEntireScope(new QRadioButton(QStringLiteral("&Entire scope"), this)),
      FOk(new QPushButton(QStringLiteral("&OK"), this))
{
    setWindowTitle(SFindTextCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    // Row 0 takes the search text; row 1 stays free for the replace dialog.
    FFields = new QGridLayout;
    left->addLayout(FFields);
    auto *label = new QLabel(QStringLiteral("&Text to find:"), this);
    label->setBuddy(FSearch);
    FFields->addWidget(label, 0, 0);
    FFields->addWidget(FSearch, 0, 1);
    auto *groups = new QGridLayout;
    left->addLayout(groups);
    FOptionsBox = new QGroupBox(QStringLiteral(" Options "), this);
    FOptionsLayout = new QVBoxLayout(FOptionsBox);
    FOptionsLayout->addWidget(FCase);
    FOptionsLayout->addWidget(FWholeWords);
    groups->addWidget(FOptionsBox, 0, 0);
    groups->addWidget(RadioGroup(this, QStringLiteral(" Direction "), FForward, FBackward), 0, 1);
    groups->addWidget(RadioGroup(this, QStringLiteral(" Origin "), FFromCursor, FEntireScope), 1,
                      1);
    FButtons = new QVBoxLayout;
    layout->addLayout(FButtons);
    FOk->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    FButtons->addWidget(FOk);
    FButtons->addWidget(cancel);
    FButtons->addStretch();
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFindText::AddToHistory(QStringList &History, const QString &Text)
{
    // Removing first keeps a text from being listed twice. With 20 entries, a new text makes 21
    // and the last one drops out, while a known text leaves the count at 20. The comparison is
    // case-sensitive, so "Foo" and "foo" are separate entries.
    History.removeOne(Text);
    History.prepend(Text);
    while (History.size() > MaxSearchHistory)
        History.removeLast();
}

void TfrmFindText::ReadOptions(TSearchClass &Search) const
{
    Search.SearchText = FSearch->currentText();
    Search.FindHistory = HistoryWith(Search.FindHistory, Search.SearchText);
    // Built from zero and assigned as a whole, which drops prompt and replace bits left from an
    // earlier run. Forward and entire scope have no bit of their own: they are the absence of
    // soBackward and soFromCaret.
    int options = 0;
    if (FCase->isChecked())
        options |= soCaseSensitive;
    if (FWholeWords->isChecked())
        options |= soWholeWords;
    if (FBackward->isChecked())
        options |= soBackward;
    if (FFromCursor->isChecked())
        options |= soFromCaret;
    Search.Options = options;
}

void TfrmFindText::FillOptions(const TSearchClass &Search)
{
    FillCombo(FSearch, Search.FindHistory, Search.SearchText);
    FCase->setChecked(Search.Options & soCaseSensitive);
    FWholeWords->setChecked(Search.Options & soWholeWords);
    (Search.Options & soBackward ? FBackward : FForward)->setChecked(true);
    (Search.Options & soFromCaret ? FFromCursor : FEntireScope)->setChecked(true);
}

TfrmReplaceText::TfrmReplaceText(QWidget *parent)
    : TfrmFindText(parent), FReplace(HistoryCombo(this)),
      FPrompt(new QCheckBox(QStringLiteral("&Prompt on replace"), this)),
      FReplaceAll(new QPushButton(QStringLiteral("&Replace &All"), this))
{
    setWindowTitle(SReplaceTextCaption);
    auto *label = new QLabel(QStringLiteral("&Replace with:"), this);
    label->setBuddy(FReplace);
    FFields->addWidget(label, 1, 0);
    FFields->addWidget(FReplace, 1, 1);
    FOptionsLayout->addWidget(FPrompt);
    // Index 1 lies between OK and Cancel, which the base constructor added in that order.
    FButtons->insertWidget(1, FReplaceAll);
    // A result of 2 is neither Accepted (1) nor Rejected (0), so a caller that tests for Rejected
    // still reads the dialog, and ReadOptions can tell which button closed it.
    connect(FReplaceAll, &QPushButton::clicked, this, [this] { done(ReplaceAllResult); });
}

void TfrmReplaceText::ReadOptions(TSearchClass &Search) const
{
    // Has to come first: it assigns Options anew and would wipe out the bits added below.
    TfrmFindText::ReadOptions(Search);
    Search.SetReplaceText(FReplace->currentText());
    // Only a TReplaceClass has a replace history; any other search object still gets the replace
    // text and the bits.
    if (auto *replace = dynamic_cast<TReplaceClass *>(&Search))
        replace->ReplaceHistory = HistoryWith(replace->ReplaceHistory, FReplace->currentText());
    if (FPrompt->isChecked())
        Search.Options |= soPrompt;
    // Depends on result(), so the dialog must have been closed before. With the prompt checked, OK
    // adds 16 + 32 = 48 and Replace All adds 16 + 64 = 80.
    Search.Options |= result() == ReplaceAllResult ? soReplaceAll : soReplace;
}

void TfrmReplaceText::FillOptions(const TSearchClass &Search)
{
    TfrmFindText::FillOptions(Search);
    const auto *replace = dynamic_cast<const TReplaceClass *>(&Search);
    // Without a TReplaceClass the list has no stored entries, but the replace text is still shown.
    FillCombo(FReplace, replace ? replace->ReplaceHistory : QString(), Search.GetReplaceText());
    FPrompt->setChecked(Search.Options & soPrompt);
}
