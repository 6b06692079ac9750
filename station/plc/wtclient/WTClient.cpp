// The tag client library over Modbus TCP (libmodbus). Each connection has its own lock, so a
// read waiting on one PLC never holds up a call on another connection (a station preparing
// its new link while the old one is still timing out).

#include "WTClient.h"

#include "EnderecoPLC.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <modbus.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using zenta::plc::EnderecoItem;
using zenta::plc::EnderecoServidor;

constexpr int32_t kSemHandle = -1;
constexpr int32_t kVerdadeiro = -1;

struct Item {
    std::string nome;
    EnderecoItem endereco;
    bool removido = false;
};

struct Conexao {
    std::mutex mutex; // one exchange at a time on the link
    EnderecoServidor servidor;
    modbus_t* ctx = nullptr;
    bool ligada = false;
    int32_t grupos = 0;
    std::vector<Item> itens;
    uint16_t transacao = 0;
    int excecao = 0; // of the last read or write; 0 when it was none

    // The most registers one read request may ask for (the protocol's limit).
    static constexpr int kMaxRegistros = 125;
    static constexpr int kMaxBits = 2000;

    ~Conexao() {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }

    // Opens the link when it is not open (the first call after a loss reconnects).
    bool liga() {
        if (ligada)
            return true;
        if (!ctx) {
            ctx = modbus_new_tcp_pi(servidor.host.c_str(), std::to_string(servidor.porta).c_str());
            if (!ctx)
                return false;
            // A unit id the library refuses would send the reads to one unit and the writes to
            // another: no link at all.
            if (modbus_set_slave(ctx, servidor.unidade) != 0) {
                modbus_free(ctx);
                ctx = nullptr;
                return false;
            }
            const auto s = static_cast<uint32_t>(servidor.timeoutMs / 1000);
            const auto us = static_cast<uint32_t>(servidor.timeoutMs % 1000) * 1000;
            modbus_set_response_timeout(ctx, s, us);
            modbus_set_byte_timeout(ctx, s, us);
        }
        ligada = modbus_connect(ctx) == 0;
        if (!ligada)
            modbus_close(ctx);
        return ligada;
    }

    // After a failed exchange the link is dropped: a late answer must not be taken for the
    // answer to the next request.
    void perde() {
        if (ctx)
            modbus_close(ctx);
        ligada = false;
    }

    enum class Resultado { Lido, Excecao, Falha };

    // One read request: `quantidade` items of one area from `inicio` on.
    struct Bloco {
        EnderecoItem inicio;
        int quantidade = 1;
        long* lidos = nullptr;
        uint16_t id = 0;
    };

