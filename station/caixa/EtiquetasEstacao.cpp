/*
 * Starts label runs on the station's own thread pool and brings their window steps back to the
 * station object's thread. CriarEtq hands this object to the run as its window, so the run's steps
 * arrive through naJanela. ImpressaoErro fills one label request, starts it with CriarEtq and
 * stays in espera until the run has ended.
 */
#include "EtiquetasEstacao.h"

#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"

#include <QCoreApplication>
#include <QThread>

namespace zenta {

EtiquetasEstacao::EtiquetasEstacao(EstacaoProducao* estacao) : m_estacao(estacao) {
    // With -1 idle threads never expire; Qt's default would end them after 30 idle seconds.
    m_pool.setExpiryTimeout(-1);
    m_pool.setMaxThreadCount(4);
}

EtiquetasEstacao::~EtiquetasEstacao() {
    m_pool.waitForDone();
}

void EtiquetasEstacao::naJanela(const std::function<void()>& passo) {
    // A blocking queued call to the caller's own thread would deadlock, so a step already there
    // runs directly.
    if (QThread::currentThread() == m_estacao->thread())
        passo();
    else
        QMetaObject::invokeMethod(m_estacao, passo, Qt::BlockingQueuedConnection);
}

void EtiquetasEstacao::ExibirMensagemPadrao(const QString& mensagem, int tamanhoFonte,
                                            bool tocarSom) {
    m_estacao->Monitoragem(mensagem);
    naJanela([this, mensagem, tamanhoFonte, tocarSom] {
        Q_EMIT m_estacao->mensagemPadrao(mensagem, tamanhoFonte, tocarSom);
    });
}

std::shared_ptr<labels::ProcessoEtiqueta> EtiquetasEstacao::CriarEtq(const labels::TEtiqueta& etq) {
    if (m_fabrica)
        return m_fabrica(etq);
    return labels::TGeraEtiquetaTesteira::CriarEtq(etq, false, this, &m_pool);
}

void EtiquetasEstacao::espera(const labels::ProcessoEtiqueta& processo) const {
    if (QThread::currentThread() != m_estacao->thread()) {
        processo.espera();
        return;
    }
    // Each round handles the window steps the run has queued, for about 10 ms at most; a plain
    // wait here would deadlock with naJanela's blocking call.
    while (!processo.processoTerminado())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool EtiquetasEstacao::ImpressaoErro(TThreadLeitura* leitor, int qtd, double idioma,
                                     const QString& NumeroCaixa) {
    try {
        labels::TEtiqueta etq;
        etq.portaImpressora = m_estacao->parametrosProducao()
                                  .value(QStringLiteral("PORTA_IMPRESSORA_1"))
                                  .toString()
                                  .trimmed();
        if (leitor)
            etq.idLayoutImpressao =
                leitor->linhaProducao.value(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).toDouble();
        etq.idLayoutImpressaoSecundaria = 0;
        etq.codigoEmpresa = RetornaEmpresa();
        etq.idIdioma = idioma == 0 ? 14.0 : idioma;
        etq.qtdEtiquetas = qtd;
        etq.usaSpoolImpressora = true;
        etq.imprimeTesteira = true;
        etq.numeroCaixa = NumeroCaixa;
        etq.dataBaseName = QStringLiteral("data_base");
        etq.nomeTerminal = m_estacao->nomeEstacao();
        const auto processo = CriarEtq(etq);
        espera(*processo);
        return true;
    } catch (...) {
        // An exception while filling the request, starting the run or waiting ends as false.
        return false;
    }
}

} // namespace zenta
