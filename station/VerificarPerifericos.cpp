// Opening the links of the line when the reader thread is built (UI thread).

#include "ThreadLeitura.h"

namespace zenta {

void TThreadLeitura::VerificarPerifericos() {
    const Registro selecionada = m_estacao->linhaAtual();
    abreLinhaProducao(selecionada.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt());

    // "TODAS" stands for every line of the user: the conveyor is the one those lines have.
    const bool todas =
        selecionada.value(QStringLiteral("DESCRICAO")).toString() == QLatin1String("TODAS");
    const QList<Registro> todasAplipack = m_estacao->validaTodasLinhasAplipack();
    const QList<Registro> todasTorfresma = m_estacao->validaTodasLinhasTorfresma();
    Registro conexao = linhaProducao;
    if (todas && !todasAplipack.isEmpty()) {
        vEsteira = QStringLiteral("Aplipack");
        conexao = todasAplipack.first();
    } else if (todas && !todasTorfresma.isEmpty()) {
        vEsteira = QStringLiteral("Torfresma");
        conexao = todasTorfresma.first();
    }

    const QString host = conexao.value(QStringLiteral("HOST_AUTOMATIZACAO")).toString().trimmed();
    const auto porta =
        static_cast<quint16>(conexao.value(QStringLiteral("PORT_AUTOMATIZACAO")).toUInt());
    if (vEsteira == QLatin1String("Aplipack"))
        m_estacao->abreClienteEsteira(host, porta);
    else if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->abreServidorEsteira(porta, host);
}

} // namespace zenta
