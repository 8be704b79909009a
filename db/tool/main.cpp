/*
 * Runs one of two commands, create or check, against a single database. Both use the same
 * connection string and schema source, which are prepared before the command branches: create
 * hands them to the builder, check opens a connection and lets the checker list the differences.
 * Results go to standard output and errors to standard error. The exit code is 0 for success, 1
 * for differences or a VelmoraError, and 2 for wrong usage.
 */
#include <db/builder/DatabaseBuilder.h>
#include <db/builder/DatabaseChecker.h>
#include <framework/data/StorelinkReader.h>

#include <platform/connection/ConnectionSettings.h>
#include <platform/connection/SqlConnection.h>
#include <platform/core/VelmoraError.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

// velmora-db: creates or checks the delivered database.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates or checks the Velmora database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create | check"));
    const QCommandLineOption connectionOption(
        QStringLiteral("connection"),
        QStringLiteral("Connection string; default: the one the program uses (Storelink)."),
        QStringLiteral("string"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Also load the demo business data."));
    const QCommandLineOption replaceOption(
        QStringLiteral("replace"), QStringLiteral("Drop the tables this tool creates first; their data is lost."));
    const QCommandLineOption quietOption(QStringLiteral("if-missing"),
                                         QStringLiteral("create: do nothing when the SQLite file exists."));
    parser.addOptions({connectionOption, demoOption, replaceOption, quietOption});
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that were declared above.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // Exactly one command is accepted: no argument, or "create check", prints the help and returns
    // 2 before any connection string is read.
    if (args.size() != 1 || (args.first() != u"create" && args.first() != u"check")) {
        err << parser.helpText();
        return 2;
    }

    try {
        const QString connectionString = parser.isSet(connectionOption) ? parser.value(connectionOption)
                                                                         : StorelinkReader::connectionString();
        const Vel::ConnectionSettings settings = Vel::ConnectionSettings::parse(connectionString);
        const SchemaSource source = SchemaSource::load();

        if (args.first() == u"create") {
            // Applies to SQLite only; with another dialect the option has no effect and the
            // creation goes ahead. Only the file's existence counts, not its content. Returning
            // here, before the builder runs, also means that --replace drops nothing.
            if (parser.isSet(quietOption) && settings.dialect() == Vel::SqlDialect::SQLite
                && QFileInfo::exists(settings.sqliteFile())) {
                return 0;
            }
            // The two flags are matched by position, demo before replace; both are bool, so
            // swapping them would still compile.
            DatabaseBuilder(source).create(connectionString,
                                           {parser.isSet(demoOption), parser.isSet(replaceOption)});
            out << "created: " << settings.describe() << Qt::endl;
            return 0;
        }

        Vel::SqlConnection connection;
        connection.setConnectionString(connectionString);
        connection.open();
        const QStringList problems = DatabaseChecker(source).check(connection);
        for (const QString &p : problems)
            out << p << Qt::endl;
        out << (problems.isEmpty() ? "ok: " : "differs: ") << settings.describe() << Qt::endl;
        // Differences share exit code 1 with errors; a caller tells them apart by the "differs: "
        // line on standard output.
        return problems.isEmpty() ? 0 : 1;
    } catch (const Vel::VelmoraError &e) {
        err << "velmora-db: " << e.message() << Qt::endl;
        return 1;
    }
}
