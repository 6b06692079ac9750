// Opening the links of the line when the reader thread is built (UI thread).

#include "ThreadLeitura.h"
#include "db/Query.h"
#include "peripherals/DataPacket.h"
#include "peripherals/Rotinas.h"
#include "plugin/RotinasBanco.h"
#include "station/leitor/LeitorBalanca.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QTcpSocket>
#include <cmath>
#include <limits>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

int inteiro(const QVariant& v) {
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(std::lround(d));
}

// A decoder setting: values outside its range are no setting at all.
qint16 curto(int v) {
    return v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()
               ? qint16{0}
               : static_cast<qint16>(v);
}

// A delimiter given as a character code; 0 (or no character) is none.
QString caracter(int codigo) {
    return codigo > 0 && codigo <= 0xFFFF ? QString(QChar(static_cast<char16_t>(codigo)))
                                          : QString();
}

// The port warning, for a device that exists but does not open (busy, no permission): the
// opening routines warn only when the device is missing.
QString avisoPortaNaoAberta(const QString& porta, const QString& causa) {
    return QCoreApplication::translate("Rotinas", "Porta de Comunicação parametrizada \"%1\" não "
                                                  "existe ou está indisponível.")
               .arg(porta) +
           QChar(13) + causa;
}

} // namespace

void TThreadLeitura::VerificarPerifericos() {
    const Registro selecionada = m_estacao->linhaAtual();
    abreLinhaProducao(selecionada.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt());

    vHabilitado_UE = m_estacao->parametros().value(QStringLiteral("HABILITADO_UE")).toInt() == 1;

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
    // A Torfresma port that does not open leaves the station stopped after its warning: a
    // running station with nothing listening would look like success. An Aplipack conveyor
    // not up yet is retried by its link, which says so in the log.
    if (vEsteira == QLatin1String("Aplipack")) {
        m_estacao->abreClienteEsteira(host, porta);
    } else if (vEsteira == QLatin1String("Torfresma")) {
        if (!m_estacao->abreServidorEsteira(porta, host))
            m_estacao->vErroThread = true;
    } else {
        VerificarLeitorBalanca();
    }
}

