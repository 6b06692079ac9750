// Asuan lines: the PLC link of the reader thread. The PLC's items are reached through the tag
// client library (ClienteOPC.h); the station writes its ready flag, polls the PLC's
// data-ready flag, reads the box string from 32 character items and clears the flag.

#include "ClienteOPC.h"
#include "db/ConnectionSettings.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"
#include "station/ThreadLeitura.h"

#include <QSettings>
#include <algorithm>

namespace zenta {

namespace {

// The pause between two polls of the data-ready item (setting plc/intervalo_leitura_ms).
std::chrono::milliseconds intervaloLeitura() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int ms = settings.value(QStringLiteral("plc/intervalo_leitura_ms")).toInt(&ok);
    return std::chrono::milliseconds(ok && ms > 0 ? std::min(ms, 1000) : 20);
}

// The result of a write is not acted upon; a missing library is no fault of the box.
void escreve(LigacaoOPC& plc, int slot, const QString& valor) {
    try {
        plc.escreve(slot, valor);
    } catch (...) {
    }
}

} // namespace

// Runs while the thread is built (UI thread). A failing step raises the window's error flags,
// so that the window discards the thread; the later steps still run.
void TThreadLeitura::PreparaPLC() {
    m_plc = std::make_shared<LigacaoOPC>();
    m_intervaloPLC = intervaloLeitura();
    QtdeTagLeitura = 31;
    try {
        BibliotecaOPC::carrega();
        db::Query q;
        q.add(EstacaoProducao::consulta(QStringLiteral("Q_ParametrosPLC")));
        q.bind(QStringLiteral("codigo_empresa"),
               m_estacao->linhaAtual().value(QStringLiteral("CODIGO_EMPRESA")));
        q.bind(QStringLiteral("estacao"), m_estacao->nomeEstacao());
        q.open();
        TagServer = q.value(QStringLiteral("plc_tag_server")).toString();
        TagIdent = q.value(QStringLiteral("plc_tag_identificador")).toString();
        TagRead = q.value(QStringLiteral("plc_tag_read_item1")).toString();
        TagWrite = q.value(QStringLiteral("plc_tag_write_item1")).toString();
    } catch (...) {
        Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
        falhaPreparacaoPLC(Erro::E9994, true);
    }

    ConectaServidorOPC(TagServer);

    AdicionaItemOPC(TagWrite, LigacaoOPC::kSlotEscrita);
    AdicionaItemOPC(TagIdent, LigacaoOPC::kSlotIdentificador);
    try {
        for (int k = 0; k <= QtdeTagLeitura; ++k)
            AdicionaItemOPC(TagRead + QLatin1Char('[') + QString::number(k) + QLatin1Char(']'), k);
    } catch (...) {
        falhaPreparacaoPLC(Erro::E9993, true);
    }
}

void TThreadLeitura::falhaPreparacaoPLC(Erro codigo, bool registra) {
    erro(codigo);
    m_estacao->vErroThread = true;
    m_estacao->vReiniciaThread = false;
    if (!registra)
        return;
    const int linha =
        vLinhaProducao != 0
            ? vLinhaProducao
            : m_estacao->linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    try {
        gravaRegistro(vERRO, linha);
    } catch (...) {
        // The station stays stopped all the same; the log says why the row is missing.
        Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
    }
}

void TThreadLeitura::ConectaServidorOPC(const QString& servidor) {
    try {
        if (m_plc->conecta(servidor))
            return;
        Q_EMIT m_estacao->advertencia(textoErro(Erro::E9995));
    } catch (...) {
        Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
    }
    falhaPreparacaoPLC(Erro::E9995, false);
}

void TThreadLeitura::AdicionaItemOPC(const QString& nome, int slot) {
    bool adicionado = false;
    try {
        adicionado = m_plc->adicionaItem(nome, slot);
    } catch (...) {
        Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
    }
    // An item the library refuses is the tag that is not configured as the PLC has it.
    if (!adicionado) {
        Monitoragem(QStringLiteral("Tag não aceita pelo servidor: ") + nome);
        falhaPreparacaoPLC(Erro::E9996, true);
    }
}

