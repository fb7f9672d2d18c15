/*
 * Keeps an ini file in memory as ordered sections of ordered entries and writes it back whole.
 * SetText parses the text, reads and writes then work on the lists, and GetText rebuilds the text
 * for UpdateFile, which acts only while FModified is set. Names match without regard to ASCII
 * case; the hash indexes hold positions in the lists, so they must be rebuilt whenever an element
 * is removed. Comment lines and blank lines are dropped on parsing and so are not written back.
 */
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringTokenizer>
#include <algorithm>

namespace {

// True for text that DecodeIniText or SetText would otherwise read differently: outer spaces would
// be trimmed, a leading quote would open a quoted text, a line break would end the line. A key
// must also not look like a header, a comment or the separator.
bool NeedsQuotes(const QString &Text, bool IsKey)
{
    if (Text.isEmpty())
        return false;
    if (Text.front() == u'"' || Text.front().isSpace() || Text.back().isSpace())
        return true;
    if (IsKey && (Text.front() == u'[' || Text.front() == u';' || Text.front() == u'#'))
        return true;
    for (QChar c : Text)
        if (c == u'\r' || c == u'\n' || (IsKey && c == u'='))
            return true;
    return false;
}

QString EncodeIniText(const QString &Text, bool IsKey)
{
    // Plain text has no escapes, so a value such as C:\new is written and read back unchanged.
    if (!NeedsQuotes(Text, IsKey))
        return Text;
    QString result = QStringLiteral("\"");
    // Backslash and quote are escaped so that the closing quote stays unambiguous: a"b with a
    // leading space becomes " a\"b".
    for (QChar c : Text) {
        if (c == u'\\' || c == u'"')
            result += u'\\', result += c;
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else
            result += c;
    }
    return result + u'"';
}

// One key or value of Line from Pos: a quoted text with its escapes, else the
// plain text up to Stop (or the end), trimmed. Pos ends after it.
QString DecodeIniText(QStringView Line, qsizetype &Pos, QChar Stop)
{
    if (Pos < Line.size() && Line.at(Pos) == u'"') {
        QString result;
        // Pos moves only once the closing quote is found, so an unterminated text falls through to
        // the plain reading from its very start.
        for (qsizetype i = Pos + 1; i < Line.size(); ++i) {
            QChar c = Line.at(i);
            if (c == u'"') {
                Pos = i + 1;
                return result;
            }
            // Only r and n have a special meaning; another escaped character stands for itself,
            // and a backslash at the end of the line is kept.
            if (c == u'\\' && i + 1 < Line.size()) {
                QChar e = Line.at(++i);
                result += e == u'r' ? QChar(u'\r') : e == u'n' ? QChar(u'\n') : e;
            } else {
                result += c;
            }
        }
        // An unterminated quote: the line is taken as it stands.
    }
    // A null Stop takes the rest of the line, so in a=b=c the value is b=c.
    qsizetype end = Stop.isNull() ? -1 : Line.indexOf(Stop, Pos);
    if (end < 0)
        end = Line.size();
    const QStringView result = Line.sliced(Pos, end - Pos).trimmed();
    Pos = end;
    return result.toString();
}

// The key under which a section or entry is found: names that SameText
// finds equal (ASCII letters in either case) have the same key.
QString FoldedName(const QString &Name)
{
    return UpperCase(Name);
}

} // namespace

TCustomIniFile::~TCustomIniFile() = default;

// Here a section counts only if it has at least one key; TMemIniFile overrides this and accepts an
// empty one.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

// Looks for the name itself, so a key with an empty value exists too.
bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    TStringList keys;
    ReadSection(Section, &keys);
    for (int i = 0; i < keys.Count(); ++i)
        if (SameText(keys[i], Ident))
            return true;
    return false;
}

int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

// Every number but 0 is true; a word such as True is no number and gives Default.
bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteInteger(Section, Ident, Value ? 1 : 0);
}

TMemIniFile::TMemIniFile(const QString &FileName) : TCustomIniFile(FileName)
{
    if (FileName.isEmpty() || !QFile::exists(FileName))
        return;
    QFile file(FileName);
    OpenFileForReading(file, MaxSettingsFileSize);
    SetText(QString::fromUtf8(file.readAll()));
    // SetText marks the content as changed, but it is just what the file holds, so nothing needs
    // writing yet.
    FModified = false;
}

// Scans a small section and uses Index for a larger one. Both give the first of several entries
// with the same name, and Append and Reindex must keep it so.
const TMemIniFile::TEntry *TMemIniFile::TSection::Find(const QString &Ident) const
{
    if (Entries.size() <= SmallSection) {
        const auto found = std::find_if(Entries.cbegin(), Entries.cend(), [&](const TEntry &Entry) {
            return SameText(Entry.Name, Ident);
        });
        return found == Entries.cend() ? nullptr : &*found;
    }
    const auto found = Index.constFind(FoldedName(Ident));
    return found == Index.cend() ? nullptr : &Entries.at(found.value());
}

void TMemIniFile::TSection::Append(const QString &Ident, const QString &Value)
{
    Entries.append({Ident, Value});
    // Index is not kept up to SmallSection entries, so the entry that exceeds the limit has to
    // index all those before it as well.
    if (Entries.size() == SmallSection + 1) {
        Reindex();
        return;
    }
    if (Entries.size() > SmallSection) {
        const QString key = FoldedName(Ident);
        if (!Index.contains(key))
            Index.insert(key, Entries.size() - 1);
    }
}

