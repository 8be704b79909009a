/*
 * Tests the product form, above all its picture: loading from a file, clearing, saving to a file
 * and storing in the database. Around that it checks number fields, change tracking, the supplier
 * picker and the report queries. queueFile() prepares the answer to a file dialog and
 * queueButton() the answer to a question, both before the picture command runs; shownTexts() and
 * value() then tell what was shown and what was stored. Files go into a temporary directory that
 * init() replaces, so a test finds only the files it made itself.
 */
#include <tests/support/FormTestSupport.h>

#include <tests/support/PngBytes.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <masterdata/PictureCommands.h>
#include <masterdata/routines/JpegCodec.h>
#include <masterdata/TMaterielFrm.h>
#include <masterdata/TRecordObject_Materiel.h>

#include <framework/data/TDMObj.h>

#include <platform/sql/SqlQuery.h>
#include <platform/widgets/ClickEdit.h>
#include <platform/widgets/ImageBox.h>

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace FormTest;
using Vel::DialogService;

namespace {

QImage drawn(const QSize &size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// QVERIFY returns from this helper only, so the calling test runs on after a failure here. The
// file is closed on return, which puts the bytes on disk before the form reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array if the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next file dialog with a name and a filter.
void queueFile(const QString &path, const QString &filter = {})
{
    // Path and filter are captured by value, because the step runs only when the dialog opens,
    // long after this function has returned.
    DialogService::queueDialog([path, filter](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        if (!filter.isEmpty())
            files->selectNameFilter(filter);
        files->selectFile(path);
        // QFileDialog makes done() protected while QDialog has it public, hence the cast; the call
        // is virtual and still reaches the file dialog. Going through done() also skips accept(),
        // where a file dialog checks the chosen name, so a missing file can be passed to the form.
        static_cast<QDialog *>(files)->done(QDialog::Accepted);
    });
}

// Makes prepareReport callable from the test and keeps the constructors that CreateForRecord uses.
class ReportProbe : public TMaterielFrm
{
public:
    using TMaterielFrm::TMaterielFrm;
    using TMaterielFrm::prepareReport;
};

} // namespace

class tst_ProductForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsProductWithPicture();
    void controlsOfTheMainSupplier();
    void everyChangeAsksBeforeClose_data();
    void everyChangeAsksBeforeClose();
    void newProductWithPictureStoresJpeg();
    void unchangedPictureKeepsItsBytes();
    void numberFieldsTakeNumbersOnly_data();
    void numberFieldsTakeNumbersOnly();
    void loadPicture_data();
    void loadPicture();
    void clearPicture_data();
    void clearPicture();
    void savePicture_data();
    void savePicture();
    void saveAsksBeforeOverwriting();
    void failedWriteIsReported();
    void buttonsShowWhileMouseOverPanel();
    void cancelledSupplierPickChangesNothing();
    void previewHandsTheProductThreeTimes();
    void onlyThePropertyPicksCommonValues();
    void showsItsIdentity();

private:
    std::unique_ptr<TMaterielFrm> open(const QString &mode, const QString &id);
    Vel::ImageBox *picture(TMaterielFrm *form) const { return form->findChild<Vel::ImageBox *>(QStringLiteral("b_image")); }
    QVariant value(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TestIsolation> m_isolation;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QObject> m_owner;
    // Assigning a new directory in init() deletes the one before it together with its files.
    // savePicture() relies on this when it compares the whole directory listing.
    std::unique_ptr<QTemporaryDir> m_files;
};

void tst_ProductForm::initTestCase()
{
    m_isolation = std::make_unique<TestIsolation>();
}

void tst_ProductForm::init()
{
    VELMORA_TEST_DATABASE(m_db, TestDatabase::Options{true});
    m_db->makeCurrent();
    m_owner = std::make_unique<QObject>();
    CreateDataModule(m_owner.get());
    DialogService::reset();
    m_files = std::make_unique<QTemporaryDir>();
}

// Fails the test if a queued answer was never asked for, then releases the data module's owner
// ahead of the database.
void tst_ProductForm::cleanup()
{
    QCOMPARE(DialogService::pendingSteps(), 0);
    m_owner.reset();
    m_db.reset();
}

// A new product gets the last argument as its category, which newProductWithPictureStoresJpeg()
// checks. The form is shown because visibility and closing are part of the tests.
std::unique_ptr<TMaterielFrm> tst_ProductForm::open(const QString &mode, const QString &id)
{
    std::unique_ptr<TMaterielFrm> form(TMasterForm::CreateForRecord<TMaterielFrm>(nullptr, mode, id, QStringLiteral("04_01")));
    form->show();
    return form;
}

QVariant tst_ProductForm::value(const QString &sql, const QVariantList &params)
{
    return SqlFixture(*m_db).value(sql, params);
}

void tst_ProductForm::loadsProductWithPicture()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    QCOMPARE(form->windowTitle(), QStringLiteral("产品管理"));
    QCOMPARE(text(form.get(), QStringLiteral("b_name")), QStringLiteral("纯棉T恤"));
    QCOMPARE(text(form.get(), QStringLiteral("b_mainsupplyid")), QStringLiteral("GYS00001"));
    QCOMPARE(text(form.get(), QStringLiteral("b_mainsupplyname")), QStringLiteral("绍兴华纺针织有限公司"));
    QCOMPARE(text(form.get(), QStringLiteral("b_qtypercarton")), QStringLiteral("24"));
    QVERIFY(picture(form.get())->hasPicture());
    // Later tests use this size to tell the stored picture from a loaded one, which measures 30 by
    // 20.
    QCOMPARE(picture(form.get())->picture().size(), QSize(96, 96));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList());
}

