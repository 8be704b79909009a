// Start-up of the program on the demo database against plain Qt programs
// that do the same visible work, each started the same way on a virtual X
// display of its own (Xvfb), as a user starts it on a screen:
// - to the main window's first paint (a user logged in, the command list
//   in place of the home page, "[Setup] Show=n") against bench_fair_window,
//   which opens the same database, checks the user's password against the
//   user row and paints a maximised window with the same eight menus and a
//   Chinese label;
// - to the home page's web page loaded against bench_bare_webview showing
//   the same local page.
// The password check costs what its hash is made to cost, on both sides
// alike; the user's hash here is made at the least cost, so the rounds hold
// little password work (its cost at the stored cost is printed beside).
// Rounds of both side by side; SQLite always, PostgreSQL when
// VELMORA_TEST_PG names a server. Ends with "ratio startup <backend> 1
// <value> <aim> <name>" lines.

#include <bench/BenchSupport.h>
#include <bench/startup/XvfbDisplay.h>
#include <tests/support/SqlFixture.h>
#include <tests/support/TestDatabase.h>
#include <tests/support/TestIsolation.h>

#include <outside/signgate/PasswordHash.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sodium.h>

namespace {

constexpr int Rounds = 9;
constexpr double WindowAim = 1.2;
constexpr double HomePageAim = 1.3;
const QString Password = QStringLiteral("Bench-Start-1");

QTextStream out(stdout);

struct Program
{
    QString path;
    QStringList arguments;
    QProcessEnvironment env;
};

// Starts the program and times it until it writes readyFile; then lets it end.
double timeToReady(const Program &program, const QString &readyFile)
{
    QFile::remove(readyFile);
    QProcess process;
    process.setProcessEnvironment(program.env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program.path, program.arguments);
    while (!QFile::exists(readyFile)) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > 60000)
            qFatal("%s did not come up", qPrintable(program.path));
        QThread::usleep(200);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(60000))
        process.kill();
    return ms;
}

QJsonObject readyState(const QString &readyFile)
{
    QFile file(readyFile);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(readyFile));
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray menuCaptions(const QJsonObject &report)
{
    QJsonArray captions;
    const QJsonArray menus = report.value(u"menus").toArray();
    for (const QJsonValue &menu : menus)
        captions.append(menu.toObject().value(u"caption"));
    return captions;
}

// Runs both once, which also warms the file cache, and stops when they did
// not reach the same state.
void checkSameState(const Program &ours, const Program &baseline, const QString &readyFile, const QString &key)
{
    timeToReady(ours, readyFile);
    const QJsonObject our = readyState(readyFile);
    timeToReady(baseline, readyFile);
    const QJsonObject their = readyState(readyFile);
    const bool same = key == u"menus"
        ? our.value(u"user") == their.value(u"user") && menuCaptions(our) == their.value(u"menus").toArray()
            && our.value(u"user").toString() == u"admin"
        : our.value(u"page") == their.value(u"page") && !their.value(u"page").toString().isEmpty();
    if (!same)
        qFatal("the program and its baseline did not reach the same %s:\n%s\n%s", qPrintable(key),
               QJsonDocument(our).toJson().constData(), QJsonDocument(their).toJson().constData());
}

QList<QString> benchBackend(const QString &backend, const XvfbDisplay &display)
{
    TestDatabase::Options options;
    options.demo = true;
    const auto db = TestDatabase::create(options);
    if (!db)
        return {};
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
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("VELMORA_DB"), db->connectionString());
    env.insert(QStringLiteral("VELMORA_CONFIG_DIR"), work.path());
    env.insert(QStringLiteral("VELMORA_DIALOG_SCRIPT"), script);
    env.insert(QStringLiteral("VELMORA_E2E_REPORT"), ready);
    const QString dir = QCoreApplication::applicationDirPath();
    const Program program{dir + QStringLiteral("/W7_Velmora"), {}, env};
    QProcessEnvironment homeEnv = env;
    homeEnv.insert(QStringLiteral("VELMORA_E2E_READY"), QStringLiteral("homepage"));
    const Program programHome{program.path, {}, homeEnv};
    const Program fairWindow{dir + QStringLiteral("/bench_fair_window"), {ready, Password}, env};
    const Program bareWebView{dir + QStringLiteral("/bench_bare_webview"),
                              {ready, dir + QStringLiteral("/homepage/index.html")}, env};

    const QString stored = PasswordHash::make(Password);
    const double check = Bench::medianMs(5, [&] {
        if (!PasswordHash::matches(stored, Password))
            qFatal("the password does not match its hash");
    });

    // The program starts on the web page (no Web.ini).
    checkSameState(programHome, bareWebView, ready, QStringLiteral("page"));
    const Bench::Pair home = Bench::pairedMedianMs(
        Rounds, [&] { return timeToReady(programHome, ready); }, [&] { return timeToReady(bareWebView, ready); });
    const double withWebPage = Bench::medianMs(3, [&] { return timeToReady(program, ready); });

    // The main window with the command list in place of the web page.
    QSettings(work.filePath(QStringLiteral("Web.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Setup/Show"), QStringLiteral("n"));
    checkSameState(program, fairWindow, ready, QStringLiteral("menus"));
    // A round counts until the window is up, not while the program ends.
    const Bench::Pair window = Bench::pairedMedianMs(
        Rounds, [&] { return timeToReady(program, ready); }, [&] { return timeToReady(fairWindow, ready); });
    out << QStringLiteral("%1 on %8: main window painted in %2 ms, the fair baseline in %3 ms (%4 ms on the web "
                          "page; a password check at the stored cost adds %5 ms); home page loaded in %6 ms, a bare "
                          "web view in %7 ms")
               .arg(backend).arg(window.first, 0, 'f', 1).arg(window.second, 0, 'f', 1).arg(withWebPage, 0, 'f', 1)
               .arg(check, 0, 'f', 1).arg(home.first, 0, 'f', 1).arg(home.second, 0, 'f', 1).arg(display.name())
        << Qt::endl;
    return {Bench::ratioLine(QStringLiteral("startup"), backend, 1, window.ratio(), WindowAim,
                             QStringLiteral("main-window")),
            Bench::ratioLine(QStringLiteral("startup"), backend, 1, home.ratio(), HomePageAim,
                             QStringLiteral("home-page"))};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestIsolation isolation;
    const XvfbDisplay display;
    QStringList lines;
    const QStringList backends = Bench::backends();
    for (const QString &backend : backends) {
        qputenv("VELMORA_TEST_BACKEND", backend.toLatin1());
        lines << benchBackend(backend, display);
    }
    for (const QString &line : std::as_const(lines))
        out << line << Qt::endl;
    return 0;
}
