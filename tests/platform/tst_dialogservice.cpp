/*
 * Drives DialogService without a user: a test queues steps (buttons, field values, file names or a
 * callback), calls the service as a program would, then reads the log of what was shown. Steps are
 * used up in order, and a message or dialog that finds none takes its escape answer, so nothing
 * waits for input. Queue, log and program title are reached through static calls and shared by the
 * tests, which is why init() resets the service before each one. takeShown() hands over the log
 * and empties it, while shown() only looks.
 */
#include <tests/support/TestIsolation.h>

#include <platform/windows/DialogService.h>

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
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
        // Scripted fields find their widget by object name, so this must match the "answer" key in
        // the queued steps.
        edit->setObjectName(QStringLiteral("answer"));
    }
    int tries = 0;
    // A wrong answer leaves the dialog open because the base accept() is not called; that is what
    // makes a second step necessary. Each attempt is counted, refused or not.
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
    void proposedFileNames_data();
    void proposedFileNames();
    void fileDialogsStartInTheLastFolderUsed();
    void dialogFlags_data();
    void dialogFlags();
    void dialogWithAGridShowsItsColumnsWithinTheScreen();
    void messageTitleIsTheProgramsUnlessGiven();

private:
    TestIsolation m_isolation;
};

void tst_DialogService::queuedButtonsAnswerInOrder()
{
    DialogService::queueButton(QMessageBox::No);
    DialogService::queueButton(QMessageBox::Yes);
    QVERIFY(!DialogService::askYesNo(QStringLiteral("first?")));
    QVERIFY(DialogService::askYesNo(QStringLiteral("second?")));
    // The queue is empty by now, so this message gets its answer by default: Yes, logged with
    // answered false, while the two questions before it were answered from the queue.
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

// Each row is a set of buttons and the one that closing the message stands for: Cancel before No,
// No before Yes, and a lone button whatever it is.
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
    // The first step fills in "wrong" and accept() refuses it; the second fills in "right" and
    // closes the dialog. That makes two tries, and exec() must stop taking steps there.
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
    // Rejected alone could also come from a scripted step; answered tells the two apart.
    QVERIFY(!DialogService::shown().at(0).answered);
}

void tst_DialogService::scriptFileDrivesAnswers()
{
    QTemporaryFile script;
    QVERIFY(script.open());
    // The same two kinds of step as the queue calls, written as a JSON array and used from first
    // to last.
    script.write(R"([{"fields": {"answer": "right"}}, {"button": "No"}])");
    // Closing writes out the buffered text before the service reads the file by name. A
    // QTemporaryFile stays on disk until the object is destroyed.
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
    // A script that cannot be parsed is reported through the return value and the error text.
    QVERIFY(!DialogService::loadScript(broken.fileName(), &error));
    QVERIFY(!error.isEmpty());
}

void tst_DialogService::fileChoiceAddsSuffixAndAsksBeforeOverwriting()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.pdf"));
    // An empty file is enough: only its existence brings up the overwrite question.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString caption = QStringLiteral("导出");

    // The suffix is added before anything is returned, and as new.pdf does not exist, no question
    // follows.
    DialogService::queueFileName(dir.filePath(QStringLiteral("new")));
    QCOMPARE(DialogService::saveFileName(caption, dir.path(), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")),
             dir.filePath(QStringLiteral("new.pdf")));
    DialogService::queueFileName(existing);
    DialogService::queueButton(QMessageBox::No);
    // Answering No gives an empty name, the same as cancelling, and does not open the file choice
    // again.
    QVERIFY(DialogService::saveFileName(caption, dir.path(), {}, QStringLiteral("pdf")).isEmpty());
    DialogService::queueFileName(existing);
    DialogService::queueButton(QMessageBox::Yes);
    QCOMPARE(DialogService::saveFileName(caption, dir.path(), {}, QStringLiteral("pdf")), existing);
    // An empty file name in the queue plays the user who cancels.
    DialogService::queueFileName(QString());
    QVERIFY(DialogService::openFileName(caption, dir.path(), {}).isEmpty());

    const QList<DialogService::Shown> shown = DialogService::takeShown();
    // Four file choices and two overwrite questions: new.pdf logs one entry, each choice of a.pdf
    // logs a choice and a question, and the cancelled one is last. So index 2 is the question
    // answered No and index 5 the cancelled choice.
    QCOMPARE(shown.size(), 6);
    QCOMPARE(shown.at(0).kind, DialogService::Kind::FileChoice);
    QCOMPARE(shown.at(0).title, caption);
    QCOMPARE(shown.at(2).kind, DialogService::Kind::Question);
    QVERIFY(shown.at(2).text.contains(QStringLiteral("a.pdf")));
    QCOMPARE(shown.at(5).answer, int(QDialog::Rejected));
}

