/*
 * Opens a window in an MDI area, keeps its widget and drives it through child controls looked up
 * by object name. The constructor compares the area's subwindows before and after the opening
 * call; the other methods, save the static connectionsMadeBy, start from the widget found there,
 * so a caller checks widget() first. Header captions are resolved to column numbers at each call.
 * The connection count needs no window at all.
 */
#include "ListWindow.h"

#include <tests/support/ListTables.h>

#include <views/listvane/Listvane.h>

#include <platform/connection/SqlConnection.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

ListWindow::ListWindow(QMdiArea *area, const QString &table, const QString &categoryTable, const QString &caption)
    : ListWindow(area, [&] { ShowViewFrm(qApp, table, categoryTable, caption); })
{
}

ListWindow::ListWindow(QMdiArea *area, const std::function<void()> &open)
{
    const int before = int(area->subWindowList().size());
    open();
    const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::CreationOrder);
    // Exactly one new subwindow is accepted, and creation order puts it last. With none or several
    // m_window stays null, and child() must not be called.
    if (children.size() == before + 1)
        m_window = children.last()->widget();
}

quint64 ListWindow::connectionsMadeBy(const QString &connectionString, const std::function<void()> &action)
{
    // Connections are numbered as they are made: a probe before and after
    // tells how many were made between them. Sessions kept for reuse are
    // ended around the probe, so that it and the window connect anew.
    const auto lastConnection = [&connectionString] {
        Vel::SqlConnection::closeIdleSessions();
        quint64 last = 0;
        {
            // The probe lives in its own block, so it is destroyed before idle sessions are closed
            // again.
            Vel::SqlConnection probe;
            probe.setConnectionString(connectionString);
            probe.open();
            last = probe.database().connectionName().section(u'-', -1).toULongLong();
        }
        Vel::SqlConnection::closeIdleSessions();
        return last;
    };
    const quint64 before = lastConnection();
    action();
    // The second probe counts itself, hence the 1 taken off: with 7 before and two connections
    // made by action, the second probe is 10, and 10 - 7 - 1 is 2.
    return lastConnection() - before - 1;
}

QTreeWidget *ListWindow::tree() const
{
    return child<QTreeWidget>("TreeView1");
}

QTableView *ListWindow::grid() const
{
    return child<QTableView>("vgrid");
}

QAbstractItemModel *ListWindow::model() const
{
    return grid()->model();
}

void ListWindow::trigger(const char *action) const
{
    child<QAction>(action)->trigger();
}

void ListWindow::click(const char *button) const
{
    child<QAbstractButton>(button)->click();
}

void ListWindow::select(const QString &categoryId) const
{
    ListTables::select(tree(), categoryId);
}

void ListWindow::search(const QString &caption, const QString &text) const
{
    child<QComboBox>("ComboBox1")->setCurrentText(caption);
    auto *edit = child<QLineEdit>("Edit1");
    // A change of text runs the search, also for the text already there.
    edit->setText(text + QStringLiteral("\x01"));
    edit->setText(text);
    // The search runs once the keys pause.
    const auto *pause = m_window->findChild<QTimer *>(QStringLiteral("searchPause"));
    // A timeout here returns from search() only; the calling test goes on, though already marked
    // as failed.
    QVERIFY(QTest::qWaitFor([pause] { return !pause->isActive(); }));
}

int ListWindow::columnOf(const QString &caption) const
{
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

QStringList ListWindow::column(const QString &caption) const
{
    QStringList values;
    const int c = columnOf(caption);
    for (int row = 0; row < model()->rowCount(); ++row)
        values << model()->index(row, c).data().toString();
    return values;
}

QStringList ListWindow::sortedColumn(const QString &caption) const
{
    QStringList values = column(caption);
    values.sort();
    return values;
}

QString ListWindow::currentId(const QString &caption) const
{
    const QModelIndex current = grid()->currentIndex();
    return current.isValid() ? model()->index(current.row(), columnOf(caption)).data().toString() : QString();
}

QString ListWindow::recordCount() const
{
    return child<QLabel>("recordCount")->text();
}

bool ListWindow::close()
{
    // The subwindow around the widget is closed, not the widget itself; false means that the close
    // was refused.
    return qobject_cast<QMdiSubWindow *>(m_window->parentWidget())->close();
}