void tst_ProductForm::controlsOfTheMainSupplier()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    // The id cannot be typed; its button opens the supplier tree. The name beside it is disabled
    // altogether.
    QVERIFY(edit(form.get(), QStringLiteral("b_mainsupplyid"))->isReadOnly());
    QVERIFY(!edit(form.get(), QStringLiteral("b_mainsupplyname"))->isEnabled());
    QVERIFY(edit(form.get(), QStringLiteral("b_property"))->isReadOnly());
    QVERIFY(edit(form.get(), QStringLiteral("b_cateid"))->isReadOnly());
    QVERIFY(edit(form.get(), QStringLiteral("b_helpcode"))->isReadOnly());
    QVERIFY(form->close());
}

// The values are names of controls, except "clear", which stands for the picture command.
void tst_ProductForm::everyChangeAsksBeforeClose_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("price") << "b_price";
    QTest::newRow("packing (mended: raises the flag too)") << "b_qtypercarton";
    QTest::newRow("memo (mended)") << "b_bz";
    QTest::newRow("picture cleared (mended)") << "clear";
}

void tst_ProductForm::everyChangeAsksBeforeClose()
{
    QFETCH(QString, change);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    if (change == QLatin1String("b_bz")) {
        form->findChild<QPlainTextEdit *>(QStringLiteral("b_bz"))->appendPlainText(QStringLiteral("x"));
    } else if (change == QLatin1String("clear")) {
        // Clearing asks its own question first. Its text is taken away again, so that the
        // comparison below sees only the question on closing.
        DialogService::queueButton(QMessageBox::Yes);
        form->pictureCommands()->clear();
        DialogService::takeShown();
    } else {
        edit(form.get(), change)->setText(QStringLiteral("99"));
    }
    QVERIFY(form->isModified());
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("数据已改变，是否保存!")});
    // Both stored values are compared in each row, so No has to discard a cleared picture as well
    // as an edited number.
    QCOMPARE(value(QStringLiteral("select b_qtypercarton from b_materiel where b_id='CP000001'")).toInt(), 24);
    QVERIFY(!value(QStringLiteral("select b_image from b_materiel where b_id='CP000001'")).isNull());
}

void tst_ProductForm::newProductWithPictureStoresJpeg()
{
    const QString png = m_files->filePath(QStringLiteral("red.png"));
    QVERIFY(drawn(QSize(40, 30), Qt::red).save(png));
    const auto form = open(QStringLiteral("new"), QString());
    QCOMPARE(text(form.get(), QStringLiteral("b_cateid")), QStringLiteral("04_01"));
    QVERIFY(!picture(form.get())->hasPicture());
    edit(form.get(), QStringLiteral("b_id"))->setText(QStringLiteral("P-NEW"));
    // The help code is made from this name: Latin letters stay as they are and each character
    // gives the initial of its reading, deng and dai, so the result is LEDdd.
    edit(form.get(), QStringLiteral("b_name"))->setText(QStringLiteral("LED灯带"));
    // The comma groups thousands and must not end the number: 1234.5 is stored.
    edit(form.get(), QStringLiteral("b_price"))->setText(QStringLiteral("1,234.50"));
    // Takes the path directly and opens no file dialog, so the message about the save is the only
    // text shown.
    QVERIFY(form->pictureCommands()->loadFrom(png));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("保存成功!")});

    const QVariantList id{QStringLiteral("P-NEW")};
    QCOMPARE(value(QStringLiteral("select b_helpcode from b_materiel where b_id=:id"), id).toString(), QStringLiteral("LEDdd"));
    QCOMPARE(value(QStringLiteral("select b_price from b_materiel where b_id=:id"), id).toDouble(), 1234.5);
    const QByteArray stored = value(QStringLiteral("select b_image from b_materiel where b_id=:id"), id).toByteArray();
    // FF D8 are the bytes that start a JPEG, so the PNG was converted on the way. Only the size is
    // compared after that, since JPEG does not keep the exact pixels.
    QVERIFY(stored.startsWith("\xFF\xD8"));
    QCOMPARE(JpegCodec::decode(stored).size(), QSize(40, 30));
    QVERIFY(form->close());
}

