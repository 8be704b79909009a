/*
 * Tests the factories that turn a table name into a record object, first over a small local list
 * of kinds, then through the create functions that four plug-in libraries export. The early tests
 * also follow the data module each factory brings along, which the global DMObj points to while
 * that factory is the newest. The last two go through KV_FunLib::OpenMasterRecord instead and
 * judge it by the messages it shows. Database and isolation are set up once; init() makes the
 * database current and resets the dialog service before each test row, so a message count belongs
 * to that row alone.
 */
#include "TestRecord.h"

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <framework/data/KV_FunLib.h>
#include <framework/data/TDMObj.h>
#include <framework/records/TAdapter.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/AbstractOperationError.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QtTest>

namespace {

// The second entry is listed without a maker: asking for it has to give null, just as for a name
// that is not listed.
constexpr TAdapter::Kind testKinds[] = {
    {"T_RECORD", &TAdapter::make<TestRecord>},
    {"T_LATER", nullptr},
};

using CreateExport = IRecordInterFace *(*)(QApplication *, QScreen *);

// A new factory from a plug-in's create export.
std::unique_ptr<IRecordInterFace> pluginFactory(const QString &library, const char *entry)
{
    Vel::LibraryLoader loader(library);
    // The library must stay loaded after the loader goes out of scope, because the returned
    // factory's virtual functions, its destructor included, live in it.
    loader.keepLoaded();
    const auto create = loader.entry<CreateExport>(entry);
    // A library or export that cannot be found ends in an exception with the loader's own text,
    // not in a call through a null pointer.
    if (!create)
        throw Vel::VelmoraError(library + QStringLiteral(": ") + loader.errorString());
    return std::unique_ptr<IRecordInterFace>(create(qApp, nullptr));
}

} // namespace

class tst_Adapter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void matchesTableNamesInAnyCase_data();
    void matchesTableNamesInAnyCase();
    void everyCreateMakesANewDataModule();
    void factoryLeavesRecordOperationsAbstract_data();
    void factoryLeavesRecordOperationsAbstract();
    void factoryNamesItself();
    void pluginKinds_data();
    void pluginKinds();
    void pluginExportsGiveDistinctFactories();
    void pluginObjectWithoutItsForm_data();
    void pluginObjectWithoutItsForm();
    void openMasterRecordWithoutKindDoesNothing();
    void openMasterRecordOfADisabledModuleIsRefused();

private:
    // Declared before the database, so it is destroyed after it.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_Adapter::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db);
}

void tst_Adapter::init()
{
    m_db->makeCurrent();
    Vel::DialogService::reset();
}

