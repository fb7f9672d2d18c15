/*
 * Edits a table view's ShowFields set through five check boxes. The constructor fills the boxes
 * from the view; after that, clicks change only the boxes, and EditTableViewOptions calls
 * SaveToView once the dialog closes with OK, so Cancel leaves the view as it was. The click
 * handlers keep one rule: cbxAll is checked exactly when the four filter boxes are clear, which
 * stands for the empty set.
 */
#include "diagram/dialogs/fieldsfilter.h"

#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/typinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

const QString ShowFields = QStringLiteral("ShowFields");
// The set's members in the order of the four boxes.
const QStringList FilterMembers = {QStringLiteral("vfPK"), QStringLiteral("vfFK"),
                                   QStringLiteral("vfNotNull"), QStringLiteral("vfIndex")};

} // namespace

TdlgTableViewOption::TdlgTableViewOption(TDiagramObject *TableView, QWidget *Parent)
    : QDialog(Parent), FTableView(TableView)
{
    setWindowTitle(QStringLiteral("Fields filter"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Show fileds"), this);
    auto *boxes = new QVBoxLayout(group);
    cbxAll = new QCheckBox(QStringLiteral("Show &All Fields"), group);
    cbxPK = new QCheckBox(QStringLiteral("Show &PK Fields"), group);
    cbxFK = new QCheckBox(QStringLiteral("Show &FK Fields"), group);
    cbxNotNull = new QCheckBox(QStringLiteral("Show &Not null Fields"), group);
    cbxIndexed = new QCheckBox(QStringLiteral("Show &Indexed Fields"), group);
    for (QCheckBox *box : {cbxAll, cbxPK, cbxFK, cbxNotNull, cbxIndexed})
        boxes->addWidget(box);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The clicked signal comes from the user's clicks and not from setChecked, so AllClicked and
    // FilterClicked can set boxes without calling each other.
    connect(cbxAll, &QCheckBox::clicked, this, &TdlgTableViewOption::AllClicked);
    for (QCheckBox *box : {cbxPK, cbxFK, cbxNotNull, cbxIndexed})
        connect(box, &QCheckBox::clicked, this, &TdlgTableViewOption::FilterClicked);
    LoadFromView();
}

// A view without the property gives an empty list, which shows as cbxAll checked and the other
// four clear.
void TdlgTableViewOption::LoadFromView()
{
    const TPropInfo *info = GetPropInfo(FTableView, ShowFields);
    const QStringList members =
        info ? SetMembers(*info, GetOrdProp(FTableView, *info)) : QStringList();
    cbxAll->setChecked(members.isEmpty());
    QCheckBox *const boxes[] = {cbxPK, cbxFK, cbxNotNull, cbxIndexed};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setChecked(members.contains(FilterMembers[i]));
}

// cbxAll is not read: while it is checked the other four are clear, so the list stays empty and
// the empty set is stored.
void TdlgTableViewOption::SaveToView()
{
    const TPropInfo *info = GetPropInfo(FTableView, ShowFields);
    if (!info)
        return;
    QStringList members;
    QCheckBox *const boxes[] = {cbxPK, cbxFK, cbxNotNull, cbxIndexed};
    for (int i = 0; i < 4; ++i)
        if (boxes[i]->isChecked())
            members.append(FilterMembers[i]);
    // With cbxPK and cbxIndexed checked, the text converted is "vfPK,vfIndex".
    SetOrdProp(FTableView, *info, StringToSet(*info, members.join(QLatin1Char(','))));
}

void TdlgTableViewOption::AllClicked()
{
    // The click has already toggled the box, so clicking it while checked would leave all five
    // boxes clear without this line.
    cbxAll->setChecked(true);
    for (QCheckBox *box : {cbxPK, cbxFK, cbxNotNull, cbxIndexed})
        box->setChecked(false);
}

void TdlgTableViewOption::FilterClicked()
{
    // Unchecking the last filter box checks cbxAll again; checking a filter box clears it.
    cbxAll->setChecked(!cbxPK->isChecked() && !cbxFK->isChecked() && !cbxNotNull->isChecked() &&
                       !cbxIndexed->isChecked());
}

bool EditTableViewOptions(TDiagramObject *TableView)
{
    // Centred on the window it is opened from.
    TdlgTableViewOption dialog(TableView, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveToView();
    return true;
}
