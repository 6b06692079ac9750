// zenta-host: a stand-in for the ERP application. It opens the database connection, writes
// the session rows the plug-in reads, loads libproducao_automatica.so and calls its entry
// points in the order the ERP does.

#include "AplicacaoHost.h"
#include "ArquivoLog.h"
#include "Automacao.h"
#include "EtiquetaPng.h"
#include "HostSession.h"
#include "RelatorioPdf.h"
#include "RelatorioTurnoPdf.h"
#include "SinaisParada.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/Relogio.h"
#include "plugin/Exports.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLibrary>
#include <QTextStream>

namespace {

const QString kConnection = QStringLiteral("zenta-host");

// Exit codes, as zenta-db's: 0 success, 1 failure, 2 wrong use, 3 database newer than us.
enum Saida { Ok = 0, Falha = 1, Uso = 2, BancoMaisNovo = 3 };

// The longest --run-for: a week.
constexpr int kMaxSegundos = 7 * 24 * 3600;

// Hands `code` back so that a caller can report and leave in one statement, `return fail(...)`.
// Without a code the exit is 1, the same value as Falha.
int fail(const QString& message, int code = 1) {
    QTextStream(stderr) << "zenta-host: " << message << '\n';
    return code;
}

// Qt's application object takes "-plugin" for its own plug-ins: ours is read before Qt
// sees the arguments. Returns the path given, or empty.
QString tiraOpcaoPlugin(int& argc, char** argv) {
    // Compacts argv in place: `destino` is the next slot for an argument that stays and never
    // passes `i`, so nothing unread is overwritten. With zenta-host --plugin /x.so --start, argc
    // goes from 4 to 2 and argv[1] becomes --start. When the option is repeated, the last path
    // wins.
    QString caminho;
    int destino = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // A --plugin that ends the command line has no value to take, so it stays in argv and is
        // left to the parsing that follows.
        if ((arg == "--plugin" || arg == "-plugin") && i + 1 < argc) {
            caminho = QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith("--plugin=")) {
            caminho = QString::fromLocal8Bit(arg.mid(9));
        } else {
            argv[destino++] = argv[i];
        }
    }
    argc = destino;
    return caminho;
}

bool pedeAjuda(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all")
            return true;
    }
    return false;
}

