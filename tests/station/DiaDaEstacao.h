#pragma once

#include "ConfigImpressorasTeste.h"
#include "ImpressoraSimulada.h"
#include "PlantaCaixa.h"
#include "station/turno/DadosTurno.h"

#include <memory>

namespace zenta::test {

// A night shift written by the station itself on the plant of CaixaRegistradaTest: boxes go
// through every step of the cycle from the conveyor simulator, their labels to the printer
// simulator in the mode each box names, reprints through the operator's reprint. Each box's
// records (and each reprint's) are then moved to the instant the day gives them, so that the
// figures per hour do not depend on when the test runs. Line 10, night of 10 March 2026:
//   22:10  100101, 6 kg net, printed                         (pre-label 4711)
//   22:40  100102 standard weight, 10 kg for 10.4 measured   (4716)
//   23:05  100101, 6 kg net, printer without status answer   (4712)
//   23:30  100101, 6 kg net, printer out of paper            (4713)
//   00:15  4711 sent again: ERROR_0005
//   01:20  100101, 0.46 kg net: ERROR_0008                   (4714)
//   02:05  the paper-out box reprinted, printed
//   02:10  the first box reprinted, printed
// The settings also cut the day into shifts at 06:00, 14:00 and 22:00.
class DiaDaEstacao : public CaixaRegistradaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void escreveNoite();

    // The night shift of 10 March on line `linha` (0: every line).
    static FiltroTurno noite(int linha);

    // Stops the station's reader thread.
    void para();

private:
    enum class Modo { Pronta, SemStatus, SemPapel };
    void caixa(Modo modo, const QString& caixa, const QString& resposta, const char* quando);
    void reimprime(int preEtiqueta, const char* quando);
    // Moves the records written since the last call to `quando` ("HH:mm" of the night).
    void fixaHora(const char* quando);

    std::unique_ptr<ConfigTeste> m_config;
    std::unique_ptr<ImpressoraSimulada> m_semStatus, m_semPapel;
    Modo m_modo = Modo::Pronta;
    double m_ultimoId = 0;
};

} // namespace zenta::test
