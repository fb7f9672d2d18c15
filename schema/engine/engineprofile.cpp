// The profile object: its lists, the [Engine] settings and loading from a
// profile file.
#include "schema/engine/engineprofile.h"

#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofileregistry.h"
#include "sql/sqllexer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Turns a sectioned text file into the lists, typed settings and base statements of an engine
// profile. Loading checks and decodes the file, copies one section into each list, derives the
// settings once, reads the base file's statements, and only then updates the registry. Editing any
// list but the property definitions drops the cached statements and type answers, and outside a
// load it also derives the settings again and registers or unregisters the profile. The engine's
// name alone can be read by a shorter route that decodes no more than the start of the file.
const QString SDefaultCommentChars = QStringLiteral("--;//;/*,*/");
const QString SDefaultCommentFormat = QStringLiteral("-- %s");
const QString SDefaultTerm = QStringLiteral(";");
// Template variables whose values are always identifiers.
const QString SFixedIdentifierVariables =
    QStringLiteral("Name,TableName,ForeignTable,ForeignKeyFields,KeyFields,AddKeyField,"
                   "AddForeignKeyField,RelationshipName");

const QString SStatementsSection = QStringLiteral("Statements");

// A base profile is named by a file name alone: no folder part, no "." or
// "..", so that it is always a file in the profile's own folder.
bool IsPlainFileName(const QString &Name)
{
    // The backslash is refused on every platform, not just where it separates folders. An empty
    // name passes this test, so callers check for that themselves.
    return !Name.contains(u'/') && !Name.contains(u'\\') && Name != u'.' &&
           Name != QStringLiteral("..");
}

// The bytes of a profile file: a regular file (never a device or a pipe,
// which could block or never end) of at most MaxProfileFileSize bytes.
QByteArray ReadProfileBytes(const QString &FileName)
{
    // The check comes before the open, because opening a pipe can already block.
    switch (CheckRegularFile(FileName, MaxProfileFileSize)) {
    case TRegularFile::NotAFile:
        throw EDatabaseError(SProfileNotAFile.arg(FileName));
    case TRegularFile::TooLarge:
        throw EDatabaseError(SProfileTooLarge.arg(FileName).arg(MaxProfileFileSize));
    case TRegularFile::Fits:
        break;
    }
    QFile file(FileName);
    OpenFileForReading(file);
    return file.readAll();
}

// The lines of a profile file's text, decoded as a text file is.
QStringList ProfileLines(const QByteArray &Bytes)
{
    // QBuffer takes a pointer to a non-const array, hence the local copy; it shares its data with
    // Bytes, so nothing large is duplicated.
    QByteArray bytes = Bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TStringList file;
    file.LoadFromStream(&buffer);
    return file.ToStringList();
}

QStringList ReadProfileLines(const QString &FileName)
{
    return ProfileLines(ReadProfileBytes(FileName));
}

// A line of a profile's bytes without the blanks and control characters
// around it, as Trim leaves it.
QByteArrayView TrimmedLine(QByteArrayView Line)
{
    // The cast to uchar matters: where char is signed, bytes from 0x80 up would be negative, count
    // as blanks and be cut off.
    while (!Line.isEmpty() && uchar(Line.front()) <= ' ')
        Line = Line.sliced(1);
    while (!Line.isEmpty() && uchar(Line.back()) <= ' ')
        Line.chop(1);
    return Line;
}

