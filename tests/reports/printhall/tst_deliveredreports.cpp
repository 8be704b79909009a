/*
 * Lays out the report templates stored in the database with the queries their windows would hand
 * over. callerFor() finds the three statements and the key for a template, and prepare() puts them
 * into queries. From there two paths lead to a printout: CallerData binds the results to a report
 * directly, for the field check and the PDF test, while preview() drives the real report window
 * and collects the text of its pages. The templates are read from s_report by forEachTemplate(),
 * so one added there is tested without a change here, provided that callerFor() knows its module
 * or title.
 */
#include <tests/support/OwnCompany.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/printhall/ReportSource.h>
#include <reports/printhall/TMyFunctionLibrary.h>
#include <reports/printhall/TReportSelect.h>
#include <reports/tallyhouse/StatisticsQuery.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>
#include <reports/engine/QueryDataSet.h>
#include <reports/engine/Report.h>
#include <reports/engine/ReportError.h>
#include <reports/engine/ReportPreview.h>
#include <reports/engine/ResultDataSet.h>

#include <reports/engine/ReportExport.h>

#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>

using Vel::DialogService;

namespace {

// How each caller prepares its three queries; an empty statement is a
// query the caller left unset. The key is a demo record.
struct Caller
{
    QString master, detail, sheet;
    QString key;
    QString expected; // a text of the demo record the printout must show
};

// The company row has a fixed number, so this statement has no :key parameter; prepare() has to
// cope with that.
const QString companySql = QStringLiteral("SELECT * from b_setcompany where b_id='1'");

// The statements by module name. The lambdas cover the three usual shapes, and modules that read
// views or special line tables spell theirs out.
QHash<QString, Caller> callers()
{
    // A record with its contacts and banks. The table name is put in by arg() because a name
    // cannot be a bound parameter, while :key stays in the text for prepare(): b_customer gives
    // "select * from b_customer where b_id=:key". An empty contacts or banks table leaves that
    // query unset.
    const auto card = [](const QString &table, const QString &contacts, const QString &banks, const QString &key,
                         const QString &expected) {
        return Caller{QStringLiteral("select * from %1 where b_id=:key").arg(table),
                      contacts.isEmpty() ? QString()
                                         : QStringLiteral("SELECT * from %1 where Father=:key order by serial_number")
                                               .arg(contacts),
                      banks.isEmpty() ? QString()
                                      : QStringLiteral("SELECT * from %1 where father_bank=:key order by number_bank")
                                            .arg(banks),
                      key, expected};
    };
    // The same statement serves as master, detail and sheet, so a template may take the record
    // from whichever of the three it names.
    const auto single = [](const QString &table, const QString &key, const QString &expected) {
        const QString sql = QStringLiteral("select * from %1 where b_id=:key").arg(table);
        return Caller{sql, sql, sql, key, expected};
    };
    // A list takes the rows whose number differs from the key, where the other shapes take the one
    // that equals it.
    const auto list = [](const QString &table, const QString &expected) {
        const QString sql = QStringLiteral("select * from %1 where b_id<>:key").arg(table);
        return Caller{sql, sql, sql, QString(), expected};
    };
    return {
        {QStringLiteral("客户资料"), card(QStringLiteral("b_customer"), QStringLiteral("b_customer_contact"),
                                          QStringLiteral("b_customer_bank"), QStringLiteral("C001"),
                                          QStringLiteral("上海华联贸易有限公司"))},
        {QStringLiteral("供应商"), card(QStringLiteral("b_supply"), QStringLiteral("b_supply_contact"),
                                        QStringLiteral("b_supply_bank"), QStringLiteral("GYS00001"), QStringLiteral("绍兴华纺针织有限公司"))},
        {QStringLiteral("其它公司"), card(QStringLiteral("b_othercompany"), QStringLiteral("b_othercompany_contact"),
                                          QString(), QStringLiteral("WL00001"), QStringLiteral("上海远洋国际货运代理有限公司"))},
        {QStringLiteral("产品管理"), single(QStringLiteral("b_Materiel"), QStringLiteral("CP000007"), QString())},
        {QStringLiteral("公司设定"),
         Caller{QStringLiteral("select * from b_setcompany where b_id=:key"),
                QStringLiteral("SELECT * from b_setcompanysub where Father=:key order by serial_number"),
                QStringLiteral("SELECT * from b_setcompanysub where Father=:key order by serial_number"),
                QStringLiteral("1"), QStringLiteral("中国银行宁波分行")}},
        {QStringLiteral("数据字典"), single(QStringLiteral("b_other"), QStringLiteral("01001"), QStringLiteral("PCS"))},
        {QStringLiteral("外销报价"),
         Caller{QStringLiteral("select * from v_wx_quote where b_id=:key"),
                QStringLiteral("SELECT * from v_wx_quotesub where Father=:key order by serial_number"), companySql,
                QStringLiteral("BJ202611-0001"), QStringLiteral("SAY TOTAL USD")}},
        {QStringLiteral("外销合同"),
         Caller{QStringLiteral("select * from WX_SalesConfirm where b_id=:key"),
                QStringLiteral("SELECT * from WX_SalesConfirmSub where Father=:key order by serial_number"), companySql,
                QStringLiteral("HT202611-0001"), QStringLiteral("HL-PO-2611")}},
        {QStringLiteral("客户资料一览表"), list(QStringLiteral("b_customer"), QStringLiteral("宁波海天进出口公司"))},
        {QStringLiteral("供应商资料一览表"), list(QStringLiteral("b_supply"), QString())},
        {QStringLiteral("商品资料一览表"), list(QStringLiteral("b_materiel"), QString())},
        {QStringLiteral("其它公司资料一览表"), list(QStringLiteral("b_othercompany"), QString())},
        {QStringLiteral("其它资料一览表"), list(QStringLiteral("b_other"), QString())},
        {QStringLiteral("权限设置"), list(QStringLiteral("b_user"), QStringLiteral("admin"))},
        {QStringLiteral("采购合同"),
         Caller{QStringLiteral("select * from v_CG_Stock where b_id=:key"),
                QStringLiteral("SELECT * from CG_StockSub where Father=:key order by serial_number"), companySql,
                QStringLiteral("CG202611-0001"), QStringLiteral("壹拾壹万壹仟肆佰玖拾元捌角")}},
        {QStringLiteral("单证管理"),
         Caller{QStringLiteral("select * from doc_document where b_id=:key"),
                QStringLiteral("SELECT * from doc_documentSub where father=:key order by serial_number"),
                QStringLiteral("SELECT * from doc_documentsub_bg where bg_father=:key order by b_number"),
                QStringLiteral("CY202612-0001"), QStringLiteral("CY202612-0001")}},
        {QStringLiteral("企业通讯录"), single(QStringLiteral("b_addresslist"), QStringLiteral("TX0001"), QStringLiteral("张伟"))},
        {QStringLiteral("员工资料"), single(QStringLiteral("b_employee"), QStringLiteral("YG0001"), QStringLiteral("陈海纳"))},
        {QStringLiteral("员工合同"), single(QStringLiteral("b_employee"), QStringLiteral("YG0001"), QStringLiteral("2026-03-31"))},
        {QStringLiteral("公司通讯录一览表"), list(QStringLiteral("b_addresslist"), QStringLiteral("绍兴华纺针织有限公司"))},
        {QStringLiteral("员工资料一览表"), list(QStringLiteral("b_employee"), QStringLiteral("陈海纳"))},
    };
}

// The price search hands the price list of the source a template is for; a
// statistics window the statement of the grouping a template is for, built
// as the window builds it.
std::optional<Caller> callerFor(Vel::SqlConnection *connection, const QString &module, const QString &title)
{
    // Handled first, because this module has one name for three sources and only the title tells
    // them apart. A price template with another title has no caller until it is entered here.
    if (module == QStringLiteral("价格查询")) {
        static const QHash<QString, std::pair<QString, QString>> sources{
            {QStringLiteral("外销报价价格表"), {QStringLiteral("v_tj_quotesp"), QStringLiteral("BJ202611-0001")}},
            {QStringLiteral("外销合同价格表"), {QStringLiteral("v_tj_wxsp"), QStringLiteral("HT202611-0001")}},
            {QStringLiteral("采购合同价格表"), {QStringLiteral("v_tj_cgsp"), QStringLiteral("CG202611-0001")}}};
        if (!sources.contains(title))
            return std::nullopt;
        const auto [view, expected] = sources.value(title);
        const QString sql = QStringLiteral("select * from %1 where father<>:key order by father").arg(view);
        return Caller{sql, sql, sql, QString(), expected};
    }
    // A title found in s_reporttitle is taken as a statistics report before the module is looked
    // up, so it wins over an entry of callers().
    Vel::SqlQuery q(connection);
    q.setSql(QStringLiteral("select group_table, group_caption from s_reporttitle where reporttitle=:title"));
    q.paramByName(QStringLiteral("title")).setString(title);
    q.open();
    if (!q.isEmpty()) {
        // Built without conditions, so the statement covers the whole table of the grouping. It
        // arrives as lines and is joined with line breaks, which keeps the words at the line ends
        // apart.
        const StatisticsQuery::Statement statement =
            StatisticsQuery(connection, q.field(0).asString()).build(q.field(1).asString(), {}, {});
        const QString sql = statement.lines.join(u'\n');
        return Caller{sql, sql, sql, QString(), QString()};
    }
    const auto known = callers();
    // An unknown module gives no value instead of empty statements, which lets
    // everyTemplateHasACaller() name the template.
    if (!known.contains(module))
        return std::nullopt;
    return known.value(module);
}

void prepare(Vel::SqlQuery &query, const QString &sql, const QString &key)
{
    // The query is left without a statement, and CallerData::bind() recognises an unset query by
    // exactly that.
    if (sql.isEmpty())
        return;
    query.setSql(sql);
    // Not every statement has a key: the company row and the statistics have none, so the
    // parameter is looked for before it is set.
    if (Vel::SqlParam *param = query.findParam(QStringLiteral("key")))
        param->setString(key);
}

// A data set with the fields of the real one and at least one row, so that
// every band is laid out and every field a template names is looked up,
// also in a data set that the demo record leaves empty.
class AtLeastOneRow : public Rpt::DataSet
{
public:
    explicit AtLeastOneRow(const Rpt::DataSet &real)
        : m_real(real)
    {
    }
    QStringList fieldNames() const override { return m_real.fieldNames(); }
    // An empty data set counts as one row; one with three rows still has three.
    int rowCount() const override { return qMax(1, m_real.rowCount()); }
    QVariant value(int row, int field) const override
    {
        // Rows beyond the real ones read as null, and the real data set is never asked for a row
        // it does not have.
        return row < m_real.rowCount() ? m_real.value(row, field) : QVariant();
    }

private:
    // Only a reference, so the wrapped data set has to outlive this one.
    const Rpt::DataSet &m_real;
};

// A caller's queries as its window prepares them, with the company row,
// read as the report centre reads them and bound to a report under the
// four data-set names; padded puts at least one row in each.
class CallerData
{
public:
    CallerData(Vel::SqlConnection *connection, const Caller &caller)
        : m_company(connection)
        , m_master(connection)
        , m_detail(connection)
        , m_sheet(connection)
    {
        // The statements are only set here. They run in bind(), where the company is opened and
        // the sources are refreshed.
        prepare(m_company, companySql, QString());
        prepare(m_master, caller.master, caller.key);
        prepare(m_detail, caller.detail, caller.key);
        prepare(m_sheet, caller.sheet, caller.key);
        // The sources are given the addresses of member queries and use them later in bind(), so
        // the object has to stay where it was built. Their order, master, detail, sheet, is the
        // one bind() relies on.
        for (Vel::SqlQuery *query : {&m_master, &m_detail, &m_sheet})
            m_sources.push_back(std::make_unique<ReportSource>(query, connection));
    }

