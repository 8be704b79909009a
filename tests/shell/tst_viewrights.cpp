/*
 * Checks that user rights govern each way to a shared list or shared column settings, here called
 * a door. doors() maps a name to a module, the right needed and a closure that tries the door; the
 * data functions turn the names into rows, and goThrough() logs the account in, runs the closure
 * and compares its Outcome with passes(). Dialogs are answered by handlers that must be queued
 * before the call that opens them. The database, session and dialog queue are shared by all rows,
 * so init() and cleanup() reset what a row may leave.
 */
#include <tests/support/FormTestSupport.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <reports/pricetrail/TPriceSearch.h>
#include <reports/tallyhouse/Ttjviewfrm.h>
#include <selection/gridcaster/Gridcaster.h>
#include <selection/pickwell/Pickwell.h>
#include <trade/quotaline/TSalesfrm.h>
#include <trade/shipscribe/TDocfrm.h>

#include <framework/data/TDMObj.h>

#include <platform/core/Session.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/windows/DialogService.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

using Vel::DialogService;

namespace {

// These texts are the values of qx_level in the database, and also what goThrough() looks for in a
// refusal and changesCaption() in a window title.
const QString full = QStringLiteral("完全");
const QString readOnly = QStringLiteral("只读");
const QString disabled = QStringLiteral("禁用");
const QString clerk = QStringLiteral("clerk");

// What a door asks of the right on its module: nothing (it serves every
// form), that the module may be opened, or the full right.
enum class Need { Nothing, Open, Full };

// What a door did: whether its command was offered, and whether its effect
// happened (a list shown and picked from, a record form opened, a setting
// written).
struct Outcome
{
    // Kept apart from the effect, so that a command which is greyed out but still works when
    // forced fails the test, as does one which is offered but does nothing.
    bool offered;
    bool happened;
};

struct Door
{
    QString module;
    Need need;
    std::function<Outcome(SqlFixture &)> run;
    // Read only by demoAccounts_data(), which leaves out doors whose form the account may not
    // change; empty when no such form matters.
    QString form = {}; // the module of the record form the door is reached from
};

// With 只读, a door that needs Open passes and one that needs Full does not; with 禁用, only
// Need::Nothing passes.
bool passes(Need need, const QString &level)
{
    return need == Need::Nothing || level == full || (level == readOnly && need == Need::Open);
}

// Presses a command as a door that forgot to ask would, enabled or not;
// answers whether it was offered.
bool forceClick(QAbstractButton *button)
{
    const bool offered = button->isEnabled();
    // click() does nothing on a disabled button, so the button is enabled first to reach the check
    // behind it. The state was read before that.
    button->setEnabled(true);
    button->click();
    return offered;
}

// A door that opens a pick list: answers whether the dialog opened.
Outcome opensList(const std::function<void()> &open)
{
    bool shown = false;
    // Queued before open(), which is expected to bring the dialog up. When open() refuses, the
    // handler is not called and shown stays false.
    DialogService::queueDialog([&shown](QDialog *dialog) {
        shown = true;
        dialog->reject();
    });
    open();
    return {shown, shown};
}

// A door to column settings every user sees: the dialog open() shows gets a
// new caption in its first row, confirmed with "确认" forced on. Answers
// whether the caption reached the database, and puts the old one back.
Outcome changesCaption(SqlFixture &sql, const std::function<void()> &open)
{
    // Gives each call its own caption, 新标题1, then 新标题2, so the count below cannot find one from an
    // earlier row.
    static int edits = 0;
    const QString caption = QStringLiteral("新标题%1").arg(++edits);
    QString old;
    bool offered = false;
    DialogService::queueDialog([&](QDialog *settings) {
        auto *rows = settings->findChild<QTableWidget *>(QStringLiteral("dxDBGrid1"));
        old = rows->item(0, 2)->text();
        rows->item(0, 2)->setText(caption);
        // forceClick() stands first so that the button is pressed even when the title says 只读; the
        // title then only decides whether the command counts as offered.
        offered = forceClick(settings->findChild<QPushButton *>(QStringLiteral("Button1")))
                  && !settings->windowTitle().contains(readOnly);
        // A successful confirmation may have closed the dialog already; one still open must be
        // closed for open() to return.
        if (settings->isVisible())
            settings->reject();
    });
    open();
    int stored = 0;
    // The caption may belong to either table, depending on the view, so both are searched and a
    // door need not say which. One row found in the first and none in the second gives stored = 1,
    // which counts as happened.
    for (const char *table : {"s_selectcolumnlib", "s_groupcollib"}) {
        const QString where = QStringLiteral(" where col_caption=:c");
        stored += sql.value(QStringLiteral("select count(*) from ") + QLatin1String(table) + where, {caption}).toInt();
        // Finds the row by the new caption, so it changes nothing when nothing was stored. The
        // values follow the order of the placeholders: :o, then :c.
        sql.exec(QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set col_caption=:o") + where, {old, caption});
    }
    return {offered, stored > 0};
}

// The form has no parent; the returned pointer owns it, and it goes when the door's closure ends.
std::unique_ptr<TSalesfrm> newContract()
{
    std::unique_ptr<TSalesfrm> form(
        TRecordForm::CreateForRecord<TSalesfrm>(nullptr, QStringLiteral("new"), QString(), QStringLiteral("#")));
    form->show();
    return form;
}

// Building the map runs no door; the closures run in goThrough(). The name is the key, so a second
// door with the same name would replace the first, and the rows come out sorted by name.
QMap<QString, Door> doors()
{
    QMap<QString, Door> all;
    all.insert(QStringLiteral("请选择客户 from a sales contract"), {QStringLiteral("b_customer"), Need::Open, [](SqlFixture &) {
                   const auto form = newContract();
                   bool listed = false;
                   DialogService::queueDialog([&listed](QDialog *dialog) {
                       dialog->findChild<QLineEdit *>(QStringLiteral("whatvalue"))->setText(QStringLiteral("C003"));
                       // Tries again until the row can be picked or the time is up, since the list
                       // need not show it right after the text is set. A failure leaves only this
                       // handler, with listed still false.
                       QTRY_VERIFY((listed = FormTest::pickListedRow(dialog, QStringLiteral("客户编号"), QStringLiteral("C003"))));
                   });
                   // Emitting the signal directly runs the edit's handler without a mouse click.
                   // The picked number must then arrive in the form, which is the effect reported
                   // below.
                   emit qobject_cast<Vel::ClickEdit *>(FormTest::edit(form.get(), QStringLiteral("CustomerID")))->buttonClicked();
                   return Outcome{listed, FormTest::text(form.get(), QStringLiteral("CustomerID")) == u"C003"};
               }, QStringLiteral("wx_salesconfirm")});
    all.insert(QStringLiteral("从报价单选择 in a sales contract"), {QStringLiteral("wx_quote"), Need::Open, [](SqlFixture &) {
                   const auto form = newContract();
                   // Set before the line is added and its button pressed, so that the pick comes
                   // from quotations, the module this door is about.
                   form->findChild<QRadioButton *>(QStringLiteral("selectfrombj"))->setChecked(true);
                   Vel::TreeList *lines = FormTest::lines(form.get());
                   FormTest::triggerMenu(lines, QStringLiteral("新增记录"));
                   bool listed = false;
                   DialogService::queueDialog([&listed](QDialog *dialog) {
                       // A failed pick leaves the dialog open; it is then rejected so that the
                       // signal below can return.
                       listed = FormTest::pickListedRow(dialog, QStringLiteral("货号"), QStringLiteral("CP000010"));
                       if (dialog->isVisible())
                           dialog->reject();
                   });
                   emit lines->columnByName(QStringLiteral("mx_wlid"))->editButtonClicked();
                   return Outcome{listed, FormTest::column(lines, QStringLiteral("mx_wlid")).contains(QStringLiteral("CP000010"))};
               }, QStringLiteral("wx_salesconfirm")});
    // The list is asked for as wx_salesconfirmsub, but the right that counts is the one on
    // wx_salesconfirm. The bare grid is enough as a target because opensList() rejects the dialog
    // without picking.
    all.insert(QStringLiteral("contract lines into a purchase contract"), {QStringLiteral("wx_salesconfirm"), Need::Open, [](SqlFixture &) {
                   Vel::TreeList grid;
                   return opensList([&grid] {
                       SelectDataParamToGrid(QStringLiteral("wx_salesconfirmsub"), &grid, QStringLiteral("wxht_cght"),
                                             QString(), QStringLiteral("请选择商品"), {});
                   });
               }});
    all.insert(QStringLiteral("products into a quotation line"), {QStringLiteral("b_materiel"), Need::Open, [](SqlFixture &) {
                   Vel::TreeList grid;
                   return opensList([&grid] {
                       TrvSelectDataParamToGrid(QStringLiteral("b_materiel"), &grid, QStringLiteral("wl_quote"), QString(),
                                                QStringLiteral("请选择商品"), {});
                   });
               }});
    // Here too the names differ: the list is b_sp, the right is that on b_materiel.
    all.insert(QStringLiteral("goods of a sample line"), {QStringLiteral("b_materiel"), Need::Open, [](SqlFixture &) {
                   Vel::TreeList grid;
                   return opensList([&grid] {
                       SelectDataParamToGrid(QStringLiteral("b_sp"), &grid, QStringLiteral("sp_sample"), QString(),
                                             QStringLiteral("请选择商品"), {});
                   });
               }});
    all.insert(QStringLiteral("factory of a purchase contract"), {QStringLiteral("b_supply"), Need::Open, [](SqlFixture &) {
                   // An empty widget will do as the form, since nothing is picked into it.
                   QWidget form;
                   return opensList([&form] {
                       TrvSelectDataToForm(QStringLiteral("b_supply"), &form, QStringLiteral("supply_cght"),
                                           QStringLiteral("g_username"), QStringLiteral("请选择工厂"));
                   });
               }});
    all.insert(QStringLiteral("forwarder of a shipping document"), {QStringLiteral("b_othercompany"), Need::Open, [](SqlFixture &) {
                   QWidget form;
                   return opensList([&form] {
                       TrvSelectDataToForm(QStringLiteral("b_othercompany"), &form, QStringLiteral("forward_cy"),
                                           QStringLiteral("g_username"), QStringLiteral("请选择货代公司"));
                   });
               }});
    all.insert(QStringLiteral("customer of the shipment picker"), {QStringLiteral("b_customer"), Need::Open, [](SqlFixture &) {
                   QWidget form;
                   return opensList([&form] {
                       SelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_typroduct"),
                                        QStringLiteral("g_username"), QStringLiteral("请选择客户"));
                   });
               }});
    // The shipment picker lists contracts and their purchase lines.
    const auto shipmentPicker = [](SqlFixture &) {
        // The picker is opened from a real shipping document, which is why both doors below name
        // doc_document as their form.
        std::unique_ptr<TDocfrm> form(
            TRecordForm::CreateForRecord<TDocfrm>(nullptr, QStringLiteral("new"), QString(), QStringLiteral("#")));
        form->show();
        return opensList([&form] { form->showProductPicker(); });
    };
    // The same closure is entered twice because the picker needs both rights. In
    // everyDoorObeysTheLevel() the clerk has a row for one module only, and the other counts as
    // full, so each entry tests its own right alone.
    all.insert(QStringLiteral("shipment picker: contracts"), {QStringLiteral("wx_salesconfirm"), Need::Open, shipmentPicker,
                                                              QStringLiteral("doc_document")});
    all.insert(QStringLiteral("shipment picker: purchase lines"), {QStringLiteral("cg_stock"), Need::Open, shipmentPicker,
                                                                   QStringLiteral("doc_document")});
    // The only door that needs nothing: it must open even when the right on b_other is 禁用.
    all.insert(QStringLiteral("common values of a pick edit"), {QStringLiteral("b_other"), Need::Nothing, [](SqlFixture &) {
                   return opensList([] {
                       QString result;
                       SelectDataFromOtherEX(QStringLiteral("b_customer"), QStringLiteral("b_country"), result);
                   });
               }});
    // With 只读 the list opens, but 新增 must be disabled and must open no form even when forced. With
    // 禁用 the list itself is refused, and both flags keep their initial false.
    all.insert(QStringLiteral("新增 in 请选择客户"), {QStringLiteral("b_customer"), Need::Full, [](SqlFixture &) {
                   bool offered = false;
                   bool formOpened = false;
                   DialogService::queueDialog([&](QDialog *dialog) {
                       // Queued from inside the list's handler, just before the button is pressed,
                       // to answer the form that the button opens.
                       DialogService::queueDialog([&formOpened](QDialog *form) {
                           // Only the customer form counts as the effect; another dialog appearing
                           // here would not.
                           formOpened = QLatin1String(form->metaObject()->className()) == QLatin1String("TCustfrm");
                           form->reject();
                       });
                       offered = forceClick(dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton3")));
                       dialog->reject();
                   });
                   QWidget form;
                   TrvSelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_quote"),
                                       QStringLiteral("g_username"), QStringLiteral("请选择客户"));
                   return Outcome{offered, formOpened};
               }});
    all.insert(QStringLiteral("设置 of 请选择客户"), {QStringLiteral("b_customer"), Need::Full, [](SqlFixture &sql) {
                   // The list opens before its settings do, so its handler is queued ahead of the
                   // one that changesCaption() queues for the settings dialog.
                   DialogService::queueDialog([](QDialog *dialog) {
                       dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
                       dialog->reject();
                   });
                   QWidget form;
                   return changesCaption(sql, [&form] {
                       TrvSelectDataToForm(QStringLiteral("b_customer"), &form, QStringLiteral("cust_wxht"),
                                           QStringLiteral("g_username"), QStringLiteral("请选择客户"));
                   });
               }});
    // No button stands in front of this call, so the function itself has to check the right.
    all.insert(QStringLiteral("settableview of the customers, called directly"), {QStringLiteral("b_customer"), Need::Full, [](SqlFixture &sql) {
                   return changesCaption(sql, [] { settableview(QStringLiteral("cust_quote")); });
               }});
    // The view is quote_wxht, which belongs to the quotations: its settings are governed by
    // wx_quote, not by the contract module.
    all.insert(QStringLiteral("settableview of the quotation lines"), {QStringLiteral("wx_quote"), Need::Full, [](SqlFixture &sql) {
                   return changesCaption(sql, [] { settableview(QStringLiteral("quote_wxht")); });
               }});
    // Unlike opening the common values, which needs no right, changing their columns needs the
    // full right on Nsjzd.
    all.insert(QStringLiteral("settableview of the common values"), {QStringLiteral("Nsjzd"), Need::Full, [](SqlFixture &sql) {
                   return changesCaption(sql, [] { settableview(QStringLiteral("selectother")); });
               }});
    // The right asked for is that on wxState, although the statistic is made over wx_salesconfirm.
    all.insert(QStringLiteral("设置 of a statistic"), {QStringLiteral("wxState"), Need::Full, [](SqlFixture &sql) {
                   Ttjviewfrm view(QStringLiteral("外销合同统计"), QStringLiteral("wx_salesconfirm"));
                   view.show();
                   // Answers the dialog of query() and is queued before it. It must be used up
                   // before changesCaption() queues its own handler, or the two would answer each
                   // other's dialogs.
                   DialogService::queueDialog([](QDialog *dialog) {
                       dialog->findChild<QComboBox *>(QStringLiteral("groupobj"))->setCurrentText(QStringLiteral("业务员"));
                       dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
                   });
                   view.query();
                   return changesCaption(sql, [&view] { view.settings(); });
               }});
    all.insert(QStringLiteral("设置 of the price search"), {QStringLiteral("PriceSearch"), Need::Full, [](SqlFixture &sql) {
                   TPriceSearch search(QString(), QString(), QStringLiteral("外销报价"));
                   search.show();
                   return changesCaption(sql, [&search] {
                       search.findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->click();
                   });
               }});
    all.insert(QStringLiteral("保存设定 of the price search"), {QStringLiteral("PriceSearch"), Need::Full, [](SqlFixture &sql) {
                   // Sums up the column order in one number. A plain sum of positions would not
                   // change when columns trade places; the weight by name length makes it change.
                   // Names of 4 and 6 letters at positions 0 and 1 give 0*4 + 1*6 = 6, and swapped
                   // 1*4 + 0*6 = 4.
                   const auto positions = [&sql] {
                       return sql.value(QStringLiteral("select sum(col_position*length(col_field)) from s_groupcollib"
                                                       " where col_table='v_tj_quotesp' and col_group='father'"));
                   };
                   // Read before the search window exists, so that whatever the window stores
                   // shows as a difference. The new order is not put back; each run compares with
                   // its own starting value.
                   const QVariant before = positions();
                   TPriceSearch search(QString(), QString(), QStringLiteral("外销报价"));
                   search.show();
                   // Moves the first column to the third place, so that there is a changed order
                   // to store.
                   search.findChild<QTableView *>(QStringLiteral("vGrid"))->horizontalHeader()->moveSection(0, 2);
                   QAction *store = search.findChild<QMenu *>()->actions().first();
                   const bool offered = store->isEnabled();
                   // trigger() does nothing on a disabled action, so it is enabled by force, as
                   // forceClick() does for buttons.
                   store->setEnabled(true);
                   store->trigger();
                   return Outcome{offered, positions() != before};
               }});
    return all;
}

// The level of an account's right on a module; no row is the full right.
QString levelOf(SqlFixture &sql, const QString &account, const QString &module)
{
    // A missing row gives an empty text and so the full right. For xin this yields 禁用 on wx_quote,
    // 只读 on b_customer and 完全 on b_supply, for which no row is added.
    const QString level = sql.value(QStringLiteral("select qx_level from b_user_qx where userid=:u and moduleid=:m"),
                                    {account, module})
                              .toString();
    return level.isEmpty() ? full : level;
}

} // namespace

