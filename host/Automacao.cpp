#include "Automacao.h"

#include "db/Query.h"
#include "db/Relogio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcHost, "zenta.host", QtWarningMsg)

namespace zenta::host {

namespace {

QWidget* janelaDaEstacao() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            return w;
    return nullptr;
}

// The window's station object: the one that tells when its links are open.
QObject* estacaoDe(QWidget* janela) {
    for (QObject* o : janela->findChildren<QObject*>())
        if (o->metaObject()->indexOfSignal("pronta(QString)") >= 0)
            return o;
    return nullptr;
}

void diz(const QString& texto) {
    QTextStream(stdout) << texto << Qt::endl;
    qCInfo(lcHost).noquote() << texto;
}

// What a modal window of the plug-in says: a message box's text, else the texts of its labels
// and text boxes (the standard message window, the error window).
QString textoDaJanela(QDialog* janela) {
    if (auto* caixa = qobject_cast<QMessageBox*>(janela))
        return caixa->text();
    QStringList textos;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        QString t;
        if (auto* rotulo = qobject_cast<QLabel*>(w))
            t = rotulo->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            t = memo->toPlainText();
        else if (auto* editor = qobject_cast<QTextEdit*>(w))
            t = editor->toPlainText();
        t = t.trimmed();
        if (!t.isEmpty() && w->isVisible())
            textos << t;
    }
    return textos.join(QLatin1String(" | "));
}

void reclama(const QString& texto) {
    QTextStream(stderr) << "zenta-host: " << texto << Qt::endl;
}

} // namespace

Piloto::Piloto(Automacao automacao, QObject* parent)
    : QObject(parent), m_automacao(std::move(automacao)) {}

void Piloto::arma() {
    if (m_automacao.segundos > 0) {
        // Unattended: a modal window (message box, the plug-in's message and error windows)
        // would wait for an operator who is not there. Print it and answer it.
        auto* respostas = new QTimer(this);
        connect(respostas, &QTimer::timeout, this, [] {
            if (auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                diz(QStringLiteral("message: ") + textoDaJanela(janela));
                janela->accept();
            }
        });
        respostas->start(300);
    }
    // A modal window appears inside the plug-in's call: look for it from the event loop.
    QTimer::singleShot(0, this, &Piloto::procuraJanela);
}

void Piloto::procuraJanela() {
    if (QWidget* janela = janelaDaEstacao())
        engata(janela);
    else
        QTimer::singleShot(50, this, &Piloto::procuraJanela);
}

void Piloto::engata(QWidget* janela) {
    m_janela = janela;
    m_estacao = estacaoDe(janela);
    if (m_estacao) {
        connect(m_estacao, SIGNAL(pronta(QString)), this, SLOT(anunciaPronta(QString)));
        // What the operator reads, kept in the log (--log).
        connect(m_estacao, SIGNAL(progressoMudou(QString)), this, SLOT(registraProgresso(QString)));
        connect(m_estacao, SIGNAL(advertencia(QString)), this, SLOT(registraAviso(QString)));
        connect(m_estacao, SIGNAL(mensagemErro(QString)), this, SLOT(registraAviso(QString)));
    }
    if (m_encerrar)
        QTimer::singleShot(0, this, &Piloto::encerra);
    else if (m_automacao.ativa())
        QTimer::singleShot(500, this, &Piloto::conduz); // the window loads its lines first
}

void Piloto::conduz() {
    QWidget* janela = m_janela;
    if (!janela || m_encerrar)
        return;
    if (!m_automacao.linha.isEmpty()) {
        auto* linhas = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
        const int indice = linhas ? linhas->findText(m_automacao.linha) : -1;
        if (indice < 0) {
            // Starting another line than the one asked for would mislead whoever asked.
            QStringList nomes;
            for (int i = 0; linhas && i < linhas->count(); ++i)
                nomes << QLatin1Char('"') + linhas->itemText(i) + QLatin1Char('"');
            reclama(QStringLiteral("no line \"%1\"; the lines of this user are: %2")
                        .arg(m_automacao.linha,
                             nomes.isEmpty() ? QStringLiteral("none") : nomes.join(u", ")));
            m_resultado = 2;
            m_automacao.captura.clear();
            janela->close();
            return;
        }
        linhas->setCurrentIndex(indice);
    }
    if (m_automacao.iniciar) {
        if (auto* inicio = janela->findChild<QAbstractButton*>(QStringLiteral("btnInicio")))
            inicio->click();
    }
    if (m_automacao.segundos > 0)
        QTimer::singleShot(m_automacao.segundos * 1000, this, &Piloto::encerra);
}

void Piloto::encerra() {
    QWidget* janela = m_janela ? m_janela.data() : janelaDaEstacao();
    if (!janela) {
        m_encerrar = true; // asked before the window showed: it closes as soon as it does
        return;
    }
    QObject* estacao = m_estacao ? m_estacao.data() : estacaoDe(janela);
    if (estacao && estacao->property("rodando").toBool()) {
        if (auto* inicio = janela->findChild<QAbstractButton*>(QStringLiteral("btnInicio")))
            inicio->click(); // "Parar"
    }
    if (!m_automacao.captura.isEmpty()) {
        if (janela->grab().save(m_automacao.captura)) {
            diz(QStringLiteral("screenshot: ") + m_automacao.captura);
        } else {
            reclama(QStringLiteral("could not save the screenshot %1").arg(m_automacao.captura));
            m_resultado = 1;
        }
    }
    m_encerrar = true;
    janela->close();
}

void Piloto::anunciaPronta(const QString& ligacoes) {
    // "listening on address:port", "connected to host:port" or the devices opened.
    diz(QStringLiteral("station ready: ") + ligacoes);
}

void Piloto::registraProgresso(const QString& texto) {
    qCInfo(lcHost).noquote() << "progress:" << texto;
}

void Piloto::registraAviso(const QString& texto) {
    qCWarning(lcHost).noquote() << "message box:" << texto;
}

void relataRegistros(const QString& conexao, const QDate& desde) {
    QTextStream out(stdout);
    db::Query q(QSqlDatabase::database(conexao));
    q.add(QStringLiteral("SELECT id_producao_automatica, id_linha_producao, string_plc, "
                         "mensagem_erro FROM zenta_pcp.producao_automatica "
                         "WHERE data_criacao >= :desde ORDER BY id_producao_automatica"));
    q.bind(QStringLiteral("desde"), desde.startOfDay());
    q.open();
    int registros = 0;
    for (; !q.eof(); q.next(), ++registros)
        out << "record " << q.value(0).toString() << " line " << q.value(1).toString() << ": "
            << q.value(3).toString() << "  [" << q.value(2).toString() << "]" << Qt::endl;
    out << registros << " station record(s) since " << desde.toString(Qt::ISODate) << Qt::endl;
}

} // namespace zenta::host
