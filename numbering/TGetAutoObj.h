#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class TDMObj;

// Computes the next document number of one business table from its rule in
// s_AutoID: qz + zz + hz + running number + wz, the part named by DatePos
// formatted as a date. The running number follows the largest one stored in
// the table, whatever the date part; nothing is reserved.
class TGetAutoObj
{
public:
    using Clock = std::function<QDateTime()>;

    // Works on the module's current data module.
    explicit TGetAutoObj(const QString &TableName);

    // Fixes the moment the date parts show (the local time by default).
    void setClock(Clock clock);

    // The whole number; empty when the table has no rule or its rule is off.
    // Throws Vel::DatabaseError.
    QString BuildDocumentNo();
    QString GetSerialNo();
    // The largest running number among the table's keys, 0 when none.
    qint64 GetMaxID();

    QString GetPrefix();
    QString GetInfix();
    QString GetSuffix();
    QString GetTail();
    QString GetAutoFormat();

    QString FormatDatePart(const QString &Picture) const;
    QDateTime GetNowValue() const;

private:
    QString ruleText(const QString &column);

    QString RuleTableName;
    TDMObj *DataModule;
    Clock m_clock;
};
