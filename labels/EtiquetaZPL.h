#pragma once

// Layouts of the newer kind: a printer-language template per resolution and a query whose
// rows are merged into it, one label per row.

#include "Impressora.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace zenta::labels {

// The data type a layout parameter is bound with; the values are the platform's ordinals
// shown in the binding failure message.
enum class TipoDado { String = 1, Integer = 3, Float = 6, DateTime = 11 };

struct TParametrosEtiqueta {
    QString nome; // as written in the layout query, without the colon
    QVariant valor;
    TipoDado tipoDados = TipoDado::String;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Named, typed parameters in insertion order; the list owns them.
class TParametrosEtiquetaList {
public:
    int Add(TParametrosEtiqueta parametro);
    PParametrosEtiqueta Get(int indice) const {
        return m_itens.at(static_cast<std::size_t>(indice)).get();
    }
    // The first entry whose name equals `nome` upper-cased; null when none.
    PParametrosEtiqueta GetParam(const QString& nome) const;
    int Count() const { return static_cast<int>(m_itens.size()); }

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_itens;
};

// The ":name" parameters of a statement in order of first appearance; literals, quoted
// names, comments and "::" are skipped.
QStringList ParametrosDaConsulta(const QString& sql);

// A value as the label shows it: whole numbers without decimals, others with a decimal
// comma, dates "dd/mm/yyyy" (and " hh:mm:ss" when they have a time), null as empty.
QString TextoDoValor(const QVariant& valor);

// One label: the template with the row merged. For each column in order, "<<NAME>>" is
// replaced (in any letter case) by the value when the template holds it in exactly that
// case; "<<UNICODE NAME>>" likewise by the value read as hexadecimal UTF-16.
QString MesclaEtiqueta(const QString& modelo, const QList<QPair<QString, QVariant>>& colunas);

// The station's printer resolution code (RESOLUCAO_IMPRESSORA_ZEBRA): "1" 203 dpi, "2" 300,
// "3" 600, "1" when not set; any other code is a station without a ZPL label printer.
QString ResolucaoDaEstacao();

// Binds the list to the layout's query, merges every row into the template of the
// resolution and sends each label to `porta`, stamping the layout's last use per label.
// `resolucao` empty: the station's setting ("1" when none); a code other than 1 to 3 has no
// template and sends nothing. Every failure, a query without rows included, throws
// std::runtime_error-derived errors whose message is the operator's text. The result is
// NaoConfirmada when any label was sent without confirmation. Each label sent is kept, under
// `numeroCaixa`, for the screen (EtiquetasEnviadas).
EstadoEtiqueta ImprimirEtiquetaZPL(const TParametrosEtiquetaList& lista, const QString& porta,
                                   const QString& sqlSubstituta, const QString& resolucao,
                                   double idLayout, const QString& numeroCaixa = QString());

} // namespace zenta::labels
