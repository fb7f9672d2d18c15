/*
 * Reads a template from top to bottom, storing sections as line ranges and running them where an
 * #EXEC line asks for it. RunSection puts the collection and each of its items on a scope stack,
 * expands the section's lines against that stack and writes them to the one output file that
 * SwitchOutput holds open. Names are looked up from the innermost object outwards, with the root
 * object at the bottom. The template has to be set before the root object, because setting it
 * clears the root, and both before Generate.
 */
#include "script/reports/schemareport.h"

#include "script/reports/reportplaces.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "script/packages/objectlist.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

// A directive counts only at the start of a trimmed line and in exactly this spelling, case
// included; otherwise the line is ordinary text.
const QString SBegin = QStringLiteral("<!-- #BEGIN");
const QString SEnd = QStringLiteral("<!-- #END");
const QString SExec = QStringLiteral("<!-- #EXEC");
const QString SDrop = QStringLiteral("<!-- #DROP");
const QString STopic = QStringLiteral("<!-- #TOPIC");

// Returns -1 for null or for an object that is no list, which tells "not countable" apart from an
// empty list.
int ItemCount(const QObject *Collection)
{
    if (auto *Items = qobject_cast<const TCollection *>(Collection))
        return Items->Count();
    if (auto *Items = qobject_cast<const TList *>(Collection))
        return Items->Count();
    return -1;
}

// Only the upper bound is checked, so Index must not be negative. Past the end, or without a list,
// the result is null.
QObject *ItemAt(const QObject *Collection, int Index)
{
    if (auto *Items = qobject_cast<const TCollection *>(Collection))
        return Index < Items->Count() ? Items->Items(Index) : nullptr;
    if (auto *Items = qobject_cast<const TList *>(Collection))
        return Index < Items->Count() ? Items->Items(Index) : nullptr;
    return nullptr;
}

// A class property has text only when it holds a string list; other objects give an empty string.
QString PropertyText(const QObject *Object, const TPropInfo &Info)
{
    if (Info.Kind != TTypeKind::tkClass)
        return GetPropText(Object, Info);
    auto *Strings = qobject_cast<TStrings *>(GetObjectProp(Object, Info));
    return Strings ? Strings->Text() : QString();
}

} // namespace

QString TDovTopicItem::Link() const
{
    return Anchor.isEmpty() ? FileName : FileName + u'#' + Anchor;
}

QString DirectiveArgument(const QString &Line, const QString &Keyword)
{
    // With "#BEGIN" the line "#BEGIN Tables #FILE {%Name%} --" gives "Tables", and with "#FILE" it
    // gives "{%Name%}", where the "--" ends the argument. A missing keyword or terminator gives an
    // empty string.
    const int At = Line.indexOf(Keyword);
    if (At < 0)
        return QString();
    const int Start = At + Keyword.size() + 1;
    int Stop = Line.indexOf(u'#', Start);
    if (Stop < 0)
        Stop = Line.indexOf(QLatin1String("--"), Start);
    if (Stop < 0)
        return QString();
    return Line.mid(Start, Stop - Start).trimmed();
}

TDovSchemaReport::TDovSchemaReport(TComponent *AOwner) : TComponent(AOwner)
{
    // Entry 0 is kept for the root object and is never removed, so FScope[0] and FScope.last() are
    // valid at all times.
    FScope.append({QString(), nullptr});
}

TDovSchemaReport::~TDovSchemaReport() = default;

void TDovSchemaReport::LoadTemplate(const QString &FileName)
{
    QFile File(FileName);
    OpenFileForReading(File);
    SetTemplateLines(QString::fromUtf8(File.readAll()).split(u'\n'));
}

// Drops everything that belongs to the former template, the root object included, so SetRootObject
// has to be called afterwards.
void TDovSchemaReport::SetTemplateLines(const QStringList &Lines)
{
    CloseOutput();
    FSections.clear();
    FScope.erase(FScope.begin() + 1, FScope.end());
    FScope[0] = {};
    FTopics.clear();
    FGeneratedFiles.clear();
    FGeneratedKeys.clear();
    FHeaderEnd = 0;
    FLines = Lines;
    for (QString &Line : FLines)
        if (Line.endsWith(u'\r'))
            Line.chop(1);
}

void TDovSchemaReport::SetRootObject(const QString &Name, QObject *Schema)
{
    // Scope names are stored in upper case because RemoveScopeEntry compares them exactly.
    FScope[0] = {Name.toUpper(), Schema};
}

