#pragma once

#include <platform/core/PlatformExport.h>

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace Vel {

class TreeListColumn;

// The rows of a TreeList: text cells under the grid's columns. Writes through
// setData are a user's edits and are announced by cellEdited; setCell is the
// program's own write and is not.
class VELMORA_PLATFORM_EXPORT TreeListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TreeListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Columns, owned by the grid.
    QList<TreeListColumn *> columns() const { return m_columns; }
    TreeListColumn *column(int index) const { return m_columns.value(index); }
    void addColumn(TreeListColumn *column);
    void setColumns(const QList<TreeListColumn *> &columns);
    void columnChanged(int index);

    // Captions shown on two lines, so a column can be narrower than its
    // caption on one.
    void setTwoLineCaptions(bool on);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    void insertRowAt(int before, const QStringList &cells);
    // Appends many rows with one notification.
    void appendRows(const QList<QStringList> &rows);
    void removeRowAt(int row);
    void moveRowTo(int from, int to);
    void clearRows();

signals:
    void cellEdited(int row, int column);

private:
    bool isCheckColumn(int column) const;
    // The cells a row keeps: no more than there are columns.
    QStringList fitted(const QStringList &cells) const;

    QList<TreeListColumn *> m_columns;
    bool m_twoLineCaptions = false;
    QList<QStringList> m_rows; // a row may be shorter than the columns: missing cells are empty
};

} // namespace Vel
