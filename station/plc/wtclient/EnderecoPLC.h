#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zenta::plc {

// Where an item lives in the PLC, from the name a PLC programmer writes: "HR100" holding
// register 100, "IR7" input register, "CO10" coil, "DI3" discrete input, and "HR200[4]" the
// register 200 + 4. Letters in either case; addresses 0 to 65535.
struct EnderecoItem {
    enum class Area { Holding, Entrada, Bobina, EntradaDiscreta };
    Area area = Area::Holding;
    int endereco = 0;

    bool somenteLeitura() const { return area == Area::Entrada || area == Area::EntradaDiscreta; }
    bool bit() const { return area == Area::Bobina || area == Area::EntradaDiscreta; }

    // Nothing when the name addresses no item.
    static std::optional<EnderecoItem> parse(std::string_view nome);
};

// The PLC's server name: "modbus-tcp://host[:port][/unit][?timeout=ms]"; port 502, unit 1 and
// a response time of 1000 ms unless given. Units are 0 to 247 and 255 (248 to 254 are
// reserved). A longer time-out than kTimeoutMaximoMs is taken as that: a station waiting
// minutes on a silent PLC could not be stopped.
struct EnderecoServidor {
    static constexpr int kTimeoutMaximoMs = 5000;
    std::string host;
    int porta = 502;
    int unidade = 1;
    int timeoutMs = 1000;

    static std::optional<EnderecoServidor> parse(std::string_view nome);
};

} // namespace zenta::plc
