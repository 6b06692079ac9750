/*
 * Shows a large message box and, on request, plays an error sound as it appears.
 * ExibirMensagemPadrao() prepares the text, font, sound flag and visible buttons before exec(),
 * because the show event reads the flag. The sound goes through an external player found on the
 * machine, with the application beep as the last resort. A failure in the sound never keeps the
 * message from the operator.
 */
#include "F_MensagemPadrao.h"

#include "db/ConnectionSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

namespace zenta {

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    // The customised hints leave a title but no close button; Escape still rejects the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    resize(560, 260);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg->setFont(font);
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));
    auto* inner = new QVBoxLayout(pnlMsg);
    inner->addWidget(lblMsg);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    btnSim = new QPushButton(this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    // The three buttons end exec() with different results: btnNao gives 0, btnOk gives 1 and
    // btnSim gives 2. A caller that offers a choice must not test for Accepted alone.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(QDialog::Accepted + 1); });
    btnNao = new QPushButton(this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    connect(btnNao, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSim);
    buttons->addWidget(btnNao);
    buttons->addWidget(btnOk);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlMsg, 1);
    layout->addLayout(buttons);
    // Sets the texts of the three buttons, so all of them must exist by now.
    retranslate();
}

void TF_MensagemPadrao::retranslate() {
    setWindowTitle(tr("Mensagem"));
    btnOk->setText(tr("Ok"));
    btnSim->setText(tr("&Sim"));
    btnNao->setText(tr("&Não"));
}

void TF_MensagemPadrao::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

QString TF_MensagemPadrao::arquivoSomErro() {
    const db::InstallationSettings installation = db::InstallationSettings::load();
    const QSettings settings(installation.settingsFile, QSettings::IniFormat);
    // The key "erro" in the [som] section of the INI file. A configured path is returned without
    // checking that it exists; TocarSomErro() checks that and beeps if it is no file.
    const QString configured = settings.value(QStringLiteral("som/erro")).toString();
    if (!configured.isEmpty())
        return configured;
    // Beside the program (build tree, or a plant's own layout), else where it is installed.
    const QDir programa(QCoreApplication::applicationDirPath());
    const QString aoLado = programa.filePath(QStringLiteral("Erro.wav"));
    if (QFileInfo::exists(aoLado))
        return aoLado;
    // The fallback path is relative to the program's directory and is also returned unchecked;
    // cleanPath folds any ".." parts.
    return QDir::cleanPath(programa.filePath(QStringLiteral(ZENTA_DATA_FROM_BIN "/Erro.wav")));
}

void TF_MensagemPadrao::TocarSomErro() {
    try {
        const QString arquivo = arquivoSomErro();
        const bool habilitado = QFileInfo(arquivo).isFile();
        if (habilitado) {
            // Played in the background; the file is an argument, never part of a command line.
            for (const char* player : {"paplay", "aplay"}) {
                // An empty result means the player is not on the PATH. The loop ends at the first
                // player that starts, so aplay is tried only when paplay is missing or cannot be
                // launched.
                const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
                if (!program.isEmpty() && QProcess::startDetached(program, {arquivo}))
                    return;
            }
        }
        // Reached when the sound file is missing or neither player started.
        QApplication::beep();
    } catch (...) {
    }
}

void TF_MensagemPadrao::FormShow() {
    if (DisparaSomErro)
        TocarSomErro();
    // Pending events are handled before showEvent() returns, so other slots and timers can run at
    // this point.
    QCoreApplication::processEvents();
}

void TF_MensagemPadrao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on each show event, so showing the same dialog again repeats the sound.
    FormShow();
}

void ExibirMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool TocarSom) {
    auto dialog = std::make_unique<TF_MensagemPadrao>();
    QFont font = dialog->lblMsg->font();
    // Must be above zero: Qt ignores other point sizes with a warning.
    font.setPointSize(TamanhoFonte);
    dialog->lblMsg->setFont(font);
    dialog->lblMsg->setText(Mensagem.trimmed());
    dialog->DisparaSomErro = TocarSom;
    dialog->btnSim->hide();
    dialog->btnNao->hide();
    dialog->btnOk->show();
    // Blocks until the operator closes the box; the result is dropped, as there is just one
    // answer.
    dialog->exec();
}

} // namespace zenta
