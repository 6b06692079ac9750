/*
 * Gives station tests a production line with a barcode reader and scales, built from database
 * rows, environment variables and simulator processes. SetUp points the environment at a temporary
 * folder before a test starts the station; the tests then insert the line and scale rows, launch
 * simulators and call iniciaLeitor. Codes go in through le, which holds each one back until the
 * station's cycle is waiting for it. TearDown stops the station, then the simulators, and puts the
 * environment back last.
 */
#include "LinhaLeitor.h"

#include <QFileInfo>
#include <QSettings>

namespace zenta::test {

// Reads the old value before qputenv overwrites it. The separate flag is needed because qgetenv
// returns an empty array both for an unset variable and for an empty one. Only the name's pointer
// is kept, so the name must outlive the object, as a string literal does.
Ambiente::Ambiente(const char* nome, const QString& valor) : m_nome(nome), m_havia(qgetenv(nome)) {
    m_existia = qEnvironmentVariableIsSet(nome);
    qputenv(nome, valor.toLocal8Bit());
}

Ambiente::~Ambiente() {
    if (m_existia)
        qputenv(m_nome, m_havia);
    else
        qunsetenv(m_nome);
}

void LinhaLeitorTest::SetUp() {
    EstacaoTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked again
    // here.
    if (IsSkipped())
        return;
    // The folder has to exist before TMPDIR names it.
    QDir().mkpath(m_pasta.filePath(QStringLiteral("tmp")));
    m_tmp = std::make_unique<Ambiente>("TMPDIR", m_pasta.filePath(QStringLiteral("tmp")));
    m_settings =
        std::make_unique<Ambiente>("ZENTA_SETTINGS", m_pasta.filePath(QStringLiteral("z.ini")));
    // Same name as in the ESTACAO column of the row that criaLinhaLeitor inserts.
    m_cliente = std::make_unique<Ambiente>("ClientName", QStringLiteral("ESTACAO01"));
}

void LinhaLeitorTest::TearDown() {
    EstacaoTest::TearDown(); // stops the station first
    // After a skipped SetUp this list is empty and the pointers below are null, so the rest does
    // nothing.
    for (const auto& p : m_sims) {
        p->terminate();
        p->waitForFinished(3000);
    }
    m_sims.clear();
    m_cliente.reset();
    m_settings.reset();
    m_tmp.reset();
}

// The suffix is the temporary folder's own random name: "leitor" in folder zl-Ab12Cd becomes
// leitor-zl-Ab12Cd, so the file name alone is distinctive.
QString LinhaLeitorTest::dispositivo(const QString& nome) const {
    return m_pasta.filePath(nome + QLatin1Char('-') + QFileInfo(m_pasta.path()).fileName());
}

void LinhaLeitorTest::ajuste(const QString& chave, const QVariant& valor) const {
    // The destructor of this local object writes the value to disk, so the file is up to date when
    // the method returns.
    QSettings s(m_pasta.filePath(QStringLiteral("z.ini")), QSettings::IniFormat);
    s.setValue(chave, valor);
}

void LinhaLeitorTest::criaLinhaLeitor(int timeoutPesagem, const QString& leitor) {
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, "
                       "DESCRICAO, ATIVA, UTILIZA_ESTEIRA_AUTOMATIZADA, IMPRIME_ETIQUETA_ERRO, "
                       "TIMEOUT_PESAGEM) VALUES (:id, 1, 'Linha Leitor', 1, 1, 0, :t)"),
        {{QStringLiteral("id"), kLinhaLeitor}, {QStringLiteral("t"), timeoutPesagem}});
    // Copies the users of line kLinhaTorfresma, so whoever may use that line may use this one too.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.USUARIO_LINHA_PRODUCAO (USUARIO, "
                           "ID_LINHA_PRODUCAO) SELECT USUARIO, :id FROM "
                           "ZENTA_PCP.USUARIO_LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :t"),
            {{QStringLiteral("id"), kLinhaLeitor}, {QStringLiteral("t"), kLinhaTorfresma}});
    for (const auto& [id, linha] :
         {std::pair{kPreEtiquetaLeitor, kLinhaLeitor}, std::pair{4713, 99}})
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                               "ID_LINHA_PRODUCAO) VALUES (:id, :l)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("l"), linha}});
    // criaItem refers to this row and to the parameter row below by id 1, so it comes after this
    // method.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, "
                           "ROTINA) VALUES (1, 'Toledo', 'G')"));
    // STX, then the stability character and six digits of grams, then CR.
    executa(QStringLiteral(
                "INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                "CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
                "BITS_DADOS_LEITOR, BITS_PARADA_LEITOR, PARIDADE_LEITOR, STRING_FIM_LEITOR, "
                "TERMINAL_SEM_PORTA_SERIAL, BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA, PARIDADE, "
                "INICIO_STRING, FIM_STRING, POSICOES_ESTAB, CARACTER_ESTAB, POSICOES_PESO, "
                "TAMANHO_STRING, NUMERO_DECIMAIS, UTILIZA_ESTABILIZACAO_BALANCA, SLEEP) "
                "VALUES (1, 1, 'ESTACAO01', :leitor, 9600, 8, 1, 'NENHUM', :cr, 0, 9600, 8, "
                "1, 'NENHUM', 2, 13, 1, 'S', 2, 6, 3, 1, 0)"),
            {{QStringLiteral("leitor"), leitor}, {QStringLiteral("cr"), QStringLiteral("\r")}});
}

