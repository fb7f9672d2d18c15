// The "Version Update Script" page of the object editor: the description,
// the version and the SQL script of one version update, with commands to
// insert the engine's script header and to open the script in an SQL console.
#pragma once

#include "tools/versions/export.h"

#include "ui/editors/editorform.h"

class QAction;
class QLabel;
class QPlainTextEdit;

inline const QString SVersionUpdateCaption = QStringLiteral("Version Update: %1");
inline const QString SSelectValidConnection =
    QStringLiteral("Please select a valid Database Connection");

class ORVANE_TOOLS_VERSIONS_EXPORT TfrmVersionUpdateProps : public TDovEditorForm
{
    Q_OBJECT
public:
    TfrmVersionUpdateProps();

    static bool CanEditClass(const QMetaObject *AClass);

    void LoadFromObject() override;
    bool SaveToObject() override;
    bool GetModified() override;
    int GetImageIndex() override { return 111; }
    QString GetStatusText() override;
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    QAction *GetAction(const QString &Name, QAction *Default) override;

    QPlainTextEdit *edtDescription = nullptr;
    QLabel *lblVersion = nullptr;
    QPlainTextEdit *edtUpdateScript = nullptr;
    QAction *actOpenConsole = nullptr;
    QAction *actInsertHeader = nullptr;
};
