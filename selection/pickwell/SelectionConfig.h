#pragma once

#include <framework/grids/QueryGridModel.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace Vel {
class SqlQuery;
}

// One value a pick transfers: a field of the picked row into a control of
// the caller's form or a column of its grid.
struct SelectionMapping
{
    QString sourceField;
    QString destination;
};

// The configuration of a selection view under its selection id, read from
// the three selection tables. Every read binds the id.
class SelectionConfig
{
public:
    struct Statement
    {
        QStringList lines; // the base statement
        QString orderField;
    };

    // Throws Vel::DatabaseError when the id has no base statement.
    static Statement statement(Vel::SqlQuery &query, const QString &selectId);
    // The grid columns in display order.
    static QList<QueryGridColumn> columns(Vel::SqlQuery &query, const QString &selectId);
    static QList<SelectionMapping> mapping(Vel::SqlQuery &query, const QString &selectId);
};
