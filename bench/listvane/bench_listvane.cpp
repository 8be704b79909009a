// The customer list on 100,000 customers: opening it on a category, a quick
// search and a sort, each against a plain fetch of the same rows by the same
// statement with the same bound value on the list's own connection; then the
// memory the list takes over the size of the rows as text. SQLite always,
// PostgreSQL with VELMORA_TEST_PG, each in a process of its own so that one
// backend's freed memory does not hide the other's. Run with
// QT_QPA_PLATFORM=offscreen.

#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <views/listvane/Listvane.h>

#include <platform/MdiWorkspace.h>
#include <platform/SqlConnection.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>

#include <malloc.h>

namespace {

constexpr int Rows = 100000;
constexpr int Batch = 500;
constexpr int Rounds = 3;

QTextStream out(stdout);

void exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void fill(const TestDatabase &db)
{
    Vel::SqlConnection c;
    c.setConnectionString(db.connectionString());
    c.open();
    QSqlQuery q(c.database());
    exec(q, QStringLiteral("insert into b_customer_bmfl (b_id, mc_a, bm_b, mc_b, js) values ('B1', '测试', 'B1', '测试', 1)"));
    QStringList values;
    for (int i = 0; i < Batch; ++i)
        values << QStringLiteral("(?, ?, 'B1', ?, '中国', '宁波', ?, 1000.5, '备注')");
    QSqlQuery insert(c.database());
    insert.prepare(QStringLiteral("insert into b_customer (b_id, b_name, b_cateid, b_phone, b_country, b_city,"
                                  " b_address, b_creditamount, b_memo) values ")
                   + values.join(u','));
    c.beginTransaction();
    for (int start = 0; start < Rows; start += Batch) {
        for (int n = start; n < start + Batch; ++n) {
            insert.addBindValue(QStringLiteral("KH%1").arg(n, 6, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("客户公司 Trading %1 有限公司").arg(n));
            insert.addBindValue(QStringLiteral("0574-%1").arg(87000000 + n));
            insert.addBindValue(QStringLiteral("浙江省宁波市江东区中山东路 %1 号").arg(n % 900));
        }
        if (!insert.exec())
            qFatal("filling: %s", qPrintable(insert.lastError().text()));
    }
    c.commit();
    exec(q, c.dialect() == Vel::SqlDialect::PostgreSQL ? QStringLiteral("analyze b_customer") : QStringLiteral("analyze"));
}

// The plain fetch: every value of every row read once.
void fetch(Vel::SqlConnection *c, const QString &sql, const QString &value)
{
    QSqlQuery q(c->database());
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(value);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i) {
            const QVariant value = q.value(i);
            Q_UNUSED(value);
        }
    }
}

// The size of the rows as text (UTF-8), outside the timings.
qint64 textSize(Vel::SqlConnection *c, const QString &sql)
{
    QSqlQuery q(c->database());
    q.setForwardOnly(true);
    exec(q, sql);
    qint64 bytes = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            bytes += q.value(i).toString().toUtf8().size();
    }
    return bytes;
}

template<typename Work>
double ms(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Times
{
    double open = 1e9, openRaw = 1e9, search = 1e9, searchRaw = 1e9, sort = 1e9;
    qint64 rawBytes = 0, peakGrowthKb = 0, heldBytes = 0;
};

void measure(QMdiArea &area, Times &t)
{
    // The list's own connection, found by name among the window's objects.
    const auto connectionOf = [](QWidget *window) {
        return window->findChild<Vel::SqlConnection *>(QStringLiteral("ADOConnection"));
    };
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Memory freed by an earlier round stays with the process; only the
    // first round shows the growth.
    const bool first = t.peakGrowthKb == 0;
    const qint64 before = statusKb("VmRSS:");
    const std::size_t heapBefore = heapInUse();
    resetPeak();
    QWidget *window = nullptr;
    const double open = ms([&] {
        ShowViewFrm(qApp, QStringLiteral("b_customer"), QStringLiteral("b_customer_bmfl"), QStringLiteral("客户资料一览表"));
        window = area.subWindowList().last()->widget();
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QApplication::processEvents();
    });
    if (first) {
        t.peakGrowthKb = statusKb("VmHWM:") - before;
        t.heldBytes = qint64(heapInUse() - heapBefore);
    }
    auto *grid = window->findChild<QTableView *>(QStringLiteral("vgrid"));
    if (grid->model()->rowCount() != Rows)
        qFatal("the list shows %d rows", grid->model()->rowCount());
    Vel::SqlConnection *c = connectionOf(window);
    t.open = std::min(t.open, open);
    t.openRaw = std::min(t.openRaw, ms([&] {
        fetch(c, QStringLiteral("select * from b_customer where B_cateID=?"), QStringLiteral("B1"));
    }));
    t.rawBytes = textSize(c, QStringLiteral("select * from b_customer where B_cateID='B1'"));

    window->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("客户名称"));
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    t.search = std::min(t.search, ms([&] {
        edit->setText(QStringLiteral("trading"));
        QApplication::processEvents();
    }));
    if (grid->model()->rowCount() != Rows)
        qFatal("the search finds %d rows", grid->model()->rowCount());
    t.searchRaw = std::min(t.searchRaw, ms([&] {
        fetch(c, QStringLiteral("select * from  b_customer\n  where b_name like ?"), QStringLiteral("%trading%"));
    }));
    t.sort = std::min(t.sort, ms([&] {
        grid->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
        QApplication::processEvents();
    }));
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void bench(const char *backend)
{
    qputenv("VELMORA_TEST_BACKEND", backend);
    const std::unique_ptr<TestDatabase> db = TestDatabase::create();
    if (!db) {
        out << backend << ": " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    fill(*db);
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    Vel::MdiWorkspace::setArea(&area);
    Times t;
    for (int round = 0; round < Rounds; ++round)
        measure(area, t);
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    out << backend << ", " << Rows << " customers (best of " << Rounds << "):" << Qt::endl;
    out << QStringLiteral("  open on a category: %1 ms, plain fetch %2 ms, ratio %3")
               .arg(t.open, 0, 'f', 1).arg(t.openRaw, 0, 'f', 1).arg(t.open / t.openRaw, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("  quick search:       %1 ms, plain fetch %2 ms, ratio %3")
               .arg(t.search, 0, 'f', 1).arg(t.searchRaw, 0, 'f', 1).arg(t.search / t.searchRaw, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("  sort by name:       %1 ms, ratio over the plain fetch %2")
               .arg(t.sort, 0, 'f', 1).arg(t.sort / t.openRaw, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("  rows as text (UTF-8): %1 MB").arg(t.rawBytes / 1048576.0, 0, 'f', 1) << Qt::endl;
    out << QStringLiteral("  peak memory growth while opening: %1 MB, ratio %2")
               .arg(t.peakGrowthKb / 1024.0, 0, 'f', 1).arg(t.peakGrowthKb * 1024.0 / t.rawBytes, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("  memory the open list holds:        %1 MB, ratio %2")
               .arg(t.heldBytes / 1048576.0, 0, 'f', 1).arg(double(t.heldBytes) / t.rawBytes, 0, 'f', 2)
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1) {
        TestIsolation isolation;
        bench(argv[1]);
        return 0;
    }
    QStringList backends{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("VELMORA_TEST_PG"))
        backends << QStringLiteral("postgres");
    for (const QString &backend : backends) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), {backend});
        child.waitForFinished(-1);
    }
    return 0;
}
