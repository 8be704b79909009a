// A stored quotation of 30 and of 500 lines opened, edited and saved through
// its form, against the same writes done raw through sqlite3 or libpq (the
// header's version checked and raised, lines and cost rows replaced, the
// header and a log row written; statements prepared once, one transaction),
// in paired rounds, both sides' rows read back and compared; and its
// formula group over 500 lines, against the same formulas compiled once by
// muparser alone and evaluated row by row on the lines' texts in plain
// vectors. On SQLite and (with VELMORA_TEST_PG) on PostgreSQL. Prints
//     ratio <figure> <backend> <rows> <value> <aim>

#include <bench/BenchSupport.h>
#include <bench/RawFetch.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <trade/quotaline/TQuotefrm.h>

#include <framework/binding/ControlBinding.h>
#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/records/TRecordObject.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <muParser.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <cmath>
#include <optional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Lines = 500;
constexpr int SaveRounds = 15;
constexpr double SaveAim = 1.2;
constexpr int FormulaRounds = 31;
const QString source = QStringLiteral("BENCH-0001");

QTextStream out(stdout);

// The line columns a save writes, in table order.
const QStringList lineColumns = {
    "father", "serial_number", "mx_wlid", "mx_b_name", "mx_b_ggxh", "mx_b_des_e", "mx_b_des_c", "mx_b_package",
    "mx_b_unit_o", "mx_cartons", "mx_b_qtypercarton", "mx_productqty", "mx_b_unit_s", "mx_price", "mx_amount",
    "mx_supplyid", "mx_supplyname", "mx_b_price", "mx_b_singlenw", "mx_b_singlegw", "mx_b_singlevol", "mx_nw",
    "mx_gw", "mx_vol", "mx_outjustmark", "mx_outsidemark", "mx_b_outsize_length", "mx_b_outsize_width",
    "mx_b_outsize_height", "mx_bz1", "mx_bz2", "mx_bz3"};

bool isNumber(const QString &column)
{
    static const QStringList numbers = {"serial_number", "mx_cartons", "mx_b_qtypercarton", "mx_productqty",
                                        "mx_price", "mx_amount", "mx_b_price", "mx_b_singlenw", "mx_b_singlegw",
                                        "mx_b_singlevol", "mx_nw", "mx_gw", "mx_vol", "mx_b_outsize_length",
                                        "mx_b_outsize_width", "mx_b_outsize_height"};
    return numbers.contains(column);
}

QString cellText(const QString &column, int line)
{
    if (column == u"serial_number")
        return QString::number(line + 1);
    if (column == u"mx_productqty")
        return QString::number(100 + line);
    if (column == u"mx_b_qtypercarton")
        return QStringLiteral("24");
    if (isNumber(column))
        return QString::number(1.5 + line % 7);
    return QStringLiteral("文字%1").arg(line);
}

// One document stored for the benchmark: header, lines and cost rows.
void storeDocument(Vel::SqlConnection &c, const QString &id, int lines)
{
    Vel::SqlQuery header(&c);
    header.setSql(QStringLiteral("insert into WX_Quote (B_ID, CustomerID, CustomerName, TotalAmount) "
                                 "values (:B_ID, :CustomerID, :CustomerName, :TotalAmount)"));
    Vel::SqlQuery line(&c);
    line.setSql(QStringLiteral("insert into WX_QuoteSub (%1) values (:%2)")
                    .arg(lineColumns.join(u','), lineColumns.join(QStringLiteral(",:"))));
    Vel::SqlQuery cost(&c);
    cost.setSql(QStringLiteral("insert into WX_QuoteSub_lr (father, itemno, itemcaption, itemje, itembz) "
                               "values (:father, :itemno, :itemcaption, :itemje, :itembz)"));
    c.beginTransaction();
    header.param(0).setString(id);
    header.param(1).setString(QStringLiteral("C001"));
    header.param(2).setString(QStringLiteral("客户"));
    header.param(3).setFloat(1000);
    header.execSql();
    for (int i = 0; i < lines; ++i) {
        line.param(0).setString(id);
        for (int p = 1; p < lineColumns.size(); ++p) {
            const QString &column = lineColumns.at(p);
            if (isNumber(column))
                line.param(p).setFloat(cellText(column, i).toDouble());
            else
                line.param(p).setString(cellText(column, i));
        }
        line.execSql();
    }
    for (int i = 1; i <= 8; ++i) {
        cost.param(0).setString(id);
        cost.param(1).setString(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        cost.param(2).setString(QStringLiteral("项目"));
        cost.param(3).setFloat(i);
        cost.param(4).setString(QString());
        cost.execSql();
    }
    c.commit();
}

// The stored rows of one document in a table, every column, as QSqlQuery
// reads them.
struct StoredRows
{
    QStringList columns;
    QList<QVariantList> rows;
};

qsizetype columnIndex(const QStringList &columns, const QString &name)
{
    const auto found = std::find_if(columns.cbegin(), columns.cend(), [&](const QString &column) {
        return column.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == columns.cend())
        qFatal("no column %s", qPrintable(name));
    return found - columns.cbegin();
}

StoredRows storedRows(const QSqlDatabase &db, const QString &sql, const QString &key)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(key);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    StoredRows stored;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        stored.columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        stored.rows << row;
    }
    return stored;
}

