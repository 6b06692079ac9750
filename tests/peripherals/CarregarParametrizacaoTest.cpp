// The peripheral configuration read from the station tables, and the detected scale port
// written back, on both engines.

#include "AmbienteTeste.h"
#include "DbFixture.h"
#include "Simulador.h"
#include "db/Query.h"
#include "peripherals/ConfiguracaoSerial.h"
#include "peripherals/Rotinas.h"

#include <QSerialPort>

#include <memory>

using namespace zenta;
using namespace zenta::peripherals;
using test::executa;
using test::PastaDeTeste;
using test::Simulador;

namespace {

// Reads the column straight from the table, so the detection tests see what was stored and not the
// port held in a configuration object.
QVariant portaDoItem(int item) {
    db::Query q;
    q.add(QStringLiteral("SELECT PORTA FROM ZENTA_PCP.PARAMETRO_BALANCA_ITEM "
                         "WHERE ID_PARAMETRO_BALANCA_ITEM = :i"));
    q.bind(QStringLiteral("i"), item);
    q.open();
    return q.value(QStringLiteral("PORTA"));
}

// EST1: a station row without scale items. EST2: two items, the default one on TCP with a
// scale model that names no routine.
void criaEstacoes() {
    // Both items of EST2 point to this model. The lower-case name is expected back in capitals,
    // and the null routine as "G".
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA, "
                       "FORMA_ENVIO_PESO) VALUES (1, 'toledo 9091', NULL, 1)"));
    // The values exercise the conversions: 3 stop bits are refused, a null parity becomes none,
    // 'XON' means software flow control, and 'SX' is cut to its first character.
    executa(
        QStringLiteral(
            "INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, "
            "ESTACAO, BALANCA, PORTA, BITS_SEGUNDOS, BITS_DADOS, BITS_PARADA, PARIDADE, "
            "CONTROLE_FLUXO, CARACTER_ESTAB, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, "
            "STRING_FIM_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR, SLEEP, "
            "TERMINAL_SEM_PORTA_SERIAL) VALUES (1, 1, 'EST1', 'modelo da estacao', '/dev/ttyS0', "
            "9600, 8, 3, NULL, 'XON', 'SX', 'ttyUSB9', 1200, :fim, 'Par', 'hardware', 50, 0)"),
        {{QStringLiteral("fim"), QStringLiteral("\r\n")}});
    // These values are the fallback for columns an item leaves null, such as the speed of 19200
    // and the port COM9.
    executa(QStringLiteral(
        "INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, "
        "ESTACAO, PORTA, BITS_SEGUNDOS, BITS_PARADA, PARIDADE, TERMINAL_SEM_PORTA_SERIAL) "
        "VALUES (2, 1, 'EST2', 'COM9', 19200, 1.5, 'NENHUM', 1)"));
    // Not the default item, so it is reached by its number. It has its own port and speed but no
    // parity or buffer size.
    executa(QStringLiteral(
        "INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, "
        "ID_PARAMETRO_BALANCA, ID_BALANCA, PADRAO, COMUNICACAO, PORTA, BITS_SEGUNDOS) "
        "VALUES (21, 2, 1, 0, 'S', 'COM1', 2400)"));
    // The default item (PADRAO 1). It leaves out port and speed, to be taken from the station, and
    // its accented, mixed-case 'Ímpar' must still be read as odd parity.
    executa(QStringLiteral(
        "INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, "
        "ID_PARAMETRO_BALANCA, ID_BALANCA, PADRAO, COMUNICACAO, IP, IP_PORTA, PARIDADE, "
        "TAMANHO_BUFFER, INICIO_STRING, DETECTAR_PORTA_SERIAL) "
        "VALUES (22, 2, 1, 1, 'I', '10.0.0.5', 40001, 'Ímpar', 7, 2, 1)"));
}

class Parametrizacao : public test::DbTest {};