// A stored JPEG is written back as it was, not encoded again.
void tst_ProductForm::unchangedPictureKeepsItsBytes()
{
    const QByteArray before = value(QStringLiteral("select b_image from b_materiel where b_id='CP000002'")).toByteArray();
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000002"));
    // Some other field has to change, so that the save has something to write. Encoding the
    // picture a second time would hardly give the same bytes.
    edit(form.get(), QStringLiteral("b_price"))->setText(QStringLiteral("7.77"));
    QVERIFY(form->saveRecord());
    QCOMPARE(value(QStringLiteral("select b_image from b_materiel where b_id='CP000002'")).toByteArray(), before);
    DialogService::takeShown();
    QVERIFY(form->close());
}

void tst_ProductForm::numberFieldsTakeNumbersOnly_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("FOB单价") << QStringLiteral("b_price") << QStringLiteral("FOB单价");
    QTest::newRow("采购单价") << QStringLiteral("b_cgprice") << QStringLiteral("采购单价");
    // The message may name a group and not the single field: the length is reported under the
    // caption of the outer packing size.
    QTest::newRow("外包装长") << QStringLiteral("b_outsize_length") << QStringLiteral("外包装尺寸");
    QTest::newRow("单件毛重") << QStringLiteral("b_singlegw") << QStringLiteral("单件毛重");
    QTest::newRow("每件数量") << QStringLiteral("b_qtypercarton") << QStringLiteral("每件数量");
}

// Letters never reach a number column, where they would be stored as 0:
// the save names the field and keeps the text for correction.
void tst_ProductForm::numberFieldsTakeNumbersOnly()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000002"));
    QLineEdit *field = edit(form.get(), control);
    field->clear();
    // The letters do get into the field, as the check of its text shows. The save refuses them and
    // returns false.
    QTest::keyClicks(field, QStringLiteral("1a2.5x"));
    QVERIFY(!form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("“%1”不是有效的数字：1a2.5x（请写成 -1234.56 这样的数字：不用指数，整数部分最多14位）").arg(caption)});
    QCOMPARE(field->text(), QStringLiteral("1a2.5x"));

    // The same form can be saved once the text is corrected; the refused save leaves nothing that
    // blocks it.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("12.5"));
    QVERIFY(form->saveRecord());
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("更新成功!")});
    // A column name cannot be a bound parameter, so it is put into the statement. This works
    // because the controls are named like their columns.
    QCOMPARE(value(QStringLiteral("select %1 from b_materiel where b_id='CP000002'").arg(control)).toDouble(), 12.5);
    QVERIFY(form->close());
}

void tst_ProductForm::loadPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");
    const QByteArray jpeg = JpegCodec::encode(drawn(QSize(30, 20), Qt::blue), 90);
    const QByteArray png = pngBytes(drawn(QSize(30, 20), Qt::blue));
    QTest::newRow("photo.jpg through the bitmap") << "photo.jpg" << jpeg << true;
    QTest::newRow("photo.JPG directly") << "photo.JPG" << jpeg << true;
    QTest::newRow("photo.jpeg") << "photo.jpeg" << jpeg << true;
    QTest::newRow("png") << "shot.png" << png << true;
    // The first 40 bytes keep the start of a JPEG but no complete image, so recognising the
    // beginning is not enough.
    QTest::newRow("corrupt jpeg") << "broken.jpg" << jpeg.left(40) << false;
    // The content decides, not the suffix.
    QTest::newRow("text named .png") << "notes.png" << QByteArray("just some text") << false;
    // With an empty name the test writes no file and asks for nothing.jpg, which does not exist.
    QTest::newRow("missing file") << "" << QByteArray() << false;
}

