// In-place editing of the expression panel's links: the editor over a link,
// the mini-HTML of its drop-down and the controls that the drop-down holds.
#include "tools/querybuilder/exprpanel.h"

#include "data/query/filtercondition.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querybuilder.h"
#include "data/query/querycolumns.h"
#include "data/query/querydates.h"
#include "data/query/queryobjects.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/sqlliterals.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/files/xmltext.h"
#include "ui/html/inplaceeditor.h"
#include "ui/html/popupwindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimeEdit>

#include <cmath>

namespace {

// Pixel size of the controls built for the drop-down. A list may be lower than ControlHeight when
// its rows need less, and the time row takes its height from the time edit.
constexpr int ControlWidth = 176;
constexpr int ControlHeight = 153;

} // namespace

// Places the editor over the link whose href is FLinkCommand, a colon and the item's id, so
// FLinkCommand must already hold that link's command. If the HTML on show has no such link,
// nothing happens. PropName is the property to load and also decides whether a drop-down is
// offered.
void TDovCustomExprPanel::StartInlineEdit(const QString &PropName, TDovQueryCollectionItem *Item)
{
    TTextRect rect;
    if (!HtmlText()->FindLink(FLinkCommand + u':' + LinkId(Item->ObjectId()), rect))
        return;
    TDovInplaceExprEditor *editor = GetInplaceEditor();
    // The panel's font is kept but without italic, underline and strike-out, so the text being
    // typed stays plain whatever style the panel has.
    QFont font = this->font();
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    editor->setFont(font);
    editor->setInputMask(QString());
    auto *operand = qobject_cast<TDovQueryOperand *>(Item);
    // Only an operand edited through EditText has choices to offer. For other properties the
    // string is empty and is still handed to the editor, so that choices set for an earlier link
    // do not stay.
    const QString dropDown =
        operand && PropName.compare(QLatin1String("EditText"), Qt::CaseInsensitive) == 0
            ? OperandDropDownHtml(operand)
            : QString();
    editor->SetDropDownHtml(dropDown);
    // At least 64 pixels wide, so that a very short link leaves room to type: a link from 100 to
    // 120 gets an editor from 100 to 164.
    editor->Move(TTextRect{rect.Left, rect.Top, std::max(rect.Right, rect.Left + 64), rect.Bottom});
    QString text;
    Item->GetPropertyValue(PropName, text);
    editor->setText(text);
    editor->selectAll();
    // EndEdit writes back only modified text, so the mark is cleared after the value is loaded.
    // Opening and leaving an editor without a change then does not touch the property.
    editor->setModified(false);
    editor->SetFocus();
    AdjustEditorWidth();
    // With no value to correct, the choices are opened straight away.
    if (text.isEmpty() && !dropDown.isEmpty())
        editor->DropDown();
}

// With Accept, the SQL memo is applied first, even when no link editor is visible; after that a
// changed text goes to the property behind the link. Without Accept both writes are skipped and
// the inherited method just ends the edit.
void TDovCustomExprPanel::EndEdit(bool Accept, bool Hide)
{
    if (Accept)
        ApplySQLMemo();
    TDovInplaceExprEditor *editor = Editor();
    if (!editor || !editor->IsEditorVisible())
        return;
    // A command that starts with @ names the property to set on FLinkObject: "@TableAlias" writes
    // TableAlias. Other commands write nothing here.
    if (Accept && editor->isModified() && FLinkCommand.startsWith(u'@')) {
        if (auto *item = qobject_cast<TDovQueryCollectionItem *>(FLinkObject)) {
            const QString property = FLinkCommand.mid(1);
            const QString text = editor->text();
            // A refused value keeps the editor open with its text.
            if (!Guarded([&] { item->SetPropertyValue(property, text); })) {
                // Leaving before the inherited EndEdit is what keeps the editor open, even if Hide
                // is true. The method returns nothing, so a caller has to look at the editor to
                // learn that the value was refused.
                editor->SetFocus();
                return;
            }
        }
    }
    TDovCustomHTMLPanel::EndEdit(Accept, Hide);
}

