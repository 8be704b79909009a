/*
 * Builds one grouped SELECT from the statistics settings and the condition rows a user filled in.
 * s_reporttitle gives the grouping, its title and its order; s_groupcollib gives the columns,
 * where a filled expression marks a computed column and an empty one a plain column. The caption
 * methods offer the choices, and build maps the chosen captions back to fields. Names and formulas
 * enter the text only after a check, operators come from fixed lists, and the condition values
 * travel beside the text as numbered parameters. Settings or input that do not fit are thrown as
 * Refused with a message for the user.
 */
#include "StatisticsQuery.h"

#include "AggregateExpression.h"

#include <framework/data/TextMatch.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/DateText.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

// Guards the name written after "as", which build pastes without quotes.
const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
// Matches one comma-separated part of the order setting: group 1 is the column, group 3 the
// direction, so "qty DESC" gives qty and DESC. Group 3 is empty when no direction is given.
const QRegularExpression orderTerm(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(\\s+(asc|desc))?\\s*$"),
                                   QRegularExpression::CaseInsensitiveOption);

// The fixed word of a list that text names, in any letter case; empty if none.
QString listed(const QStringList &list, const QString &text)
{
    // Returns the list's own spelling rather than the caller's text, so what reaches the statement
    // is one of the fixed words: " AND " gives "And".
    for (const QString &word : list) {
        if (word.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return word;
    }
    return {};
}

} // namespace

const QStringList StatisticsQuery::filterSymbols = {"=", ">", ">=", "<", "<=", "<>", "like"};
// There is no "like" here because the conditions on sums compare with numbers only.
const QStringList StatisticsQuery::sumSymbols = {"=", ">", ">=", "<", "<=", "<>"};
const QStringList StatisticsQuery::logics = {"And", "or"};

// The message is kept as UTF-8 in the base class, and message() decodes it the same way, so the
// Chinese text survives the trip through std::string.
StatisticsQuery::Refused::Refused(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString StatisticsQuery::Refused::message() const
{
    return QString::fromStdString(what());
}

// The connection is kept as a pointer and used by the later calls, so it must outlive their use of
// it.
StatisticsQuery::StatisticsQuery(Vel::SqlConnection *connection, const QString &source)
    : m_connection(connection)
    , m_source(source)
{
}

// Names the column set in s_groupcollib that filter captions are read from. The test is
// case-sensitive: a source beginning with a small "v" uses "father", one beginning with "V" uses
// "b_id". filterCaptions and fieldOfCaption must both go through it, or an offered caption would
// not be found again.
QString StatisticsQuery::filterSet() const
{
    return m_source.startsWith(u'v') ? QStringLiteral("father") : QStringLiteral("b_id");
}

// build compares the caption exactly with group_caption, so a caption from this list must be
// passed back unchanged.
QStringList StatisticsQuery::groupCaptions() const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select group_caption from s_reporttitle where group_table=:group_table"
                            " order by group_name"));
    q.paramByName(QStringLiteral("group_table")).setString(m_source);
    q.open();
    QStringList captions;
    for (q.first(); !q.eof(); q.next())
        captions << q.field(0).asString();
    return captions;
}

QStringList StatisticsQuery::filterCaptions() const
{
    Vel::SqlQuery q(m_connection);
    // Null and the empty string both count as "no expression"; fieldOfCaption makes the same test
    // when it resolves such a caption.
    q.setSql(QStringLiteral("select col_caption from s_groupcollib where col_table=:col_table and col_group=:col_group"
                            " and col_cansearch=:col_cansearch and ((col_expression is null) or (col_expression=''))"
                            " order by col_searchorder"));
    q.paramByName(QStringLiteral("col_table")).setString(m_source);
    q.paramByName(QStringLiteral("col_group")).setString(filterSet());
    q.paramByName(QStringLiteral("col_cansearch")).setInteger(-1);
    q.open();
    QStringList captions;
    for (q.first(); !q.eof(); q.next())
        captions << q.field(0).asString();
    return captions;
}

