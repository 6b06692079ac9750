#pragma once

#include "wtclient/WTClient.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

namespace zenta {

// The tag client library, loaded at run time: from the setting plc/biblioteca, or WTClient.so
// beside the host executable, else beside the plug-in, else in the installed plug-in folder.
// Its entry points are process-wide; a library that cannot be loaded leaves the last ones
// resolved in place.
namespace BibliotecaOPC {

// Loads the library and resolves its entry points; throws a message when the file is missing,
// does not load or lacks an entry point. Never unloads it.
void carrega();
QString caminho();
// Library calls made by this process so far (every call of the entry points below).
quint64 chamadas();

} // namespace BibliotecaOPC

// A reader thread's link to the PLC: the connection, its one group and one item per slot
// (0..31 the data items, 98 the station-ready item, 99 the data-ready item), with each
// slot's last value. Every call goes to the library; one that cannot (no library) throws.
// The reader thread reads and the UI thread writes and disconnects, so each operation holds
// the link's lock.
class LigacaoOPC {
public:
    static constexpr int kSlotEscrita = 98;       // TagWrite, "DSR"
    static constexpr int kSlotIdentificador = 99; // TagIdent, "DTR"

    // Connects and creates the group; false when the server cannot be reached (handle -1).
    bool conecta(const QString& servidor);
    // Adds the item to the group and keeps its handle in the slot; false when the library gave
    // no handle while connected. Without a connection only the count moves.
    bool adicionaItem(const QString& nome, int slot);
    // Writes the text to the slot's item once; false when it was not written (no connection
    // or handle, or the library's failure: the link is then dropped, and the next call opens a
    // new one).
    bool escreve(int slot, const QString& valor);
    // Reads the slot's item into its value cell and gives the cell's text; false (the cell
    // unchanged) when the read failed: no connection, or bad quality.
    bool le(int slot, QString& texto);
    // Reads the slots' items at once (consecutive registers in one request) into their cells
    // and gives their texts in the order given; false (nothing given) when any was not read.
    bool leVarios(const QList<int>& slots, QStringList& textos);
    // The Modbus exception code with which the PLC refused the last read or write (a tag it
    // does not have, a value it does not take); 0 when that call went through or the link
    // failed.
    int excecao() const;
    // Removes the items in the order they were added, the group, the connection; nothing
    // when not connected. The link counts as released afterwards in either case.
    void desconecta();
    // The link's thread is done with it: the station-ready flag was dropped (or could not
    // be) and the connection released. A successor writes nothing to the PLC before that.
    bool liberada() const { return m_liberada; }

    // A box taken from the PLC whose box-taken writes did not go through: the PLC still shows
    // it, and the thread that carries on after this link owes it those writes. Empty if none.
    QString caixaNaoConfirmada() const;
    void setCaixaNaoConfirmada(const QString& caixa);
    // Why the PLC did not answer the link's last exchanges (already logged and recorded as a
    // lost link); empty when it did.
    QString falha() const;
    void setFalha(const QString& falha);

    qint32 myconnectionhandle() const;
    qint16 mynumselecteditems() const;
    // The item names as the server lists them now (at most 100).
    QStringList listaItens() const;

private:
    mutable std::mutex m_mutex;
    qint32 m_conexao = -1;
    qint32 m_grupo = 0;
    qint16 m_itens = 0;
    QList<int> m_ordem;              // slots in the order their items were added
    QHash<int, qint32> m_handles;    // myitemhandle0..31, 98, 99
    QHash<int, WTVariant> m_valores; // myitemdata0..31, 99
    QStringList m_listaItens;        // myitemlist, listed at connection
    QString m_caixaNaoConfirmada;
    std::atomic<bool> m_liberada{false};
    QString m_falha;
    int m_excecao = 0;

    QStringList listaItensSemTrava() const;
};

} // namespace zenta