// Builds the drop-down in layers: a control for the value itself, then links to columns, constants
// and parameters. The hrefs are a protocol with PopupURLClick: "table:", "const:" and "newparam:"
// are commands there, and other hrefs, such as [Name] or {Name}, are the very text to put into the
// editor. A new kind of link needs a change in both methods.
QString TDovCustomExprPanel::OperandDropDownHtml(TDovQueryOperand *Operand)
{
    QString html;
    // Starts as the operand's own type and is replaced when the condition supplies an editor. The
    // final type filters the columns and parameters further down, so it must be settled before
    // them.
    TDovValueType valueType = Operand->GetValueType();
    TDovFilterExpression *expression = Operand->GetFilterExpression();
    const TDovFilterCondition *condition = expression ? expression->GetFilterCondition() : nullptr;
    if (condition)
        condition->GetOperandEditor(this, Operand, html);
    // The control comes from the first source that has one: the condition, then a lookup context
    // that is itself a control tag, then a default for the type. The string can be filled at this
    // point only by the condition, so condition is not null inside this branch.
    if (!html.isEmpty()) {
        valueType = condition->GetOperandValueType(Operand);
    } else if (Operand->GetLookupContext().startsWith(QLatin1String("<control "))) {
        html = Operand->GetLookupContext();
    } else if (valueType != vtUndefined) {
        // The order of the tests matters. A set comes first because it needs several values
        // whatever its type, and a lookup beats the type, so a date with a lookup gets a list and
        // not a calendar. Types not named here get no control, just the links.
        const bool lookup = !Operand->GetLookupContext().isEmpty();
        if (Operand->GetOperandKind() == okSet)
            html = lookup ? QStringLiteral("<control type=\"Set\">")
                          : QStringLiteral("<control type=\"Memo\">");
        else if (lookup)
            html = QStringLiteral("<control type=\"List\">");
        else if (valueType == vtDate)
            html = QStringLiteral("<control type=\"DateEdit\">");
        else if (valueType == vtDateTime)
            html = QStringLiteral("<control type=\"DateEdit\"><br><control type=\"TimeEdit\">");
        else if (valueType == vtBoolean)
            html = QStringLiteral("<control type=\"BoolEdit\">");
    }
    // The value of a parameter is offered the control alone, without columns, constants or other
    // parameters.
    const TDovFilterScope scope = Operand->GetFilterScope();
    if (scope == fsParameters)
        return html;
    TDovQueryStatement *statement = Operand->GetStatement();
    // The type travels in the href as its number, which PopupURLClick casts back to TDovValueType.
    // An undefined type gives no Constants link.
    const QString constants =
        valueType == vtUndefined
            ? QString()
            : QStringLiteral("<menu src=\"dov_consts\" width=16 height=18 baseline=14 "
                             "href=\"const:%1\">Constants</menu>")
                  .arg(int(valueType));
    // A where filter picks from the columns of the tables, so each table becomes a submenu that
    // PopupURLClick fills when it is opened. In the other scopes the columns of the statement
    // itself are listed directly.
    if (scope == fsWhereFilter) {
        html +=
            QStringLiteral("<p height=18 baseline=13 bgcolor=#efefef> <b>Columns</b>      </p>");
        if (statement) {
            TDovFromTables *tables = statement->GetFromTables();
            // Takes the type shared by tables and joins, so one lambda serves both. An alias "o"
            // on table "orders" reads "o: orders", and on a subquery "o: query". The caption is
            // escaped because names go into markup.
            const auto tableMenu = [&html](TDovTableItem *Item) {
                const QString caption =
                    Item->GetIsSubSelect()
                        ? Item->GetTableAlias() + QStringLiteral(": query")
                        : Item->GetTableAlias() + QStringLiteral(": ") + Item->GetTableName();
                html += QStringLiteral("<menu src=\"%1\" height=18 baseline=14 "
                                       "href=\"table:%2\">%3</menu>")
                            .arg(Item->GetIsSubSelect() ? QStringLiteral("dov_query")
                                                        : QStringLiteral("dov_table"),
                                 LinkId(Item->ObjectId()), EncodeXmlText(caption));
            };
            for (int i = 0; i < tables->Count(); ++i) {
                tableMenu(tables->GetItem(i));
                for (int j = 0; j < tables->GetItem(i)->GetJoins()->Count(); ++j)
                    tableMenu(tables->GetItem(i)->GetJoins()->GetItem(j));
            }
        }
        html += constants;
    } else {
        html += QStringLiteral("<p bgcolor=#efefef> <b>Columns</b>      </p>");
        if (statement) {
            TDovQueryColumns *columns = statement->GetColumns();
            for (int i = 0; i < columns->Count(); ++i) {
                TDovQueryColumn *column = columns->GetItem(i);
                // Hidden columns and those whose type cannot be compared with the operand are left
                // out.
                if (!column->GetVisible() ||
                    !ValueTypesCompatible(column->GetValueType(), valueType))
                    continue;
                // The escaped name fills both places marked %1: a column Total gives the href
                // [Total] and the caption Total.
                const QString name = EncodeXmlText(column->GetDisplayName());
                html += QStringLiteral("<menuitem src=dov_column height=18 baseline=14 "
                                       "href=\"[%1]\">%1</menuitem>")
                            .arg(name);
            }
        }
        html += constants;
    }
    QString parameters;
    if (FExprSource) {
        TDovQueryParameters *list = FExprSource->GetParameters();
        for (int i = 0; i < list->Count(); ++i) {
            TDovQueryOperand *parameter = list->GetItem(i);
            // The operand being edited is not offered as its own value.
            if (parameter == Operand || !ValueTypesCompatible(parameter->GetValueType(), valueType))
                continue;
            const QString name = EncodeXmlText(parameter->GetName());
            parameters += QStringLiteral("<menuitem src=dov_parameter height=18 baseline=14 "
                                         "href=\"{%1}\">%1</menuitem>")
                              .arg(name);
        }
    }
    // The colon is what makes PopupURLClick see a command; the 0 after it is not read.
    if (valueType != vtUndefined)
        parameters += QStringLiteral("<menuitem color=blue src=dov_parameter height=18 "
                                     "baseline=14 href=\"newparam:0\">New Parameter...</menuitem>");
    // The heading is written only if at least one entry follows it.
    if (!parameters.isEmpty())
        html += QStringLiteral("<p bgcolor=#efefef> <b>Parameters</b>      </p>") + parameters;
    return html;
}