// The views every user shares, as the rights govern them: a pick list opens
// only for a user who may open the module whose records it lists (the
// common values for everyone), "新增" in it is offered only where it can make
// a record the user may make, and column settings every user sees are
// written only with the full right. A refusal says why; nothing is written.
class tst_ViewRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyDoorObeysTheLevel_data();
    void everyDoorObeysTheLevel();
    void demoAccounts_data();
    void demoAccounts();

private:
    void goThrough(const QString &doorName, const QString &account, const QString &level);

    // Members are destroyed in reverse order: the owner of the data module goes first, then the
    // fixture that works on the database, then the database, and the isolation last.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QObject> m_owner;
};

void tst_ViewRights::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    // The new clerk of mixed rights: no quotations, customers to read only.
    m_sql->exec(QStringLiteral("insert into b_user (b_id, b_name, b_cateid) values ('xin', '新职员', '02')"));
    // Father and userid both hold the account, and serial_number counts the rows of one account.
    const QString right = QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                         " values ('xin', :n, 'xin', :m, :q)");
    m_sql->exec(right, {1, QStringLiteral("wx_quote"), disabled});
    m_sql->exec(right, {2, QStringLiteral("b_customer"), readOnly});
}

void tst_ViewRights::init()
{
    DialogService::reset();
}

