#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace zenta::peripherals {

// Decodes the text frames of an industrial scale into a weight and a stability flag.
//
// Frames carry the weight at fixed positions (decimals implied by the digit count), or after a
// weighing-sequence number, or bracketed with a "U" marking an unstable reading (capture
// protocol 2). Enough history is kept to fall back to the previous weight on a malformed frame
// and to demand repeated equal readings before a weight counts as stable. For a TCP scale,
// geraStringLeitura reassembles frames out of the byte stream first.
//
// Set the properties once; then per frame call processarString and read Peso, PesoEstavel and
// StringProcessada. Nothing here throws: bad input keeps the previous weight. Not thread-safe.
// Weights are decoded with "." as the decimal separator whatever the process locale.
class TBalanca {
public:
    TBalanca() = default;

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    const QString& CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    int CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(int v) { FCaracterInicioString = v; }
    const QDateTime& UltimaLeituraBalanca() const { return FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(const QDateTime& v) { FUltimaLeituraBalanca = v; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }
    bool StringProcessada() const { return FStringProcessada; }
    void setStringProcessada(bool v) { FStringProcessada = v; }

    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }

    // True when the settings let PesoEstavel tell a settled reading from one in motion: a
    // stability character at a position, a number of equal readings, the "U" marker of
    // capture protocol 2, or a protocol whose every frame is a settled weighing. Otherwise
    // PesoEstavel is a constant of the settings and says nothing about the scale.
    bool InformaEstabilidade() const;

    // Decodes one frame into Peso, PesoEstavel and StringProcessada.
    void processarString(const QString& stringBalanca) noexcept;

    // Appends text received from a TCP scale and returns the next complete frame (the
    // TamanhoBuffer characters after the start character, 25 without a fixed length), or an
    // empty string. At most the last 200 unconsumed characters are kept.
    QString geraStringLeitura(const QString& str) noexcept;

    // Received text not consumed yet by geraStringLeitura.
    const QString& StringSerialPendente() const { return FStringSerial; }

    // A new weighing begins: text held back from before and the count of equal readings
    // belong to another box.
    void iniciaPesagem() noexcept;

    static constexpr qsizetype kLimiteStringSerial = 200;
    static constexpr qsizetype kTamanhoQuadroPadrao = 25;

private:
    void processar(QString s);
    void mantemAnterior();
    QString LerCaracterEstabilizacao(const QString& frame) const;
    std::optional<double> FatorDecimais() const;
    std::optional<double> ExtrairPeso(const QString& frame) const;
    double ExtrairSequenciaPesagem(const QString& frame);
    double ExtrairPesoProtocolo(const QString& frame);
    bool triagemProtocolo2(QString u) const;
    void confirmaProtocolo2();

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    double FPesoAnterior = 0;
    double FPesoAnteriorChecagem = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoEstavelAnterior = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    QString FStringSerial;
    int FCaracterInicioString = 0;
    QDateTime FUltimaLeituraBalanca;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    int QuantidadeVezesPesoVerificado = 0;
    int QuantidadeChecagemPeso = 0;
    double vSeqPesagemAnterior = 0;
};

} // namespace zenta::peripherals