void tst_DialogService::proposedFileNames_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("proposed"); // relative to the folder
    QTest::newRow("title with the suffix") << "外销合同 - 合同" << "pdf" << "外销合同 - 合同.pdf";
    QTest::newRow("document number") << "BJ202611-0001" << "xlsx" << "BJ202611-0001.xlsx";
    // A slash would name another folder; the rest are refused by some desktops.
    QTest::newRow("characters no file name holds") << "a/b\\c:d*e?f\"g<h>i|j" << "rmf" << "a_b_c_d_e_f_g_h_i_j.rmf";
    // Trimming comes before the suffix: the leading blank and the mixed dots and blanks at the end
    // go, and ".pdf" is added to what is left.
    QTest::newRow("trailing dots and blanks") << " 报表. . " << "pdf" << "报表.pdf";
    QTest::newRow("no name: the folder only") << "" << "pdf" << "";
    // Trimming leaves nothing here, and a bare ".pdf" would be a poor name, so the folder alone is
    // proposed, as for an empty name.
    QTest::newRow("nothing but a dot") << "." << "pdf" << "";
}

void tst_DialogService::proposedFileNames()
{
    QFETCH(QString, baseName);
    QFETCH(QString, suffix);
    QFETCH(QString, proposed);
    QTemporaryDir dir;
    // The dialog is cancelled on purpose: the proposal is logged anyway, and no file is chosen.
    DialogService::queueFileName(QString());
    QVERIFY(DialogService::saveFileName(QStringLiteral("导出"), dir.path(), {}, suffix, nullptr, baseName).isEmpty());
    const DialogService::Shown shown = DialogService::takeShown().constFirst();
    QCOMPARE(shown.kind, DialogService::Kind::FileChoice);
    // Without a usable name the proposal is the folder path itself, with no separator added.
    QCOMPARE(shown.proposed, proposed.isEmpty() ? dir.path() : QDir(dir.path()).filePath(proposed));
}

void tst_DialogService::fileDialogsStartInTheLastFolderUsed()
{
    QTemporaryDir start;
    QTemporaryDir chosen;
    // Reading the proposals empties the log, so this is called once, after all four dialogs.
    const auto proposals = [] {
        QStringList proposed;
        for (const DialogService::Shown &shown : DialogService::takeShown())
            proposed << shown.proposed;
        return proposed;
    };
    // A cancelled dialog moves nothing.
    DialogService::queueFileName(QString());
    DialogService::openFileName(QStringLiteral("打开"), start.path(), {});
    // Choosing a file here moves the remembered folder from start to chosen. The file does not
    // exist, so no overwrite question needs an answer.
    DialogService::queueFileName(chosen.filePath(QStringLiteral("a.rmf")));
    DialogService::saveFileName(QStringLiteral("导出"), start.path(), {}, QStringLiteral("rmf"), nullptr, QStringLiteral("a"));
    DialogService::queueFileName(QString());
    DialogService::openFileName(QStringLiteral("打开"), start.path(), {});
    DialogService::queueFileName(QString());
    DialogService::saveFileName(QStringLiteral("导出"), start.path(), {}, QStringLiteral("pdf"), nullptr, QStringLiteral("b"));
    // The first two dialogs open in the folder passed in, since a cancel remembers nothing. The
    // last two were passed start as well but open in chosen: open and save share one remembered
    // folder, and it outranks the argument.
    QCOMPARE(proposals(), (QStringList{start.path(), start.filePath(QStringLiteral("a.rmf")), chosen.path(),
                                       chosen.filePath(QStringLiteral("b.pdf"))}));
}