void LinhaLeitorTest::criaItem(int id, int padrao, const QString& comunicacao,
                               const QVariant& porta, const QVariant& ip, const QVariant& ipPorta) {
    // An omitted argument arrives as an invalid QVariant and is bound as a null of the column's
    // type, text or int.
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, "
                       "ID_PARAMETRO_BALANCA, ID_BALANCA, PADRAO, COMUNICACAO, PORTA, IP, "
                       "IP_PORTA, TAMANHO_BUFFER) VALUES (:id, 1, 1, :padrao, :c, :porta, :ip, "
                       ":ipPorta, :tb)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("padrao"), padrao},
         {QStringLiteral("c"), comunicacao},
         {QStringLiteral("porta"),
          porta.isValid() ? porta : QVariant(QMetaType::fromType<QString>())},
         {QStringLiteral("ip"), ip.isValid() ? ip : QVariant(QMetaType::fromType<QString>())},
         {QStringLiteral("ipPorta"),
          ipPorta.isValid() ? ipPorta : QVariant(QMetaType::fromType<int>())},
         // a TCP frame: the stability character and six digits after STX
         {QStringLiteral("tb"), comunicacao == QLatin1String("I") ? 7 : 0}});
}

QProcess* LinhaLeitorTest::leitor(const QString& link) {
    return serial({QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--link"),
                   link, QStringLiteral("--interval-ms"), QStringLiteral("10")});
}

QProcess* LinhaLeitorTest::balancaSerial(const QString& link, const QString& kg) {
    return serial({QStringLiteral("--link"), link, QStringLiteral("--rate"), QStringLiteral("50"),
                   QStringLiteral("--unstable"), QStringLiteral("0"), QStringLiteral("--weights"),
                   kg});
}

QProcess* LinhaLeitorTest::serial(const QStringList& argumentos) {
    QProcess* p = sim(QStringLiteral("zenta-sim-serial"), argumentos);
    // canReadLine only looks, so the simulator's first line stays in the buffer.
    espera([&] { return p->canReadLine(); }); // the device is there
    return p;
}

QProcess* LinhaLeitorTest::sim(const QString& nome, const QStringList& argumentos) {
    // The list owns the process. Its growth moves only the smart pointers, so pointers returned
    // earlier stay valid until TearDown clears it.
    m_sims.push_back(simulador(nome, argumentos));
    return m_sims.back().get();
}

void LinhaLeitorTest::iniciaLeitor() {
    iniciaNaLinha(QStringLiteral("Linha Leitor"));
    ASSERT_TRUE(esperaLeitor());
}

bool LinhaLeitorTest::esperaLeitor() {
    // Reads through estacao, so the station must have been started.
    return espera([&] { return estacao->vRetornoComPortLeitor.esperando() > 0; });
}

void LinhaLeitorTest::le(QProcess& leitor, const QString& codigo) {
    ASSERT_TRUE(esperaLeitor()) << codigo.toStdString();
    // The newline ends the code for the simulator.
    leitor.write(codigo.toLatin1() + '\n');
    // Pushes the bytes out without an event loop; it doesn't wait for the station to take the
    // code, which the next le call does.
    leitor.waitForBytesWritten(3000);
}

} // namespace zenta::test
