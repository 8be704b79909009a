#include "TGetAutoObj.h"

#include "DatePicture.h"
#include "RunningNumberScan.h"

#include <framework/data/TDMObj.h>
#include <framework/numbering/AutoIdCounter.h>
#include <framework/numbering/NumberPicture.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>

TGetAutoObj::TGetAutoObj(const QString &TableName)
    : TGetAutoObj(TableName, DMObj ? DMObj->ADOConnection : nullptr)
{
}

TGetAutoObj::TGetAutoObj(const QString &TableName, Vel::SqlConnection *connection)
    : RuleTableName(TableName)
    , Connection(connection)
{
    if (!Connection)
        throw Vel::DatabaseError(QStringLiteral("编号：没有数据模块"));
}

void TGetAutoObj::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

const AutoIdRule &TGetAutoObj::rule()
{
    if (!m_rule)
        m_rule = counters().rule(RuleTableName).value_or(AutoIdRule());
    return *m_rule;
}

QString TGetAutoObj::GetPrefix()
{
    return rule().qz;
}

QString TGetAutoObj::GetInfix()
{
    return rule().zz;
}

QString TGetAutoObj::GetSuffix()
{
    return rule().hz;
}

QString TGetAutoObj::GetTail()
{
    return rule().wz;
}

QString TGetAutoObj::GetAutoFormat()
{
    return rule().autoFormat;
}

QString TGetAutoObj::BuildDocumentNo()
{
    std::optional<QDateTime> now; // one moment for the guess and the number
    if (const std::optional<AutoIdRule> guess = counters().lastSeen(RuleTableName)) {
        // The rule as last seen most likely still holds: one statement reads
        // the rule and whether the number it would give is taken. That
        // answer counts only if the rule read is the guess.
        const QString guessed = numberOf(*guess, *guess->lastNo + 1, now);
        const AutoIdCounter::RuleAndKey read = counters().ruleAndKey(RuleTableName, guessed);
        m_rule = read.rule.value_or(AutoIdRule());
        if (read.rule == guess && !read.keyExists)
            return guessed;
    }
    if (!rule().used)
        return QString();

    qint64 last = counter();
    QString number = numberOf(rule(), last + 1, now);
    if (!numberExists(number))
        return number;
    // Keys were written past the counter (by hand, by an import): the scan
    // finds them, and the counter moves past them.
    last = rescan(last + 1);
    number = numberOf(rule(), last + 1, now);
    while (numberExists(number))
        number = numberOf(rule(), ++last + 1, now);
    return number;
}

QString TGetAutoObj::numberOf(const AutoIdRule &rule, qint64 running, std::optional<QDateTime> &moment) const
{
    const QString datePos = rule.datePos.toUpper();
    const auto part = [&](const QString &name, const QString &text) {
        if (datePos != name)
            return text;
        if (!moment)
            moment = GetNowValue();
        return FormatDatePart(text, *moment);
    };
    return part(QStringLiteral("QZ"), rule.qz) + part(QStringLiteral("ZZ"), rule.zz)
        + part(QStringLiteral("HZ"), rule.hz) + NumberPicture::format(rule.autoFormat, running)
        + part(QStringLiteral("WZ"), rule.wz);
}

QString TGetAutoObj::GetSerialNo()
{
    return NumberPicture::format(GetAutoFormat(), counter() + 1);
}

qint64 TGetAutoObj::counter()
{
    if (!rule().lastNo)
        m_rule->lastNo = rescan(0);
    return *m_rule->lastNo;
}

qint64 TGetAutoObj::rescan(qint64 atLeast)
{
    const qint64 last = std::max(GetMaxID(), atLeast);
    counters().raise(RuleTableName, last);
    m_rule->lastNo = last;
    return last;
}

bool TGetAutoObj::numberExists(const QString &number)
{
    return counters().keyExists(RuleTableName, number);
}

AutoIdCounter &TGetAutoObj::counters() const
{
    return AutoIdCounter::of(Connection);
}

qint64 TGetAutoObj::GetMaxID()
{
    // Positions count the rule texts as written, a date picture included; the
    // digits start after any text the number picture puts before them.
    // A query of its own: the connection may be lent, with the owner's
    // queries in use.
    const QString table = Connection->checkedTable(RuleTableName);
    Vel::SqlQuery scan(Connection);
    return RunningNumberScan(&scan, table, rule().runningStart(), rule().tailLength()).largest();
}

QString TGetAutoObj::FormatDatePart(const QString &Picture, const QDateTime &Moment) const
{
    return DatePicture::format(Picture, Moment);
}

QDateTime TGetAutoObj::GetNowValue() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
