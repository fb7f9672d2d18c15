#include "script/scripting/macroexpand.h"

#include "rtl/text/exceptions.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/unit.h"

#include <QRegularExpression>

#include <memory>

namespace {

const QString DefineMarker = QStringLiteral("$$DEFINE_MACRO");
const QString DefineEndMarker = QStringLiteral("$$DEFINE_MACRO_END");
const QString InsertMarker = QStringLiteral("$$INSERT_MACRO");
const QString InsertEndMarker = QStringLiteral("$$INSERT_MACRO_END");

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
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = Text.split(lineBreak);
    if (Text.isEmpty() || (lines.size() == 1 && lines.first().trimmed().isEmpty()))
        return {};
    return lines;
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
    QStringList errors;
    std::unique_ptr<TDovUnit> definitions;
    TScanState state = TScanState::Normal;
    QString definition;
    QString expression;
    qsizetype regionStart = 0;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines.at(i);
        switch (state) {
        case TScanState::Normal:
            if (line.contains(DefineMarker)) {
                state = TScanState::Definition;
                definition.clear();
            } else if (line.contains(InsertMarker)) {
                state = TScanState::Insertion;
                regionStart = i + 1;
                QString text;
                StripMacroCommentMarks(line, text);
                const qsizetype marker = text.indexOf(InsertMarker);
                expression =
                    marker < 0 ? QString() : text.mid(marker + InsertMarker.size() + 1).trimmed();
            }
            break;
        case TScanState::Definition:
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
                // errors leaves it nameless, so nothing can call it.
                TDovScriptCode *method = definitions->AddMethod(QString());
                method->SetCode(definition);
                try {
                    method->CheckSyntax();
                } catch (const Exception &) {
                }
            }
            state = TScanState::Normal;
            break;
        case TScanState::Insertion: {
            if (!line.contains(InsertEndMarker))
                break;
            QString value;
            try {
                TVariant result;
                Script->Evaluate(expression, definitions.get(), result);
                value = DovValueText(result);
            } catch (const Exception &E) {
                value = QStringLiteral("Error: ") + E.Message();
                errors.append(E.Message());
            }
            const QString indent = LeadingSpaces(line);
            Lines.remove(regionStart, i - regionStart);
            const QStringList inserted = ReplacementLines(value);
            for (qsizetype k = 0; k < inserted.size(); ++k)
                Lines.insert(regionStart + k, indent + inserted.at(k));
            // Go on after the end line.
            i = regionStart + inserted.size();
            state = TScanState::Normal;
            break;
        }
        }
    }
    return errors;
}