void TThreadLeitura::VerificarLeitorBalanca() {
    const auto advertencia = [this](const QString& mensagem) {
        Q_EMIT m_estacao->advertencia(mensagem);
    };
    // A set-up that cannot go on leaves the station stopped without an error box; the
    // devices opened so far close with the thread object.
    const auto desiste = [&](const QString& mensagem) {
        advertencia(mensagem);
        m_estacao->vErroThread = true;
    };
    const int empresa = inteiro(m_estacao->linhaAtual().value(QStringLiteral("CODIGO_EMPRESA")));

    m_dispositivos = std::make_unique<DispositivosLeitorBalanca>(m_estacao);
    m_dispositivos->criaLeitor();
    // Codes left from before the start are of no box this run weighs.
    if (const qsizetype n = m_estacao->vRetornoComPortLeitor.clear())
        Monitoragem(tr("%n código(s) do leitor anterior(es) ao início descartado(s).", nullptr,
                       static_cast<int>(n)));

    db::Query q;
    q.add(consulta(QStringLiteral("Q_Balanca")));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.bind(QStringLiteral("NOME_ESTACAO"), RetornaNomeEstacao());
    q.open();
    if (q.eof()) {
        desiste(tr("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        return;
    }
    m_balancaPadrao = q.row();
    q.close();

    m_dispositivos->criaBalanca();
    objBalanca = peripherals::TBalanca();
    parametroPeriferico = peripherals::CarregarParametrizacaoPeriferico(
        empresa, RetornaNomeEstacao(),
        inteiro(m_balancaPadrao.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))));
    if (parametroPeriferico.TerminalSemPortaSerial != 0) {
        desiste(tr("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));
        return;
    }
    // Settings no one meant are refused here, naming the column and the values accepted,
    // rather than opening a device that garbles every byte.
    if (!parametroPeriferico.AjustesRecusados.isEmpty()) {
        desiste(tr("Parametrização da balança/leitor inválida: %1")
                    .arg(parametroPeriferico.AjustesRecusados.join(QStringLiteral("; "))));
        return;
    }
    const QVariant tempoPesagem = linhaProducao.value(QStringLiteral("TIMEOUT_PESAGEM"));
    if (!linhaProducao.isEmpty() && inteiro(tempoPesagem) <= 0) {
        desiste(tr("Parametrização inválida: TIMEOUT_PESAGEM da linha deve ser maior que zero "
                   "(milissegundos)."));
        return;
    }
    for (const QString& padrao : std::as_const(parametroPeriferico.AjustesPadrao)) {
        Monitoragem(padrao);
        qCInfo(lcStation).noquote() << "peripheral setting" << padrao;
    }
    CriaListaBalanca();
    // A reader or scale that does not open leaves the station stopped after its warning.
    if (!SetarConfiguracaoLeitor()) {
        m_estacao->vErroThread = true;
        return;
    }
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    if (const QString aviso = avisoSemEstabilidade(objBalanca); !aviso.isEmpty()) {
        Monitoragem(aviso);
        qCWarning(lcStation).noquote() << aviso;
    }
    pesagemAtiva = false;
    if (!SetarConfiguracaoBalanca()) {
        m_estacao->vErroThread = true;
        return;
    }
    // A device that fails from now on, or a scale socket not up yet, is retried while the
    // station runs.
    if (parametroPeriferico.balancaComunicacao == QLatin1String("I"))
        m_dispositivos->vigia(parametroPeriferico.balancaIP,
                              static_cast<quint16>(parametroPeriferico.balancaIpPorta));
    else
        m_dispositivos->vigia();
    QStringList abertos{m_dispositivos->ComPortLeitor->portName()};
    if (m_dispositivos->ComPortBalanca && m_dispositivos->ComPortBalanca->isOpen())
        abertos << m_dispositivos->ComPortBalanca->portName();
    else if (m_dispositivos->ssClientBalanca->state() == QAbstractSocket::ConnectedState)
        abertos << m_dispositivos->ssClientBalanca->peerName() + QLatin1Char(':') +
                       QString::number(m_dispositivos->ssClientBalanca->peerPort());
    m_estacao->dispositivosAbertos(QStringLiteral("devices opened: ") +
                                   abertos.join(QStringLiteral(", ")));
}

void TThreadLeitura::CriaListaBalanca() {
    if (m_listaBalancaCriada)
        return;
    m_listaBalancaCriada = true;
    const int empresa = inteiro(m_estacao->linhaAtual().value(QStringLiteral("CODIGO_EMPRESA")));
    db::Query q;
    q.add(consulta(QStringLiteral("Q_ListaBalanca")));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.bind(QStringLiteral("NOME_ESTACAO"), RetornaNomeEstacao());
    q.open();
    QList<int> itens;
    for (; !q.eof(); q.next())
        itens.append(inteiro(q.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))));
    q.close();
    for (const int item : itens) {
        const peripherals::TParametrizacaoPeriferico p =
            peripherals::CarregarParametrizacaoPeriferico(empresa, RetornaNomeEstacao(), item);
        // Items of another kind add nothing, so the entries after them move up.
        if (p.balancaComunicacao == QLatin1String("S"))
            m_dispositivos->adicionaPortaLista();
        else if (p.balancaComunicacao == QLatin1String("I"))
            m_dispositivos->adicionaSocketLista();
    }
}

QObject* TThreadLeitura::ObterBalancaLista(int Index) const {
    const QList<QObject*>& lista = m_dispositivos->FListaDeBalanca;
    if (Index < 0 || Index >= lista.size())
        throw std::out_of_range(
            tr("Índice da lista de balanças fora dos limites (%1)").arg(Index).toStdString());
    return lista.at(Index);
}

