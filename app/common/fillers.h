// Fillers of the lists, combo boxes and menus that several editors show:
// tables, engine profiles, saved connections, recent files, history
// combos, the database menu and the navigation history menus.
#pragma once

#include "app/common/export.h"

#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QObject;
class TDBEngineProfile;
class TDovDatabaseDescription;
class TDovEditorList;
class TStrings;
class TTableDefinitions;

// The role under which list items and actions keep their image index.
inline constexpr int ImageIndexRole = 0x0101;

inline const QString SNoEngineProfileSelected = QStringLiteral("Database engine profile not found");
inline const QString SNewDatabaseItem = QStringLiteral("[ New database ]");
inline const QString SNoDatabaseItem = QStringLiteral("[ No database selected ]");
inline const QString SCreateNewDatabase = QStringLiteral("Create new...");

// Items and actions carry their object as a QObject pointer.
ORVANE_APP_COMMON_EXPORT QObject *ComboObject(const QComboBox *Combo, int Index);

ORVANE_APP_COMMON_EXPORT void FillTableList(TStrings *Strings, TTableDefinitions *Tables);
// The tables, views left out (a key refers to a table), Selected chosen.
ORVANE_APP_COMMON_EXPORT void FillTableCombo(QComboBox *Combo, TTableDefinitions *Tables,
                                             QObject *Selected);
// The tables whose name holds Filter (any case), except those in Exclude.
ORVANE_APP_COMMON_EXPORT void FillTableListView(QListWidget *View, TTableDefinitions *Tables,
                                                QObject *Selected, const QString &Filter,
                                                TStrings *Exclude);
ORVANE_APP_COMMON_EXPORT void SetListItemImage(QListWidgetItem *Item);

// The engine profiles by display name, sorted; the index of EngineName's
// profile, or -1 (the first item is selected then).
ORVANE_APP_COMMON_EXPORT int FillEngineProfileCombo(QComboBox *Combo, const QString &EngineName);
ORVANE_APP_COMMON_EXPORT TDBEngineProfile *GetSelectedEngineProfile(const QComboBox *Combo,
                                                                    bool MustExist);
ORVANE_APP_COMMON_EXPORT QString GetSelectedEngineName(const QComboBox *Combo, bool MustExist);
ORVANE_APP_COMMON_EXPORT TDBEngineProfile *FindEngineProfileByTitle(const QString &Name,
                                                                    bool ByDisplayName);
ORVANE_APP_COMMON_EXPORT QString GetEngineProfileTitle(const QString &EngineName);

ORVANE_APP_COMMON_EXPORT void FillDatabaseCombo(const QString &SelectedName, QComboBox *Combo,
                                                bool AddNew, bool AddNone);
ORVANE_APP_COMMON_EXPORT void FillDatabaseNameCombo(const QString &Selected, QComboBox *Combo);
// A non-empty FirstItem comes first and carries the value 1 (a command).
ORVANE_APP_COMMON_EXPORT void FillRecentFileCombo(const QString &Current, QComboBox *Combo,
                                                  TStrings *Files, const QString &FirstItem);
ORVANE_APP_COMMON_EXPORT void SelectOrAddComboItem(const QString &Text, QComboBox *Combo);
// Moves or inserts Text at the top; keeps at most 20 items.
ORVANE_APP_COMMON_EXPORT void AddToHistoryCombo(const QString &Text, QComboBox *Combo);

using TMenuClickEvent = std::function<void(QAction *Item)>;
// One item per connection (Current first, shown as default); the item's data
// is the connection id, -1 for "Create new...".
ORVANE_APP_COMMON_EXPORT void BuildDatabaseMenu(QMenu *Menu, TDovDatabaseDescription *Current,
                                                bool AddCreate, const TMenuClickEvent &OnClick);
// The history entries before (Back) or after the current one, nearest
// first for Back and farthest first forward; entries whose object is gone
// are deleted. The item's data is the entry's index.
ORVANE_APP_COMMON_EXPORT void BuildHistoryMenu(QMenu *Menu, TDovEditorList *Editors, bool Back,
                                               const TMenuClickEvent &OnClick);
