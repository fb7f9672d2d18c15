#include "tools/sqleditor/sqlwordlist.h"

#include "rtl/objects/stringlist.h"

#include <QChar>

#include <unordered_map>
#include <utility>
#include <vector>

const QString SQLKeywordsText = QStringLiteral(
    "ALL,ALTER,AND,ANY,AS,BEGIN,BETWEEN,BY,CAST,COMMIT,CASE,CONSTRAINT,CREATE,CROSS,DEFAULT,"
    "DELETE,DISTINCT,DROP,ELSE,END,EXISTS,FOREIGN,FROM,FULL,FUNCTION,GRANT,GROUP,HAVING,IN,IF,"
    "INNER,INSERT,INTO,IS,JOIN,LEFT,LIKE,NOT,NULL,OR,ORDER,OUTER,PRECISION,PRIMARY,PROCEDURE,"
    "REFERENCES,REFERENCING,RETURN,REVOKE,ROLLBACK,SELECT,SET,SOME,SQLSTATE,TABLE,THEN,TRIGGER,"
    "UNION,UNIQUE,UPDATE,USER,VALUES,WHEN,WHERE,WITH,SYSNONYM,PUBLIC,REFERENCES,OPTION,ON");
const QString SQLDataTypesText = QStringLiteral(
    "INTEGER,SMALLINT,DECIMAL,NUMERIC,FLOAT,DOUBLE,DATE,TIME,TIMESTAMP,CHARACTER,CHAR,VARYING,"
    "VARCHAR,CLOB,NATIONAL,NCHAR,NVARCHAR,NCLOB,BINARY,VARBINARY,BLOB");
const QString SQLFunctionsText =
    QStringLiteral("MIN,MAX,AVG,COUNT,SUM,EXTRACT,LOWER,TRIM,TRUNCATE,UPPER");

namespace {

// Words are alike when they differ only in case, in any script: ASCII letters
// fold by a table-free test, other characters by their Unicode case folding.
char16_t FoldCase(char16_t Unit)
{
    if (Unit < 128)
        return Unit >= u'a' && Unit <= u'z' ? char16_t(Unit - (u'a' - u'A')) : Unit;
    return QChar(Unit).toCaseFolded().unicode();
}

struct TFoldedHash
{
    using is_transparent = void;
    size_t operator()(QStringView Text) const noexcept
    {
        size_t hash = 1469598103934665603ull;
        for (QChar c : Text)
            hash = (hash ^ FoldCase(c.unicode())) * 1099511628211ull;
        return hash;
    }
};

struct TFoldedEqual
{
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const noexcept
    {
        if (A.size() != B.size())
            return false;
        for (qsizetype i = 0; i < A.size(); ++i)
            if (A[i] != B[i] && FoldCase(A[i].unicode()) != FoldCase(B[i].unicode()))
                return false;
        return true;
    }
};

} // namespace

struct TSQLWordList::TWords
{
    using TMap = std::unordered_map<QString, TSQLTokenKind, TFoldedHash, TFoldedEqual>;
    TMap Map;
    // Replacements not yet made in Map, oldest first. A list is loaded with
    // a schema's names as the schema is opened, long before an editor looks
    // a word up: the map is built when a word is first looked up.
    std::vector<std::pair<TSQLTokenKind, QStringList>> Pending;
    // Lists of words alternating between kinds are made in the map when
    // this many wait.
    static constexpr size_t MaxPending = 8;

    void Add(TSQLTokenKind Kind, const QStringList &Words)
    {
        // A replacement of the words of the kind replaced last undoes all
        // that one did: it takes its place.
        if (!Pending.empty() && Pending.back().first == Kind) {
            Pending.back().second = Words;
            return;
        }
        if (Pending.size() >= MaxPending)
            Applied();
        Pending.emplace_back(Kind, Words);
    }

    const TMap &Applied()
    {
        for (const auto &[kind, words] : Pending)
            Apply(kind, words);
        Pending.clear();
        return Map;
    }

    void Apply(TSQLTokenKind Kind, const QStringList &Words)
    {
        std::erase_if(Map, [Kind](const auto &Entry) { return Entry.second == Kind; });
        // Room for all at once: growing step by step would hash every word
        // again each time (the map keeps no hashes), and a schema's names
        // run into the tens of thousands.
        Map.reserve(Map.size() + size_t(Words.size()));
        for (const QString &word : Words)
            Map.try_emplace(word, Kind);
    }
};

TSQLWordList::TSQLWordList(QObject *Parent) : QObject(Parent), FWords(std::make_unique<TWords>()) {}

TSQLWordList::~TSQLWordList() = default;

int TSQLWordList::Count() const
{
    return int(FWords->Applied().size());
}

TSQLTokenKind TSQLWordList::Kind(QStringView Word) const
{
    const auto &map = FWords->Applied();
    const auto found = map.find(Word);
    return found == map.end() ? TSQLTokenKind::Unknown : found->second;
}

bool TSQLWordList::Contains(QStringView Word) const
{
    const auto &map = FWords->Applied();
    return map.find(Word) != map.end();
}

void TSQLWordList::Replace(TSQLTokenKind Kind, const QStringList &Words)
{
    FWords->Add(Kind, Words);
    emit Changed();
}

void SetWordList(const QString &Text, const TStrings *Extra, TSQLWordList *Target,
                 TSQLTokenKind Kind)
{
    QStringList words = Extra ? Extra->ToStringList() : QStringList();
    TStringList items;
    items.SetCommaText(Text);
    words += items.ToStringList();
    Target->Replace(Kind, words);
}

void AddBuiltInWords(TSQLWordList *Target)
{
    SetWordList(SQLKeywordsText, nullptr, Target, TSQLTokenKind::Key);
    SetWordList(SQLDataTypesText, nullptr, Target, TSQLTokenKind::DataType);
    SetWordList(SQLFunctionsText, nullptr, Target, TSQLTokenKind::Function);
}

TSQLWordList *DefaultWordList()
{
    static TSQLWordList list;
    static const bool filled = (AddBuiltInWords(&list), true);
    Q_UNUSED(filled);
    return &list;
}

TSQLWordList *DefaultIdentifierList()
{
    static TSQLWordList list;
    return &list;
}

void SetDefaultKeywords(const TStrings *Extra)
{
    SetWordList(SQLKeywordsText, Extra, DefaultWordList(), TSQLTokenKind::Key);
}

void SetDefaultDataTypes(const TStrings *Extra)
{
    SetWordList(SQLDataTypesText, Extra, DefaultWordList(), TSQLTokenKind::DataType);
}

void SetDefaultIdentifiers(const TStrings *Names)
{
    SetDefaultIdentifiers(Names ? Names->ToStringList() : QStringList());
}

void SetDefaultIdentifiers(const QStringList &Names)
{
    DefaultIdentifierList()->Replace(TSQLTokenKind::Identifier, Names);
}