// FSections owns the result, which lasts until the section is dropped or defined again or the
// template is replaced.
TDovSection *TDovSchemaReport::FindSection(const QString &Name) const
{
    const auto found = FSections.find(AnsiCaseFolded(Name));
    return found == FSections.end() ? nullptr : found->second.get();
}

void TDovSchemaReport::DropSection(const QString &Name)
{
    FSections.erase(AnsiCaseFolded(Name));
}

QString TDovSchemaReport::GetValue(const QString &Name, bool *Markup)
{
    bool IsMarkup = false;
    if (Markup)
        *Markup = false;
    // These two names are answered before any object is asked, so a property of the same name is
    // never reached through a placeholder.
    if (Name.compare(QLatin1String("ReportTitle"), Qt::CaseInsensitive) == 0)
        return ReportTitle;
    if (Name.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) == 0)
        return QString::number(FRecNo);
    for (qsizetype I = FScope.size() - 1; I >= 0; --I) {
        QObject *Object = FScope[I].Object;
        // The root may be unset, and a QPointer turns null when its object is deleted.
        if (!Object)
            continue;
        QString Value;
        const TPropInfo *Info = GetPropInfo(Object, Name);
        if (Info)
            Value = PropertyText(Object, *Info);
        // The event is asked for each object on the way out, even one without such a property. The
        // first object that has the property or is handled ends the search, even with an empty
        // value.
        const bool Handled = OnGetValue && OnGetValue(Object, Name, Value, IsMarkup);
        if (Info || Handled) {
            if (Markup)
                *Markup = IsMarkup;
            return Value;
        }
    }
    return QString();
}

QObject *TDovSchemaReport::FindCollection(const QString &Name) const
{
    for (qsizetype I = FScope.size() - 1; I >= 0; --I) {
        QObject *Object = FScope[I].Object;
        if (!Object)
            continue;
        const TPropInfo *Info = GetPropInfo(Object, Name);
        // A property of another kind does not end the search, but a class property holding null
        // does.
        if (Info && Info->Kind == TTypeKind::tkClass)
            return GetObjectProp(Object, *Info);
    }
    return nullptr;
}

void TDovSchemaReport::RemoveScopeEntry(const QString &Name)
{
    // Going backwards keeps the indexes still to be visited valid after a removal, and stopping at
    // 1 spares the root.
    for (qsizetype I = FScope.size() - 1; I >= 1; --I)
        if (FScope[I].Name == Name)
            FScope.removeAt(I);
}

bool TDovSchemaReport::InScope(const QObject *Object) const
{
    return std::any_of(FScope.begin(), FScope.end(),
                       [&](const TScopeEntry &Entry) { return Entry.Object == Object; });
}

// Finds the section's collection and puts it in scope. The result decides only about the topic and
// the ".before" and ".after" sections; the items run by Count either way.
bool TDovSchemaReport::OpenSection(TDovSection &Section, int &Count)
{
    Count = -1;
    Section.Collection = FindCollection(Section.Name);
    const bool Handled = OnGetCollection && OnGetCollection(Section, Count);
    // Judged by the count the event left, before the real item count replaces it below. A handled
    // section whose count stays -1 is opened.
    const bool Opened = Handled && (Count != 0 || IncludeEmpty);
    if (Section.Collection) {
        const QString Key = Section.Name.toUpper();
        // Removing first leaves at most one entry of this name above the root.
        RemoveScopeEntry(Key);
        FScope.append({Key, Section.Collection});
        const int Items = ItemCount(Section.Collection);
        if (Items >= 0)
            Count = Items;
    }
    return Opened;
}

// Runs before the first item switches files, so the topic points to the file that was current when
// the section opened.
void TDovSchemaReport::RunSectionTopic(const TDovSection &Section)
{
    if (MakeHelpProject)
        AddTopic(Expand(Section.TopicTemplate, TExpandMode::Plain), FCurrentFile,
                 Expand(Section.RefTemplate, TExpandMode::Anchor));
}

