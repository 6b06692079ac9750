#pragma once

#include <QString>

namespace zenta::host {

// What the host does by itself with the station window, for unattended demos: the host finds
// the window and its controls by their object names, as an operator would use them.
struct Automacao {
    QString linha; // line to pick in the line list
    bool iniciar = false;
    int segundos = 0; // close the window after this long (0: the operator closes it)
    QString captura;  // screenshot of the window, taken just before closing

    bool ativa() const { return !linha.isEmpty() || iniciar || segundos > 0; }
};

// Arms timers that drive the station window once it is shown. Returns at once.
void automatiza(const Automacao& automacao);

// Prints the station's records of today (the demo's account of what happened).
void relataRegistros(const QString& conexao);

} // namespace zenta::host
