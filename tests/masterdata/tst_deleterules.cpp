/*
 * Deletes product, supplier and partner records and checks three results together: the message
 * shown, whether the row is still stored, and the number of log entries. One data table drives one
 * test body; each data row names a record, optional SQL that sets up its references, and the
 * refusal expected. Qt Test calls init() and cleanup() around each data row, so every deletion
 * meets a new database.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/Rosterkeep.h>

#include <framework/records/IRecordInterFace.h>

#include <QApplication>

using namespace FormTest;
using Vel::DialogService;

// A master record that a document still names cannot be deleted: the
// document would lose what it describes. Each kind is asked through the
// factory, as the list window asks it.
class tst_DeleteRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedWhileADocumentNamesTheRecord_data();
    void refusedWhileADocumentNamesTheRecord();

private:
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_DeleteRules::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_DeleteRules::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    // Neither the factory nor the record is handed m_db, so it has to be current before the test
    // body asks for a deletion.
    m_db->makeCurrent();
    DialogService::reset();
}

void tst_DeleteRules::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_db.reset();
}

void tst_DeleteRules::refusedWhileADocumentNamesTheRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("arrange"); // statements naming the record as :p
    QTest::addColumn<QString>("refusal");     // empty: the delete goes through

    const QString product = QStringLiteral("该商品已被外销报价、外销合同、样品、采购合同或出运单据使用，不能删除!");
    const QString supplier = QStringLiteral("该供应商已被商品或采购合同使用，不能删除!");
    // Frees a supplier from its products: run for GYS00002, each product with that main supplier
    // moves to GYS00004, which no row below deletes.
    const QString elsewhereMainSupplier = QStringLiteral(
        "update b_materiel set b_mainsupplyid='GYS00004' where b_mainsupplyid=:p");

    // CP000100 can be deleted as the database comes. The later rows reuse it with one inserted
    // line each, so that line alone explains their refusal.
    QTest::newRow("product unused") << "B_MATERIEL" << "CP000100" << QStringList() << QString();
    QTest::newRow("product on demo documents") << "B_MATERIEL" << "CP000001" << QStringList() << product;
    // The stored-row check also searches for cp000001 and expects to count 1, so the database
    // itself must match b_id regardless of letter case.
    QTest::newRow("product id in other letter case") << "B_MATERIEL" << "cp000001" << QStringList() << product;
    QTest::newRow("product on a quotation line")
        << "B_MATERIEL" << "CP000100"
        << QStringList{"insert into WX_QuoteSub (father, serial_number, mx_wlid) values ('BJ1', 1, :p)"} << product;
    QTest::newRow("product on a sales contract line")
        << "B_MATERIEL" << "CP000100"
        << QStringList{"insert into WX_SalesConfirmSub (father, serial_number, mx_wlid) values ('HT1', 1, :p)"}
        << product;
    QTest::newRow("product on a sample line")
        << "B_MATERIEL" << "CP000100"
        << QStringList{"insert into WX_SampleSub (Father, serial_number, GoodsID) values ('YP1', 1, :p)"} << product;
    QTest::newRow("product on a purchase line")
        << "B_MATERIEL" << "CP000100"
        << QStringList{"insert into CG_StockSub (father, serial_number, mx_wlid) values ('CG1', 1, :p)"} << product;
    QTest::newRow("product on a shipping line")
        << "B_MATERIEL" << "CP000100"
        << QStringList{"insert into doc_documentSub (father, serial_number, mx_wlid) values ('CY1', 1, :p)"} << product;

    QTest::newRow("supplier used by nothing")
        << "B_SUPPLY" << "GYS00002" << QStringList{elsewhereMainSupplier} << QString();
    QTest::newRow("supplier is a product's main supplier")
        << "B_SUPPLY" << "GYS00003" << QStringList() << supplier;
    QTest::newRow("supplier of a purchase contract only")
        << "B_SUPPLY" << "GYS00002"
        << QStringList{elsewhereMainSupplier, "insert into CG_Stock (B_ID, SupplyID) values ('CG1', :p)"} << supplier;
    // With its products moved away first, GYS00001 can be refused only for its purchase contracts.
    QTest::newRow("supplier of the demo purchase contracts")
        << "B_SUPPLY" << "GYS00001" << QStringList{elsewhereMainSupplier} << supplier;

    QTest::newRow("partner used by nothing") << "B_OTHERCOMPANY" << "WL00001" << QStringList() << QString();
}

void tst_DeleteRules::refusedWhileADocumentNamesTheRecord()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(QStringList, arrange);
    QFETCH(QString, refusal);
    SqlFixture sql(*m_db);
    for (const QString &statement : arrange)
        sql.exec(statement, {id});
    // A table name cannot be a bound parameter, so kind goes in as text; it is both the factory's
    // key and the table counted.
    const QString stored = QStringLiteral("select count(*) from %1 where b_id=:p").arg(kind);

    std::unique_ptr<IRecordInterFace> factory(CreateObj(qApp, nullptr));
    IRecordInterFace *record = factory->CreateRecordObject(kind);
    QVERIFY(record);
    record->DeleteDocument(id);

    const bool refused = !refusal.isEmpty();
    // Comparing the whole list also catches a surplus message. CP000001 must give the refusal
    // alone, one stored row and no log entry; unused CP000100 gives the success text, no row and
    // one log entry, which relies on s_Log starting empty.
    QCOMPARE(shownTexts(), QStringList{refused ? refusal : QStringLiteral("删除成功!")});
    QCOMPARE(sql.value(stored, {id}).toInt(), refused ? 1 : 0);
    QCOMPARE(sql.value(QStringLiteral("select count(*) from s_Log")).toInt(), refused ? 0 : 1);
}

QTEST_MAIN(tst_DeleteRules)
#include "tst_deleterules.moc"