TEST_P(Parametrizacao, StationWithoutItemsTakesTheStationRow) {
    criaEstacoes();
    // Item number 0 asks for the default item; with no items at all, the station row alone is
    // enough for a valid configuration.
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "EST1", 0);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(p.BitsSegundos, 9600);
    // Three stop bits is no setting: refused, naming the column; a null parity is none.
    EXPECT_EQ(p.AjustesRecusados,
              QStringList{QStringLiteral("BITS_PARADA = \"3\" (aceitos: 1, 1.5, 2)")});
    EXPECT_EQ(p.Paridade, ppNenhum);
    EXPECT_TRUE(p.AjustesPadrao.contains(QStringLiteral("PARIDADE nulo: usado NENHUM")));
    EXPECT_EQ(p.ControleFluxo, cfSoftware); // "XON"
    EXPECT_EQ(p.CaracterEstab, QStringLiteral("S"));
    // The name comes from the station's own BALANCA column, as there is no item to lead to a scale
    // model.
    EXPECT_EQ(p.Balanca, QStringLiteral("MODELO DA ESTACAO"));
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    // The station row gives no kind of communication, so this stays empty; with an item it is "S"
    // or "I".
    EXPECT_EQ(p.balancaComunicacao, QString());
    EXPECT_EQ(p.TempoEspera, 50);
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("ttyUSB9"));
    EXPECT_EQ(p.BitsSegundosLeitor, 1200);
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("\r\n"));
    EXPECT_EQ(p.ParidadeLeitor, ppPar);
    EXPECT_EQ(p.ControleFluxoLeitor, cfHardware);
    EXPECT_EQ(p.id_parametro_balanca, 1.0);
    EXPECT_EQ(p.id_parametro_balanca_item, 0.0);

    // A number that matches no item does not fall back to the station row, unlike 0. Another
    // company or an unknown station is likewise reported as not configured.
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(1, "EST1", 5).Parametrizado);
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(2, "EST1", 0).Parametrizado);
    EXPECT_FALSE(CarregarParametrizacaoPeriferico(1, "OUTRA", 0).Parametrizado);
}

TEST_P(Parametrizacao, DefaultItemOrItemByNumberOverStationValues) {
    criaEstacoes();
    const TParametrizacaoPeriferico padrao = CarregarParametrizacaoPeriferico(1, "EST2", 0);
    ASSERT_TRUE(padrao.Parametrizado);
    // Of the two items, 22 is the one with PADRAO set.
    EXPECT_EQ(padrao.id_parametro_balanca_item, 22.0);
    EXPECT_EQ(padrao.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(padrao.balancaIP, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(padrao.balancaIpPorta, 40001);
    EXPECT_EQ(padrao.Paridade, ppImpar);
    EXPECT_EQ(padrao.BitsSegundos, 19200); // null in the item: the station's
    EXPECT_EQ(padrao.BitsParada, 1.5);
    EXPECT_EQ(padrao.PortaComunicacao, QStringLiteral("COM9"));
    // Reached through the item's ID_BALANCA, which also brings the way of sending the weight
    // checked below.
    EXPECT_EQ(padrao.Balanca, QStringLiteral("TOLEDO 9091"));
    EXPECT_EQ(padrao.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(padrao.FormaEnvioPeso, 1);
    EXPECT_EQ(padrao.TamanhoBuffer, 7);
    EXPECT_EQ(padrao.CaracterInicio, 2);
    EXPECT_EQ(padrao.detectar_porta_serial, 1);
    EXPECT_EQ(padrao.TerminalSemPortaSerial, 1);

    // An explicit number wins over the default flag. What item 21 leaves null comes from the
    // station, not from item 22.
    const TParametrizacaoPeriferico item = CarregarParametrizacaoPeriferico(1, "EST2", 21);
    ASSERT_TRUE(item.Parametrizado);
    EXPECT_EQ(item.id_parametro_balanca_item, 21.0);
    EXPECT_EQ(item.balancaComunicacao, QStringLiteral("S"));
    EXPECT_EQ(item.PortaComunicacao, QStringLiteral("COM1"));
    // The item's own 2400 goes before the station's 19200.
    EXPECT_EQ(item.BitsSegundos, 2400);
    EXPECT_EQ(item.Paridade, ppNenhum);
    // Item 22 has 7 here; 0 shows that the values of the default item do not leak into this one.
    EXPECT_EQ(item.TamanhoBuffer, 0);
}

ZENTA_ON_BOTH_ENGINES(Parametrizacao);

// Detection of the scale's port over pseudo-terminals: a scale that sends, and silent ports.
class Deteccao : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function only. Without this check the
        // inserts below would run although the test was skipped.
        if (IsSkipped())
            return;
        criaEstacoes();
        // COM5 is a name that no simulator here uses, so a changed value in the table can only
        // come from detection. The item is also set to serial with detection switched on.
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA_ITEM SET PORTA = 'COM5', "
                               "COMUNICACAO = 'S', DETECTAR_PORTA_SERIAL = 1 "
                               "WHERE ID_PARAMETRO_BALANCA_ITEM = 21"));
    }

    std::unique_ptr<Simulador> balanca(const QString& link) {
        auto s = std::make_unique<Simulador>(QStringLiteral(ZENTA_SIM_SERIAL),
                                             QStringList{QStringLiteral("--link"), link,
                                                         QStringLiteral("--rate"),
                                                         QStringLiteral("200")});
        // Reading the first line of output makes sure that the simulator has started before the
        // test opens its link.
        EXPECT_FALSE(s->primeiraLinha().isEmpty());
        return s;
    }
    // A port that opens normally but sends nothing, which tells "can be opened" apart from "a
    // scale answers".
    std::unique_ptr<Simulador> silenciosa(const QString& link) {
        auto s = std::make_unique<Simulador>(QStringLiteral(ZENTA_SIM_SERIAL),
                                             QStringList{QStringLiteral("--mode"),
                                                         QStringLiteral("reader"),
                                                         QStringLiteral("--link"), link});
        EXPECT_FALSE(s->primeiraLinha().isEmpty());
        return s;
    }
    // Replaces the port in the returned copy only; the table keeps COM5, so storing and not
    // storing can be told apart.
    TParametrizacaoPeriferico item(const QString& porta) {
        TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "EST2", 21);
        p.PortaComunicacao = porta;
        return p;
    }

    // Built before SetUp and destroyed after the test, so the settings file of this folder is in
    // force throughout.
    PastaDeTeste pasta;
    QStringList avisos;
    // The function holds a pointer to the fixture and must not outlive it.
    Advertencia anota() {
        return [this](const QString& m) {
            avisos.append(m);
        };
    }
};

