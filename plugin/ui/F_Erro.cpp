/*
 * Turns a technical fault text into a modal operator message and keeps the raw text for the
 * clipboard. Translate() picks the path: accounting faults are recorded, listed and then cleaned
 * up, while others go straight to the message display. That display can be re-entered while the
 * dialog is open, so m_mostrando and m_naFila make the messages appear one after another. The
 * accounting path falls back on the same display when no list window has registered itself.
 */
#include "F_Erro.h"

#include "db/Query.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zenta {

namespace {
// Built on first use, whatever order the plug-in's files are initialised in.
std::function<void()>& mostrarInconsistencias() {
    static std::function<void()> mostrar;
    return mostrar;
}
} // namespace

// The callback is shared by all instances of the dialog; an empty function brings back the plain
// message.
void TF_Erro::setMostrarInconsistencias(std::function<void()> mostrar) {
    mostrarInconsistencias() = std::move(mostrar);
}

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    // Without a frame there is no title-bar close button, so the dialog needs its own button and
    // menu entry to close.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(460, 220);

    Image1 = new QLabel(this); // background band
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 128);"));
    Image1->setFixedHeight(6);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignTop);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("color: navy; background: white;"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // Added to the dialog as well, so that Return works while the popup menu is hidden.
    addAction(Fechar1);
    // The position arrives in Memo1's coordinates, but a menu opens at a screen position.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(Memo1->mapToGlobal(pos)); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);

    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    auto* body = new QHBoxLayout;
    body->addWidget(Image2);
    body->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // Has to follow the creation of the actions and the button, which it dereferences; they have
    // no text until then.
    retranslate();
}

void TF_Erro::retranslate() {
    setWindowTitle(tr("Mensagem"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
    SpeedButton1->setText(tr("&OK"));
}

void TF_Erro::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TF_Erro::Translate(QObject* /*Sender*/, const QString& mensagem) {
    // The match is case-sensitive and finds the marker anywhere in the text.
    if (mensagem.contains(QLatin1String("CTB_ONLINE")))
        contabilizacaoOnline(mensagem);
    else
        mostraMensagem(mensagem);
}

// exec() in exibe() runs a nested event loop, so a new fault can arrive here before the first call
// has returned. That inner call only queues its text and returns. If 25 faults arrive while the
// first message is open, 20 wait their turn and 5 go to the log.
void TF_Erro::mostraMensagem(const QString& mensagem) {
    if (m_mostrando) {
        // The operator reads the fault on screen first; a storm of faults goes to the log.
        if (m_naFila.size() < kMaximoNaFila)
            m_naFila.append(mensagem);
        else
            qWarning().noquote() << mensagem;
        return;
    }
    m_mostrando = true;
    try {
        exibe(mensagem);
        // The queue is tested again after each message, so faults that arrive while a queued one
        // is on screen are shown too.
        while (!m_naFila.isEmpty())
            exibe(m_naFila.takeFirst());
    } catch (...) {
        // Left set, the flag would send every later fault to the queue with nobody to show it.
        // Texts still queued stay there until a later call drains them.
        m_mostrando = false;
        throw;
    }
    m_mostrando = false;
}

void TF_Erro::exibe(const QString& mensagem) {
    // Stored before the query so that the raw text can be copied even if the query fails.
    sMensagemTecnica = mensagem;
    try {
        db::Query q;
        q.add(QStringLiteral("select zenta.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.bind(QStringLiteral("1"), mensagem);
        q.open();
        Memo1->setPlainText(q.value(QStringLiteral("mensagem")).toString());
    } catch (const std::exception&) {
        // Without the database the operator still sees what happened.
        Memo1->setPlainText(mensagem);
    }
    exec();
}

void TF_Erro::contabilizacaoOnline(const QString& mensagem) {
    db::Query grava;
    grava.add(QStringLiteral("BEGIN") +
              QStringLiteral("  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
              QStringLiteral("END;"));
    // Stands outside the try block: if this call fails, neither the list nor the clean-up runs.
    grava.exec();

    // The clean-up runs whatever happens to the list: zero the package state and empty the
    // table, as one unit.
    auto limpa = [] {
        db::Transaction t;
        db::Query zera;
        zera.add(QStringLiteral(
            "BEGIN  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;END;"));
        zera.exec();
        db::Query apaga;
        apaga.add(QStringLiteral("DELETE ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
        apaga.exec();
        // Reached only when both statements succeeded.
        t.commit();
    };
    try {
        // Without the window that lists them the operator still learns of the fault.
        if (const std::function<void()>& mostrar = mostrarInconsistencias())
            mostrar();
        else
            mostraMensagem(mensagem);
    } catch (...) {
        // If the clean-up throws here, its exception replaces the one being handled.
        limpa();
        throw;
    }
    limpa();
}

void TF_Erro::SpeedButton1Click() {
    // Ends the exec() in exibe(), which lets mostraMensagem() go on to the next queued text.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    // exibe() sets both texts before the dialog opens, so they belong to the same fault. When the
    // database could not translate it, the two sections are equal.
    const QString texto = QStringLiteral("****** Mensagem Exibida ******\n") +
                          Memo1->toPlainText() +
                          QStringLiteral("\n\n****** Mensagem Técnica ******\n") +
                          sMensagemTecnica + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(texto);
}

} // namespace zenta