// The length of the start of a profile's bytes up to the end of its first
// [Engine] section, when that section is plain ASCII: its lines then read the
// same whatever encoding the whole file turns out to be in, so the rest of
// the file need not be decoded to learn the engine's name. None when the
// file starts with a UTF-16 mark, has no such section or the section holds
// other bytes.
std::optional<qsizetype> AsciiEngineHead(QByteArrayView Bytes)
{
    // In UTF-16 each ASCII character takes two bytes, so the byte-wise search below could not
    // recognise the header.
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    bool inEngine = false;
    // A UTF-8 mark is stepped over, otherwise a header on the very first line would not begin with
    // "[". For "[Engine]\nEngineName=X\n[Statements]" the second line begins at 9 and the third at
    // 22, so 22 is returned and the third line is left out.
    for (qsizetype begin = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; begin < Bytes.size();) {
        qsizetype end = begin;
        while (end < Bytes.size() && Bytes[end] != '\r' && Bytes[end] != '\n')
            ++end;
        const QByteArrayView line = Bytes.sliced(begin, end - begin);
        const QByteArrayView trimmed = TrimmedLine(line);
        if (trimmed.startsWith('[')) {
            // Any following header ends the section, even a second [Engine], which matches
            // ReadProfileSection taking the first one only.
            if (inEngine)
                return begin;
            QByteArrayView header = trimmed.sliced(1);
            if (header.endsWith(']'))
                header.chop(1);
            // Other sections set this to false, so their bytes may be in any encoding without
            // stopping the search.
            inEngine = header.compare("Engine", Qt::CaseInsensitive) == 0;
        } else if (inEngine &&
                   std::any_of(line.begin(), line.end(), [](char c) { return uchar(c) >= 0x80; })) {
            return std::nullopt;
        }
        begin = end;
        // CR LF, a lone CR and a lone LF each count as one line end. At least one byte is consumed
        // unless the data is at its end, so the loop advances.
        if (begin < Bytes.size() && Bytes[begin] == '\r')
            ++begin;
        if (begin < Bytes.size() && Bytes[begin] == '\n')
            ++begin;
    }
    // With [Engine] as the last section no header follows it, and the head is the whole file.
    return inEngine ? std::optional(Bytes.size()) : std::nullopt;
}

QStringList SplitCommaText(const QString &Text)
{
    TStringList list;
    list.SetCommaText(Text);
    return list.ToStringList();
}

bool IsYes(const QString &Value)
{
    return SameText(Value, QStringLiteral("yes"));
}

// The closing bracket is not required, so a content line whose first non-blank character is "["
// ends its section, whatever follows.
bool IsSectionHeader(const QString &Line)
{
    return Trim(Line).startsWith(u'[');
}

QDateTime FileDate(const QString &FileName)
{
    return QFileInfo(FileName).lastModified();
}

} // namespace

// Header names match without regard to case and the closing "]" may be missing. Blank lines inside
// the section are kept as empty entries. A later section of the same name is ignored.
void ReadProfileSection(const QString &Name, const QStringList &FileLines, TStrings *Target)
{
    QStringList content;
    qsizetype i = 0;
    while (i < FileLines.size()) {
        QString header = Trim(FileLines.at(i++));
        if (!header.startsWith(u'['))
            continue;
        header.remove(0, 1);
        if (header.endsWith(u']'))
            header.chop(1);
        if (!SameText(header, Name))
            continue;
        for (; i < FileLines.size() && !IsSectionHeader(FileLines.at(i)); ++i)
            content.append(Trim(FileLines.at(i)));
        break;
    }
    // The content is complete before Target is touched, and the guard makes the clearing and the
    // filling one update, so a list's change handler need not work on a half-filled list.
    const TUpdateGuard update(Target);
    Target->Clear();
    Target->AddStrings(content);
}

QString ReadProfileEngineName(const QString &FileName)
{
    const QByteArray bytes = ReadProfileBytes(FileName);
    const std::optional<qsizetype> head = AsciiEngineHead(bytes);
    TStringList engine;
    // Without a usable head the whole file is decoded, which is slower but gives the name in any
    // encoding the text reader handles.
    ReadProfileSection(QStringLiteral("Engine"), ProfileLines(head ? bytes.first(*head) : bytes),
                       &engine);
    return engine.Values(QStringLiteral("EngineName"));
}

TDBEngineProfile::TDBEngineProfile(TComponent *AOwner)
    : TComponent(AOwner), FEngineProps(NewList(true)), FPropDefs(NewList(false)),
      FStatements(NewList(true)), FFieldTypeMap(NewList(true)), FSynonyms(NewList(true)),
      FInfoSchemaSQL(NewList(true)), FInfoSchemaValueMap(NewList(true)),
      FInfoSchemaFieldMap(NewList(true)), FBaseStatements(NewList(true)),
      FIdentifierVariables(new TStringList(this)), FKeywords(new TStringList(this))
{
    // These two lists are created without a change handler, so filling or clearing them from
    // ReadSettings and ListChanged does not call ListChanged again.
    FIdentifierVariables->SetSorted(true);
    FKeywords->SetSorted(true);
    // Gives an empty profile its fallback values, such as the default terminator and comment
    // markers, before any file is loaded.
    ReadSettings();
}

