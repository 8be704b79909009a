#include "TGetAutoObj.h"

#include "DatePicture.h"
#include "NumberPicture.h"
#include "RunningNumberScan.h"

#include <framework/TDMObj.h>

#include <platform/DatabaseError.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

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
    const QString table = DataModule->ADOConnection->checkedTable(RuleTableName);
    return RunningNumberScan(DataModule->q_tmp, table, prefixLength + 1, tailLength).largest();
}

QString TGetAutoObj::FormatDatePart(const QString &Picture) const
{
    return DatePicture::format(Picture, GetNowValue());
}

QDateTime TGetAutoObj::GetNowValue() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