// Takes over a value chosen in the drop-down. It only changes the editor's text; the property is
// written later by EndEdit. Close shuts the drop-down but does not end the edit.
void TDovCustomExprPanel::SetEditorValue(const QString &Text, bool Close)
{
    TDovInplaceExprEditor *editor = Editor();
    if (!editor)
        return;
    editor->setText(Text);
    // EndEdit ignores text that is not marked as modified, and text set from code is not typed, so
    // the mark is set by hand, after setText.
    editor->setModified(true);
    if (Close)
        editor->CloseUp();
}

// Names and Values run in parallel: Names[i] is shown and Values[i] goes into the editor, so
// Values must be at least as long as Names. The one menu is reused, hence the clear before it is
// filled.
void TDovCustomExprPanel::FillColumnMenu(const QString &Caption, const QStringList &Names,
                                         const QStringList &Values, const QPoint &At)
{
    FValueMenu->clear();
    FValueMenu->setTitle(Caption);
    for (int i = 0; i < Names.size(); ++i) {
        QAction *action = FValueMenu->addAction(Names[i]);
        // Copied into the handler because popup returns at once and the action fires later, when
        // the caller's lists are gone.
        const QString value = Values[i];
        connect(action, &QAction::triggered, this, [this, value] { SetEditorValue(value, true); });
    }
    // A disabled entry shows that nothing matched, where an empty menu would leave the click
    // without a visible answer.
    if (Names.isEmpty())
        FValueMenu->addAction(QStringLiteral("None"))->setEnabled(false);
    FMenuPosition = At;
    FValueMenu->popup(At);
    FValueMenu->setTitle(QString());
}

