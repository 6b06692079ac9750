// zenta-sim-plc: the PLC of an Asuan line, as a Modbus TCP server. It takes box strings (one
// line of the file or of standard input each), waits until the station raises its ready
// register, puts the string's character codes in the 32 data registers (0 in the unused ones),
// raises the data-ready register and waits until the station clears it; then it prints the
// hand-over and takes the next box. All three are holding registers.
//
// Each line it prints starts with the time in microseconds since 1970, so that a reader can
// tell when a box was presented.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <modbus.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRegistrosDados = 32;

long long agoraUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void diz(const std::string& linha) {
    std::printf("%lld %s\n", agoraUs(), linha.c_str());
    std::fflush(stdout);
}

// The boxes still to present: the whole file, or the lines of standard input as they come.
class Caixas {
public:
    void poe(const std::string& caixa) {
        std::lock_guard lock(m_mutex);
        m_fila.push_back(caixa);
    }
    void fim() { m_fim = true; }
    bool tira(std::string& caixa) {
        std::lock_guard lock(m_mutex);
        if (m_fila.empty())
            return false;
        caixa = m_fila.front();
        m_fila.pop_front();
        return true;
    }
    bool acabou() {
        std::lock_guard lock(m_mutex);
        return m_fim && m_fila.empty();
    }

private:
    std::mutex m_mutex;
    std::deque<std::string> m_fila;
    std::atomic<bool> m_fim{false};
};

