/*
 * Drives the report designer, the expression editor and the preview through their widgets and
 * public calls, then checks the resulting template, messages and files. The tests share data sets
 * that init() refills before each one, and the designers reach them through the pointers in
 * m_sets. An answer to a dialog (a callback, a button or a file name) is queued first, then comes
 * the call that opens the dialog, and takeShown() gives back the messages afterwards. Objects are
 * addressed by band index and object index, with their rectangles in millimetres from the top left
 * of the band.
 */
#include <tests/support/TestIsolation.h>

#include <platform/windows/DialogService.h>
#include <reports/engine/DesignItem.h>
#include <reports/engine/DesignScene.h>
#include <reports/engine/ExpressionEditor.h>
#include <reports/engine/Report.h>
#include <reports/engine/ReportDesigner.h>
#include <reports/engine/ReportExport.h>
#include <reports/engine/ReportPreview.h>
#include <reports/engine/TableDataSet.h>

#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Rpt;
using Vel::DialogService;

class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so queued answers, shown messages and data
    // never carry over from one test to the next.
    void init()
    {
        DialogService::reset();
        m_company = TableDataSet({QStringLiteral("b_name")}, {{QStringLiteral("维尔莫拉进出口有限公司")}});
        m_master = TableDataSet({QStringLiteral("b_id"), QStringLiteral("b_name"), QStringLiteral("amount")},
                                {{QStringLiteral("C001"), QStringLiteral("宁波海天贸易"), 1005.0},
                                 {QStringLiteral("C002"), QStringLiteral("Acme Trading"), 20.5}});
        // Holds the addresses of the two members, not copies. Assigning new tables above changes
        // their contents but not their addresses.
        m_sets = {{QStringLiteral("Company"), &m_company}, {QStringLiteral("Master"), &m_master}};
    }

    // Adds a text object, moves it, sets its expression, names the report
    // and saves through the save event.
    void designAndSave()
    {
        ReportDesigner designer(ReportTemplate::newBanded(), m_sets);
        QStringList names;
        QList<bool> saveAsFlags;
        // Plain saving is reported as done by the handler. For save as it leaves saved false, and
        // the template still has to reach a file, which the end of the test checks.
        designer.setSaveHandler([&](QString &name, bool saveAs, bool &saved) {
            names << name;
            saveAsFlags << saveAs;
            saved = !saveAs;
        });
        // An object index of -1 selects the band itself, which is where addObject() then puts the
        // new object.
        designer.selectObject(1, -1); // the master data band
        designer.addObject(ReportObject::Type::Text);
        QCOMPARE(designer.report().bands[1].objects.size(), 1);
        const double x = designer.report().bands[1].objects[0].rect.x();
        // Leaves room to the right for the 20 mm drag below; a move stopped at the printable width
        // would not arrive at x + 20.
        QVERIFY(x <= 100);

        // Move it by dragging on the canvas.
        designer.show();
        auto *view = designer.findChild<QGraphicsView *>(QStringLiteral("canvas"));
        auto *scene = static_cast<DesignScene *>(view->scene());
        DesignItem *item = scene->item(1, 0);
        QVERIFY(item);
        const QPoint from = view->mapFromScene(item->sceneBoundingRect().center());
        // Turns 20 mm into viewport pixels: millimetres times scene pixels per mm times the view's
        // horizontal zoom. At 4 pixels per mm and a zoom of 1.5 that would be 120 pixels. The cast
        // drops any fraction of a pixel, so the exact x + 20.0 expected below relies on the
        // designer snapping the position.
        const QPoint to = from + QPoint(int(20 * DesignScene::pixelsPerMm * view->transform().m11()), 0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        // Built by hand because QTest::mouseMove() takes no button. A drag needs the left button
        // in the set of held buttons, while the button that caused the event is none for a move.
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        // Polls while events are processed, so the template may be updated a little after the
        // release.
        QTRY_COMPARE(designer.report().bands[1].objects[0].rect.x(), x + 20.0);

        // The expression through the expression editor.
        DialogService::queueDialog([](QDialog *d) {
            // This callback is queued before the click below, since the click opens the editor and
            // would otherwise find no answer waiting.
            d->findChild<QPlainTextEdit *>(QStringLiteral("expressionEdit"))->setPlainText(QStringLiteral("客户：[Master.\"b_name\"]"));
            d->accept();
        });
        designer.findChild<QToolButton *>(QStringLiteral("expressionButton"))->click();
        QCOMPARE(designer.report().bands[1].objects[0].text, QStringLiteral("客户：[Master.\"b_name\"]"));

        // Saving without a name is refused; with one it goes to the handler.
        QVERIFY(!designer.save());
        QCOMPARE(DialogService::takeShown().last().text, QStringLiteral("请输入报表名称！"));
        auto *name = designer.findChild<QLineEdit *>(QStringLiteral("reportNameEdit"));
        name->setText(QStringLiteral("客户卡片"));
        // QLineEdit::setText() does not emit editingFinished, which normally comes from Return or
        // loss of focus, so the signal is sent by hand.
        emit name->editingFinished();
        QVERIFY(designer.save());
        // One name in the list also shows that the refused save above never reached the handler.
        QCOMPARE(names, QStringList{QStringLiteral("客户卡片")});
        QVERIFY(!designer.isModified());

        // Save as writes the template file and tells the handler.
        QTemporaryDir dir;
        // The name is queued without a suffix; the file is then looked for as copy.rmf, so
        // saveAs() has to add it.
        DialogService::queueFileName(dir.filePath(QStringLiteral("copy")));
        QVERIFY(designer.saveAs());
        QCOMPARE(saveAsFlags, (QList<bool>{false, true}));
        QFile file(dir.filePath(QStringLiteral("copy.rmf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), designer.report().save());
    }

    // Adding the object and setting its text are two separate undo steps. The first undo empties
    // the text, the second removes the object and uses up the history, and two redos bring both
    // back in order.
    void undoRedo()
    {
        ReportDesigner designer(ReportTemplate::newBanded(), m_sets);
        designer.selectObject(0, -1);
        designer.addObject(ReportObject::Type::ChineseMoney);
        designer.setObjectText(QStringLiteral("Master.\"amount\""));
        QCOMPARE(designer.report().bands[0].objects.size(), 1);
        designer.undo();
        QCOMPARE(designer.report().bands[0].objects[0].text, QString());
        designer.undo();
        QVERIFY(designer.report().bands[0].objects.isEmpty());
        QVERIFY(!designer.canUndo());
        designer.redo();
        designer.redo();
        QCOMPARE(designer.report().bands[0].objects[0].text, QStringLiteral("Master.\"amount\""));
        // deleteSelection() works on the current selection, so the object itself is selected here,
        // not its band as at the start.
        designer.selectObject(0, 0);
        designer.deleteSelection();
        QVERIFY(designer.report().bands[0].objects.isEmpty());
    }

    // The drop point counts from the top of the design page, the stored rectangle from the top of
    // the band. So (30.4, bandTop + 2.2) becomes (30.4, 2.2) and then snaps to whole millimetres,
    // (30, 2).
    void droppedFieldBecomesText()
    {
        ReportDesigner designer(ReportTemplate::newBanded(), m_sets);
        auto *scene = static_cast<DesignScene *>(designer.findChild<QGraphicsView *>(QStringLiteral("canvas"))->scene());
        const double top = scene->bandTop(1);
        designer.dropField(QPointF(30.4, top + 2.2), QStringLiteral("[Master.\"b_name\"]"));
        const ReportObject &o = designer.report().bands[1].objects.at(0);
        QCOMPARE(o.text, QStringLiteral("[Master.\"b_name\"]"));
        QCOMPARE(o.rect.topLeft(), QPointF(30, 2));
    }

    // A new object lands in the middle of what the canvas shows; no move,
    // drop or new object reaches past its band or the printable width.
    void objectsStayInsideTheirBand()
    {
        ReportDesigner designer(ReportTemplate::newBanded(), m_sets);
        designer.resize(1200, 800);
        designer.show();
        auto *view = designer.findChild<QGraphicsView *>(QStringLiteral("canvas"));
        // The viewport gets its final size when the window is laid out, and the middle computed
        // below depends on that size.
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        const double width = designer.report().page.printableRect().width();
        const double height = designer.report().bands[1].height;
        // The small tolerance on the right and bottom edges absorbs rounding, because QRectF
        // computes them as position plus size.
        const auto inside = [&](const QRectF &r) {
            return r.left() >= 0 && r.top() >= 0 && r.right() <= width + 1e-9 && r.bottom() <= height + 1e-9;
        };

        designer.selectObject(1, -1);
        designer.addObject(ReportObject::Type::Text);
        QRectF r = designer.report().bands[1].objects[0].rect;
        QVERIFY(inside(r));
        const double middle = view->mapToScene(view->viewport()->rect().center()).x() / DesignScene::pixelsPerMm;
        // The expected centre is the middle of the view, held back by half the object's width at
        // either end. With a printable width of 190 and an object 40 wide it lies between 20 and
        // 170. The 1 mm tolerance leaves room for snapping.
        QVERIFY2(qAbs(r.center().x() - qBound(r.width() / 2, middle, width - r.width() / 2)) <= 1,
                 qPrintable(QString::number(r.center().x())));

        auto *scene = static_cast<DesignScene *>(view->scene());
        const double top = scene->bandTop(1);
        // Asks for a place 30 mm too far right (width - 10 + 40) and 4 mm too low (height - 2 +
        // 6). The size check below means the object is shifted back, not cut down.
        designer.setObjectGeometry(1, 0, QRectF(width - 10, top + height - 2, 40, 6));
        r = designer.report().bands[1].objects[0].rect;
        QVERIFY(inside(r));
        QCOMPARE(r.size(), QSizeF(40, 6));

        designer.dropField(QPointF(width - 1, top + height - 1), QStringLiteral("[Master.\"b_name\"]"));
        QVERIFY(inside(designer.report().bands[1].objects[1].rect));
    }

    // accept() is called directly on a shown editor. With a faulty expression it must leave the
    // window open and quote the text between the brackets, including its trailing space.
    void expressionEditorRefusesBadText()
    {
        ExpressionEditor editor(QStringLiteral("[1 + ]"), {});
        editor.show();
        editor.accept();
        QVERIFY(editor.isVisible());
        QVERIFY(DialogService::takeShown().last().text.contains(QStringLiteral("表达式“1 + ”有误")));
    }

    void closingModifiedAsks()
    {
        ReportDesigner designer(ReportTemplate::newBanded(), m_sets);
        designer.show();
        // Any edit will do here; it makes the template modified, so that reject() has to ask.
        // Cancel keeps the window, No closes it without saving.
        designer.addObject(ReportObject::Type::Line);
        DialogService::queueButton(QMessageBox::Cancel);
        designer.reject();
        QVERIFY(designer.isVisible());
        DialogService::queueButton(QMessageBox::No);
        designer.reject();
        QVERIFY(!designer.isVisible());
    }

    // A designed customer list goes through the preview to a PDF whose text
    // holds what was printed.
    void previewExportsPdf()
    {
        ReportTemplate t = ReportTemplate::newBanded();
        ReportObject title;
        title.rect = QRectF(0, 0, 150, 10);
        title.text = QStringLiteral("[Company.\"b_name\"] 客户一览表");
        t.bands[0].objects << title;
        ReportObject name;
        name.rect = QRectF(0, 0, 80, 8);
        name.text = QStringLiteral("[Master.\"b_name\"]");
        // Copying name keeps its size, and moveLeft() shifts without resizing, so the two columns
        // cover 0 to 80 and 80 to 160 mm. The money object's text is a bare expression without
        // brackets.
        ReportObject money = name;
        money.type = ReportObject::Type::ChineseMoney;
        money.text = QStringLiteral("Master.\"amount\"");
        money.rect.moveLeft(80);
        t.bands[1].objects << name << money;
        Report report(t);
        for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it)
            report.setDataSet(it.key(), it.value());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        // Runs while showPreview() has the dialog open. The file name for the export is queued
        // inside it, just before exportTo() asks for one, and accept() lets showPreview() return
        // true.
        DialogService::queueDialog([&](QDialog *d) {
            auto *preview = qobject_cast<ReportPreview *>(d);
            QVERIFY(preview);
            QVERIFY(preview->find(QStringLiteral("Acme")));
            QVERIFY(!preview->find(QStringLiteral("没有这段文字")));
            DialogService::queueFileName(file);
            QVERIFY(preview->exportTo(ReportExport::Format::Pdf));
            d->accept();
        });
        QVERIFY(report.showPreview());
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("维尔莫拉进出口有限公司 客户一览表")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("宁波海天贸易")));
        // The amount 1005.0 in capital numerals: the two zeros in the middle give a single 零. The
        // next line covers 20.5, where the half becomes 伍角.
        QVERIFY(text.contains(QStringLiteral("壹仟零伍元整")));
        QVERIFY(text.contains(QStringLiteral("贰拾元伍角整")));
    }

    // The field is missing from a data set that does exist. showPreview() returns false and shows
    // exactly one error that names the field, with no preview to answer.
    void previewReportsLayoutErrors()
    {
        ReportTemplate t = ReportTemplate::newBanded();
        ReportObject bad;
        bad.text = QStringLiteral("[Master.\"nosuch\"]");
        t.bands[1].objects << bad;
        Report report(t);
        report.setDataSet(QStringLiteral("Master"), &m_master);
        QVERIFY(!report.showPreview());
        const auto shown = DialogService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogService::Kind::Error);
        QVERIFY(shown.first().text.contains(QStringLiteral("没有字段“nosuch”")));
    }

private:
    // Declared first, so it is constructed before the other members and destroyed after them.
    TestIsolation m_isolation;
    TableDataSet m_company, m_master;
    QHash<QString, const DataSet *> m_sets;
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