// Answers a link in the drop-down built by OperandDropDownHtml. A table or constants link opens a
// menu of names, newparam creates a parameter and ends the edit, and the rest goes into the editor
// as text. FLinkObject is still the operand under edit, not something in the popup.
void TDovCustomExprPanel::PopupURLClick(QObject *Sender, const QPoint &MousePos, const QString &URL)
{
    auto *operand = qobject_cast<TDovQueryOperand *>(FLinkObject);
    TDovInplaceExprEditor *editor = Editor();
    if (!editor)
        return;
    const qsizetype colon = URL.indexOf(u':');
    // "table:12" splits into table and 12. Without a colon the command stays empty and the URL
    // reaches the last branch.
    const QString command = colon >= 0 ? URL.left(colon) : QString();
    const QString argument = colon >= 0 ? URL.mid(colon + 1) : QString();
    auto *popup = qobject_cast<TDovCustomHTMLPanel *>(Sender);
    // The mouse position is the fallback when the sender is no HTML panel or lacks the link.
    // Otherwise the link's rectangle is used, less the scroll offset: a top of 300 in a popup
    // scrolled by 200 lies at 100 in the viewport. The 2 pixels let the menu overlap the link's
    // edge.
    QPoint at = MousePos;
    // Beside the link clicked, however it was reached: by a click, a key or
    // the mouse resting on it, which leaves no focused link.
    if (TTextRect rect; popup && popup->HtmlText()->FindLink(URL, rect))
        at = popup->viewport()->mapToGlobal(QPoint(rect.Right - 2, rect.Top) -
                                            popup->ScrollOffset());
    TDovQuery *query = Query();
    if (command == QLatin1String("table") && operand) {
        // The href carries only an id, so the object is looked up again, and an id that no longer
        // leads to a table item ends the click.
        auto *table = qobject_cast<TDovTableItem *>(FindQueryObject(argument.toInt()));
        if (!table)
            return;
        const TDovValueType valueType = operand->GetEffectiveValueType();
        QStringList names;
        QStringList values;
        // Adds to both lists together, which keeps them parallel for FillColumnMenu. The menu
        // shows the bare column name while the value is qualified: Price of alias o becomes
        // [o.Price].
        const auto add = [&](const QString &Column, TDovValueType Type) {
            if (!ValueTypesCompatible(Type, valueType))
                return;
            names.append(Column);
            values.append(u'[' + table->GetTableAlias() + u'.' + Column + u']');
        };
        // A subquery gives its columns from its own statement; a plain table is looked up by name
        // through the query. The callback writes to local lists, so GetColumns has to make its
        // calls before it returns.
        if (TDovQueryStatement *subSelect = table->GetSubSelect()) {
            for (int i = 0; i < subSelect->GetColumns()->Count(); ++i) {
                TDovQueryColumn *column = subSelect->GetColumns()->GetItem(i);
                add(column->GetDisplayName(), column->GetValueType());
            }
        } else if (query) {
            query->GetColumns(table->GetTableName(),
                              [&](const TDovColumnInfo &Info) { add(Info.Name, Info.ValueType); });
        }
        FillColumnMenu(table->GetTableAlias(), names, values, at);
    } else if (command == QLatin1String("const")) {
        const auto valueType = TDovValueType(argument.toInt());
        QStringList names;
        QStringList values;
        // Constants come through the same GetColumns call, with an empty table name. They are
        // written as {!Name}, where the exclamation mark sets them apart from a parameter's
        // {Name}. Without a query the menu holds just the disabled entry.
        if (query)
            query->GetColumns(QString(), [&](const TDovColumnInfo &Info) {
                if (!ValueTypesCompatible(Info.ValueType, valueType))
                    return;
                names.append(Info.Name);
                values.append(QStringLiteral("{!") + Info.Name + u'}');
            });
        FillColumnMenu(QString(), names, values, at);
    } else if (command == QLatin1String("newparam")) {
        // A handler, if set, replaces the dialog. A cancelled dialog returns an empty name, and
        // then no parameter is created.
        const QString name = OnAskParameterName
                                 ? OnAskParameterName()
                                 : QInputDialog::getText(this, QStringLiteral("New parameter"),
                                                         QStringLiteral("Parameter Name: "));
        if (name.isEmpty() || !FExprSource || !operand)
            return;
        // SetName comes after Assign, so the name asked for stands whatever Assign takes over from
        // the operand.
        TDovQueryOperand *parameter = FExprSource->GetParameters()->Add();
        parameter->Assign(operand);
        parameter->SetName(name);
        // The new parameter is put in as {name} and accepted at once, while the other branches
        // leave the edit open.
        SetEditorValue(u'{' + name + u'}', true);
        EndEdit(true, true);
    } else {
        // An unknown command lands here with its URL whole, so a column named a:b still arrives as
        // [a:b].
        SetEditorValue(URL, true);
    }
}

// Only a context that starts with # refers to a lookup, and the rest of it is passed to the query.
// Without a query or the # the result is empty, and CreateDropDownControl then hides its list.
QStringList TDovCustomExprPanel::LookupValues(TDovQueryOperand *Operand)
{
    TStringList lines;
    const QString reference = Operand->GetLookupContext();
    if (TDovQuery *query = Query())
        if (reference.startsWith(u'#'))
            query->GetLookupValues(reference.mid(1), &lines);
    QStringList result;
    for (int i = 0; i < lines.Count(); ++i)
        result.append(lines[i]);
    return result;
}

