#include "DbFixture.h"
#include "schema/Schema.h"

#include <QProcess>
#include <QTemporaryDir>

using zenta::test::DbTest;

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

Saida roda(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTA_DB_PASSWORD"), QStringLiteral("s3nha-Secreta"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENTA_BIN_DIR "/") + programa, argumentos);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace

TEST(ZentaHost, FailuresEndWithAClearMessageAndNonZeroExit) {
    QTemporaryDir dir;
    const QString sqlite = QStringLiteral("sqlite:") + dir.path();
    const struct {
        QStringList argumentos;
        int codigo;
        const char* diz;
    } casos[] = {
        {{"--db", "mysql://x/y"}, 2, "database/url"},
        {{"--db", "postgresql://ninguem@127.0.0.1:1/zenta"}, 1, "127.0.0.1"},
        {{"--db", sqlite, "--plugin", dir.filePath("nao-existe.so")}, 1, "cannot load the plug-in"},
        {{"--db", sqlite, "--plugin", "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0"},
         1,
         "lacks an entry point"},
        {{"--db", sqlite, "--line", "X"}, 2, "--modeless"},
    };
    for (const auto& caso : casos) {
        const Saida s = roda(QStringLiteral("zenta-host"), caso.argumentos);
        EXPECT_EQ(s.codigo, caso.codigo) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QLatin1String(caso.diz))) << s.texto.toStdString();
        EXPECT_FALSE(s.texto.contains(QLatin1String("s3nha-Secreta")));
    }
}

TEST(ZentaHost, OpensTheStationOnADemoDatabaseAndClosesIt) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.path();
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    const Saida s =
        roda(QStringLiteral("zenta-host"),
             {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--line"),
              QStringLiteral("Linha Torfresma"), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("1"), QStringLiteral("--report")});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("0 station record(s) today")))
        << s.texto.toStdString();
}