void tst_Adapter::matchesTableNamesInAnyCase_data()
{
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<bool>("made");
    QTest::newRow("lower") << "t_record" << true;
    QTest::newRow("mixed") << "T_Record" << true;
    QTest::newRow("upper") << "T_RECORD" << true;
    // Begins with a listed name, so a match on the prefix alone would wrongly make a record here.
    QTest::newRow("longer name") << "T_RECORDSUB" << false;
    QTest::newRow("kind not built yet") << "t_later" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Adapter::matchesTableNamesInAnyCase()
{
    QFETCH(QString, tableName);
    QFETCH(bool, made);
    const std::unique_ptr<TAdapter> factory(TAdapter::create(testKinds));
    IRecordInterFace *record = factory->CreateRecordObject(tableName);
    QCOMPARE(record != nullptr, made);
    // Being non-null is not enough; the object must also be of the class that the list names for
    // this table.
    if (made)
        QVERIFY(dynamic_cast<TestRecord *>(record));
}

void tst_Adapter::everyCreateMakesANewDataModule()
{
    std::unique_ptr<TAdapter> first(TAdapter::create(testKinds));
    // Creating a factory leaves its data module in DMObj. A plain pointer keeps hold of this one
    // for comparison once DMObj has moved on.
    TDMObj *firstModule = DMObj;
    auto *early = static_cast<TestRecord *>(first->CreateRecordObject(QStringLiteral("t_record")));
    QCOMPARE(early->DataModule.data(), firstModule);

    std::unique_ptr<TAdapter> second(TAdapter::create(testKinds));
    QVERIFY(second != first);
    QVERIFY(DMObj != firstModule);
    // The second factory changed DMObj, but a record made earlier keeps the module it was given,
    // and its scratch query still runs on that module's connection.
    QCOMPARE(early->DataModule.data(), firstModule);
    QCOMPARE(early->dataModule()->q_tmp->connection(), firstModule->ADOConnection);

    // An object made now by the older factory still takes that factory's module.
    auto *late = static_cast<TestRecord *>(first->CreateRecordObject(QStringLiteral("t_record")));
    // DMObj is the second factory's module at this point, so this fails if record creation reads
    // the global instead of asking its own factory.
    QCOMPARE(late->DataModule.data(), firstModule);

    // The younger factory goes: the older one's objects keep working, and
    // the module's current data module is the older one again.
    second.reset();
    QCOMPARE(DMObj.data(), firstModule);
    QCOMPARE(late->dataModule(), firstModule);
    // Destroying the younger factory must not close the connection that the older one's records
    // use.
    QVERIFY(late->dataModule()->ADOConnection->isOpen());

    first.reset();
    // With the last factory gone there is no module to fall back on, and DMObj reads null.
    QVERIFY(DMObj.isNull());
}

void tst_Adapter::factoryLeavesRecordOperationsAbstract_data()
{
    QTest::addColumn<QString>("operation");
    // Each name serves both as the key into the table of calls and as the operation name expected
    // in the error, so the spelling must match the method exactly.
    for (const char *name : {"NewRecord", "LoadRecord", "SaveNewRecord", "UpdateRecord", "NewDocument",
                             "EditDocument", "DeleteDocument", "DeleteReadDocument"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Adapter::factoryLeavesRecordOperationsAbstract()
{
    QFETCH(QString, operation);
    const std::unique_ptr<IRecordInterFace> factory(TAdapter::create(testKinds));
    const QString id = QStringLiteral("R1");
    // The lambdas hold factory and id by reference and run only inside this function, while both
    // are alive. A name missing here would yield an empty std::function, whose call throws
    // std::bad_function_call, not the expected error.
    const QHash<QString, std::function<void()>> calls{
        {QStringLiteral("NewRecord"), [&] { factory->NewRecord(id, id); }},
        {QStringLiteral("LoadRecord"), [&] { factory->LoadRecord(id); }},
        {QStringLiteral("SaveNewRecord"), [&] { factory->SaveNewRecord(); }},
        {QStringLiteral("UpdateRecord"), [&] { factory->UpdateRecord(id); }},
        {QStringLiteral("NewDocument"), [&] { factory->NewDocument(id, id); }},
        {QStringLiteral("EditDocument"), [&] { factory->EditDocument(id); }},
        {QStringLiteral("DeleteDocument"), [&] { factory->DeleteDocument(id); }},
        {QStringLiteral("DeleteReadDocument"), [&] { factory->DeleteReadDocument(id, 1); }},
    };
    try {
        calls.value(operation)();
        QFAIL("no abstract-operation error");
    } catch (const Vel::AbstractOperationError &e) {
        // The operation is checked as a field of its own and again inside the message, so that a
        // reader of the message alone also learns which call failed.
        QCOMPARE(e.operation(), operation);
        QVERIFY(e.message().contains(operation));
    }
}

void tst_Adapter::factoryNamesItself()
{
    const std::unique_ptr<IRecordInterFace> factory(TAdapter::create(testKinds));
    factory->ShowIdentity();
    // The text goes through the dialog service, so the test can read it back without a window
    // waiting for a click.
    const auto shown = Vel::DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("in Tinterfaceobj"));
}

// Which kinds each plug-in answers today; a row turns true when its kind lands.
void tst_Adapter::pluginKinds_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<bool>("present");

    // The row name joins library and table, so a failure shows which plug-in gave the wrong
    // answer.
    const auto row = [](const char *library, const char *entry, const char *table, bool present) {
        QTest::addRow("%s %s", library, table) << QString::fromLatin1(library) << QByteArray(entry)
                                               << QString::fromLatin1(table) << present;
    };
    row("Quotaline", "CreateWXObj", "wx_quote", true);
    row("Quotaline", "CreateWXObj", "Wx_SalesConfirm", true);
    row("Quotaline", "CreateWXObj", "v_wx_samplemain", true);
    // Contains wx_quote but is a different table, so nothing may be made for it.
    row("Quotaline", "CreateWXObj", "WX_QUOTESUB", false);
    row("Shipscribe", "CreateDocobj", "doc_document", true);
    row("Buyledger", "CreateCGObj", "cg_stock", true);
    row("Rosterkeep", "CreateObj", "b_customer", true);
    row("Rosterkeep", "CreateObj", "b_supply", true);
    row("Rosterkeep", "CreateObj", "b_materiel", true);
    row("Rosterkeep", "CreateObj", "b_other", true);
    row("Rosterkeep", "CreateObj", "b_addresslist", true);
    row("Rosterkeep", "CreateObj", "b_othercompany", true);
    row("Rosterkeep", "CreateObj", "b_setcompany", true);
    row("Rosterkeep", "CreateObj", "b_employee", true);
    row("Rosterkeep", "CreateObj", "b_user", true);
    // Quotaline answers this table; Rosterkeep must not, so each plug-in is held to its own kinds.
    row("Rosterkeep", "CreateObj", "wx_quote", false);
}

void tst_Adapter::pluginKinds()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, entry);
    QFETCH(QString, tableName);
    QFETCH(bool, present);
    const auto factory = pluginFactory(library, entry.constData());
    // Only the presence of an object is compared, not its class, which lives in the plug-in.
    QCOMPARE(factory->CreateRecordObject(tableName) != nullptr, present);
}