// Makes the control for a control tag, matching its type without regard to case. The controls hold
// no value yet: DoControlShow loads the editor's text into them, and their handlers send changes
// back through SetEditorValue without closing the drop-down. The editor's text is thus the one
// shared state, which lets a calendar and a time edit work on the same value.
QWidget *TDovCustomExprPanel::CreateDropDownControl(QWidget *Parent, const QString &ControlType)
{
    auto *operand = qobject_cast<TDovQueryOperand *>(FLinkObject);
    QWidget *control = nullptr;
    const QString type = ControlType;
    if (type.compare(QLatin1String("List"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("BoolEdit"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0) {
        const bool isSet = type.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0;
        // The two fixed lines have the same form as lookup lines, so the loop below treats them
        // alike.
        const QStringList lines =
            type.compare(QLatin1String("BoolEdit"), Qt::CaseInsensitive) == 0
                ? QStringList{QStringLiteral("True=True"), QStringLiteral("False=False")}
                : (operand ? LookupValues(operand) : QStringList());
        auto *list = new QListWidget(Parent);
        list->setFrameStyle(QFrame::NoFrame);
        for (const QString &line : lines) {
            // A differing name is added in brackets, so value 3 with name Paid reads "3 (Paid)".
            // The bare value is kept under UserRole, and the handlers read it from there instead
            // of taking the caption apart.
            const QString value = ExtractLookupValue(line);
            const QString name = ExtractLookupName(line);
            auto *item = new QListWidgetItem(
                name != value ? value + QStringLiteral(" (") + name + u')' : value, list);
            item->setData(Qt::UserRole, value);
            // An item shows a check box only once it has a check state, so this call is what makes
            // the rows tickable.
            if (isSet)
                item->setCheckState(Qt::Unchecked);
        }
        const int rowHeight = list->fontMetrics().height() + 2;
        // With a font height of 14 a row takes 16, so 5 lines give 82 pixels, while 10 lines would
        // need 162 and are cut to 153.
        list->resize(ControlWidth, std::min(ControlHeight, rowHeight * int(lines.size()) + 2));
        list->setVisible(!lines.isEmpty());
        if (isSet) {
            // Connected after the rows are filled, because itemChanged also fires for changes made
            // by code. The text is rebuilt from the ticked rows in list order: ticks on A and C
            // give "A,C".
            connect(list, &QListWidget::itemChanged, this, [this, list] {
                QStringList checked;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->checkState() == Qt::Checked)
                        checked.append(list->item(i)->data(Qt::UserRole).toString());
                SetEditorValue(checked.join(u','), false);
            });
        } else {
            connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
                SetEditorValue(Item->data(Qt::UserRole).toString(), false);
            });
            // The first click of the pair has already set the value through itemClicked, so the
            // double click only has to close the drop-down.
            connect(list, &QListWidget::itemDoubleClicked, this, [this] {
                if (Editor())
                    Editor()->CloseUp();
            });
        }
        control = list;
    } else if (type.compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0) {
        auto *memo = new QPlainTextEdit(Parent);
        memo->setFrameStyle(QFrame::NoFrame);
        memo->resize(ControlWidth, ControlHeight);
        connect(memo, &QPlainTextEdit::textChanged, this,
                [this, memo] { SetEditorValue(memo->toPlainText(), false); });
        control = memo;
    } else if (type.compare(QLatin1String("DateEdit"), Qt::CaseInsensitive) == 0) {
        auto *calendar = new QCalendarWidget(Parent);
        calendar->resize(ControlWidth, ControlHeight);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The date comes from the calendar and the time of day from the text in the editor. A
        // TDateTime counts days, with the time as the fraction: 45000.75 leaves 0.75, which is
        // 18:00. If the text cannot be read, the current time is used. A pure date is written
        // without a time.
        connect(calendar, &QCalendarWidget::clicked, this, [this, operand](const QDate &Picked) {
            const TDateTime picked = QDateTimeToDateTime(QDateTime(Picked, QTime(0, 0)));
            const TFormatSettings settings = LocalQueryFormatSettings();
            if (operand && operand->GetEffectiveValueType() == vtDate) {
                SetEditorValue(DateToStr(picked, settings), false);
                return;
            }
            TDateTime current = Now();
            try {
                current = TextToDateTime(Editor()->text());
            } catch (const Exception &) {
            }
            SetEditorValue(
                DateTimeToStr(ComposeDateTime(picked, current - std::floor(current)), settings),
                false);
        });
        control = calendar;
    } else if (type.compare(QLatin1String("TimeEdit"), Qt::CaseInsensitive) == 0) {
        auto *box = new QWidget(Parent);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        auto *check = new QCheckBox(box);
        auto *time = new QTimeEdit(box);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        layout->addWidget(check);
        layout->addWidget(time, 1);
        box->resize(ControlWidth, time->sizeHint().height() + 4);
        // The counterpart of the calendar's handler: it keeps the whole days of the editor's text
        // and replaces the fraction. 45000.75 with 06:00:00 ticked becomes 45000.25, and without
        // the tick 45000. Text that cannot be read counts as today.
        const auto changed = [this, check, time] {
            TDateTime current = Now();
            try {
                current = TextToDateTime(Editor()->text());
            } catch (const Exception &) {
            }
            const QTime picked = time->time();
            const TDateTime part =
                check->isChecked() ? EncodeTime(picked.hour(), picked.minute(), picked.second(), 0)
                                   : 0;
            SetEditorValue(DateTimeToStr(ComposeDateTime(std::floor(current), part),
                                         LocalQueryFormatSettings()),
                           false);
        };
        connect(time, &QTimeEdit::timeChanged, this, changed);
        connect(check, &QCheckBox::toggled, this, changed);
        control = box;
    } else if (TDovQueryBuilder *builder = Builder()) {
        control = qobject_cast<QWidget *>(builder->CreateControl(Parent, type, operand));
    }
    if (control) {
        // DoControlShow relies on this name to tell a Set from a List and to know the time row,
        // which is a plain QWidget.
        control->setObjectName(type);
        control->setProperty("dovObject", QVariant::fromValue<QObject *>(operand));
    }
    return control;
}