// Marks a section as running for as long as it lives, after checking that
// running it keeps within the limits: a section does not run again for the
// item it already runs for, sections nest at most MaxSectionDepth deep, and
// at most MaxSectionRunsPerItem run for one item.
class TDovSchemaReport::TSectionRun
{
public:
    // The checks throw before the section is appended. The destructor does not run for a
    // constructor that threw, so FActive stays balanced.
    TSectionRun(TDovSchemaReport &Report, const TDovSection *Section) : FReport(Report)
    {
        const QObject *item = Report.FScope.isEmpty() ? nullptr : Report.FScope.last().Object;
        QList<TActiveSection> &active = Report.FActive;
        // Only the same section with the same item counts as recursion, so a section may call
        // itself to walk down a tree of objects.
        for (const TActiveSection &entry : active)
            if (entry.Section == Section && entry.Item == item) {
                QStringList chain;
                for (const TActiveSection &outer : active)
                    chain.append(outer.Section->Name);
                chain.append(Section->Name);
                throw Exception(SSectionRecursion.arg(chain.join(QStringLiteral(" -> "))));
            }
        // The hundredth nested section still runs; the next one throws.
        if (active.size() >= MaxSectionDepth)
            throw Exception(SSectionsTooDeep.arg(Section->Name).arg(MaxSectionDepth));
        if (active.isEmpty()) {
            Report.FRuns = 0;
            Report.FRunsOwner = Section;
        } else if (!Report.FRunsOwner)
            Report.FRunsOwner = Section;
        // Nested runs add to the same count until a new item is pushed, so 10000 runs pass and the
        // next one throws, naming the section that began the count.
        if (++Report.FRuns > MaxSectionRunsPerItem)
            throw Exception(
                SSectionTooLarge.arg(Report.FRunsOwner->Name).arg(MaxSectionRunsPerItem));
        active.append({Section, item});
    }
    ~TSectionRun() { FReport.FActive.removeLast(); }
    TSectionRun(const TSectionRun &) = delete;
    TSectionRun &operator=(const TSectionRun &) = delete;

private:
    TDovSchemaReport &FReport;
};

void TDovSchemaReport::RunSection(const QString &Name)
{
    TDovSection *Section = FindSection(Name);
    // An unknown name is skipped silently, which makes the ".before" and ".after" sections
    // optional.
    if (!Section)
        return;
    const TSectionRun run(*this, Section);
    FRecNo = 0;
    int Count = -1;
    // A name with a dot opens no collection, so Count stays -1 and its body runs once in the
    // surrounding scope.
    const bool Plain = !Name.contains(u'.');
    bool Opened = false;
    if (Plain) {
        Opened = OpenSection(*Section, Count);
        if (Opened) {
            RunSectionTopic(*Section);
            RunSection(Name + QLatin1String(".before"));
        }
    }
    // A negative count means one pass without a list, zero means none, and 3 means passes 0 to 2.
    for (int I = 0; Count < 0 ? I < 1 : I < Count; ++I) {
        QObject *Item = ItemAt(Section->Collection, I);
        // An object already in scope is not pushed again, and then must not be removed after the
        // pass either. A null item leaves the outer scope to supply the values.
        const bool Pushed = Item && !InScope(Item);
        // Each item starts its own count of the sections run for it.
        const int outerRuns = FRuns;
        const TDovSection *outerOwner = FRunsOwner;
        if (Pushed) {
            FScope.append({QString(), Item});
            FRuns = 0;
            FRunsOwner = nullptr;
        }
        // Comes after the push, so that the file name can use the item's own properties.
        if (!Section->FileTemplate.isEmpty())
            SwitchOutput(ChangeFileExt(Expand(Section->FileTemplate, TExpandMode::FileName),
                                       QStringLiteral(".html")));
        for (int L = Section->FirstLine; L < Section->LastLine; ++L) {
            const QString Line = FLines[L].trimmed();
            if (Line.startsWith(SExec))
                RunSection(DirectiveArgument(Line, QStringLiteral("#EXEC")));
            else if (Line.startsWith(STopic)) {
                if (MakeHelpProject)
                    AddTopic(Expand(DirectiveArgument(Line, QStringLiteral("#TOPIC")),
                                    TExpandMode::Plain),
                             FCurrentFile,
                             Expand(DirectiveArgument(Line, QStringLiteral("#REF")),
                                    TExpandMode::Anchor));
            } else {
                // Set again for every line, because a nested section run in between changes it.
                FRecNo = I + 1;
                WriteLine(Expand(Line, TExpandMode::Html));
            }
        }
        if (Pushed) {
            // The item's entry is found by its object and not by its position, since nested
            // sections may have removed named entries below it.
            for (qsizetype S = FScope.size() - 1; S >= 1; --S)
                if (FScope[S].Name.isEmpty() && FScope[S].Object == Item) {
                    FScope.removeAt(S);
                    break;
                }
            FRuns = outerRuns;
            FRunsOwner = outerOwner;
        }
    }
    if (Plain) {
        if (Opened)
            RunSection(Name + QLatin1String(".after"));
        // Needed even when the section was not opened, as OpenSection puts the collection in scope
        // in both cases.
        RemoveScopeEntry(Name.toUpper());
    }
}

