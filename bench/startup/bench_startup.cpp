// Start-up of the program on the demo database until its main window is up
// (the home page opened, a user logged in), against a bare Qt main window
// started the same way. The login's password check costs what its hash is
// made to cost; the user's hash here is made at the least cost, so the
// rounds hold no password work (its cost at the stored cost is printed
// beside). Rounds of both side by side; SQLite always, PostgreSQL when
// VELMORA_TEST_PG names a server. Ends with "ratio startup <backend> demo
// <value> <aim>" lines.

#include <bench/BenchSupport.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <outside/signgate/PasswordHash.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sodium.h>

#include <optional>

namespace {

constexpr int Rounds = 9;
constexpr double Aim = 1.3;
const QString Password = QStringLiteral("Bench-Start-1");

QTextStream out(stdout);

// Starts program and times it until it writes readyFile; then lets it end.
double timeToReady(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                   const QString &readyFile)
{
    QFile::remove(readyFile);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!QFile::exists(readyFile)) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > 60000)
            qFatal("%s did not come up", qPrintable(program));
        QThread::usleep(200);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(60000))
        process.kill();
    return ms;
}

std::optional<double> benchBackend()
{
    TestDatabase::Options options;
    options.demo = true;
    const auto db = TestDatabase::create(options);
    if (!db)
        return std::nullopt;
    // The hash text carries its cost: a check of this one takes microseconds.
    const QByteArray secret = Password.toUtf8();
    char cheap[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0
        || crypto_pwhash_str(cheap, secret.constData(), secret.size(), crypto_pwhash_OPSLIMIT_MIN,
                             crypto_pwhash_MEMLIMIT_MIN)
            != 0)
        qFatal("cannot make a password hash");
    SqlFixture(*db).exec(QStringLiteral("update b_user set b_password=:pw where b_id='admin'"),
                         {QString::fromLatin1(cheap)});

    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("script.json"));
    const QString ready = work.filePath(QStringLiteral("ready.json"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the login script");
    file.write(QStringLiteral(R"([{"fields":{"account":"admin","password":"%1"},"accept":true},{"button":"Yes"}])")
                   .arg(Password).toUtf8());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_DB"), db->connectionString());
    env.insert(QStringLiteral("VELMORA_CONFIG_DIR"), work.path());
    env.insert(QStringLiteral("VELMORA_DIALOG_SCRIPT"), script);
    env.insert(QStringLiteral("VELMORA_E2E_REPORT"), ready);
    const QString dir = QCoreApplication::applicationDirPath();

    const QString stored = PasswordHash::make(Password);
    const double check = Bench::medianMs(5, [&] {
        if (!PasswordHash::matches(stored, Password))
            qFatal("the password does not match its hash");
    });
    // A first start of each warms the file cache.
    timeToReady(dir + QStringLiteral("/W7_Velmora"), {}, env, ready);
    timeToReady(dir + QStringLiteral("/bench_bare_window"), {ready}, env, ready);
    // Without the web page at start (the command list instead), for where
    // the time goes.
    const QString webIni = work.filePath(QStringLiteral("Web.ini"));
    QFile::remove(webIni);
    // A round counts until the window is up, not while the program ends.
    const Bench::Pair times = Bench::pairedMedianMs(
        Rounds, [&] { return timeToReady(dir + QStringLiteral("/W7_Velmora"), {}, env, ready); },
        [&] { return timeToReady(dir + QStringLiteral("/bench_bare_window"), {ready}, env, ready); });
    QSettings(webIni, QSettings::IniFormat).setValue(QStringLiteral("Setup/Show"), QStringLiteral("n"));
    const double listOnly =
        Bench::medianMs(3, [&] { return timeToReady(dir + QStringLiteral("/W7_Velmora"), {}, env, ready); });
    out << QStringLiteral("%1: main window up in %2 ms (%4 ms with the command list in place of the web page; "
                          "a password check at the stored cost adds %5 ms), bare Qt window %3 ms")
               .arg(QString::fromLatin1(qgetenv("VELMORA_TEST_BACKEND"))).arg(times.first, 0, 'f', 1)
               .arg(times.second, 0, 'f', 1).arg(listOnly, 0, 'f', 1).arg(check, 0, 'f', 1)
        << Qt::endl;
    return times.ratio();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestIsolation isolation;
    QStringList lines;
    const QStringList backends = Bench::backends();
    for (const QString &backend : backends) {
        qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
        if (const std::optional<double> ratio = benchBackend())
            lines << QStringLiteral("ratio startup %1 demo %2 %3").arg(backend).arg(*ratio, 0, 'f', 2)
                         .arg(Aim);
    }
    for (const QString &line : std::as_const(lines))
        out << line << Qt::endl;
    return 0;
}
