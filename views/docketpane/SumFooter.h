#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

// The footer under a list grid: the sum of each summed column, drawn under
// that column wherever the user moves, sizes or scrolls it; "…" while the
// sum is on the way.
class SumFooter : public QWidget
{
    Q_OBJECT

public:
    explicit SumFooter(QWidget *parent = nullptr);

    void setGrid(QTableView *grid);
    // Texts by the grid's logical column; columns without one stay empty.
    void setSums(const QHash<int, QString> &sums);
    Q_INVOKABLE QString sum(int column) const { return m_sums.value(column); }
    // Columns whose sums are on the way, marked until they come.
    void setPending(const QList<int> &columns);
    Q_INVOKABLE bool isPending(int column) const { return m_pending.contains(column); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_grid = nullptr;
    QHash<int, QString> m_sums;
    QList<int> m_pending;
};
