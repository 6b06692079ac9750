#pragma once

// The figures of a shift, read with aggregate statements over the shift's records
// (`producao_automatica`, by its date index, hour by hour) and their stock entries (by key).
// Widget-free: the shift panel and the shift report are views over them.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zenta {

struct FiltroTurno {
    int idLinha = 0; // 0: every line
    QDateTime inicio;
    QDateTime fim; // exclusive
};

struct CaixasHora {
    QDateTime hora; // the hour's start
    int registradas = 0;
    int recusadas = 0;
};

// Refusals of one kind: an error code ("ERROR_0008"), or the station's records of a database
// outage ("BANCO") or of another fault ("OUTRO").
struct RecusaCodigo {
    QString codigo;
    int quantidade = 0;
    double parcela = 0; // % of the shift's refusals
};

struct FaixaPeso {
    double de = 0;
    double ate = 0; // exclusive, except for the last bin
    int caixas = 0;
};

struct ProdutoTurno {
    QString codigo;
    QString descricao;
    int caixas = 0;
    double pesoKg = 0; // net weight of the boxes
    // The weights measured (a standard-weight box's on the scale, not its nominal weight).
    double pesoMinimo = 0, pesoMaximo = 0;
    // The order items' weight limits; none when 0 ("no limit").
    std::optional<double> limiteMinimo, limiteMaximo;
    QList<FaixaPeso> histograma;
    // Standard-weight boxes (peso_padrao_real set): what they gave away.
    int caixasPadrao = 0;
    double pesoPadraoKg = 0; // their net weight
    double doacaoKg = 0;     // sum of peso_padrao_real - peso

    double doacaoMediaKg() const { return caixasPadrao ? doacaoKg / caixasPadrao : 0; }
    double doacaoPercentual() const { return pesoPadraoKg > 0 ? 100 * doacaoKg / pesoPadraoKg : 0; }
};

struct DadosTurno {
    FiltroTurno filtro;
    QList<CaixasHora> horas;      // every hour of the shift, in order
    QList<RecusaCodigo> recusas;  // most frequent first
    QList<ProdutoTurno> produtos; // by code
    int registradas = 0;
    int recusadas = 0;
    int amostras = 0;              // boxes set aside as samples (ERROR_0020), no refusals
    int etiquetasFalhas = 0;       // boxes whose label failed (ERROR_9992), each once
    int reimpressoes = 0;          // the operator's reprints: neither boxes nor refusals
    int etiquetasNaoImpressas = 0; // registered boxes whose label went out unconfirmed (2)
    int quedasBanco = 0;           // boxes the station recorded during a database outage
};

// The bins of a product's histogram: its weights (kg, to the nearest 10 g) and counts, and the
// item's limits, which the bins always cover. `bins` equal bins from the lower to the upper end.
QList<FaixaPeso> montaHistograma(const QList<std::pair<double, int>>& pesos, double minimo,
                                 double maximo, int bins = 10);

// Reads the shift on connection `conexao`, by default the calling thread's "Data_Base" (the
// window's, never the reader thread's). Database errors propagate.
DadosTurno leDadosTurno(const FiltroTurno& filtro, const QSqlDatabase& conexao = {});

} // namespace zenta