QString insertSql(const QString &table, const QStringList &columns)
{
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
}

// What the form's update of a stored quotation writes, done raw through the
// client library (sqlite3, libpq): its header locked by raising its version
// where it is still the one read, its lines and cost rows deleted and
// written again, the header columns the form shows written, a log row.
// Statements prepared once; one transaction per save.
class RawUpdate
{
public:
    RawUpdate(Vel::SqlConnection &connection, const QString &key, const QStringList &headerColumns)
        : m_sqlite(connection.dialect() == Vel::SqlDialect::SQLite)
        , m_key(key)
        , m_begin(connection, m_sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin"))
        , m_commit(connection, QStringLiteral("commit"))
        , m_lock(connection, QStringLiteral("update WX_Quote set b_version=coalesce(b_version,0)+1 "
                                            "where B_ID=? and coalesce(b_version,0)=?"))
        , m_deleteLines(connection, QStringLiteral("delete from WX_QuoteSub where father=?"))
        , m_deleteCosts(connection, QStringLiteral("delete from WX_QuoteSub_lr where father=?"))
        , m_log(connection, QStringLiteral("insert into s_Log (OpDate,UserID,ModuleID,OpType,OpTable,RecordID,OpContent) "
                                           "values (?,?,?,?,?,?,?)"))
    {
        const QSqlDatabase db = connection.database();
        const StoredRows header = storedRows(db, QStringLiteral("select * from WX_Quote where B_ID=?"), key);
        for (const QString &column : headerColumns)
            m_header << header.rows.first().at(columnIndex(header.columns, column));
        m_version = header.rows.first().at(columnIndex(header.columns, QStringLiteral("b_version"))).toLongLong();
        m_lines = storedRows(db, QStringLiteral("select * from WX_QuoteSub where father=? order by serial_number"), key);
        m_costs = storedRows(db, QStringLiteral("select * from WX_QuoteSub_lr where father=? order by itemno"), key);
        m_quantity = columnIndex(m_lines.columns, QStringLiteral("mx_productqty"));

        QStringList assignments;
        for (const QString &column : headerColumns)
            assignments << column + QStringLiteral("=?");
        m_writeHeader.emplace(connection, QStringLiteral("update WX_Quote set %1 where B_ID=?").arg(assignments.join(u',')));
        m_insertLine.emplace(connection, insertSql(QStringLiteral("WX_QuoteSub"), m_lines.columns));
        m_insertCost.emplace(connection, insertSql(QStringLiteral("WX_QuoteSub_lr"), m_costs.columns));
    }

    // The line row gets quantity, as the form's user typed it.
    void save(int row, double quantity)
    {
        m_lines.rows[row][m_quantity] = quantity;
        m_begin.run();
        m_lock.runWith({m_key, m_version});
        if (m_lock.changedRows() != 1)
            qFatal("raw save found the header changed");
        ++m_version;
        m_deleteLines.run(m_key);
        m_deleteCosts.run(m_key);
        m_writeHeader->runWith(m_header + QVariantList{m_key});
        for (auto [statement, rows] : {std::pair{&*m_insertLine, &m_lines}, std::pair{&*m_insertCost, &m_costs}}) {
            for (const QVariantList &values : std::as_const(rows->rows))
                statement->runWith(values);
        }
        const QDateTime now = QDateTime::currentDateTime();
        m_log.runWith({now.toString(m_sqlite ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")),
                       QStringLiteral("admin"), QString(), QStringLiteral("mod"), QStringLiteral("WX_Quote"), m_key,
                       QString()});
        m_commit.run();
    }

private:
    const bool m_sqlite;
    QString m_key;
    QVariantList m_header;
    qint64 m_version = 0;
    StoredRows m_lines, m_costs;
    qsizetype m_quantity = -1;
    RawFetch m_begin, m_commit, m_lock, m_deleteLines, m_deleteCosts, m_log;
    std::optional<RawFetch> m_writeHeader, m_insertLine, m_insertCost;
};

// The header columns the form writes: those a control of the form shows.
QStringList headerColumnsOf(QWidget *form, Vel::SqlConnection &c)
{
    const FormControls controls(form);
    QStringList columns;
    for (const Vel::ColumnInfo &column : c.tableColumns(QStringLiteral("WX_Quote"))) {
        if (ControlBinding::isBound(controls.find(column.name)))
            columns << column.name;
    }
    return columns;
}

// A stored quotation of lines lines edited in its form and saved, against
// the same writes done raw on a twin quotation.
double saveRatio(const char *backend, Vel::SqlConnection &c, int lines)
{
    const QString viaForm = QStringLiteral("BQ-%1").arg(lines);
    const QString raw = QStringLiteral("BR-%1").arg(lines);
    storeDocument(c, viaForm, lines);
    storeDocument(c, raw, lines);
    std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, QStringLiteral("mod"), viaForm,
                                                                           QStringLiteral("#")));
    form->show();
    Vel::TreeList *grid = form->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
    if (grid->rowCount() != lines)
        qFatal("the quotation did not load");
    RawUpdate direct(c, raw, headerColumnsOf(form.get(), c));