    // The report receives plain pointers to data sets owned here, so this object must live until
    // the report has been prepared.
    void bind(Rpt::Report &report, bool padded)
    {
        m_company.open();
        add(report, "Company", std::make_unique<Rpt::QueryDataSet>(&m_company), padded);
        // Names, queries and sources are matched by index; a change of order in one of them has to
        // be made in all three.
        const char *const names[] = {"Master", "Detail", "Sheet"};
        const Vel::SqlQuery *queries[] = {&m_master, &m_detail, &m_sheet};
        for (std::size_t i = 0; i < m_sources.size(); ++i) {
            // A query the caller left unset is not bound at all, so the report does not know a
            // data set of that name.
            if (queries[i]->sql().isEmpty())
                continue;
            // The rows have to be read first, because the data set built on the next line refers
            // to them.
            m_sources[i]->refresh();
            add(report, names[i], std::make_unique<Rpt::ResultDataSet>(&m_sources[i]->rows()), padded);
        }
    }

private:
    void add(Rpt::Report &report, const char *name, std::unique_ptr<Rpt::DataSet> real, bool padded)
    {
        // Both lists hold pointers, so the data sets stay at their address when a list grows and
        // the wrapper's reference remains valid.
        m_real.push_back(std::move(real));
        m_padded.push_back(std::make_unique<AtLeastOneRow>(*m_real.back()));
        report.setDataSet(QLatin1String(name), padded ? static_cast<Rpt::DataSet *>(m_padded.back().get())
                                                       : m_real.back().get());
    }