std::string semBrancosNasPontas(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Asuan PLC simulator: hands box strings to the station over Modbus TCP."));
    parser.addHelpOption();
    auto opcao = [&](const char* nome, const char* descricao, const char* valor,
                     const char* padrao) {
        QCommandLineOption o(QString::fromLatin1(nome), QString::fromLatin1(descricao),
                             QString::fromLatin1(valor), QString::fromLatin1(padrao));
        parser.addOption(o);
        return o;
    };
    const auto host = opcao("host", "Address to listen on.", "HOST", "127.0.0.1");
    const auto port = opcao("port", "Port to listen on.", "PORT", "");
    const auto file = opcao("file", "Box strings, one per line (default: stdin).", "FILE", "");
    const auto dsr = opcao("ready-register", "Station-ready register.", "N", "10");
    const auto dtr = opcao("data-ready-register", "Data-ready register.", "N", "11");
    const auto data = opcao("data-register", "First of the 32 data registers.", "N", "100");
    const auto delay = opcao("delay", "Answer each request this late, ms (a slow PLC).", "MS", "0");
    const auto leave = opcao("leave-box",
                             "After the station clears data-ready, raise it again with the same "
                             "box for this long, ms (a PLC that has not moved the box yet).",
                             "MS", "0");
    const auto drop = opcao("drop-at",
                            "Drop every connection and stop listening while the station reads "
                            "the second half of box N.",
                            "N", "0");
    const auto down = opcao("down", "How long a dropped PLC stays away, ms.", "MS", "1000");
    const QCommandLineOption mute(QStringLiteral("mute"),
                                  QStringLiteral("Accept connections, never answer."));
    const QCommandLineOption exitWhenDone(
        QStringLiteral("exit-when-done"),
        QStringLiteral("Exit after the last hand-over (default: keep serving)."));
    parser.addOption(mute);
    parser.addOption(exitWhenDone);
    parser.process(app);

    const int porta = parser.value(port).toInt();
    if (porta <= 0 || porta > 65535) {
        std::fprintf(stderr, "zenta-sim-plc: --port is required\n");
        return 2;
    }
    const int regPronto = parser.value(dsr).toInt();
    const int regDados = parser.value(dtr).toInt();
    const int regBase = parser.value(data).toInt();
    const int atraso = parser.value(delay).toInt();
    const int deixa = parser.value(leave).toInt();
    const int caixaQueCai = parser.value(drop).toInt();
    const int fora = parser.value(down).toInt();

    Caixas caixas;
    std::thread leitor;
    if (parser.isSet(file)) {
        QFile f(parser.value(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "zenta-sim-plc: cannot read %s\n", qPrintable(f.fileName()));
            return 2;
        }
        while (!f.atEnd()) {
            const std::string linha = semBrancosNasPontas(f.readLine().toStdString());
            if (!linha.empty())
                caixas.poe(linha);
        }
        caixas.fim();
    } else {
        leitor = std::thread([&caixas] {
            std::string linha;
            while (std::getline(std::cin, linha)) {
                linha = semBrancosNasPontas(linha);
                if (!linha.empty())
                    caixas.poe(linha);
            }
            caixas.fim();
        });
        leitor.detach();
    }

    const std::string endereco = parser.value(host).toStdString();
    modbus_t* ctx = modbus_new_tcp(endereco.c_str(), porta);
    // The line's handshake uses holding registers only; a few coils, discrete inputs and input
    // registers (all 0 until written) let a client's other item kinds be tried. Beyond them
    // the PLC answers with an exception.
    modbus_mapping_t* mapa = modbus_mapping_new(100, 100, 65536, 100);
    if (!ctx || !mapa) {
        std::fprintf(stderr, "zenta-sim-plc: %s\n", modbus_strerror(errno));
        return 1;
    }
    uint16_t* reg = mapa->tab_registers;
    auto ouve = [&] {
        const int s = modbus_tcp_listen(ctx, 8);
        if (s < 0) {
            std::fprintf(stderr, "zenta-sim-plc: cannot listen on %s:%d: %s\n", endereco.c_str(),
                         porta, modbus_strerror(errno));
            std::exit(1);
        }
        return s;
    };
    int servidor = ouve();
    diz("listening on " + endereco + ':' + std::to_string(porta));

    std::vector<int> clientes;
    enum class Estado { AguardaPronto, Apresentada, DeixadaNoLugar } estado = Estado::AguardaPronto;
    std::string caixa;
    int numero = 0;
    bool caiu = false;
    uint16_t prontoVisto = 0;
    auto limite = std::chrono::steady_clock::now();
    std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
    const int cabecalho = modbus_get_header_length(ctx);

    auto apresenta = [&] {
        for (int k = 0; k < kRegistrosDados; ++k)
            reg[regBase + k] = k < static_cast<int>(caixa.size())
                                   ? static_cast<uint8_t>(caixa[static_cast<std::size_t>(k)])
                                   : 0;
        reg[regDados] = 1;
    };
    auto limpa = [&] {
        for (int k = 0; k < kRegistrosDados; ++k)
            reg[regBase + k] = 0;
    };

    for (;;) {
        fd_set leitura;
        FD_ZERO(&leitura);
        FD_SET(servidor, &leitura);
        int maior = servidor;
        for (int c : clientes) {
            FD_SET(c, &leitura);
            maior = std::max(maior, c);
        }
        timeval espera{0, 5000};
        if (select(maior + 1, &leitura, nullptr, nullptr, &espera) < 0)
            continue;
        if (FD_ISSET(servidor, &leitura)) {
            const int c = accept(servidor, nullptr, nullptr);
            if (c >= 0)
                clientes.push_back(c);
        }
        for (std::size_t i = 0; i < clientes.size() && servidor >= 0;) {
            const int c = clientes[i];
            if (!FD_ISSET(c, &leitura)) {
                ++i;
                continue;
            }
            modbus_set_socket(ctx, c);
            const int n = modbus_receive(ctx, pedido.data());
            if (n <= 0) {
                if (n < 0) {
                    close(c);
                    clientes.erase(clientes.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                ++i;
                continue;
            }
            const int funcao = pedido[static_cast<std::size_t>(cabecalho)];
            const int inicio = (pedido[static_cast<std::size_t>(cabecalho) + 1] << 8) |
                               pedido[static_cast<std::size_t>(cabecalho) + 2];
            if (!caiu && numero == caixaQueCai && estado == Estado::Apresentada &&
                funcao == MODBUS_FC_READ_HOLDING_REGISTERS &&
                inicio >= regBase + kRegistrosDados / 2 && inicio < regBase + kRegistrosDados) {
                caiu = true;
                for (int outro : clientes)
                    close(outro);
                clientes.clear();
                close(servidor);
                diz("dropped the connection during box " + std::to_string(numero));
                std::this_thread::sleep_for(std::chrono::milliseconds(fora));
                servidor = ouve();
                diz("listening again");
                break;
            }
            if (parser.isSet(mute)) {
                ++i;
                continue;
            }
            if (atraso > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
            modbus_reply(ctx, pedido.data(), n, mapa);
            ++i;
        }

        if (reg[regPronto] != prontoVisto) {
            prontoVisto = reg[regPronto];
            diz("ready register = " + std::to_string(prontoVisto));
        }
        switch (estado) {
        case Estado::AguardaPronto:
            if (reg[regPronto] == 1 && caixas.tira(caixa)) {
                ++numero;
                apresenta();
                estado = Estado::Apresentada;
                diz("box " + std::to_string(numero) + " presented: " + caixa);
            } else if (caixas.acabou() && parser.isSet(exitWhenDone)) {
                return 0;
            }
            break;
        case Estado::Apresentada:
            if (reg[regDados] == 0) {
                diz("hand-over " + std::to_string(numero) + ": " + caixa);
                if (deixa > 0) {
                    reg[regDados] = 1;
                    estado = Estado::DeixadaNoLugar;
                    limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(deixa);
                    diz("box " + std::to_string(numero) + " left in place");
                } else {
                    limpa();
                    estado = Estado::AguardaPronto;
                }
            }
            break;
        case Estado::DeixadaNoLugar:
            if (reg[regDados] == 0)
                diz("box " + std::to_string(numero) + " taken twice: " + caixa);
            if (reg[regDados] == 0 || std::chrono::steady_clock::now() >= limite) {
                if (reg[regDados] != 0)
                    diz("box " + std::to_string(numero) + " withdrawn");
                reg[regDados] = 0;
                limpa();
                estado = Estado::AguardaPronto;
            }
            break;
        }
    }
}