QStringList StatisticsQuery::sumCaptions() const
{
    Vel::SqlQuery q(m_connection);
    // Computed columns are read from the "b_id" set whatever filterSet says, and fieldOfCaption
    // and expressionOf do likewise. The test against '' drops null expressions too, since a
    // comparison with null is not true in SQL.
    q.setSql(QStringLiteral("select col_caption from s_groupcollib where col_table=:col_table and col_group='b_id'"
                            " and col_expression<>'' order by col_position"));
    q.paramByName(QStringLiteral("col_table")).setString(m_source);
    q.open();
    QStringList captions;
    for (q.first(); !q.eof(); q.next())
        captions << q.field(0).asString();
    return captions;
}

// Returns the column in the form the connection gives for pasting, and turns any std::exception
// from that check into a Refused that points to the column settings.
QString StatisticsQuery::checkedColumn(const QString &field) const
{
    try {
        return m_connection->checkedColumn(m_source, field);
    } catch (const std::exception &) {
        throw Refused(QStringLiteral("统计来源 %1 中没有字段 %2，请检查统计列设置。").arg(m_source, field));
    }
}

QString StatisticsQuery::checkedAggregate(const QString &expression, const QString &owner) const
{
    // AggregateExpression expects an empty answer for an unknown column, whereas the connection's
    // checkedColumn reports one by throwing. The name is therefore looked up among the source's
    // columns first, in any letter case, and checked only when found.
    const auto column = [this](const QString &name) {
        const QList<Vel::ColumnInfo> columns = m_connection->tableColumns(m_source);
        const bool known = std::any_of(columns.cbegin(), columns.cend(), [&name](const Vel::ColumnInfo &info) {
            return info.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        return known ? m_connection->checkedColumn(m_source, name) : QString();
    };
    try {
        return AggregateExpression::checked(expression, m_connection->dialect(), column);
    } catch (const AggregateExpression::Invalid &invalid) {
        // The owner, a column's field name, appears only in this message, so the user can tell
        // which setting to correct.
        throw Refused(QStringLiteral("统计列 %1 的表达式“%2”不是可用的汇总表达式：%3。")
                          .arg(owner, expression, invalid.message()));
    }
}

// Returns the columns of one grouping by col_position, which becomes their order in the select
// list.
QList<StatisticsQuery::Column> StatisticsQuery::groupColumns(const QString &groupName) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select col_field, col_expression from s_groupcollib where col_table=:col_table"
                            " and col_group=:col_group order by col_position"));
    q.paramByName(QStringLiteral("col_table")).setString(m_source);
    q.paramByName(QStringLiteral("col_group")).setString(groupName);
    q.open();
    QList<Column> columns;
    // Trimmed so that an expression of blanks counts as empty and the column as a plain one.
    for (q.first(); !q.eof(); q.next())
        columns << Column{q.field(0).asString(), q.field(1).asString().trimmed()};
    return columns;
}

QString StatisticsQuery::fieldOfCaption(const QString &caption, bool computed) const
{
    Vel::SqlQuery q(m_connection);
    // The two statements keep the kinds apart: a filter cannot name a computed column, nor a
    // condition on sums a plain one.
    q.setSql(computed ? QStringLiteral("select col_field from s_groupcollib where col_caption=:col_caption"
                                       " and col_table=:col_table and col_group='b_id' and col_expression<>''")
                      : QStringLiteral("select col_field from s_groupcollib where col_caption=:col_caption"
                                       " and col_table=:col_table and col_group=:col_group"
                                       " and ((col_expression is null) or (col_expression=''))"));
    q.paramByName(QStringLiteral("col_caption")).setString(caption.trimmed());
    q.paramByName(QStringLiteral("col_table")).setString(m_source);
    // Only the statement for plain columns holds :col_group, so it is bound only there.
    if (!computed)
        q.paramByName(QStringLiteral("col_group")).setString(filterSet());
    q.open();
    // If several rows share a caption the first one fetched is used; none gives an empty string,
    // which build refuses.
    return q.isEmpty() ? QString() : q.field(0).asString();
}

QString StatisticsQuery::expressionOf(const QString &computedField) const
{
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select col_expression from s_groupcollib where col_table=:col_table"
                            " and col_group='b_id' and col_field=:col_field and col_expression<>''"));
    q.paramByName(QStringLiteral("col_table")).setString(m_source);
    q.paramByName(QStringLiteral("col_field")).setString(computedField);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// The logic of a row links it to the row after it, so the text goes at the end of its own line.
