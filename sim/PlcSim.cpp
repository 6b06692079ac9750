// zenta-sim-plc: the PLC of an Asuan line, as a Modbus TCP server, playing the handshake the
// README's "Asuan lines: the PLC handshake" describes. It takes box strings (one line of the
// file or of standard input each), waits until the station raises its ready register, puts the
// string's character codes in the 32 data registers (0 in the unused ones), raises the
// data-ready register and waits until the station clears it; then it prints the hand-over and
// takes the next box. All three are holding registers.
//
// Each line it prints starts with the time in microseconds since 1970, so that a reader can
// tell when a box was presented.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <modbus.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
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

// The character codes of a box line: "\0" stands for a code 0 (a gap in the PLC's data).
std::vector<uint16_t> codigos(const std::string& caixa) {
    std::vector<uint16_t> c;
    for (std::size_t i = 0; i < caixa.size(); ++i) {
        if (caixa[i] == '\\' && i + 1 < caixa.size() && caixa[i + 1] == '0') {
            c.push_back(0);
            ++i;
        } else {
            c.push_back(static_cast<uint8_t>(caixa[i]));
        }
    }
    return c;
}

// A TCP socket bound to host:port (port 0: any free one), not listening yet; -1 on failure.
// SO_REUSEPORT lets a second socket of this process hold the port while the first is closed,
// so that a dropped PLC comes back on its port without another program taking it meanwhile.
int vinculado(const std::string& host, int porta) {
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    dica.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* enderecos = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(porta).c_str(), &dica, &enderecos) != 0)
        return -1;
    int s = -1;
    for (addrinfo* a = enderecos; a && s < 0; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        const int sim = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
        setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &sim, sizeof(sim));
        if (bind(s, a->ai_addr, a->ai_addrlen) != 0) {
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(enderecos);
    return s;
}