    // The order of the members matters on destruction, which runs backwards: the wrappers go
    // before the data sets they refer to, those before the sources, and the queries last.
    Vel::SqlQuery m_company, m_master, m_detail, m_sheet;
    std::vector<std::unique_ptr<ReportSource>> m_sources;
    std::vector<std::unique_ptr<Rpt::DataSet>> m_real;
    std::vector<std::unique_ptr<AtLeastOneRow>> m_padded;
};

// The row is the template's place within its module, counted from 0 by b_ReportOrder.
// forEachTemplate() and papers() count in the same order, so their row numbers fit here.
QByteArray templateContent(Vel::SqlConnection *connection, const QString &module, int row)
{
    Vel::SqlQuery q(connection);
    q.setSql(QStringLiteral("select b_ReportContent from s_report where b_ChineseName=:module order by b_ReportOrder"));
    q.paramByName(QStringLiteral("module")).setString(module);
    q.open();
    // Counts the row down while moving on: row 0 stays on the first record, row 2 moves twice. The
    // end of the data stops the loop as well.
    for (q.first(); row > 0 && !q.eof(); --row)
        q.next();
    return q.field(0).value().toByteArray();
}

} // namespace

// Every template delivered with the database is laid out against the demo
// data the way its module's window hands them over: no expression error,
// the own company and the record on the page.
class TestDeliveredReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
        m_db->makeCurrent();
        // Kept for the later tests, which look for this text on the printed pages.
        m_company = ensureOwnCompany(*m_db);
        m_conn = std::make_unique<Vel::SqlConnection>();
        m_conn->setConnectionString(m_db->connectionString());
        m_conn->open();
        // Done before any template is laid out, because the engine refuses an expression with a
        // function it does not know.
        TMyFunctionLibrary::registerFunctions();
    }

    void everyTemplateHasACaller()
    {
        Vel::SqlQuery q(m_conn.get());
        q.setSql(QStringLiteral("select b_ChineseName, b_ReportTitle from s_report"));
        q.open();
        // Without templates the loop would check nothing and the test would pass.
        QVERIFY(q.recordCount() > 0);
        for (q.first(); !q.eof(); q.next()) {
            const QString module = q.field(0).asString(), title = q.field(1).asString();
            QVERIFY2(callerFor(m_conn.get(), module, title), qPrintable(module + u'/' + title));
        }
    }

    void templates_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        forEachTemplate([](const QString &module, int row, const QString &title) {
            QTest::newRow(qPrintable(module + u'/' + title)) << module << row << title;
        });
    }

    // Every field a template names is a column of the data set its module
    // hands over, on this backend, whether or not the demo record has rows.
    void fieldsExist_data() { templates_data(); }

    void fieldsExist()
    {
        QFETCH(QString, module);
        QFETCH(int, row);
        QFETCH(QString, title);
        // Falls back to a caller without statements when none is known. The missing caller itself
        // is reported by everyTemplateHasACaller().
        CallerData data(m_conn.get(), callerFor(m_conn.get(), module, title).value_or(Caller{}));
        Rpt::Report report;
        report.load(templateContent(m_conn.get(), module, row));
        // Padded, because a band without rows would not be evaluated and a wrong field name in it
        // would go unnoticed.
        data.bind(report, true);
        try {
            QVERIFY(!report.prepare().pages.isEmpty());
        } catch (const Rpt::ReportError &e) {
            // Turns the engine's message into the reason of the failure, which then names the
            // expression concerned and not just an exception.
            QFAIL(qPrintable(e.message()));
        }
    }

    // The trade papers as PDF: their totals and amounts in words, read back
    // from the file. The purchase contract's supplier keeps the bank on its
    // bank page only, so the first account there is printed.
    void papers_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("customs invoice")
            << QStringLiteral("单证管理") << QStringLiteral("报关发票")
            << QStringList{QStringLiteral("合计 TOTAL"), QStringLiteral("15,024.00"), QStringLiteral("3,000"),
                           QStringLiteral("SAY TOTAL USD FIFTEEN THOUSAND AND TWENTY FOUR ONLY.")};
        QTest::newRow("commercial invoice")
            << QStringLiteral("单证管理") << QStringLiteral("商业发票")
            << QStringList{QStringLiteral("3,000 USD"), QStringLiteral("15,024.00"),
                           QStringLiteral("SAY TOTAL USD FIFTEEN THOUSAND AND TWENTY FOUR ONLY.")};
        // The amount in words stands for 111,490.80. Bank and account must come from the
        // supplier's bank page, since papers() empties them in the supplier record first.
        QTest::newRow("purchase contract")
            << QStringLiteral("采购合同") << QStringLiteral("采购合同")
            << QStringList{QStringLiteral("开户银行：中国银行绍兴分行"), QStringLiteral("帐号：3566 0100 1234 5678"),
                           QStringLiteral("壹拾壹万壹仟肆佰玖拾元捌角")};
        QTest::newRow("product card: a volume keeps its four places")
            << QStringLiteral("产品管理") << QStringLiteral("产品资料卡") << QStringList{QStringLiteral("单箱体积 0.0431")};
        QTest::newRow("quotation") << QStringLiteral("外销报价") << QStringLiteral("外销报价单")
                                   << QStringList{QStringLiteral("SAY TOTAL USD")};
    }

    void papers()
    {
        QFETCH(QString, module);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        Vel::SqlQuery bankless(m_conn.get());
        bankless.setSql(QStringLiteral("update b_supply set B_Bank=:bank, b_bankaccount=:account where b_id='GYS00001'"));
        bankless.paramByName(QStringLiteral("bank")).setString(QString());
        bankless.paramByName(QStringLiteral("account")).setString(QString());
        bankless.execSql();
        // Puts the supplier's bank back however the test ends, also when a check returns early. It
        // reuses the same statement with the old values, so the query has to be declared before
        // the guard.
        const auto restore = qScopeGuard([&bankless] {
            bankless.paramByName(QStringLiteral("bank")).setString(QStringLiteral("中国银行绍兴分行"));
            bankless.paramByName(QStringLiteral("account")).setString(QStringLiteral("3566 0100 1234 5678"));
            bankless.execSql();
        });
        Vel::SqlQuery rows(m_conn.get());
        rows.setSql(QStringLiteral("select b_ReportTitle from s_report where b_ChineseName=:m order by b_ReportOrder"));
        rows.paramByName(QStringLiteral("m")).setString(module);
        rows.open();
        // Counts the records before the wanted title, which gives the row that templateContent()
        // expects.
        int row = 0;
        for (rows.first(); !rows.eof() && rows.field(0).asString() != title; rows.next())
            ++row;
        // At the end of the data the title was not found, and the row would point past the
        // module's templates.
        QVERIFY(!rows.eof());

        CallerData data(m_conn.get(), callers().value(module));
        Rpt::Report report;
        report.load(templateContent(m_conn.get(), module, row));
        // Not padded: this test compares real values, and an added empty row could only disturb
        // the totals and texts.
        data.bind(report, false);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("paper.pdf"));
        Rpt::ReportExport::toPdf(report.prepare(), pdf);
        QProcess text;
        // Needs the pdftotext program on the search path. The final "-" sends the text to standard
        // output, where it is read below; if the program cannot be started, waitForFinished()
        // returns false and the test fails.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        // One blank between words, whatever the layout put between cells.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString &e : std::as_const(expected))
            QVERIFY2(printed.contains(e), qPrintable(e + u'\n' + printed));
    }

    void templates()
    {
        QFETCH(QString, module);
        QFETCH(int, row);
        QFETCH(QString, title);
        const Caller caller = callerFor(m_conn.get(), module, title).value_or(Caller{});
        const Preview shown = preview(module, row, caller);
        QVERIFY2(shown.error.isEmpty(), qPrintable(shown.error));
        QVERIFY(shown.pages >= 1);
        QVERIFY2(shown.text.contains(m_company), qPrintable(shown.text));
        QVERIFY(!shown.text.contains(QStringLiteral("不应打印的公司")));
        // Callers without an expected text are checked only for opening without an error and for
        // the company.
        if (!caller.expected.isEmpty())
            QVERIFY2(shown.text.contains(caller.expected), qPrintable(shown.text));
    }

    // Every paper of a record previews on a record just created and saved
    // with nothing but its number: no lines, no customs lines, no costs,
    // every number and total NULL. Totals stay empty, their words too.
    void freshRecords_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("table");
        // The tables to insert into, which can differ from what callers() reads: quotations and
        // purchases are read through views. Modules missing here, such as the lists and the
        // company settings, get no test on a fresh record.
        const QHash<QString, QString> tables{
            {QStringLiteral("客户资料"), QStringLiteral("b_customer")},
            {QStringLiteral("供应商"), QStringLiteral("b_supply")},
            {QStringLiteral("其它公司"), QStringLiteral("b_othercompany")},
            {QStringLiteral("产品管理"), QStringLiteral("b_materiel")},
            {QStringLiteral("数据字典"), QStringLiteral("b_other")},
            {QStringLiteral("外销报价"), QStringLiteral("WX_Quote")},
            {QStringLiteral("外销合同"), QStringLiteral("WX_SalesConfirm")},
            {QStringLiteral("采购合同"), QStringLiteral("CG_Stock")},
            {QStringLiteral("单证管理"), QStringLiteral("doc_document")},
            {QStringLiteral("企业通讯录"), QStringLiteral("b_addresslist")},
            {QStringLiteral("员工资料"), QStringLiteral("b_employee")},
            {QStringLiteral("员工合同"), QStringLiteral("b_employee")},
        };
        forEachTemplate([&tables](const QString &module, int row, const QString &title) {
            if (tables.contains(module))
                QTest::newRow(qPrintable(module + u'/' + title)) << module << row << tables.value(module);
        });
    }

    void freshRecords()
    {
        QFETCH(QString, module);
        QFETCH(int, row);
        QFETCH(QString, table);
        const QString key = QStringLiteral("NEW-0001");
        Vel::SqlQuery write(m_conn.get());
        write.setSql(QStringLiteral("insert into %1 (b_id) values (:key)").arg(table));
        write.paramByName(QStringLiteral("key")).setString(key);
        write.execSql();
        // The same key is used in each case, and several cases insert into the same table. Without
        // this deletion the next of them would meet a record that already exists, and lists tested
        // later would show it.
        const auto remove = qScopeGuard([&] {
            write.setSql(QStringLiteral("delete from %1 where b_id=:key").arg(table));
            write.paramByName(QStringLiteral("key")).setString(key);
            write.execSql();
        });
        // The statements stay those of the module; only the key is exchanged, so they find the new
        // record in place of the demo record.
        Caller caller = callers().value(module);
        caller.key = key;
        const Preview shown = preview(module, row, caller);
        QVERIFY2(shown.error.isEmpty(), qPrintable(shown.error));
        QVERIFY(shown.pages >= 1);
        QVERIFY2(shown.text.contains(m_company), qPrintable(shown.text));
        // Amounts in words must not appear for a total that is NULL. Neither the English opening
        // nor the Chinese words for zero may be printed.
        QVERIFY2(!shown.text.contains(QStringLiteral("SAY TOTAL USD")), qPrintable(shown.text));
        QVERIFY2(!shown.text.contains(QStringLiteral("零元整")), qPrintable(shown.text));
    }