// Replaces placeholders from left to right and does not scan the values again, so "{%" inside a
// value stays text. With {%Name%} in the href of a link and again as its text, the first is
// escaped as Url and the second as Text.
QString TDovSchemaReport::Expand(const QString &Line, TExpandMode Mode)
{
    int Open = Line.indexOf(QLatin1String("{%"));
    if (Open < 0)
        return Line;
    QString Result;
    TPlaceScanner Scanner;
    int Pos = 0;
    while (Open >= 0) {
        const int Close = Line.indexOf(QLatin1String("%}"), Open + 2);
        // Without a closing "%}" the rest of the line is copied as it stands.
        if (Close < 0)
            break;
        const QStringView Literal = QStringView(Line).mid(Pos, Open - Pos);
        Result += Literal;
        Scanner.Feed(Literal);
        bool Markup = false;
        const QString Value = GetValue(Line.mid(Open + 2, Close - Open - 2).trimmed(), &Markup);
        switch (Mode) {
        case TExpandMode::Html:
            // Markup may open or close tags, so the scanner has to follow it; an escaped value
            // leaves the scanner where it was.
            if (Markup) {
                Result += Value;
                Scanner.Feed(Value);
            } else
                Result += EscapeForPlace(Value, Scanner.Place());
            break;
        case TExpandMode::FileName:
        case TExpandMode::Anchor:
            // Only the values become safe names; the template's own text around them is kept, and
            // OutputPath checks the complete file name.
            Result += SafeReportName(Value);
            break;
        case TExpandMode::Plain:
            Result += Value;
            break;
        }
        Pos = Close + 2;
        Open = Line.indexOf(QLatin1String("{%"), Pos);
    }
    Result += QStringView(Line).mid(Pos);
    return Result;
}

QString TDovSchemaReport::OutputPath(const QString &FileName) const
{
    const QString Folder = QDir::cleanPath(QDir(OutputDir).absolutePath());
    const QString Path = QDir::cleanPath(Folder + u'/' + FileName);
    // Comparing the parent folder also catches names without a separator: for the folder "/out",
    // ".." cleans to "/", whose parent is not "/out".
    if (FileName.isEmpty() || FileName.contains(u'/') || FileName.contains(u'\\') ||
        QFileInfo(Path).path() != Folder)
        throw Exception(SReportOutsideFolder.arg(FileName));
    return Path;
}

// Makes FileName the one open output. A file already written in this run is continued, while one
// left by an earlier run is overwritten.
void TDovSchemaReport::SwitchOutput(const QString &FileName)
{
    if (FOutput.isOpen() && FCurrentFile.compare(FileName, Qt::CaseInsensitive) == 0)
        return;
    CloseOutput();
    const QString Path = OutputPath(FileName);
    const bool Generated = FGeneratedKeys.contains(FileName.toLower());
    const bool Fresh = !Generated || !QFile::exists(Path);
    FOutput.setFileName(Path);
    if (!FOutput.open(Fresh ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append))
        RaiseCreateError(Path, FOutput.errorString());
    FCurrentFile = FileName;
    if (!Generated) {
        FGeneratedFiles.append(FileName);
        FGeneratedKeys.insert(FileName.toLower());
    }
    // A new page starts with the template's lines up to and including the header end, and only the
    // title line is expanded. The main file gets these lines from Generate instead.
    if (Fresh && FileName.compare(MainFile, Qt::CaseInsensitive) != 0)
        for (int L = 0; L <= FHeaderEnd && L < FLines.size(); ++L)
            WriteLine(FLines[L].contains(QLatin1String("<title>"))
                          ? Expand(FLines[L], TExpandMode::Html)
                          : FLines[L]);
}

// Ends a page with its closing tags, except the main file, whose ending comes from the template.
// Does nothing to the output when none is open.
void TDovSchemaReport::CloseOutput()
{
    if (FOutput.isOpen()) {
        if (FCurrentFile.compare(MainFile, Qt::CaseInsensitive) != 0)
            WriteLine(QStringLiteral("</body></html>"));
        FOutput.close();
    }
    FCurrentFile.clear();
}

void TDovSchemaReport::WriteLine(const QString &Line)
{
    QByteArray Bytes = Line.toUtf8();
    Bytes += '\n';
    // A short write, as on a full disk, raises an error instead of leaving a cut page unnoticed.
    if (FOutput.write(Bytes) != Bytes.size())
        RaiseCreateError(FOutput.fileName(), FOutput.errorString());
}

