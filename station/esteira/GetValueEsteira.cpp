// GetValue: the box string of the next box, from the line's conveyor or reader and scale.

#include "EnquadradorEsteira.h"
#include "db/Query.h"
#include "station/CaixaInvalida.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/StringCaixa.h"

namespace zenta {

namespace {

// Digits with at most one decimal mark, blanks around them allowed: "nan", "inf", a sign or an
// exponent is no weight or product a conveyor sends.
bool soNumero(const QString& texto) {
    int digitos = 0;
    int marcas = 0;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digitos;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            ++marcas;
        else
            return false;
    }
    return digitos > 0 && marcas <= 1;
}

// A number field of a conveyor message that must be one; otherwise the box is refused with the
// general error.
double numeroObrigatorio(const QString& campo, const char* nome) {
    const QString texto = campo.trimmed();
    bool ok = soNumero(texto);
    const double valor =
        ok ? QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
    if (!ok)
        throw CaixaInvalida(
            QStringLiteral("Valor inválido no campo %1 da mensagem da esteira: \"%2\"")
                .arg(QLatin1String(nome), campo));
    return valor;
}

bool soZeros(const QString& texto) {
    for (QChar c : texto)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

QString TThreadLeitura::GetValue() {
    vERRO.clear();
    if (vEsteira == QLatin1String("Asuan"))
        return GetValueAsuan(); // polls: logs its start once per wait
    Monitoragem(QStringLiteral("Inicio GetValue"));
    if (vEsteira == QLatin1String("Aplipack"))
        return GetValueAplipack();
    if (vEsteira == QLatin1String("Torfresma"))
        return GetValueTorfresma();
    return GetValueLeitorBalanca();
}

QString TThreadLeitura::GetValueAplipack() {
    FilaEsteira& fila = m_estacao->vRetornossClientAutomatizacao;
    const auto parar = [this] {
        return pararPedido();
    };
    m_mensagemEsteira = {};
    QString mensagem;
    MensagemEsteira recebida;
    while (fila.proxima(recebida, parar)) {
        mensagem = aparaMensagem(recebida.texto);
        if (!mensagem.isEmpty() && mensagemVencida(fila, recebida)) {
            mensagem.clear();
            continue;
        }
        // Every "NO LEIDO" is a box the conveyor could not read: each one is recorded.
        if (!mensagem.isEmpty() &&
            (mensagem != m_estacao->vControleValor || mensagem.contains(QLatin1String("NO LEIDO"))))
            break;
        if (!mensagem.isEmpty())
            mensagemRepetida({mensagem, recebida.conexao});
        mensagem.clear();
    }
    Monitoragem(QStringLiteral("Retorno PLC: ") + mensagem);
    if (pararPedido()) {
        if (!mensagem.isEmpty())
            Monitoragem(QStringLiteral("Mensagem descartada ao parar: ") + mensagem);
        return {};
    }
    m_mensagemEsteira = {mensagem, recebida.conexao};
    // Until the box string is built the record of a fault (an outage during the pre-label
    // lookup, a field that is no number) carries the message itself.
    FRetorno = mensagem;
    // A refused message is returned with its error, so that its record keeps what was refused.
    if (mensagem.contains(QLatin1String("NO LEIDO"))) {
        erro(Erro::E0023);
        m_estacao->vControleValor = mensagem;
        return mensagem;
    }
    m_estacao->vControleValor = mensagem;

    const MensagemAplipack campos = MensagemAplipack::parse(mensagem);
    const QString& codigo = campos.codigoPreEtiqueta;
    const QString& produto = campos.codigoProduto;
    const QString& peso = campos.pesoKg;

    // The weight is checked after the pre-label even when that failed: a bad weight decides
    // the error, and a weight that is no number is a fault either way.
    if (codigo.trimmed().isEmpty() || soZeros(codigo.trimmed()))
        erro(Erro::E0001);
    double gramas = 0;
    if (peso.trimmed().isEmpty() || (gramas = numeroObrigatorio(peso, "peso") * 1000) == 0)
        erro(Erro::E0002);
    if (!vERRO.isEmpty())
        return mensagem;

    db::Query a;
    a.add(consulta(QStringLiteral("PreEtiquetaPorCodigo")));
    a.bind(QStringLiteral("vIdAlfanumerico"), codigo);
    a.open();
    if (a.eof()) {
        erro(Erro::E0004);
        return mensagem;
    }
    const qint64 idPreEtiqueta = a.value(QStringLiteral("id_pre_etiqueta")).toLongLong();
    vLinhaProducao = a.value(QStringLiteral("id_linha_producao")).toInt();
    if (!abreLinhaProducao(vLinhaProducao)) {
        erro(Erro::E0014);
        return mensagem;
    }
    vImprimiEtiquetaErro = linhaProducao.value(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();

    const double codigoProduto = numeroObrigatorio(produto, "produto");
    return StringCaixa::monta(QString::number(static_cast<qint64>(codigoProduto)),
                              QString::number(idPreEtiqueta), QStringLiteral("R"),
                              QStringLiteral("1"), campos.pecas, QString::number(gramas, 'g', 15));
}

QString TThreadLeitura::GetValueTorfresma() {
    FilaEsteira& fila = m_estacao->vRetornossServerAutomatizacao;
    const auto parar = [this] {
        return pararPedido();
    };
    static const std::pair<const char*, Erro> marcas[] = {{"ERRO1", Erro::E0024},
                                                          {"ERRO2", Erro::E0025},
                                                          {"ERRO3", Erro::E0026},
                                                          {"ERRO4", Erro::E0027}};

    m_mensagemEsteira = {};
    QString mensagem;
    MensagemEsteira recebida;
    for (;;) {
        if (!fila.proxima(recebida, parar))
            return {};
        mensagem = aparaMensagem(recebida.texto);
        if (!mensagem.isEmpty() && mensagemVencida(fila, recebida))
            continue;
        for (const auto& [marca, codigo] : marcas) {
            if (mensagem.contains(QLatin1String(marca))) {
                erro(codigo);
                m_estacao->vControleValor.clear();
                break;
            }
        }
        if (mensagem.isEmpty()) {
            Monitoragem(QStringLiteral("Mensagem da esteira só com brancos ignorada."));
            continue;
        }
        if (mensagem != m_estacao->vControleValor)
            break;
        mensagemRepetida({mensagem, recebida.conexao});
    }
    m_mensagemEsteira = {mensagem, recebida.conexao};
    const QString resultado = mensagem != FStringAnterior ? mensagem : QString();
    m_estacao->vControleValor = mensagem;
    Monitoragem(QStringLiteral("FStringAnterior   = ") + FStringAnterior);
    Monitoragem(QStringLiteral("String Lida Atual = ") + mensagem);
    if (resultado.isEmpty() && vERRO.isEmpty())
        mensagemRepetida(m_mensagemEsteira);
    return resultado;
}

} // namespace zenta