private:
    // Every delivered template: its module, its row in the module's list
    // and its title.
    void forEachTemplate(const std::function<void(const QString &, int, const QString &)> &visit)
    {
        Vel::SqlQuery q(m_conn.get());
        q.setSql(QStringLiteral("select b_ChineseName, b_ReportTitle from s_report order by b_ChineseName, b_ReportOrder"));
        q.open();
        QString module;
        int row = 0;
        for (q.first(); !q.eof(); q.next()) {
            // Starts again at 0 when the module changes: modules A, A, B give rows 0, 1, 0. The
            // comparison needs the previous module, so the assignment has to come after it, and
            // the sorting by module keeps its templates together.
            row = q.field(0).asString() == module ? row + 1 : 0;
            module = q.field(0).asString();
            visit(module, row, q.field(1).asString());
        }
    }

    // What the report window's preview of a module's template shows: its
    // pages, or the message shown in place of it.
    struct Preview
    {
        int pages = 0;
        QString text;
        QString error;
    };

    Preview preview(const QString &module, int row, const Caller &caller)
    {
        // Prepared but not opened; running them is left to the window. Declared before it, they
        // also outlive it.
        Vel::SqlQuery master(m_conn.get()), detail(m_conn.get()), sheet(m_conn.get());
        prepare(master, caller.master, caller.key);
        prepare(detail, caller.detail, caller.key);
        prepare(sheet, caller.sheet, caller.key);
        TReportSelect window(nullptr, module, &master, &detail, &sheet);
        // Selects the template in the window's list, which has to be in the order of b_ReportOrder
        // for the row to fit.
        window.findChild<QTableWidget *>(QStringLiteral("vGrid"))->setCurrentCell(row, 0);

        Preview result;
        DialogService::reset();
        // Queued before the click, because the preview is shown while the click is handled. The
        // step copies the pages into the result, as the dialog may be gone once the click returns.
        DialogService::queueDialog([&](QDialog *d) {
            // Some other dialog leaves the result at 0 pages, which the callers' check for at
            // least one page then reports.
            if (auto *preview = qobject_cast<Rpt::ReportPreview *>(d)) {
                result.pages = int(preview->report().pages.size());
                for (const Rpt::Page &p : preview->report().pages)
                    for (const Rpt::PageItem &i : p.items)
                        result.text += i.text + u'\n';
            }
            // Closes whatever dialog was opened, so that the click can return.
            d->accept();
        });
        window.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        const auto shown = DialogService::takeShown();
        // Success is exactly one dialog and no message. In any other case the texts shown become
        // the error, and the added remark keeps it from being empty when nothing was shown at all.
        if (shown.size() != 1 || shown.first().kind != DialogService::Kind::Dialog) {
            for (const auto &s : shown)
                result.error += s.text + u'\n';
            result.error += QStringLiteral("（预览未打开）");
        }
        return result;
    }

    // Declared first, so it is set up before the database and the connection and destroyed after
    // them. The connection in turn goes before the database it is connected to.
    TestIsolation m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Vel::SqlConnection> m_conn;
    QString m_company;
};

// The report window and its preview are widgets, so the tests need a full QApplication.
QTEST_MAIN(TestDeliveredReports)
#include "tst_deliveredreports.moc"
