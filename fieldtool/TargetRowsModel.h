#pragma once

#include "DictionaryTarget.h"

#include <QAbstractTableModel>

#include <optional>

namespace Vel {
class SqlQuery;
}

// The rows shown in the target grid. Rows of the target table can be edited
// in place: a changed cell is written at once to the row with the same table
// and field name. Any other result (from the SQL box) is shown read-only.
class TargetRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TargetRowsModel(QObject *parent = nullptr);

    // Takes the result of an open query. With a target, cells are editable.
    void setRows(const Vel::SqlQuery &query, const std::optional<DictionaryTarget> &target);
    void clear();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A cell could not be written; the message is the database's.
    void writeFailed(const QString &message);

private:
    QStringList m_fields;
    QList<QList<QVariant>> m_rows;
    std::optional<DictionaryTarget> m_target;
    int m_nameColumn = -1;
    int m_keyColumn = -1;
};
