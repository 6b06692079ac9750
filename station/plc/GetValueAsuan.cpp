// Asuan lines: the PLC link of the reader thread. The PLC's items are reached through the tag
// client library (ClienteOPC.h); the station keeps its ready flag raised while it waits, polls
// the PLC's data-ready flag, reads the box string from 32 character items in one request and
// answers every data-ready by clearing it.

#include "ClienteOPC.h"
#include "PosseDoPronto.h"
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
// How often a waiting station reads its ready flag back: a PLC restarted under a live link
// zeroes it, and would otherwise wait for the station for good.
constexpr std::chrono::seconds kLeituraPronto{1};

// Modbus exceptions 1 to 3 (function, address or value the PLC does not take) come from the
// tags' configuration, and trying again changes nothing.
bool excecaoDeConfiguracao(int excecao) {
    return excecao >= 1 && excecao <= 3;
}

QString comExcecao(const QString& falha, int excecao) {
    return excecao == 0 ? falha : QStringLiteral("%1 (exceção %2)").arg(falha).arg(excecao);
}

// The station's hand-over with its PLC, for the box still owed.
QString chaveConfirmacao(const TThreadLeitura& t) {
    return t.estacao()->nomeEstacao() + QLatin1Char('|') + t.TagServer + QLatin1Char('|') +
           t.TagIdent;
}

// The station-ready item, which one thread of the process keeps at a time.
QString chavePronto(const TThreadLeitura& t) {
    return t.TagServer + QLatin1Char('|') + t.TagWrite;
}

QList<int> slotsDados(int ultimo) {
    QList<int> slots;
    for (int k = 0; k <= ultimo; ++k)
        slots.append(k);
    return slots;
}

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
        Monitoragem(QStringLiteral("ERRO: Servidor do CLP não aceito: %1 (modbus-tcp://host[:porta]"
                                   "[/unidade 0 a 247 ou 255][?timeout=ms])")
                        .arg(servidor));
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
    // A failed write drops the link: the second one goes over a new connection. A
    // configuration exception is the PLC's no, and the same write would get it again.
    const auto escreve = [&] {
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            try {
                if (m_plc->escreve(slot, valor))
                    return true;
                if (excecaoDeConfiguracao(m_plc->excecao()))
                    return false;
            } catch (...) {
                return false; // no library: nothing to try again
            }
        }
        return false;
    };
    if (slot != LigacaoOPC::kSlotEscrita || m_possePronto == 0)
        return escreve();
    bool escrito = false;
    if (!PosseDoPronto::comoDono(chavePronto(*this), m_possePronto, [&] { escrito = escreve(); })) {
        // A newer thread of this station keeps the flag now: its value stands.
        Monitoragem(QStringLiteral("DSR: %1 = %2 não escrito: uma leitura mais nova mantém o "
                                   "pronto do posto")
                        .arg(TagWrite, valor));
        return true;
    }
    return escrito;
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
            if (falhaConfiguracaoPLC(Erro::E9996, tag, m_plc->excecao()))
                return false;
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
    if (m_devidaGuardada && m_confirmacaoDevida.isEmpty()) {
        m_devidaGuardada = false;
        if (m_diarioPLC)
            m_diarioPLC->apaga(chaveConfirmacao(*this));
    }
    const bool aguardava = m_devido.pronto;
    if (!escreve(m_devido.pronto, LigacaoOPC::kSlotEscrita, "1", TagWrite,
                 QStringLiteral("DSR: ") + TagWrite + QStringLiteral(" = 1")))
        return false;
    // Not back while the box a replaced thread owed is unresolved: that thread's outage goes
    // on until the PLC shows what it does with that box.
    if (voltando && m_confirmacaoDevida.isEmpty())
        ligacaoPLCRestabelecida();
    if (aguardava) {
        m_prontoBaixado = false;
        m_proximaLeituraPronto = std::chrono::steady_clock::now() + kLeituraPronto;
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno..."));
    }
    return true;
}

