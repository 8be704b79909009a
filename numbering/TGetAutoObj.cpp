#include "TGetAutoObj.h"

#include "DatePicture.h"
#include "NumberPicture.h"

#include <framework/TDMObj.h>

#include <platform/DatabaseError.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

namespace {

// Longest running number read from a key; a longer digit run cannot be one
// of ours and would not fit a 64-bit integer.
constexpr int MaxRunDigits = 18;

const QString Digits = QStringLiteral("('0','1','2','3','4','5','6','7','8','9')");

// The largest running number among the keys of a checked table: the digits
// from position start on, read to their end but not into the last tailLength
// characters, keys without a digit there skipped. The database scans the keys
// once and returns one row; only SUBSTR, LENGTH, CAST and CASE are used so
// that both backends run the same text.
QString maxRunningNumberSql(const QString &table, int start, int tailLength)
{
    const auto digitAt = [](int position) {
        return QStringLiteral("substr(k, %1, 1) in %2").arg(position).arg(Digits);
    };
    const auto inTail = [tailLength](int position) {
        return QStringLiteral("length(k) - %1 < %2").arg(tailLength).arg(position);
    };

    QString runLength = QStringLiteral("case");
    for (int n = 1; n <= MaxRunDigits; ++n) {
        QString stop = QStringLiteral("not (%1)").arg(digitAt(start + n));
        if (tailLength > 0)
            stop += QStringLiteral(" or ") + inTail(start + n);
        runLength += QStringLiteral(" when %1 then %2").arg(stop).arg(n);
    }
    runLength += QStringLiteral(" else %1 end").arg(MaxRunDigits + 1);

    QString hasRun = digitAt(start);
    if (tailLength > 0)
        hasRun += QStringLiteral(" and not (%1)").arg(inTail(start));

    return QStringLiteral("select max(case when n <= %1 then cast(substr(k, %2, n) as bigint) end) as maxno "
                          "from (select k, %3 as n "
                          "from (select cast(b_id as text) as k from %4) keyset "
                          "where %5) runs")
        .arg(QString::number(MaxRunDigits), QString::number(start), runLength, table, hasRun);
}

} // namespace

TGetAutoObj::TGetAutoObj(const QString &TableName)
    : RuleTableName(TableName)
    , DataModule(DMObj)
{
    if (!DataModule)
        throw Vel::DatabaseError(QStringLiteral("编号：没有数据模块"));
}

void TGetAutoObj::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QString TGetAutoObj::ruleText(const QString &column)
{
    Vel::SqlQuery *q = DataModule->q_tmp;
    q->setSql(QStringLiteral("select %1 from s_AutoID where TableName=:TableName").arg(column));
    q->paramByName(QStringLiteral("TableName")).setString(RuleTableName);
    q->open();
    return q->field(0).asString();
}

QString TGetAutoObj::GetPrefix()
{
    return ruleText(QStringLiteral("qz"));
}

QString TGetAutoObj::GetInfix()
{
    return ruleText(QStringLiteral("zz"));
}

QString TGetAutoObj::GetSuffix()
{
    return ruleText(QStringLiteral("hz"));
}

QString TGetAutoObj::GetTail()
{
    return ruleText(QStringLiteral("wz"));
}

QString TGetAutoObj::GetAutoFormat()
{
    return ruleText(QStringLiteral("AutoFormat"));
}

QString TGetAutoObj::BuildDocumentNo()
{
    Vel::SqlQuery *q = DataModule->q_tmp;
    q->setSql(QStringLiteral("select DatePos,used from s_AutoID where TableName=:TableName"));
    q->paramByName(QStringLiteral("TableName")).setString(RuleTableName);
    q->open();
    if (!q->fieldByName(QStringLiteral("used")).asBool())
        return QString();
    const QString datePos = q->fieldByName(QStringLiteral("DatePos")).asString().toUpper();

    const auto part = [&](const QString &name, const QString &text) {
        return datePos == name ? FormatDatePart(text) : text;
    };
    QString number = part(QStringLiteral("QZ"), GetPrefix());
    number += part(QStringLiteral("ZZ"), GetInfix());
    number += part(QStringLiteral("HZ"), GetSuffix());
    number += GetSerialNo();
    number += part(QStringLiteral("WZ"), GetTail());
    return number;
}

QString TGetAutoObj::GetSerialNo()
{
    return NumberPicture::format(GetAutoFormat(), GetMaxID() + 1);
}

qint64 TGetAutoObj::GetMaxID()
{
    // Positions count the rule texts as written, a date picture included; the
    // digits start after any text the number picture puts before them.
    const int prefixLength = int((GetPrefix() + GetInfix() + GetSuffix()).size()
                                 + NumberPicture::leadingText(GetAutoFormat()).size());
    const int tailLength = int(GetTail().size());
    Vel::SqlConnection *connection = DataModule->ADOConnection;
    Vel::SqlQuery *q = DataModule->q_tmp;
    q->setSql(maxRunningNumberSql(connection->checkedTable(RuleTableName), prefixLength + 1, tailLength));
    q->open();
    return q->field(0).asInteger();
}

QString TGetAutoObj::FormatDatePart(const QString &Picture) const
{
    return DatePicture::format(Picture, GetNowValue());
}

QDateTime TGetAutoObj::GetNowValue() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
