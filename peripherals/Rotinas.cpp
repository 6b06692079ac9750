// Routines of the unit shared by the peripheral code: digits, the temporary folder, closing a
// component and the stored serial settings ("PORT.INI").

#include "peripherals/Rotinas.h"
#include "peripherals/RotinasInternas.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <initializer_list>
#include <optional>

// Messages below warning level stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcSerial, "zenta.serial", QtWarningMsg)

namespace zenta::peripherals {

namespace {

// Shared by writing and loading; with a different group name, files already stored would read as
// having no port.
const QString kGrupo = QStringLiteral("ComPort");

// Turns a stored number into an enumerator only if it is among the listed ones, so a damaged file
// cannot hand a setter an arbitrary value. With the data bits list, "8" gives Data8, while "9",
// plain text and a missing key give nullopt.
template <class E>
std::optional<E> enumeracao(const QVariant& v, std::initializer_list<E> validos) {
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (E e : validos)
        if (static_cast<int>(e) == i)
            return e;
    return std::nullopt;
}

// A blank folder means the temporary one, which DiretorioTemporario creates on the way; a folder
// given by the caller is used as it is.
QString caminhoConfiguracao(const QString& diretorio, const QString& arquivo) {
    const QString d = diretorio.trimmed().isEmpty() ? DiretorioTemporario() : diretorio;
    return QDir(d).filePath(arquivo);
}

} // namespace

// Without a handler the message goes to the log, so it is not lost; noquote keeps quotation marks
// and accents in it readable.
void avisa(const Advertencia& advertencia, const QString& mensagem) {
    if (advertencia) {
        advertencia(mensagem);
        return;
    }
    qCWarning(lcSerial).noquote() << mensagem;
}

QString avisoPorta(const QString& porta) {
    // The port name is put in after translation, so a translated text has to keep the %1.
    return QCoreApplication::translate("Rotinas", "Porta de Comunicação parametrizada \"%1\" não "
                                                  "existe ou está indisponível.")
        .arg(porta);
}

// Tests the range 0 to 9 because QChar::isDigit would also let through digits of other scripts.
// Signs and separators vanish as well: "12,50 kg" gives "1250".
QString SomenteNumeros(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            r.append(ch);
    }
    return r;
}

// Creates the folder on each call, so it comes back if it was cleared meanwhile. The result ends
// in a slash, and file names can be appended directly.
QString DiretorioTemporario() {
    const QString sistema = QDir::tempPath();
    const QString dir = sistema.isEmpty()
                            ? QStringLiteral("/tmp/ZENTA/")
                            : QDir(sistema).filePath(QStringLiteral("TARVESSO")) + QLatin1Char('/');
    QDir().mkpath(dir);
    return dir;
}

// Picks the way of closing by the object's real type; null or another type does nothing. The
// object is closed but not deleted. As the method is noexcept, an exception that got past the
// catch would end the program.
void FecharPeriferico(QObject* componente) noexcept {
    try {
        if (auto* porta = qobject_cast<QSerialPort*>(componente)) {
            if (!porta->isOpen())
                return;
            // Stored while the port is still open, and clear follows before close because it works
            // only on an open port. A port that was already closed leaves the stored file alone.
            GravarConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
            porta->clear();
            porta->close();
        } else if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
            // Drops the connection at once, without waiting for unsent data as a normal disconnect
            // would.
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->abort();
        } else if (auto* servidor = qobject_cast<QTcpServer*>(componente)) {
            if (servidor->isListening())
                servidor->close();
        }
    } catch (...) {
        // Closing is best effort: the station is stopping.
    }
}

// Stores the settings as the numbers of the QSerialPort enumerations, the form
// CarregarConfiguracaoPorta expects: 8 data bits, no parity and one stop bit become DataBits=8,
// Parity=0, StopBits=1. These are not the TParidadePeriferico values: even parity is 2 here, but
// ppPar is 1.
void GravarConfiguracaoPorta(QObject* componente, const QString& diretorio,
                             const QString& arquivo) noexcept {
    try {
        auto* porta = qobject_cast<QSerialPort*>(componente);
        if (!porta)
            return;
        QSettings ini(caminhoConfiguracao(diretorio, arquivo), QSettings::IniFormat);
        ini.beginGroup(kGrupo);
        ini.setValue(QStringLiteral("Port"), porta->portName());
        ini.setValue(QStringLiteral("BaudRate"), porta->baudRate());
        ini.setValue(QStringLiteral("DataBits"), static_cast<int>(porta->dataBits()));
        ini.setValue(QStringLiteral("StopBits"), static_cast<int>(porta->stopBits()));
        ini.setValue(QStringLiteral("Parity"), static_cast<int>(porta->parity()));
        ini.setValue(QStringLiteral("FlowControl"), static_cast<int>(porta->flowControl()));
        ini.endGroup();
        // Writes the file now; otherwise that would wait for the destructor and status could not
        // yet show a failed write.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            qCWarning(lcSerial) << "PORT.INI not written:" << ini.fileName();
    } catch (...) {
        // The stored settings are a convenience; a port closes without them.
    }
}

// Applies stored settings without opening the port. True means that a port name was found, not
// that every setting was usable: a missing or unknown one leaves the port's present value.
bool CarregarConfiguracaoPorta(QSerialPort& porta, const QString& diretorio,
                               const QString& arquivo) {
    const QString caminho = caminhoConfiguracao(diretorio, arquivo);
    if (!QFile::exists(caminho))
        return false;
    QSettings ini(caminho, QSettings::IniFormat);
    ini.beginGroup(kGrupo);
    const QString nome = ini.value(QStringLiteral("Port")).toString();
    // Checked before the first setter, so a false result means the port was not changed.
    if (nome.isEmpty())
        return false;
    porta.setPortName(nome);
    bool ok = false;
    const qint32 taxa = ini.value(QStringLiteral("BaudRate")).toInt(&ok);
    // Zero, negative and unreadable rates are passed over, and the port keeps its own.
    if (ok && taxa > 0)
        porta.setBaudRate(taxa);
    using P = QSerialPort;
    if (auto v = enumeracao(ini.value(QStringLiteral("DataBits")),
                            {P::Data5, P::Data6, P::Data7, P::Data8}))
        porta.setDataBits(*v);
    if (auto v = enumeracao(ini.value(QStringLiteral("StopBits")),
                            {P::OneStop, P::OneAndHalfStop, P::TwoStop}))
        porta.setStopBits(*v);
    if (auto v =
            enumeracao(ini.value(QStringLiteral("Parity")),
                       {P::NoParity, P::EvenParity, P::OddParity, P::SpaceParity, P::MarkParity}))
        porta.setParity(*v);
    if (auto v = enumeracao(ini.value(QStringLiteral("FlowControl")),
                            {P::NoFlowControl, P::HardwareControl, P::SoftwareControl}))
        porta.setFlowControl(*v);
    return true;
}

} // namespace zenta::peripherals
