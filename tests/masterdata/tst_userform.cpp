/*
 * Drives the account form and the account record object against a database built anew for each
 * test, then checks three things: what the form shows, which dialogs appeared, and which rows
 * b_user and b_user_qx hold. init() sets up the database, the SQL helper, the data module and an
 * admin session, and cleanup() takes them down again. A test first changes rows or the session
 * user, then opens the form, because the form's rights and grid are settled on opening.
 * shownTexts() hands out the dialog texts since its previous call, so the order of those calls
 * matters within a test.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/TRecordObject_User.h>
#include <masterdata/TUserfrm.h>
#include <outside/signgate/PasswordHash.h>

#include <framework/data/TDMObj.h>

#include <platform/core/Session.h>
#include <platform/sql/SqlQuery.h>

#include <QSet>

#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

// These are the literal values stored in b_user_qx.qx_level and shown in the grid, so one constant
// serves for cells, SQL parameters and expected rows.
const QString fullRight = QStringLiteral("完全");
const QString readOnlyRight = QStringLiteral("只读");

// Finds a tool button by its object name. findChild() gives null for an unknown name and the
// callers use the result directly, so a renamed button has to be renamed here too.
QToolButton *button(QWidget *form, const char *name)
{
    return form->findChild<QToolButton *>(QLatin1String(name));
}

// One column of the rights grid, top to bottom.
QStringList gridColumn(Vel::TreeList *grid, const QString &column)
{
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        cells << grid->cell(row, column);
    return cells;
}

} // namespace

// Accounts and their rights per module, on the demo accounts: wang (full
// everywhere), zhang (users module disabled), li (read-only everywhere),
// zhao; admin has no rights rows, which is the full right.
class tst_UserForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared. initTestCase(), init() and cleanup()
    // are called by their special names, and a slot ending in _data supplies the rows for the test
    // it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void newAccountListsTheRegisteredModules();
    void savesAccountRightsAndPasswordHash();
    void newKeepsRightsAndDropsThePassword();
    void storedPassword_data();
    void storedPassword();
    void copyTakesRightsButNoPassword();
    void everyModuleShowsWithItsEffectiveRight_data();
    void everyModuleShowsWithItsEffectiveRight();
    void deleteRemovesAccountAndRights();
    void deleteRefused_data();
    void deleteRefused();
    void updateKeepsAnAdministrator();
    void rightOnTheUsersModule_data();
    void rightOnTheUsersModule();

private:
    // The caller owns the returned form. The mode is passed on as given; the tests use "NEW",
    // "new" and "mod". The category matters for new accounts, where it turns up in b_cateid.
    std::unique_ptr<TUserfrm> open(const QString &mode, const QString &id,
                                   const QString &category = QStringLiteral("02"));
    // s_module holds these modules only: id, virtual flag, order, suborder.
    void registerModules(const QList<QVariantList> &modules);
    QVariant value(const QString &sql, const QVariantList &params = {});
    QStringList rights(const QString &account);

    // Members are destroyed in reverse order of declaration, so even without cleanup() the data
    // module's owner goes before the database it works on.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SqlFixture> m_sql;
    std::unique_ptr<QObject> m_owner;
};

void tst_UserForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_UserForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    // The database is made current before the data module is created, and the SQL helper is built
    // from the same object, so test SQL and form look at the same rows.
    m_db->makeCurrent();
    m_sql = std::make_unique<SqlFixture>(*m_db);
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
    // admin has no rights rows and so counts as having the full right. Tests about restricted
    // users replace this session user before they open a form or delete.
    Vel::Session::instance().setUserId(QStringLiteral("admin"));
}

void tst_UserForm::cleanup()
{
    // An answer queued for a dialog that did not appear is still pending here and fails the test,
    // so a missing question cannot go unnoticed.
    QCOMPARE(DialogService::pendingSteps(), 0);
    Vel::Session::instance().clear();
    // Taken down in the reverse order of init(): the data module and the SQL helper go while the
    // database object still exists.
    m_owner.reset();
    m_sql.reset();
    m_db.reset();
}

std::unique_ptr<TUserfrm> tst_UserForm::open(const QString &mode, const QString &id, const QString &category)
{
    // The form gets no parent, so the unique_ptr is its sole owner. It is shown at once because
    // close() and isVisible() are checked on a visible window.
    std::unique_ptr<TUserfrm> form(TMasterForm::CreateForRecord<TUserfrm>(nullptr, mode, id, category));
    form->show();
    return form;
}

void tst_UserForm::registerModules(const QList<QVariantList> &modules)
{
    // The delivered modules are removed first, which lets a test name the exact grid rows it
    // expects.
    m_sql->exec(QStringLiteral("delete from s_module"));
    // Each entry must have four values. The id also serves as the table name, and the two Chinese
    // names are derived from it: "m_one" gives "名m_one" and "组m_one".
    for (const QVariantList &m : modules) {
        m_sql->exec(QStringLiteral("insert into s_module (b_id, b_MainTableName, b_ChineseName, b_ChineseCateName,"
                                   " b_ISVirtualModule, b_order, b_suborder)"
                                   " values (:id, :t, :name, :cate, :virtual, :o, :s)"),
                    {m.at(0), m.at(0), QStringLiteral("名") + m.at(0).toString(),
                     QStringLiteral("组") + m.at(0).toString(), m.at(1), m.at(2), m.at(3)});
    }
}

QVariant tst_UserForm::value(const QString &sql, const QVariantList &params)
{
    return m_sql->value(sql, params);
}

// "serial_number moduleid qx_level userid" per stored row, in order.
QStringList tst_UserForm::rights(const QString &account)
{
    QStringList rows;
    // The row count is used as the highest serial number, so the rows must be numbered 1 to n
    // without gaps. With rows 1, 2 and 4 the loop would ask for 1, 2 and 3 and the result would
    // not match.
    const int count = value(QStringLiteral("select count(*) from b_user_qx where Father=:f"), {account}).toInt();
    for (int n = 1; n <= count; ++n) {
        const QVariantList key{account, n};
        // The number is filled in first; the three texts then go in with one arg() call, which
        // replaces %2 to %4 in a single pass, so a percent sign inside a stored value is not taken
        // for a placeholder.
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(n)
                    .arg(value(QStringLiteral("select moduleid from b_user_qx where Father=:f and serial_number=:n"), key).toString(),
                         value(QStringLiteral("select qx_level from b_user_qx where Father=:f and serial_number=:n"), key).toString(),
                         value(QStringLiteral("select userid from b_user_qx where Father=:f and serial_number=:n"), key).toString());
    }
    return rows;
}

void tst_UserForm::newAccountListsTheRegisteredModules()
{
    // "2" is left out, and so is a module without a flag.
    registerModules({{QStringLiteral("m_one"), QStringLiteral("1"), 2, 1},
                     {QStringLiteral("m_hidden"), QStringLiteral("2"), 1, 1},
                     {QStringLiteral("m_late"), QStringLiteral("0"), 1, 3},
                     {QStringLiteral("m_null"), QVariant(), 1, 2},
                     {QStringLiteral("m_first"), QStringLiteral("0"), 1, 1}});
    const auto form = open(QStringLiteral("NEW"), QString());
    Vel::TreeList *grid = FormTest::grid(form.get(), QStringLiteral("dxTreeList1"));
    // The order is b_order, then b_suborder: m_first (1,1), m_late (1,3), m_one (2,1). m_null
    // would sit between the first two, but a NULL flag does not satisfy a comparison such as <>'2'
    // in SQL.
    QCOMPARE(gridColumn(grid, QStringLiteral("moduleid")), (QStringList{"m_first", "m_late", "m_one"}));
    QCOMPARE(gridColumn(grid, QStringLiteral("serial_number")), (QStringList{"1", "2", "3"}));
    // A new account starts with the full right on each listed module, so restricting it takes an
    // explicit edit.
    QCOMPARE(gridColumn(grid, QStringLiteral("qx_level")), QStringList(3, fullRight));
    QCOMPARE(gridColumn(grid, QStringLiteral("modulename")), (QStringList{"名m_first", "名m_late", "名m_one"}));
    QCOMPARE(gridColumn(grid, QStringLiteral("b_ChineseCateName")), (QStringList{"组m_first", "组m_late", "组m_one"}));
    QCOMPARE(grid->columnByName(QStringLiteral("qx_level"))->pickItems(), (QStringList{"禁用", "只读", "完全"}));
    // Only the three listed values can be chosen, which keeps free text out of qx_level.
    QVERIFY(grid->columnByName(QStringLiteral("qx_level"))->isPickListOnly());
    // The category comes from the call that opened the form, here the default "02", and the
    // disabled field keeps the user from changing it.
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("02"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_cateid"))->isEnabled());
    QVERIFY(form->passwordEdit()->text().isEmpty());
    // Filling the grid on opening does not count as a change, so closing the untouched form asks
    // nothing and the list of shown texts stays empty.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_UserForm::savesAccountRightsAndPasswordHash()
{
    // The orders 9, 2 and 1 reverse the sequence of this list, so the grid and the stored rows run
    // b_customer, wx_quote, b_user.
    registerModules({{QStringLiteral("b_user"), QStringLiteral("0"), 9, 1},
                     {QStringLiteral("wx_quote"), QStringLiteral("0"), 2, 1},
                     {QStringLiteral("b_customer"), QStringLiteral("0"), 1, 1}});
    const auto form = open(QStringLiteral("new"), QString());
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("u1"));
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("新职员"));
    QTest::keyClicks(form->passwordEdit(), QStringLiteral("s3cret-"));
    // keyClicks() turns simple characters into key events; the Chinese part has no such keys and
    // goes in through insert(), which still acts like an edit at the cursor.
    form->passwordEdit()->insert(QStringLiteral("口令"));
    // Row 1 counts from zero and is wx_quote after sorting, which is why the second stored row
    // alone is expected at "只读".
    FormTest::grid(form.get(), QStringLiteral("dxTreeList1"))->setCell(1, QStringLiteral("qx_level"), readOnlyRight);
    QVERIFY(form->saveRecord());

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});
    QCOMPARE(rights(QStringLiteral("u1")),
             (QStringList{"1 b_customer 完全 u1", "2 wx_quote 只读 u1", "3 b_user 完全 u1"}));
    QCOMPARE(value(QStringLiteral("select b_cateid from b_user where b_id='u1'")).toString(), QStringLiteral("02"));
    const QString hash = value(QStringLiteral("select b_password from b_user where b_id='u1'")).toString();
    // Two separate demands: the stored value must not contain the typed text, and it must match
    // the whole password including its non-ASCII end.
    QVERIFY(!hash.contains(QStringLiteral("s3cret")));
    QVERIFY(PasswordHash::matches(hash, QStringLiteral("s3cret-口令")));
    // After a save the edit is emptied and the id is locked: the account now exists, and an empty
    // password edit means "leave the hash alone" at the next save.
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QVERIFY(edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
}

// "新增" keeps the rights grid for the next account; a typed password is
// never carried into it.
void tst_UserForm::newKeepsRightsAndDropsThePassword()
{
    // An account stored before the last module was registered.
    m_sql->exec(QStringLiteral("delete from b_user_qx where Father='zhao' and moduleid='Nreportcenter'"));
    // The deleted row leaves zhao with 24 stored rights while the grid still lists 25 modules, the
    // last one at its effective full right.
    const auto form = open(QStringLiteral("mod"), QStringLiteral("zhao"));
    QTest::keyClicks(form->passwordEdit(), QStringLiteral("typed"));
    // A typed password alone makes the form modified, although it is not shown in any field of the
    // record.
    QVERIFY(form->isModified());
    // The answer has to be queued before the click, since the question comes up while the click is
    // being handled. "No" discards the edits to zhao and goes on to the new record.
    DialogService::queueButton(QMessageBox::No);
    button(form.get(), "SpeedButton3")->click();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已改变，是否保存!")});
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QVERIFY(!form->isModified());
    // Only the id is filled in here; the rights come from the grid kept from zhao.
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("zhao2"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    const QStringList stored = rights(QStringLiteral("zhao"));
    // The expected rows are derived from zhao's own. The blank in front of the name ties the
    // replacement to the start of a column: "1 x 完全 zhao" becomes "1 x 完全 zhao2".
    QStringList expected = stored;
    expected.replaceInStrings(QStringLiteral(" zhao"), QStringLiteral(" zhao2"));
    // The module zhao had no row for is stored with the right it had.
    expected << QStringLiteral("25 Nreportcenter 完全 zhao2");
    QCOMPARE(rights(QStringLiteral("zhao2")), expected);
    // The typed password reached neither account: "No" dropped it for zhao, and the new record
    // began with an empty edit.
    QVERIFY(value(QStringLiteral("select b_password from b_user where b_id='zhao2'")).isNull());
    QVERIFY(value(QStringLiteral("select b_password from b_user where b_id='zhao'")).isNull());
    QVERIFY(form->close());
}

void tst_UserForm::storedPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("valid"); // the password that matches afterwards
    // The two rows cover both meanings of the edit on an existing account: empty text leaves the
    // hash, other text replaces it.
    QTest::newRow("empty edit keeps the hash") << "" << "old-pw";
    QTest::newRow("typed password replaces it") << "new-pw" << "new-pw";
}

void tst_UserForm::storedPassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, valid);
    // The hash is written straight into the table, so the starting password does not depend on the
    // form's own saving.
    m_sql->exec(QStringLiteral("update b_user set b_password=:h where b_id='zhang'"), {PasswordHash::make(QStringLiteral("old-pw"))});
    const auto form = open(QStringLiteral("mod"), QStringLiteral("zhang"));
    // The stored hash is not loaded into the edit. The user sees an empty, masked field even
    // though a password is set.
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QCOMPARE(form->passwordEdit()->echoMode(), QLineEdit::Password);
    // The memo gives the save something to write in the row where no password is typed, and its
    // new text later proves that the save took place.
    edit(form.get(), QStringLiteral("b_memo"))->setText(QStringLiteral("改了备注"));
    QTest::keyClicks(form->passwordEdit(), typed);
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});

    const QString hash = value(QStringLiteral("select b_password from b_user where b_id='zhang'")).toString();
    QVERIFY(PasswordHash::matches(hash, valid));
    // Where "old-pw" stays valid both sides are true; after "new-pw" was typed both are false,
    // which shows that the old password stopped working.
    QCOMPARE(PasswordHash::matches(hash, QStringLiteral("old-pw")), valid == u"old-pw");
    QCOMPARE(value(QStringLiteral("select b_memo from b_user where b_id='zhang'")).toString(), QStringLiteral("改了备注"));
    QCOMPARE(rights(QStringLiteral("zhang")).size(), 25); // and the module it had no row for
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QVERIFY(form->close());
}

void tst_UserForm::copyTakesRightsButNoPassword()
{
    // li gets a password of its own, so a copy that took over the hash could be told from one that
    // has none.
    m_sql->exec(QStringLiteral("update b_user set b_password=:h where b_id='li'"), {PasswordHash::make(QStringLiteral("li-pw"))});
    m_sql->exec(QStringLiteral("delete from b_user_qx where Father='li' and moduleid='Nreportcenter'"));
    const auto form = open(QStringLiteral("mod"), QStringLiteral("li"));
    QTest::keyClicks(form->passwordEdit(), QStringLiteral("typed"));
    // The copy button asks nothing about the typed password: no answer is queued, and the save
    // message is the only text shown afterwards. The typed text is dropped all the same.
    button(form.get(), "SpeedButton2")->click();
    // The copy proposes the source id with "复制" added and leaves it open for editing, unlike the
    // locked id of a stored account.
    QCOMPARE(text(form.get(), QStringLiteral("b_id")), QStringLiteral("li复制"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isReadOnly());
    QVERIFY(form->passwordEdit()->text().isEmpty());
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    // li's rows are read again after the save, so they also stand for the unchanged source: 24
    // rows, with the module it lacks added for the copy as number 25.
    QStringList expected = rights(QStringLiteral("li"));
    expected.replaceInStrings(QStringLiteral(" li"), QStringLiteral(" li复制"));
    expected << QStringLiteral("25 Nreportcenter 完全 li复制");
    QCOMPARE(rights(QStringLiteral("li复制")), expected);
    // The copy sets its own password at its first login.
    QVERIFY(value(QStringLiteral("select b_password from b_user where b_id=:id"), {QStringLiteral("li复制")}).isNull());
    QVERIFY(PasswordHash::matches(value(QStringLiteral("select b_password from b_user where b_id='li'")).toString(),
                                  QStringLiteral("li-pw")));
    QVERIFY(form->close());
}

void tst_UserForm::everyModuleShowsWithItsEffectiveRight_data()
{
    QTest::addColumn<QString>("account");
    // Number of leading grid rows that come from stored rights. The check on the full right starts
    // after them, so with 0 it covers the whole grid for admin.
    QTest::addColumn<int>("stored");
    QTest::newRow("an account with a row per module then") << "wang" << 24;
    QTest::newRow("an account without rows") << "admin" << 0;
}

// A module without a row has the full right, and the grid shows it so:
// after the stored rows, every module the account has no row for, at "完全".
void tst_UserForm::everyModuleShowsWithItsEffectiveRight()
{
    QFETCH(QString, account);
    QFETCH(int, stored);
    // Order 99 sorts this module last. It is added after the accounts were stored, so none of them
    // has a row for it.
    m_sql->exec(QStringLiteral("insert into s_module (b_id, b_ChineseName, b_ISVirtualModule, b_order, b_suborder)"
                               " values ('m_later', '后加模块', '0', 99, 0)"));
    // The expected modules are read from the table itself, with '2' and NULL flags left out, so
    // the test does not depend on how many modules are delivered.
    const QStringList modules = [this] {
        QStringList ids;
        Vel::SqlQuery q(DMObj->ADOConnection);
        q.setSql(QStringLiteral("select b_id from s_module where b_ISVirtualModule<>'2' order by b_order, b_suborder"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            ids << q.field(0).asString();
        return ids;
    }();
    const auto form = open(QStringLiteral("mod"), account);
    Vel::TreeList *grid = FormTest::grid(form.get(), QStringLiteral("dxTreeList1"));
    const QStringList shown = gridColumn(grid, QStringLiteral("moduleid"));
    // Stored rows come first in their own order, which may differ from the module order, so the
    // ids are compared as sets. A set hides duplicates; the size comparison that follows catches
    // them.
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>(modules.cbegin(), modules.cend()));
    QCOMPARE(shown.size(), modules.size());
    QCOMPARE(shown.last(), QStringLiteral("m_later"));
    QCOMPARE(gridColumn(grid, QStringLiteral("qx_level")).mid(stored), QStringList(modules.size() - stored, fullRight));
    // The serial numbers run on through the added rows: with n modules the last row shows n.
    QCOMPARE(gridColumn(grid, QStringLiteral("serial_number")).last(), QString::number(modules.size()));
    // Rows added just for display are not an edit, so looking at an account and closing it raises
    // no question.
    QVERIFY(!form->isModified());

    // Rows are neither added nor removed by hand, so none names no module.
    const QStringList captions = menuCaptions(grid);
    // The loop passes the UTF-8 caption itself as the failure message, so a failing run names the
    // menu entry that was found.
    for (const char *caption : {"新增记录", "删除记录", "插入记录"})
        QVERIFY2(!captions.contains(QString::fromUtf8(caption)), caption);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_UserForm::deleteRemovesAccountAndRights()
{
    // Taken before the delete, so the check at the end sees exactly the one log entry the delete
    // adds.
    const int logRows = value(QStringLiteral("select count(*) from s_Log")).toInt();
    TRecordObject_User record;
    record.DeleteDocument(QStringLiteral("zhao"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_user where b_id='zhao'")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_user_qx where Father='zhao'")).toInt(), 0);
    // Another account's rights must survive. A delete that forgot the Father condition would show
    // here.
    QCOMPARE(value(QStringLiteral("select count(*) from b_user_qx where Father='li'")).toInt(), 25);
    QCOMPARE(value(QStringLiteral("select count(*) from s_Log")).toInt(), logRows + 1);
}

void tst_UserForm::deleteRefused_data()
{
    QTest::addColumn<QString>("sessionUser");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("adminReadOnly"); // admin's users right lowered to "只读"
    QTest::addColumn<QString>("reason");     // empty: the delete goes through
    // The reason column holds a piece of the message, enough to tell which rule refused the delete
    // without fixing its full wording.
    QTest::newRow("the logged-in account") << "wang" << "wang" << false << "当前登录";
    // Session and stored id differ only in letter case and must be taken as the same account; an
    // exact comparison would let wang delete itself.
    QTest::newRow("logged-in, other letter case") << "WANG" << "wang" << false << "当前登录";
    QTest::newRow("a user whose users right is 禁用") << "zhang" << "wang" << false << "禁用";
    QTest::newRow("a user whose users right is 只读") << "li" << "zhao" << false << "只读";
    // wang may go because admin, though without rights rows, still holds the full right on the
    // users module.
    QTest::newRow("admin without rights rows is one") << "admin" << "wang" << false << "";
    // With admin lowered, wang is the last one holding the full right, but deleting li takes no
    // such right away and is allowed.
    QTest::newRow("a clerk") << "wang" << "li" << true << "";
}

void tst_UserForm::deleteRefused()
{
    QFETCH(QString, sessionUser);
    QFETCH(QString, account);
    QFETCH(bool, adminReadOnly);
    QFETCH(QString, reason);
    if (adminReadOnly) {
        m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                                   " values ('admin', 1, 'admin', 'b_user', :q)"),
                    {readOnlyRight});
    }
    // Set before the delete is called, because the refusal depends on who is logged in and on that
    // user's right on the users module.
    Vel::Session::instance().setUserId(sessionUser);
    const int rightsBefore = value(QStringLiteral("select count(*) from b_user_qx where Father=:id"), {account}).toInt();
    TRecordObject_User record;
    record.DeleteDocument(account);

    const QStringList shown = shownTexts();
    // One message in both outcomes: either the success text or the reason for refusing.
    QCOMPARE(shown.size(), 1);
    const int left = value(QStringLiteral("select count(*) from b_user where b_id=:id"), {account}).toInt();
    const int rightsLeft = value(QStringLiteral("select count(*) from b_user_qx where Father=:id"), {account}).toInt();
    if (reason.isEmpty()) {
        QCOMPARE(shown.first(), QStringLiteral("删除成功!"));
        // Counts cannot be negative, so a sum of 0 means that the account and its rights are both
        // gone.
        QCOMPARE(left + rightsLeft, 0);
    } else {
        QVERIFY2(shown.first().contains(reason), qPrintable(shown.first()));
        QCOMPARE(left, 1);
        // A refusal must leave the rights whole as well; comparing with the earlier count rules
        // out a half-done delete.
        QCOMPARE(rightsLeft, rightsBefore);
    }
}

// wang is the only account with the full right on the users module: it may
// not give it up, by the save button or by the close question.
void tst_UserForm::updateKeepsAnAdministrator()
{
    // admin without a row would count as a second full right, so it gets an explicit "只读" row.
    // Only then is wang the last administrator.
    m_sql->exec(QStringLiteral("insert into b_user_qx (Father, serial_number, userid, moduleid, qx_level)"
                               " values ('admin', 1, 'admin', 'b_user', :q)"),
                {readOnlyRight});
    Vel::Session::instance().setUserId(QStringLiteral("wang"));
    const auto form = open(QStringLiteral("mod"), QStringLiteral("wang"));
    Vel::TreeList *grid = FormTest::grid(form.get(), QStringLiteral("dxTreeList1"));
    // The row is looked up by module id, so the test does not rely on where b_user stands in the
    // grid.
    const int usersRow = int(gridColumn(grid, QStringLiteral("moduleid")).indexOf(QStringLiteral("b_user")));
    grid->setCell(usersRow, QStringLiteral("qx_level"), readOnlyRight);
    // The signal stands for a user finishing the edit in that cell; the form is expected to report
    // a change after it.
    emit grid->edited(usersRow, grid->columnByName(QStringLiteral("qx_level")));
    QVERIFY(form->isModified());

    QVERIFY(!form->saveRecord());
    // Answering "Yes" to the close question leads to the same save, which is refused again, so the
    // window has to stay open with its edits.
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(!form->close());
    const QStringList shown = shownTexts();
    // The sequence is the refusal from saveRecord(), the close question, and the same refusal from
    // the save behind "Yes".
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown.at(0).contains(QStringLiteral("完全权限")), qPrintable(shown.at(0)));
    QCOMPARE(shown.at(1), QStringLiteral("数据已改变，是否保存!"));
    QCOMPARE(shown.at(2), shown.at(0));
    QVERIFY(form->isVisible());
    QVERIFY(form->isModified());
    // The refused saves must not have written anything: the stored right is still the full one.
    QCOMPARE(value(QStringLiteral("select qx_level from b_user_qx where Father='wang' and moduleid='b_user'")).toString(),
             fullRight);

    // Any other change of its own account is fine.
    grid->setCell(usersRow, QStringLiteral("qx_level"), fullRight);
    // The users right has just been put back to full. Row 0 is taken to be some other module;
    // lowering b_user itself would be refused once more.
    grid->setCell(0, QStringLiteral("qx_level"), readOnlyRight);
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QVERIFY(form->close());
}

void tst_UserForm::rightOnTheUsersModule_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("只读: a read-only view") << "li" << true;
    // "禁用" ends in the same read-only form as "只读", but with one message, which the test counts
    // for zhang alone.
    QTest::newRow("禁用, reached by a door that forgot: read-only too") << "zhang" << true;
    QTest::newRow("no row is the full right") << "admin" << false;
    QTest::newRow("完全") << "wang" << false;
}

void tst_UserForm::rightOnTheUsersModule()
{
    QFETCH(QString, user);
    QFETCH(bool, readOnly);
    // The right that counts is the session user's, not that of zhao, whose record is opened. It is
    // set first because the form takes its state on opening.
    Vel::Session::instance().setUserId(user);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("zhao"));
    // "禁用" says why the form shows nothing it could change.
    const QStringList told = shownTexts();
    QCOMPARE(told.size(), user == u"zhang" ? 1 : 0);
    QCOMPARE(form->isReadOnly(), readOnly);
    QVERIFY(!form->isModified());
    QCOMPARE(button(form.get(), "SpeedButton1")->isEnabled(), !readOnly);
    // Enabled must be the exact opposite of read-only, so one comparison serves both kinds of
    // users. The control's name is the failure message.
    for (const char *name : {"b_id", "b_name", "b_memo"})
        QVERIFY2(FormControls(form.get()).find(QLatin1String(name))->isEnabled() != readOnly, name);
    QCOMPARE(form->passwordEdit()->isEnabled(), !readOnly);
    // The category is locked for full rights too, so this check does not depend on readOnly.
    QVERIFY(!edit(form.get(), QStringLiteral("b_cateid"))->isEnabled());
    Vel::TreeList *grid = FormTest::grid(form.get(), QStringLiteral("dxTreeList1"));
    // A read-only grid has no popup menu at all, and its rights column refuses edits.
    QCOMPARE(grid->popupMenu() == nullptr, readOnly);
    QCOMPARE(grid->columnByName(QStringLiteral("qx_level"))->isReadOnly(), readOnly);
    if (!readOnly) {
        QVERIFY(form->close());
        return;
    }

    // Whatever reached the form is saved by no path.
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("改名"));
    grid->setCell(0, QStringLiteral("qx_level"), fullRight);
    button(form.get(), "SpeedButton2")->click();
    button(form.get(), "SpeedButton3")->click();
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
    // The five demo accounts are still the only ones, so the copy and new buttons stored no
    // record, and zhao's name is the original.
    QCOMPARE(value(QStringLiteral("select count(*) from b_user")).toInt(), 5);
    QCOMPARE(value(QStringLiteral("select b_name from b_user where b_id='zhao'")).toString(), QStringLiteral("赵强"));
}

// The test class with Q_OBJECT is defined in this .cpp, so its moc output has to be included at
// the end of the same file.
QTEST_MAIN(tst_UserForm)
#include "tst_userform.moc"
