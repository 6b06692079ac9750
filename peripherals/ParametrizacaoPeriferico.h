#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace zenta::peripherals {

// Order and values are part of the record's definition: other programs of the host read the
// same columns.
enum TParidadePeriferico { ppNenhum = 0, ppPar = 1, ppImpar = 2, ppMarca = 3, ppEspaco = 4 };
enum TControleFluxo { cfNenhum = 0, cfHardware = 1, cfSoftware = 2 };

// Parity column text to the enumeration, as plant IT types it: "NENHUM", "PAR", "ÍMPAR",
// "MARCA", "ESPAÇO" in any case, with or without the accent, or the English names ("NONE",
// "EVEN", "ODD", "MARK", "SPACE"). Empty or null: none. An unknown text reads as space parity
// (ParidadeReconhecida tells it apart).
TParidadePeriferico ParidadeDeTexto(const QVariant& texto);
std::optional<TParidadePeriferico> ParidadeReconhecida(const QVariant& texto);

// Flow-control column text: "NENHUM", "HARDWARE", "SOFTWARE" in any case, "NONE", "RTS/CTS",
// "XON/XOFF" and the like; anything else leaves the field at its initial value, no flow control.
TControleFluxo ControleFluxoDeTexto(const QVariant& texto);
std::optional<TControleFluxo> ControleFluxoReconhecido(const QVariant& texto);

// The accepted texts, for the message that refuses another.
QString ParidadesAceitas();
QString ControlesFluxoAceitos();

// One scale item's complete peripheral configuration for a workstation: the item's values,
// falling back to the station's, plus the station-wide reader, classification and printer
// settings. Many fields serve other programs of the host that share the tables; they are
// carried so that the record stays the same everywhere.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    QString PortaComunicacao;
    int TempoEspera = 0; // ms
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    int UtilizaEstabilizacaoBalanca = 1;
    int UtilizaEstabilizacaoBalancao = 1;
    int TamanhoBuffer = 0;
    int TamanhoString = 0;
    int NumeroDecimais = 0;
    int CaracterInicio = 0; // character code, 0 = none
    int CaracterFim = 0;    // character code, 0 = none
    int PosicoesInicioPeso = 0;
    int PosicoesInicioEstab = 0;
    int QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    int BitsSegundos = 0;
    int BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    int IntervaloPeso = 0;

    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    int BitsSegundosLeitor = 0;
    int BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    int EnviarFeedBackLeitorSerial = 0;

    int FormaEnvioPeso = 0;
    int PosicaoInicioIndicadorPesagem = 0;
    int TamanhoIndicadorPesagem = 0;

    int AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    int BitsSegundosLeitor2 = 0;
    int BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    int EnviarFeedBackLeitorSerial2 = 0;

    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    int BitsSegundosLeitorPH = 0;
    int BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    int TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    int TamanhoMedicaoPH = 0;
    int PosicaoInicioMedicaoPH = 0;
    int NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    int TerminalSemPortaSerial = 0;
    int utilizaRFID = 0;

    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    int EquipClasBitsSegundos = 0;
    int EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    qint16 PosicaoInicialToucinho = 0;
    qint16 TamanhoToucinho = 0;
    qint16 PosicaoInicialLombo = 0;
    qint16 TamanhoLombo = 0;
    qint16 PosicaoCarneMagra = 0;
    qint16 TamanhoCarneMagra = 0;

    qint16 ComandoLeituraPrix = 0;
    qint16 protocoloBalancaPrix = 0;
    qint16 trocarProdBalancaZerada = 0;
    qint16 protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao; // "S" serial, "I" TCP
    QString balancaIP;
    // A TCP port: the whole unsigned 16-bit range, so that ports above 32767 survive.
    quint16 balancaIpPorta = 0;
    qint16 terminalDIF = 0;
    qint16 detectar_porta_serial = 0;
    double id_parametro_balanca_item = 0;
    double id_parametro_balanca = 0;

    // Settings the station acts on (the scale's and the reader's serial settings, the kind of
    // scale link) whose text is none of the accepted forms: each names its column, the value
    // and the values accepted. A station does not start with them.
    QStringList AjustesRecusados;
    // Those settings that were null, each with the value used instead, for the start-up log.
    QStringList AjustesPadrao;
};

// Reads a field of the current row by its column name; lookup must ignore case (QSqlRecord and
// the db layer's Query do). A null column comes back as a null QVariant.
using LeitorColuna = std::function<QVariant(const QString& coluna)>;

// The record of one row of the peripheral query: Parametrizado is set, strings are taken as
// stored (the stability characters cut to their first character), flags are true only for 1,
// parity and flow control follow their text rules. Port names keep their case: they are device
// paths here.
TParametrizacaoPeriferico ParametrizacaoDaLinha(const LeitorColuna& coluna);

} // namespace zenta::peripherals
