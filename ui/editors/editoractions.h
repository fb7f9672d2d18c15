// The commands of an editor host's tool bar, one per tool button, for which
// the host asks the active form for its action (TDovEditorForm::GetAction).
#pragma once

#include <QString>

inline const QString SActionSetAsDefault = QStringLiteral("setasdefault");
inline const QString SActionNew = QStringLiteral("new");
inline const QString SActionEdit = QStringLiteral("edit");
inline const QString SActionDelete = QStringLiteral("delete");
inline const QString SActionOpen = QStringLiteral("open");
inline const QString SActionSave = QStringLiteral("save");
// For these two the host passes its own action as the default.
inline const QString SActionFindSchema = QStringLiteral("findschema");
inline const QString SActionFindDiagram = QStringLiteral("finddiagram");
inline const QString SActionOpenConsole = QStringLiteral("openconsole");
inline const QString SActionOpenBuilder = QStringLiteral("openbuilder");