bool TThreadLeitura::SetarConfiguracaoBalanca() {
    bool avisou = false;
    const auto advertencia = [this, &avisou](const QString& mensagem) {
        avisou = true;
        Q_EMIT m_estacao->advertencia(mensagem);
    };
    DispositivosLeitorBalanca& d = *m_dispositivos;
    const QString& comunicacao = parametroPeriferico.balancaComunicacao;
    if (comunicacao == QLatin1String("S")) {
        peripherals::FecharPeriferico(d.ssClientBalanca);
        auto* porta = qobject_cast<QSerialPort*>(
            ObterBalancaLista(inteiro(m_balancaPadrao.value(QStringLiteral("INDICE")))));
        // The list is built per kind of item: the default item's entry may be a socket when
        // the station mixes kinds. That is a configuration to fix, not a port to open.
        if (!porta)
            throw std::runtime_error(tr("A balança padrão da estação não corresponde a uma "
                                        "porta serial da lista de balanças.")
                                         .toStdString());
        d.ComPortBalanca = porta;
        d.DataPacketBalanca->setComPort(porta);
        d.DataPacketBalanca->setStartString(caracter(parametroPeriferico.CaracterInicio));
        d.DataPacketBalanca->setStopString(caracter(parametroPeriferico.CaracterFim));
        if (porta->isOpen())
            porta->close();
        const bool aberta = peripherals::ConectarBalanca(porta, parametroPeriferico, advertencia);
        parametroPeriferico.id_parametro_balanca_item =
            m_balancaPadrao.value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toDouble();
        // With detection on, a port that did not open is looked for among the others.
        if (parametroPeriferico.detectar_porta_serial == 1) {
            peripherals::DetectarPortaSerialBalanca(parametroPeriferico, *porta, advertencia);
            return true;
        }
        if (!aberta && !avisou)
            advertencia(avisoPortaNaoAberta(parametroPeriferico.PortaComunicacao.isEmpty()
                                                ? porta->portName()
                                                : parametroPeriferico.PortaComunicacao,
                                            porta->errorString()));
        return aberta;
    }
    if (comunicacao == QLatin1String("I")) {
        if (d.ssClientBalanca->state() == QAbstractSocket::ConnectedState)
            return true;
        peripherals::FecharPeriferico(d.ComPortBalanca);
        peripherals::ConectarBalanca(d.ssClientBalanca, parametroPeriferico, advertencia);
        // A scale not up yet (the PC boots before it) is no reason to stay stopped: the
        // station starts, shows it and keeps trying.
        const bool conectada = peripherals::VerificarConexaoSocket(
            d.ssClientBalanca, [](const QString& m) { qCWarning(lcStation).noquote() << m; });
        if (!conectada)
            Monitoragem(tr("Balança %1:%2 indisponível ao iniciar; nova tentativa a cada %3 s.")
                            .arg(parametroPeriferico.balancaIP)
                            .arg(parametroPeriferico.balancaIpPorta)
                            .arg(DispositivosLeitorBalanca::kReconexaoMs / 1000));
        return true;
    }
    return true; // no scale to open
}

void TThreadLeitura::SetarConfiguracaoBalancaGenerica() {
    const peripherals::TParametrizacaoPeriferico& p = parametroPeriferico;
    objBalanca.setPosicaoCaracterEstabilizacao(curto(p.PosicoesInicioEstab));
    objBalanca.setCaracterPesoEstavel(p.CaracterEstab);
    objBalanca.setPosicaoInicioPeso(curto(p.PosicoesInicioPeso));
    objBalanca.setTamanhoPeso(curto(p.TamanhoString));
    objBalanca.setCasasDecimaisPeso(curto(p.NumeroDecimais));
    objBalanca.setUtilizaEstabilizacaoBalanca(curto(p.UtilizaEstabilizacaoBalanca));
    objBalanca.setQuantidadeVerificacoesPeso(curto(p.QuantidadeVerificacaoPeso));
    objBalanca.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    objBalanca.setTamanhoBuffer(curto(p.TamanhoBuffer));
    objBalanca.setCaracterInicioString(p.CaracterInicio);
}

bool TThreadLeitura::SetarConfiguracaoLeitor() {
    bool avisou = false;
    const bool aberta = peripherals::AbrirPortaLeitor(
        m_dispositivos->ComPortLeitor, m_dispositivos->DataPacketLeitor, parametroPeriferico,
        [this, &avisou](const QString& mensagem) {
            avisou = true;
            Q_EMIT m_estacao->advertencia(mensagem);
        });
    if (!aberta && !avisou)
        Q_EMIT m_estacao->advertencia(
            avisoPortaNaoAberta(parametroPeriferico.PortaComunicacaoLeitor,
                                m_dispositivos->ComPortLeitor->errorString()));
    return aberta;
}

} // namespace zenta