int portaDe(int s) {
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof(endereco);
    if (getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        return 0;
    return ntohs(endereco.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6*>(&endereco)->sin6_port
                     : reinterpret_cast<const sockaddr_in*>(&endereco)->sin_port);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Asuan PLC simulator: hands box strings to the station over Modbus TCP, as the\n"
        "README's \"Asuan lines: the PLC handshake\" describes.\n"
        "\n"
        "Registers (holding registers, 0-based addresses: HR10 is the one tools counting\n"
        "from 1 call 40011): station ready (--ready-register), data ready\n"
        "(--data-ready-register) and the 32 data registers (--data-register and the 31\n"
        "after it), one character code per register, 0 after the last character. The\n"
        "station reads with function 03 and writes with function 06, one register per\n"
        "request.\n"
        "\n"
        "The handshake, as a timeline:\n"
        "  1. station: writes station ready = 1 when it starts and again after each box.\n"
        "  2. PLC: with station ready = 1 and a box to hand over, writes the 32 data\n"
        "     registers first, then data ready = 1.\n"
        "  3. station: polls data ready (every 20 ms); on 1 it reads the 32 data registers,\n"
        "     twice, and takes the box when both passes agree. A read that fails leaves\n"
        "     data ready at 1, and the box is read again.\n"
        "  4. station: box taken: writes station ready = 0, then data ready = 0.\n"
        "  5. PLC: on data ready = 0 the box is taken: only now may it change the data\n"
        "     registers and move the box on.\n"
        "  6. station: registers the box, prints its label, then step 1 again.\n"
        "A write that fails is tried once more on a new connection; the station keeps\n"
        "writing what the PLC did not take, every second, until it does. When the station\n"
        "stops it writes station ready = 0 before it lets go of the connection.\n"
        "\n"
        "In a box line, \\0 stands for a character code 0 (a gap: an invalid box)."));
    parser.addHelpOption();
    auto opcao = [&](const char* nome, const char* descricao, const char* valor,
                     const char* padrao) {
        QCommandLineOption o(QString::fromLatin1(nome), QString::fromLatin1(descricao),
                             QString::fromLatin1(valor), QString::fromLatin1(padrao));
        parser.addOption(o);
        return o;
    };
    const auto host = opcao("host", "Address to listen on.", "HOST", "127.0.0.1");
    const auto port =
        opcao("port", "Port to listen on (0: any free one; the port is printed).", "PORT", "");
    const auto file = opcao("file", "Box strings, one per line (default: stdin).", "FILE", "");
    const auto dsr = opcao("ready-register", "The station ready register.", "N", "10");
    const auto dtr = opcao("data-ready-register", "The data ready register.", "N", "11");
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
    const auto failRead = opcao("fail-read",
                                "Answer the Nth read of a data register (counted from the "
                                "start, all boxes) with a Modbus exception: a read that fails "
                                "mid-box.",
                                "N", "0");
    const auto failReads = opcao("fail-reads",
                                 "With --fail-read, how many data reads from the Nth on are "
                                 "refused (a PLC whose data cannot be read).",
                                 "COUNT", "1");
    const auto refuseWrite = opcao("refuse-write",
                                   "Answer the Nth write to the data ready register with a "
                                   "Modbus exception: a lost acknowledgement.",
                                   "N", "0");
    const auto refuseFor = opcao("refuse-for",
                                 "With --refuse-write, keep refusing the writes to data ready "
                                 "this long after the first one refused, ms (0: that one only).",
                                 "MS", "0");
    const auto away = opcao("away",
                            "Refuse connections this long before listening, ms: a PLC off "
                            "the network when the station starts.",
                            "MS", "0");
    const QCommandLineOption mute(QStringLiteral("mute"),
                                  QStringLiteral("Accept connections, never answer."));
    const QCommandLineOption exitWhenDone(
        QStringLiteral("exit-when-done"),
        QStringLiteral("Exit after the last hand-over (default: keep serving)."));
    parser.addOption(mute);
    parser.addOption(exitWhenDone);
    parser.process(app);

    bool portaDada = false;
    int porta = parser.value(port).toInt(&portaDada);
    if (!portaDada || porta < 0 || porta > 65535) {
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
    const int leituraQueFalha = parser.value(failRead).toInt();
    const int leiturasQueFalham = std::max(1, parser.value(failReads).toInt());
    const int escritaRecusada = parser.value(refuseWrite).toInt();
    const auto recusaPor = std::chrono::milliseconds(parser.value(refuseFor).toInt());
    const int ausente = parser.value(away).toInt();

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
    // The socket is ours: libmodbus only reads requests from and answers on its connections.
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
    auto naoOuve = [&](const char* oque) {
        std::fprintf(stderr, "zenta-sim-plc: cannot %s on %s:%d: %s\n", oque, endereco.c_str(),
                     porta, std::strerror(errno));
        std::exit(1);
    };
    // Bound before it listens: while away or dropped, connections are refused, and the port
    // stays this PLC's.
    int servidor = vinculado(endereco, porta);
    if (servidor < 0)
        naoOuve("bind");
    porta = portaDe(servidor);
    const std::string ondeOuve = endereco + ':' + std::to_string(porta);
    auto ouve = [&](int s) {
        if (listen(s, 8) != 0)
            naoOuve("listen");
    };
    if (ausente > 0) {
        diz("away for " + std::to_string(ausente) + " ms on " + ondeOuve);
        std::this_thread::sleep_for(std::chrono::milliseconds(ausente));
    }
    ouve(servidor);
    diz("listening on " + ondeOuve);

    std::vector<int> clientes;
    enum class Estado { AguardaPronto, Apresentada, DeixadaNoLugar } estado = Estado::AguardaPronto;
    std::string caixa;
    int numero = 0;
    bool caiu = false;
    uint16_t prontoVisto = 0;
    auto limite = std::chrono::steady_clock::now();
    std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
    const int cabecalho = modbus_get_header_length(ctx);
    int leiturasDeDados = 0;
    int escritasDeDataReady = 0;
    std::optional<std::chrono::steady_clock::time_point> recusaDesde;

    auto apresenta = [&] {
        const std::vector<uint16_t> c = codigos(caixa);
        for (int k = 0; k < kRegistrosDados; ++k)
            reg[regBase + k] = k < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(k)] : 0;
        reg[regDados] = 1;
    };
    // A request answered with an exception instead of being served.
    auto falha = [&](int funcao, int inicio) {
        if (funcao == MODBUS_FC_READ_HOLDING_REGISTERS && inicio >= regBase &&
            inicio < regBase + kRegistrosDados) {
            ++leiturasDeDados;
            if (leituraQueFalha > 0 && leiturasDeDados >= leituraQueFalha &&
                leiturasDeDados < leituraQueFalha + leiturasQueFalham) {
                diz("read " + std::to_string(leiturasDeDados) + " of the data refused");
                return true;
            }
        }
        if ((funcao == MODBUS_FC_WRITE_SINGLE_REGISTER ||
             funcao == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) &&
            inicio == regDados && escritaRecusada > 0) {
            ++escritasDeDataReady;
            const auto agora = std::chrono::steady_clock::now();
            if (escritasDeDataReady == escritaRecusada)
                recusaDesde = agora;
            if (recusaDesde &&
                (escritasDeDataReady == escritaRecusada || agora - *recusaDesde < recusaPor)) {
                diz("write " + std::to_string(escritasDeDataReady) + " of data-ready refused");
                return true;
            }
        }
        return false;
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
                const int guarda = vinculado(endereco, porta);
                if (guarda < 0)
                    naoOuve("hold the port");
                for (int outro : clientes)
                    close(outro);
                clientes.clear();
                close(servidor);
                diz("dropped the connection during box " + std::to_string(numero));
                std::this_thread::sleep_for(std::chrono::milliseconds(fora));
                servidor = guarda;
                ouve(servidor);
                diz("listening again");
                break;
            }
            if (parser.isSet(mute)) {
                ++i;
                continue;
            }
            if (atraso > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
            if (falha(funcao, inicio))
                modbus_reply_exception(ctx, pedido.data(),
                                       MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
            else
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