// Without a display (and no platform chosen) Qt's application object would abort.
bool temTela(int argc, char** argv) {
    // An explicit -platform counts as a choice and ends the test with true, even when no display
    // variable is set. The variables are only tested for being non-empty, so a DISPLAY that points
    // nowhere still passes.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "-platform")
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Holds each option once, so that the object registered with the parser is the one main later
// passes to isSet and value. A new option needs both a member here and a place in the list in
// adiciona, or the parser rejects it as unknown.
struct Opcoes {
    QCommandLineOption db{
        QStringLiteral("db"),
        QStringLiteral("Database URL (sqlite:/dir or postgresql://user@host:port/db"
                       "[?libpq options]); default: the installation settings "
                       "(ZENTA_DB_URL)."),
        QStringLiteral("URL")};
    QCommandLineOption user{QStringLiteral("user"),
                            QStringLiteral("ERP user name of the session "
                                           "(default: $USER)."),
                            QStringLiteral("NAME")};
    QCommandLineOption company{QStringLiteral("company"),
                               QStringLiteral("Default company (default 1)."), QStringLiteral("N"),
                               QStringLiteral("1")};
    QCommandLineOption language{
        QStringLiteral("language"),
        QStringLiteral("Interface language: 1 Portuguese, 2 Spanish, 3 English (default 1)."),
        QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption modal{QStringLiteral("modal"),
                             QStringLiteral("Open the station modally, after the server clock "
                                            "check (default).")};
    QCommandLineOption modeless{QStringLiteral("modeless"),
                                QStringLiteral("Open the station non-modally.")};
    // Registered mainly for the help text: tiraOpcaoPlugin has already removed the option and its
    // path from argv, and main uses what that returned, not the parser's value.
    QCommandLineOption plugin{
        QStringLiteral("plugin"),
        QStringLiteral("Path of the plug-in (default: "
                       "libproducao_automatica.so beside this program, else the "
                       "installed one)."),
        QStringLiteral("PATH")};
    QCommandLineOption line{QStringLiteral("line"),
                            QStringLiteral("Pick this line in the station window (needs "
                                           "--modeless); an unknown line ends the run with the "
                                           "list of lines."),
                            QStringLiteral("TEXT")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("Start the station (needs --modeless).")};
    QCommandLineOption runFor{QStringLiteral("run-for"),
                              QStringLiteral("Stop the station and close it after SECONDS "
                                             "(1 to %1; needs --modeless); message boxes are "
                                             "printed and answered.")
                                  .arg(kMaxSegundos),
                              QStringLiteral("SECONDS")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"),
                                  QStringLiteral("Save a picture of the window (PNG, JPG, ...) "
                                                 "just before it closes; failing to is an error."),
                                  QStringLiteral("FILE")};
    QCommandLineOption report{QStringLiteral("report"),
                              QStringLiteral("Print the station's records of today at the end.")};
    QCommandLineOption log{QStringLiteral("log"),
                           QStringLiteral("Append the station's log lines, time-stamped, to FILE "
                                          "(QT_LOGGING_RULES chooses more or less)."),
                           QStringLiteral("FILE")};
    QCommandLineOption reportPdf{
        QStringLiteral("report-pdf"),
        QStringLiteral("Write the error-code report to FILE (PDF) and quit; the logo comes "
                       "from the database when one is given."),
        QStringLiteral("FILE")};
    // The parser gives an option one value, so BOX is the option's value and FILE arrives as a
    // positional argument, which main counts and picks up itself.
    QCommandLineOption labelPng{
        QStringLiteral("label-png"),
        QStringLiteral("--label-png BOX FILE: write the label of box BOX to FILE (PNG) at the "
                       "station's printer resolution and quit: the label this process sent, "
                       "else made again from the database. No display needed."),
        QStringLiteral("BOX")};

    QCommandLineOption shiftReportPdf{
        QStringLiteral("shift-report-pdf"),
        QStringLiteral("Write the shift report (boxes per hour, refusals by code, weights, "
                       "giveaway) to FILE (PDF) and quit; needs a database; --line picks the "
                       "line (default: every line), --date the day, --shift the shift."),
        QStringLiteral("FILE")};
    QCommandLineOption date{QStringLiteral("date"),
                            QStringLiteral("Production day of --shift-report-pdf (default: the "
                                           "line's production day now, by its company's day "
                                           "start)."),
                            QStringLiteral("YYYY-MM-DD")};
    QCommandLineOption shift{QStringLiteral("shift"),
                             QStringLiteral("Shift of --shift-report-pdf, 1, 2, ... as the setting "
                                            "turnos/inicio cuts the day (default 0: the whole "
                                            "day)."),
                             QStringLiteral("N")};

    void adiciona(QCommandLineParser& parser) const {
        parser.setApplicationDescription(QStringLiteral(
            "Stand-in ERP host: opens the station plug-in on a database.\n"
            "Prints \"station ready: ...\" when the station's links are open. SIGTERM and "
            "SIGINT stop the station as \"Parar\" does and end with exit code 0.\n"
            "Exit codes: 0 success, 1 failure, 2 wrong use (or unknown --line), 3 database "
            "newer than this program."));
        parser.addHelpOption();
        parser.addOptions({db, user, company, language, modal, modeless, plugin, line, start,
                           runFor, screenshot, report, log, reportPdf, labelPng, shiftReportPdf,
                           date, shift});
    }
};

// Beside this program (the build tree), else where it is installed.
QString pluginPadrao() {
    const QDir programa(QCoreApplication::applicationDirPath());
    const QString nome = QStringLiteral("libproducao_automatica.so");
    if (QFileInfo::exists(programa.filePath(nome)))
        return programa.filePath(nome);
    // ZENTA_PLUGIN_FROM_BIN must be a string literal, since the slash is joined to it at compile
    // time; it is taken relative to the program's folder. cleanPath folds any `..`: /opt/bin with
    // ../lib would give /opt/lib/libproducao_automatica.so. Whether that file exists is not tested
    // here; a missing one shows up when main loads it.
    return QDir::cleanPath(programa.filePath(QStringLiteral(ZENTA_PLUGIN_FROM_BIN "/") + nome));
}

// A screenshot file we could write: its folder exists and its format is known.
QString problemaDaCaptura(const QString& arquivo) {
    // Returns the complaint, or an empty string when there is none. A relative name is resolved
    // against the current directory, so plain `tela.png` checks that directory.
    const QFileInfo info(arquivo);
    if (!info.absoluteDir().exists())
        return QStringLiteral("the folder of --screenshot %1 does not exist.").arg(arquivo);
    if (!QImageWriter::supportedImageFormats().contains(info.suffix().toLower().toLatin1()))
        return QStringLiteral("--screenshot %1: unknown picture format (use .png or .jpg).")
            .arg(arquivo);
    return {};
}

// The database must have been made by zenta-db at this program's version.
int confereVersao(QSqlDatabase& db, const QString& url) {
    // Compares the version stored in the database with the program's own; 0 stands for a database
    // that was never set up. With the program at 6, a stored 0 or 5 gives exit code 1, 7 gives 3,
    // and 6 gives Ok. The test for 0 must come first, since 0 would also pass for an older version
    // and suggest an upgrade.
    const int instalada = zenta::schema::installedVersion(db);
    const int atual = zenta::schema::currentVersion();
    if (instalada == 0)
        return fail(
            QStringLiteral("the database %1 was never initialised: run zenta-db init %1").arg(url));
    if (instalada > atual)
        return fail(QStringLiteral("the database %1 is at version %2, newer than version %3 of "
                                   "this program: update the program.")
                        .arg(url)
                        .arg(instalada)
                        .arg(atual),
                    BancoMaisNovo);
    if (instalada < atual)
        return fail(QStringLiteral("the database %1 is at version %2, older than version %3 of "
                                   "this program: run zenta-db upgrade %1")
                        .arg(url)
                        .arg(instalada)
                        .arg(atual));
    return Ok;
}

} // namespace

// Runs in stages: --plugin and help are settled on the raw arguments, then the application object
// is made and the options are checked, then one of three file-writing modes may run and return,
// and only the remaining path loads the plug-in and opens the station. The order of the checks
// matters, since a mode that returns early skips those below it.
int main(int argc, char** argv) {
    const QDate inicio = zenta::relogio::hoje(); // --report lists the records from this day on
    const QString pluginOpcao = tiraOpcaoPlugin(argc, argv);
    const Opcoes o;
    QCommandLineParser parser;
    o.adiciona(parser);
    if (pedeAjuda(argc, argv)) {
        // No display needed to read the help.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zenta-host"));
        parser.process(app);
        return Ok;
    }
    // The report goes to a file: no screen needed.
    for (int i = 1; i < argc; ++i)
        if ((QByteArray(argv[i]).startsWith("--report-pdf") ||
             QByteArray(argv[i]).startsWith("--label-png") ||
             QByteArray(argv[i]).startsWith("--shift-report-pdf")) &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    // The loop above has to run before this test and before the application object: it sets the
    // variable that temTela looks at and that Qt reads when it picks its platform. A value already
    // in QT_QPA_PLATFORM is kept.
    if (!temTela(argc, argv))
        return fail(QStringLiteral("no display: set DISPLAY, or run without one with "
                                   "QT_QPA_PLATFORM=offscreen."));
    zenta::host::AplicacaoHost app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zenta-host"));
    QApplication::setQuitOnLastWindowClosed(true);
    // QApplication::arguments() no longer holds the options Qt consumed, such as -platform, which
    // the parser would reject. parse() returns on an error where process() would end the program,
    // which leaves the exit code 2 to the host.
    if (!parser.parse(QApplication::arguments()))
        return fail(parser.errorText(), Uso);
    if (parser.isSet(o.labelPng) && parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("--label-png takes a box number and a file: --label-png BOX "
                                   "FILE."),
                    Uso);
    if (!parser.isSet(o.labelPng) && !parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1 (see --help).")
                        .arg(parser.positionalArguments().first()),
                    Uso);

    if (parser.isSet(o.modal) && parser.isSet(o.modeless))
        return fail(QStringLiteral("--modal and --modeless exclude each other."), Uso);
    // toInt sets `ok` to false for text such as 1a, for an empty value and for a number outside
    // int. The same variable is reused for the later numeric options, so each result has to be
    // tested before the next conversion.
    bool ok = false;
    const int company = parser.value(o.company).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a number."), Uso);
    const int language = parser.value(o.language).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--language takes a number."), Uso);

    // This mode stands before the automation checks because it shares --line with them: here
    // --line selects the report's line and needs no --modeless.
    if (parser.isSet(o.shiftReportPdf)) {
        zenta::host::PedidoRelatorioTurno pedido;
        pedido.arquivo = parser.value(o.shiftReportPdf);
        pedido.linha = parser.value(o.line);
        pedido.empresa = company;
        if (parser.isSet(o.date))
            pedido.dia = QDate::fromString(parser.value(o.date), QStringLiteral("yyyy-MM-dd"));
        // The right shape is not enough: a day that does not exist, such as 30 February, yields an
        // invalid date and is refused. Without --date the null date goes through and lets
        // gravaRelatorioTurnoPdf work out the current production day.
        if (parser.isSet(o.date) && !pedido.dia.isValid())
            return fail(
                QStringLiteral("--date takes YYYY-MM-DD, not \"%1\".").arg(parser.value(o.date)),
                Uso);
        if (parser.isSet(o.shift)) {
            // Only the number's form is checked here. Its range depends on how many shifts the day
            // has, so gravaRelatorioTurnoPdf tests it, negative numbers included, and returns 2.
            pedido.turno = parser.value(o.shift).toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("--shift takes a number."), Uso);
        }
        int codigo = 1;
        {
            // The inner block ends the life of `db` before removeDatabase: Qt warns and leaves
            // queries unusable when a handle to the connection is still in use.
            QSqlDatabase db;
            try {
                zenta::db::InstallationSettings installation =
                    zenta::db::InstallationSettings::load();
                if (parser.isSet(o.db))
                    installation.databaseUrl = parser.value(o.db);
                if (installation.databaseUrl.isEmpty())
                    return fail(QStringLiteral("no database: give --db URL or set ZENTA_DB_URL."),
                                Uso);
                db = zenta::db::openConnection(installation.connection(), kConnection);
            } catch (const std::exception& e) {
                return fail(QString::fromUtf8(e.what()));
            }
            codigo = zenta::host::gravaRelatorioTurnoPdf(pedido, db);
        }
        QSqlDatabase::removeDatabase(kConnection);
        return codigo;
    }

    zenta::host::Automacao automacao;
    automacao.linha = parser.value(o.line);
    automacao.iniciar = parser.isSet(o.start);
    if (parser.isSet(o.runFor)) {
        automacao.segundos = parser.value(o.runFor).toInt(&ok);
        // The upper limit works out to 604800 seconds. Zero is refused because in Automacao it
        // means that the operator closes the window, the opposite of a timed run.
        if (!ok || automacao.segundos < 1 || automacao.segundos > kMaxSegundos)
            return fail(QStringLiteral("--run-for takes whole seconds from 1 to %1, not \"%2\".")
                            .arg(kMaxSegundos)
                            .arg(parser.value(o.runFor)),
                        Uso);
    }
    automacao.captura = parser.value(o.screenshot);
    // ativa() covers --line, --start and --run-for; a screenshot alone does not count, so
    // --screenshot is accepted with a modal station too.
    if (automacao.ativa() && !parser.isSet(o.modeless))
        return fail(QStringLiteral("--line, --start and --run-for need --modeless."), Uso);
    if (!automacao.captura.isEmpty()) {
        // Checked before the station opens, since the picture is taken at the very end and a bad
        // path would otherwise only show after the whole run.
        if (const QString problema = problemaDaCaptura(automacao.captura); !problema.isEmpty())
            return fail(problema, Uso);
    }
    if (parser.isSet(o.log) && !zenta::host::gravaLogEm(parser.value(o.log)))
        return fail(QStringLiteral("cannot write the log file %1.").arg(parser.value(o.log)), Uso);

    if (parser.isSet(o.reportPdf)) {
        QSqlDatabase db;
        try {
            zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
            if (parser.isSet(o.db))
                installation.databaseUrl = parser.value(o.db);
            // The database is optional here. With no URL, or after the exception below, `db` stays
            // an invalid handle and the report is written without a logo.
            if (!installation.databaseUrl.isEmpty())
                db = zenta::db::openConnection(installation.connection(), kConnection);
        } catch (const std::exception& e) {
            QTextStream(stderr) << "zenta-host: no database for the logo: " << e.what() << '\n';
        }
        const int codigo =
            zenta::host::gravaRelatorioErrosPdf(parser.value(o.reportPdf), db, company);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
        return codigo;
    }

    if (parser.isSet(o.labelPng)) {
        int codigo = 1;
        try {
            zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
            if (parser.isSet(o.db))
                installation.databaseUrl = parser.value(o.db);
            if (installation.databaseUrl.isEmpty())
                return fail(QStringLiteral("no database: give --db URL or set ZENTA_DB_URL."), Uso);
            QSqlDatabase db = zenta::db::openConnection(installation.connection(), kConnection);
            // The label is only looked up in a database of the program's own version; otherwise
            // the code from confereVersao, 1 or 3, becomes the exit code. `db` ends with the try
            // block, ahead of removeDatabase.
            codigo = confereVersao(db, installation.connection().toUrl());
            if (codigo == Ok)
                codigo = zenta::host::gravaEtiquetaPng(
                    parser.value(o.labelPng), parser.positionalArguments().first(), db, company);
        } catch (const std::exception& e) {
            codigo = fail(QString::fromUtf8(e.what()));
        }
        QSqlDatabase::removeDatabase(kConnection);
        return codigo;
    }

    zenta::db::ConnectionSettings settings;
    try {
        zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
        if (parser.isSet(o.db))
            installation.databaseUrl = parser.value(o.db);
        if (installation.databaseUrl.isEmpty())
            return fail(QStringLiteral("no database: give --db URL or set ZENTA_DB_URL."), Uso);
        settings = installation.connection();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), Uso);
    }
    const QString pluginPath = !pluginOpcao.isEmpty() ? pluginOpcao : pluginPadrao();
    QLibrary plugin(pluginPath);
    if (!plugin.load())
        return fail(
            QStringLiteral("cannot load the plug-in %1: %2").arg(pluginPath, plugin.errorString()));
    // resolve returns null for a missing symbol and the cast keeps it null, so one test after the
    // three lookups covers them all. The compiler cannot check these casts: the function types
    // must match what the plug-in exports.
    const auto dbSync = reinterpret_cast<DBSyncFn>(plugin.resolve("DBSync"));
    const auto exF =
        reinterpret_cast<ExFProducaoAutomatizadaFn>(plugin.resolve("Ex_F_ProducaoAutomatizada"));
    const auto libExit = reinterpret_cast<LibExitFn>(plugin.resolve("LibExit"));
    if (!dbSync || !exF || !libExit)
        return fail(QStringLiteral("the plug-in %1 lacks an entry point (DBSync, "
                                   "Ex_F_ProducaoAutomatizada, LibExit).")
                        .arg(pluginPath));

    // Opening an SQLite folder makes its files: a folder zenta-db never set up stays as it was.
    if (settings.engine == zenta::db::Engine::SQLite &&
        !QFileInfo::exists(QDir(settings.dataDir).filePath(QStringLiteral("zenta.db"))))
        return fail(QStringLiteral("the database %1 was never initialised: run zenta-db init %1")
                        .arg(settings.toUrl()));

    int result = Ok;
    try {
        QSqlDatabase db = zenta::db::openConnection(settings, kConnection);
        // Must precede writeSessionRows, which deletes and inserts rows: a database of another
        // version is reported and left without those writes.
        result = confereVersao(db, settings.toUrl());
        if (result == Ok) {
            zenta::host::HostSessionParams session;
            // Only the fallback is upper-cased: USER=maria gives MARIA, while --user maria is
            // passed on as typed. An unset USER gives an empty name.
            session.userName = parser.isSet(o.user) ? parser.value(o.user)
                                                    : qEnvironmentVariable("USER").toUpper();
            session.serverName = settings.toUrl();
            session.language = language;
            session.defaultCompany = company;
            zenta::host::writeSessionRows(db, session);

            zenta::host::Piloto piloto(automacao);
            // Declared after `piloto`, so it is destroyed first and the signals are back to their
            // default action before the object they stop goes away.
            zenta::host::SinaisParada sinais;
            QObject::connect(&sinais, &zenta::host::SinaisParada::pedido, &piloto,
                             [&piloto](int sinal) {
                                 qInfo("zenta-host: signal %d: stopping the station", sinal);
                                 piloto.encerra();
                             });
            // Has to be armed before the station is opened: a modal station keeps that call busy
            // until its window closes, so nothing after it could drive the window.
            piloto.arma();
            const QByteArray connectionName = kConnection.toUtf8();
            dbSync(nullptr, const_cast<char*>(connectionName.constData()), nullptr);
            if (parser.isSet(o.modeless)) {
                exF(nullptr, 0);
                // Without this test, a station that opened no window would leave exec() waiting
                // for a last window to close.
                if (!QApplication::topLevelWidgets().isEmpty())
                    QApplication::exec();
            } else {
                exF(nullptr, 1);
            }
            libExit();
            result = piloto.resultado();
            if (parser.isSet(o.report))
                zenta::host::relataRegistros(kConnection, inicio);
        }
    } catch (const std::exception& e) {
        result = fail(QString::fromUtf8(e.what()));
    }
    // The try block has released `db` by now, on the exception path too, so the name is removed
    // with no handle of this function still holding the connection.
    QSqlDatabase::removeDatabase(kConnection);
    return result;
}
