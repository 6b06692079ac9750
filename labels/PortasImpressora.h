#pragma once

// Where a printer port name stored in the database leads, and how long a printer may take.
// Installation settings ([impressoras] in the settings file):
//   <port name>=<device path or socket://host:port>   a port name, matched in any letter case
//   timeout_ms   longest wait for one label on a device, file, socket or CUPS (default 10000)
//   status_ms    longest wait for a ZPL printer's host status answer (default 2000; 0: never
//                ask, every network label is then sent but not confirmed)

#include <QString>

namespace zenta::labels {

struct ConfigImpressoras {
    int timeoutMs = 10000;
    int statusMs = 2000;
    // The installation's settings, read now (a changed file applies to the next label).
    static ConfigImpressoras le();
};

// A Windows printer port name: LPTn, COMn, PRN, AUX or a shared printer \\host\queue.
bool EhPortaWindows(const QString& porta);

// The target `porta` stands for: its [impressoras] mapping when there is one, else the name
// itself when it is socket://..., an absolute path or a file: name (then its path). Any other
// name (LPT1, NUL, USB001, C:\x.txt) throws ErroImpressora naming the setting to add: it
// never becomes a file in the working folder. An empty name is a station without a printer.
QString ResolvePorta(const QString& porta);

} // namespace zenta::labels
