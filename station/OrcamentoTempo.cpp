/*
 * Measures how long each stage of a box takes and compares the result with the pace at which boxes
 * arrive. The stopwatch fills one set of times per box, between inicia and termina, and registra
 * puts it into a fixed-size ring guarded by a mutex. Summaries are computed on demand from a copy
 * of that ring, and their texts are built from the summary alone, so formatting needs no lock.
 */
#include "OrcamentoTempo.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zenta {

using std::chrono::nanoseconds;

namespace {

QString tr(const char* texto) {
    return QCoreApplication::translate("OrcamentoTempo", texto);
}

// Median (mean of the two middle values) and p95 (nearest rank) of `v`, which is sorted here.
std::pair<nanoseconds, nanoseconds> medianaP95(std::vector<nanoseconds>& v) {
    // An empty sample gives zeros, which the callers read as "not known yet": a takt of 0 switches
    // off the slack and the level.
    if (v.empty())
        return {nanoseconds{0}, nanoseconds{0}};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // With 4 values the median is the mean of v[1] and v[2]; with 5 it is v[2].
    const nanoseconds mediana = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    // For 10 values, 0.95 × 10 = 9.5 rounds up to rank 10, so p95 is v[9], the largest. The -1
    // turns the rank, counted from 1, into an index.
    const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    return {mediana, v[std::max<size_t>(rank, 1) - 1]};
}

// "12 ms", "850 µs", "2,1 s"
QString duracao(nanoseconds d) {
    const QLocale local;
    const double ms = static_cast<double>(d.count()) / 1e6;
    if (ms >= 1000)
        return local.toString(ms / 1000, 'f', 1) + QStringLiteral(" s");
    if (ms >= 10)
        return local.toString(ms, 'f', 0) + QStringLiteral(" ms");
    if (ms >= 1)
        return local.toString(ms, 'f', 1) + QStringLiteral(" ms");
    return local.toString(ms * 1000, 'f', 0) + QStringLiteral(" µs");
}

} // namespace

QString nomeEtapa(EtapaCaixa etapa) {
    switch (etapa) {
    case EtapaCaixa::Recepcao:
        return tr("recepção");
    case EtapaCaixa::Resolucao:
        return tr("resolução");
    case EtapaCaixa::Registro:
        return tr("registro");
    case EtapaCaixa::Etiqueta:
        return tr("etiqueta");
    case EtapaCaixa::Resposta:
        return tr("resposta");
    }
    return {};
}

// Time after the last mark belongs to no stage and is therefore not in this sum.
nanoseconds TemposCaixa::total() const {
    nanoseconds t{0};
    for (const nanoseconds e : etapas)
        t += e;
    return t;
}

void CronometroCaixa::inicia(RelogioCaixa::time_point chegada) {
    const auto agora = RelogioCaixa::now();
    m_tempos = TemposCaixa{};
    // An unset arrival counts as now, and one later than now is cut to now, so the receipt time
    // cannot be negative.
    m_tempos.chegada = chegada == RelogioCaixa::time_point{} ? agora : std::min(chegada, agora);
    m_tempos.etapas[static_cast<size_t>(EtapaCaixa::Recepcao)] = agora - m_tempos.chegada;
    m_ultima = agora;
    m_ativo = true;
}

// Ignored while no box is in hand, so code shared with other paths may call it freely.
void CronometroCaixa::marca(EtapaCaixa etapa) {
    if (!m_ativo)
        return;
    const auto agora = RelogioCaixa::now();
    m_tempos.etapas[static_cast<size_t>(etapa)] += agora - m_ultima;
    m_ultima = agora;
}

TemposCaixa CronometroCaixa::termina() {
    m_ativo = false;
    return m_tempos;
}

double ResumoTempos::folga() const {
    if (takt.count() <= 0)
        return 100;
    // A median of 0.5 s against a takt of 2 s gives 75; a median of 3 s gives -50.
    return 100.0 * (1.0 - static_cast<double>(mediana.count()) / static_cast<double>(takt.count()));
}

QString ResumoTempos::texto() const {
    if (caixas == 0)
        return {};
    QString t = tr("%1 / caixa · p95 %2").arg(duracao(mediana), duracao(p95));
    // The slack is rounded down, so 99.9 shows as 99 and a slight overrun of -0.2 shows as -1
    // rather than 0.
    if (takt.count() > 0)
        t += tr(" · takt %1 · folga %2 %")
                 .arg(duracao(takt), QLocale().toString(std::floor(folga()), 'f', 0));
    if (maisLenta)
        t += tr(" · mais lenta: %1").arg(nomeEtapa(*maisLenta));
    return t;
}

