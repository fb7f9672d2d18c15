/*
 * Offers schema names at the caret of an SQL editor and inserts the chosen one. Typed text reaches
 * TextTyped, which starts a one-shot timer; its timeout runs Open, which works out the context
 * from the current line and the parsed statement, fills the model and shows the popup through
 * Narrow. While the popup is open, the editor must pass each key to HandleKey before acting on it
 * and to TextTyped afterwards. A choice made in the popup or by an end-of-token character ends in
 * Complete, which replaces the word before the caret.
 */
#include "tools/sqleditor/codecompletion.h"

#include "tools/sqleditor/completionstatement.h"
#include "tools/sqleditor/syntaxeditor.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/objects/stringlist.h"
#include "ui/controls/imagelist.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTimer>

namespace {
constexpr int TableImage = 5;
constexpr int ViewImage = 21;
constexpr int ProcedureImage = 23;
constexpr int FieldImage = 8;

// Quotes and square brackets are left out, so a quoted owner keeps its quotes in the qualifier.
// Control characters, tabs included, separate like a blank.
bool IsSeparator(QChar C)
{
    return C.unicode() <= ' ' || QStringLiteral("()*+,-/;|").contains(C);
}

// The size test leaves out keys that produce no text, such as the arrows, so moving through the
// list completes nothing.
bool IsEndOfToken(const QString &Text)
{
    return Text.size() == 1 && QStringLiteral("\"()[]. ").contains(Text.at(0));
}
} // namespace

// For "select o." with the caret at column 9, the dot is at index 8, the scan stops behind the
// blank at index 6, and the result is "o.".
QString CompletionQualifier(const QString &Line, int Column)
{
    const int at = std::min(Column, int(Line.size())) - 1;
    if (at < 0 || Line.at(at) != QLatin1Char('.'))
        return {};
    int start = at;
    while (start > 0 && !IsSeparator(Line.at(start - 1)))
        --start;
    return Line.mid(start, at - start + 1);
}

void GetCompletionItems(const QString &Text, TDatabaseSchema *Schema, TStrings *Items)
{
    if (!Schema)
        return;
    QString owner;
    QString name;
    SplitQualifiedName(Text, owner, name);
    if (!owner.isEmpty()) {
        TTableDefinition *table = Schema->GetTableDefs()->Find(ExtractName(owner));
        if (!table)
            return;
        // The star is added without an object, since it stands for no single field.
        Items->Add(QStringLiteral("*"));
        TFieldDefinitions *fields = table->GetFieldDefs();
        for (int i = 0; i < fields->Count(); ++i)
            Items->AddObject(fields->GetItem(i)->GetName(), fields->GetItem(i));
        return;
    }
    TTableDefinitions *tables = Schema->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i)
        Items->AddObject(tables->GetItem(i)->GetName(), tables->GetItem(i));
    TStoredProcDefinitions *procedures = Schema->GetStoredProcs();
    for (int i = 0; i < procedures->Count(); ++i)
        Items->AddObject(procedures->GetItem(i)->GetName(), procedures->GetItem(i));
}

// A null item fails all three casts and so gets -1, which is the case for an entry without an
// object.
int CompletionImageIndex(const QObject *Item)
{
    if (const auto *table = qobject_cast<const TTableDefinition *>(Item))
        return table->GetIsView() ? ViewImage : TableImage;
    if (qobject_cast<const TStoredProcDefinition *>(Item))
        return ProcedureImage;
    if (qobject_cast<const TFieldDefinition *>(Item))
        return FieldImage;
    return -1;
}

TCodeCompletion::TCodeCompletion(TSyntaxEditor *Editor, const TSchemaSource &Source)
    : QObject(Editor), FEditor(Editor), FSource(Source), FTimer(new QTimer(this)),
      FCompleter(new QCompleter(this)), FModel(new QStandardItemModel(this))
{
    // Single shot with a restart on each start means that only the last trigger within the delay
    // opens the list.
    FTimer->setSingleShot(true);
    FTimer->setInterval(CompletionDelay);
    connect(FTimer, &QTimer::timeout, this, &TCodeCompletion::Open);
    FCompleter->setModel(FModel);
    FCompleter->setWidget(Editor);
    FCompleter->setCompletionMode(QCompleter::PopupCompletion);
    FCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    FCompleter->setFilterMode(Qt::MatchStartsWith);
    FCompleter->setWrapAround(false);
    QAbstractItemView *popup = FCompleter->popup();
    popup->setObjectName(QStringLiteral("CompletionList"));
    popup->setFont(Editor->font());
    QPalette colours = popup->palette();
    // Both groups are set so that the selected row looks the same whether or not the popup's
    // window is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(166, 202, 240));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    popup->setPalette(colours);
    connect(FCompleter, qOverload<const QString &>(&QCompleter::activated), this,
            &TCodeCompletion::Complete);
    Editor->SetCompletion(this);
}

TCodeCompletion::~TCodeCompletion()
{
    // Another completion may have been registered with the editor since, and that one must stay.
    if (FEditor->Completion() == this)
        FEditor->SetCompletion(nullptr);
}

bool TCodeCompletion::IsOpen() const
{
    return FCompleter->popup()->isVisible();
}