void tst_DialogService::dialogFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("grid"); // a dialog with a grid stays resizable
    QTest::addColumn<int>("expected");
    // The usual result: title, system menu and close button. CustomizeWindowHint makes Qt use just
    // the hints listed instead of its defaults.
    const int dialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint;
    QTest::newRow("plain dialog") << int(Qt::Dialog) << false << dialog;
    // The grid makes the dialog resizable, but a maximise button is not added unless the flags
    // asked for one.
    QTest::newRow("minimise asked for") << int(Qt::Dialog | Qt::WindowMinimizeButtonHint) << true << dialog;
    // A plain window becomes a dialog and, having a grid, gets a maximise button.
    QTest::newRow("a window's buttons") << int(Qt::Window) << true << int(dialog | Qt::WindowMaximizeButtonHint);
    // Only the title-bar buttons are adjusted; a hint such as staying on top is carried over.
    QTest::newRow("stays on top")
        << int(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint) << false
        << int(dialog | Qt::WindowStaysOnTopHint);
    QTest::newRow("maximise of a resizable window")
        << int(Qt::Dialog | Qt::WindowMaximizeButtonHint) << true << int(dialog | Qt::WindowMaximizeButtonHint);
    QTest::newRow("maximise of a window that cannot grow")
        << int(Qt::Dialog | Qt::WindowMaximizeButtonHint) << false << dialog;
    // A dialog that customised its title bar and left out the close button is not given one.
    QTest::newRow("no title-bar buttons")
        << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) << true
        << int(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// However a dialog was made, it opens with a dialog's title bar: nothing to
// minimise, maximise only what can grow.
void tst_DialogService::dialogFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, grid);
    QFETCH(int, expected);
    QDialog dialog(nullptr, Qt::WindowFlags(flags));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(&dialog));
    if (grid)
        layout->addWidget(new QTableView(&dialog));
    // With no steps queued this returns at once as rejected, and the flags and size limits it set
    // can still be read from the dialog.
    DialogService::exec(&dialog);
    QCOMPARE(int(dialog.windowFlags()), expected);
    // Without anything to stretch, the size is fixed; with a grid it is not.
    QCOMPARE(dialog.minimumSize() != dialog.maximumSize(), grid);
}

void tst_DialogService::dialogWithAGridShowsItsColumnsWithinTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    // Three quarters of the screen with an eighth left on each side, so a dialog centred on this
    // window has room to fit.
    opener.setGeometry(screen.left() + screen.width() / 8, screen.top() + screen.height() / 8, screen.width() * 3 / 4,
                       screen.height() * 3 / 4);
    opener.show();
    QStandardItemModel model(1, 6);
    // At 90 pixels a column, 6 columns need 540 and 60 need 5400. The first must widen the dialog,
    // the second must be held back by the screen.
    for (const int columns : {6, 60}) {
        model.setColumnCount(columns);
        QDialog dialog(&opener);
        // Narrower than even the six columns, so the width seen later has to come from the
        // service.
        dialog.resize(300, 200);
        auto *layout = new QVBoxLayout(&dialog);
        auto *grid = new QTableView(&dialog);
        grid->setModel(&model);
        grid->horizontalHeader()->setDefaultSectionSize(90);
        layout->addWidget(grid);
        QRect shown;
        // The callback runs while the dialog is open, the moment its final geometry can be read;
        // reject() then lets exec() return.
        DialogService::queueDialog([&](QDialog *d) {
            shown = d->geometry();
            d->reject();
        });
        DialogService::exec(&dialog);
        // These limits hold for both passes; the exact width and position are checked just for the
        // six columns, which fit.
        QVERIFY(shown.width() <= screen.width());
        QVERIFY(shown.height() <= screen.height());
        if (columns == 6) {
            // Wide enough for every column, and (within its frame) centred on the window that opened it.
            QVERIFY2(shown.width() >= 6 * 90, qPrintable(QString::number(shown.width())));
            QVERIFY2(qAbs(shown.center().x() - opener.frameGeometry().center().x()) <= 8,
                     qPrintable(QStringLiteral("%1 %2").arg(shown.center().x()).arg(opener.frameGeometry().center().x())));
            QVERIFY(qAbs(shown.center().y() - opener.frameGeometry().center().y()) <= 8);
        }
        QVERIFY(screen.contains(shown.topLeft()));
    }
}

void tst_DialogService::messageTitleIsTheProgramsUnlessGiven()
{
    DialogService::setProgramTitle(QStringLiteral("W/7  -外贸版"));
    DialogService::information(QStringLiteral("保存成功!"));
    // A title passed with the message wins over the program title, for this message alone.
    DialogService::message(DialogService::Kind::Warning, QStringLiteral("请输入编码"), QMessageBox::Ok, QMessageBox::Ok,
                           nullptr, QStringLiteral("警告"));
    // Clearing the title brings back the fallback that the third message is logged with.
    DialogService::setProgramTitle(QString());
    DialogService::information(QStringLiteral("保存成功!"));
    const QList<DialogService::Shown> shown = DialogService::takeShown();
    QCOMPARE(shown.at(0).title, QStringLiteral("W/7  -外贸版"));
    QCOMPARE(shown.at(1).title, QStringLiteral("警告"));
    // Never the English name of the library.
    QVERIFY(!shown.at(2).title.contains(QStringLiteral("Velmora")));
}

// Widgets need a QApplication, so this is not the guiless main.
QTEST_MAIN(tst_DialogService)
#include "tst_dialogservice.moc"