void tst_ProductForm::loadPicture()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    const QString path = m_files->filePath(fileName.isEmpty() ? QStringLiteral("nothing.jpg") : fileName);
    if (!fileName.isEmpty())
        writeFile(path, bytes);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    queueFile(path);
    form->pictureCommands()->load();
    const QStringList shown = shownTexts();
    // The file dialog is the first entry; a failed load adds a message as the second.
    QCOMPARE(shown.size(), loaded ? 1 : 2);
    // A file that cannot be read leaves the old picture of 96 by 96 in place.
    QCOMPARE(picture(form.get())->picture().size(), loaded ? QSize(30, 20) : QSize(96, 96));
    QCOMPARE(form->isModified(), loaded);
    if (!loaded)
        QVERIFY2(shown.last().contains(QStringLiteral("不是可以识别的图片")), qPrintable(shown.last()));
    // Only a loaded picture is an unsaved change that closing asks about.
    if (loaded) {
        DialogService::queueButton(QMessageBox::No);
        QVERIFY(form->close());
        DialogService::takeShown();
    }
}

void tst_ProductForm::clearPicture_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("No keeps the picture") << int(QMessageBox::No) << false;
    QTest::newRow("Yes clears it") << int(QMessageBox::Yes) << true;
}

void tst_ProductForm::clearPicture()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    DialogService::queueButton(QMessageBox::StandardButton(answer));
    form->pictureCommands()->clear();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("是否确定清空？")});
    QCOMPARE(picture(form.get())->hasPicture(), !cleared);
    if (!cleared) {
        QVERIFY(form->close());
        return;
    }
    // This is the size of the box and not of a picture in it: the cleared box shrinks to nothing.
    QCOMPARE(picture(form.get())->size(), QSize(0, 0));
    QVERIFY(form->saveRecord());
    // The column becomes null, not a picture of zero length.
    QVERIFY(value(QStringLiteral("select b_image from b_materiel where b_id='CP000001'")).isNull());
    // A cleared picture asks again but changes nothing.
    DialogService::queueButton(QMessageBox::Yes);
    // After the save the record has no picture, so clearing once more makes no difference to it
    // and the form stays unmodified.
    form->pictureCommands()->clear();
    QVERIFY(!form->isModified());
    DialogService::takeShown();
    QVERIFY(form->close());
}

void tst_ProductForm::savePicture_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    const QString jpeg = QStringLiteral("JPEG Image File (*.jpg)");
    const QString bitmap = QStringLiteral("Bitmaps (*.bmp)");
    QTest::newRow("jpeg, suffix added") << "p1" << jpeg << "p1.jpg";
    QTest::newRow("jpeg, suffix typed once") << "p1.jpg" << jpeg << "p1.jpg";
    // The suffix is compared without regard to case, so no second one is added.
    QTest::newRow("jpeg, upper-case suffix kept") << "p1.JPG" << jpeg << "p1.JPG";
    QTest::newRow("bitmap, suffix added") << "p2" << bitmap << "p2.bmp";
    // The filter decides the format. A suffix that does not fit it counts as part of the name, and
    // .bmp is added after it.
    QTest::newRow("bitmap, other suffix") << "p2.jpg" << bitmap << "p2.jpg.bmp";
}

void tst_ProductForm::savePicture()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    queueFile(m_files->filePath(typed), filter);
    form->pictureCommands()->save();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("QFileDialog")});
    // Comparing the whole directory shows that the file has the expected name and that no other
    // file was written beside it.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList{written});
    QImage image;
    // Reads the picture back from its bytes, so the file has to be a real image and not just carry
    // the right suffix.
    QVERIFY(image.loadFromData(readFile(m_files->filePath(written))));
    QCOMPARE(image.size(), QSize(96, 96));
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
}

void tst_ProductForm::saveAsksBeforeOverwriting()
{
    const QString target = m_files->filePath(QStringLiteral("old.bmp"));
    writeFile(target, "keep me");
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    // The dialog gets "old" without a suffix, while the existing file is old.bmp. The form can
    // only notice the clash if it adds the suffix first and looks for the file afterwards.
    queueFile(m_files->filePath(QStringLiteral("old")), QStringLiteral("Bitmaps (*.bmp)"));
    DialogService::queueButton(QMessageBox::No);
    form->pictureCommands()->save();
    QCOMPARE(readFile(target), QByteArray("keep me"));
    queueFile(m_files->filePath(QStringLiteral("old")), QStringLiteral("Bitmaps (*.bmp)"));
    DialogService::queueButton(QMessageBox::Yes);
    form->pictureCommands()->save();
    // BM are the first two bytes of a bitmap file, so the old text has been replaced.
    QVERIFY(readFile(target).startsWith("BM"));
    const QStringList shown = shownTexts();
    // Two rounds of a file dialog followed by a question; entry 1 is the question of the first
    // round.
    QCOMPARE(shown.size(), 4);
    QVERIFY(shown.at(1).contains(QStringLiteral("已存在，是否覆盖")));
    QVERIFY(form->close());
}