    const auto quantity = [](int round) { return 70 + round; };
    const Bench::Pair pair = Bench::pairedMedianMs(
        SaveRounds,
        [&](int i) {
            // The user's edit is no part of the save.
            grid->setCell(i % lines, QStringLiteral("mx_productqty"), QString::number(quantity(i)));
            QElapsedTimer t;
            t.start();
            if (!form->saveRecord())
                qFatal("save refused");
            const double ms = t.nsecsElapsed() / 1e6;
            Vel::DialogService::takeShown();
            return ms;
        },
        [&](int i) { direct.save(i % lines, quantity(i)); });

    // Both sides stored the same rows, and raised the version as often.
    const auto stored = [&](const QString &key) {
        return Bench::firstRow(c, QStringLiteral("select (select b_version from WX_Quote where B_ID='%1'), "
                                                 "(select count(*) from WX_QuoteSub_lr where father='%1'), "
                                                 "count(*), sum(mx_productqty), sum(serial_number) "
                                                 "from WX_QuoteSub where father='%1'").arg(key));
    };
    if (stored(viaForm) != stored(raw))
        qFatal("the form and the raw save stored different rows");
    out << QStringLiteral("%1, %2 lines: saved through the form %3 ms, raw %4 ms")
               .arg(QLatin1String(backend)).arg(lines).arg(pair.first, 0, 'f', 2).arg(pair.second, 0, 'f', 2)
        << Qt::endl;
    return pair.ratio();
}

// The quotation's formula group written out by hand on plain storage: the
// lines' texts copied out of the grid once into a vector per column, each
// formula compiled once by muparser with its operands bound to variables,
// evaluated row by row on the texts read by column, the results written
// back as texts as the engine writes them; the totals summed straight from
// the texts.
class RawFormulas
{
public:
    RawFormulas(const Vel::TreeList *grid)
    {
        for (const char *name : {"mx_productqty", "mx_b_qtypercarton", "mx_price", "mx_b_singlenw", "mx_b_singlegw",
                                 "mx_b_singlevol", "mx_cartons", "mx_amount", "mx_nw", "mx_gw", "mx_vol"}) {
            const int index = grid->columnByName(QLatin1String(name))->index();
            std::vector<QString> &cells = m_columns[name];
            for (int row = 0; row < grid->rowCount(); ++row)
                cells.push_back(grid->cell(row, index));
            m_decimals[name] = grid->column(index)->decimals();
        }
        m_rows = grid->rowCount();
    }

    void run()
    {
        // target = a op b, as the group has them, in its order.
        struct Formula
        {
            const char *target, *a, *op, *b;
            bool roundUp;
        };
        static const Formula formulas[] = {
            {"mx_cartons", "mx_productqty", "/", "mx_b_qtypercarton", true},
            {"mx_amount", "mx_price", "*", "mx_productqty", false},
            {"mx_nw", "mx_cartons", "*", "mx_b_singlenw", false},
            {"mx_gw", "mx_cartons", "*", "mx_b_singlegw", false},
            {"mx_vol", "mx_cartons", "*", "mx_b_singlevol", false},
        };
        for (const Formula &f : formulas) {
            double a = 0, b = 0;
            mu::Parser parser;
            parser.DefineVar("a", &a);
            parser.DefineVar("b", &b);
            parser.SetExpr(std::string("a") + f.op + "b");
            std::vector<QString> &target = m_columns[f.target];
            const int decimals = m_decimals[f.target];
            const std::vector<QString> &left = m_columns[f.a], &right = m_columns[f.b];
            for (int row = 0; row < m_rows; ++row) {
                a = left[row].toDouble();
                b = right[row].toDouble();
                const double value = parser.Eval();
                const double result = f.roundUp ? std::ceil(value) : value;
                // A column with its places (amounts) shows them.
                target[row] = decimals < 0 ? QString::number(result, 'g', 15) : QString::number(result, 'f', decimals);
            }
        }
        static const std::pair<const char *, const char *> totals[] = {
            {"TotalQty", "mx_productqty"}, {"TotalCartons", "mx_cartons"}, {"TotalNw", "mx_nw"},
            {"TotalGw", "mx_gw"},          {"TotalVol", "mx_vol"},         {"TotalAmount", "mx_amount"},
        };
        for (const auto &[total, source] : totals) {
            double sum = 0;
            for (const QString &cell : m_columns[source])
                sum += cell.toDouble();
            const bool money = qstrcmp(total, "TotalAmount") == 0;
            m_totals[total] = money ? QString::number(sum, 'f', 2) : QString::number(sum, 'g', 15);
        }
    }

