#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace zenta::host {

// What the host does by itself with the station window, for unattended runs: the host finds
// the window and its controls by their object names, as an operator would use them.
struct Automacao {
    QString linha; // line to pick in the line list
    bool iniciar = false;
    int segundos = 0; // close the window after this long (0: the operator closes it)
    QString captura;  // screenshot of the window, taken just before closing

    bool ativa() const { return !linha.isEmpty() || iniciar || segundos > 0; }
};

// Drives the station window once it is shown: reports on standard output when the station is
// ready (its links open), picks the line, starts, and ends the run as the operator would.
class Piloto : public QObject {
    Q_OBJECT
public:
    explicit Piloto(Automacao automacao, QObject* parent = nullptr);

    // Waits for the window (modal or not) and drives it. Returns at once.
    void arma();
    // Stops the station as "Parar" does, takes the screenshot and closes the window.
    void encerra();
    // The host's exit code from what happened to the window: 0 unless a step failed.
    int resultado() const { return m_resultado; }

private Q_SLOTS: // connected by signature: the host does not link the station
    void anunciaPronta(const QString& ligacoes);
    void registraProgresso(const QString& texto);
    void registraAviso(const QString& texto);

private:
    void procuraJanela();
    void engata(QWidget* janela);
    void conduz();

    Automacao m_automacao;
    QPointer<QWidget> m_janela;
    QPointer<QObject> m_estacao;
    int m_resultado = 0;
    bool m_encerrar = false;
};

// Prints the station's records from the start of day `desde` on (the demo's account of what
// happened: a run that passes midnight keeps the records of the day it started on).
void relataRegistros(const QString& conexao, const QDate& desde);

} // namespace zenta::host
