/*
 * Tests the access code of the Dictseed tool at its prompt window, in its stored form and on the
 * program's command line. The prompt and AccessCode run inside the test process, while
 * startDictseed launches the real program from the test binary's folder, and the tests judge it by
 * exit code, output and the files it leaves. Both routes meet in the settings file that AccessCode
 * names: a code changed by the child is checked here with AccessCode::matches. That file is
 * deleted ahead of each case, so the cases do not depend on their order.
 */
#include <tests/support/TestIsolation.h>

#include <fieldtool/AccessCode.h>
#include <fieldtool/TForm2.h>

#include <platform/core/VelmoraError.h>
#include <platform/system/IniFile.h>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

// Qt Test runs the private slots as tests, except init and those ending in _data, which fill the
// table of rows for the slot of the same name.
class tst_DictseedAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void promptKeys_data();
    void promptKeys();
    void closingThePromptClosesIt();
    void changedCodeIsKeptOnlyAsHash();
    void setAccessCodeOption_data();
    void setAccessCodeOption();
    void closedPromptEndsTheProgramWithoutConnecting();
    void commandLine_data();
    void commandLine();

private:
    QString settingsText() const;
    QProcess *startDictseed(const QStringList &arguments, const QProcessEnvironment &extra = {});

    // Declared before m_process and so destroyed after it: a child still held at the end goes
    // first.
    TestIsolation m_isolation;
    std::unique_ptr<QProcess> m_process;
};

// Qt Test calls this before every test function and again before every data row. Without a
// settings file the delivered code KORVUPEL applies, which the tests below rely on.
void tst_DictseedAccess::init()
{
    QFile::remove(AccessCode::settingsFile());
}

// Gives an empty string when the file cannot be opened, so a check that some text is absent also
// passes when nothing was stored.
QString tst_DictseedAccess::settingsText() const
{
    QFile file(AccessCode::settingsFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_DictseedAccess::promptKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lastKey"); // 0: none
    QTest::addColumn<int>("outcome");

    QTest::newRow("code alone") << "KORVUPEL" << 0 << int(TForm2::Open);
    QTest::newRow("code, Enter") << "KORVUPEL" << int(Qt::Key_Return) << int(TForm2::Accepted);
    QTest::newRow("lower case, Enter") << "korvupel" << int(Qt::Key_Return) << int(TForm2::Accepted);
    // The key only triggers the check; X does not count as part of the code. Upper and lower case
    // are equal, even mixed.
    QTest::newRow("any key after the code") << "KorvupeL" << int(Qt::Key_X) << int(TForm2::Accepted);
    QTest::newRow("Shift alone types nothing") << "KORVUPEL" << int(Qt::Key_Shift) << int(TForm2::Open);
    QTest::newRow("wrong letter") << "KORVUPEX" << int(Qt::Key_Return) << int(TForm2::Open);
    QTest::newRow("too short") << "KORVUPE" << int(Qt::Key_Return) << int(TForm2::Open);
    // The ninth key press, the second L, finds the complete code in the field and accepts it like
    // X above, before Enter is sent.
    QTest::newRow("one letter more") << "KORVUPELL" << int(Qt::Key_Return) << int(TForm2::Accepted);
}

void tst_DictseedAccess::promptKeys()
{
    QFETCH(QString, typed);
    QFETCH(int, lastKey);
    QFETCH(int, outcome);

    TForm2 prompt;
    prompt.show();
    QCOMPARE(prompt.windowTitle(), QStringLiteral("输入口令"));
    auto *edit = prompt.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, typed);
    if (lastKey)
        QTest::keyClick(edit, Qt::Key(lastKey));
    QCOMPARE(int(prompt.outcome()), outcome);
    // The window must stay up exactly as long as the outcome is Open; a wrong code neither closes
    // it nor ends the prompt.
    QCOMPARE(prompt.isVisible(), outcome == TForm2::Open);
}

void tst_DictseedAccess::closingThePromptClosesIt()
{
    TForm2 prompt;
    prompt.show();
    QTest::keyClicks(prompt.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("KORVUPE"));
    prompt.close();
    QCOMPARE(prompt.outcome(), TForm2::Closed);

    // Accepting by any other way than the code does not open the tool.
    TForm2 second;
    second.show();
    // setText puts in the right code without a key press, so the key handling that accepts it
    // never runs, and accept() alone must give Closed.
    second.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("KORVUPEL"));
    second.accept();
    QCOMPARE(second.outcome(), TForm2::Closed);
}

void tst_DictseedAccess::changedCodeIsKeptOnlyAsHash()
{
    QVERIFY(AccessCode::matches(QStringLiteral("KORVUPEL")));
    AccessCode::change(QStringLiteral("Neuer-Code7"));

    const QString text = settingsText();
    QVERIFY(text.contains(QStringLiteral("$argon2id$")));
    // Searched without regard to case, so a lowered or raised copy of the plain code would be
    // found too.
    QVERIFY(!text.contains(QStringLiteral("neuer"), Qt::CaseInsensitive));
    QVERIFY(AccessCode::matches(QStringLiteral("neuer-code7")));
    QVERIFY(!AccessCode::matches(QStringLiteral("KORVUPEL")));

    // A refused code throws and must leave the stored one in force, which the last line confirms.
    // The first is refused for its length, the second for its blank.
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, AccessCode::change(QStringLiteral("short")));
    QVERIFY_THROWS_EXCEPTION(Vel::VelmoraError, AccessCode::change(QStringLiteral("with blank")));
    QVERIFY(AccessCode::matches(QStringLiteral("NEUER-CODE7")));
}

