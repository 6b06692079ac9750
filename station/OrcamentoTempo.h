#pragma once

// The timing budget of a box: what each stage of the cycle costs, against the line's takt.

#include <QString>
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace zenta {

// The stages of one box, in cycle order.
enum class EtapaCaixa {
    Recepcao,  // from the message's arrival to the box string in hand (framing, queue)
    Resolucao, // the checks: pre-label, order, product, weight, lot
    Registro,  // the stock entry or the error record, committed
    Etiqueta,  // the label job and the printer's confirmation
    Resposta,  // the conveyor's reply
};
constexpr int kEtapasCaixa = 5;

// The stage's name as the operator reads it.
QString nomeEtapa(EtapaCaixa etapa);

using RelogioCaixa = std::chrono::steady_clock;

// What one box cost, stage by stage.
struct TemposCaixa {
    RelogioCaixa::time_point chegada; // when the box reached the station
    std::array<std::chrono::nanoseconds, kEtapasCaixa> etapas{};

    std::chrono::nanoseconds total() const;
};

// Times the stages of the box in hand (reader thread only). Each mark closes a stage: the
// time since the previous mark is added to it, so a stage skipped costs nothing and one
// entered twice adds up.
class CronometroCaixa {
public:
    // The box string is in hand; `chegada` is when its message arrived (a default time point
    // when the link does not say: the receipt then costs nothing).
    void inicia(RelogioCaixa::time_point chegada = {});
    void marca(EtapaCaixa etapa);
    bool ativo() const { return m_ativo; }
    // The box's times; the stopwatch is then idle until the next box.
    TemposCaixa termina();

private:
    bool m_ativo = false;
    RelogioCaixa::time_point m_ultima;
    TemposCaixa m_tempos;
};

// Green while p95 stays within half the takt; amber past half; red past the takt.
enum class NivelFolga { Normal, Atencao, Estourado };

struct ResumoTempos {
    int caixas = 0;
    std::chrono::nanoseconds mediana{0}, p95{0};
    std::chrono::nanoseconds takt{0}; // median interval between boxes; 0 before two boxes
    std::array<std::chrono::nanoseconds, kEtapasCaixa> medianaEtapa{}, p95Etapa{};
    std::optional<EtapaCaixa> maisLenta; // by its median
    NivelFolga nivel = NivelFolga::Normal;

    // The slack left by the median box: 100 % when the box costs nothing; negative past it.
    double folga() const;
    // "12 ms / caixa · p95 20 ms · takt 2,1 s · folga 99 % · mais lenta: etiqueta"
    QString texto() const;
    // The stage medians and p95 in one line, for the log.
    QString linhaLog() const;
};

// The last few hundred boxes of a station, in memory (no statement): medians, p95 and takt.
// Any thread.
class OrcamentoTempo {
public:
    static constexpr int kCaixasPadrao = 300;
    static constexpr int kCaixasPorLog = 100;

    explicit OrcamentoTempo(int capacidade = kCaixasPadrao);

    // Adds a box; every kCaixasPorLog boxes returns the line to log.
    std::optional<QString> registra(const TemposCaixa& caixa);
    ResumoTempos resumo() const;
    void limpa();

    static NivelFolga nivel(std::chrono::nanoseconds p95, std::chrono::nanoseconds takt);

private:
    mutable std::mutex m_mutex;
    std::vector<TemposCaixa> m_caixas; // a ring
    size_t m_proxima = 0;
    size_t m_capacidade;
    quint64 m_total = 0;
};

} // namespace zenta