void tst_ViewRights::cleanup()
{
    // Runs after a failed row as well, so the next one does not start with this row's user.
    Vel::Session::instance().clear();
    DialogService::reset();
    // Only clerk's right is removed, which lets the next row insert its own with serial number 1.
    // The rights of xin stay for demoAccounts().
    m_sql->exec(QStringLiteral("delete from b_user_qx where userid=:u"), {clerk});
}

void tst_ViewRights::everyDoorObeysTheLevel_data()
{
    // Only the name travels as test data; the test looks the door up again in a fresh map, so Door
    // needs no registration as a meta type.
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("level");
    const QMap<QString, Door> all = doors();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (const QString &level : {full, readOnly, disabled})
            QTest::addRow("%s, %s", qPrintable(it.key()), qPrintable(level)) << it.key() << level;
    }
}

// A new clerk whose one right is on the door's module.
void tst_ViewRights::everyDoorObeysTheLevel()
{
    QFETCH(QString, door);
    QFETCH(QString, level);
    // The account gets this single row. The module of the form the door is reached from has none,
    // so the form itself is not restricted.
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values (:f, 1, :u, :m, :q)"),
                {clerk, clerk, doors().value(door).module, level});
    goThrough(door, clerk, level);
}

void tst_ViewRights::demoAccounts_data()
{
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("account");
    // Qt Test calls this after initTestCase(), so the database is open and the rights of xin are
    // already in it when levelOf() asks.
    const QMap<QString, Door> all = doors();
    for (const QString account : {QStringLiteral("li"), QStringLiteral("zhao"), QStringLiteral("xin")}) {
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            // A form the account may not change offers no pick into it.
            if (it.value().form.isEmpty() || levelOf(*m_sql, account, it.value().form) == full)
                QTest::addRow("%s: %s", qPrintable(account), qPrintable(it.key())) << it.key() << account;
        }
    }
}

