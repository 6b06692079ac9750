#include "Automacao.h"

#include "db/Query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace zenta::host {

namespace {

QWidget* janelaDaEstacao() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            return w;
    return nullptr;
}

void encerra(const Automacao& automacao) {
    QWidget* janela = janelaDaEstacao();
    if (!janela)
        return;
    if (!automacao.captura.isEmpty()) {
        const bool salva = janela->grab().save(automacao.captura);
        QTextStream(stdout) << (salva ? "screenshot: " : "could not save the screenshot: ")
                            << automacao.captura << Qt::endl;
    }
    janela->close();
}

} // namespace

void automatiza(const Automacao& automacao) {
    if (automacao.segundos > 0) {
        // Unattended: a message box would wait for an operator who is not there. Print it and
        // answer it.
        auto* respostas = new QTimer(qApp);
        QObject::connect(respostas, &QTimer::timeout, [] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QTextStream(stdout) << "message: " << caixa->text() << Qt::endl;
                caixa->accept();
            }
        });
        respostas->start(300);
    }
    QTimer::singleShot(500, [automacao] {
        QWidget* janela = janelaDaEstacao();
        if (!janela)
            return;
        if (!automacao.linha.isEmpty()) {
            auto* linhas = janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
            const int indice = linhas ? linhas->findText(automacao.linha) : -1;
            if (indice < 0)
                QTextStream(stderr) << "zenta-host: no line \"" << automacao.linha << "\"\n";
            else
                linhas->setCurrentIndex(indice);
        }
        if (automacao.iniciar) {
            if (auto* inicio = janela->findChild<QAbstractButton*>(QStringLiteral("btnInicio")))
                inicio->click();
        }
        if (automacao.segundos > 0)
            QTimer::singleShot(automacao.segundos * 1000, [automacao] { encerra(automacao); });
    });
}

void relataRegistros(const QString& conexao) {
    QTextStream out(stdout);
    db::Query q(QSqlDatabase::database(conexao));
    q.add(QStringLiteral("SELECT id_producao_automatica, id_linha_producao, string_plc, "
                         "mensagem_erro FROM zenta_pcp.producao_automatica "
                         "WHERE trunc(data_criacao) = :hoje ORDER BY id_producao_automatica"));
    q.bind(QStringLiteral("hoje"), QDate::currentDate());
    q.open();
    int registros = 0;
    for (; !q.eof(); q.next(), ++registros)
        out << "record " << q.value(0).toString() << " line " << q.value(1).toString() << ": "
            << q.value(3).toString() << "  [" << q.value(2).toString() << "]" << Qt::endl;
    out << registros << " station record(s) today" << Qt::endl;
}

} // namespace zenta::host