void TThreadLeitura::EscreveItemOPC(int slot, const QString& valor) {
    if (vEsteira == QLatin1String("Asuan") && m_plc)
        escreve(*m_plc, slot, valor);
}

// The waiting and box-taken handshakes run on the UI thread, in the order they were queued.
// They hold the link itself, not the thread.
void TThreadLeitura::AguardandoAsuan() {
    QMetaObject::invokeMethod(
        m_estacao,
        [plc = m_plc, estacao = m_estacao, tag = TagWrite] {
            escreve(*plc, LigacaoOPC::kSlotEscrita, QStringLiteral("1"));
            estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno..."));
            estacao->Monitoragem(QStringLiteral("DSR: ") + tag + QStringLiteral(" = 1"));
        },
        Qt::QueuedConnection);
}

void TThreadLeitura::SincronizarAsuan() {
    m_plc->retiradaPedida();
    QMetaObject::invokeMethod(
        m_estacao,
        [plc = m_plc, estacao = m_estacao, escrita = TagWrite, leitura = TagRead] {
            escreve(*plc, LigacaoOPC::kSlotEscrita, QStringLiteral("0"));
            estacao->mostraProgresso(tr("Processando Retorno..."));
            estacao->Monitoragem(QStringLiteral("DSR: ") + escrita + QStringLiteral(" = 0"));
            escreve(*plc, LigacaoOPC::kSlotIdentificador, QStringLiteral("0"));
            plc->retiradaFeita();
            estacao->Monitoragem(QStringLiteral("DTR: ") + leitura + QStringLiteral(" = 0"));
        },
        Qt::QueuedConnection);
}

QString TThreadLeitura::GetValueAsuan() {
    QString caixa = leCaixaAsuan();
    if (pararPedido() && !vERRO.isEmpty()) {
        // A read cut by the stop (the link is released first) is no fault of a box.
        vERRO.clear();
        return {};
    }
    // Nothing to take: the next poll comes after a pause, or at once on a stop.
    if (caixa.isEmpty() && vERRO.isEmpty()) {
        esperaParada(m_intervaloPLC);
        return caixa;
    }
    // A box or an error ends the wait: the next poll starts a new one. A link still down is
    // not logged again by it.
    m_esperaAsuan.emCurso = false;
    m_esperaAsuan.dtr.reset();
    m_esperaAsuan.lida.clear();
    return caixa;
}