// MainFile must be a bare file name on entry, because OutputPath refuses separators. Afterwards it
// carries the output folder, so it has to be set again before another run.
void TDovSchemaReport::Generate()
{
    CloseOutput();
    FGeneratedFiles.clear();
    FGeneratedKeys.clear();
    TDovSection *Defining = nullptr;
    bool HeaderSeen = false;
    SwitchOutput(MainFile);
    for (int I = 0; I < FLines.size(); ++I) {
        const QString Line = FLines[I].trimmed();
        if (Line.startsWith(SBegin)) {
            auto Section = std::make_unique<TDovSection>();
            Section->Name = DirectiveArgument(Line, QStringLiteral("#BEGIN"));
            Section->FirstLine = I + 1;
            // The range is empty until an #END line sets its end.
            Section->LastLine = I + 1;
            Section->FileTemplate = DirectiveArgument(Line, QStringLiteral("#FILE"));
            Section->TopicTemplate = DirectiveArgument(Line, QStringLiteral("#TOPIC"));
            Section->RefTemplate = DirectiveArgument(Line, QStringLiteral("#REF"));
            // The plain pointer stays valid after the move below, which passes on ownership but
            // does not move the section itself.
            Defining = Section.get();
            const QString key = AnsiCaseFolded(Section->Name);
            FSections.insert_or_assign(key, std::move(Section));
        } else if (Line.startsWith(SEnd)) {
            // The header end needs no #BEGIN. The name on any other #END line is not compared: it
            // ends whichever section is being defined.
            if (DirectiveArgument(Line, QStringLiteral("#END"))
                    .compare(QLatin1String("HEADER"), Qt::CaseInsensitive) == 0) {
                FHeaderEnd = I;
                HeaderSeen = true;
            } else if (Defining) {
                Defining->LastLine = I;
                Defining = nullptr;
            } else
                throw Exception(SMissingBegin);
        } else if (Defining)
            continue;
        else if (Line.startsWith(SExec)) {
            // The section run before may have left the file of its last item open.
            SwitchOutput(MainFile);
            RunSection(DirectiveArgument(Line, QStringLiteral("#EXEC")));
        } else if (Line.startsWith(SDrop))
            DropSection(DirectiveArgument(Line, QStringLiteral("#DROP")));
        else if (Line.startsWith(STopic)) {
            if (MakeHelpProject)
                AddTopic(
                    Expand(DirectiveArgument(Line, QStringLiteral("#TOPIC")), TExpandMode::Plain),
                    FCurrentFile,
                    Expand(DirectiveArgument(Line, QStringLiteral("#REF")), TExpandMode::Anchor));
        } else if (!Line.isEmpty()) {
            SwitchOutput(MainFile);
            // Outside sections only a title line in the header is expanded; other lines are copied
            // with their placeholders, and blank ones are dropped.
            WriteLine(!HeaderSeen && Line.contains(QLatin1String("<title>"))
                          ? Expand(Line, TExpandMode::Html)
                          : Line);
        }
    }
    // The last page must be complete on disk before the help compiler reads it.
    CloseOutput();
    if (MakeHelpProject)
        CompileHelpProject();
    else
        MainFile = IncludeTrailingPathDelimiter(OutputDir) + MainFile;
    if (OpenWhenDone)
        OpenResult();
}

void TDovSchemaReport::AddTopic(const QString &Path, const QString &FileName, const QString &Anchor)
{
    if (Path.isEmpty())
        return;
    TDovTopicItem Topic;
    Topic.FileName = FileName.trimmed();
    Topic.Anchor = Anchor.trimmed();
    // Only the first dot splits the path: "Tables.Orders.Total" becomes the topic "Orders.Total"
    // under "Tables". If no such parent was recorded, the topic goes to the top level under the
    // shortened name.
    const int Dot = Path.indexOf(u'.');
    if (Dot < 0)
        Topic.Name = Path;
    else {
        const QString Parent = Path.left(Dot);
        Topic.Name = Path.mid(Dot + 1);
        // Searching from the end picks the latest topic of that name, so children follow the
        // parent recorded just before them.
        for (qsizetype I = FTopics.size() - 1; I >= 0; --I)
            if (FTopics[I].Name.compare(Parent, Qt::CaseInsensitive) == 0) {
                Topic.ParentID = int(I);
                break;
            }
    }
    FTopics.append(Topic);
}

void TDovSchemaReport::OpenResult()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(MainFile));
}