bool TThreadLeitura::falhaConfiguracaoPLC(Erro codigo, const QString& tag, int excecao) {
    if (!excecaoDeConfiguracao(excecao))
        return false;
    const QString texto = tr("PLC recusou o endereço %1 (exceção %2)").arg(tag).arg(excecao);
    Monitoragem(QStringLiteral("ERRO: ") + texto);
    m_estacao->vErroThread = true;
    m_estacao->vReiniciaThread = false;
    m_estacao->mostraProgresso(texto);
    Q_EMIT m_estacao->advertencia(texto);
    RegistroProducao registro;
    registro.idLinha = linhaDoRegistro();
    registro.mensagem = textoErro(codigo) + QStringLiteral(" - ") + texto;
    try {
        gravaRegistroProducao(registro, consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    } catch (const db::ConnectionLost&) {
        m_pendentes.adiciona(registro, [this](const QString& t) { Monitoragem(t); });
    }
    ExecutaBotaoAtualizar();
    // The same request would be refused again: the station stops until the tags are mended.
    Terminate();
    return true;
}

bool TThreadLeitura::verificaEnderecosPLC() {
    if (m_enderecosVerificados)
        return true;
    // Each item once; a PLC that does not answer now leaves the check for the next time.
    QString valor;
    QStringList valores;
    const struct {
        Erro codigo;
        QString tag;
        std::function<bool()> le;
    } itens[] = {
        {Erro::E9996, TagWrite,
         [&] {
             return m_plc->le(LigacaoOPC::kSlotEscrita, valor);
         }},
        {Erro::E9996, TagIdent,
         [&] {
             return m_plc->le(LigacaoOPC::kSlotIdentificador, valor);
         }},
        {Erro::E9997, QStringLiteral("%1[0..%2]").arg(TagRead).arg(QtdeTagLeitura),
         [&] {
             return m_plc->leVarios(slotsDados(QtdeTagLeitura), valores);
         }},
    };
    for (const auto& item : itens) {
        try {
            if (item.le())
                continue;
        } catch (...) {
            return true; // no library: the polls say so
        }
        if (falhaConfiguracaoPLC(item.codigo, item.tag, m_plc->excecao()))
            return false;
        if (m_plc->excecao() == 0)
            return true;
    }
    m_enderecosVerificados = true;
    return true;
}

void TThreadLeitura::mantemPronto() {
    const auto agora = std::chrono::steady_clock::now();
    if (m_plcFalhou || m_devido.algum() || agora < m_proximaLeituraPronto)
        return;
    m_proximaLeituraPronto = agora + kLeituraPronto;
    QString pronto;
    try {
        if (!m_plc->le(LigacaoOPC::kSlotEscrita, pronto)) {
            falhaConfiguracaoPLC(Erro::E9996, TagWrite, m_plc->excecao());
            return; // otherwise the next poll finds the link lost
        }
    } catch (...) {
        return;
    }
    if (pronto != QLatin1String("0"))
        return;
    Monitoragem(QStringLiteral("DSR: %1 encontrado em 0 enquanto o posto aguarda (CLP "
                               "reiniciado?); escrito 1 de novo")
                    .arg(TagWrite));
    m_devido.pronto = true;
    confirmaHandshake();
}

void TThreadLeitura::verificaOutroEscritor() {
    if (!m_prontoBaixado || m_outroEscritorAvisado)
        return;
    m_prontoBaixado = false;
    QString pronto;
    try {
        if (!m_plc->le(LigacaoOPC::kSlotEscrita, pronto) || pronto != QLatin1String("1"))
            return;
    } catch (...) {
        return;
    }
    m_outroEscritorAvisado = true;
    Monitoragem(QStringLiteral("AVISO: %1 = 1 no CLP sem que este posto o escrevesse: outra "
                               "estação parece usar as mesmas tags (duas estações num CLP não "
                               "são suportadas)")
                    .arg(TagWrite));
}

void TThreadLeitura::confirmaRepetida(const QString& caixa, bool registra) {
    Monitoragem(registra ? QStringLiteral("Caixa apresentada de novo pelo CLP, já registrada; "
                                          "retirada confirmada sem novo registro: ") +
                               caixa
                         : QStringLiteral("Retirada da caixa não confirmada ao CLP: ") + caixa);
    m_estacao->mostraProgresso(tr("Processando Retorno..."));
    m_confirmacaoDevida.clear();
    m_devido.prontoZero = m_devido.dadosZero = true;
    m_devido.pronto = false;
    if (!confirmaHandshake())
        m_plc->setCaixaNaoConfirmada(caixa);
    FStringAnterior = caixa;
    if (registra) {
        RegistroProducao registro;
        registro.idLinha = linhaDoRegistro();
        registro.stringPlc = textoDoRegistro(caixa);
        registro.mensagem = textoErro(Erro::E0005) +
                            QStringLiteral(" - caixa apresentada de novo pelo CLP; retirada "
                                           "confirmada sem novo registro nem etiqueta");
        try {
            gravaRegistroProducao(registro,
                                  consulta(QStringLiteral("Q_InsereProducao_Automatica")));
        } catch (const db::ConnectionLost&) {
            m_pendentes.adiciona(registro, [this](const QString& t) { Monitoragem(t); });
        }
    }
    AguardandoAsuan();
    m_anteriorRegistrada = true;
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::guardaConfirmacaoDevida() {
    const QString devida = m_plc->caixaNaoConfirmada();
    if (devida.isEmpty() || m_devidaGuardada)
        return;
    if (m_diarioPLC && m_diarioPLC->guarda(chaveConfirmacao(*this), devida)) {
        m_devidaGuardada = true;
        Monitoragem(QStringLiteral("Retirada devida ao CLP guardada: ") + devida);
    } else
        Monitoragem(QStringLiteral("Retirada devida ao CLP guardada só em memória: ") + devida);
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
    if (m_possePronto != 0)
        return; // once, before the thread's first write
    QString pendente;
    if (m_plcAnterior) {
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
        pendente = m_plcAnterior->caixaNaoConfirmada();
        m_plcAnterior.reset();
    }
    // From now on an older thread's "not ready" no longer reaches the PLC.
    m_possePronto = PosseDoPronto::reivindica(chavePronto(*this));
    m_diarioPLC = std::make_unique<ConfirmacaoDevida>();
    QString falha;
    if (!m_diarioPLC->abre(ConfirmacaoDevida::arquivoPadrao(), &falha)) {
        Monitoragem(QStringLiteral("Retiradas devidas ao CLP só em memória; arquivo "
                                   "indisponível: ") +
                    falha);
        m_diarioPLC.reset();
    }
    // A box a replaced thread (or process) registered and could not confirm: when the PLC
    // still shows it, it is confirmed taken, not registered again. Nothing is written blind:
    // the PLC may have moved on to another box meanwhile.
    if (const QString guardada =
            m_diarioPLC ? m_diarioPLC->caixa(chaveConfirmacao(*this)) : QString();
        !guardada.isEmpty()) {
        pendente = guardada;
        m_devidaGuardada = true;
    }
    if (!pendente.isEmpty()) {
        Monitoragem(QStringLiteral("Retirada de caixa devida ao CLP: ") + pendente);
        m_confirmacaoDevida = pendente;
        FStringAnterior = pendente;
        m_anteriorRegistrada = true;
    }
}

// Waiting: raised when the thread starts and after each box, once the box-taken writes went
// through. A write the PLC did not take is owed and written again by the next poll.
void TThreadLeitura::AguardandoAsuan() {
    esperaLigacaoAnterior();
    // The box's outcome is recorded: what is still owed for it outlives the thread.
    guardaConfirmacaoDevida();
    m_anteriorRegistrada = caixaRegistrada;
    if (pararPedido())
        return; // the thread's end drops the flag
    if (!verificaEnderecosPLC())
        return;
    verificaOutroEscritor();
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
    else
        m_prontoBaixado = true;
}

QString TThreadLeitura::GetValueAsuan() {
    QString caixa = leCaixaAsuan();
    if (pararPedido() && !vERRO.isEmpty()) {
        // A read cut by the stop is no fault of a box.
        vERRO.clear();
        complementoErro.clear();
        return {};
    }
    // Nothing to take: the next poll starts one interval after this one did (a second while
    // the PLC is away), or at once on a stop.
    if (caixa.isEmpty() && vERRO.isEmpty()) {
        const auto passou = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_inicioLeituraPLC);
        esperaParada(m_plcFalhou ? std::chrono::milliseconds(kPausaReconexao)
                                 : std::max(m_intervaloPLC - passou, std::chrono::milliseconds(1)));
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
    m_inicioLeituraPLC = std::chrono::steady_clock::now();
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
    if (pararPedido())
        return {};
    QString dtr = QStringLiteral("0");
    try {
        if (!m_plc->le(LigacaoOPC::kSlotIdentificador, dtr)) {
            const int excecao = m_plc->excecao();
            if (falhaConfiguracaoPLC(Erro::E9996, TagIdent, excecao))
                return {};
            throw db::DbError(
                comExcecao(QStringLiteral("Falha na leitura de ") + TagIdent, excecao));
        }
    } catch (...) {
        falhaLigacaoPLC(Erro::E9996, exceptionMessage(std::current_exception()));
        return {};
    }
    if (dtr != m_esperaAsuan.dtr) {
        Monitoragem(QStringLiteral("Valor DTR = ") + dtr);
        m_esperaAsuan.dtr = dtr;
    }
    if (dtr != QLatin1String("1")) {
        // The box whose data could not be read is gone (taken away, or the PLC restarted):
        // the data-ready item answers, so the link is judged by it again.
        m_falhasDados = 0;
        if (m_plcFalhou && !m_confirmacaoDevida.isEmpty())
            ligacaoPLCRestabelecida();
    }
    // Back, unless it is the box's data that cannot be read.
    if (m_plcFalhou && m_falhasDados < kFalhasDadosAteQueda && !confirmaHandshake())
        return {};
    if (dtr != QLatin1String("1")) {
        mantemPronto();
        return {};
    }
    return leDadosAsuan();
}

QString TThreadLeitura::leDadosAsuan() {
    // The lines of this read go to the log unless they only repeat the last read of the wait.
    QStringList linhas{QStringLiteral("Try Balança DATA")};
    const QString faixa = QStringLiteral("%1[0..%2]").arg(TagRead).arg(QtdeTagLeitura);
    // The 32 items in one request, so that the PLC cannot change some of them in between,
    // and data-ready in a second one sent with it and answered after it: a box the PLC
    // withdrew while its data was read is not taken.
    QList<int> slots = slotsDados(QtdeTagLeitura);
    slots.append(LigacaoOPC::kSlotIdentificador);
    QStringList lidos;
    QString falha;
    try {
        if (!m_plc->leVarios(slots, lidos)) {
            const int excecao = m_plc->excecao();
            if (falhaConfiguracaoPLC(Erro::E9997, faixa, excecao))
                return {};
            falha = comExcecao(QStringLiteral("Falha na leitura de ") + faixa, excecao);
        }
    } catch (...) {
        falha = exceptionMessage(std::current_exception());
    }
    const QString dtr = falha.isEmpty() ? lidos.takeLast() : QString();
    if (!falha.isEmpty()) {
        // Not read whole: not taken. Data-ready stays raised and the next poll reads again;
        // reads that keep failing are a lost link.
        registraLeitura(linhas, {});
        if (++m_falhasDados >= kFalhasDadosAteQueda)
            falhaLigacaoPLC(Erro::E9997, falha);
        else if (falha != m_esperaAsuan.falha)
            Monitoragem(QStringLiteral("ERRO: ") + falha);
        m_esperaAsuan.falha = falha;
        return {};
    }
    for (qsizetype k = 0; k < lidos.size(); ++k)
        linhas.append(QStringLiteral("\"GetValue myitemdata") + QString::number(k) +
                      QStringLiteral("\" : valor retornado ") + lidos[k]);
    const CaixaAsuan lida = montaCaixaAsuan(lidos, TagRead);
    if (dtr != QLatin1String("1")) {
        linhas.append(QStringLiteral("Caixa retirada pelo CLP durante a leitura: ") + lida.caixa);
        registraLeitura(linhas, {});
        m_esperaAsuan.dtr = dtr;
        return {};
    }
    m_falhasDados = 0;
    QString caixa = lida.caixa;
    linhas.append(QStringLiteral("String Lida Atual = ") + caixa);
    linhas.append(QStringLiteral("FStringAnterior = ") + FStringAnterior);
    // Every data-ready gets an answer. The box a replaced thread owed: confirmed, no record.
    if (!m_confirmacaoDevida.isEmpty()) {
        if (caixa == m_confirmacaoDevida) {
            registraLeitura(linhas, lida.caixa);
            confirmaRepetida(caixa, false);
            return {};
        }
        // The PLC moved on: nothing is owed any more.
        m_confirmacaoDevida.clear();
        if (m_devidaGuardada && m_diarioPLC)
            m_diarioPLC->apaga(chaveConfirmacao(*this));
        m_devidaGuardada = false;
    }
    ligacaoPLCRestabelecida();
    // The box just registered, shown again (a PLC restarted under it, or one that presents a
    // box twice): confirmed and recorded as a repeat, never registered twice. A repeat of a
    // refused box goes through the steps again, and is refused (and labelled) on its own.
    if (!caixa.isEmpty() && caixa == FStringAnterior && m_anteriorRegistrada) {
        linhas.append(QStringLiteral("Valor Retorno Balanca: "));
        registraLeitura(linhas, lida.caixa);
        confirmaRepetida(caixa, true);
        return {};
    }
    linhas.append(QStringLiteral("Valor Retorno Balanca: ") + caixa);
    registraLeitura(linhas, lida.caixa);
    // Every register 0 under data-ready: taken (so that the line moves on) and recorded.
    if (caixa.isEmpty()) {
        const QString motivo =
            QStringLiteral("caixa vazia: %1[0] a %1[%2] com 0").arg(TagRead).arg(QtdeTagLeitura);
        Monitoragem(QStringLiteral("ERRO: ") + motivo);
        SincronizarAsuan();
        erro(Erro::E9997);
        complementoErro = motivo;
        return {};
    }
    // Read whole but not a box string: taken, and recorded as such.
    if (!lida.motivo.isEmpty()) {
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
        // One character per register, in the low byte: a larger value is two characters
        // packed in one register, or one in the high byte.
        if (!ok || codigo < 0 || codigo > 255) {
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
    if (QThread::currentThread() == this)
        m_diarioPLC.reset(); // its connection belongs to this thread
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
