#pragma once

#include "labels/Etiqueta.h"
#include "labels/GeraEtiquetaTesteira.h"

#include <QThreadPool>
#include <functional>
#include <memory>

namespace zenta {

class EstacaoProducao;
class TThreadLeitura;

// The station's side of its label runs: the window steps and messages of a run reach the
// window through the station object; runs execute on the station's own pool of long-lived
// threads, which keep their database connections and end with the station.
class EtiquetasEstacao : public labels::JanelaEtiqueta {
public:
    explicit EtiquetasEstacao(EstacaoProducao* estacao);
    ~EtiquetasEstacao() override; // waits for the runs still going

    // ---- window steps of a label run (any thread; run on the UI thread, waited for)
    void naJanela(const std::function<void()>& passo) override;
    void ExibirMensagemPadrao(const QString& mensagem, int tamanhoFonte, bool tocarSom) override;

    // ---- label runs (any thread)
    // Starts a run of box labels at once (not an internal label).
    std::shared_ptr<labels::ProcessoEtiqueta> CriarEtq(const labels::TEtiqueta& etq);
    // Tests replace how runs are started (a run that cannot start throws).
    using Fabrica =
        std::function<std::shared_ptr<labels::ProcessoEtiqueta>(const labels::TEtiqueta&)>;
    void setFabrica(Fabrica fabrica) { m_fabrica = std::move(fabrica); }
    // Waits for a run to end. On the station's own thread the run's window steps keep
    // running meanwhile, so a run never waits for a thread that waits for it.
    void espera(const labels::ProcessoEtiqueta& processo) const;

    // The window's error label of a failed box (the reader thread `leitor` asks); false when
    // it could not be printed.
    bool ImpressaoErro(TThreadLeitura* leitor, int qtd, double idioma, const QString& NumeroCaixa);

private:
    EstacaoProducao* m_estacao;
    QThreadPool m_pool;
    Fabrica m_fabrica;
};

} // namespace zenta
