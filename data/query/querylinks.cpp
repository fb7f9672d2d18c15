/*
 * Builds the links of filter sentences and takes their references apart again. The formatters
 * write a command and the ObjectId of a node into the href, and SplitLinkReference recovers both
 * from such a reference, after which the number can be looked up in the registry.
 */
#include "data/query/querylinks.h"

#include "data/query/queryoperand.h"
#include "rtl/text/htmlencode.h"
#include "schema/files/xmltext.h"

void FormatEditLink(const TDovQueryCollectionItem *Item, const QString &Command,
                    const QString &Text, QString &Html)
{
    // Blanks are collapsed before the emptiness test, so a text of blanks alone also gets the
    // placeholder and leaves something to click.
    QString shown = EncodeXmlText(RemoveExtraSpaces(Text));
    QString color = QStringLiteral("maroon");
    if (shown.isEmpty()) {
        shown = QStringLiteral("[click to edit]");
        color = QStringLiteral("blue");
    }
    // All values go into one arg call, which fills the places in a single pass. Chained calls
    // would also replace a "%1" that occurs in the user's text.
    Html = QStringLiteral("<u><a color=%1 href=\"%2:%3\">%4</a></u>")
               .arg(color, HtmlEncode(Command), QString::number(Item->ObjectId()), shown);
}

void FormatConditionLink(const TDovQueryCollectionItem *Item, const QString &Command,
                         const QString &Text, QString &Html)
{
    Html = QStringLiteral("<u><a color=green href=\"%1:%2\">%3</a></u>")
               .arg(HtmlEncode(Command), QString::number(Item->ObjectId()), HtmlEncode(Text));
}

QString AbbreviateText(const QString &Text, int MaxLength)
{
    // With a MaxLength of 60, a text of 60 characters stays whole and one of 61 becomes its first
    // 57 and three dots. The qMax keeps the count from going negative for lengths below 3.
    if (Text.size() > MaxLength)
        return Text.left(qMax(0, MaxLength - 3)) + QStringLiteral("...");
    return Text;
}

void FormatOperandLink(const TDovQueryCollectionItem *Item, QString &Html)
{
    QString text;
    if (auto *operand = qobject_cast<const TDovQueryOperand *>(Item))
        operand->GetDisplayText(text);
    FormatEditLink(Item, QStringLiteral("@EditText"), AbbreviateText(text, 60), Html);
}

bool SplitLinkReference(const QString &Reference, QString &Command, int &ObjectId)
{
    // Splitting at the last colon lets a command contain colons itself: "a:b:12" gives the command
    // "a:b" and the number 12.
    const qsizetype colon = Reference.lastIndexOf(u':');
    if (colon < 0)
        return false;
    bool ok = false;
    ObjectId = Reference.mid(colon + 1).toInt(&ok);
    if (!ok)
        return false;
    Command = Reference.left(colon);
    return true;
}
