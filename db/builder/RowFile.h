#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// A tab-separated row file: a header line of column names, then one line per
// row. "\N" is NULL; "\t", "\n", "\r" and "\\" are escapes; a cell starting
// with "base64:" holds bytes.
class RowFile
{
public:
    // Throws Vel::VelmoraError when a row has the wrong number of cells.
    static RowFile parse(const QString &text, const QString &fileName);

    QStringList columns;
    QList<QList<QVariant>> rows;
};