TDBEngineProfile::~TDBEngineProfile()
{
    UnregisterEngineProfile(this);
}

TStringList *TDBEngineProfile::NewList(bool AffectsStatements)
{
    auto *list = new TStringList(this);
    list->OnChange = [this, AffectsStatements](TStrings *) { ListChanged(AffectsStatements); };
    return list;
}

// Change handler of every list made by NewList. The caches go first, also during a load; deriving
// settings and registering follow only outside one.
void TDBEngineProfile::ListChanged(bool AffectsStatements)
{
    // PropDefs is the one list that leaves the statements as they are.
    if (!AffectsStatements) {
        ReadPropReadings();
        return;
    }
    {
        // The counter moves under the same lock as the clearing, so a lookup that began with the
        // old lists can tell that its answer is out of date.
        std::lock_guard lock(FFieldTypesLock);
        FFieldTypeOfSQLType.clear();
        ++FFieldTypesGeneration;
    }
    {
        // Keywords come from the statements' texts, so they are dropped together with them under
        // the one lock.
        std::lock_guard lock(FStatementsLock);
        FStatementsBuilt = false;
        FParsedStatements.clear();
        FKeywords->Clear();
    }
    // Reading a file takes the settings once, when all its sections are in.
    if (FReadingFile)
        return;
    // The settings must come first: UpdateRegistration decides by FEngineName, which is set here.
    ReadSettings();
    UpdateRegistration();
}

// FEngineName is not assigned directly. The changed line fires ListChanged, which reads the name
// back from the list and updates the registry.
void TDBEngineProfile::SetEngineName(const QString &Value)
{
    FEngineProps->SetValue(QStringLiteral("EngineName"), Value);
}

QString TDBEngineProfile::EngineValue(const QString &Key) const
{
    return FEngineProps->Values(Key);
}

QStringList TDBEngineProfile::EngineList(const QString &Key) const
{
    return SplitCommaText(EngineValue(Key));
}

bool TDBEngineProfile::EngineFlag(const QString &Key) const
{
    return IsYes(EngineValue(Key));
}

