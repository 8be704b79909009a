#pragma once

#include "FillStyle.h"

#include <QList>
#include <QString>

// "DesFieldsStyle.ini" of the configuration directory: the fill style of each
// target field, the source fields never filled and the target fields offered
// as drop-downs. The INI format escapes what it cannot hold plainly (line
// breaks, "=", "]", leading blanks), so every value reads back as written.
class StyleFile
{
public:
    struct Entry
    {
        QString field;
        FillStyle style;
    };

    static QString fileName();

    // The styles of the given fields, defaults where the file has none.
    static QList<Entry> load(const QStringList &fields);
    static QString ignoredFields();
    static QString selectableFields();

    // Rewrites the file with exactly these fields; false when it cannot be
    // written, and then the old file stays as it was.
    static bool save(const QList<Entry> &entries, const QString &ignoredFields, const QString &selectableFields);
};
