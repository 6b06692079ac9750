/*
 * Gives each key an owner number from one counter shared by all keys, so a later claim outranks an
 * earlier one, and runs a write only for the number that still owns its key.
 */
#include "PosseDoPronto.h"

#include <QHash>
#include <memory>
#include <mutex>

namespace zenta::PosseDoPronto {

namespace {

struct Item {
    std::mutex escrita; // held while the owner writes the item
    quint64 dono = 0;
};

std::mutex g_tabela;
QHash<QString, std::shared_ptr<Item>> g_itens;
quint64 g_ultima = 0;

std::shared_ptr<Item> item(const QString& chave) {
    std::lock_guard lock(g_tabela);
    auto& i = g_itens[chave];
    if (!i)
        i = std::make_shared<Item>();
    return i;
}

} // namespace

quint64 reivindica(const QString& chave) {
    const auto i = item(chave);
    // Waits for a write already running under the older claim; comoDono takes these two locks in
    // the same order, which prevents a deadlock.
    std::lock_guard escrita(i->escrita);
    std::lock_guard lock(g_tabela);
    i->dono = ++g_ultima;
    return i->dono;
}

bool comoDono(const QString& chave, quint64 posse, const std::function<void()>& escrita) {
    const auto i = item(chave);
    std::lock_guard lock(i->escrita);
    {
        std::lock_guard tabela(g_tabela);
        if (i->dono != posse)
            return false;
    }
    escrita();
    return true;
}

} // namespace zenta::PosseDoPronto
