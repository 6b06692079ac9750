/*
 * Turns item names and server names into structs by consuming the text from the front: tira strips
 * a prefix, numero strips a number, and both parse methods accept a name only if nothing is left
 * over. The two helpers leave the view untouched when they fail, so a caller can try another
 * prefix on the same text.
 */
#include "EnderecoPLC.h"

#include <algorithm>
#include <cctype>

namespace zenta::plc {

namespace {

// A decimal number of at most `digitos` digits and at most `maximo`, taken from the front of
// `texto`; nothing when there is none or it is too big.
std::optional<int> numero(std::string_view& texto, int maximo, std::size_t digitos = 5) {
    std::size_t n = 0;
    long valor = 0;
    while (n < texto.size() && std::isdigit(static_cast<unsigned char>(texto[n]))) {
        // Checked before another digit is added, so leading zeros count too: with five digits
        // allowed, 000001 is refused, and valor stays too small to overflow.
        if (n == digitos)
            return std::nullopt;
        valor = valor * 10 + (texto[n] - '0');
        ++n;
    }
    if (n == 0 || valor > maximo)
        return std::nullopt;
    texto.remove_prefix(n);
    return static_cast<int>(valor);
}

// Strips prefixo from the front of texto. Only texto is converted to upper case, so the letters of
// prefixo must be capitals to match.
bool tira(std::string_view& texto, std::string_view prefixo) {
    if (texto.size() < prefixo.size())
        return false;
    for (std::size_t i = 0; i < prefixo.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(texto[i])) != prefixo[i])
            return false;
    texto.remove_prefix(prefixo.size());
    return true;
}

} // namespace

std::optional<EnderecoItem> EnderecoItem::parse(std::string_view nome) {
    static constexpr std::pair<std::string_view, Area> areas[] = {{"HR", Area::Holding},
                                                                  {"IR", Area::Entrada},
                                                                  {"CO", Area::Bobina},
                                                                  {"DI", Area::EntradaDiscreta}};
    EnderecoItem item;
    bool achou = false;
    for (const auto& [prefixo, area] : areas) {
        if (tira(nome, prefixo)) {
            item.area = area;
            achou = true;
            break;
        }
    }
    if (!achou)
        return std::nullopt;
    const auto base = numero(nome, 65535);
    if (!base)
        return std::nullopt;
    item.endereco = *base;
    if (!nome.empty() && nome.front() == '[') {
        nome.remove_prefix(1);
        const auto deslocamento = numero(nome, 65535);
        // The closing bracket must be all that is left, and the sum is checked as well: HR65535[1]
        // holds two valid numbers but gives 65536 and is refused.
        if (!deslocamento || nome != "]" || item.endereco + *deslocamento > 65535)
            return std::nullopt;
        item.endereco += *deslocamento;
        nome.remove_prefix(1);
    }
    if (!nome.empty())
        return std::nullopt;
    return item;
}

std::optional<EnderecoServidor> EnderecoServidor::parse(std::string_view nome) {
    if (!tira(nome, "MODBUS-TCP://"))
        return std::nullopt;
    EnderecoServidor s;
    std::size_t fimHost = 0;
    while (fimHost < nome.size() && nome[fimHost] != ':' && nome[fimHost] != '/' &&
           nome[fimHost] != '?') {
        const auto c = static_cast<unsigned char>(nome[fimHost]);
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_')
            return std::nullopt;
        ++fimHost;
    }
    if (fimHost == 0)
        return std::nullopt;
    s.host = std::string(nome.substr(0, fimHost));
    nome.remove_prefix(fimHost);
    if (!nome.empty() && nome.front() == ':') {
        nome.remove_prefix(1);
        // A colon commits the name to a port from 1 to 65535: a bare colon is refused rather than
        // falling back to 502.
        const auto porta = numero(nome, 65535);
        if (!porta || *porta == 0)
            return std::nullopt;
        s.porta = *porta;
    }
    if (!nome.empty() && nome.front() == '/') {
        nome.remove_prefix(1);
        // A slash with no number after it keeps unit 1, so both "/" and "/?timeout=500" are
        // accepted after the host.
        if (!nome.empty() && nome.front() != '?') {
            // Modbus units 248 to 254 are reserved: the client library refuses them.
            const auto unidade = numero(nome, 255, 3);
            if (!unidade || (*unidade > 247 && *unidade < 255))
                return std::nullopt;
            s.unidade = *unidade;
        }
    }
    if (!nome.empty() && nome.front() == '?') {
        nome.remove_prefix(1);
        if (!tira(nome, "TIMEOUT="))
            return std::nullopt;
        // Six digits let the value reach 600000: 8000 is accepted and cut to 5000, while 600001
        // and 0 are refused.
        const auto timeout = numero(nome, 600000, 6);
        if (!timeout || *timeout == 0)
            return std::nullopt;
        s.timeoutMs = std::min(*timeout, kTimeoutMaximoMs);
    }
    if (!nome.empty())
        return std::nullopt;
    return s;
}

} // namespace zenta::plc
