#include "schema/ddl/ddlpartitions.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/tabledefinition.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString SPartitionOf = QStringLiteral("PartitionOf");
const QString SPartitionBy = QStringLiteral("PartitionBy");
const QString SPartitionBound = QStringLiteral("PartitionBound");

// The text with its blanks and line breaks made single blanks and its letters
// outside quotes in capitals (Upper) or small letters.
QString CasedOutsideQuotes(const QString &Text, bool Upper)
{
    QString result;
    QChar quote;
    for (const QChar c : Text.simplified()) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            result.append(c);
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            result.append(c);
        } else {
            result.append(Upper ? c.toUpper() : c.toLower());
        }
    }
    return result;
}

// How a partition is partitioned and its bounds as the catalog gives them:
// the method in capitals and the key in small letters (RANGE (logdate)),
// the words of bounds in capitals but for a hash partition's (modulus,
// remainder).
void WriteAsTheServer(TTableDefinition *Table)
{
    if (const QString by = Table->GetPropValue(SPartitionBy); !by.isEmpty()) {
        const QString key = CasedOutsideQuotes(by, false);
        const qsizetype blank = key.indexOf(u' ');
        Table->SetPropValue(SPartitionBy, blank < 0 ? key.toUpper()
                                                    : key.left(blank).toUpper() + key.mid(blank));
    }
    if (const QString bound = Table->GetPropValue(SPartitionBound); !bound.isEmpty()) {
        static const QRegularExpression hashWords(QStringLiteral(R"(\b(MODULUS|REMAINDER)\b)"));
        QString text = CasedOutsideQuotes(bound, true);
        for (QRegularExpressionMatchIterator i = hashWords.globalMatch(text); i.hasNext();) {
            const QRegularExpressionMatch word = i.next();
            text.replace(word.capturedStart(), word.capturedLength(), word.captured().toLower());
        }
        Table->SetPropValue(SPartitionBound, text);
    }
}

// Whether two indexes of a partition and its partitioned table stand for the
// same key or index.
bool SameIndex(const TIndexDefinition *A, const TIndexDefinition *B)
{
    return A->GetPrimaryKey() == B->GetPrimaryKey() && A->GetUnique() == B->GetUnique() &&
           A->GetUniqueConstraint() == B->GetUniqueConstraint() &&
           A->GetFields().compare(B->GetFields(), Qt::CaseInsensitive) == 0 &&
           A->GetIndexExpression().compare(B->GetIndexExpression(), Qt::CaseInsensitive) == 0;
}

// Gives the partition Table the columns of its parent when it names none,
// and leaves out the indexes that are the parent's own.
void CompleteFromParent(TTableDefinition *Table, TTableDefinition *Parent)
{
    TFieldDefinitions *fields = Table->GetFieldDefs();
    if (fields->Count() == 0) {
        const TFieldDefinitions *columns = Parent->GetFieldDefs();
        for (int i = 0; i < columns->Count(); ++i) {
            auto *field = static_cast<TFieldDefinition *>(fields->Add());
            field->Assign(columns->GetItem(i));
            // A comment on a column is the partitioned table's alone.
            field->SetDescription(QString());
        }
    }
    TIndexDefinitions *indexes = Table->GetIndexDefs();
    const TIndexDefinitions *own = Parent->GetIndexDefs();
    for (int i = indexes->Count() - 1; i >= 0; --i) {
        TIndexDefinition *index = indexes->GetItem(i);
        for (int j = 0; j < own->Count(); ++j)
            if (SameIndex(index, own->GetItem(j))) {
                delete index;
                break;
            }
    }
}

// Completes Table and the partitions it is a partition of. A partition of a
// partition takes its columns from the whole chain: the chain is followed up
// to a table done before or with no parent and completed from the top down,
// however long it is.
void CompletePartition(TDatabaseSchema *Schema, TTableDefinition *Table,
                       QSet<TTableDefinition *> &Done)
{
    QList<std::pair<TTableDefinition *, TTableDefinition *>> chain; // a partition, its parent
    for (TTableDefinition *table = Table; table && !Done.contains(table);) {
        Done.insert(table);
        WriteAsTheServer(table);
        const QString parentName = table->GetPropValue(SPartitionOf);
        TTableDefinition *parent = parentName.isEmpty() ? nullptr : Schema->FindTable(parentName);
        if (parent == table)
            parent = nullptr;
        chain.append(std::pair(table, parent));
        table = parent;
    }
    for (auto link = chain.crbegin(); link != chain.crend(); ++link)
        if (link->second)
            CompleteFromParent(link->first, link->second);
}

} // namespace

void CompletePartitions(TDatabaseSchema *Schema)
{
    TTableDefinitions *tables = Schema->GetTableDefs();
    QSet<TTableDefinition *> done;
    for (int i = 0; i < tables->Count(); ++i)
        CompletePartition(Schema, tables->GetItem(i), done);
}
