#include "AutoIdRule.h"

#include "NumberPicture.h"

#include <platform/SqlQuery.h>

std::optional<AutoIdRule> AutoIdRule::read(Vel::SqlQuery &query, const QString &table)
{
    query.setSql(QStringLiteral("select qz,zz,hz,wz,AutoFormat,DatePos,used,LastNo from s_AutoID "
                                "where TableName=:TableName"));
    query.paramByName(QStringLiteral("TableName")).setString(table);
    query.open();
    if (query.eof())
        return std::nullopt;
    AutoIdRule rule;
    rule.qz = query.field(0).asString();
    rule.zz = query.field(1).asString();
    rule.hz = query.field(2).asString();
    rule.wz = query.field(3).asString();
    rule.autoFormat = query.field(4).asString();
    rule.datePos = query.field(5).asString();
    rule.used = query.field(6).asBool();
    if (!query.field(7).isNull())
        rule.lastNo = query.field(7).asInteger();
    return rule;
}

void AutoIdRule::noteSavedKey(Vel::SqlQuery &query, const QString &table, const QString &key)
{
    const std::optional<AutoIdRule> rule = read(query, table);
    if (!rule || !rule->lastNo)
        return;
    const qint64 number = rule->runningNumberOf(key);
    if (number <= *rule->lastNo)
        return;
    query.setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName and LastNo<:LastNo"));
    query.paramByName(QStringLiteral("LastNo")).setInteger(number);
    query.paramByName(QStringLiteral("TableName")).setString(table);
    query.execSql();
}

void AutoIdRule::raiseCounter(Vel::SqlQuery &query, const QString &table, qint64 value)
{
    query.setSql(QStringLiteral("update s_AutoID set LastNo=:LastNo where TableName=:TableName "
                                "and (LastNo is null or LastNo<:LastNo)"));
    query.paramByName(QStringLiteral("LastNo")).setInteger(value);
    query.paramByName(QStringLiteral("TableName")).setString(table);
    query.execSql();
}

int AutoIdRule::runningStart() const
{
    return int((qz + zz + hz).size() + NumberPicture::leadingText(autoFormat).size()) + 1;
}

qint64 AutoIdRule::runningNumberOf(const QString &key) const
{
    const qsizetype start = runningStart() - 1;
    const qsizetype end = key.size() - tailLength();
    qsizetype at = start;
    while (at < end && key.at(at) >= u'0' && key.at(at) <= u'9')
        ++at;
    const qsizetype digits = at - start;
    if (digits < 1 || digits > MaxRunDigits)
        return 0;
    return QStringView(key).sliced(start, digits).toLongLong();
}
