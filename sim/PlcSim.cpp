// zenta-sim-plc: the PLC of an Asuan line, as a Modbus TCP server, playing the handshake the
// README's "Asuan lines: the PLC handshake" describes. It takes box strings (one line of the
// file or of standard input each), waits until the station raises its ready register, puts the
// string's character codes in the 32 data registers (0 in the unused ones), raises the
// data-ready register and waits until the station clears it; then it prints the hand-over and
// takes the next box. All three are holding registers.
//
// Each line it prints starts with the time in microseconds since 1970, so that a reader can
// tell when a box was presented.
//
// It can also misbehave as real PLCs do: restart under a live link (every register to 0),
// refuse chosen addresses with a Modbus exception, withdraw a box while the station reads it,
// answer only once per scan; and it can print every write it is sent, in order.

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
#include <map>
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

// Presenting and clearing a box both write all of these registers, so no character of an earlier,
// longer box is left behind.
constexpr int kRegistrosDados = 32;

// Wall-clock time, which a reader can compare with the times of other programs. The pauses and
// deadlines in main use steady_clock instead, so that setting the system clock does not stretch
// them.
long long agoraUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Flushed line by line, because a pipe would otherwise hold the text back and a reader would see
// events late.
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
    // A box presented and not handed over goes first again (a PLC restarted under it).
    void devolve(const std::string& caixa) {
        std::lock_guard lock(m_mutex);
        m_fila.push_front(caixa);
    }
    // To be called after the last poe. The flag is atomic because it is set without taking the
    // mutex, possibly from the reader thread.
    void fim() { m_fim = true; }
    // Does not wait: false means that nothing is queued right now, not that the input has ended.
    // The main loop asks again on its next round, since blocking here would stop it from answering
    // the station.
    bool tira(std::string& caixa) {
        std::lock_guard lock(m_mutex);
        if (m_fila.empty())
            return false;
        caixa = m_fila.front();
        m_fila.pop_front();
        return true;
    }
    // Both parts are needed: an empty queue may still be filled from standard input, and an ended
    // input may still have boxes queued. A box put back by devolve makes this false again.
    bool acabou() {
        std::lock_guard lock(m_mutex);
        return m_fim && m_fila.empty();
    }

private:
    std::mutex m_mutex;
    std::deque<std::string> m_fila;
    std::atomic<bool> m_fim{false};
};

