// The profile object: its lists, the [Engine] settings and loading from a
// profile file.
#include "schema/engine/engineprofile.h"

#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofileregistry.h"

#include <QFileInfo>

namespace {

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
    return !Name.contains(u'/') && !Name.contains(u'\\') && Name != u'.' &&
           Name != QStringLiteral("..");
}

// The lines of a profile file: a regular file (never a device or a pipe,
// which could block or never end) of at most MaxProfileFileSize bytes.
QStringList ReadProfileLines(const QString &FileName)
{
    switch (CheckRegularFile(FileName, MaxProfileFileSize)) {
    case TRegularFile::NotAFile:
        throw EDatabaseError(SProfileNotAFile.arg(FileName));
    case TRegularFile::TooLarge:
        throw EDatabaseError(SProfileTooLarge.arg(FileName).arg(MaxProfileFileSize));
    case TRegularFile::Fits:
        break;
    }
    TStringList file;
    file.LoadFromFile(FileName);
    return file.ToStringList();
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

bool IsSectionHeader(const QString &Line)
{
    return Trim(Line).startsWith(u'[');
}

QDateTime FileDate(const QString &FileName)
{
    return QFileInfo(FileName).lastModified();
}

} // namespace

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
    const TUpdateGuard update(Target);
    Target->Clear();
    Target->AddStrings(content);
}

QString ReadProfileEngineName(const QString &FileName)
{
    TStringList engine;
    ReadProfileSection(QStringLiteral("Engine"), ReadProfileLines(FileName), &engine);
    return engine.Values(QStringLiteral("EngineName"));
}

TDBEngineProfile::TDBEngineProfile(TComponent *AOwner)
    : TComponent(AOwner), FEngineProps(NewList(true)), FPropDefs(NewList(false)),
      FStatements(NewList(true)), FFieldTypeMap(NewList(true)), FSynonyms(NewList(true)),
      FInfoSchemaSQL(NewList(true)), FInfoSchemaValueMap(NewList(true)),
      FInfoSchemaFieldMap(NewList(true)), FBaseStatements(NewList(true)),
      FIdentifierVariables(new TStringList(this)), FKeywords(new TStringList(this))
{
    FIdentifierVariables->SetSorted(true);
    FKeywords->SetSorted(true);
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

void TDBEngineProfile::ListChanged(bool AffectsStatements)
{
    if (!AffectsStatements)
        return;
    {
        std::lock_guard lock(FFieldTypesLock);
        FFieldTypeOfSQLType.clear();
        ++FFieldTypesGeneration;
    }
    {
        std::lock_guard lock(FStatementsLock);
        FStatementsBuilt = false;
        FParsedStatements.clear();
        FKeywords->Clear();
    }
    ReadSettings();
    if (!FReadingFile)
        UpdateRegistration();
}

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
    FDateFormat = value("DateFormat");
    FDateConvert = value("DateConvert");
    FEncloseNames = value("EncloseNames");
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
    FOutputTerm = Trim(value("OutputTerm"));
    if (FOutputTerm.isEmpty())
        FOutputTerm = FDefaultTerm;
    FCommentFormat = value("CommentFormat");
    if (FCommentFormat.isEmpty())
        FCommentFormat = SDefaultCommentFormat;
    {
        const TUpdateGuard update(FIdentifierVariables);
        FIdentifierVariables->Clear();
        FIdentifierVariables->AddStrings(
            SplitCommaText(value("Identifiers") + u',' + SFixedIdentifierVariables));
    }
    FIdentifierSet.clear();
    for (int i = 0; i < FIdentifierVariables->Count(); ++i)
        FIdentifierSet.insert(FIdentifierVariables->Get(i));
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

QString TDBEngineProfile::BaseFileName() const
{
    const QString uses = Trim(FUses);
    return uses.isEmpty() || !IsPlainFileName(uses) ? QString()
                                                    : ExtractFilePath(FProfileFileName) + uses;
}

void TDBEngineProfile::ReadProfileFile(const QString &FileName)
{
    const QString fileName = FileName.isEmpty() ? FProfileFileName : FileName;
    if (QFileInfo::exists(fileName))
        FProfileFileDate = FileDate(fileName);
    const QStringList lines = ReadProfileLines(fileName);

    FReadingFile = true;
    struct TResetReading
    {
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
    FBaseStatements->Clear();
    FProfileFileName = fileName;

    if (const QString uses = Trim(FUses); !uses.isEmpty() && !IsPlainFileName(uses))
        throw EDatabaseError(SBaseProfileOutside.arg(uses));
    const QString baseFile = BaseFileName();
    if (baseFile.isEmpty() || !QFileInfo::exists(baseFile))
        return;
    if (const QDateTime baseDate = FileDate(baseFile); baseDate > FProfileFileDate)
        FProfileFileDate = baseDate;
    ReadProfileSection(SStatementsSection, ReadProfileLines(baseFile), FBaseStatements);
}

void TDBEngineProfile::LoadFromFile(const QString &FileName)
{
    ReadProfileFile(FileName);
    UpdateRegistration();
}

bool TDBEngineProfile::NeedsReload() const
{
    if (FProfileFileName.isEmpty())
        return false;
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