TEST_P(Deteccao, ConfiguredPortAnsweringStoresNothing) {
    const QString link = pasta.dispositivo(QStringLiteral("balanca"));
    auto sim = balanca(link);
    // The candidate list names just a port that does not exist. Had the search gone through it, no
    // scale would have been found and a message would be in avisos, so the empty list shows that
    // the configured port was accepted.
    pasta.ajuste(QStringLiteral("serial/deteccao"),
                 QStringList{pasta.dispositivo(QStringLiteral("outra"))});
    QSerialPort porta;
    ASSERT_TRUE(ConectarBalanca(&porta, item(link), anota()));
    DetectarPortaSerialBalanca(item(link), porta, anota());
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
    EXPECT_EQ(portaDoItem(21).toString(), QStringLiteral("COM5"));
    EXPECT_TRUE(porta.isOpen());
}

TEST_P(Deteccao, FoundPortIsStoredForTheItem) {
    const QString calada = pasta.dispositivo(QStringLiteral("calada"));
    const QString achada = pasta.dispositivo(QStringLiteral("achada"));
    auto simCalada = silenciosa(calada);
    auto simAchada = balanca(achada);
    // An absent port and a silent one come before the right one, so the search has to get past
    // both kinds of failure.
    pasta.ajuste(QStringLiteral("serial/deteccao"),
                 QStringList{pasta.dispositivo(QStringLiteral("ausente")), calada, achada});
    QSerialPort porta;
    ASSERT_TRUE(ConectarBalanca(&porta, item(calada), anota())); // opens, but says nothing
    DetectarPortaSerialBalanca(item(calada), porta, anota());
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
    EXPECT_EQ(portaDoItem(21).toString(), achada);
    EXPECT_EQ(porta.portName(), achada); // left on the port that answered
    EXPECT_TRUE(porta.isOpen());

    // Without detection asked for nothing is probed.
    TParametrizacaoPeriferico semDeteccao = item(calada);
    semDeteccao.detectar_porta_serial = 0;
    // The detection above stored the port it found; COM5 is put back so that a second write would
    // show.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA_ITEM SET PORTA = 'COM5'"));
    DetectarPortaSerialBalanca(semDeteccao, porta, anota());
    EXPECT_EQ(portaDoItem(21).toString(), QStringLiteral("COM5"));
}

TEST_P(Deteccao, NoScaleAnsweringShowsTheMessage) {
    const QString calada = pasta.dispositivo(QStringLiteral("calada"));
    auto sim = silenciosa(calada);
    // Both candidates fail, one by silence and one because it does not exist.
    pasta.ajuste(QStringLiteral("serial/deteccao"),
                 QStringList{calada, pasta.dispositivo(QStringLiteral("ausente"))});
    QSerialPort porta;
    // This port has a name but was not opened, so detection starts from a closed port.
    porta.setPortName(pasta.dispositivo(QStringLiteral("configurada")));
    DetectarPortaSerialBalanca(item(QStringLiteral("COM5")), porta, anota());
    // Comparing the whole list also checks that the message is given exactly once.
    EXPECT_EQ(avisos, QStringList{QStringLiteral(
                          "Atenção! Balança não localizada! Verifique se a Balança está ligada "
                          "e conectada na Estação de Trabalho!!")});
    EXPECT_EQ(portaDoItem(21).toString(), QStringLiteral("COM5"));

    // A name made of blanks counts as no port and must not replace the stored one.
    GravarPortaSerialDetectada(item(QStringLiteral("COM5")), QStringLiteral("  "));
    EXPECT_EQ(portaDoItem(21).toString(), QStringLiteral("COM5"));
}

ZENTA_ON_BOTH_ENGINES(Deteccao);

} // namespace