// The last row gets nothing and its logic is not looked at. Rows "a = 1 / or" and "b = 2" give "a
// = :p1 or" and "b = :p2". No parentheses are added, so SQL's precedence applies: a or b and c
// means a or (b and c).
QString StatisticsQuery::joiner(const Condition &row, int number, bool last)
{
    if (last)
        return {};
    if (row.logic.trimmed().isEmpty())
        return QStringLiteral(" and");
    const QString logic = listed(logics, row.logic);
    if (logic.isEmpty())
        throw Refused(QStringLiteral("第 %1 行条件的逻辑“%2”无效。").arg(number).arg(row.logic));
    return u' ' + logic.toLower();
}

QVariant StatisticsQuery::filterValue(const QString &field, const Condition &row, int number) const
{
    // Stays String if the field is not among the source's columns, in which case the value is
    // passed as text.
    Vel::FieldType type = Vel::FieldType::String;
    for (const Vel::ColumnInfo &info : m_connection->tableColumns(m_source)) {
        if (info.name.compare(field, Qt::CaseInsensitive) == 0)
            type = info.type;
    }
    const QString text = row.value.trimmed();
    switch (type) {
    case Vel::FieldType::Date:
    case Vel::FieldType::DateTime: {
        // Parsing turns the typed text into a real date, so the database compares dates and not
        // strings.
        const QDate date = Vel::DateText::parseDate(text);
        if (!date.isValid())
            throw Refused(QStringLiteral("第 %1 行过滤条件“%2”的值“%3”不是日期（如 2026-01-31）。")
                              .arg(number)
                              .arg(row.caption, row.value));
        return date;
    }
    case Vel::FieldType::Integer:
    case Vel::FieldType::Float:
    case Vel::FieldType::BCD: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            throw Refused(QStringLiteral("第 %1 行过滤条件“%2”的值“%3”不是数值。").arg(number).arg(row.caption, row.value));
        return value;
    }
    default:
        // Text goes in as typed, with its outer blanks; only the date and number cases use the
        // trimmed form.
        return row.value;
    }
}

