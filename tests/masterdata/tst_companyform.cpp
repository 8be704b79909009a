/*
 * Exercises the form for the company's own record, with its bank rows and logo, by changing
 * widgets and grid cells and then checking messages and the tables b_setcompany and
 * b_setcompanysub. Most cases build the form with open(), while two go through
 * TMyCompany::editOwnCompany(), which returns only after the dialog has closed; their work on the
 * form is therefore queued beforehand as a lambda in DialogService. init() gives each case and
 * data row its own database, data module and temporary folder. Reading shownTexts() empties the
 * list of messages.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/PictureCommands.h>
#include <masterdata/TMyCompany.h>
#include <masterdata/TRecordObject_mycompany.h>

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/widgets/ImageBox.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

// Makes prepareReport callable from the preview test. The inherited constructors let
// CreateForRecord create the subclass with the same arguments as the form.
class ReportProbe : public TMyCompany
{
public:
    using TMyCompany::prepareReport;
    using TMyCompany::TMyCompany;
};

// The b_id of the company's own row. The SQL texts below spell the same key out as '1', and bank
// rows refer to it in their father column.
const QString stored = QStringLiteral("1");

} // namespace

class tst_CompanyForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsTheOwnCompany();
    void changesBeforeClose_data();
    void changesBeforeClose();
    void savesBankRowsRenumbered();
    void savesFieldsAndLogo();
    void missingCompanyIsOffered_data();
    void missingCompanyIsOffered();
    void eachCallOpensItsOwnForm();
    void previewHandsCompanyAndBankRows();
    void deleteRemovesBankRows();

private:
    std::unique_ptr<TMyCompany> open(const QString &mode = QStringLiteral("mod"));
    QVariant value(const QString &sql, const QVariantList &params = {});

    // Set up from top to bottom and destroyed from bottom to top, so the data module's owner is
    // gone before the database it works with.
    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<QTemporaryDir> m_files;
};

void tst_CompanyForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_CompanyForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    m_files = std::make_unique<QTemporaryDir>();
    DialogService::reset();
}

void tst_CompanyForm::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    // The owner goes first, so that what CreateDataModule made for it is released while the
    // database is still there.
    m_owner.reset();
    m_db.reset();
}

std::unique_ptr<TMyCompany> tst_CompanyForm::open(const QString &mode)
{
    // Created without a parent, so the returned pointer is the form's one owner and the form ends
    // with the test function that holds it.
    std::unique_ptr<TMyCompany> form(TMasterForm::CreateForRecord<TMyCompany>(nullptr, mode, stored, QStringLiteral("aa")));
    form->show();
    return form;
}

QVariant tst_CompanyForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_CompanyForm::loadsTheOwnCompany()
{
    const auto form = open();
    QCOMPARE(form->windowTitle(), QStringLiteral("公司设定"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name_c")), QStringLiteral("宁波海纳进出口有限公司"));
    QVERIFY(!edit(form.get(), QStringLiteral("b_id"))->isVisible());
    QVERIFY(!edit(form.get(), QStringLiteral("b_cateid"))->isVisible());
    QVERIFY(form->findChild<Vel::ImageBox *>(QStringLiteral("b_image"))->hasPicture());
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList1"));
    QCOMPARE(banks->rowCount(), 1);
    QCOMPARE(banks->cell(0, QStringLiteral("bank_name")), QStringLiteral("中国银行宁波分行"));

    QStringList buttons;
    // findChildren lists the buttons in the order of the widget tree, so the comparison fixes
    // their order as well as their texts. A button added to the bar has to be added to the
    // expected list too.
    for (const QToolButton *button : form->findChild<QWidget *>(QStringLiteral("ToolBar1"))->findChildren<QToolButton *>())
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{QStringLiteral("保存&S"), QStringLiteral("预览&P"), QStringLiteral("退出&X")}));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_CompanyForm::changesBeforeClose_data()
{
    // The text in "change" selects the branch in the test and is also used there as a widget name
    // or as the caption of a grid menu entry, so it has to match the form exactly. "asks" tells
    // whether closing must bring up the question about saving.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::newRow("typed name (mended: a typed change is never lost unasked)") << "b_name_c" << true;
    QTest::newRow("typed profile") << "b_memo" << true;
    QTest::newRow("bank cell") << "cell" << true;
    QTest::newRow("新增记录") << "新增记录" << true;
    QTest::newRow("删除记录") << "删除记录" << true;
    QTest::newRow("logo cleared") << "logo" << false;
}

void tst_CompanyForm::changesBeforeClose()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    const auto form = open();
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList1"));
    // Deleting works on the focused row, and the grid holds just one, so row 0 is focused before a
    // menu entry is triggered.
    banks->setFocusedRow(0);
    if (change == QLatin1String("b_name_c")) {
        edit(form.get(), change)->insert(QStringLiteral("改"));
    } else if (change == QLatin1String("b_memo")) {
        form->findChild<QPlainTextEdit *>(change)->appendPlainText(QStringLiteral("改"));
    } else if (change == QLatin1String("cell")) {
        // The cell is written directly and the edited signal is then sent by the test, which tells
        // the form of the change as typing into the grid would.
        banks->setCell(0, QStringLiteral("bank_user"), QStringLiteral("改"));
        emit banks->edited(0, banks->columnByName(QStringLiteral("bank_user")));
    } else if (change == QLatin1String("logo")) {
        // Clearing the picture asks a question of its own, whose answer must be waiting before
        // clear() is called. Reading shownTexts() here removes that question, so the check after
        // closing sees only what closing brought up.
        DialogService::queueButton(QMessageBox::Yes);
        form->pictureCommands()->clear();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("是否确定清空？")});
    } else {
        QVERIFY(triggerMenu(banks, change));
    }
    // A cleared logo does not count as a change: isModified() stays false, closing asks nothing,
    // and the picture is still stored afterwards.
    QCOMPARE(form->isModified(), asks);
    if (asks)
        DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), asks ? QStringList{QStringLiteral("数据已改变，是否保存!")} : QStringList());
    // Whatever was changed, the stored data must be as before: one bank row, the old company name
    // and a logo that is not null. An added or deleted bank row exists in the grid alone until the
    // form is saved.
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompanysub where father='1'")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("select b_name_c from b_setcompany where b_id='1'")).toString(),
             QStringLiteral("宁波海纳进出口有限公司"));
    QVERIFY(!value(QStringLiteral("select b_image from b_setcompany where b_id='1'")).isNull());
}

void tst_CompanyForm::savesBankRowsRenumbered()
{
    const auto form = open();
    Vel::TreeList *banks = grid(form.get(), QStringLiteral("dxTreeList1"));
    // The grid starts with one bank row. Each 新增记录 appends another at the end, which is why the
    // name goes to row rowCount() - 1: first row 1, then row 2.
    for (const QString bank : {QStringLiteral("工商银行"), QStringLiteral("农业银行")}) {
        QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
        banks->setCell(banks->rowCount() - 1, QStringLiteral("bank_name"), bank);
    }
    // Removing the first of three rows leaves the two new ones, which move up from numbers 2 and 3
    // to 1 and 2. The grid shows the new number at once, and the queries below find the same
    // numbers stored after saving.
    banks->setFocusedRow(0);
    QVERIFY(triggerMenu(banks, QStringLiteral("删除记录")));
    QCOMPARE(banks->cell(0, QStringLiteral("serial_number")), QStringLiteral("1"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompanysub where father='1'")).toInt(), 2);
    QCOMPARE(value(QStringLiteral("select bank_name from b_setcompanysub where father='1' and serial_number=1")).toString(),
             QStringLiteral("工商银行"));
    QCOMPARE(value(QStringLiteral("select bank_name from b_setcompanysub where father='1' and serial_number=2")).toString(),
             QStringLiteral("农业银行"));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_CompanyForm::savesFieldsAndLogo()
{
    // The odd proportions make the picture recognisable: after the round trip through file, form
    // and database, the decoded image must again measure 60 by 24. Colours and file format are not
    // compared.
    QImage drawn(60, 24, QImage::Format_RGB32);
    drawn.fill(Qt::darkBlue);
    const QString png = m_files->filePath(QStringLiteral("logo.png"));
    QVERIFY(drawn.save(png));

    const auto form = open();
    edit(form.get(), QStringLiteral("b_phone"))->setText(QStringLiteral("0574-1111"));
    QVERIFY(form->pictureCommands()->loadFrom(png));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    QCOMPARE(value(QStringLiteral("select b_phone from b_setcompany where b_id='1'")).toString(), QStringLiteral("0574-1111"));
    QImage logo;
    // loadFromData recognises the format from the bytes themselves and returns false for an empty
    // or unreadable value, so this also fails if no picture was stored.
    QVERIFY(logo.loadFromData(value(QStringLiteral("select b_image from b_setcompany where b_id='1'")).toByteArray()));
    QCOMPARE(logo.size(), QSize(60, 24));
    QVERIFY(form->close());
}

void tst_CompanyForm::missingCompanyIsOffered_data()
{
    QTest::addColumn<bool>("create");
    QTest::newRow("declined") << false;
    QTest::newRow("created") << true;
}

// Row "1" missing: the form would update nothing, so creating it is offered.
void tst_CompanyForm::missingCompanyIsOffered()
{
    QFETCH(bool, create);
    SqlFixture sql(*m_db);
    sql.exec(QStringLiteral("delete from b_setcompany"));
    sql.exec(QStringLiteral("delete from b_setcompanysub"));

    // The steps are used up in the order in which dialogs appear: first the answer to the offer,
    // then, only after Yes, the work on the form that opens.
    DialogService::queueButton(create ? QMessageBox::Yes : QMessageBox::No);
    if (create) {
        DialogService::queueDialog([](QDialog *dialog) {
            // Runs while editOwnCompany() is waiting for the dialog. A QVERIFY that fails in here
            // leaves only the lambda, not the test function around it, and the form must be closed
            // for the waiting call to return.
            auto *form = qobject_cast<TMyCompany *>(dialog);
            QVERIFY(form);
            edit(form, QStringLiteral("b_name_c"))->setText(QStringLiteral("新公司"));
            Vel::TreeList *banks = grid(form, QStringLiteral("dxTreeList1"));
            QVERIFY(triggerMenu(banks, QStringLiteral("新增记录")));
            banks->setCell(0, QStringLiteral("bank_name"), QStringLiteral("建设银行"));
            QVERIFY(form->saveRecord());
            QVERIFY(form->close());
        });
    }
    TMyCompany::editOwnCompany();
    QStringList expected{QStringLiteral("本公司资料尚未建立，是否现在建立?")};
    // The form's own entry, TMyCompany, comes after the success message, although the message
    // appeared while the form was open: a dialog is listed once its queued step has run.
    if (create)
        expected << QStringLiteral("保存成功!") << QStringLiteral("TMyCompany");
    QCOMPARE(shownTexts(), expected);
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompany")).toInt(), create ? 1 : 0);
    if (!create)
        return;
    // The new row has to get the key 1, and its bank row the same value as father, since that is
    // the key under which the next call looks for the company.
    QCOMPARE(value(QStringLiteral("select b_name_c from b_setcompany where b_id='1'")).toString(), QStringLiteral("新公司"));
    QCOMPARE(value(QStringLiteral("select bank_name from b_setcompanysub where father='1'")).toString(),
             QStringLiteral("建设银行"));

    // Stored now: the next call edits it without asking.
    DialogService::queueDialog([](QDialog *dialog) {
        QCOMPARE(text(dialog, QStringLiteral("b_name_c")), QStringLiteral("新公司"));
        dialog->close();
    });
    TMyCompany::editOwnCompany();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TMyCompany")});
}

// Every call opens a form with a connection of its own and returns when
// that form closes.
void tst_CompanyForm::eachCallOpensItsOwnForm()
{
    QList<TDMObj *> modules;
    for (int call = 0; call < 2; ++call) {
        DialogService::queueDialog([&modules](QDialog *dialog) {
            // The cast needs no check because editOwnCompany() opens this form type. The pointer
            // is only kept for counting and for the null test; it must not be used after the form
            // has closed.
            modules << static_cast<TMyCompany *>(dialog)->dataModule();
            dialog->close();
        });
        QCOMPARE(TMyCompany::editOwnCompany(), int(QDialog::Rejected));
    }
    QCOMPARE(modules.size(), 2);
    QVERIFY(modules.first() != nullptr);
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("TMyCompany"), QStringLiteral("TMyCompany")}));
}

void tst_CompanyForm::previewHandsCompanyAndBankRows()
{
    std::unique_ptr<ReportProbe> form(
        TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"), stored, QStringLiteral("aa")));
    // Puts an unrelated statement into the shared q_tmp first, so the texts checked below cannot
    // come from what that query happened to hold.
    form->dataModule()->q_tmp->setSql(QStringLiteral("select 1"));
    const auto queries = form->prepareReport(stored);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_setcompany where b_id=:b_id"));
    QCOMPARE(queries.detail->sql(),
             QStringLiteral("SELECT * from b_setcompanysub where Father=:Father order by serial_number"));
    // The sheet gets the very same query as the detail, not a second one with equal SQL. Its
    // Father parameter is already bound to the company's key, so the test can open it directly and
    // find the one bank row.
    QCOMPARE(queries.sheet, queries.detail);
    QCOMPARE(queries.detail->paramByName(QStringLiteral("Father")).value().toString(), stored);
    queries.detail->open();
    QCOMPARE(queries.detail->recordCount(), 1);
}

void tst_CompanyForm::deleteRemovesBankRows()
{
    // A bank row of another father, 2, shows that the delete is limited to the company's own rows.
    // Afterwards no row with father 1 is left, but the whole table still counts one; emptying the
    // table would give zero.
    SqlFixture(*m_db).exec(QStringLiteral("insert into b_setcompanysub (serial_number, bank_name, father) values (1, 'x', '2')"));
    TRecordObject_mycompany record;
    record.DeleteDocument(stored);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompany")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompanysub where father='1'")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("select count(*) from b_setcompanysub")).toInt(), 1);
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_mycompany")});
}

QTEST_MAIN(tst_CompanyForm)
#include "tst_companyform.moc"