// li reads everything, zhao may not see customers, the new clerk may not
// see quotations and only read customers: each as delivered or set.
void tst_ViewRights::demoAccounts()
{
    QFETCH(QString, door);
    QFETCH(QString, account);
    // The expected level is read straight from the rights table, not from the program, so the two
    // are compared independently.
    goThrough(door, account, levelOf(*m_sql, account, doors().value(door).module));
}

void tst_ViewRights::goThrough(const QString &doorName, const QString &account, const QString &level)
{
    const Door door = doors().value(doorName);
    // The user must be set before the door runs, since the rights are looked up for the session's
    // account.
    Vel::Session::instance().setUserId(account);
    const Outcome outcome = door.run(*m_sql);
    QStringList shown;
    // Collects the texts shown during the run; they serve the refusal check and also explain a
    // failure in the test log.
    for (const DialogService::Shown &s : DialogService::takeShown())
        shown << s.text;
    const bool expected = passes(door.need, level);
    // Both flags must match. A door needing Full at 只读 expects false twice, so a command still
    // offered fails here, and an effect that came through by force fails on the next line.
    QVERIFY2(outcome.offered == expected, qPrintable(shown.join(u'|')));
    QVERIFY2(outcome.happened == expected, qPrintable(shown.join(u'|')));
    if (!expected) {
        // A refusal has to name the level, for example 只读. any_of is false for an empty list, so a
        // door that refuses in silence fails too.
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &t) { return t.contains(level); }),
                 qPrintable(shown.join(u'|')));
    }
}

QTEST_MAIN(tst_ViewRights)
#include "tst_viewrights.moc"
