#include <tests/support/TestIsolation.h>

#include <platform/DialogService.h>

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace Vel;

namespace {

// Accepts only when the field holds "right", like a login dialog.
class PickyDialog : public QDialog
{
public:
    PickyDialog()
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("answer"));
    }
    int tries = 0;
    void accept() override
    {
        ++tries;
        if (findChild<QLineEdit *>(QStringLiteral("answer"))->text() == u"right")
            QDialog::accept();
    }
};

} // namespace

class tst_DialogService : public QObject
{
    Q_OBJECT

private slots:
    void init() { DialogService::reset(); }
    void queuedButtonsAnswerInOrder();
    void unansweredMessageTakesTheEscapeButton_data();
    void unansweredMessageTakesTheEscapeButton();
    void dialogStepsRepeatUntilAccepted();
    void dialogWithoutStepsIsRejected();
    void scriptFileDrivesAnswers();
    void fileChoiceAddsSuffixAndAsksBeforeOverwriting();

private:
    TestIsolation m_isolation;
};

void tst_DialogService::queuedButtonsAnswerInOrder()
{
    DialogService::queueButton(QMessageBox::No);
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(!DialogService::askYesNo(QStringLiteral("first?")));
    QVERIFY(DialogService::askYesNo(QStringLiteral("second?")));
    DialogService::confirm(QStringLiteral("保存成功!"));

    const auto shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).text, QStringLiteral("first?"));
    QCOMPARE(shown.at(0).kind, DialogService::Kind::Question);
    QCOMPARE(shown.at(2).kind, DialogService::Kind::Confirmation);
    QCOMPARE(shown.at(2).answer, int(QMessageBox::Yes));
    QVERIFY(shown.at(1).answered);
    QVERIFY(!shown.at(2).answered);
}

void tst_DialogService::unansweredMessageTakesTheEscapeButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("expected");
    QTest::newRow("yes/no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("ok") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("yes only") << int(QMessageBox::Yes) << int(QMessageBox::Yes);
    QTest::newRow("with cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                 << int(QMessageBox::Cancel);
}

void tst_DialogService::unansweredMessageTakesTheEscapeButton()
{
    QFETCH(int, buttons);
    QFETCH(int, expected);
    const auto answer =
        DialogService::message(DialogService::Kind::Question, QStringLiteral("?"), QMessageBox::StandardButtons(buttons));
    QCOMPARE(int(answer), expected);
}

void tst_DialogService::dialogStepsRepeatUntilAccepted()
{
    PickyDialog dialog;
    DialogService::queueDialogFields({{QStringLiteral("answer"), QStringLiteral("wrong")}});
    DialogService::queueDialogFields({{QStringLiteral("answer"), QStringLiteral("right")}});
    DialogService::queueButton(QMessageBox::Yes);
    QCOMPARE(DialogService::exec(&dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.tries, 2);
    QCOMPARE(DialogService::pendingSteps(), 1); // the button is left for the next message
    QVERIFY(!dialog.isVisible());
    const auto shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, DialogService::Kind::Dialog);
}

void tst_DialogService::dialogWithoutStepsIsRejected()
{
    QDialog dialog;
    QCOMPARE(DialogService::exec(&dialog), int(QDialog::Rejected));
    QVERIFY(!DialogService::shown().at(0).answered);
}

void tst_DialogService::scriptFileDrivesAnswers()
{
    QTemporaryFile script;
    QVERIFY(script.open());
    script.write(R"([{"fields": {"answer": "right"}}, {"button": "No"}])");
    script.close();
    QVERIFY(DialogService::loadScript(script.fileName()));
    PickyDialog dialog;
    QCOMPARE(DialogService::exec(&dialog), int(QDialog::Accepted));
    QVERIFY(!DialogService::askYesNo(QStringLiteral("leave?")));

    QTemporaryFile broken;
    QVERIFY(broken.open());
    broken.write("{not json");
    broken.close();
    QString error;
    QVERIFY(!DialogService::loadScript(broken.fileName(), &error));
    QVERIFY(!error.isEmpty());
}

void tst_DialogService::fileChoiceAddsSuffixAndAsksBeforeOverwriting()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.pdf"));
    QFile(existing).open(QIODevice::WriteOnly);
    const QString caption = QStringLiteral("导出");

    DialogService::queueFileName(dir.filePath(QStringLiteral("new")));
    QCOMPARE(DialogService::saveFileName(caption, dir.path(), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")),
             dir.filePath(QStringLiteral("new.pdf")));
    DialogService::queueFileName(existing);
    DialogService::queueButton(QMessageBox::No);
    QVERIFY(DialogService::saveFileName(caption, dir.path(), {}, QStringLiteral("pdf")).isEmpty());
    DialogService::queueFileName(existing);
    DialogService::queueButton(QMessageBox::Yes);
    QCOMPARE(DialogService::saveFileName(caption, dir.path(), {}, QStringLiteral("pdf")), existing);
    DialogService::queueFileName(QString());
    QVERIFY(DialogService::openFileName(caption, dir.path(), {}).isEmpty());

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown.at(0).kind, DialogService::Kind::FileChoice);
    QCOMPARE(shown.at(0).title, caption);
    QCOMPARE(shown.at(2).kind, DialogService::Kind::Question);
    QVERIFY(shown.at(2).text.contains(QStringLiteral("a.pdf")));
    QCOMPARE(shown.at(5).answer, int(QDialog::Rejected));
}

QTEST_MAIN(tst_DialogService)
#include "tst_dialogservice.moc"
