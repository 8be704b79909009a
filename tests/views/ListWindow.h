#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QAction;
class QMdiArea;
class QTableView;
class QTreeWidget;

// A list window opened through ShowViewFrm or ShowBillView, driven by its
// controls' names.
class ListWindow
{
public:
    // Opens a master-data list in the area; null widget() when none opened.
    ListWindow(QMdiArea *area, const QString &table, const QString &categoryTable,
               const QString &caption = QStringLiteral("一览表"));
    // The window that open adds to the area.
    ListWindow(QMdiArea *area, const std::function<void()> &open);

    QWidget *widget() const { return m_window; }
    QTreeWidget *tree() const;
    QTableView *grid() const;
    QAbstractItemModel *model() const;
    template<typename T>
    T *child(const char *name) const { return m_window->findChild<T *>(QLatin1String(name)); }
    void trigger(const char *action) const;
    void click(const char *button) const;

    void select(const QString &categoryId) const;
    void search(const QString &caption, const QString &text) const;
    // The model's column with the given caption; -1 without one.
    int columnOf(const QString &caption) const;
    // The values of the column with the given caption, in grid order.
    QStringList column(const QString &caption = QStringLiteral("编号")) const;
    QStringList sortedColumn(const QString &caption = QStringLiteral("编号")) const;
    QString currentId(const QString &caption = QStringLiteral("编号")) const;
    QString recordCount() const;
    bool close();

    // The database connections the process made while action ran.
    static quint64 connectionsMadeBy(const QString &connectionString, const std::function<void()> &action);

private:
    QPointer<QWidget> m_window;
};
