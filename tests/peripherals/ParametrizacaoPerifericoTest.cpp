/*
 * Tests how a peripheral parameter record is filled from a database row and then turned into
 * serial port settings. The rows are fake: linha wraps a map in a lookup closure, and
 * ParametrizacaoDaLinha asks it for columns by name. The record it returns carries the typed
 * values along with two lists, AjustesRecusados for values it refused and AjustesPadrao for null
 * columns that took a default. The second half passes hand-filled records through
 * ConfiguracaoSerialBalanca or ConfiguracaoSerialLeitor and AplicarConfiguracaoSerial. It reads
 * the result back from QSerialPort objects that are never opened, so no device is needed.
 */
#include "peripherals/ParametrizacaoPeriferico.h"
#include "peripherals/ConfiguracaoSerial.h"

#include <QSerialPort>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <vector>

using namespace zenta::peripherals;

namespace {

// A row as an engine returns it: PostgreSQL folds the aliases to lower case.
LeitorColuna linha(const QVariantMap& valores) {
    // The map is captured by value because callers pass temporaries that are gone by the time the
    // closure is called. QVariantMap looks keys up case-sensitively, hence the linear scan.
    return [valores](const QString& coluna) {
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            if (it.key().compare(coluna, Qt::CaseInsensitive) == 0)
                return it.value();
        // A column missing from the map reads exactly like a null one, so a test row lists only
        // the columns it cares about.
        return QVariant();
    };
}

TEST(ParametrizacaoPeriferico, ValoresIniciais) {
    const TParametrizacaoPeriferico r;
    EXPECT_FALSE(r.Parametrizado);
    // Two separate fields whose names differ by one letter; both start at 1, and checking one says
    // nothing about the other.
    EXPECT_EQ(r.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(r.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_EQ(r.Paridade, ppNenhum);
    EXPECT_EQ(r.ControleFluxo, cfNenhum);
    EXPECT_EQ(r.ParidadeLeitor, ppNenhum);
    EXPECT_EQ(r.TamanhoBuffer, 0);
    EXPECT_EQ(r.id_parametro_balanca_item, 0.0);
}

// The forms plant IT types: any case, with or without the accent, the English names. A null
// or empty column is no parity (space parity garbles every byte of an 8N1 device).
TEST(ParametrizacaoPeriferico, ParidadePorTexto) {
    // An empty string and an invalid QVariant are different inputs, so both are listed. " PAR"
    // carries a leading blank that must be ignored.
    const std::vector<std::pair<QVariant, TParidadePeriferico>> casos{
        {QStringLiteral("NENHUM"), ppNenhum},
        {QStringLiteral("nenhum"), ppNenhum},
        {QStringLiteral("NONE"), ppNenhum},
        {QStringLiteral(""), ppNenhum},
        {QVariant(), ppNenhum},
        {QStringLiteral("Par"), ppPar},
        {QStringLiteral("even"), ppPar},
        {QStringLiteral(" PAR"), ppPar},
        {QStringLiteral("ímpar"), ppImpar},
        {QStringLiteral("ÍMPAR"), ppImpar},
        {QStringLiteral("IMPAR"), ppImpar},
        {QStringLiteral("Odd"), ppImpar},
        {QStringLiteral("Marca"), ppMarca},
        {QStringLiteral("MARK"), ppMarca},
        {QStringLiteral("ESPAÇO"), ppEspaco},
        {QStringLiteral("espaco"), ppEspaco},
        {QStringLiteral("Space"), ppEspaco},
    };
    for (const auto& [texto, esperado] : casos) {
        // ParidadeReconhecida returns an optional, and comparing it with a plain value fails on
        // nullopt, so this line also proves the text was recognised. ParidadeDeTexto returns the
        // bare value and must agree for every recognised form.
        EXPECT_EQ(ParidadeReconhecida(texto), esperado) << texto.toString().toStdString();
        EXPECT_EQ(ParidadeDeTexto(texto), esperado) << texto.toString().toStdString();
    }
    // The whole text has to match: PARIDADE begins with PAR and IMPARES begins with IMPAR, so a
    // prefix comparison would wrongly accept both.
    for (const char* desconhecida : {"PARIDADE", "1", "IMPARES"})
        EXPECT_EQ(ParidadeReconhecida(QString::fromLatin1(desconhecida)), std::nullopt)
            << desconhecida;
}

// Works like the parity table. Blanks inside the text are ignored as well ("rts / cts"), and half
// of a pair is enough ("Xon" means software). DTR/DSR names a real handshake, but QSerialPort has
// no such flow control mode, so it must stay unrecognised.
TEST(ParametrizacaoPeriferico, ControleFluxoPorTexto) {
    const std::vector<std::pair<QVariant, TControleFluxo>> casos{
        {QStringLiteral("NENHUM"), cfNenhum},
        {QStringLiteral("none"), cfNenhum},
        {QStringLiteral(""), cfNenhum},
        {QVariant(), cfNenhum},
        {QStringLiteral("hardware"), cfHardware},
        {QStringLiteral("RTS/CTS"), cfHardware},
        {QStringLiteral("rts / cts"), cfHardware},
        {QStringLiteral("Software"), cfSoftware},
        {QStringLiteral("XON/XOFF"), cfSoftware},
        {QStringLiteral("Xon"), cfSoftware},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_EQ(ControleFluxoReconhecido(texto), esperado) << texto.toString().toStdString();
        EXPECT_EQ(ControleFluxoDeTexto(texto), esperado) << texto.toString().toStdString();
    }
    EXPECT_EQ(ControleFluxoReconhecido(QStringLiteral("DTR/DSR")), std::nullopt);
}

// One case of the table below: a single column to override and what the record must report for it.
// At most one of recusa and padrao is filled; both are empty when the value is accepted as it
// stands.
struct Ajuste {
    const char* nome;
    const char* coluna;
    // A QVariant so that a case can hold text, a number or, when default constructed, a null
    // column.
    QVariant valor;
    QString recusa; // empty: accepted
    QString padrao; // the start-up log line of a null column
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Ajuste. Without it a failing case would be printed as raw bytes.
void PrintTo(const Ajuste& a, std::ostream* os) {
    *os << a.nome;
}

class AjustesDaLinha : public ::testing::TestWithParam<Ajuste> {};

// A setting the station acts on is read as typed, refused naming its column and the accepted
// values, or, when null, takes its default and says so.
TEST_P(AjustesDaLinha, SaoLidosRecusadosOuTomamOPadrao) {
    const Ajuste& a = GetParam();
    // The baseline has an acceptable value in every column the cases override, so whatever lands
    // in the two lists comes from the one column under test. A reported column left out here would
    // read as null and add an entry to AjustesPadrao in every case.
    QVariantMap valores{{QStringLiteral("id_parametro_balanca_item"), 1},
                        {QStringLiteral("paridade"), QStringLiteral("NENHUM")},
                        {QStringLiteral("paridade_leitor"), QStringLiteral("NENHUM")},
                        {QStringLiteral("controle_fluxo"), QStringLiteral("NENHUM")},
                        {QStringLiteral("controle_fluxo_leitor"), QStringLiteral("NENHUM")},
                        {QStringLiteral("bits_parada"), 1},
                        {QStringLiteral("bits_parada_leitor"), 1},
                        {QStringLiteral("bits_segundos"), 9600},
                        {QStringLiteral("bits_segundos_leitor"), 9600},
                        {QStringLiteral("comunicacao"), QStringLiteral("S")}};
    // Replaces the baseline value only if the key is spelled exactly the same, in lower case. With
    // another spelling both entries would stay in the map, and the scan in linha would return
    // whichever sorts first.
    valores[QString::fromLatin1(a.coluna)] = a.valor;
    const TParametrizacaoPeriferico r = ParametrizacaoDaLinha(linha(valores));
    if (a.recusa.isEmpty()) {
        EXPECT_TRUE(r.AjustesRecusados.isEmpty()) << r.AjustesRecusados.join('|').toStdString();
    } else {
        // ASSERT rather than EXPECT, because the next line indexes the list and an empty one would
        // crash the test.
        ASSERT_EQ(r.AjustesRecusados.size(), 1);
        EXPECT_EQ(r.AjustesRecusados[0], a.recusa);
    }
    // Checked for refused values too: a refused setting must not also be reported as defaulted.
    if (a.padrao.isEmpty())
        EXPECT_TRUE(r.AjustesPadrao.isEmpty()) << r.AjustesPadrao.join('|').toStdString();
    else
        EXPECT_EQ(r.AjustesPadrao, QStringList{a.padrao});
}

// The lambda at the end turns nome into the test name, so names must be unique and made of letters
// and digits only. The refusal text is compared whole: the column in upper case, the value as
// typed in quotes, then the accepted values. For example, 0 in bits_parada gives BITS_PARADA = "0"
// followed by its list, while "1,5" with a decimal comma is accepted.
INSTANTIATE_TEST_SUITE_P(
    Colunas, AjustesDaLinha,
    ::testing::Values(
        Ajuste{"ParidadeSemAcento", "paridade", QStringLiteral("impar"), {}, {}},
        Ajuste{"ParidadeDesconhecida",
               "paridade_leitor",
               QStringLiteral("IMPARES"),
               QStringLiteral("PARIDADE_LEITOR = \"IMPARES\" (aceitos: NENHUM, PAR, ÍMPAR, "
                              "MARCA, ESPAÇO (ou NONE, EVEN, ODD, MARK, SPACE))"),
               {}},
        Ajuste{"ParidadeNula",
               "paridade",
               QVariant(),
               {},
               QStringLiteral("PARIDADE nulo: usado NENHUM")},
        Ajuste{"FluxoRtsCts", "controle_fluxo", QStringLiteral("RTS/CTS"), {}, {}},
        Ajuste{"FluxoDesconhecido",
               "controle_fluxo",
               QStringLiteral("DTR"),
               QStringLiteral("CONTROLE_FLUXO = \"DTR\" (aceitos: NENHUM, HARDWARE (RTS/CTS), "
                              "SOFTWARE (XON/XOFF))"),
               {}},
        Ajuste{"BitsDeParadaUmEMeio", "bits_parada_leitor", QStringLiteral("1,5"), {}, {}},
        Ajuste{"BitsDeParadaZero",
               "bits_parada",
               0,
               QStringLiteral("BITS_PARADA = \"0\" (aceitos: 1, 1.5, 2)"),
               {}},
        Ajuste{"BitsDeParadaNulo",
               "bits_parada",
               QVariant(),
               {},
               QStringLiteral("BITS_PARADA nulo: usado 1")},
        Ajuste{"TaxaDoLeitorAlta", "bits_segundos_leitor", 115200, {}, {}},
        Ajuste{"TaxaForaDaTabela",
               "bits_segundos",
               12345,
               QStringLiteral("BITS_SEGUNDOS = \"12345\" (aceitos: 110, 300, 600, 1200, 2400, "
                              "4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, "
                              "256000)"),
               {}},
        Ajuste{"TaxaNula",
               "bits_segundos_leitor",
               QVariant(),
               {},
               QStringLiteral("BITS_SEGUNDOS_LEITOR nulo: usado 9600")},
        Ajuste{"ComunicacaoMinuscula", "comunicacao", QStringLiteral("i"), {}, {}},
        Ajuste{"ComunicacaoPorExtenso", "comunicacao", QStringLiteral("Serial"), {}, {}},
        Ajuste{"ComunicacaoNula",
               "comunicacao",
               QVariant(),
               {},
               QStringLiteral("COMUNICACAO nulo: usado S")},
        Ajuste{"ComunicacaoDesconhecida",
               "comunicacao",
               QStringLiteral("USB"),
               QStringLiteral("COMUNICACAO = \"USB\" (aceitos: S (serial), I (IP))"),
               {}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST(ParametrizacaoPeriferico, LinhaComConversoes) {
    // The values deliberately come in types other than the field's, as database drivers may return
    // them: a number as text ("17"), a whole number as a double (13.0), a flag as text ("1"). One
    // key has an odd capital to exercise the case-insensitive lookup.
    const TParametrizacaoPeriferico r = ParametrizacaoDaLinha(linha({
        {QStringLiteral("nome_modelo_balanca"), QStringLiteral("toledo 9091")},
        {QStringLiteral("rotina"), QStringLiteral("g")},
        {QStringLiteral("porta"), QStringLiteral("/dev/ttyUSB0")},
        {QStringLiteral("caracter_estab"), QStringLiteral("SX")},
        {QStringLiteral("caracter_zerada"), QStringLiteral("")},
        {QStringLiteral("armazena_buffer"), 2},
        {QStringLiteral("usa_spool_impressao_etiqueta"), QStringLiteral("1")},
        {QStringLiteral("utilizA_estabilizacao_balanca"), QVariant()},
        {QStringLiteral("bits_parada"), QStringLiteral("1.5")},
        {QStringLiteral("variacao_verificacao_peso"), 3.0},
        {QStringLiteral("equip_clas_bits_parada"), 2},
        {QStringLiteral("paridade"), QVariant()},
        {QStringLiteral("paridade_leitor"), QStringLiteral("Par")},
        {QStringLiteral("controle_fluxo"), QStringLiteral("XON")},
        {QStringLiteral("controle_fluxo_leitor"), QStringLiteral("software")},
        {QStringLiteral("protocolo_captura_peso"), 2},
        {QStringLiteral("ip_porta"), 40001},
        {QStringLiteral("equip_clas_inicio_lombo"), 70000},
        {QStringLiteral("comunicacao"), QStringLiteral("I")},
        {QStringLiteral("id_parametro_balanca_item"), QStringLiteral("17")},
        {QStringLiteral("inicio_string"), 2},
        {QStringLiteral("fim_string"), 13.0},
    }));
    EXPECT_TRUE(r.Parametrizado);
    // Names and routine codes are raised to upper case, unlike the port path below.
    EXPECT_EQ(r.Balanca, QStringLiteral("TOLEDO 9091"));
    EXPECT_EQ(r.TipoRotinaBalanca, QStringLiteral("G"));
    // A device path keeps its case: /DEV/TTYUSB0 would not open.
    EXPECT_EQ(r.PortaComunicacao, QStringLiteral("/dev/ttyUSB0"));
    // The field keeps a single character, so "SX" becomes "S".
    EXPECT_EQ(r.CaracterEstab, QStringLiteral("S"));
    EXPECT_EQ(r.CaracterOsc, QString());
    // A flag is not simply any non-zero number: 2 reads as false here, while the text "1" on the
    // next line reads as true.
    EXPECT_FALSE(r.ArmazenaBuffer);
    EXPECT_TRUE(r.UsaSpoolImpressaoEtiqueta);
    // A null column in a row is 0, not the record's initial 1.
    EXPECT_EQ(r.UtilizaEstabilizacaoBalanca, 0);
    EXPECT_EQ(r.BitsParada, 1.5);
    EXPECT_EQ(r.VariacaoVerificacaoPeso, 3.0);
    EXPECT_EQ(r.EquipClasBitsParada, 2.0);
    EXPECT_EQ(r.Paridade, ppNenhum);
    EXPECT_EQ(r.ParidadeLeitor, ppPar);
    EXPECT_EQ(r.ParidadeLeitor2, ppNenhum);
    EXPECT_EQ(r.ControleFluxo, cfSoftware);
    EXPECT_EQ(r.ControleFluxoLeitor, cfSoftware);
    // The row carries only one protocol column, and both fields are expected to take its 2.
    EXPECT_EQ(r.protocoloBalancaPrix, 2);
    EXPECT_EQ(r.protocoloCapturaPeso, 2);
    // 40001 is above 32767, so the port number would turn negative in a signed 16-bit integer.
    EXPECT_EQ(r.balancaIpPorta, 40001);
    // 70000 does not fit in 16 bits. The result must be 0 and not the wrapped value 70000 - 65536
    // = 4464.
    EXPECT_EQ(r.PosicaoInicialLombo, 0);
    EXPECT_EQ(r.balancaComunicacao, QStringLiteral("I"));
    EXPECT_EQ(r.id_parametro_balanca_item, 17.0);
    EXPECT_EQ(r.CaracterInicio, 2);
    EXPECT_EQ(r.CaracterFim, 13);
}

// Only exactly 1 and 1.5 have their own setting; everything else, 0 and 1.25 included, becomes two
// stop bits without rounding to the nearest. All the values used are exact in binary, so comparing
// doubles for equality is reliable here.
TEST(ConfiguracaoSerial, BitsDeParada) {
    const std::vector<std::pair<double, QSerialPort::StopBits>> casos{
        {0, QSerialPort::TwoStop}, {1, QSerialPort::OneStop}, {1.5, QSerialPort::OneAndHalfStop},
        {2, QSerialPort::TwoStop}, {3, QSerialPort::TwoStop}, {1.25, QSerialPort::TwoStop},
    };
    for (const auto& [bits, esperado] : casos)
        EXPECT_EQ(BitsParadaSerial(bits), esperado) << bits;
}

// A configured rate and the rate each of the two ports must report afterwards.
struct Taxa {
    int configurada;
    qint32 balanca;
    qint32 leitor;
};

// On a new port (9600 baud, 8 data bits) a rate outside the list leaves 9600; readers take the
// scale's rates (57600 and 115200 readers exist).
TEST(ConfiguracaoSerial, TaxasAceitasPorDispositivo) {
    const std::vector<Taxa> casos{
        {1200, 1200, 1200},    {2400, 2400, 2400},    {19200, 19200, 19200},
        {38400, 38400, 38400}, {57600, 57600, 57600}, {115200, 115200, 115200},
        {12345, 9600, 9600},   {0, 9600, 9600},
    };
    // Both ports are created anew for each rate. With a reused port, 12345 would leave the 115200
    // of the row before it in place instead of 9600.
    for (const Taxa& c : casos) {
        TParametrizacaoPeriferico p;
        p.BitsSegundos = c.configurada;
        p.BitsSegundosLeitor = c.configurada;
        QSerialPort balanca;
        QSerialPort leitor;
        AplicarConfiguracaoSerial(balanca, ConfiguracaoSerialBalanca(p));
        AplicarConfiguracaoSerial(leitor, ConfiguracaoSerialLeitor(p));
        EXPECT_EQ(balanca.baudRate(), c.balanca) << c.configurada;
        EXPECT_EQ(leitor.baudRate(), c.leitor) << c.configurada;
    }
}

TEST(ConfiguracaoSerial, AplicaOsDemaisAjustes) {
    // The scale and reader fields get different values, so a setting taken from the wrong half of
    // the record shows up.
    TParametrizacaoPeriferico p;
    p.PortaComunicacao = QStringLiteral("/dev/ttyS1");
    p.BitsDados = 7;
    p.BitsParada = 1;
    p.Paridade = ppImpar;
    p.ControleFluxo = cfHardware;
    p.PortaComunicacaoLeitor = QStringLiteral("/dev/ttyS2");
    // QSerialPort knows 5 to 8 data bits; with 9 the port must end up at 8.
    p.BitsDadosLeitor = 9;
    // 0 must give two stop bits. A new QSerialPort starts with one, so the check below shows that
    // the setting was really applied.
    p.BitsParadaLeitor = 0;
    p.ParidadeLeitor = ParidadeDeTexto(QVariant());
    p.ControleFluxoLeitor = cfSoftware;

    QSerialPort balanca;
    EXPECT_TRUE(AplicarConfiguracaoSerial(balanca, ConfiguracaoSerialBalanca(p)));
    // QSerialPort reports the name without the /dev/ prefix it was given.
    EXPECT_EQ(balanca.portName(), QStringLiteral("ttyS1"));
    EXPECT_EQ(balanca.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(balanca.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(balanca.parity(), QSerialPort::OddParity);
    EXPECT_EQ(balanca.flowControl(), QSerialPort::HardwareControl);

    QSerialPort leitor;
    AplicarConfiguracaoSerial(leitor, ConfiguracaoSerialLeitor(p));
    EXPECT_EQ(leitor.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(leitor.stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(leitor.parity(), QSerialPort::NoParity); // a null column
    EXPECT_EQ(leitor.flowControl(), QSerialPort::SoftwareControl);
}

} // namespace