// Writes the clauses in the order SQL demands and appends each value as its placeholder is
// written. The caller must bind values by position: the first to p1, the second to p2 and so on.
// number counts rows from 1 for the messages.
StatisticsQuery::Statement StatisticsQuery::build(const QString &groupCaption, const QList<Condition> &filters,
                                                  const QList<Condition> &sums) const
{
    Statement statement;
    {
        Vel::SqlQuery q(m_connection);
        q.setSql(QStringLiteral("select group_name, reporttitle, orderfield from s_reporttitle"
                                " where group_caption=:group_caption and group_table=:group_table"));
        q.paramByName(QStringLiteral("group_caption")).setString(groupCaption);
        q.paramByName(QStringLiteral("group_table")).setString(m_source);
        q.open();
        // No row means the caption is not a grouping of this source, as when nothing was chosen.
        if (q.isEmpty())
            throw Refused(QStringLiteral("请选择分析对象。"));
        statement.groupName = q.field(0).asString();
        statement.title = q.field(1).asString();
        const QString order = q.field(2).asString().trimmed();

        const QString source = m_connection->checkedTable(m_source);
        const QList<Column> columns = groupColumns(statement.groupName);
        if (columns.isEmpty())
            throw Refused(QStringLiteral("分析对象“%1”没有设置统计列。").arg(groupCaption));

        QStringList selected;
        QStringList grouped;
        QStringList resultNames;
        for (const Column &column : columns) {
            if (!plainName.match(column.field).hasMatch())
                throw Refused(QStringLiteral("统计列名“%1”无效，请检查统计列设置。").arg(column.field));
            // A plain column goes into both the select list and the group by, as SQL wants for
            // columns outside an aggregate. With columns dept and qty, the latter sum(amount), the
            // result is select dept, sum(amount) as qty, grouped by dept.
            if (column.expression.isEmpty()) {
                const QString checked = checkedColumn(column.field);
                selected << checked;
                grouped << checked;
            } else {
                selected << checkedAggregate(column.expression, column.field) + QStringLiteral(" as ") + column.field;
            }
            // Collected for the order check below, which admits only columns of the result.
            resultNames << column.field;
        }
        statement.lines << QStringLiteral("select");
        for (int i = 0; i < selected.size(); ++i)
            statement.lines << selected.at(i) + (i + 1 < selected.size() ? QStringLiteral(",") : QString());
        statement.lines << QStringLiteral("from ") + source;

        if (!filters.isEmpty()) {
            // These conditions test single source rows before grouping; the sums further down test
            // the finished groups.
            statement.lines << QStringLiteral("where");
            for (int i = 0; i < filters.size(); ++i) {
                const Condition &row = filters.at(i);
                const int number = i + 1;
                const QString symbol = listed(filterSymbols, row.symbol);
                if (symbol.isEmpty())
                    throw Refused(QStringLiteral("第 %1 行过滤条件的关系“%2”无效。").arg(number).arg(row.symbol));
                const QString field = fieldOfCaption(row.caption, false);
                if (field.isEmpty())
                    throw Refused(QStringLiteral("第 %1 行过滤条件的字段“%2”不存在。").arg(number).arg(row.caption));
                // Taken before the value is appended, so the number equals the value's later
                // position: the first is p1.
                const QString placeholder = QStringLiteral("p%1").arg(statement.values.size() + 1);
                QString term;
                // "like" bypasses filterValue, so the typed text is not parsed even for a date or
                // number column.
                if (symbol == u"like") {
                    term = TextMatch::like(TextMatch::likeOperand(*m_connection, m_source, field), placeholder);
                    // The percent signs are put around the prepared pattern, so the text may stand
                    // anywhere in the column.
                    statement.values << u'%' + TextMatch::pattern(row.value) + u'%';
                } else {
                    term = checkedColumn(field) + u' ' + symbol + QStringLiteral(" :") + placeholder;
                    statement.values << filterValue(field, row, number);
                }
                statement.lines << term + joiner(row, number, i + 1 == filters.size());
            }
        }
        // Without plain columns the clause is left out, and the aggregates then run over all
        // filtered rows together.
        if (!grouped.isEmpty())
            statement.lines << QStringLiteral("group by ") + grouped.join(u',');

        if (!sums.isEmpty()) {
            statement.lines << QStringLiteral("having");
            for (int i = 0; i < sums.size(); ++i) {
                const Condition &row = sums.at(i);
                const int number = i + 1;
                const QString symbol = listed(sumSymbols, row.symbol);
                if (symbol.isEmpty())
                    throw Refused(QStringLiteral("第 %1 行汇总条件的关系“%2”无效。").arg(number).arg(row.symbol));
                const QString field = fieldOfCaption(row.caption, true);
                if (field.isEmpty())
                    throw Refused(QStringLiteral("第 %1 行汇总条件的字段“%2”不存在。").arg(number).arg(row.caption));
                bool ok = false;
                const double value = row.value.trimmed().toDouble(&ok);
                if (!ok)
                    throw Refused(
                        QStringLiteral("第 %1 行汇总条件“%2”的值“%3”不是数值。").arg(number).arg(row.caption, row.value));
                // The numbering continues after the filters: with two filters the first condition
                // on a sum is p3.
                const QString placeholder = QStringLiteral("p%1").arg(statement.values.size() + 1);
                // The aggregate is written out again because PostgreSQL does not accept a select
                // alias in having. It passes through checkedAggregate here as well.
                statement.lines << checkedAggregate(expressionOf(field), field) + u' ' + symbol + QStringLiteral(" :")
                        + placeholder + joiner(row, number, i + 1 == sums.size());
                statement.values << value;
            }
        }

        if (!order.isEmpty()) {
            QStringList terms;
            // Each part is matched by itself, so an empty one, as after the comma in "qty,", is
            // refused.
            for (const QString &part : order.split(u',')) {
                const QRegularExpressionMatch match = orderTerm.match(part);
                const bool known = match.hasMatch()
                    && std::any_of(resultNames.cbegin(), resultNames.cend(), [&](const QString &name) {
                           return name.compare(match.captured(1), Qt::CaseInsensitive) == 0;
                       });
                if (!known)
                    throw Refused(QStringLiteral("分析对象“%1”的排序“%2”不是统计结果的列。").arg(groupCaption, order));
                terms << match.captured(1) + (match.captured(3).isEmpty() ? QString() : u' ' + match.captured(3));
            }
            statement.lines << QStringLiteral("order by ") + terms.join(QStringLiteral(", "));
        }
    }
    return statement;
}