// Looks only to the left: with the caret after "ord" in "orders" the word is "ord", and "ers" is
// neither matched nor replaced.
QString TCodeCompletion::CurrentWord() const
{
    const QTextCursor cursor = FEditor->textCursor();
    const QString text = cursor.block().text();
    const int end = cursor.positionInBlock();
    int start = end;
    while (start > 0 && IsIdentifierChar(text.at(start - 1)))
        --start;
    return text.mid(start, end - start);
}

TCompletionStatement TCodeCompletion::Statement() const
{
    const TEngineProfilePtr profile = FSource.Profile ? FSource.Profile() : nullptr;
    // Stepping back over the half-typed word keeps it from counting as a token before the caret.
    // In "FROM ord" with the caret at 8 the position is 5, so FROM is the last token before it and
    // a table name may stand there.
    const int position = FEditor->textCursor().position() - int(CurrentWord().size());
    return TCompletionStatement(FEditor->toPlainText(), position, profile.get());
}

void TCodeCompletion::Open()
{
    // A direct call cancels a pending timeout, which would otherwise open the list a second time.
    FTimer->stop();
    const QTextCursor cursor = FEditor->textCursor();
    TDatabaseSchema *schema = FSource.Schema ? FSource.Schema() : nullptr;
    TStringList items;
    const QString qualifier = CompletionQualifier(cursor.block().text(), cursor.positionInBlock());
    QString owner;
    QString name;
    SplitQualifiedName(qualifier, owner, name);
    if (!owner.isEmpty()) {
        // An alias of the statement stands for its table, unless a table
        // has that name.
        const QString table = schema && !schema->GetTableDefs()->Find(ExtractName(owner))
                                  ? Statement().AliasedTable(owner)
                                  : QString();
        // The dot is put back so that the table name is split off as an owner again: with "orders
        // o" in the statement, "o." is looked up as "orders.".
        GetCompletionItems(table.isEmpty() ? qualifier : table + u'.', schema, &items);
    } else if (qualifier.isEmpty() && Statement().TableStandsAtPosition()) {
        GetCompletionItems(QString(), schema, &items);
    }
    FModel->clear();
    for (int i = 0; i < items.Count(); ++i) {
        auto *item = new QStandardItem(items.Get(i));
        const int image = CompletionImageIndex(items.Objects(i));
        if (FSource.SchemaIcons && FSource.SchemaIcons->IsValidIndex(image))
            item->setIcon(QIcon(FSource.SchemaIcons->GetImage(image)));
        FModel->appendRow(item);
    }
    Narrow();
}

void TCodeCompletion::Narrow()
{
    FCompleter->setCompletionPrefix(CurrentWord());
    // The list closes by itself when no item matches.
    QAbstractItemView *popup = FCompleter->popup();
    // The first match becomes current, so Enter or an end-of-token character can insert it without
    // an arrow key being pressed.
    popup->setCurrentIndex(FCompleter->completionModel()->index(0, 0));
    QRect rect = FEditor->cursorRect();
    // The caret rectangle is relative to the viewport, but the completer places its popup relative
    // to the editor, which also holds the gutter.
    rect.translate(FEditor->viewport()->pos());
    rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() +
                  24);
    FCompleter->complete(rect);
}

bool TCodeCompletion::HandleKey(QKeyEvent *Event)
{
    if (!IsOpen())
        return false;
    switch (Event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        // The list completes (or closes) on these itself.
        Event->ignore();
        return true;
    default:
        break;
    }
    if (IsEndOfToken(Event->text())) {
        // The current entry is read before the popup is hidden, and only a valid one is inserted,
        // so an empty selection leaves the typed text as it is.
        const QModelIndex current = FCompleter->popup()->currentIndex();
        FCompleter->popup()->hide();
        if (current.isValid())
            Complete(current.data().toString());
    }
    // The editor still types the character after the inserted name: "ord" and then "." can become
    // "orders.", and that dot in turn starts the timer for the fields.
    return false;
}

void TCodeCompletion::TextTyped(const QString &Text)
{
    if (Text == QLatin1String(".") ||
        (Text == QLatin1String(" ") && Statement().TableStandsAtPosition())) {
        FCompleter->popup()->hide();
        FTimer->start();
    } else if (IsOpen()) {
        // Empty text comes from keys such as Shift and must not close the list. Backspace shortens
        // the prefix, so the list can grow again.
        if (Text.isEmpty() || IsIdentifierChar(Text.at(0)) || Text.at(0) == QLatin1Char('\b'))
            Narrow();
        else
            FCompleter->popup()->hide();
    } else if (!Text.isEmpty()) {
        // Typing on within the delay cancels the opening; a key without text leaves the timer
        // running.
        FTimer->stop();
    }
}

void TCodeCompletion::Complete(const QString &Name)
{
    QString text = Name;
    // Quoting the star would turn it into an ordinary name. Without a profile the name goes in as
    // listed, and without a schema it is passed on with quoting requested.
    if (Name != QLatin1String("*") && FSource.Profile) {
        const TEngineProfilePtr profile = FSource.Profile();
        TDatabaseSchema *schema = FSource.Schema ? FSource.Schema() : nullptr;
        if (profile)
            text =
                profile->QuoteIdentifier(Name, !schema || schema->GetEncloseIdentifiersInQuotes());
    }
    QTextCursor cursor = FEditor->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(CurrentWord().size()));
    cursor.insertText(text);
    FEditor->setTextCursor(cursor);
}