void tst_Adapter::pluginExportsGiveDistinctFactories()
{
    // Both factories are alive at once, so different addresses prove different objects. Had the
    // first been freed, the second could have landed on the same address.
    const auto first = pluginFactory(QStringLiteral("Quotaline"), "CreateWXObj");
    const auto second = pluginFactory(QStringLiteral("Quotaline"), "CreateWXObj");
    QVERIFY(first && second && first != second);
    // The exception type is shared across libraries, so a caller can catch it.
    QVERIFY_THROWS_EXCEPTION(Vel::AbstractOperationError, second->NewDocument(QString(), QStringLiteral("1")));
}

void tst_Adapter::pluginObjectWithoutItsForm_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("operation");

    const auto row = [](const char *library, const char *entry, const char *table, const char *operation) {
        QTest::addRow("%s %s", table, operation) << QString::fromLatin1(library) << QByteArray(entry)
                                                 << QString::fromLatin1(table) << QString::fromLatin1(operation);
    };
    // Three operations on one kind from each of the four libraries give twelve rows.
    for (const char *operation : {"LoadRecord", "SaveNewRecord", "UpdateRecord"}) {
        row("Rosterkeep", "CreateObj", "b_customer", operation);
        row("Quotaline", "CreateWXObj", "wx_quote", operation);
        row("Buyledger", "CreateCGObj", "cg_stock", operation);
        row("Shipscribe", "CreateDocobj", "doc_document", operation);
    }
}

// A factory's record object has no form and so no table: loading or saving
// through it says so in one sentence, before any statement is built.
void tst_Adapter::pluginObjectWithoutItsForm()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, entry);
    QFETCH(QString, tableName);
    QFETCH(QString, operation);

    const std::unique_ptr<IRecordInterFace> factory = pluginFactory(library, entry.constData());
    IRecordInterFace *record = factory->CreateRecordObject(tableName);
    QVERIFY(record);
    const QString id = QStringLiteral("R1");
    const QHash<QString, std::function<void()>> calls{
        {QStringLiteral("LoadRecord"), [&] { record->LoadRecord(id); }},
        {QStringLiteral("SaveNewRecord"), [&] { record->SaveNewRecord(); }},
        {QStringLiteral("UpdateRecord"), [&] { record->UpdateRecord(id); }},
    };
    try {
        calls.value(operation)();
        QFAIL("no refusal");
    } catch (const Vel::DatabaseError &e) {
        QFAIL(qPrintable(QStringLiteral("went to the database: ") + e.message()));
    } catch (const Vel::VelmoraError &e) {
        QCOMPARE(e.message(), QStringLiteral("这个记录对象不属于任何记录窗体，不知道记录在哪个表中，无法读取或保存。"));
    }
    // The refusal travels as an exception alone; showing it is left to the caller.
    QVERIFY(Vel::DialogService::takeShown().isEmpty());
}

void tst_Adapter::openMasterRecordWithoutKindDoesNothing()
{
    // Owns the data module created next, which therefore goes away when the test returns.
    QObject owner;
    CreateDataModule(&owner);
    KV_FunLib::OpenMasterRecord(QStringLiteral("no_such_table"), QStringLiteral("C001"));
    // A table without a kind is passed over quietly: no exception and no message.
    QVERIFY(Vel::DialogService::shown().isEmpty());
}

void tst_Adapter::openMasterRecordOfADisabledModuleIsRefused()
{
    QObject owner;
    CreateDataModule(&owner);
    SqlFixture sql(*m_db);
    // One permission row sets the level of module b_customer to disabled for the user clerk. The
    // level is bound as a parameter, while the other values stand in the statement.
    sql.exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                            " values ('clerk', 1, 'clerk', 'b_customer', :level)"),
             {QStringLiteral("禁用")});
    // The permission row applies to clerk, so the session has to carry that user before the record
    // is opened.
    Vel::Session::instance().setUserId(QStringLiteral("clerk"));
    // A form that opened would wait for an answer that is never given.
    KV_FunLib::OpenMasterRecord(QStringLiteral("b_customer"), QStringLiteral("C001"));
    // Session and permission row are cleared before the first check, because a failing QCOMPARE
    // returns at once and would leave both behind for later tests.
    Vel::Session::instance().clear();
    sql.exec(QStringLiteral("delete from b_user_qx where userid='clerk'"));
    const QList<Vel::DialogService::Shown> shown = Vel::DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, Vel::DialogService::Kind::Information);
    // The message must name the module by its Chinese caption; the table name b_customer alone
    // would not do.
    QVERIFY2(shown.first().text.contains(QStringLiteral("客户资料")), qPrintable(shown.first().text));
}

QTEST_MAIN(tst_Adapter)
#include "tst_adapter.moc"
