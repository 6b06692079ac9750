// Serial port names, probing and detection of the port a scale is on.

#include "peripherals/Rotinas.h"
#include "peripherals/RotinasInternas.h"

#include "db/ConnectionSettings.h"
#include "db/Query.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>
#include <QSignalBlocker>

namespace zenta::peripherals {

namespace {

// A QSettings cannot be copied, so it has to be built in the return statement itself, where the
// caller receives it without a copy or move.
QSettings configuracaoInstalacao() {
    return QSettings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
}

// The [serial_portas] entry of a name (as stored, or upper-cased: Windows names ignore case).
QString mapeada(const QString& nome) {
    // QSettings takes a slash or backslash in a key as a group separator, so a device path cannot
    // be looked up as a name.
    if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return {};
    QSettings s = configuracaoInstalacao();
    s.beginGroup(QStringLiteral("serial_portas"));
    QString destino = s.value(nome).toString().trimmed();
    if (destino.isEmpty())
        destino = s.value(nome.toUpper()).toString().trimmed();
    return destino;
}

// COMn of a Windows station: the n-th serial port of the machine.
QString portaCom(const QString& nome) {
    // Matches COM1 to COM999 in any case; COM0 and names with leading zeros such as COM01 are left
    // out.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (!m.hasMatch())
        return {};
    // Windows counts from 1 and the ttyS devices from 0: COM1 gives /dev/ttyS0 and COM3 gives
    // /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

// Lists the paths a name may stand for, best first; the callers take the first that fits, so the
// order is the priority. An installation mapping outranks the name itself. Unmapped "COM3", with
// no such file in the working folder, gives /dev/COM3 and then /dev/ttyS2. A blank name gives an
// empty list.
QStringList caminhos(const QString& nomeBruto) {
    const QString nome = nomeBruto.trimmed();
    QStringList r;
    if (nome.isEmpty())
        return r;
    // Drops the empty answers of mapeada and portaCom, and repeated paths, so that no device is
    // probed twice for one name.
    auto junta = [&r](const QString& c) {
        if (!c.isEmpty() && !r.contains(c))
            r.append(c);
    };
    junta(mapeada(nome));
    // The name as given (relative to the working folder when not absolute): QSerialPort
    // itself would put any name without a leading "/" under /dev/.
    const QFileInfo comoCaminho(nome);
    if (comoCaminho.isAbsolute())
        junta(nome);
    else if (comoCaminho.exists())
        junta(comoCaminho.absoluteFilePath());
    if (!comoCaminho.isAbsolute())
        junta(QStringLiteral("/dev/") + nome);
    junta(portaCom(nome));
    return r;
}

// QSerialPort opens a device for exclusive use, so this fails for a port held elsewhere as well as
// for a missing one. The port is closed again; the caller has to open it for itself.
bool abreExclusivo(const QString& caminho) {
    QSerialPort p;
    p.setPortName(caminho);
    if (!p.open(QIODevice::ReadWrite))
        return false;
    p.close();
    return true;
}

// Twenty names, USB adapters first and built-in ports last. Whether they exist is not checked
// here: a missing one merely fails to open during the search.
QStringList candidatosPadrao() {
    QStringList r;
    for (int i = 0; i < 8; ++i)
        r << QStringLiteral("/dev/ttyUSB%1").arg(i);
    for (int i = 0; i < 4; ++i)
        r << QStringLiteral("/dev/ttyACM%1").arg(i);
    for (int i = 0; i < 8; ++i)
        r << QStringLiteral("/dev/ttyS%1").arg(i);
    return r;
}

} // namespace

// Resolves a name without opening anything, so it also works for a port in use. An existing path
// wins; otherwise the result is the likeliest name, empty only for a blank one.
QString DispositivoSerial(const QString& nome) {
    const QStringList c = caminhos(nome);
    for (const QString& caminho : c)
        if (QFileInfo::exists(caminho))
            return caminho;
    const QString m = mapeada(nome.trimmed());
    if (!m.isEmpty())
        return m;
    // Needed because the list puts the /dev/ form first: with no device present, "COM3" would
    // otherwise resolve to /dev/COM3 and not /dev/ttyS2.
    const QString com = portaCom(nome.trimmed());
    if (!com.isEmpty())
        return com;
    return c.value(0);
}

QString LocalizarPortaSerial(const QString& nome) {
    for (const QString& caminho : caminhos(nome))
        if (abreExclusivo(caminho))
            return caminho;
    return {};
}

bool PortaSerialDisponivel(const QString& nome) {
    return !LocalizarPortaSerial(nome).isEmpty();
}

void LerPortaSerial(QSerialPort& porta, const QString& nome, QString& resposta) {
    resposta.clear();
    // While probing, the port's packet framing must not take the bytes.
    const QSignalBlocker bloqueio(&porta);
    // Has to be closed before the search, which opens the device through a port object of its own
    // and would find it taken.
    porta.close();
    const QString achada = LocalizarPortaSerial(nome);
    porta.setPortName(achada.isEmpty() ? DispositivoSerial(nome) : achada);
    if (!porta.open(QIODevice::ReadWrite))
        return;
    // Waits at most 31 times 4 ms, about 124 ms, and keeps the first bytes that arrive. After
    // silence the answer stays empty and the port stays open.
    for (int i = 0; i < 31; ++i) {
        porta.waitForReadyRead(4);
        const QByteArray lido = porta.read(1024);
        if (!lido.isEmpty()) {
            resposta = QString::fromLatin1(lido);
            return;
        }
        // A timeout is the normal result of a wait without data; any other error ends the probe
        // early.
        if (porta.error() != QSerialPort::NoError && porta.error() != QSerialPort::TimeoutError) {
            porta.clearError();
            return;
        }
    }
}

QStringList CandidatosDeteccaoSerial() {
    const QSettings s = configuracaoInstalacao();
    const QVariant v = s.value(QStringLiteral("serial/deteccao"));
    QStringList r;
    // Blank entries are skipped, and if nothing remains the built-in list is used. The configured
    // order is the order of the search.
    for (const QString& c : v.toStringList())
        if (!c.trimmed().isEmpty())
            r << c.trimmed();
    return r.isEmpty() ? candidatosPadrao() : r;
}

void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort& porta,
                                const Advertencia& advertencia) {
    if (parametros.detectar_porta_serial != 1)
        return;
    QString resposta;
    // The present port is tried first; if it answers, nothing is searched or stored.
    LerPortaSerial(porta, porta.portName(), resposta);
    if (!resposta.isEmpty())
        return;
    QString achada;
    // The first port that sends anything ends the search, with porta left open on it. With the
    // built-in list, silence everywhere costs up to 20 times 124 ms, about 2.5 s.
    for (const QString& candidata : CandidatosDeteccaoSerial()) {
        LerPortaSerial(porta, candidata, resposta);
        if (!resposta.isEmpty()) {
            achada = candidata;
            break;
        }
    }
    if (achada.isEmpty()) {
        avisa(advertencia, QCoreApplication::translate(
                               "Rotinas", "Atenção! Balança não localizada! Verifique se a "
                                          "Balança está ligada e conectada na Estação de "
                                          "Trabalho!!"));
        return;
    }
    // Compares resolved devices, not names, so COM1 and /dev/ttyS0 normally count as the same port
    // and cause no write.
    if (DispositivoSerial(achada) != DispositivoSerial(parametros.PortaComunicacao))
        GravarPortaSerialDetectada(parametros, achada);
}

// Stores the name as the candidate list gives it, not the resolved device, under the id of the
// scale item. A blank name is ignored, so it cannot replace the stored one.
void GravarPortaSerialDetectada(const TParametrizacaoPeriferico& parametros, const QString& porta) {
    if (porta.trimmed().isEmpty())
        return;
    db::Query q;
    q.add(QStringLiteral("begin"));
    q.add(QStringLiteral("zenta_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_"
                         "parametro_balanca_item,"));
    q.add(QStringLiteral(":p_porta);"));
    q.add(QStringLiteral("end;"));
    q.bind(QStringLiteral("p_id_parametro_balanca_item"), parametros.id_parametro_balanca_item);
    q.bind(QStringLiteral("p_porta"), porta);
    q.exec();
}

} // namespace zenta::peripherals
