/*
 * Turns a table of built-in name templates into the definitions of a property set, then lets texts
 * override its defaults. CreateNamingProps writes one definition line per row and loads the set
 * from them. MergeNameTemplates edits the set's own list of defaults in place and applies it,
 * while ResetNameTemplates empties that list and drops the cache.
 */
#include "app/common/namingtemplates.h"

#include "rtl/objects/stringlist.h"
#include "ui/props/properties.h"

#include <QStringList>

namespace {

// The tags a template may hold, as bits.
enum TNamingTag { tgN = 1, tgTable = 2, tgFKTable = 4, tgField = 8, tgFKField = 16 };

// Key is both the property's name and the left side of an override. A null DisplayName leaves that
// attribute out of the definition.
struct TNamingRow
{
    const char *Key;
    const char *Template;
    const char *DisplayName;
    int Tags;
};

constexpr int ForeignTags = tgN | tgTable | tgFKTable | tgField | tgFKField;

constexpr TNamingRow NamingRows[] = {
    {"Enumeration", "Enum<N>", nullptr, tgN},
    {"Sequence", "Sequence<N>", nullptr, tgN},
    {"Domain", "Domain<N>", nullptr, tgN},
    {"Table", "Table<N>", nullptr, tgN},
    {"View", "View<N>", nullptr, tgN},
    {"ForeignKey", "FK_<Table_Name>", "Foreign Key", ForeignTags},
    {"Relationship", "FK_<FK_Table_Name>_<Table_Name>", "Relationship", ForeignTags},
    {"Field", "Field<N>", nullptr, tgN | tgTable},
    {"Trigger", "Trigger<N>", nullptr, tgN | tgTable},
    {"Index", "Idx<Table_Name>_BY_<Field_Name>", nullptr, tgN | tgTable | tgField},
    {"PrimaryKey", "PK_<Table_Name>", "Primary Key", tgN | tgTable | tgField},
    {"Unique", "Idx<Table_Name>_UNIQUE_<Field_Name>", nullptr, tgN | tgTable | tgField},
    {"Constraint", "Check<N>", nullptr, tgN | tgTable},
    {"Procedure", "Procedure<N>", nullptr, tgN},
    {"Function", "Procedure<N>", nullptr, tgN},
    {"SQLScript", "SQL<N>", nullptr, tgN},
};

// "Available tags:|" and the offered tags with their meaning.
QString Hint(int Tags)
{
    static const std::pair<int, const char *> meanings[] = {
        {tgN, "<N>-ordinal number"},
        {tgTable, "<Table_Name>-table name"},
        {tgFKTable, "<FK_Table_Name>-FK table name"},
        {tgField, "<Field_Name>-field names"},
        {tgFKField, "<FK_Field_Name>-FK field names"},
    };
    QStringList parts;
    // The parts follow the order of this table, not of the row: tgN | tgTable gives "Available
    // tags:|<N>-ordinal number, <Table_Name>-table name".
    for (const auto &[tag, meaning] : meanings)
        if (Tags & tag)
            parts << QString::fromLatin1(meaning);
    return QStringLiteral("Available tags:|") + parts.join(QStringLiteral(", "));
}

} // namespace

TDovProperties *CreateNamingProps(TComponent *Owner)
{
    TStringList lines;
    for (const TNamingRow &row : NamingRows) {
        // The Sequence row becomes "Sequence=String(Default:Sequence<N>;Hint:Available
        // tags:|<N>-ordinal number)". Since ";" separates the attributes, a template in the table
        // must not hold one.
        QString line = QString::fromLatin1(row.Key) + QStringLiteral("=String(Default:") +
                       QString::fromLatin1(row.Template);
        if (row.DisplayName)
            line += QStringLiteral(";DisplayName:") + QString::fromLatin1(row.DisplayName);
        line += QStringLiteral(";Hint:") + Hint(row.Tags) + QLatin1Char(')');
        lines.Add(line);
    }
    auto *set = new TDovProperties(Owner);
    set->SetName(SNamingPropsName);
    set->SetPropDefs(&lines);
    set->Loaded();
    return set;
}

void MergeNameTemplates(TDovProperties *NamingProps, const QString &Text)
{
    if (Text.isEmpty())
        return;
    TStringList *defaults = NamingProps->GetDefaults();
    for (const QString &line : Text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The first "=" ends the key, so a template may hold more of them. Parts without "=" or
        // with nothing before it are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        // The defaults are sorted: a template replaces the line of its key.
        const QString key = line.left(eq).trimmed();
        // When a text names a key twice, the later template wins, because the earlier line is
        // deleted here.
        if (const int index = defaults->IndexOfName(key); index >= 0)
            defaults->Delete(index);
        defaults->Add(key + QLatin1Char('=') + line.mid(eq + 1).trimmed());
    }
    NamingProps->ApplyDefaults(true);
}

void ResetNameTemplates(TDovProperties *NamingProps)
{
    NamingProps->GetDefaults()->Clear();
    // Parsing the definitions again brings back the declared defaults.
    NamingProps->ClearCache();
}