    // The computed cells and totals, to see that both sides agree.
    QStringList results() const
    {
        QStringList texts;
        for (const char *name : computed)
            texts << QStringList(m_columns.at(name).cbegin(), m_columns.at(name).cend());
        for (const char *name : totalNames)
            texts << m_totals.at(name);
        return texts;
    }

    // The same from the form.
    static QStringList results(const Vel::TreeList *grid, const QWidget *form)
    {
        QStringList texts;
        for (const char *name : computed) {
            const int index = grid->columnByName(QLatin1String(name))->index();
            for (int row = 0; row < grid->rowCount(); ++row)
                texts << grid->cell(row, index);
        }
        for (const char *name : totalNames)
            texts << form->findChild<QLineEdit *>(QLatin1String(name))->text();
        return texts;
    }

    // Blanks the computed cells and totals of the form, so that the engine
    // fills them from nothing, as the raw side does.
    static void clearResults(Vel::TreeList *grid, QWidget *form)
    {
        for (const char *name : computed) {
            const int index = grid->columnByName(QLatin1String(name))->index();
            for (int row = 0; row < grid->rowCount(); ++row)
                grid->setCell(row, index, QString());
        }
        for (const char *name : totalNames)
            form->findChild<QLineEdit *>(QLatin1String(name))->clear();
    }

private:
    static constexpr const char *computed[] = {"mx_cartons", "mx_amount", "mx_nw", "mx_gw", "mx_vol"};
    static constexpr const char *totalNames[] = {"TotalQty", "TotalCartons", "TotalNw", "TotalGw", "TotalVol",
                                                 "TotalAmount"};

    std::map<std::string, std::vector<QString>> m_columns;
    std::map<std::string, int> m_decimals;
    std::map<std::string, QString> m_totals;
    int m_rows = 0;
};

void benchBackend(const char *backend)
{
    qputenv("VELMORA_TEST_BACKEND", backend);
    const auto db = TestDatabase::create(TestDatabase::Options{true});
    if (!db) {
        out << backend << ": skipped, " << TestDatabase::unavailableReason() << Qt::endl;
        return;
    }
    db->makeCurrent();
    QObject owner;
    TDMObj *dm = CreateDataModule(&owner);
    storeDocument(*dm->ADOConnection, source, Lines);

    std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, QStringLiteral("mod"), source,
                                                                           QStringLiteral("#")));
    form->show();
    Vel::TreeList *grid = form->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
    if (grid->rowCount() != Lines)
        qFatal("the quotation did not load");

    // Both sides first fill the computed cells from blank, and must agree.
    RawFormulas::clearResults(grid, form.get());
    RawFormulas raw(grid);
    form->runFormulas();
    raw.run();
    if (raw.results() != RawFormulas::results(grid, form.get()))
        qFatal("the formula engine and muparser alone computed different values");
    const Bench::Pair formulas = Bench::pairedMedianMs(
        FormulaRounds, [&] { form->runFormulas(); }, [&] { raw.run(); });

    for (int lines : {30, Lines}) {
        const double ratio = saveRatio(backend, *dm->ADOConnection, lines);
        out << Bench::ratioLine(QStringLiteral("save"), QLatin1String(backend), lines, ratio, SaveAim, QStringLiteral("quote"))
            << Qt::endl;
    }
    out << Bench::ratioLine(QStringLiteral("formulas"), QLatin1String(backend), Lines, formulas.ratio(), 1.2)
        << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A configuration directory of its own: no user's settings, layouts or
    // connection reach the figures.
    TestIsolation isolation;
    Vel::Session::instance().setUserId(QStringLiteral("admin"));
    benchBackend("sqlite");
    benchBackend("postgres");
    return 0;
}
