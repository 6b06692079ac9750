/*
 * Turns one row of peripheral settings, read column by column through a LeitorColuna, into a typed
 * TParametrizacaoPeriferico. Small converters take a QVariant and give 0 or an empty text for what
 * they cannot use, while the parity and flow-control readers reduce a text to a plain form and
 * compare it with fixed lists. ParametrizacaoDaLinha drives the work, passing the serial settings
 * of the scale and of the first reader, and the kind of scale link, through LeituraAjustes. That
 * class shares the record being filled and leaves notes in it, so AjustesRecusados has to be read
 * along with the fields.
 */
#include "peripherals/ParametrizacaoPeriferico.h"

#include "peripherals/ConfiguracaoSerial.h"

#include <cmath>
#include <limits>

namespace zenta::peripherals {

namespace {

QString textoMaiusculo(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().toUpper();
}

// Numeric columns may arrive as integers, doubles or decimal text depending on the engine's
// precision policy; a null or unreadable value is 0, as the original's field access gave.
qint64 inteiro(const QVariant& v) {
    if (v.isNull())
        return 0;
    bool ok = false;
    // Whole numbers take this path and keep all 64 bits; going through a double first would lose
    // digits above 2^53.
    const qint64 i = v.toLongLong(&ok);
    if (ok)
        return i;
    // Decimal text ends up here: "12.50" fails as an integer, reads as 12.5 and is rounded to 13.
    // The limit of 9.0e15 lies just below 2^53, so the double still holds whole numbers exactly
    // and llround cannot overflow.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return 0;
    return static_cast<qint64>(std::llround(d));
}

// Narrows inteiro without wrapping: 3000000000 does not fit an int and gives 0, the same result as
// a null column.
int inteiro32(const QVariant& v) {
    const qint64 i = inteiro(v);
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(i);
}

// A stored value outside the field's range is no setting at all rather than a wrapped one.
qint16 inteiro16(const QVariant& v) {
    // For example 40000 gives 0, where a bare cast would give -25536.
    const qint64 i = inteiro(v);
    if (i < std::numeric_limits<qint16>::min() || i > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<qint16>(i);
}

// Uses the unsigned range, so 40000 is kept here although inteiro16 would turn it into 0; -1 and
// 70000 both give 0.
quint16 portaIp(const QVariant& v) {
    const qint64 i = inteiro(v);
    if (i < 0 || i > std::numeric_limits<quint16>::max())
        return 0;
    return static_cast<quint16>(i);
}

// Keeps the fraction that inteiro would round away. The conversion expects a decimal point
// whatever the system's locale: "1.5" gives 1.5, but "1,5" gives 0.
double flutuante(const QVariant& v) {
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The test is made after inteiro, so 1, "1" and "1.00" all count as set; 0, 2, -1 and null do not.
bool ehUm(const QVariant& v) {
    return inteiro(v) == 1;
}

// The text is not trimmed, so spaces stored at either end reach the record.
QString texto(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString primeiroCaracter(const QVariant& v) {
    return texto(v).left(1);
}

} // namespace

namespace {

// Upper case, trimmed, without accents: "Ímpar", "impar" and "IMPAR" read the same.
QString forma(const QVariant& v) {
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop below drops the marks: "espaço" becomes "ESPACO". Spaces inside the text stay.
    const QString t = textoMaiusculo(v).trimmed().normalized(QString::NormalizationForm_D);
    QString r;
    for (const QChar c : t)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

// Compares whole texts exactly, so a new form has to be listed in upper case and without accents,
// as forma delivers it. A null QString equals the form "".
bool umDe(const QString& t, std::initializer_list<const char*> formas) {
    for (const char* f : formas)
        if (t == QLatin1String(f))
            return true;
    return false;
}

} // namespace

// An empty result means the text is unknown, which differs from ppNenhum, the answer for null or
// blank. For instance " Ímpar " is reduced to "IMPAR" and gives ppImpar, while "XYZ" gives
// nullopt.
std::optional<TParidadePeriferico> ParidadeReconhecida(const QVariant& valor) {
    const QString t = forma(valor);
    if (umDe(t, {"", "NENHUM", "NENHUMA", "NONE", "N", "SEM"}))
        return ppNenhum;
    if (umDe(t, {"PAR", "EVEN", "E"}))
        return ppPar;
    if (umDe(t, {"IMPAR", "ODD", "O"}))
        return ppImpar;
    if (umDe(t, {"MARCA", "MARK", "M"}))
        return ppMarca;
    if (umDe(t, {"ESPACO", "SPACE", "S"}))
        return ppEspaco;
    return std::nullopt;
}

// For callers that have no way to report a bad text. Only an unknown text falls back to ppEspaco;
// null and blank have already been recognised as ppNenhum.
TParidadePeriferico ParidadeDeTexto(const QVariant& valor) {
    return ParidadeReconhecida(valor).value_or(ppEspaco);
}

std::optional<TControleFluxo> ControleFluxoReconhecido(const QVariant& valor) {
    QString t = forma(valor);
    // Inner spaces go too, so "rts / cts" matches "RTS/CTS" and "xon xoff" matches "XONXOFF".
    t.remove(QLatin1Char(' '));
    if (umDe(t, {"", "NENHUM", "NENHUMA", "NONE", "SEM"}))
        return cfNenhum;
    if (umDe(t, {"HARDWARE", "RTS/CTS", "RTSCTS", "RTS", "CTS", "HW"}))
        return cfHardware;
    if (umDe(t, {"SOFTWARE", "XON/XOFF", "XONXOFF", "XON", "SW"}))
        return cfSoftware;
    return std::nullopt;
}

TControleFluxo ControleFluxoDeTexto(const QVariant& valor) {
    return ControleFluxoReconhecido(valor).value_or(cfNenhum);
}

// Shown to people in the refusal message. It has to be kept in step with the lists in
// ParidadeReconhecida by hand; the one-letter forms accepted there are not mentioned.
QString ParidadesAceitas() {
    return QStringLiteral("NENHUM, PAR, ÍMPAR, MARCA, ESPAÇO (ou NONE, EVEN, ODD, MARK, SPACE)");
}

QString ControlesFluxoAceitos() {
    return QStringLiteral("NENHUM, HARDWARE (RTS/CTS), SOFTWARE (XON/XOFF)");
}

namespace {

// Reads the settings the station acts on, noting the refused and the null ones.
class LeituraAjustes {
public:
    // Keeps references to both arguments, so the column reader and the record must outlive this
    // object. Notes go straight into the record's two lists, in the order in which the settings
    // are read.
    LeituraAjustes(const LeitorColuna& coluna, TParametrizacaoPeriferico& r)
        : m_coluna(coluna), m_r(r) {}

    TParidadePeriferico paridade(const char* nome) {
        const QVariant v = m_coluna(QString::fromLatin1(nome));
        // Must come before the recognition below, which also takes blank as none but would leave
        // no note in AjustesPadrao.
        if (nulo(v, nome, QStringLiteral("NENHUM")))
            return ppNenhum;
        if (const auto p = ParidadeReconhecida(v))
            return *p;
        // A refused text gives ppNenhum here, not the ppEspaco of ParidadeDeTexto; the entry in
        // AjustesRecusados is what tells it from a real "NENHUM".
        recusa(nome, v, ParidadesAceitas());
        return ppNenhum;
    }

    TControleFluxo fluxo(const char* nome) {
        const QVariant v = m_coluna(QString::fromLatin1(nome));
        if (nulo(v, nome, QStringLiteral("NENHUM")))
            return cfNenhum;
        if (const auto f = ControleFluxoReconhecido(v))
            return *f;
        recusa(nome, v, ControlesFluxoAceitos());
        return cfNenhum;
    }

    // A rate the serial hardware takes; null or 0: the port's own, 9600.
    int taxa(const char* nome) {
        const QVariant v = m_coluna(QString::fromLatin1(nome));
        // The note names 9600 while the field gets 0, the mark for "no rate set". A stored 0 gives
        // the same result without a note.
        if (nulo(v, nome, QStringLiteral("9600")) || inteiro32(v) == 0)
            return 0;
        const int t = inteiro32(v);
        // A refused rate is still returned as read, unlike the other settings, which fall back to
        // a default.
        if (!TaxaSerialAceita(t))
            recusa(nome, v, TaxasSerialAceitas());
        return t;
    }

    // Null: one stop bit, as nearly every scale and reader sends.
    double bitsParada(const char* nome) {
        const QVariant v = m_coluna(QString::fromLatin1(nome));
        if (nulo(v, nome, QStringLiteral("1")))
            return 1;
        bool ok = false;
        // Accepts a decimal comma as well: "1,5" becomes "1.5". The comparison is on numbers, so
        // "2.00" passes too, and testing doubles for equality is exact here because 1, 1.5 and 2
        // have exact binary forms.
        const double d =
            v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && (d == 1 || d == 1.5 || d == 2))
            return d;
        recusa(nome, v, QStringLiteral("1, 1.5, 2"));
        return 1;
    }

    // "S" serial, "I" TCP, in the forms a person types; null: serial.
    QString comunicacao(const char* nome) {
        const QVariant v = m_coluna(QString::fromLatin1(nome));
        // Tested before the link column, so that a station without a scale item gets neither a
        // default note nor a refusal for a link it does not have.
        if (m_coluna(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).isNull())
            return {}; // a station without a scale item
        if (nulo(v, nome, QStringLiteral("S")))
            return QStringLiteral("S");
        const QString t = forma(v);
        if (umDe(t, {"S", "SERIAL", "COM"}))
            return QStringLiteral("S");
        if (umDe(t, {"I", "IP", "TCP", "TCP/IP", "REDE", "ETHERNET"}))
            return QStringLiteral("I");
        recusa(nome, v, QStringLiteral("S (serial), I (IP)"));
        return {};
    }

private:
    // Text made only of spaces counts as null. When it answers true it has also added the note,
    // such as "COMUNICACAO nulo: usado S", so it should be called once per setting.
    bool nulo(const QVariant& v, const char* nome, const QString& usado) {
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
        m_r.AjustesPadrao
            << QStringLiteral("%1 nulo: usado %2").arg(QString::fromLatin1(nome).toUpper(), usado);
        return true;
    }
    void recusa(const char* nome, const QVariant& v, const QString& aceitos) {
        // The three texts go in with a single arg call: with chained calls, a "%3" inside the
        // stored value would be taken for a placeholder.
        m_r.AjustesRecusados << QStringLiteral("%1 = \"%2\" (aceitos: %3)")
                                    .arg(QString::fromLatin1(nome).toUpper(), v.toString(),
                                         aceitos);
    }

    const LeitorColuna& m_coluna;
    TParametrizacaoPeriferico& m_r;
};

} // namespace

TParametrizacaoPeriferico ParametrizacaoDaLinha(const LeitorColuna& coluna) {
    auto c = [&](const char* nome) {
        return coluna(QString::fromLatin1(nome));
    };
    TParametrizacaoPeriferico r;
    // Set without looking at the columns, so a row made up entirely of nulls still yields a record
    // marked as configured.
    r.Parametrizado = true;

    r.ArmazenaBuffer = ehUm(c("ARMAZENA_BUFFER"));
    r.Balanca = textoMaiusculo(c("NOME_MODELO_BALANCA"));
    r.TipoRotinaBalanca = textoMaiusculo(c("ROTINA"));
    r.PortaComunicacao = texto(c("PORTA"));
    r.TempoEspera = inteiro32(c("SLEEP"));
    r.CaracterEstab = primeiroCaracter(c("CARACTER_ESTAB"));
    r.CaracterOsc = primeiroCaracter(c("CARACTER_ZERADA"));
    r.MascaraStringPeso = texto(c("MASCARA_STRING_PESO"));
    // The initial value 1 of this field and the next lasts only in a record that was not read from
    // a row; a null column stores 0.
    r.UtilizaEstabilizacaoBalanca = inteiro32(c("UTILIZA_ESTABILIZACAO_BALANCA"));
    r.UtilizaEstabilizacaoBalancao = inteiro32(c("UTILIZA_ESTABILIZACAO_BALANCAO"));
    r.TamanhoBuffer = inteiro32(c("TAMANHO_BUFFER"));
    r.TamanhoString = inteiro32(c("TAMANHO_STRING"));
    r.NumeroDecimais = inteiro32(c("NUMERO_DECIMAIS"));
    r.CaracterInicio = inteiro32(c("INICIO_STRING"));
    r.CaracterFim = inteiro32(c("FIM_STRING"));
    r.PosicoesInicioPeso = inteiro32(c("POSICOES_PESO"));
    r.PosicoesInicioEstab = inteiro32(c("POSICOES_ESTAB"));
    r.QuantidadeVerificacaoPeso = inteiro32(c("QUANTIDADE_VERIFICACAO_PESO"));
    r.VariacaoVerificacaoPeso = static_cast<double>(inteiro32(c("VARIACAO_VERIFICACAO_PESO")));
    // Holds a reference to r, which is still being filled; the strict reads below add their notes
    // to it as they go.
    LeituraAjustes ajustes(coluna, r);
    r.BitsSegundos = ajustes.taxa("BITS_SEGUNDOS");
    r.BitsDados = inteiro32(c("BITS_DADOS"));
    // The settings the station acts on are read strictly: a text no one meant is refused.
    r.BitsParada = ajustes.bitsParada("BITS_PARADA");
    // The mixed-case column names here rely on the lookup ignoring case; notes show them in upper
    // case.
    r.Paridade = ajustes.paridade("Paridade");
    r.ControleFluxo = ajustes.fluxo("Controle_Fluxo");
    r.IntervaloPeso = inteiro32(c("INTERVALO_PESO"));

    r.PortaComunicacaoLeitor = texto(c("PORTA_LEITOR"));
    r.TipoLeitor = texto(c("TIPO_LEITOR"));
    r.StringInicioLeitor = texto(c("STRING_INICIO_LEITOR"));
    r.StringFimLeitor = texto(c("STRING_FIM_LEITOR"));
    r.BitsSegundosLeitor = ajustes.taxa("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = inteiro32(c("BITS_DADOS_LEITOR"));
    r.BitsParadaLeitor = ajustes.bitsParada("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = ajustes.paridade("Paridade_Leitor");
    r.ControleFluxoLeitor = ajustes.fluxo("Controle_Fluxo_Leitor");
    r.EnviarFeedBackLeitorSerial = inteiro32(c("ENVIAR_FEEDBACK_LEITOR_SERIAL"));

    r.FormaEnvioPeso = inteiro32(c("FORMA_ENVIO_PESO"));
    r.PosicaoInicioIndicadorPesagem = inteiro32(c("POSICAO_INICIO_SEQ_PESAGEM"));
    r.TamanhoIndicadorPesagem = inteiro32(c("TAMANHO_SEQ_PESAGEM"));

    r.AtivaLeitor2 = inteiro32(c("ATIVA_LEITOR_2"));
    r.PortaComunicacaoLeitor2 = texto(c("PORTA_LEITOR_2"));
    r.TipoLeitor2 = texto(c("TIPO_LEITOR_2"));
    r.StringInicioLeitor2 = texto(c("STRING_INICIO_LEITOR_2"));
    r.StringFimLeitor2 = texto(c("STRING_FIM_LEITOR_2"));
    // The second reader goes through the lenient converters: nothing is noted or refused, null
    // stop bits give 0 instead of 1, and an unknown parity text gives ppEspaco.
    r.BitsSegundosLeitor2 = inteiro32(c("BITS_SEGUNDOS_LEITOR_2"));
    r.BitsDadosLeitor2 = inteiro32(c("BITS_DADOS_LEITOR_2"));
    r.BitsParadaLeitor2 = flutuante(c("BITS_PARADA_LEITOR_2"));
    r.ParidadeLeitor2 = ParidadeDeTexto(c("Paridade_Leitor_2"));
    r.ControleFluxoLeitor2 = ControleFluxoDeTexto(c("Controle_Fluxo_Leitor_2"));
    r.EnviarFeedBackLeitorSerial2 = inteiro32(c("ENV_FEEDBACK_LEITOR_SERIAL_2"));

    r.PortaComunicacaoLeitorPH = texto(c("PORTA_LEITOR_PH"));
    r.TipoLeitorPH = texto(c("TIPO_LEITOR_PH"));
    // Read as leniently as the second reader, so a bad text here leaves no entry in
    // AjustesRecusados.
    r.BitsSegundosLeitorPH = inteiro32(c("BITS_SEGUNDOS_LEITOR_PH"));
    r.BitsDadosLeitorPH = inteiro32(c("BITS_DADOS_LEITOR_PH"));
    r.BitsParadaLeitorPH = flutuante(c("BITS_PARADA_LEITOR_PH"));
    r.ParidadeLeitorPH = ParidadeDeTexto(c("Paridade_Leitor_PH"));
    r.ControleFluxoLeitorPH = ControleFluxoDeTexto(c("Controle_Fluxo_Leitor_PH"));
    r.TerminalPossuiLeitorPH = inteiro32(c("UTILIZA_LEITOR_PH"));
    r.StringInicioLeitorPH = texto(c("STRING_INICIO_LEITOR_PH"));
    r.StringFimLeitorPH = texto(c("STRING_FIM_LEITOR_PH"));
    r.TamanhoMedicaoPH = inteiro32(c("TAMANHO_MEDICAO_PH"));
    r.PosicaoInicioMedicaoPH = inteiro32(c("POSICAO_INICIO_MEDICAO_PH"));
    r.NumeroDecimaisMedicaoPH = inteiro32(c("NUMERO_DECIMAIS_MEDICAO_PH"));

    r.UsaSpoolImpressaoEtiqueta = ehUm(c("USA_SPOOL_IMPRESSAO_ETIQUETA"));
    r.TerminalSemPortaSerial = inteiro32(c("TERMINAL_SEM_PORTA_SERIAL"));
    r.utilizaRFID = inteiro32(c("UTILIZA_RFID"));

    r.EquipClasConfirmacaoAuto = ehUm(c("EQUIP_CLAS_CONFIRMACAO_AUTO"));
    r.EquipClasCarcIniStr = texto(c("EQUIP_CLAS_CARC_INI_STR"));
    r.EquipClasCarcFimStr = texto(c("EQUIP_CLAS_CARC_FIM_STR"));
    r.EquipClasPortaComunicacao = texto(c("EQUIP_CLAS_PORTA"));
    r.EquipClasBitsSegundos = inteiro32(c("EQUIP_CLAS_BITS_SEGUNDOS"));
    r.EquipClasBitsDados = inteiro32(c("EQUIP_CLAS_BITS_DADOS"));
    r.EquipClasBitsParada = static_cast<double>(inteiro32(c("EQUIP_CLAS_BITS_PARADA")));
    r.EquipClasParidade = ParidadeDeTexto(c("EQUIP_CLAS_PARIDADE"));
    r.EquipClasControleFluxo = ControleFluxoDeTexto(c("EQUIP_CLAS_CONTROLE_FLUXO"));
    // Positions and lengths of these fields are 16-bit; a value that does not fit becomes 0
    // through inteiro16.
    r.PosicaoInicialToucinho = inteiro16(c("EQUIP_CLAS_INICIO_TOUCINHO"));
    r.TamanhoToucinho = inteiro16(c("EQUIP_CLAS_TAMANHO_TOUCINHO"));
    r.PosicaoInicialLombo = inteiro16(c("EQUIP_CLAS_INICIO_LOMBO"));
    r.TamanhoLombo = inteiro16(c("EQUIP_CLAS_TAMANHO_LOMBO"));
    r.PosicaoCarneMagra = inteiro16(c("EQUIP_CLAS_INICIO_PCM"));
    r.TamanhoCarneMagra = inteiro16(c("EQUIP_CLAS_TAMANHO_PCM"));

    r.ComandoLeituraPrix = inteiro16(c("COMANDO_LEITURA_BALANCA"));
    // The same column also fills protocoloCapturaPeso below, so the two fields are equal after a
    // read.
    r.protocoloBalancaPrix = inteiro16(c("PROTOCOLO_CAPTURA_PESO"));
    r.trocarProdBalancaZerada = inteiro16(c("TROCAR_PROD_BALANCA_ZERADA"));
    r.protocoloCapturaPeso = inteiro16(c("PROTOCOLO_CAPTURA_PESO"));
    r.portaImpressora1 = texto(c("PORTA_IMPRESSORA_1"));
    r.portaImpressora2 = texto(c("PORTA_IMPRESSORA_2"));
    // This call looks up ID_PARAMETRO_BALANCA_ITEM for itself and does not depend on the id field
    // set further down.
    r.balancaComunicacao = ajustes.comunicacao("COMUNICACAO");
    r.balancaIP = texto(c("IP"));
    r.balancaIpPorta = portaIp(c("IP_PORTA"));
    r.terminalDIF = inteiro16(c("TERMINAL_DIF"));
    r.detectar_porta_serial = inteiro16(c("DETECTAR_PORTA_SERIAL"));
    // Null becomes 0 here, so the record alone cannot tell a missing item from an id of 0;
    // comunicacao tests the column itself for that reason.
    r.id_parametro_balanca_item = flutuante(c("ID_PARAMETRO_BALANCA_ITEM"));
    r.id_parametro_balanca = flutuante(c("ID_PARAMETRO_BALANCA"));
    return r;
}

} // namespace zenta::peripherals