// Derives the typed fields from the [Engine] lines. Settings read with yes() are off when their
// line is missing; those compared with "no" are on unless the line says exactly that, in any case.
// A misspelt value therefore gives the default.
void TDBEngineProfile::ReadSettings()
{
    auto value = [this](const char *Key) { return EngineValue(QString::fromLatin1(Key)); };
    auto yes = [&](const char *Key) { return IsYes(value(Key)); };

    FEngineName = value("EngineName");
    FIdSpacesToUnderscores = SameText(value("IdSpaces"), QStringLiteral("no"));
    FDisplayName = value("DisplayName");
    FUses = value("Uses");
    FDomains = yes("Domains");
    FTriggers = yes("Triggers");
    FIndexNamesUnique = yes("IndexNamesUnique");
    FSchemaNames = !value("DefaultSchema").isEmpty();
    FNamedPrimaryKeys = yes("NamedPrimaryKeys");
    FPrimaryKeyNotNull = !SameText(value("PrimaryKeyNotNull"), QStringLiteral("no"));
    FRenamesKeyColumns = !SameText(value("RenamesKeyColumns"), QStringLiteral("no"));
    FRenamesReferencedTables = yes("RenamesReferencedTables");
    FTriggersFollowRenamedTables = yes("TriggersFollowRenamedTables");
    FIdentityOfDomains = !SameText(value("IdentityOfDomains"), QStringLiteral("no"));
    FIdentityInCompoundKeys = !SameText(value("IdentityInCompoundKeys"), QStringLiteral("no"));
    FIndexFieldDirections = !SameText(value("IndexFieldDirections"), QStringLiteral("no"));
    FIdentityNotNull = yes("IdentityNotNull");
    FIdentityDefaults = !SameText(value("IdentityDefaults"), QStringLiteral("no"));
    FArrayTypes = yes("ArrayTypes");
    FRoutinesOverload = yes("RoutineOverloads");
    FNamesCaseSensitive = yes("NamesCaseSensitive");
    const QString identifierCase = value("IdentifierCase");
    FIdentifierCase = SameText(identifierCase, QStringLiteral("upper"))   ? TIdentifierCase::Upper
                      : SameText(identifierCase, QStringLiteral("lower")) ? TIdentifierCase::Lower
                                                                          : TIdentifierCase::None;
    FTopLevelObjects = EngineList(QStringLiteral("TopLevelObjects"));
    FCustomObjects = EngineList(QStringLiteral("CustomObjects"));
    FNamePatterns = EngineList(QStringLiteral("NamePatterns"));
    FMaxIdLength = StrToIntDef(value("MaxIdLength"), 1024);
    FViewObjects = UpperCase(value("ViewObjects"));
    if (const QString quote = value("QuoteChar"); !quote.isEmpty())
        FQuoteChar = quote.at(0);
    FStringForm = yes("EscapeStrings") ? TSQLStringForm::Escaped : TSQLStringForm::Plain;
    FDateFormat = value("DateFormat");
    FDateConvert = value("DateConvert");
    FEncloseNames = value("EncloseNames");
    // One character serves as both opening and closing mark: "|" becomes "||", while "[]" stays as
    // it is and anything longer is cut to two.
    if (FEncloseNames.size() == 1)
        FEncloseNames += FEncloseNames;
    FEncloseNames.truncate(2);
    FCommentChars = Trim(value("CommentChars"));
    if (FCommentChars.isEmpty())
        FCommentChars = SDefaultCommentChars;
    FSupportsScripts = yes("SupportsScripts");
    FTypeNamesAsWritten = yes("TypeNamesAsWritten");
    FDefaultTerm = Trim(value("DefaultTerm"));
    if (FDefaultTerm.isEmpty())
        FDefaultTerm = SDefaultTerm;
    // Falls back to the terminator just settled above, so the order of these two blocks matters.
    FOutputTerm = Trim(value("OutputTerm"));
    if (FOutputTerm.isEmpty())
        FOutputTerm = FDefaultTerm;
    // Unlike the terminators this value is not trimmed, so blanks around the format are kept.
    FCommentFormat = value("CommentFormat");
    if (FCommentFormat.isEmpty())
        FCommentFormat = SDefaultCommentFormat;
    {
        const TUpdateGuard update(FIdentifierVariables);
        FIdentifierVariables->Clear();
        FIdentifierVariables->AddStrings(
            SplitCommaText(value("Identifiers") + u',' + SFixedIdentifierVariables));
    }
    // The set mirrors the list for lookups and has to be rebuilt whenever the list is.
    FIdentifierSet.clear();
    for (int i = 0; i < FIdentifierVariables->Count(); ++i)
        FIdentifierSet.insert(FIdentifierVariables->Get(i));
    // The one setting taken from the statements rather than from [Engine], so FStatements must be
    // filled before this runs. A template that only the base file has does not count.
    FSupportsFunctionTemplate = !FStatements->Values(QStringLiteral("FUNCTION.TEMPLATE")).isEmpty();
    FDisabledMessages = value("DisabledMessages");
}

QString TDBEngineProfile::GetDisplayName() const
{
    return Trim(FDisplayName).isEmpty() ? FEngineName : FDisplayName;
}

void TDBEngineProfile::UpdateRegistration()
{
    if (FEngineName.isEmpty())
        UnregisterEngineProfile(this);
    else
        RegisterEngineProfile(this);
}

// Appends to Target without emptying it. For Kind "Index" the prefix is "INDEX." with 6
// characters, so a line "Index.Fill=..." adds "Fill", in the case it was written.
void TDBEngineProfile::GetPropertyNames(const QString &Kind, TStrings *Target) const
{
    const QString prefix = UpperCase(Kind) + u'.';
    for (int i = 0; i < FPropDefs->Count(); ++i) {
        if (!UpperCase(FPropDefs->Get(i)).startsWith(prefix))
            continue;
        const QString name = FPropDefs->Names(i).mid(prefix.size());
        if (!name.isEmpty())
            Target->Add(name);
    }
}

QString TDBEngineProfile::GetPropertyDef(const QString &Kind, const QString &PropertyName) const
{
    return FPropDefs->Values(Kind + u'.' + PropertyName);
}

