#pragma once

// Raw printer output. Labels leave as printer-language text, unchanged, to one of:
//   "GENERIC" (any case)   a raw CUPS job on the first destination whose name contains
//                          "Generic" (any case), else on the current destination;
//   "TSPRN" (exact)        a raw CUPS job on the current destination ("PRN" too for files);
//   "socket://host[:port]" the bytes over TCP to a network label printer (port 9100);
//   a port name            the target the setting [impressoras] <name>=<target> names, in
//                          any letter case;
//   "/path", "file:/path"  an absolute path written as a file (or a device);
//   anything else          refused as a port without a mapping (LPT1, NUL, USB001,
//                          C:\x.txt, tsprn): never a file in the working folder.
// The current destination is the CUPS default, looked up for every job, until a "GENERIC"
// send finds one by name; it is shared by the whole process.
//
// Every label ends in one of three states: printed (the printer's status or the queue's job
// state confirmed it), failed (ErroImpressora), or sent but not confirmed (a device, a
// printer that cannot tell). No wait lasts longer than [impressoras] timeout_ms.

#include <QString>
#include <functional>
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

// The outcome of a label that did not fail; stored as the record's etiqueta_impressa.
enum class EstadoEtiqueta { Falhou = 0, Impressa = 1, NaoConfirmada = 2 };

// While it lives, `passo` runs on this thread right before a label's bytes leave (the
// write-ahead of the label's state); when it throws, nothing is sent and the send fails with
// its exception.
class AntesDeEnviar {
public:
    explicit AntesDeEnviar(std::function<void()> passo);
    ~AntesDeEnviar();
    AntesDeEnviar(const AntesDeEnviar&) = delete;
    AntesDeEnviar& operator=(const AntesDeEnviar&) = delete;

private:
    std::function<void()> m_passo;
    const std::function<void()>* m_anterior;
};

// Sends `texto` as UTF-8 followed by CR LF; blank text sends nothing and is no label
// (Falhou, without an exception). Throws ErroImpressora.
EstadoEtiqueta EnviarDadosImpressora(const QString& texto, const QString& porta);

// A raw job with `dados` on the first CUPS destination whose name contains `fragmento`
// (any case), else on the current one. Throws ErroImpressora when there is no destination,
// the queue is stopped or refuses jobs, or the job ends without printing.
EstadoEtiqueta ImprimirRawSpooler(const QString& fragmento, const QByteArray& dados);

// A label file to a target: its lines joined without separators, then CR LF (the file's
// bytes as they are: text layouts write it in the station's code page). Returns the failure
// message (empty on success); a missing file fails without a message.
struct ResultadoArquivo {
    ResultadoArquivo(bool f, QString m, EstadoEtiqueta e = EstadoEtiqueta::Falhou)
        : falhou(f), mensagem(std::move(m)), estado(e) {}
    bool falhou;
    QString mensagem; // shown to the operator (font 20) when not empty
    EstadoEtiqueta estado;
};
ResultadoArquivo ImprimirArquivo(const QString& arquivo, const QString& porta);

// The file, exactly as written, as a raw CUPS job on `impressora` (empty: the current
// destination). Returns 0 when the job printed or is still on its way (`estado` says which),
// else the CUPS status, with the operator message in `mensagem` (font 9).
int ImprimirArquivoSpooler(const QString& arquivo, const QString& impressora, QString* mensagem,
                           EstadoEtiqueta* estado = nullptr);

// The current destination's name; empty when CUPS has none or cannot be reached.
QString impressoraAtual();

} // namespace zenta::labels