    static uint8_t funcao(EnderecoItem::Area area) {
        using Area = EnderecoItem::Area;
        return area == Area::Bobina            ? 1
               : area == Area::EntradaDiscreta ? 2
               : area == Area::Holding         ? 3
                                               : 4;
    }
    static uint8_t alto(int v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
    static uint8_t baixo(int v) { return static_cast<uint8_t>(v & 0xFF); }

    // Reads go straight over the link's socket: one send, then one poll and one receive in
    // the usual case. libmodbus takes an answer in three steps, a select and a receive each,
    // and a waiting station reads its data-ready item fifty times a second: those system
    // calls were most of the cost of a station doing nothing. Writes, rare, stay with
    // libmodbus.
    bool envia(Bloco& b) {
        const int fd = modbus_get_socket(ctx);
        b.id = ++transacao;
        const uint8_t pedido[12] = {alto(b.id),
                                    baixo(b.id),
                                    0,
                                    0,
                                    0,
                                    6,
                                    baixo(servidor.unidade),
                                    funcao(b.inicio.area),
                                    alto(b.inicio.endereco),
                                    baixo(b.inicio.endereco),
                                    alto(b.quantidade),
                                    baixo(b.quantidade)};
        return fd >= 0 && send(fd, pedido, sizeof pedido, MSG_NOSIGNAL) == sizeof pedido;
    }

    // The answer to `b`: transaction, protocol 0, length, unit, then the function and its
    // data. An exception answer has the function's top bit set and is 9 bytes long; it is kept
    // in `excecao`, and the link stays good.
    Resultado recebe(const Bloco& b) {
        const int fd = modbus_get_socket(ctx);
        const uint8_t f = funcao(b.inicio.area);
        const bool registro = f >= 3;
        uint8_t resposta[9 + 2 * kMaxRegistros];
        std::size_t recebidos = 0;
        std::size_t esperados = 9;
        const auto prazo =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(servidor.timeoutMs);
        while (recebidos < esperados) {
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   prazo - std::chrono::steady_clock::now())
                                   .count();
            pollfd p{fd, POLLIN, 0};
            if (resta <= 0)
                return Resultado::Falha;
            const int pronto = poll(&p, 1, static_cast<int>(resta));
            if (pronto < 0 && errno == EINTR)
                continue; // a signal is no fault of the link
            if (pronto <= 0)
                return Resultado::Falha;
            // Never past this answer: the next one on the socket belongs to the next request.
            const ssize_t n = recv(fd, resposta + recebidos, esperados - recebidos, 0);
            // Acknowledged at once: a PLC that holds its next answer until the last one is
            // acknowledged (Nagle) would otherwise wait for the delayed acknowledgement.
            const int sim = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &sim, sizeof sim);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return Resultado::Falha;
            recebidos += static_cast<std::size_t>(n);
            if (recebidos >= 6 && esperados == 9) {
                esperados = 6 + ((std::size_t{resposta[4]} << 8) | resposta[5]);
                if (esperados > sizeof resposta || esperados < 9)
                    return Resultado::Falha;
            }
        }
        if (resposta[0] != alto(b.id) || resposta[1] != baixo(b.id) || resposta[2] != 0 ||
            resposta[3] != 0 || resposta[6] != baixo(servidor.unidade))
            return Resultado::Falha;
        if (resposta[7] == (f | 0x80) && esperados == 9) {
            excecao = resposta[8];
            return Resultado::Excecao;
        }
        const std::size_t bytes = registro ? 2u * static_cast<std::size_t>(b.quantidade)
                                           : (static_cast<std::size_t>(b.quantidade) + 7) / 8;
        if (resposta[7] != f || resposta[8] != bytes || esperados != 9 + bytes)
            return Resultado::Falha;
        for (int k = 0; k < b.quantidade; ++k)
            b.lidos[k] = registro ? (long{resposta[9 + 2 * k]} << 8) | resposta[10 + 2 * k]
                                  : (resposta[9 + k / 8] >> (k % 8)) & 1;
        return Resultado::Lido;
    }

    // The requests go out together and their answers are taken in order: a PLC that serves
    // its link once per scan answers them all in one scan, one after the other. A request
    // that fails without an exception answer drops the link.
    bool le(std::vector<Bloco>& blocos) {
        excecao = 0;
        for (Bloco& b : blocos) {
            if (!envia(b)) {
                perde();
                return false;
            }
        }
        int recusa = 0;
        for (const Bloco& b : blocos) {
            switch (recebe(b)) {
            case Resultado::Lido:
                break;
            case Resultado::Excecao:
                recusa = recusa != 0 ? recusa : excecao;
                break;
            case Resultado::Falha:
                perde();
                excecao = 0;
                return false;
            }
        }
        excecao = recusa;
        return recusa == 0;
    }

    const Item* item(int32_t grupo, int32_t handle) const {
        if (grupo < 1 || grupo > grupos || handle < 1 ||
            static_cast<std::size_t>(handle) > itens.size())
            return nullptr;
        const Item& i = itens[static_cast<std::size_t>(handle) - 1];
        return i.removido ? nullptr : &i;
    }
};

std::mutex g_mutex; // the table of connections only
std::map<int32_t, std::shared_ptr<Conexao>> g_conexoes;
int32_t g_proximaConexao = 1;

// The connection of a handle, kept alive for the caller even if another thread disconnects it.
std::shared_ptr<Conexao> conexao(int32_t handle) {
    std::lock_guard lock(g_mutex);
    const auto it = g_conexoes.find(handle);
    return it == g_conexoes.end() ? nullptr : it->second;
}

uint64_t agoraFileTime() {
    using namespace std::chrono;
    const auto desde1970 =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return static_cast<uint64_t>(desde1970) + 116444736000000000ULL;
}

