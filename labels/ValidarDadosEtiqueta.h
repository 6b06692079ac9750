#pragma once

// The checks of one label request against the production records, run by the label thread
// before it registers and prints the label: the order and its item, the lot, the product,
// pieces, tare and weights, the product's language, dates, yield control, the traced origin
// and raw-material returns.

#include "Etiqueta.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace zenta::labels {

class ValidacaoEtiqueta {
public:
    // Shows one operator message (with the error sound) and returns once it has been shown.
    using Mensagem = std::function<void(const QString& texto, int tamanhoFonte)>;

    // `etiqueta` is the thread's own copy of the request (a generic-order check may close its
    // order item); `conexao` the connection the thread's statements use.
    ValidacaoEtiqueta(const TEtiqueta& etiqueta, QString conexao, Mensagem mensagem);

    // Runs the checks in order and tells whether the label passed. Every failed check shows
    // its message; after the first one only the raw-material return balance is still
    // checked. A check never raises, except that a failure to read the server's clock or the
    // traced origin's balance ends the run (DbError).
    bool ValidarDadosEtiqueta();

private:
    void falha(const QString& texto, int tamanhoFonte);
    void pecasRastreaveis();
    void origemEOperacao();
    void ordemLoteProdutoPesos();
    void situacaoDoItem();
    void ordemGenerica();
    void idiomaDoProduto();
    void horizonteDeEstoque();
    void validade();
    void ordemIniciada();
    void exigeOrdemIniciada();
    void parametroRendimento();
    void rastreioOrigem();
    void saldoRetornoMateriaPrima();

    const TEtiqueta& e;
    QString m_conexao;
    Mensagem m_mensagem;
    bool validouEtq = true;
    QDateTime agora;
};

} // namespace zenta::labels