// Loads the editor's text into a control about to be shown, the reverse of the handlers set up in
// CreateDropDownControl. Signals are blocked meanwhile; otherwise loading would run those
// handlers, rewrite the text and mark it as modified.
void TDovCustomExprPanel::DoControlShow(QObject *Sender, QWidget *Control)
{
    TDovInplaceExprEditor *editor = Editor();
    auto *operand = qobject_cast<TDovQueryOperand *>(FLinkObject);
    const QString text = editor ? editor->text() : QString();
    const QString type = Control->objectName();
    const QSignalBlocker blocker(Control);
    if (auto *list = qobject_cast<QListWidget *>(Control)) {
        // A set ticks each value found in the text, ignoring case, and clears the others, so ticks
        // from an earlier showing do not stay. A plain list selects the row that equals the whole
        // text exactly.
        const QStringList items = SplitValueList(text);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            const QString value = item->data(Qt::UserRole).toString();
            if (type.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0)
                item->setCheckState(items.contains(value, Qt::CaseInsensitive) ? Qt::Checked
                                                                               : Qt::Unchecked);
            else if (value == text)
                list->setCurrentItem(item);
        }
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(Control)) {
        memo->setPlainText(text);
    } else if (auto *calendar = qobject_cast<QCalendarWidget *>(Control)) {
        // Only a literal value can hold a date; a column or a parameter is not parsed. Text that
        // fails to parse leaves the calendar's date as it is.
        if (!text.isEmpty() && operand && operand->GetOperandType() == otValue) {
            try {
                calendar->setSelectedDate(DateTimeToQDateTime(TextToDateTime(text)).date());
            } catch (const Exception &) {
            }
        }
    } else if (type.compare(QLatin1String("TimeEdit"), Qt::CaseInsensitive) == 0) {
        // Zero is the fallback for text that cannot be read, which leaves the box unticked and the
        // time at 00:00:00.
        TDateTime value = 0;
        try {
            value = TextToDateTime(text);
        } catch (const Exception &) {
        }
        const TDateTime part = value - std::floor(value);
        auto *check = Control->findChild<QCheckBox *>();
        auto *time = Control->findChild<QTimeEdit *>();
        // The blocker above covers only the surrounding box. The check box and the time edit send
        // their own signals, so each needs its own blocker.
        const QSignalBlocker checkBlocker(check);
        const QSignalBlocker timeBlocker(time);
        // Midnight cannot be told from a missing time: 45000.0 has no fraction and shows an
        // unticked box.
        check->setChecked(part != 0);
        time->setTime(DateTimeToQDateTime(part).time());
    }
    TDovCustomHTMLPanel::DoControlShow(Sender, Control);
}