// The integer a text holds, blanks around it allowed; nothing otherwise.
bool inteiro(const char* texto, long& valor) {
    if (!texto)
        return false;
    char* fim = nullptr;
    errno = 0;
    valor = std::strtol(texto, &fim, 10);
    if (fim == texto || errno != 0)
        return false;
    while (*fim == ' ')
        ++fim;
    return *fim == '\0';
}

void preencheLido(long lido, WTVariant* valor, uint64_t* carimbo, int32_t* qualidade) {
    if (valor) {
        valor->tipo = WT_TEXTO;
        std::snprintf(valor->texto, sizeof valor->texto, "%ld", lido);
    }
    if (carimbo)
        *carimbo = agoraFileTime();
    if (qualidade)
        *qualidade = WT_QUALIDADE_BOA;
}

} // namespace

extern "C" {

// The link itself is opened by the first read or write: a PLC off the network at this moment
// is a failed exchange later, not a connection that never existed.
int32_t ConnectOPC(const char* /*maquina*/, const char* servidor, int32_t /*buffer*/) {
    if (!servidor)
        return kSemHandle;
    auto endereco = EnderecoServidor::parse(servidor);
    if (!endereco)
        return kSemHandle;
    auto c = std::make_shared<Conexao>();
    c->servidor = std::move(*endereco);
    std::lock_guard lock(g_mutex);
    const int32_t handle = g_proximaConexao++;
    g_conexoes.emplace(handle, std::move(c));
    return handle;
}

int32_t AddOPCGroup(int32_t handle, const char* /*grupo*/, int32_t* /*taxa*/,
                    float* /*banda_morta*/) {
    const auto c = conexao(handle);
    if (!c)
        return kSemHandle;
    std::lock_guard lock(c->mutex);
    return ++c->grupos;
}

int32_t AddOPCItem(int32_t handle, int32_t grupo, const char* nome) {
    if (!nome)
        return kSemHandle;
    const auto endereco = EnderecoItem::parse(nome);
    const auto c = conexao(handle);
    if (!c)
        return kSemHandle;
    std::lock_guard lock(c->mutex);
    if (!endereco || grupo < 1 || grupo > c->grupos)
        return kSemHandle;
    c->itens.push_back({nome, *endereco, false});
    return static_cast<int32_t>(c->itens.size());
}

int32_t ReadOPCItem(int32_t handle, int32_t grupo, int32_t item, WTVariant* valor,
                    uint64_t* carimbo, int32_t* qualidade) {
    if (qualidade)
        *qualidade = WT_QUALIDADE_RUIM;
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    c->excecao = 0;
    const Item* i = c->item(grupo, item);
    if (!i || !c->liga())
        return 0;
    long lido = 0;
    std::vector<Conexao::Bloco> bloco{{i->endereco, 1, &lido, 0}};
    if (!c->le(bloco))
        return 0;
    preencheLido(lido, valor, carimbo, qualidade);
    return kVerdadeiro;
}

int32_t ReadOPCItems(int32_t handle, int32_t grupo, int32_t n, const int32_t* itens,
                     WTVariant* valores, int32_t* qualidades) {
    if (n < 0 || (n > 0 && (!itens || !valores || !qualidades)))
        return 0;
    for (int32_t k = 0; k < n; ++k)
        qualidades[k] = WT_QUALIDADE_RUIM;
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    c->excecao = 0;
    std::vector<const Item*> lista;
    for (int32_t k = 0; k < n; ++k) {
        const Item* i = c->item(grupo, itens[k]);
        if (!i)
            return 0;
        lista.push_back(i);
    }
    if (n > 0 && !c->liga())
        return 0;
    // Runs of one area at consecutive addresses, each in one request; the requests in the
    // order of the items.
    std::vector<long> lidos(static_cast<std::size_t>(n));
    std::vector<Conexao::Bloco> blocos;
    for (int32_t k = 0; k < n;) {
        const EnderecoItem& inicio = lista[static_cast<std::size_t>(k)]->endereco;
        const int maximo = inicio.bit() ? Conexao::kMaxBits : Conexao::kMaxRegistros;
        int32_t fim = k + 1;
        while (fim < n && fim - k < maximo &&
               lista[static_cast<std::size_t>(fim)]->endereco.area == inicio.area &&
               lista[static_cast<std::size_t>(fim)]->endereco.endereco ==
                   inicio.endereco + (fim - k))
            ++fim;
        blocos.push_back({inicio, fim - k, &lidos[static_cast<std::size_t>(k)], 0});
        k = fim;
    }
    if (!c->le(blocos))
        return 0;
    for (int32_t k = 0; k < n; ++k)
        preencheLido(lidos[static_cast<std::size_t>(k)], &valores[k], nullptr, &qualidades[k]);
    return kVerdadeiro;
}

int32_t LastOPCException(int32_t handle) {
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    return c->excecao;
}

int32_t ConvertFileTimeToVBDate(const uint64_t* carimbo, double* data) {
    if (!carimbo || !data || *carimbo < 116444736000000000ULL)
        return 0;
    const auto segundos = static_cast<time_t>((*carimbo - 116444736000000000ULL) / 10000000ULL);
    tm local{};
    localtime_r(&segundos, &local);
    const double fracao =
        static_cast<double>((*carimbo - 116444736000000000ULL) % 10000000ULL) / 1e7;
    *data = (static_cast<double>(segundos + local.tm_gmtoff) + fracao) / 86400.0 + 25569.0;
    return kVerdadeiro;
}

int32_t WriteOPCItem(int32_t handle, int32_t grupo, int32_t item, const WTVariant* valor,
                     int32_t /*assincrono*/) {
    long numero = 0;
    if (!valor || valor->tipo != WT_TEXTO ||
        !inteiro(std::string(valor->texto, strnlen(valor->texto, sizeof valor->texto)).c_str(),
                 numero) ||
        numero < -32768 || numero > 65535)
        return 0;
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    c->excecao = 0;
    const Item* i = c->item(grupo, item);
    if (!i || i->endereco.somenteLeitura() || !c->liga())
        return 0;
    const int rc = i->endereco.bit()
                       ? modbus_write_bit(c->ctx, i->endereco.endereco, numero != 0)
                       : modbus_write_register(c->ctx, i->endereco.endereco,
                                               static_cast<uint16_t>(numero & 0xFFFF));
    if (rc != 1) {
        // An exception answer is the PLC's no to this item; anything else loses the link.
        const int e = errno - MODBUS_ENOBASE;
        if (e >= 1 && e <= 255)
            c->excecao = e;
        else
            c->perde();
        return 0;
    }
    return kVerdadeiro;
}

int32_t RemoveOPCItem(int32_t handle, int32_t grupo, int32_t item) {
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    if (!c->item(grupo, item))
        return 0;
    c->itens[static_cast<std::size_t>(item) - 1].removido = true;
    return kVerdadeiro;
}

int32_t RemoveOPCGroup(int32_t handle, int32_t grupo) {
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    return grupo >= 1 && grupo <= c->grupos ? kVerdadeiro : 0;
}

// The link closes when the last call still using it returns.
int32_t DisconnectOPC(int32_t handle) {
    std::shared_ptr<Conexao> c;
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_conexoes.find(handle);
        if (it == g_conexoes.end())
            return 0;
        c = std::move(it->second);
        g_conexoes.erase(it);
    }
    return kVerdadeiro;
}

int32_t NumberOfOPCItems(int32_t handle) {
    const auto c = conexao(handle);
    if (!c)
        return 0;
    std::lock_guard lock(c->mutex);
    int32_t n = 0;
    for (const Item& i : c->itens)
        n += i.removido ? 0 : 1;
    return n;
}

int32_t GetOPCItemName(int32_t handle, int32_t indice, char* nome, int32_t tamanho) {
    if (!nome || tamanho <= 0)
        return 0;
    nome[0] = '\0';
    const auto c = conexao(handle);
    if (!c || indice < 0)
        return 0;
    std::lock_guard lock(c->mutex);
    int32_t n = 0;
    for (const Item& i : c->itens) {
        if (i.removido)
            continue;
        if (n++ == indice) {
            const std::size_t max = static_cast<std::size_t>(tamanho) - 1;
            const std::size_t len = std::min(max, i.nome.size());
            std::memcpy(nome, i.nome.data(), len);
            nome[len] = '\0';
            return kVerdadeiro;
        }
    }
    return 0;
}

} // extern "C"
