#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>

namespace Vel {
class SqlQuery;
}

// The numbering rules as a grid model: the rows of an opened query over
// s_AutoID, with the edits of a row kept pending until the row is posted.
// Posting writes only the changed columns, as bound parameters.
class AutoIdRuleModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TableName, ModuleName, Qz, Zz, Hz, Auto, AutoFormat, Wz, DatePos, Used, ColumnCount };

    // Statements run on update; the model does not own it.
    explicit AutoIdRuleModel(Vel::SqlQuery *update, QObject *parent = nullptr);

    // Takes the rows of an open query; columns are found by name.
    void load(const Vel::SqlQuery &view);

    // A read-only model offers no cell to edit or tick.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    static bool isHidden(int column);
    static QString fieldName(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool isPending(int row) const { return m_pending.contains(row); }
    // Writes the pending edits of the row; throws Vel::DatabaseError and keeps
    // them when the database refuses.
    void post(int row);
    // Drops the pending edits of the row.
    void discard(int row);

private:
    QVariant value(int row, int column) const;

    Vel::SqlQuery *m_update;
    QList<QList<QVariant>> m_rows;
    QHash<int, QHash<int, QVariant>> m_pending; // row -> column -> new value
    bool m_readOnly = false;
};