QString ResumoTempos::linhaLog() const {
    QString t = tr("Tempo por caixa (últimas %1): mediana %2, p95 %3")
                    .arg(caixas)
                    .arg(duracao(mediana), duracao(p95));
    for (int i = 0; i < kEtapasCaixa; ++i)
        t += QStringLiteral("; %1 %2 / %3")
                 .arg(nomeEtapa(static_cast<EtapaCaixa>(i)),
                      duracao(medianaEtapa[static_cast<size_t>(i)]),
                      duracao(p95Etapa[static_cast<size_t>(i)]));
    if (takt.count() > 0)
        t += tr("; takt %1").arg(duracao(takt));
    return t;
}

// At least two boxes are kept, since one arrival gives no interval and a takt needs one.
OrcamentoTempo::OrcamentoTempo(int capacidade)
    : m_capacidade(static_cast<size_t>(std::max(capacidade, 2))) {
    m_caixas.reserve(m_capacidade);
}

std::optional<QString> OrcamentoTempo::registra(const TemposCaixa& caixa) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_caixas.size() < m_capacidade) {
            m_caixas.push_back(caixa);
        } else {
            // Once the ring is full, m_proxima points at the oldest entry, which is overwritten.
            // With a capacity of 300, box 301 replaces index 0.
            m_caixas[m_proxima] = caixa;
            m_proxima = (m_proxima + 1) % m_capacidade;
        }
        if (++m_total % kCaixasPorLog != 0)
            return std::nullopt;
    }
    // Called after the inner block has released the mutex: resumo locks it again, and std::mutex
    // cannot be locked twice by one thread.
    return resumo().linhaLog();
}

void OrcamentoTempo::limpa() {
    const std::lock_guard lock(m_mutex);
    m_caixas.clear();
    m_proxima = 0;
    // Also restarts the count towards the next log line.
    m_total = 0;
}

NivelFolga OrcamentoTempo::nivel(nanoseconds p95, nanoseconds takt) {
    if (takt.count() <= 0)
        return NivelFolga::Normal;
    // For a takt of 2 s, a p95 of 1 s is Normal, 1.2 s is Atencao, 2 s is still Atencao and 2.1 s
    // is Estourado.
    if (p95 > takt)
        return NivelFolga::Estourado;
    if (p95 * 2 > takt)
        return NivelFolga::Atencao;
    return NivelFolga::Normal;
}

ResumoTempos OrcamentoTempo::resumo() const {
    std::vector<TemposCaixa> caixas;
    {
        const std::lock_guard lock(m_mutex);
        // Copied under the lock so that the sorting below does not hold up registra.
        caixas = m_caixas;
    }
    ResumoTempos r;
    r.caixas = static_cast<int>(caixas.size());
    if (caixas.empty())
        return r;
    std::vector<nanoseconds> v;
    v.reserve(caixas.size());
    for (const TemposCaixa& c : caixas)
        v.push_back(c.total());
    std::tie(r.mediana, r.p95) = medianaP95(v);
    // Starts below zero so that a stage is named even when every median is 0. The comparison is
    // strict, so on a tie the earlier stage wins.
    nanoseconds maior{-1};
    for (size_t e = 0; e < kEtapasCaixa; ++e) {
        v.clear();
        for (const TemposCaixa& c : caixas)
            v.push_back(c.etapas[e]);
        std::tie(r.medianaEtapa[e], r.p95Etapa[e]) = medianaP95(v);
        if (r.medianaEtapa[e] > maior) {
            maior = r.medianaEtapa[e];
            r.maisLenta = static_cast<EtapaCaixa>(e);
        }
    }
    // The takt: the median gap between consecutive arrivals.
    std::vector<RelogioCaixa::time_point> chegadas;
    chegadas.reserve(caixas.size());
    for (const TemposCaixa& c : caixas)
        chegadas.push_back(c.chegada);
    // Sorted because a ring that has wrapped is no longer in order of arrival.
    std::sort(chegadas.begin(), chegadas.end());
    v.clear();
    for (size_t i = 1; i < chegadas.size(); ++i)
        v.push_back(chegadas[i] - chegadas[i - 1]);
    // The median keeps a pause from distorting the pace: gaps of 2, 2 and 10 s give 2 s. With a
    // single box there is no gap and the takt is 0.
    r.takt = medianaP95(v).first;
    r.nivel = nivel(r.p95, r.takt);
    return r;
}

} // namespace zenta