// The data-ready item is polled every few milliseconds. A wait is logged when it starts and
// again whenever what the PLC shows changes (the data-ready value, the box read, a failure),
// never at every poll: a day of waiting would otherwise put millions of lines in the log.
QString TThreadLeitura::leCaixaAsuan() {
    // The box just taken is not read again, torn, while the PLC moves on to the next one.
    if (m_plc->retiradaPendente())
        return {};
    if (!m_esperaAsuan.emCurso) {
        m_esperaAsuan.emCurso = true;
        Monitoragem(QStringLiteral("Inicio GetValue"));
        Monitoragem(QStringLiteral(
            "Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    }
    QString dtr = QStringLiteral("0");
    try {
        if (!m_plc->le(LigacaoOPC::kSlotIdentificador, dtr))
            throw db::DbError(QStringLiteral("Falha na leitura de ") + TagIdent);
        if (dtr != m_esperaAsuan.dtr || !m_esperaAsuan.falha.isEmpty()) {
            Monitoragem(QStringLiteral("Valor DTR = ") + dtr);
            m_esperaAsuan.dtr = dtr;
            m_esperaAsuan.falha.clear();
        }
        if (m_plcFalhou) {
            m_plcFalhou = false;
            Monitoragem(QStringLiteral("Comunicação com o CLP restabelecida"));
            AguardandoAsuan(); // the PLC may have missed the ready flag while the link was down
        }
    } catch (...) {
        const QString falha = exceptionMessage(std::current_exception());
        if (falha != m_esperaAsuan.falha)
            Monitoragem(QStringLiteral("ERRO: ") + falha);
        m_esperaAsuan.falha = falha;
        // One record per loss of the link, not one per poll while it stays lost.
        if (!m_plcFalhou)
            erro(Erro::E9996);
        m_plcFalhou = true;
        return {};
    }
    if (dtr != QLatin1String("1"))
        return {};
    return leDadosAsuan();
}

QString TThreadLeitura::leDadosAsuan() {
    // The lines of this read go to the log unless they only repeat the last read of the wait
    // (a box the PLC still shows after it was taken).
    QStringList linhas{QStringLiteral("Try Balança DATA")};
    QString caixa;
    QStringList lidos;
    const auto le = [this](int k) {
        QString valor;
        if (!m_plc->le(k, valor))
            throw db::DbError(QStringLiteral("Falha na leitura de %1[%2]").arg(TagRead).arg(k));
        return valor;
    };
    try {
        for (int k = 0; k <= QtdeTagLeitura; ++k) {
            const QString valor = le(k);
            lidos.append(valor);
            if (!acrescentaCaractere(caixa, valor))
                throw db::DbError(QStringLiteral("Valor não numérico em %1[%2]: %3")
                                      .arg(TagRead)
                                      .arg(k)
                                      .arg(valor));
            linhas.append(QStringLiteral("\"GetValue myitemdata") + QString::number(k) +
                          QStringLiteral("\" : valor retornado ") + valor);
        }
        // The PLC may replace the box it shows while the items are read one by one: only a
        // second pass that finds the same items shows the string was read whole.
        for (int k = 0; k <= QtdeTagLeitura; ++k) {
            if (le(k) != lidos[k]) {
                linhas.append(QStringLiteral("Caixa alterada pelo CLP durante a leitura: ") +
                              caixa);
                registraLeitura(linhas, {});
                return {};
            }
        }
        linhas.append(QStringLiteral("String Lida Atual = ") + caixa);
        linhas.append(QStringLiteral("FStringAnterior = ") + FStringAnterior);
        const QString lida = caixa;
        if (caixa == FStringAnterior)
            caixa.clear();
        linhas.append(QStringLiteral("Valor Retorno Balanca: ") + caixa);
        registraLeitura(linhas, lida);
    } catch (...) {
        registraLeitura(linhas, {});
        Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
        erro(Erro::E9997);
    }
    return caixa;
}

void TThreadLeitura::registraLeitura(const QStringList& linhas, const QString& lida) {
    if (!lida.isEmpty() && lida == m_esperaAsuan.lida)
        return;
    m_esperaAsuan.lida = lida;
    for (const QString& linha : linhas)
        Monitoragem(linha);
}

bool TThreadLeitura::acrescentaCaractere(QString& caixa, const QString& valor) {
    if (valor.isEmpty())
        return true;
    bool ok = false;
    const int codigo = valor.toInt(&ok);
    if (!ok || codigo < 0 || codigo > 0xFFFF)
        return false;
    if (codigo != 0)
        caixa += QChar(static_cast<char16_t>(codigo));
    return true;
}

void TThreadLeitura::DesconectaPLC() {
    if (!m_plc)
        return;
    // Stop first, so that a read the disconnection cuts is taken for the stop it is.
    Terminate();
    try {
        m_plc->desconecta();
    } catch (...) {
        // No library, no connection to release.
    }
}

bool TThreadLeitura::esperaParada(std::chrono::milliseconds tempo) {
    if (m_parada.tryAcquire(1, static_cast<int>(tempo.count())))
        m_parada.release();
    return pararPedido();
}

} // namespace zenta
