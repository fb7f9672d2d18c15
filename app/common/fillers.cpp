/*
 * Fills combo boxes, lists and menus from tables, engine profiles, databases, recent files and the
 * editor history, and reads choices back. Table, profile and database rows carry a pointer to
 * their object, menu entries an ID or a history index, so a choice leads to its source without a
 * search by text. The widgets do not own these objects, so a list has to be refilled before its
 * objects go away.
 */
#include "app/common/fillers.h"

#include "app/common/objectkinds.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editorlist.h"

#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QMenu>

namespace {

constexpr int MaxHistoryItems = 20;

// Stores the plain QObject pointer type whatever the class, so that ComboObject can read the value
// and findData compares like with like.
QVariant ObjectData(QObject *Object)
{
    return QVariant::fromValue(Object);
}

void SelectObject(QComboBox *Combo, QObject *Selected)
{
    // Nothing chosen shows as nothing: a list that showed its first entry
    // would not take that entry when the user picks it.
    Combo->setCurrentIndex(Selected ? Combo->findData(ObjectData(Selected)) : -1);
}

QAction *AddMenuItem(QMenu *Menu, const QString &Caption, const QVariant &Data, int Image,
                     const TMenuClickEvent &OnClick)
{
    QAction *action = Menu->addAction(Caption);
    action->setData(Data);
    action->setProperty("ImageIndex", Image);
    // The action is also the context object, so the connection ends with it; the handler holds its
    // own copy of OnClick.
    if (OnClick)
        QObject::connect(action, &QAction::triggered, action,
                         [action, OnClick] { OnClick(action); });
    return action;
}

} // namespace

QObject *ComboObject(const QComboBox *Combo, int Index)
{
    return Combo->itemData(Index).value<QObject *>();
}

void FillTableList(TStrings *Strings, TTableDefinitions *Tables)
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (int i = 0; i < Tables->Count(); ++i)
        Strings->AddObject(Tables->GetItem(i)->GetDisplayName(), Tables->GetItem(i));
    Strings->EndUpdate();
}

void FillTableCombo(QComboBox *Combo, TTableDefinitions *Tables, QObject *Selected)
{
    Combo->clear();
    for (int i = 0; i < Tables->Count(); ++i)
        if (TTableDefinition *table = Tables->GetItem(i); !table->GetIsView())
            Combo->addItem(table->GetDisplayName(), ObjectData(table));
    SelectObject(Combo, Selected);
}

// The object must already be in the item's UserRole data, since the image is chosen from it.
void SetListItemImage(QListWidgetItem *Item)
{
    Item->setData(ImageIndexRole, GetObjectImageIndex(Item->data(Qt::UserRole).value<QObject *>()));
}

void FillTableListView(QListWidget *View, TTableDefinitions *Tables, QObject *Selected,
                       const QString &Filter, TStrings *Exclude)
{
    View->clear();
    const QString filter = Filter.toUpper();
    for (int i = 0; i < Tables->Count(); ++i) {
        TTableDefinition *table = Tables->GetItem(i);
        if (!filter.isEmpty() && !table->GetName().toUpper().contains(filter))
            continue;
        // Exclusion goes by the object, so the texts in Exclude do not matter.
        if (Exclude && Exclude->IndexOfObject(table) >= 0)
            continue;
        auto *item = new QListWidgetItem(table->GetDisplayName(), View);
        item->setData(Qt::UserRole, ObjectData(table));
        SetListItemImage(item);
        if (table == Selected)
            View->setCurrentItem(item);
    }
}

int FillEngineProfileCombo(QComboBox *Combo, const QString &EngineName)
{
    if (!Combo)
        return -1;
    TStringList names;
    GetEngineProfileNames(&names, true);
    // Sorted before the loop, so that row i of the combo is entry i of names and found can serve
    // for both.
    names.SetSorted(true);
    Combo->clear();
    int found = -1;
    for (int i = 0; i < names.Count(); ++i) {
        auto *profile = static_cast<TDBEngineProfile *>(names.Objects(i));
        Combo->addItem(names.Strings(i), ObjectData(profile));
        if (found < 0 && SameText(profile->GetEngineName(), EngineName))
            found = i;
    }
    // An unknown engine shows the first profile, yet the result tells the caller that nothing
    // matched: with three profiles and no match, row 0 is selected and -1 is returned.
    Combo->setCurrentIndex(found >= 0 ? found : (Combo->count() > 0 ? 0 : -1));
    return found;
}

TDBEngineProfile *GetSelectedEngineProfile(const QComboBox *Combo, bool MustExist)
{
    auto *profile =
        Combo ? qobject_cast<TDBEngineProfile *>(ComboObject(Combo, Combo->currentIndex()))
              : nullptr;
    if (!profile && MustExist)
        throw Exception(SNoEngineProfileSelected);
    return profile;
}

QString GetSelectedEngineName(const QComboBox *Combo, bool MustExist)
{
    const TDBEngineProfile *profile = GetSelectedEngineProfile(Combo, MustExist);
    return profile ? profile->GetEngineName() : QString();
}

TDBEngineProfile *FindEngineProfileByTitle(const QString &Name, bool ByDisplayName)
{
    TStringList names;
    GetEngineProfileNames(&names, ByDisplayName);
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(names.Strings(i), Name))
            return static_cast<TDBEngineProfile *>(names.Objects(i));
    return nullptr;
}

QString GetEngineProfileTitle(const QString &EngineName)
{
    const TEngineProfilePtr profile = FindEngineProfile(EngineName);
    return profile ? profile->GetDisplayName() : QString();
}

