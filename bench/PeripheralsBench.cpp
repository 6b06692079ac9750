// Scale decoding and serial framing throughput, in frames per second.

#include "peripherals/Balanca.h"
#include "peripherals/PacketFramer.h"
#include "sim/ScaleFrames.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <vector>

using zenta::peripherals::PacketFramer;
using zenta::peripherals::TBalanca;
using zenta::sim::ScaleFrameFormat;
using zenta::sim::ScaleLayout;

namespace {

// Only the sequence layout sends a decimal point; the other fields keep their defaults.
ScaleFrameFormat formato(ScaleLayout layout) {
    ScaleFrameFormat f;
    f.layout = layout;
    f.decimalPoint = layout == ScaleLayout::Sequence;
    return f;
}

// A scale settling on a few boxes, as the station receives it: the frames without their
// delimiters.
std::vector<QString> quadros(const ScaleFrameFormat& f) {
    zenta::sim::ScaleScenario s;
    s.weights = {12.345, 8.5, 0.75, 23.02};
    s.unstableFrames = 3;
    s.stableFrames = 6;
    zenta::sim::ScaleFrameGenerator g(f, s);
    std::vector<QString> out;
    // Cuts the start mark from the front and the stop mark from the back, which needs every frame
    // to be at least as long as both together.
    for (int i = 0; i < 360; ++i)
        out.push_back(QString::fromLatin1(g.next().sliced(f.start.size()).chopped(f.stop.size())));
    return out;
}

// Frames and decoder are prepared outside the timed loop, so only decoding is measured. One
// decoder serves all iterations and keeps its state from frame to frame.
void decodifica(benchmark::State& state, ScaleLayout layout) {
    const ScaleFrameFormat f = formato(layout);
    const std::vector<QString> q = quadros(f);
    TBalanca b;
    zenta::sim::configureDecoder(f, b);
    for (auto _ : state) {
        for (const QString& s : q) {
            b.processarString(s);
            // Keeps the compiler from dropping the decoding as unused work.
            benchmark::DoNotOptimize(b.Peso());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(q.size()));
}

void BM_DecodificaPosicoesFixas(benchmark::State& state) {
    decodifica(state, ScaleLayout::Fixed);
}
void BM_DecodificaSequencia(benchmark::State& state) {
    decodifica(state, ScaleLayout::Sequence);
}
void BM_DecodificaProtocolo2(benchmark::State& state) {
    decodifica(state, ScaleLayout::Protocol2);
}

// TCP scale: chunks of the stream reassembled and decoded.
void BM_TcpRemontaEDecodifica(benchmark::State& state) {
    ScaleFrameFormat f;
    zenta::sim::ScaleFrameGenerator g(f, {});
    QByteArray fluxo;
    for (int i = 0; i < 360; ++i)
        fluxo += g.next();
    const qsizetype pedaco = state.range(0);
    std::vector<QString> pedacos;
    // mid() shortens the last chunk by itself when the stream does not divide evenly.
    for (qsizetype i = 0; i < fluxo.size(); i += pedaco)
        pedacos.push_back(QString::fromLatin1(fluxo.mid(i, pedaco)));
    TBalanca b;
    zenta::sim::configureDecoder(f, b, true);
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (const QString& p : pedacos) {
            // A chunk may complete several frames or none. It is handed over once, then empty
            // strings draw out the frames already complete until nothing comes back.
            for (QString q = b.geraStringLeitura(p); !q.isEmpty(); q = b.geraStringLeitura({})) {
                b.processarString(q);
                ++frames;
            }
        }
    }
    // `frames` already adds up over all iterations, so it isn't multiplied by them as in
    // decodifica.
    state.SetItemsProcessed(frames);
}

// Serial scale: bytes as the port delivers them, cut into packets.
void BM_PacketFramer(benchmark::State& state) {
    ScaleFrameFormat f;
    zenta::sim::ScaleFrameGenerator g(f, {});
    QByteArray fluxo;
    for (int i = 0; i < 360; ++i)
        fluxo += g.next();
    PacketFramer framer;
    // The marks have to agree with those the generator writes, or no packet would be cut.
    framer.setStartString(QStringLiteral("\x02"));
    framer.setStopString(QStringLiteral("\r"));
    std::int64_t pacotes = 0;
    const qsizetype pedaco = state.range(0);
    for (auto _ : state) {
        for (qsizetype i = 0; i < fluxo.size(); i += pedaco) {
            // sliced() requires a range inside the stream, hence the min for the last chunk. The
            // callback may run several times for one chunk or not at all, so packets are counted
            // there.
            framer.feed(QByteArrayView(fluxo).sliced(i, std::min(pedaco, fluxo.size() - i)),
                        [&](const QString& p) {
                            benchmark::DoNotOptimize(p.size());
                            ++pacotes;
                        });
        }
    }
    state.SetItemsProcessed(pacotes);
    state.SetBytesProcessed(state.iterations() * fluxo.size());
}

} // namespace

BENCHMARK(BM_DecodificaPosicoesFixas);
BENCHMARK(BM_DecodificaSequencia);
BENCHMARK(BM_DecodificaProtocolo2);
// Chunk sizes in bytes: 1 splits every frame to the extreme, while 4096 can carry many frames at
// once.
BENCHMARK(BM_TcpRemontaEDecodifica)->Arg(1)->Arg(16)->Arg(4096);
BENCHMARK(BM_PacketFramer)->Arg(1)->Arg(16)->Arg(4096);

BENCHMARK_MAIN();