void tst_ProductForm::failedWriteIsReported()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    // The directories in this path do not exist and are not created, so the write fails: saveTo
    // returns false and shows one error.
    QVERIFY(!form->pictureCommands()->saveTo(m_files->filePath(QStringLiteral("no/such/dir/p.jpg")),
                                            PictureCommands::FileFormat::Jpeg));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, DialogService::Kind::Error);
    QVERIFY(shown.first().text.contains(QStringLiteral("图片无法保存")));

    // Without a picture there is nothing to save: no dialog.
    DialogService::queueButton(QMessageBox::Yes);
    form->pictureCommands()->clear();
    DialogService::takeShown();
    // If a file dialog opened here, its class name would appear in the texts compared next.
    form->pictureCommands()->save();
    QCOMPARE(shownTexts(), QStringList());
    // The cleared picture has not been saved, so closing asks.
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(form->close());
    DialogService::takeShown();
}

void tst_ProductForm::buttonsShowWhileMouseOverPanel()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    auto *panel = form->findChild<QWidget *>(QStringLiteral("Panel1"));
    const QStringList names{QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3")};
    // Counts the visible buttons, true adding 1 each. isVisible needs a visible parent too, so
    // this works only because open() shows the form.
    const auto shown = [&] {
        int count = 0;
        for (const QString &name : names)
            count += form->findChild<QToolButton *>(name)->isVisible();
        return count;
    };
    QCOMPARE(shown(), 0);
    // Sent straight to the panel, so the result does not depend on where the real mouse pointer
    // is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(panel, &enter);
    QCOMPARE(shown(), 3);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel, &leave);
    QCOMPARE(shown(), 0);
    QVERIFY(form->close());
}

// The supplier tree left without a pick changes nothing.
void tst_ProductForm::cancelledSupplierPickChangesNothing()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    // The supplier tree opens; leaving it without a pick changes nothing.
    DialogService::queueDialog([](QDialog *dialog) { dialog->reject(); });
    form->findChild<Vel::ClickEdit *>(QStringLiteral("b_mainsupplyid"))->button()->click();
    QCOMPARE(text(form.get(), QStringLiteral("b_mainsupplyid")), QStringLiteral("GYS00001"));
    QVERIFY(!form->isModified());
    // The dialog is recorded by its class name, which proves that the supplier tree opened and
    // nothing else did.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("TTrvSelectFrm")});
    QVERIFY(form->close());
}

void tst_ProductForm::previewHandsTheProductThreeTimes()
{
    std::unique_ptr<ReportProbe> form(TMasterForm::CreateForRecord<ReportProbe>(nullptr, QStringLiteral("mod"),
                                                                                QStringLiteral("CP000007"), QStringLiteral("#")));
    const auto queries = form->prepareReport(QStringLiteral("CP000007"));
    // Compares pointers: master, detail and sheet are all the q_view query of the data module.
    QCOMPARE(queries.master, form->dataModule()->q_view);
    QCOMPARE(queries.detail, queries.master);
    QCOMPARE(queries.sheet, queries.master);
    QCOMPARE(queries.master->sql(), QStringLiteral("select * from b_Materiel where b_id=:b_id"));
    QCOMPARE(queries.master->paramByName(QStringLiteral("b_id")).value().toString(), QStringLiteral("CP000007"));
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("SpeedButton4")));
    QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("SpeedButton6")));
}

// The main supplier's button opens the supplier tree, not a common-value
// list; F3 picks nothing in this form.
void tst_ProductForm::onlyThePropertyPicksCommonValues()
{
    const auto form = open(QStringLiteral("mod"), QStringLiteral("CP000001"));
    auto *supplier = form->findChild<Vel::ClickEdit *>(QStringLiteral("b_mainsupplyid"));
    // Keyboard focus takes effect only in the active window, so the form is made active before the
    // field gets the focus.
    QApplication::setActiveWindow(form.get());
    supplier->setFocus();
    QTest::keyClick(supplier, Qt::Key_F3);
    // A list opened by F3 would be recorded here; no answer is queued for one.
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(form->close());
}

void tst_ProductForm::showsItsIdentity()
{
    TRecordObject_Materiel record;
    // Shows a message with the name of the record object and needs no form.
    record.ShowIdentity();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("in object_Materiel")});
}

// Creates the QApplication and runs the tests. The class has to be complete here, and its moc code
// is included below.
QTEST_MAIN(tst_ProductForm)
#include "tst_productform.moc"