void FillDatabaseCombo(const QString &SelectedName, QComboBox *Combo, bool AddNew, bool AddNone)
{
    Combo->clear();
    TDovDatabases &databases = DatabaseDescriptions();
    int selected = -1;
    for (int i = 0; i < databases.Count(); ++i) {
        TDovDatabaseDescription *entry = databases.Items(i);
        // Stored as a void pointer, so it has to be read back as one; ComboObject expects a
        // QObject pointer.
        Combo->addItem(entry->GetDisplayText(), QVariant::fromValue<void *>(entry));
        if (selected < 0 && SameText(entry->DatabaseName, SelectedName))
            selected = i;
    }
    if (AddNew) {
        Combo->insertItem(0, SNewDatabaseItem);
        // The inserted row pushes the match down: row 2 becomes row 3.
        if (selected >= 0)
            ++selected;
    }
    // The none entry is offered just when no database matched. It goes above the new entry, so
    // with both flags none is row 0 and new is row 1.
    if (AddNone && selected < 0) {
        Combo->insertItem(0, SNoDatabaseItem);
        selected = 0;
    }
    // Without a match or a none entry this is -1, which undoes the selection that Qt makes when an
    // empty combo gets its first row.
    Combo->setCurrentIndex(selected);
}

void FillDatabaseNameCombo(const QString &Selected, QComboBox *Combo)
{
    Combo->clear();
    TDovDatabases &databases = DatabaseDescriptions();
    for (int i = 0; i < databases.Count(); ++i)
        Combo->addItem(databases.Items(i)->DatabaseName,
                       QVariant::fromValue<void *>(databases.Items(i)));
    Combo->setCurrentIndex(Combo->findText(Selected, Qt::MatchFixedString));
}

void FillRecentFileCombo(const QString &Current, QComboBox *Combo, TStrings *Files,
                         const QString &FirstItem)
{
    Combo->clear();
    for (int i = 0; i < Files->Count(); ++i)
        Combo->addItem(Files->Strings(i));
    if (!FirstItem.isEmpty())
        Combo->insertItem(0, FirstItem, 1);
    const int index = Combo->findText(Current, Qt::MatchFixedString);
    if (index >= 0)
        Combo->setCurrentIndex(index);
}

void SelectOrAddComboItem(const QString &Text, QComboBox *Combo)
{
    if (Combo->findText(Text, Qt::MatchFixedString) >= 0)
        return;
    Combo->addItem(Text);
    Combo->setCurrentIndex(Combo->count() - 1);
}

// Moves Text to the top of the history without leaving a duplicate. With A, B, C, choosing C
// removes row 2 and inserts it at row 0, giving C, A, B; a text already at the top stays there.
// Entries that differ in case alone count as different.
void AddToHistoryCombo(const QString &Text, QComboBox *Combo)
{
    if (Text.isEmpty())
        return;
    const int index = Combo->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index > 0)
        Combo->removeItem(index);
    if (index != 0)
        Combo->insertItem(0, Text);
    // Done after the rows have changed, because removing the current row changes the selection and
    // the edit text.
    if (!Combo->isEditable())
        Combo->setCurrentIndex(0);
    else
        Combo->setEditText(Text);
    // Trims from the end, so the entries used longest ago go first: a 21st entry pushes out the
    // last.
    while (Combo->count() > MaxHistoryItems)
        Combo->removeItem(Combo->count() - 1);
}

void BuildDatabaseMenu(QMenu *Menu, TDovDatabaseDescription *Current, bool AddCreate,
                       const TMenuClickEvent &OnClick)
{
    Menu->clear();
    TDovDatabases &databases = DatabaseDescriptions();
    const auto addEntry = [&](TDovDatabaseDescription *Entry) {
        return AddMenuItem(Menu, Entry->DatabaseName, Entry->ID(), Entry->Connected() ? 69 : 134,
                           OnClick);
    };
    if (Current) {
        QFont font = addEntry(Current)->font();
        font.setBold(true);
        Menu->actions().constLast()->setFont(font);
        if (databases.Count() > 1)
            Menu->addSeparator();
    }
    for (int i = 0; i < databases.Count(); ++i)
        if (databases.Items(i) != Current)
            addEntry(databases.Items(i));
    if (AddCreate) {
        if (databases.Count() > 0)
            Menu->addSeparator();
        AddMenuItem(Menu, SCreateNewDatabase, -1, 50, OnClick);
    }
}

// Back covers the entries before the current one, forward those after it: with five entries and
// current index 2, Back runs over 0 and 1, forward over 3 and 4.
void BuildHistoryMenu(QMenu *Menu, TDovEditorList *Editors, bool Back,
                      const TMenuClickEvent &OnClick)
{
    Menu->clear();
    int index = Back ? 0 : Editors->GetHistoryIndex() + 1;
    while (Back ? index < Editors->GetHistoryIndex() : index < Editors->GetHistory()->Count()) {
        THistoryItem *entry = Editors->GetHistoryItem(index);
        if (!entry->Obj) {
            const int current = Editors->GetHistoryIndex();
            Editors->DeleteHistory(index);
            // The current entry moved up with the rest.
            if (index < current)
                Editors->GoToHistory(current - 1);
            // The next entry has slid into this index, so the index is not advanced.
            continue;
        }
        // The top action is taken before the new one is added. Moving each new action above it
        // puts the highest index first; in an empty menu it is null and insertAction appends.
        QAction *before = Menu->actions().value(0);
        QAction *action = AddMenuItem(Menu, entry->Caption, index, -1, OnClick);
        Menu->removeAction(action);
        Menu->insertAction(before, action);
        ++index;
    }
}
