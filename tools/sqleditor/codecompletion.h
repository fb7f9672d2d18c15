// The code completion list of an SQL editor: typing "." after a table or an
// alias of the statement, or a blank where a table name may stand (after
// FROM, JOIN, ...), opens, after half a second, a list of the open schema's
// names (the table's "*" and fields, or every table and stored procedure),
// narrowed as the user types; the chosen name is inserted in the engine's
// quotes.
#pragma once

#include "tools/sqleditor/export.h"

#include "schema/engine/engineprofileregistry.h"

#include <QObject>

#include <functional>

class QCompleter;
class QKeyEvent;
class QStandardItemModel;
class QTimer;
class TCompletionStatement;
class TDatabaseSchema;
class TDovImageList;
class TStrings;
class TSyntaxEditor;

// The open schema and its engine profile, and the schema icons, as the
// editors of a program find them.
struct TSchemaSource
{
    std::function<TDatabaseSchema *()> Schema;
    std::function<TEngineProfilePtr()> Profile;
    const TDovImageList *SchemaIcons = nullptr;
};

// The delay between typing "." and the list opening.
constexpr int CompletionDelay = 500;

// The qualifier before the caret at column Column (0-based) of Line: when
// the character before the caret (the column limited to the line's length)
// is ".", the text from the last separator before it up to and including
// the "."; else empty.
ORVANE_TOOLS_SQLEDITOR_EXPORT QString CompletionQualifier(const QString &Line, int Column);
// The items for a qualifier: with an owner part, "*" and the fields of the
// table that it names (none for no such table); without one, every table
// (views included) and then every stored procedure; each with its object.
ORVANE_TOOLS_SQLEDITOR_EXPORT void GetCompletionItems(const QString &Text, TDatabaseSchema *Schema,
                                                      TStrings *Items);
// The position of an item's icon in the schema icons; -1 for none.
ORVANE_TOOLS_SQLEDITOR_EXPORT int CompletionImageIndex(const QObject *Item);

class ORVANE_TOOLS_SQLEDITOR_EXPORT TCodeCompletion : public QObject
{
    Q_OBJECT
public:
    TCodeCompletion(TSyntaxEditor *Editor, const TSchemaSource &Source);
    ~TCodeCompletion() override;

    QCompleter *Completer() const { return FCompleter; }
    QTimer *Timer() const { return FTimer; }
    bool IsOpen() const;
    // Opens the list now for the text at the caret: after a qualifier with
    // an owner, the fields of the table that it or the alias names; where a
    // table name may stand, every table and procedure; nothing elsewhere
    // (a bare "." included).
    void Open();
    // The editor's key before the editor handles it: true when the list took
    // it (Enter, Tab and Escape while open); an end-of-token character
    // completes first and is typed after.
    bool HandleKey(QKeyEvent *Event);
    // After the editor handled a key: "." starts the timer, and so does a
    // blank where a table name may stand; other text narrows an open list.
    void TextTyped(const QString &Text);
    // Inserts the item of the list in place of the word before the caret.
    void Complete(const QString &Name);

private:
    QString CurrentWord() const;
    // The statement at the caret, before the word being typed.
    TCompletionStatement Statement() const;
    void Narrow();

    TSyntaxEditor *FEditor;
    TSchemaSource FSource;
    QTimer *FTimer;
    QCompleter *FCompleter;
    QStandardItemModel *FModel;
};
