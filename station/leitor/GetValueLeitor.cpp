// GetValue on lines with a barcode reader and a scale: the pre-label read by the reader, then
// the weight read from the scale during the line's weighing time.

#include "JanelaPesagem.h"
#include "LeitorBalanca.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "plugin/ErrorHandler.h"
#include "station/ThreadLeitura.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

namespace zenta {

namespace {

constexpr qsizetype kTamanhoLeitura = 25;

// The box string of a reader text of the wrong size.
QString caixaZerada() {
    return QString(29, QLatin1Char('0')) + QLatin1Char('g');
}

} // namespace

QString TThreadLeitura::GetValueLeitorBalanca() {
    const auto parar = [this] {
        return pararPedido();
    };
    // Codes read while the previous box was weighed or labelled wait their turn here.
    QString codigo;
    while (codigo.isEmpty()) {
        if (!m_estacao->vRetornoComPortLeitor.proximo(codigo, parar))
            return {};
        codigo = aparaTexto(codigo);
    }

    QString caixa;
    if (codigo.size() == kTamanhoLeitura) {
        caixa = codigo;
    } else {
        caixa = caixaZerada();
        vERRO = textoErro(Erro::E0019) + QStringLiteral(": ") + codigo;
    }

    if (caixa != caixaZerada()) {
        const QString numero = caixa.mid(9, 10).trimmed();
        if (numero.isEmpty() || numero == QLatin1String("0000000000")) {
            erro(Erro::E0001);
        } else {
            // A number the reader garbled cannot be a pre-label: not found, rather than a
            // failed statement that would stop the station.
            bool ok = false;
            const qint64 idPreEtiqueta = numero.toLongLong(&ok);
            // Until the weight completes the box string, the record of a fault (an outage
            // during the lookup) carries the code read.
            FRetorno = caixa;
            db::Query b;
            if (ok) {
                b.add(consulta(QStringLiteral("PreEtiquetaPorNumero")));
                b.bind(QStringLiteral("id_pre_etiqueta"), idPreEtiqueta);
                b.open();
            }
            if (!ok || b.eof()) {
                erro(Erro::E0004);
            } else {
                vLinhaProducao = b.value(QStringLiteral("id_linha_producao")).toInt();
                if (!abreLinhaProducao(vLinhaProducao)) {
                    erro(Erro::E0014);
                } else {
                    vLimite = linhaProducao.value(QStringLiteral("TIMEOUT_PESAGEM")).toInt();
                    vImprimiEtiquetaErro =
                        linhaProducao.value(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();
                }
            }
        }
    }

    bool interrompida = false;
    if (vERRO.isEmpty()) {
        pesagemAtiva = true;
        Sincronizar();
        // The window lasts the whole weighing time on the monotonic clock (a stable weight
        // does not end it, nor does midnight); the last settled frame weighs the box, or the
        // last frame where the scale tells no stability.
        const bool tcp = parametroPeriferico.balancaComunicacao == QLatin1String("I");
        CampoTroca& balanca =
            tcp ? m_estacao->vRetornossClientBalanca : m_estacao->vRetornoComPortBalanca;
        const auto fim = CampoTroca::Clock::now() + std::chrono::milliseconds(std::max(0, vLimite));
        // Only this box's weighing counts: what the scale sent before the window opened (a
        // scale gone since, a previous box) is dropped.
        if (m_dispositivos)
            m_dispositivos->tomaRecebidoBalanca();
        objBalanca.iniciaPesagem();
        quint64 vistoBalanca = balanca.marca();
        QString recebido;
        JanelaPesagem janela(objBalanca);
        while (CampoTroca::Clock::now() < fim &&
               balanca.proximo(vistoBalanca, recebido, parar, fim)) {
            QString quadro;
            if (tcp) {
                objBalanca.setUltimaLeituraBalanca(relogio::agora());
                // Every chunk once, in order; of the frames they complete only the newest
                // is weighed.
                const QString chegou =
                    m_dispositivos ? m_dispositivos->tomaRecebidoBalanca() : QString();
                for (QString q = objBalanca.geraStringLeitura(chegou); !q.isEmpty();
                     q = objBalanca.geraStringLeitura(QString()))
                    quadro = q;
            } else {
                quadro = aparaTexto(recebido);
            }
            if (!quadro.isEmpty())
                janela.quadro(LeituraGenerica(quadro), objBalanca);
        }
        interrompida = pararPedido();
        const QString peso = janela.peso();
        if (!interrompida) {
            if (peso.isEmpty()) {
                erro(Erro::E0002);
                if (janela.instavel())
                    vERRO += QStringLiteral(": peso instável");
            } else {
                caixa += QString::number(peso.toDouble() * 1000, 'g', 15) + QLatin1Char('g');
            }
        }
        pesagemAtiva = false;
    }

    if (m_dispositivos)
        m_dispositivos->limpaBuffers();
    // A box whose weighing the operator cut short by stopping is not recorded.
    return interrompida ? QString() : caixa;
}

QString TThreadLeitura::LeituraGenerica(const QString& vString) {
    if (!pesagemAtiva)
        return {};
    Peso_Gravar = 0;
    try {
        if (parametroPeriferico.TempoEspera > 0)
            QThread::msleep(static_cast<unsigned long>(parametroPeriferico.TempoEspera));
        objBalanca.processarString(vString);
        Peso_Gravar = objBalanca.Peso();
        return QString::number(Peso_Gravar, 'g', 15);
    } catch (...) {
        m_estacao->mostraErro(tr("Erro na Rotina de Pesagem Genérica. Erro:") +
                              exceptionMessage(std::current_exception()));
        return {};
    }
}

} // namespace zenta
