#pragma once

#include <QString>
#include <QVariant>

// How one column of a new dictionary row is filled. Held as separate values
// (not as one bracketed text), so a value may contain any character.
struct FillStyle
{
    enum Kind { Nothing = 1, TableName = 2, FieldName = 3, FixedValue = 4, Counter = 5 };

    int number = Nothing;
    QString fixedValue;
    QString start = QStringLiteral("0");
    QString step = QStringLiteral("1");

    static bool isKnown(int number) { return number >= Nothing && number <= Counter; }

    // The value for field `field` at position `position` of table `table`;
    // null for "不做操作", which leaves the column unset.
    QVariant valueFor(const QString &table, const QString &field, int position) const;

    bool operator==(const FillStyle &) const = default;
};
