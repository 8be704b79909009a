// A quotation of 500 lines opened, edited and saved through its form's
// record object, against the same inserts done directly in one transaction
// (statements prepared once); and its formula group over the 500 lines,
// against the same formulas compiled once by muparser alone and evaluated
// row by row. On SQLite and
// (with VELMORA_TEST_PG) on PostgreSQL. Prints
//     ratio <figure> <backend> <rows> <value> <aim>

#include <bench/BenchSupport.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <trade/quotaline/TQuotefrm.h>

#include <framework/FormControls.h>
#include <framework/TDMObj.h>
#include <framework/TRecordObject.h>

#include <platform/DialogService.h>
#include <platform/Session.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/TreeList.h>

#include <muParser.h>

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>

#include <cmath>

namespace {

using Bench::medianMs;

constexpr int Lines = 500;
constexpr int Repeat = 9;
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

// One document written directly: header, lines, cost rows and the log row,
// each statement prepared once, in one transaction.
void saveDirectly(Vel::SqlConnection &c, const QString &id)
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
    Vel::SqlQuery log(&c);
    log.setSql(QStringLiteral("insert into s_Log (OpDate, UserID, OpType, OpTable, RecordID) "
                              "values (:OpDate, :UserID, :OpType, :OpTable, :RecordID)"));
    c.beginTransaction();
    header.param(0).setString(id);
    header.param(1).setString(QStringLiteral("C001"));
    header.param(2).setString(QStringLiteral("客户"));
    header.param(3).setFloat(1000);
    header.execSql();
    for (int i = 0; i < Lines; ++i) {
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
    log.param(0).setDateTime(QDateTime::currentDateTime());
    for (int i = 1; i < 5; ++i)
        log.param(i).setString(id);
    log.execSql();
    c.commit();
}

// The quotation's formula group written out by hand: each formula compiled
// once by muparser with its operands bound to variables, evaluated row by
// row on the cells read by column index, the results written back as the
// engine writes them; the totals summed straight from the cells.
class RawFormulas
{
public:
    RawFormulas(Vel::TreeList *grid, QWidget *form)
        : m_grid(grid)
        , m_form(form)
    {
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
            const int target = column(f.target), left = column(f.a), right = column(f.b);
            for (int row = 0; row < m_grid->rowCount(); ++row) {
                a = m_grid->cell(row, left).toDouble();
                b = m_grid->cell(row, right).toDouble();
                const double value = parser.Eval();
                m_grid->setCell(row, target, QString::number(f.roundUp ? std::ceil(value) : value, 'g', 15));
            }
        }
        static const std::pair<const char *, const char *> totals[] = {
            {"TotalQty", "mx_productqty"}, {"TotalCartons", "mx_cartons"}, {"TotalNw", "mx_nw"},
            {"TotalGw", "mx_gw"},          {"TotalVol", "mx_vol"},         {"TotalAmount", "mx_amount"},
        };
        for (const auto &[control, source] : totals) {
            const int index = column(source);
            double total = 0;
            for (int row = 0; row < m_grid->rowCount(); ++row)
                total += m_grid->cell(row, index).toDouble();
            const bool money = qstrcmp(control, "TotalAmount") == 0;
            edit(control)->setText(money ? QString::number(total, 'f', 2) : QString::number(total, 'g', 15));
        }
    }

    // The computed cells and totals, to see that both sides agree.
    QStringList results() const
    {
        QStringList texts;
        for (const char *name : {"mx_cartons", "mx_amount", "mx_nw", "mx_gw", "mx_vol"}) {
            for (int row = 0; row < m_grid->rowCount(); ++row)
                texts << m_grid->cell(row, column(name));
        }
        for (const char *name : {"TotalQty", "TotalCartons", "TotalNw", "TotalGw", "TotalVol", "TotalAmount"})
            texts << edit(name)->text();
        return texts;
    }

    void clearResults()
    {
        for (const char *name : {"mx_cartons", "mx_amount", "mx_nw", "mx_gw", "mx_vol"}) {
            for (int row = 0; row < m_grid->rowCount(); ++row)
                m_grid->setCell(row, column(name), QString());
        }
        for (const char *name : {"TotalQty", "TotalCartons", "TotalNw", "TotalGw", "TotalVol", "TotalAmount"})
            edit(name)->clear();
    }

private:
    int column(const char *name) const { return m_grid->columnByName(QLatin1String(name))->index(); }
    QLineEdit *edit(const char *name) const { return m_form->findChild<QLineEdit *>(QLatin1String(name)); }

    Vel::TreeList *m_grid;
    QWidget *m_form;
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
    saveDirectly(*dm->ADOConnection, source);

    std::unique_ptr<TQuotefrm> form(TRecordForm::CreateForRecord<TQuotefrm>(nullptr, QStringLiteral("mod"), source,
                                                                           QStringLiteral("#")));
    form->show();
    Vel::TreeList *grid = form->findChild<Vel::TreeList *>(QStringLiteral("dxTreeList1"));
    if (grid->rowCount() != Lines)
        qFatal("the quotation did not load");
    auto *key = qobject_cast<QLineEdit *>(FormControls(form.get()).find(QStringLiteral("B_ID")));

    const double viaForm = medianMs(Repeat, [&](int i) {
        form->copyRecord();
        key->setText(QStringLiteral("R%1").arg(i));
        grid->setCell(i, QStringLiteral("mx_productqty"), QStringLiteral("77"));
        if (!form->saveRecord())
            qFatal("save refused");
        Vel::DialogService::takeShown();
    });
    const double direct = medianMs(Repeat, [&](int i) { saveDirectly(*dm->ADOConnection, QStringLiteral("D%1").arg(i)); });

    // Both sides first fill the computed cells from blank, and must agree.
    RawFormulas raw(grid, form.get());
    raw.clearResults();
    form->runFormulas();
    const QStringList byEngine = raw.results();
    raw.clearResults();
    raw.run();
    if (raw.results() != byEngine)
        qFatal("the formula engine and muparser alone computed different values");
    const Bench::Pair formulas = Bench::pairedMedianMs(
        FormulaRounds, [&] { form->runFormulas(); }, [&] { raw.run(); });

    out << "ratio save " << backend << ' ' << Lines << ' ' << QString::number(viaForm / direct, 'f', 2) << " 1.2"
        << Qt::endl;
    out << Bench::ratioLine(QStringLiteral("formulas"), QString::fromLatin1(backend), Lines, formulas.ratio(), 1.2)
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
