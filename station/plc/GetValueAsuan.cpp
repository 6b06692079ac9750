// Asuan lines: the PLC link of the reader thread. The PLC's items are reached through the tag
// client library (ClienteOPC.h); the station writes its ready flag, polls the PLC's
// data-ready flag, reads the box string from 32 character items and clears the flag.

#include "ClienteOPC.h"
#include "db/ConnectionSettings.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/TextosErro.h"
#include "wtclient/EnderecoPLC.h"

#include <QSettings>
#include <algorithm>

namespace zenta {

namespace {

// The pause between two attempts to reach a PLC that stopped answering.
constexpr std::chrono::seconds kPausaReconexao{1};
// How long a new thread waits for the one it replaces to drop the ready flag and let go of
// its link: that one's last exchanges each end within the link's time-out.
constexpr std::chrono::seconds kEsperaLigacaoAnterior{30};
// Failed reads of the data of the box shown, in a row, before it counts as a lost link.
constexpr int kFalhasDadosAteQueda = 3;

// The pause between two polls of the data-ready item (setting plc/intervalo_leitura_ms).
std::chrono::milliseconds intervaloLeitura() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int ms = settings.value(QStringLiteral("plc/intervalo_leitura_ms")).toInt(&ok);
    return std::chrono::milliseconds(ok && ms > 0 ? std::min(ms, 1000) : 20);
}

// A tag the station writes that names a read-only area of the PLC.
bool somenteLeitura(const QString& tag) {
    const auto item = plc::EnderecoItem::parse(tag.toLatin1().toStdString());
    return item && item->somenteLeitura();
}

} // namespace

// Runs while the thread is built (UI thread). A failing step raises the window's error flags,
// so that the window discards the thread; the later steps still run.
void TThreadLeitura::PreparaPLC() {
    m_plc = std::make_shared<LigacaoOPC>();
    // Stopped and started again (the restart timer) while the previous thread is still ending.
    if (const TThreadLeitura* atual = m_estacao->ThreadLeituraAtual(); atual && atual != this)
        m_plcAnterior = atual->ligacaoOPC();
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
    // The station writes both flags: in an input area the PLC would never see them change and
    // the line would wait in silence.
    for (const QString& tag : {TagWrite, TagIdent}) {
        if (!somenteLeitura(tag))
            continue;
        const QString aviso =
            tr("A tag \"%1\" está numa área somente de leitura do CLP (IR ou DI), mas o posto "
               "escreve nela: use um registrador holding (HR) ou uma bobina (CO).")
                .arg(tag);
        Monitoragem(QStringLiteral("ERRO: ") + aviso);
        Q_EMIT m_estacao->advertencia(aviso);
        falhaPreparacaoPLC(Erro::E9996, true);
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

bool TThreadLeitura::EscreveItemOPC(int slot, const QString& valor) {
    if (vEsteira != QLatin1String("Asuan") || !m_plc)
        return false;
    // A failed write drops the link: the second one goes over a new connection.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        try {
            if (m_plc->escreve(slot, valor))
                return true;
        } catch (...) {
            return false; // no library: nothing to try again
        }
    }
    return false;
}

