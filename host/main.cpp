// zenta-host: a stand-in for the ERP application. It opens the database connection, writes
// the session rows the plug-in reads, loads libproducao_automatica.so and calls its entry
// points in the order the ERP does.

#include "Automacao.h"
#include "HostSession.h"
#include "RelatorioPdf.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "plugin/Exports.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibrary>
#include <QTextStream>

namespace {

const QString kConnection = QStringLiteral("zenta-host");

int fail(const QString& message, int code = 1) {
    QTextStream(stderr) << "zenta-host: " << message << '\n';
    return code;
}

// Qt's application object takes "-plugin" for its own plug-ins: ours is read before Qt
// sees the arguments. Returns the path given, or empty.
QString tiraOpcaoPlugin(int& argc, char** argv) {
    QString caminho;
    int destino = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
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

} // namespace

int main(int argc, char** argv) {
    const QString pluginOpcao = tiraOpcaoPlugin(argc, argv);
    // The report goes to a file: no screen needed.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--report-pdf") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zenta-host"));
    QApplication::setQuitOnLastWindowClosed(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in ERP host: opens the station plug-in on a database."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("Database URL (sqlite:/dir or postgresql://user@host:port/db); "
                       "default: the installation settings (ZENTA_DB_URL)."),
        QStringLiteral("URL"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("ERP user name of the session."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Default company (default 1)."),
                                           QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral("Interface language: 1 Portuguese, 2 Spanish, 3 English."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption modalOption(QStringLiteral("modal"),
                                         QStringLiteral("Open the station modally (default)."));
    const QCommandLineOption modelessOption(QStringLiteral("modeless"),
                                            QStringLiteral("Open the station non-modally."));
    const QCommandLineOption pluginOption(
        QStringLiteral("plugin"),
        QStringLiteral("Path of the plug-in (default: beside this program)."),
        QStringLiteral("PATH"));
    const QCommandLineOption lineOption(
        QStringLiteral("line"), QStringLiteral("Demo: pick this line in the station window."),
        QStringLiteral("TEXT"));
    const QCommandLineOption startOption(QStringLiteral("start"),
                                         QStringLiteral("Demo: start the station."));
    const QCommandLineOption runForOption(QStringLiteral("run-for"),
                                          QStringLiteral("Demo: close the station after SECONDS."),
                                          QStringLiteral("SECONDS"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Demo: save a picture of the window before closing it."),
        QStringLiteral("FILE"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Print the station's records of today at the end."));
    const QCommandLineOption reportPdfOption(
        QStringLiteral("report-pdf"),
        QStringLiteral("Write the error-code report to FILE (PDF) and quit; the logo comes "
                       "from the database when one is given."),
        QStringLiteral("FILE"));
    parser.addOptions({dbOption, userOption, companyOption, languageOption, modalOption,
                       modelessOption, pluginOption, lineOption, startOption, runForOption,
                       screenshotOption, reportOption, reportPdfOption});
    parser.process(app);

    if (parser.isSet(modalOption) && parser.isSet(modelessOption))
        return fail(QStringLiteral("--modal and --modeless exclude each other."), 2);
    bool ok = false;
    const int company = parser.value(companyOption).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--company takes a number."), 2);
    const int language = parser.value(languageOption).toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--language takes a number."), 2);

    zenta::host::Automacao automacao;
    automacao.linha = parser.value(lineOption);
    automacao.iniciar = parser.isSet(startOption);
    automacao.segundos = parser.value(runForOption).toInt();
    automacao.captura = parser.value(screenshotOption);
    if (automacao.ativa() && !parser.isSet(modelessOption))
        return fail(QStringLiteral("--line, --start and --run-for need --modeless."), 2);

    if (parser.isSet(reportPdfOption)) {
        QSqlDatabase db;
        try {
            zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
            if (parser.isSet(dbOption))
                installation.databaseUrl = parser.value(dbOption);
            if (!installation.databaseUrl.isEmpty())
                db = zenta::db::openConnection(installation.connection(), kConnection);
        } catch (const std::exception& e) {
            QTextStream(stderr) << "zenta-host: no database for the logo: " << e.what() << '\n';
        }
        const int codigo =
            zenta::host::gravaRelatorioErrosPdf(parser.value(reportPdfOption), db, company);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
        return codigo;
    }

    zenta::db::ConnectionSettings settings;
    try {
        zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
        if (parser.isSet(dbOption))
            installation.databaseUrl = parser.value(dbOption);
        if (installation.databaseUrl.isEmpty())
            return fail(QStringLiteral("no database: give --db URL or set ZENTA_DB_URL."), 2);
        settings = installation.connection();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()), 2);
    }

    const QString pluginPath = !pluginOpcao.isEmpty()
                                   ? pluginOpcao
                                   : QDir(QCoreApplication::applicationDirPath())
                                         .filePath(QStringLiteral("libproducao_automatica.so"));
    QLibrary plugin(pluginPath);
    if (!plugin.load())
        return fail(
            QStringLiteral("cannot load the plug-in %1: %2").arg(pluginPath, plugin.errorString()));
    const auto dbSync = reinterpret_cast<DBSyncFn>(plugin.resolve("DBSync"));
    const auto exF =
        reinterpret_cast<ExFProducaoAutomatizadaFn>(plugin.resolve("Ex_F_ProducaoAutomatizada"));
    const auto libExit = reinterpret_cast<LibExitFn>(plugin.resolve("LibExit"));
    if (!dbSync || !exF || !libExit)
        return fail(QStringLiteral("the plug-in %1 lacks an entry point (DBSync, "
                                   "Ex_F_ProducaoAutomatizada, LibExit).")
                        .arg(pluginPath));

    int result = 0;
    try {
        QSqlDatabase db = zenta::db::openConnection(settings, kConnection);
        zenta::host::HostSessionParams session;
        session.userName = parser.isSet(userOption) ? parser.value(userOption)
                                                    : qEnvironmentVariable("USER").toUpper();
        session.serverName = settings.toUrl();
        session.language = language;
        session.defaultCompany = company;
        zenta::host::writeSessionRows(db, session);

        const QByteArray connectionName = kConnection.toUtf8();
        dbSync(nullptr, const_cast<char*>(connectionName.constData()), nullptr);
        if (parser.isSet(modelessOption)) {
            exF(nullptr, 0);
            zenta::host::automatiza(automacao);
            if (!QApplication::topLevelWidgets().isEmpty())
                result = QApplication::exec();
        } else {
            exF(nullptr, 1);
        }
        libExit();
        if (parser.isSet(reportOption))
            zenta::host::relataRegistros(kConnection);
    } catch (const std::exception& e) {
        result = fail(QString::fromUtf8(e.what()));
    }
    QSqlDatabase::removeDatabase(kConnection);
    return result;
}
