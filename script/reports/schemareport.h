// TDovSchemaReport: turns an HTML template into the HTML files that document
// a schema. Directives in comment lines define named sections and run them
// over collections of objects, each item written into the current file or a
// file of its own; placeholders "{%Name%}" take the values of the objects in
// scope, escaped for the place they land in. The engine knows no schema
// classes: it reads published properties of the objects in scope and asks its
// owner for collections and values through two events. Optionally it records
// help topics and builds an HTML Help project and runs the help compiler.
#pragma once

#include "script/reports/export.h"

#include "rtl/objects/component.h"

#include <QFile>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

class TDovSection
{
public:
    QString Name;
    int FirstLine = 0; // the first line after the "#BEGIN" line
    int LastLine = 0;  // the "#END" line
    QPointer<QObject> Collection;
    QString FileTemplate;
    QString TopicTemplate;
    QString RefTemplate;
};

// A help topic; its ID is its index in the topic list.
struct ORVANE_SCRIPT_REPORTS_EXPORT TDovTopicItem
{
    QString Name;
    QString FileName;
    QString Anchor;
    int ParentID = -1;

    // FileName, then "#" and Anchor when there is one.
    QString Link() const;
};

inline const QString SMissingBegin = QStringLiteral("Missing #BEGIN");
inline const QString SErrorExecuting = QStringLiteral("Error executing: %1");
inline const QString SReportOutsideFolder =
    QStringLiteral("The report file \"%1\" lies outside the output folder.");
inline const QString SSectionRecursion = QStringLiteral("Section recursion: %1");
inline const QString SSectionsTooDeep =
    QStringLiteral("Section %1: sections run one another more than %2 levels deep");
inline const QString SSectionTooLarge =
    QStringLiteral("Section %1: runs more than %2 sections for one item");

// The limits of the engine profiles' statements, for the same reason: a
// damaged or hostile template must not exhaust the stack or write without end.
constexpr int MaxSectionDepth = 100;
constexpr int MaxSectionRunsPerItem = 10000;

class ORVANE_SCRIPT_REPORTS_EXPORT TDovSchemaReport : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int RecNo READ GetRecNo)
public:
    // Asked for a section's collection: may replace Section.Collection and
    // set Count; returns whether it handled the section.
    using TGetCollectionEvent = std::function<bool(TDovSection &Section, int &Count)>;
    // Asked for a value after the object's published property of that name,
    // if any, was read into Value; may replace it. Markup set marks a value
    // that is HTML of its own and is written as it stands.
    using TGetValueEvent =
        std::function<bool(QObject *Object, const QString &Name, QString &Value, bool &Markup)>;

    explicit TDovSchemaReport(TComponent *AOwner = nullptr);
    ~TDovSchemaReport() override;

    void LoadTemplate(const QString &FileName);
    // The template's lines, as loading from a file gives them.
    void SetTemplateLines(const QStringList &Lines);
    void SetRootObject(const QString &Name, QObject *Schema);
    void Generate();
    void CompileHelpProject();
    void OpenResult();
    // The trimmed configured path, else the help compiler on the search path.
    static QString FindHelpCompiler(const QString &Configured);
    // Runs the command line in Folder and waits, processing pending events;
    // the exit code. "Error executing: %s" when it cannot start.
    static int ExecuteAndWait(const QString &Folder, const QString &CommandLine);

    // The value of a name in the current scope, as text (no escaping).
    QString GetValue(const QString &Name, bool *Markup = nullptr);
    // A path "Parent.Name" makes a child of the latest topic "Parent".
    void AddTopic(const QString &Path, const QString &FileName, const QString &Anchor);

    int GetRecNo() const { return FRecNo; }
    // The innermost object in scope (the current item of the running section).
    QObject *InnermostObject() const { return FScope.last().Object; }
    const QList<TDovTopicItem> &Topics() const { return FTopics; }
    const QStringList &GeneratedFiles() const { return FGeneratedFiles; }
    int HeaderEnd() const { return FHeaderEnd; }
    const QStringList &Lines() const { return FLines; }

    QString ReportTitle;
    QString OutputDir;
    QString MainFile = QStringLiteral("index.html");
    bool IncludeEmpty = false;
    bool MakeHelpProject = false;
    bool OpenWhenDone = false;
    QString HelpCompiler;
    TGetCollectionEvent OnGetCollection;
    TGetValueEvent OnGetValue;

private:
    enum class TExpandMode { Html, FileName, Anchor, Plain };
    struct TScopeEntry
    {
        QString Name;
        QPointer<QObject> Object;
    };
    // A section being run, with the innermost object in scope when it began.
    struct TActiveSection
    {
        const TDovSection *Section;
        const QObject *Item;
    };
    class TSectionRun;

    TDovSection *FindSection(const QString &Name) const;
    void DropSection(const QString &Name);
    QObject *FindCollection(const QString &Name) const;
    bool OpenSection(TDovSection &Section, int &Count);
    void RunSection(const QString &Name);
    void RunSectionTopic(const TDovSection &Section);
    void SwitchOutput(const QString &FileName);
    void CloseOutput();
    void WriteLine(const QString &Line);
    QString Expand(const QString &Line, TExpandMode Mode);
    // The output path of a file name, checked to lie inside OutputDir.
    QString OutputPath(const QString &FileName) const;
    void RemoveScopeEntry(const QString &Name);
    bool InScope(const QObject *Object) const;

    QStringList FLines;
    int FHeaderEnd = 0;
    // The sections defined so far by their names folded to one case: a
    // section defined again replaces the earlier one of its name.
    std::unordered_map<QString, std::unique_ptr<TDovSection>> FSections;
    QList<TScopeEntry> FScope;
    QList<TActiveSection> FActive;
    // Sections run for the current item, under the outermost section that
    // began with it (FRunsOwner).
    int FRuns = 0;
    const TDovSection *FRunsOwner = nullptr;
    QList<TDovTopicItem> FTopics;
    QString FCurrentFile;
    QStringList FGeneratedFiles;
    // The generated names in lower case, for the look-up of each switch.
    QSet<QString> FGeneratedKeys;
    QFile FOutput;
    int FRecNo = 0;
};

// The argument of Keyword in a directive line: the text after the keyword
// and one more character, up to the next "#" (or else the next "--"), trimmed.
ORVANE_SCRIPT_REPORTS_EXPORT QString DirectiveArgument(const QString &Line, const QString &Keyword);
