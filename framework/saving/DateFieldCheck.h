#pragma once

#include <QList>
#include <QString>

class FormControls;

namespace Vel {
class SqlConnection;
class TreeList;
} // namespace Vel

// Before a record is written, every date field of its form and every date
// cell of its grids must hold a date or nothing. A date edit checks itself
// only when it is left; a field never entered, a stored value that is no
// date or a text put there by a pick would otherwise reach the database and
// fail the save there, with nothing to say which field it was.
class DateFieldCheck
{
public:
    struct Grid
    {
        const Vel::TreeList *grid = nullptr;
        QString table; // the grid's save table: which of its columns hold dates
        QString view;  // the grid's load source: its columns' captions
    };

    explicit DateFieldCheck(Vel::SqlConnection &connection);

    // The message naming the first field or cell that holds no date (by its
    // caption in the column dictionary), empty when there is none. table is
    // the master's save table, view the key of its captions.
    QString firstRefusal(const FormControls &controls, const QString &table, const QString &view,
                         const QList<Grid> &grids);

private:
    QStringList dateColumns(const QString &table);
    QString captionOf(const QString &view, const QString &field);

    Vel::SqlConnection &m_connection;
};