bool TThreadLeitura::confirmaHandshake() {
    // After an outage the PLC may have missed the ready flag: it is raised again. The link
    // counts as back once everything owed went through.
    const bool voltando = m_plcFalhou;
    if (voltando)
        m_devido.pronto = true;
    const auto escreve = [this](bool& devido, int slot, const char* valor, const QString& tag,
                                const QString& log) {
        if (!devido)
            return true;
        if (!EscreveItemOPC(slot, QString::fromLatin1(valor))) {
            falhaLigacaoPLC(
                Erro::E9996,
                QStringLiteral("Falha na escrita de %1 = %2").arg(tag, QString::fromLatin1(valor)));
            return false;
        }
        devido = false;
        Monitoragem(log);
        return true;
    };
    if (!escreve(m_devido.prontoZero, LigacaoOPC::kSlotEscrita, "0", TagWrite,
                 QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0")))
        return false;
    // The log names the read tag although the item written is the data-ready one.
    if (!escreve(m_devido.dadosZero, LigacaoOPC::kSlotIdentificador, "0", TagIdent,
                 QStringLiteral("DTR: ") + TagRead + QStringLiteral(" = 0")))
        return false;
    m_plc->setCaixaNaoConfirmada({});
    const bool aguardava = m_devido.pronto;
    if (!escreve(m_devido.pronto, LigacaoOPC::kSlotEscrita, "1", TagWrite,
                 QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1")))
        return false;
    if (voltando)
        ligacaoPLCRestabelecida();
    if (aguardava)
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno..."));
    return true;
}

void TThreadLeitura::falhaLigacaoPLC(Erro codigo, const QString& falha) {
    if (falha != m_esperaAsuan.falha)
        Monitoragem(QStringLiteral("ERRO: ") + falha);
    m_esperaAsuan.falha = falha;
    if (m_plcFalhou)
        return; // one record per loss of the link, not one per attempt while it stays lost
    m_plcFalhou = true;
    m_esperaAsuan.dtr.reset(); // what the PLC shows once back is logged
    m_estacao->mostraProgresso(tr("PLC inacessível - nova tentativa..."));
    RegistroProducao registro;
    registro.idLinha = linhaDoRegistro();
    registro.mensagem = textoErro(codigo) + QStringLiteral(" - ") + falha;
    try {
        gravaRegistroProducao(registro, consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    } catch (const db::ConnectionLost&) {
        m_pendentes.adiciona(registro, [this](const QString& t) { Monitoragem(t); });
    }
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::ligacaoPLCRestabelecida() {
    m_esperaAsuan.falha.clear();
    if (!m_plcFalhou)
        return;
    m_plcFalhou = false;
    Monitoragem(QStringLiteral("Comunicação com o CLP restabelecida"));
}

void TThreadLeitura::esperaLigacaoAnterior() {
    if (!m_plcAnterior)
        return;
    const auto prazo = std::chrono::steady_clock::now() + kEsperaLigacaoAnterior;
    while (!m_plcAnterior->liberada() && std::chrono::steady_clock::now() < prazo &&
           !esperaParada(std::chrono::milliseconds(20))) {
    }
    // The same outage goes on: neither logged nor recorded again.
    if (const QString falha = m_plcAnterior->falha(); !falha.isEmpty()) {
        m_plcFalhou = true;
        m_esperaAsuan.falha = falha;
        m_estacao->mostraProgresso(tr("PLC inacessível - nova tentativa..."));
    }
    // A box the replaced thread took but could not confirm is still shown by the PLC: it is
    // confirmed now, and not taken again.
    const QString pendente = m_plcAnterior->caixaNaoConfirmada();
    if (!pendente.isEmpty()) {
        Monitoragem(QStringLiteral("Retirada da caixa não confirmada ao CLP: ") + pendente);
        FStringAnterior = pendente;
        m_plc->setCaixaNaoConfirmada(pendente);
        m_devido.prontoZero = m_devido.dadosZero = true;
    }
    m_plcAnterior.reset();
}

// Waiting: raised when the thread starts and after each box, once the box-taken writes went
// through. A write the PLC did not take is owed and written again by the next poll.
void TThreadLeitura::AguardandoAsuan() {
    esperaLigacaoAnterior();
    if (pararPedido())
        return; // the thread's end drops the flag
    m_devido.pronto = true;
    confirmaHandshake();
}

// Box taken. When the PLC did not take these writes the box is processed all the same (it was
// read whole), and the writes are owed: the PLC keeps showing it, and the station does not
// take it again.
void TThreadLeitura::SincronizarAsuan() {
    m_estacao->mostraProgresso(tr("Processando Retorno..."));
    m_devido.prontoZero = m_devido.dadosZero = true;
    m_devido.pronto = false;
    if (!confirmaHandshake())
        m_plc->setCaixaNaoConfirmada(FRetorno);
}

QString TThreadLeitura::GetValueAsuan() {
    QString caixa = leCaixaAsuan();
    if (pararPedido() && !vERRO.isEmpty()) {
        // A read cut by the stop is no fault of a box.
        vERRO.clear();
        complementoErro.clear();
        return {};
    }
    // Nothing to take: the next poll comes after a pause (longer while the PLC is away), or
    // at once on a stop.
    if (caixa.isEmpty() && vERRO.isEmpty()) {
        esperaParada(m_plcFalhou ? std::chrono::milliseconds(kPausaReconexao) : m_intervaloPLC);
        return caixa;
    }
    // A box ends the wait: the next poll starts a new one.
    m_esperaAsuan.emCurso = false;
    m_esperaAsuan.dtr.reset();
    m_esperaAsuan.lida.clear();
    return caixa;
}

// The data-ready item is polled every few milliseconds. A wait is logged when it starts and
// again whenever what the PLC shows changes (the data-ready value, the box read, a failure),
// never at every poll: a day of waiting would otherwise put millions of lines in the log.
QString TThreadLeitura::leCaixaAsuan() {
    if (!m_esperaAsuan.emCurso) {
        m_esperaAsuan.emCurso = true;
        Monitoragem(QStringLiteral("Inicio GetValue"));
        Monitoragem(QStringLiteral(
            "Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\""));
    }
    // What the PLC was not told yet comes first: a box is not read before the last one was
    // confirmed taken and the station ready again.
    if (m_devido.algum() && !confirmaHandshake())
        return {};
    QString dtr = QStringLiteral("0");
    try {
        if (!m_plc->le(LigacaoOPC::kSlotIdentificador, dtr))
            throw db::DbError(QStringLiteral("Falha na leitura de ") + TagIdent);
    } catch (...) {
        falhaLigacaoPLC(Erro::E9996, exceptionMessage(std::current_exception()));
        return {};
    }
    if (dtr != m_esperaAsuan.dtr) {
        Monitoragem(QStringLiteral("Valor DTR = ") + dtr);
        m_esperaAsuan.dtr = dtr;
    }
    // Back, unless it is the box's data that cannot be read.
    if (m_plcFalhou && m_falhasDados < kFalhasDadosAteQueda && !confirmaHandshake())
        return {};
    if (dtr != QLatin1String("1"))
        return {};
    return leDadosAsuan();
}

QString TThreadLeitura::leDadosAsuan() {
    // The lines of this read go to the log unless they only repeat the last read of the wait
    // (a box the PLC still shows after it was taken).
    QStringList linhas{QStringLiteral("Try Balança DATA")};
    QStringList lidos;
    const auto le = [this](int k) {
        QString valor;
        if (!m_plc->le(k, valor))
            throw db::DbError(QStringLiteral("Falha na leitura de %1[%2]").arg(TagRead).arg(k));
        return valor;
    };
    try {
        for (int k = 0; k <= QtdeTagLeitura; ++k) {
            lidos.append(le(k));
            linhas.append(QStringLiteral("\"GetValue myitemdata") + QString::number(k) +
                          QStringLiteral("\" : valor retornado ") + lidos.back());
        }
        // The PLC may replace the box it shows while the items are read one by one: only a
        // second pass that finds the same items shows the string was read whole.
        for (int k = 0; k <= QtdeTagLeitura; ++k) {
            if (le(k) != lidos[k]) {
                linhas.append(QStringLiteral("Caixa alterada pelo CLP durante a leitura: ") +
                              montaCaixaAsuan(lidos, TagRead).caixa);
                registraLeitura(linhas, {});
                return {};
            }
        }
    } catch (...) {
        // Not read whole: not taken. Data-ready stays raised and the next poll reads again;
        // reads that keep failing are a lost link.
        registraLeitura(linhas, {});
        const QString falha = exceptionMessage(std::current_exception());
        if (++m_falhasDados >= kFalhasDadosAteQueda)
            falhaLigacaoPLC(Erro::E9997, falha);
        else if (falha != m_esperaAsuan.falha)
            Monitoragem(QStringLiteral("ERRO: ") + falha);
        m_esperaAsuan.falha = falha;
        return {};
    }
    m_falhasDados = 0;
    ligacaoPLCRestabelecida();
    const CaixaAsuan lida = montaCaixaAsuan(lidos, TagRead);
    QString caixa = lida.caixa;
    linhas.append(QStringLiteral("String Lida Atual = ") + caixa);
    linhas.append(QStringLiteral("FStringAnterior = ") + FStringAnterior);
    if (caixa == FStringAnterior)
        caixa.clear();
    linhas.append(QStringLiteral("Valor Retorno Balanca: ") + caixa);
    registraLeitura(linhas, lida.caixa);
    // Read whole but not a box string: taken, and recorded as such.
    if (!caixa.isEmpty() && !lida.motivo.isEmpty()) {
        Monitoragem(QStringLiteral("ERRO: ") + lida.motivo);
        erro(Erro::E9997);
        complementoErro = lida.motivo;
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

TThreadLeitura::CaixaAsuan TThreadLeitura::montaCaixaAsuan(const QStringList& valores,
                                                           const QString& tagDados) {
    const QChar ruim(QChar::ReplacementCharacter);
    QList<int> codigos;
    CaixaAsuan r;
    for (qsizetype k = 0; k < valores.size(); ++k) {
        bool ok = valores[k].isEmpty();
        const int codigo = ok ? 0 : valores[k].toInt(&ok);
        if (!ok || codigo < 0 || codigo > 0xFFFF) {
            if (r.motivo.isEmpty())
                r.motivo = QStringLiteral("valor que não é código de caractere em %1[%2]: %3")
                               .arg(tagDados)
                               .arg(k)
                               .arg(valores[k]);
            codigos.append(-1);
        } else {
            codigos.append(codigo);
        }
    }
    // Zeros after the last character are the filler of a short string; one before it is a
    // gap, which would shift every later position.
    qsizetype fim = codigos.size();
    while (fim > 0 && codigos[fim - 1] == 0)
        --fim;
    for (qsizetype k = 0; k < fim; ++k) {
        if (codigos[k] == 0 && r.motivo.isEmpty())
            r.motivo = QStringLiteral("código 0 em %1[%2], antes do último caractere da caixa")
                           .arg(tagDados)
                           .arg(k);
        r.caixa += codigos[k] > 0 ? QChar(static_cast<char16_t>(codigos[k])) : ruim;
    }
    return r;
}

// The thread's end (any way it ends): not ready any more, said before the link goes.
// When the thread never ran (its set-up failed), nothing was raised and only the link goes.
void TThreadLeitura::DesconectaPLC() {
    if (!m_plc)
        return;
    if (isRunning() && QThread::currentThread() != this) {
        // The window's stop: the thread says it on its way out, so that the window never
        // waits on the PLC.
        Terminate();
        return;
    }
    if (QThread::currentThread() == this && !m_plc->liberada()) {
        try {
            if (EscreveItemOPC(LigacaoOPC::kSlotEscrita, QStringLiteral("0")))
                Monitoragem(QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 0"));
            else
                falhaLigacaoPLC(Erro::E9996,
                                QStringLiteral("Falha na escrita de %1 = 0").arg(TagWrite));
        } catch (...) {
            // The outage's record could not be written: the thread ends all the same.
            Monitoragem(QStringLiteral("ERRO: ") + exceptionMessage(std::current_exception()));
        }
        m_plc->setFalha(m_plcFalhou ? m_esperaAsuan.falha : QString());
    }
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
