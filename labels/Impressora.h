#pragma once

// Raw printer output. Labels leave as printer-language text, unchanged, to one of:
//   "GENERIC" (any case)   a raw CUPS job on the first destination whose name contains
//                          "Generic" (any case), else on the current destination;
//   "TSPRN" (exact)        a raw CUPS job on the current destination ("PRN" too for files);
//   "socket://host[:port]" the bytes over TCP to a network label printer (port 9100);
//   a port name            the device the setting [impressoras] <name>=<path> names;
//   anything else          a path written as a file.
// The current destination starts as the CUPS default and changes when a "GENERIC" send
// finds one by name; it is shared by the whole process.

#include <QString>
#include <stdexcept>

namespace zenta::labels {

// A printer that could not be reached or refused the data; the message is the operator's.
class ErroImpressora : public std::runtime_error {
public:
    explicit ErroImpressora(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const noexcept { return m_mensagem; }

private:
    QString m_mensagem;
};

// Sends `texto` as UTF-8 followed by CR LF; blank text sends nothing. Throws ErroImpressora.
void EnviarDadosImpressora(const QString& texto, const QString& porta);

// A raw job with `dados` on the first CUPS destination whose name contains `fragmento`
// (any case), else on the current one. Throws ErroImpressora when there is no destination
// or the job is refused, so a label that never reached a printer never counts as printed.
void ImprimirRawSpooler(const QString& fragmento, const QByteArray& dados);

// A label file to a target: its lines joined without separators, then CR LF. Returns the
// failure message (empty on success); a missing file fails without a message (`semArquivo`).
struct ResultadoArquivo {
    bool falhou = false;
    QString mensagem; // shown to the operator (font 20) when not empty
};
ResultadoArquivo ImprimirArquivo(const QString& arquivo, const QString& porta);

// The file, exactly as written, as a raw CUPS job on `impressora` (empty: the current
// destination). Returns 0 when the job was accepted, else the CUPS status, with the
// operator message in `mensagem` (font 9).
int ImprimirArquivoSpooler(const QString& arquivo, const QString& impressora, QString* mensagem);

// The current destination's name; empty when CUPS has none.
QString impressoraAtual();

} // namespace zenta::labels
