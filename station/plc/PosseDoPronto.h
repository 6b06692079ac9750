#pragma once

#include <QString>
#include <functional>

namespace zenta {

// Which reader thread of this process keeps a station-ready item: the newest that claimed it.
// A thread that ends after its successor started must not write its "not ready" over the
// successor's "ready", or the PLC would never present the next box.
namespace PosseDoPronto {

// Claims the item named by `chave` for a new thread; the number identifies the claim.
quint64 reivindica(const QString& chave);
// Runs `escrita` while the claim `posse` is still the newest, holding the item's lock so that
// no newer claim writes in between; false, without running it, when a newer thread has it.
bool comoDono(const QString& chave, quint64 posse, const std::function<void()>& escrita);

} // namespace PosseDoPronto

} // namespace zenta
