// The objects a schema's reader could not read, and the views that go with
// them.
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

void TDatabaseSchema::AddObjectNotRead(const QString &Name)
{
    if (!Name.isEmpty() && !IsObjectNotRead(Name))
        FObjectsNotRead.append(Name);
}

bool TDatabaseSchema::IsObjectNotRead(const QString &Name) const
{
    return FObjectsNotRead.contains(Name, Qt::CaseInsensitive);
}

namespace {

// The first name of a statement that is one of Names (case-folded) and not
// Own: quoted identifiers and plain words alike, string literals and
// comments passed over; empty when it names none.
QString NamedObject(const QString &Statement, const QSet<QString> &Names, const QString &Own)
{
    static const QRegularExpression token(
        QStringLiteral(
            R"re('(?:[^']|'')*'|--[^\n]*|/\*.*?\*/|"((?:[^"]|"")+)"|([A-Za-z_][\w$]*))re"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &match : token.globalMatch(Statement)) {
        const QString name =
            match.hasCaptured(1)
                ? match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                : match.captured(2);
        if (!name.isEmpty() && Names.contains(name.toCaseFolded()) &&
            name.compare(Own, Qt::CaseInsensitive) != 0)
            return name;
    }
    return QString();
}

} // namespace

void TDatabaseSchema::LeaveOutViewsOverObjectsNotRead(
    const std::function<void(const QString &View, const QString &Object)> &Report)
{
    // An object not read that the schema holds all the same (kept from an
    // earlier statement) is there to refer to.
    QSet<QString> names;
    for (const QString &name : std::as_const(FObjectsNotRead)) {
        const QList<const TSchemaObjectKind *> &kinds = ComparedSchemaKinds();
        if (std::none_of(kinds.begin(), kinds.end(), [&](const TSchemaObjectKind *Kind) {
                return Kind->Collection(this)->Find(name) != nullptr;
            }))
            names.insert(name.toCaseFolded());
    }
    // A view over a view left out goes too, however they are ordered.
    for (bool leftOut = !names.isEmpty(); leftOut;) {
        leftOut = false;
        const auto leaveOut = [&](TSchemaCollectionItem *View, const TStrings *Definition) {
            const QString object = NamedObject(Definition->Text(), names, View->GetName());
            if (object.isEmpty())
                return false;
            const QString view = View->GetName();
            names.insert(view.toCaseFolded());
            AddObjectNotRead(view);
            delete View;
            Report(view, object);
            return true;
        };
        for (int i = FTableDefs->Count() - 1; i >= 0; --i) {
            TTableDefinition *table = FTableDefs->GetItem(i);
            if (table->GetIsView() && leaveOut(table, table->GetDefinition()))
                leftOut = true;
        }
        for (int i = FViewDefs->Count() - 1; i >= 0; --i) {
            TViewDefinition *view = FViewDefs->GetItem(i);
            if (leaveOut(view, view->GetDefinition()))
                leftOut = true;
        }
    }
}