void TMemIniFile::TSection::Reindex()
{
    Index.clear();
    if (Entries.size() <= SmallSection)
        return;
    // Runs backwards because a later insert replaces an earlier one: with the same name at 0 and
    // 3, position 0 goes in last and stays.
    for (qsizetype i = Entries.size(); i-- > 0;)
        Index.insert(FoldedName(Entries.at(i).Name), i);
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &Section) const
{
    const auto found = FSectionIndex.constFind(FoldedName(Section));
    return found == FSectionIndex.cend() ? nullptr : &FSections.at(found.value());
}

// Returns the section of that name, created if missing. The reference holds only until FSections
// changes again, as appending may move the elements.
TMemIniFile::TSection &TMemIniFile::AddSection(const QString &Section)
{
    const QString key = FoldedName(Section);
    if (const auto found = FSectionIndex.constFind(key); found != FSectionIndex.cend())
        return FSections[found.value()];
    // The size before the append is the new section's position.
    FSectionIndex.insert(key, FSections.size());
    FSections.append({Section, {}, {}});
    return FSections.last();
}

void TMemIniFile::ReindexSections()
{
    FSectionIndex.clear();
    for (qsizetype i = 0; i < FSections.size(); ++i)
        FSectionIndex.insert(FoldedName(FSections.at(i).Name), i);
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident,
                                const QString &Default) const
{
    if (const TSection *section = FindSection(Section))
        if (const TEntry *entry = section->Find(Ident))
            return entry->Value;
    return Default;
}

// Replacing a value keeps the entry's place and the spelling of its name, so Index stays valid.
void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TSection &section = AddSection(Section);
    FModified = true;
    if (const TEntry *entry = section.Find(Ident)) {
        const_cast<TEntry *>(entry)->Value = Value;
        return;
    }
    section.Append(Ident, Value);
}

void TMemIniFile::ReadSection(const QString &Section, TStrings *Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (const TSection *section = FindSection(Section))
        for (const TEntry &entry : section->Entries)
            Strings->Add(entry.Name);
    Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings *Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const TSection &section : FSections)
        Strings->Add(section.Name);
    Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString &Section, TStrings *Strings) const
{
    Strings->BeginUpdate();
    if (const TSection *section = FindSection(Section))
        for (const TEntry &entry : section->Entries)
            Strings->Add(entry.Name + u'=' + entry.Value);
    Strings->EndUpdate();
}

void TMemIniFile::EraseSection(const QString &Section)
{
    const auto found = FSectionIndex.constFind(FoldedName(Section));
    if (found == FSectionIndex.cend())
        return;
    FSections.removeAt(found.value());
    // The sections after the removed one have moved down by one.
    ReindexSections();
    FModified = true;
}

// Unlike EraseSection, this leaves the section in place with its header, and creates it if it was
// missing.
void TMemIniFile::ClearSection(const QString &Section)
{
    TSection &section = AddSection(Section);
    section.Entries.clear();
    section.Index.clear();
    FModified = true;
}

void TMemIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    // Checked first because AddSection would create the missing section.
    if (!FindSection(Section))
        return;
    TSection &section = AddSection(Section);
    const TEntry *entry = section.Find(Ident);
    if (!entry)
        return;
    // Find points into Entries, so the difference is the entry's position; the entries behind it
    // then shift, which makes Index out of date.
    section.Entries.removeAt(entry - section.Entries.constData());
    section.Reindex();
    FModified = true;
}

bool TMemIniFile::SectionExists(const QString &Section) const
{
    return FindSection(Section) != nullptr;
}

QString TMemIniFile::GetText() const
{
    QString text;
    for (const TSection &section : FSections) {
        text += u'[' + section.Name + QStringLiteral("]\n");
        for (const TEntry &entry : section.Entries)
            text +=
                EncodeIniText(entry.Name, true) + u'=' + EncodeIniText(entry.Value, false) + u'\n';
        text += u'\n';
    }
    return text;
}

void TMemIniFile::SetText(const QString &Text)
{
    FSections.clear();
    FSectionIndex.clear();
    TSection *section = nullptr;
    // The lines are read in place: a copy of each would cost an allocation
    // per line on top of those of the names and values kept.
    for (QStringView line : qTokenize(Text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // A repeated header continues the section already there, so its entries join the
            // earlier ones.
            section = &AddSection(trimmed.sliced(1, trimmed.size() - 2).trimmed().toString());
            continue;
        }
        // Entries before the first header belong to no section and are dropped.
        if (!section)
            continue;
        // Skips the indentation, so that a quoted key is recognised by its opening quote: two
        // leading spaces give 2.
        qsizetype pos = trimmed.data() - line.data();
        QString name = DecodeIniText(line, pos, u'=');
        QString value;
        // Searching from behind the name passes over an equals sign inside a quoted key. A line
        // without a separator becomes an entry with an empty value.
        pos = line.indexOf(u'=', pos);
        if (pos >= 0) {
            ++pos;
            while (pos < line.size() && line.at(pos).isSpace())
                ++pos;
            value = DecodeIniText(line, pos, QChar());
        }
        // Duplicates are appended, not merged: Find sees the first, and GetText writes them all
        // back.
        section->Append(name, value);
    }
    FModified = true;
}

void TMemIniFile::UpdateFile()
{
    if (!FModified)
        return;
    const QByteArray data = GetText().toUtf8();
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
    // The permissions are narrowed to the owner before the first byte is written.
    SaveFileWhole(FileName(), [&data](QIODevice *Device) {
        if (auto *file = qobject_cast<QFileDevice *>(Device))
            file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Device->write(data);
    });
    // Reached only when the save did not throw; after a failure the mark stays set and the next
    // call tries again.
    FModified = false;
}

TDovMemIniFile::~TDovMemIniFile()
{
    // An exception leaving a destructor would end the program.
    try {
        UpdateFile();
    } catch (const Exception &) {
        // Nothing can be reported from here; callers that must know write first.
    }
}