// The process belongs to m_process; the returned pointer is valid until the next call, which
// replaces and destroys the earlier process. Starting is asynchronous, so callers must wait before
// judging the result.
QProcess *tst_DictseedAccess::startDictseed(const QStringList &arguments, const QProcessEnvironment &extra)
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted after the system environment, so on equal names the caller's value wins.
    env.insert(extra);
    m_process->setProcessEnvironment(env);
    m_process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/Dictseed"), arguments);
    return m_process.get();
}

void tst_DictseedAccess::setAccessCodeOption_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("newCode"); // empty: the delivered code still opens

    // Typed in lower case and checked in upper case, so the row also covers case folding of a code
    // set through the program.
    QTest::newRow("typed twice") << QByteArray("abcd-wxyz\nabcd-wxyz\n") << 0 << "ABCD-WXYZ";
    QTest::newRow("two different") << QByteArray("abcd-wxyz\nabcd-wxyq\n") << 1 << "";
    QTest::newRow("too short") << QByteArray("abc\nabc\n") << 1 << "";
    // One line only: the repeat is missing, which must count as a failure and not as consent.
    QTest::newRow("input ends") << QByteArray("abcd-wxyz\n") << 1 << "";
}

void tst_DictseedAccess::setAccessCodeOption()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, newCode);

    QProcess *process = startDictseed({QStringLiteral("--set-access-code")});
    QVERIFY(process->waitForStarted());
    process->write(input);
    // Ends the child's standard input. Without it, a child waiting for the second line in the row
    // with one line would hang until the timeout.
    process->closeWriteChannel();
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitCode(), exitCode);

    const QString text = settingsText();
    QVERIFY(!text.contains(QStringLiteral("abcd"), Qt::CaseInsensitive));
    if (newCode.isEmpty()) {
        QVERIFY(AccessCode::matches(QStringLiteral("KORVUPEL")));
    } else {
        QVERIFY(text.contains(QStringLiteral("$argon2id$")));
        QVERIFY(AccessCode::matches(newCode));
        QVERIFY(!AccessCode::matches(QStringLiteral("KORVUPEL")));
    }
}

void tst_DictseedAccess::closedPromptEndsTheProgramWithoutConnecting()
{
    // An empty dialog script closes the prompt; the database named here does
    // not exist, so any attempt to connect would end with an error box.
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("script.json")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("[{\"fields\":{\"Edit1\":\"KORVUPEL\"},\"accept\":true}]");
    // Closing flushes the script to disk before the child is started and reads it.
    script.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("VELMORA_DIALOG_SCRIPT"), script.fileName());
    env.insert(QStringLiteral("VELMORA_DB"),
               QStringLiteral("Provider=SQLite;Data Source=%1").arg(dir.filePath(QStringLiteral("missing.db"))));
    QProcess *process = startDictseed({}, env);
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    // The path lies in a fresh temporary folder, so a file there could only have come from this
    // run.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
}

void tst_DictseedAccess::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("usageOnStdout"); // else on stderr
    QTest::addColumn<QString>("named");      // what the error names, if any

    QTest::newRow("help") << QStringList{"--help"} << 0 << true << "";
    QTest::newRow("short help") << QStringList{"-h"} << 0 << true << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << false << "未知的选项 --bogus";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << false << "未知的选项 -x";
    QTest::newRow("help and more") << QStringList{"--help", "x"} << 2 << false << "多余的参数 x";
    // The new code is read from standard input and is not taken as an argument. Such command line
    // mistakes end with 2, a refused code with 1.
    QTest::newRow("code and more") << QStringList{"--set-access-code", "KORV"} << 2 << false << "多余的参数 KORV";
}

void tst_DictseedAccess::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnStdout);
    QFETCH(QString, named);

    // None of these opens a window or connects.
    QProcess *process = startDictseed(arguments);
    QVERIFY(process->waitForFinished(30000));
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), exitCode);
    const QString out = QString::fromUtf8(process->readAllStandardOutput());
    const QString err = QString::fromUtf8(process->readAllStandardError());
    QVERIFY2((usageOnStdout ? out : err).contains(QStringLiteral("用法")), qPrintable(out + err));
    QVERIFY2(err.contains(named), qPrintable(err));
    // Keeps the streams apart: after a mistake standard output must be completely empty, so a
    // caller that pipes it gets no usage text.
    QCOMPARE(out.isEmpty(), !usageOnStdout);
}

QTEST_MAIN(tst_DictseedAccess)
#include "tst_dictseedaccess.moc"