// The folder comes from FProfileFileName, which must be set first. A "Uses" value with a folder
// part gives an empty result here, just like a missing one; ReadProfileFile is what raises an
// error for it.
QString TDBEngineProfile::BaseFileName() const
{
    const QString uses = Trim(FUses);
    return uses.isEmpty() || !IsPlainFileName(uses) ? QString()
                                                    : ExtractFilePath(FProfileFileName) + uses;
}

void TDBEngineProfile::ReadProfileFile(const QString &FileName)
{
    const QString fileName = FileName.isEmpty() ? FProfileFileName : FileName;
    // The date is taken before the contents, so a write that happens during the read leaves the
    // file newer than the stamp and NeedsReload notices it.
    if (QFileInfo::exists(fileName))
        FProfileFileDate = FileDate(fileName);
    // Read completely before any list changes, so a file that cannot be read leaves the lists as
    // they were.
    const QStringList lines = ReadProfileLines(fileName);

    FReadingFile = true;
    struct TResetReading
    {
        // Holds a reference, so the flag is cleared on each way out, including the early return
        // and the exceptions below. A flag left set would stop later edits from updating settings
        // and registration.
        bool &Flag;
        ~TResetReading() { Flag = false; }
    } resetReading{FReadingFile};

    // The sections, in the order they are read.
    const std::pair<QString, TStringList *> sections[] = {
        {QStringLiteral("Engine"), FEngineProps},
        {QStringLiteral("Properties"), FPropDefs},
        {SStatementsSection, FStatements},
        {QStringLiteral("FieldTypes"), FFieldTypeMap},
        {QStringLiteral("Synonyms"), FSynonyms},
        {QStringLiteral("InfoSchemaSQL"), FInfoSchemaSQL},
        {QStringLiteral("InfoSchemaValueMap"), FInfoSchemaValueMap},
        {QStringLiteral("InfoSchemaFieldMap"), FInfoSchemaFieldMap}};
    for (const auto &[name, list] : sections)
        ReadProfileSection(name, lines, list);
    // The settings do not depend on the base file's statements.
    ReadSettings();
    // Removes the statements of an earlier base, which would otherwise survive when the new
    // profile names none. The flag is still set, so this does not derive the settings again.
    FBaseStatements->Clear();
    // Has to precede BaseFileName, which looks in this file's folder.
    FProfileFileName = fileName;

    if (const QString uses = Trim(FUses); !uses.isEmpty() && !IsPlainFileName(uses))
        throw EDatabaseError(SBaseProfileOutside.arg(uses));
    const QString baseFile = BaseFileName();
    if (baseFile.isEmpty() || !QFileInfo::exists(baseFile))
        return;
    // The stamp is the later of the two dates. With a profile from 10:00 and a base from 12:00 it
    // becomes 12:00; kept at 10:00, the base would look newer at every check and force endless
    // reloads.
    if (const QDateTime baseDate = FileDate(baseFile); baseDate > FProfileFileDate)
        FProfileFileDate = baseDate;
    ReadProfileSection(SStatementsSection, ReadProfileLines(baseFile), FBaseStatements);
}

// When reading raises an error, the registry is not updated.
void TDBEngineProfile::LoadFromFile(const QString &FileName)
{
    ReadProfileFile(FileName);
    UpdateRegistration();
}

bool TDBEngineProfile::NeedsReload() const
{
    if (FProfileFileName.isEmpty())
        return false;
    // A file that has been deleted does not count as newer, so the loaded profile stays in use.
    auto newer = [this](const QString &File) {
        return !File.isEmpty() && QFileInfo::exists(File) && FileDate(File) > FProfileFileDate;
    };
    return newer(FProfileFileName) || newer(BaseFileName());
}

void TDBEngineProfile::CheckReload()
{
    if (NeedsReload())
        LoadFromFile(FProfileFileName);
}

void TDBEngineProfile::SetLexerReading(TSQLLexer &Lexer, bool DollarQuotes) const
{
    Lexer.SetEscapeStrings(EngineFlag(QStringLiteral("EscapeStrings")));
    Lexer.SetNestedComments(EngineFlag(QStringLiteral("NestedComments")));
    // Without DollarQuotes the lexer keeps whatever dollar-quote setting it already had; it is not
    // switched off.
    if (DollarQuotes)
        Lexer.SetDollarQuoting(EngineFlag(QStringLiteral("DollarQuotes")));
}
