#include "script/scripting/macroexpand.h"

#include "rtl/text/exceptions.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/engine/unit.h"


#include <algorithm>
#include <memory>
#include <new>

namespace {

const QString DefineMarker = QStringLiteral("$$DEFINE_MACRO");
const QString DefineEndMarker = QStringLiteral("$$DEFINE_MACRO_END");
const QString InsertMarker = QStringLiteral("$$INSERT_MACRO");
const QString InsertEndMarker = QStringLiteral("$$INSERT_MACRO_END");

const QString SMarkerInValue = QStringLiteral("The value of a macro holds the marker %1");

enum class TScanState { Normal, Definition, Insertion };

// The space characters that start a line (tabs are not copied).
QString LeadingSpaces(const QString &Line)
{
    qsizetype count = 0;
    while (count < Line.size() && Line.at(count) == u' ')
        ++count;
    return Line.left(count);
}

// The lines of an insertion's value; none for an empty or blank value.
QStringList ReplacementLines(const QString &Text)
{
    // A value of blanks alone, on one line, inserts nothing.
    if (std::all_of(Text.begin(), Text.end(),
                    [](QChar c) { return c.isSpace() && c != u'\r' && c != u'\n'; }))
        return {};
    // Split at CR LF, CR and LF.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) != u'\r' && Text.at(i) != u'\n')
            continue;
        lines.append(Text.mid(start, i - start));
        if (Text.at(i) == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(Text.mid(start));
    return lines;
}

// The lines that an insertion's expression gives. Raises when it fails, when
// a line of its value holds a marker (which would make the text grow at
// each expansion) or when the insertions of the text together grow too long
// (Length, their length so far, counts this one's).
QStringList InsertedLines(TDovScript *Script, const QString &Expression, TDovUnit *Definitions,
                          qint64 &Length)
{
    TVariant result;
    Script->Evaluate(Expression, Definitions, result);
    const QString value = DovValueText(result);
    if (value.size() > TDovScript::MaxStringLength - Length)
        RaiseScriptError(SStringTooLong);
    Length += value.size();
    for (const QString &marker : {DefineMarker, InsertMarker}) {
        if (value.contains(marker))
            RaiseScriptError(SMarkerInValue.arg(marker));
    }
    return ReplacementLines(value);
}

} // namespace

void StripMacroCommentMarks(const QString &Line, QString &Text)
{
    Text = Line.trimmed();
    if (Text.startsWith(QStringLiteral("--")))
        Text.remove(0, 2);
    if (Text.startsWith(QStringLiteral("/*")))
        Text.remove(0, 2);
    if (Text.size() > 1 && Text.indexOf(QStringLiteral("*/")) == Text.size() - 2)
        Text.chop(2);
}

QStringList ExpandMacroLines(TDovScript *Script, QStringList &Lines)
{
    // The text is written anew, line after line, so that however many
    // insertions it holds each line is copied once.
    QStringList expanded;
    expanded.reserve(Lines.size());
    QStringList errors;
    std::unique_ptr<TDovUnit> definitions;
    TScanState state = TScanState::Normal;
    QString definition;
    // The line of the text before the first line of the definition read.
    qsizetype definitionLine = 0;
    // The first error of the definitions, which the insertions after it
    // report.
    QString definitionError;
    QString expression;
    qsizetype regionStart = 0;
    // The characters that insertions have added so far.
    qint64 insertedLength = 0;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines.at(i);
        switch (state) {
        case TScanState::Normal:
            if (line.contains(DefineMarker)) {
                state = TScanState::Definition;
                definition.clear();
                definitionLine = i;
            } else if (line.contains(InsertMarker)) {
                state = TScanState::Insertion;
                regionStart = i + 1;
                QString text;
                StripMacroCommentMarks(line, text);
                const qsizetype marker = text.indexOf(InsertMarker);
                expression =
                    marker < 0 ? QString() : text.mid(marker + InsertMarker.size() + 1).trimmed();
            }
            expanded.append(line);
            break;
        case TScanState::Definition:
            expanded.append(line);
            if (!line.contains(DefineEndMarker)) {
                QString text;
                StripMacroCommentMarks(line, text);
                definition += QStringLiteral("\r\n") + text;
                break;
            }
            if (!definitions)
                definitions = std::make_unique<TDovUnit>();
            {
                // The method takes the name of its header; a header with
                // errors leaves it nameless, so nothing can call it. It is
                // compiled whole here, so that an error in its body is
                // reported as the compiler gives it.
                TDovScriptCode *method = definitions->AddMethod(QString());
                method->SetCode(definition);
                try {
                    method->Compile();
                } catch (const EDovScriptCompileError &E) {
                    // The code's first line is the marker's.
                    if (definitionError.isEmpty())
                        definitionError = EDovScriptCompileError(
                                              E.ErrorCode, E.ErrorText, E.ErrorInfo, E.ScriptName,
                                              int(E.Line + definitionLine), E.Position)
                                              .Message();
                } catch (const Exception &E) {
                    if (definitionError.isEmpty())
                        definitionError = E.Message();
                }
            }
            state = TScanState::Normal;
            break;
        case TScanState::Insertion: {
            if (!line.contains(InsertEndMarker))
                break;
            QStringList inserted;
            try {
                if (!definitionError.isEmpty())
                    RaiseScriptError(definitionError);
                inserted = InsertedLines(Script, expression, definitions.get(), insertedLength);
            } catch (const Exception &E) {
                inserted = {QStringLiteral("Error: ") + E.Message()};
                errors.append(E.Message());
            } catch (const std::bad_alloc &) {
                inserted = {QStringLiteral("Error: ") + SOutOfMemory};
                errors.append(SOutOfMemory);
            }
            const QString indent = LeadingSpaces(line);
            for (const QString &insertedLine : std::as_const(inserted))
                expanded.append(indent + insertedLine);
            expanded.append(line);
            state = TScanState::Normal;
            break;
        }
        }
    }
    // A region left open keeps its lines.
    if (state == TScanState::Insertion)
        expanded.append(Lines.mid(regionStart));
    Lines.swap(expanded);
    return errors;
}