// Only the end is trimmed; leading spaces belong to the box. A line of nothing but spaces becomes
// empty, and the readers then skip it.
std::string semBrancosNasPontas(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The character codes of a box line: "\0" stands for a code 0 (a gap in the PLC's data) and
// "\uXXXX" for a register holding 0xXXXX (two characters packed in one register).
std::vector<uint16_t> codigos(const std::string& caixa) {
    std::vector<uint16_t> c;
    for (std::size_t i = 0; i < caixa.size(); ++i) {
        if (caixa[i] == '\\' && i + 1 < caixa.size() && caixa[i + 1] == '0') {
            c.push_back(0);
            ++i;
        } else if (caixa[i] == '\\' && i + 5 < caixa.size() && caixa[i + 1] == 'u') {
            c.push_back(static_cast<uint16_t>(std::stoul(caixa.substr(i + 2, 4), nullptr, 16)));
            i += 5;
        } else {
            // Through uint8_t because char may be signed: the byte 0xE9 must give 233, not 0xFFE9.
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
    // A host name can resolve to several addresses; they are tried in order until one binds. After
    // a failed bind s goes back to -1, which keeps the loop going and is also the result when none
    // works.
    for (addrinfo* a = enderecos; a && s < 0; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        const int sim = 1;
        // Both options have to be set before bind. For two sockets to share the port, each of them
        // needs SO_REUSEPORT, the first one included.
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

// Asks the system which port the socket got, in host byte order. This is how the number is learned
// when port 0 was requested.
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

// Apart from a thread that reads standard input, everything runs in one loop: receive requests,
// answer them from the register table, then look at what the station wrote and move the box's
// state on. As answers and state changes share a thread, the station cannot see a half-written
// box, and the registers need no lock.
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
        "after it), one character code (1 to 255) per register, 0 after the last\n"
        "character. The station reads the 32 data registers in one request (function 03)\n"
        "and writes with function 06, one register per request.\n"
        "\n"
        "The handshake, as a timeline:\n"
        "  1. station: writes station ready = 1 when it starts and after each box, and\n"
        "     while it waits reads it back every second and writes 1 again if it is 0.\n"
        "  2. PLC: with station ready = 1 and a box to hand over, writes the 32 data\n"
        "     registers first, then data ready = 1.\n"
        "  3. station: polls data ready (every 20 ms); on 1 it reads the 32 data registers\n"
        "     in one request, then data ready again, and takes the box when it is still 1.\n"
        "     A read that fails leaves data ready at 1, and the box is read again.\n"
        "  4. station: box taken: writes station ready = 0, then data ready = 0. Every\n"
        "     box is taken: the same text again, an empty or invalid box too.\n"
        "  5. PLC: on data ready = 0 the box is taken: only now may it change the data\n"
        "     registers and move the box on.\n"
        "  6. station: registers the box, prints its label, then step 1 again.\n"
        "A write that fails is tried once more on a new connection; the station keeps\n"
        "writing what the PLC did not take, every second, until it does. When the station\n"
        "stops it writes station ready = 0 before it lets go of the connection.\n"
        "\n"
        "In a box line, \\0 stands for a character code 0 (a gap: an invalid box), and\n"
        "\\u1234 for a register holding the value 0x1234 (two characters in one register).\n"
        "The same line twice in the file presents the same box text twice."));
    parser.addHelpOption();
    // Registers the option and returns it, so that its value can be looked up later through the
    // same object instead of by repeating the name.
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
                            "Drop every connection and stop listening when the station reads "
                            "the data of box N (the read is not answered).",
                            "N", "0");
    const auto down = opcao("down", "How long a dropped PLC stays away, ms.", "MS", "1000");
    const auto failRead =
        opcao("fail-read",
              "Answer the Nth read of the data registers of a box shown (counted "
              "from the start, all boxes) with Modbus exception 4: a read that fails "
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
    const auto restartAfter = opcao("restart-after",
                                    "After hand-over N, once station ready is 1 again, restart: "
                                    "every register to 0, the links kept (a warm restart or a "
                                    "program download).",
                                    "N", "0");
    const auto restartAtRead = opcao("restart-at-read",
                                     "Restart (every register to 0, the links kept) right after "
                                     "the Nth read of the data registers; the box shown is "
                                     "presented again once station ready is 1.",
                                     "N", "0");
    const auto exceptionAt = opcao("exception",
                                   "Answer every request touching these holding registers with "
                                   "a Modbus exception: ADDR:CODE[,ADDR:CODE...] (code 2 is "
                                   "Illegal Data Address).",
                                   "LIST", "");
    const auto replaceAt = opcao("replace-at",
                                 "Right after answering the Nth read of the data registers, "
                                 "withdraw the box (data ready = 0, data 0) and present the next "
                                 "one after --replace-pause.",
                                 "N", "0");
    const auto replacePause = opcao(
        "replace-pause", "With --replace-at, the pause before the next box, ms.", "MS", "300");
    const auto scan = opcao("scan",
                            "Answer requests only at the end of each scan of this many ms, as "
                            "a PLC that serves its communication once per scan (0: at once).",
                            "MS", "0");
    const QCommandLineOption logWrites(QStringLiteral("log-writes"),
                                       QStringLiteral("Print every write request, in order "
                                                      "(\"write HR10 = 1\")."));
    parser.addOption(logWrites);
    const QCommandLineOption mute(QStringLiteral("mute"),
                                  QStringLiteral("Accept connections, never answer."));
    const QCommandLineOption exitWhenDone(
        QStringLiteral("exit-when-done"),
        QStringLiteral("Exit after the last hand-over (default: keep serving)."));
    parser.addOption(mute);
    parser.addOption(exitWhenDone);
    parser.process(app);

    // The option's default is empty text, so toInt fails when --port is not given. An explicit 0
    // passes and asks for any free port.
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
    // A count below 1 is raised to 1, so --fail-read on its own refuses one read.
    const int leiturasQueFalham = std::max(1, parser.value(failReads).toInt());
    const int escritaRecusada = parser.value(refuseWrite).toInt();
    const auto recusaPor = std::chrono::milliseconds(parser.value(refuseFor).toInt());
    const int ausente = parser.value(away).toInt();
    const int reiniciaApos = parser.value(restartAfter).toInt();
    const int reiniciaNaLeitura = parser.value(restartAtRead).toInt();
    const int substituiNaLeitura = parser.value(replaceAt).toInt();
    const auto pausaSubstituicao = std::chrono::milliseconds(parser.value(replacePause).toInt());
    const auto varredura = std::chrono::milliseconds(parser.value(scan).toInt());
    const bool mostraEscritas = parser.isSet(logWrites);
    std::map<int, int> excecoes; // register -> exception code
    for (const QString& par :
         parser.value(exceptionAt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList partes = par.split(QLatin1Char(':'));
        bool okEndereco = false, okCodigo = false;
        const int e = partes.value(0).toInt(&okEndereco);
        const int c = partes.value(1).toInt(&okCodigo);
        // value() gives an empty string for a missing part, which then fails as a number; the size
        // test also turns down extra parts such as 5:2:1. If an address is listed twice, the last
        // code holds.
        if (partes.size() != 2 || !okEndereco || !okCodigo || c < 1 || c > 255) {
            std::fprintf(stderr, "zenta-sim-plc: --exception wants ADDR:CODE, not %s\n",
                         qPrintable(par));
            return 2;
        }
        excecoes[e] = c;
    }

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
        // The file is complete before the PLC starts to listen, so the end can be marked at once.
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
        // Detached rather than joined, because getline can block for as long as standard input
        // stays open.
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
    // The mapping starts at address 0, so a register's address is its index here. modbus_reply
    // stores the station's writes in this same table, and that is how the loop below notices them.
    uint16_t* reg = mapa->tab_registers;
    // Ends the program and does not return, so the code after a call may rely on a valid socket.
    // It prints errno, so it has to be called right after the failure.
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
    // From here on porta is the real number even if 0 was asked for, so a dropped PLC comes back
    // on the same port.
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
    // AguardaPronto turns into Apresentada once the station is ready and a box is queued. A
    // hand-over leads back to AguardaPronto, or with --leave-box through DeixadaNoLugar first.
    // --replace-at goes from Apresentada through Retirada, and a restart goes directly to
    // AguardaPronto.
    enum class Estado {
        AguardaPronto,
        Apresentada,
        DeixadaNoLugar,
        Retirada
    } estado = Estado::AguardaPronto;
    std::string caixa;
    // Number of the box shown, from 1. It is stepped back when a restart puts the box in the queue
    // again, so the same box is presented under the same number.
    int numero = 0;
    // Set by the first drop, so that --drop-at acts once although the same box is shown again
    // afterwards.
    bool caiu = false;
    // The ready value last reported, so that the log has a line per change seen and not per round.
    uint16_t prontoVisto = 0;
    // Deadline of the current pause. It has a meaning just in DeixadaNoLugar and Retirada, which
    // both set it on entry.
    auto limite = std::chrono::steady_clock::now();
    const int cabecalho = modbus_get_header_length(ctx);
    // Counts over all boxes, but only reads made while a box is shown. --fail-read,
    // --restart-at-read and --replace-at all use this number.
    int leiturasDeDados = 0;
    int escritasDeDataReady = 0;
    // Finished hand-overs. Unlike numero, this is not stepped back by a restart, and a box
    // withdrawn unread does not count.
    int entregues = 0;
    bool reiniciou = false;
    // Time of the first refused write to data ready; empty until then, which keeps --refuse-for
    // from acting early.
    std::optional<std::chrono::steady_clock::time_point> recusaDesde;
    // Requests received and not answered yet (with --scan: until the scan ends).
    struct Pedido {
        // The socket the answer goes to. When a client closes, its requests leave the queue,
        // because the system may give the same descriptor number to a later client.
        int cliente;
        std::vector<uint8_t> bytes;
        // Length of the request received; the buffer above is allocated at the largest size a
        // request can have.
        int tamanho;
    };
    std::deque<Pedido> pendentes;
    auto proximaVarredura = std::chrono::steady_clock::now() + varredura;

    // For the box AB the data registers become 65, 66 and thirty zeros, and then data ready is
    // raised. Codes past the 32nd are left out.
    auto apresenta = [&] {
        const std::vector<uint16_t> c = codigos(caixa);
        for (int k = 0; k < kRegistrosDados; ++k)
            reg[regBase + k] = k < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(k)] : 0;
        reg[regDados] = 1;
    };
    auto limpa = [&] {
        for (int k = 0; k < kRegistrosDados; ++k)
            reg[regBase + k] = 0;
    };
    // A warm restart: the PLC's memory to 0, the links kept.
    auto reinicia = [&](const std::string& quando) {
        // prontoVisto is cleared along with the register, so the PLC's own zeroing is not logged
        // as a change by the station. As station ready is now 0, no box is presented until the
        // station writes 1 again.
        limpa();
        reg[regPronto] = 0;
        reg[regDados] = 0;
        prontoVisto = 0;
        estado = Estado::AguardaPronto;
        reiniciou = true;
        diz("restarted " + quando + ": registers zeroed");
    };
    // Looks at the start address alone: with the default base, 100 to 131 count. Reads of input
    // registers at these addresses count as well.
    auto ehLeituraDeDados = [&](int funcao, int inicio) {
        return (funcao == MODBUS_FC_READ_HOLDING_REGISTERS ||
                funcao == MODBUS_FC_READ_INPUT_REGISTERS) &&
               inicio >= regBase && inicio < regBase + kRegistrosDados;
    };
    // The exception a request gets instead of being served; 0 when it is served.
    auto excecaoDe = [&](int funcao, int inicio, int quantidade, bool leituraDaCaixa) {
        // Matches when any register of the request is listed: a read of 32 from 100 touches 110.
        // The map is ordered, so the lowest listed address decides the code. This comes ahead of
        // the refusals below, so a write answered here is not counted as a data-ready write.
        for (const auto& [registrador, codigo] : excecoes)
            if (registrador >= inicio && registrador < inicio + std::max(1, quantidade)) {
                diz("exception " + std::to_string(codigo) + " for register " +
                    std::to_string(registrador));
                return codigo;
            }
        // With --fail-read 3 and --fail-reads 2, reads 3 and 4 are refused and read 5 is served.
        // The current read has already been counted when this runs.
        if (leituraDaCaixa && leituraQueFalha > 0 && leiturasDeDados >= leituraQueFalha &&
            leiturasDeDados < leituraQueFalha + leiturasQueFalham) {
            diz("read " + std::to_string(leiturasDeDados) + " of the data refused");
            return static_cast<int>(MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        }
        if ((funcao == MODBUS_FC_WRITE_SINGLE_REGISTER ||
             funcao == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) &&
            inicio == regDados && escritaRecusada > 0) {
            ++escritasDeDataReady;
            const auto agora = std::chrono::steady_clock::now();
            if (escritasDeDataReady == escritaRecusada)
                recusaDesde = agora;
            // With --refuse-write 2 and --refuse-for 500, write 1 is served, write 2 is refused,
            // and so is any write in the 500 ms after it. With 0 ms the time test is false at
            // once, so the Nth write alone is refused.
            if (recusaDesde &&
                (escritasDeDataReady == escritaRecusada || agora - *recusaDesde < recusaPor)) {
                diz("write " + std::to_string(escritasDeDataReady) + " of data-ready refused");
                return static_cast<int>(MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
            }
        }
        return 0;
    };
    // Serves one request on its client's socket; false when the PLC dropped every link.
    auto atende = [&](const Pedido& p) {
        const auto h = static_cast<std::size_t>(cabecalho);
        const int funcao = p.bytes[h];
        // After the header come the function code, the address and one more field, both high byte
        // first: 0x00 0x64 is address 100. The third field is a quantity in a read, but the value
        // itself in a write of a single register.
        const int inicio = (p.bytes[h + 1] << 8) | p.bytes[h + 2];
        const int quantidade = (p.bytes[h + 3] << 8) | p.bytes[h + 4];
        // Reads of the data while a box is shown are counted (not a station's check at start).
        const bool leituraDeDados =
            ehLeituraDeDados(funcao, inicio) && estado == Estado::Apresentada;
        // Box numbers start at 1 while a box is shown, so the default of 0 does not match. Neither
        // the registers nor the state change here, so the same box is still presented when the PLC
        // comes back.
        if (!caiu && numero == caixaQueCai && leituraDeDados) {
            caiu = true;
            // The second socket is bound before the old one is closed, so the port is held
            // throughout. It does not listen yet, which makes connections fail during the pause.
            const int guarda = vinculado(endereco, porta);
            if (guarda < 0)
                naoOuve("hold the port");
            for (int outro : clientes)
                close(outro);
            clientes.clear();
            // The queued requests belong to sockets that have just been closed.
            pendentes.clear();
            close(servidor);
            diz("dropped the connection during box " + std::to_string(numero));
            std::this_thread::sleep_for(std::chrono::milliseconds(fora));
            servidor = guarda;
            ouve(servidor);
            diz("listening again");
            return false;
        }
        // The request is used up without an answer and without being counted.
        if (parser.isSet(mute))
            return true;
        // Sleeps in the one loop, so the requests of other clients and the box logic are held up
        // as well.
        if (atraso > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
        // Counted before excecaoDe is asked, because the read numbers compared there include this
        // one.
        if (leituraDeDados)
            ++leiturasDeDados;
        // In these two functions the third field is the value written, so one register is passed
        // on as the quantity instead of it.
        const bool escrita =
            funcao == MODBUS_FC_WRITE_SINGLE_REGISTER || funcao == MODBUS_FC_WRITE_SINGLE_COIL;
        // One libmodbus context serves all clients, so the socket has to be chosen again before
        // each answer.
        modbus_set_socket(ctx, p.cliente);
        if (const int e = excecaoDe(funcao, inicio, escrita ? 1 : quantidade, leituraDeDados);
            e != 0) {
            modbus_reply_exception(ctx, p.bytes.data(), static_cast<unsigned>(e));
        } else {
            // Only writes that are not refused above are printed; a refused one has its own log
            // line.
            if (mostraEscritas && escrita)
                diz(std::string(funcao == MODBUS_FC_WRITE_SINGLE_COIL ? "write CO" : "write HR") +
                    std::to_string(inicio) + " = " + std::to_string(quantidade));
            modbus_reply(ctx, p.bytes.data(), p.tamanho, mapa);
        }
        // Done after the answer: the station has received the box's text, but finds data ready at
        // 0 when it checks again. The box goes to the front of the queue and its number is given
        // back, so it returns as the same box.
        if (leituraDeDados && leiturasDeDados == reiniciaNaLeitura &&
            estado == Estado::Apresentada) {
            caixas.devolve(caixa);
            --numero;
            reinicia("at data read " + std::to_string(leiturasDeDados));
        }
        // The state is tested again because the restart just above may already have taken the box
        // away on this same read.
        if (leituraDeDados && leiturasDeDados == substituiNaLeitura &&
            estado == Estado::Apresentada) {
            // The box is not put back in the queue, so the next one presented is the following
            // line of the input.
            reg[regDados] = 0;
            limpa();
            estado = Estado::Retirada;
            limite = std::chrono::steady_clock::now() + pausaSubstituicao;
            diz("box " + std::to_string(numero) + " withdrawn at data read " +
                std::to_string(leiturasDeDados));
        }
        return true;
    };

    for (;;) {
        fd_set leitura;
        // Built anew on each round, because select overwrites the set with the sockets that are
        // ready.
        FD_ZERO(&leitura);
        FD_SET(servidor, &leitura);
        int maior = servidor;
        for (int c : clientes) {
            FD_SET(c, &leitura);
            maior = std::max(maior, c);
        }
        // Wakes at the end of the scan when one is due, else every 5 ms for the PLC's logic.
        long esperaUs = 5000;
        // Clamped at 0 because the scan's end may already have passed, and select rejects a
        // negative time.
        if (varredura.count() > 0)
            esperaUs = std::clamp<long>(
                static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      proximaVarredura - std::chrono::steady_clock::now())
                                      .count()),
                0, 5000);
        timeval espera{0, esperaUs};
        // After a failure, such as an interrupting signal, the set cannot be relied on, so the
        // round starts over.
        if (select(maior + 1, &leitura, nullptr, nullptr, &espera) < 0)
            continue;
        if (FD_ISSET(servidor, &leitura)) {
            const int c = accept(servidor, nullptr, nullptr);
            if (c >= 0)
                clientes.push_back(c);
        }
        // The index moves on only for a client that stays; erasing one brings the next client to
        // the same position. A client accepted just above was not in the set, so its first request
        // is read on a later round.
        for (std::size_t i = 0; i < clientes.size();) {
            const int c = clientes[i];
            if (!FD_ISSET(c, &leitura)) {
                ++i;
                continue;
            }
            modbus_set_socket(ctx, c);
            Pedido p{c, std::vector<uint8_t>(MODBUS_TCP_MAX_ADU_LENGTH), 0};
            p.tamanho = modbus_receive(ctx, p.bytes.data());
            // A negative length means that the client closed the link or it broke. Its waiting
            // requests go too, so that no answer is sent to a closed or reused descriptor.
            if (p.tamanho < 0) {
                close(c);
                clientes.erase(clientes.begin() + static_cast<std::ptrdiff_t>(i));
                std::erase_if(pendentes, [c](const Pedido& q) { return q.cliente == c; });
                continue;
            }
            if (p.tamanho > 0)
                pendentes.push_back(std::move(p));
            ++i;
        }
        // Without a scan time every request is served as it comes; with one, all that came
        // during the scan are served at its end.
        const auto agora = std::chrono::steady_clock::now();
        if (varredura.count() == 0 || agora >= proximaVarredura) {
            // Advances in whole scans, which keeps the rhythm after a delay: with a scan of 100
            // ms, a scan due at 300 and the time now 520, the next end is 600.
            if (varredura.count() > 0)
                while (proximaVarredura <= agora)
                    proximaVarredura += varredura;
            while (!pendentes.empty()) {
                // Moved out of the queue before being served, because atende empties the queue
                // when it drops the links. It returns false in that case and the loop ends.
                const Pedido p = std::move(pendentes.front());
                pendentes.pop_front();
                if (!atende(p))
                    break;
            }
        } else {
            continue; // the PLC's logic runs at the end of its scan too
        }

        // Compares the value after all requests of this round: if the station wrote 0 and then 1
        // in between, nothing is printed.
        if (reg[regPronto] != prontoVisto) {
            prontoVisto = reg[regPronto];
            diz("ready register = " + std::to_string(prontoVisto));
        }
        // Placed ahead of the switch, so the restart happens before another box is presented.
        // reiniciou limits it to one time, and a restart made by --restart-at-read uses that up as
        // well.
        if (reiniciaApos > 0 && !reiniciou && entregues >= reiniciaApos && reg[regPronto] == 1 &&
            estado == Estado::AguardaPronto)
            reinicia("after hand-over " + std::to_string(entregues));
        switch (estado) {
        case Estado::AguardaPronto:
            // The ready test comes first, because tira removes the box from the queue and must not
            // run while the station is not ready.
            if (reg[regPronto] == 1 && caixas.tira(caixa)) {
                ++numero;
                apresenta();
                estado = Estado::Apresentada;
                diz("box " + std::to_string(numero) + " presented: " + caixa);
            } else if (caixas.acabou() && parser.isSet(exitWhenDone)) {
                // Reached with no box on show, so the last one has been handed over or withdrawn.
                // Station ready need not be 1 for this.
                return 0;
            }
            break;
        case Estado::Apresentada:
            // The PLC itself set this to 1 when presenting, so 0 here means that the station has
            // acknowledged the box.
            if (reg[regDados] == 0) {
                ++entregues;
                diz("hand-over " + std::to_string(numero) + ": " + caixa);
                if (deixa > 0) {
                    // The data registers still hold the box, so raising data ready is enough to
                    // offer the same text again.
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
            // The station cleared data ready a second time for the same box. This is logged but
            // not added to entregues.
            if (reg[regDados] == 0)
                diz("box " + std::to_string(numero) + " taken twice: " + caixa);
            // Ends when the station clears the register or when the time is up, whichever comes
            // first; only in the second case is the box reported as withdrawn.
            if (reg[regDados] == 0 || std::chrono::steady_clock::now() >= limite) {
                if (reg[regDados] != 0)
                    diz("box " + std::to_string(numero) + " withdrawn");
                reg[regDados] = 0;
                limpa();
                estado = Estado::AguardaPronto;
            }
            break;
        case Estado::Retirada:
            // Station ready has not been touched, so if it is still 1 the next box is presented on
            // the following round.
            if (std::chrono::steady_clock::now() >= limite)
                estado = Estado::AguardaPronto;
            break;
        }
    }
}
