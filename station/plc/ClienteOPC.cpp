/*
 * Loads the tag client library at run time and wraps its entry points in a link object that
 * several threads can share. carrega finds the file, resolves the full set of entry points and
 * publishes them as one table; entradas hands that table to the link's operations, or throws while
 * there is none, so carrega must succeed before conecta. A link then goes through conecta,
 * adicionaItem, reads and writes by slot, and desconecta. Its lock stays held during the library
 * calls, so a slow exchange makes the other threads wait.
 */
#include "ClienteOPC.h"

#include "db/ConnectionSettings.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>
#include <vector>

namespace zenta {

namespace {

// decltype takes each pointer's type from the library's header without referring to the symbol at
// link time, so a signature changed there shows up here when compiling.
struct Entradas {
    decltype(&::ConnectOPC) connect = nullptr;
    decltype(&::AddOPCGroup) addGroup = nullptr;
    decltype(&::AddOPCItem) addItem = nullptr;
    decltype(&::ReadOPCItem) read = nullptr;
    decltype(&::ConvertFileTimeToVBDate) convertTime = nullptr;
    decltype(&::WriteOPCItem) write = nullptr;
    decltype(&::RemoveOPCItem) removeItem = nullptr;
    decltype(&::RemoveOPCGroup) removeGroup = nullptr;
    decltype(&::DisconnectOPC) disconnect = nullptr;
    decltype(&::NumberOfOPCItems) numberOfItems = nullptr;
    decltype(&::GetOPCItemName) itemName = nullptr;
    decltype(&::ReadOPCItems) readItems = nullptr;
    decltype(&::LastOPCException) lastException = nullptr;

    // Lets carrega tell whether a repeated load resolved the same addresses.
    bool operator==(const Entradas&) const = default;
};

// Replaced only by a load that resolved other addresses; older tables stay valid for whoever
// still holds them.
std::atomic<const Entradas*> g_entradas{nullptr};
std::atomic<quint64> g_chamadas{0};
std::mutex g_carga;

const Entradas& entradas() {
    const Entradas* e = g_entradas.load();
    if (!e)
        throw db::DbError(QStringLiteral("Biblioteca do cliente OPC não carregada."));
    // Counted when the table is fetched, just before the call; the code below therefore fetches it
    // anew for each library call instead of keeping the reference.
    ++g_chamadas;
    return *e;
}

// A name in an 8-bit buffer of 101 bytes: one UTF-16 unit per byte (its low byte), at most
// 100 characters, up to the first NUL; the rest of the buffer zero.
using Buffer = char[101];
void copiaNome(Buffer& buffer, const QString& nome) {
    std::memset(buffer, 0, sizeof buffer);
    for (qsizetype i = 0; i < nome.size() && i < 100; ++i) {
        // "ã" (U+00E3) becomes byte E3, while "€" (U+20AC) loses its high byte and becomes AC. A
        // unit such as U+0100 has low byte 0 and ends the name.
        const auto c = static_cast<char>(nome[i].unicode() & 0xFF);
        if (c == '\0')
            break;
        buffer[i] = c;
    }
}

QString textoDe(const WTVariant& v) {
    // strnlen keeps the read inside the array when the text fills it without a NUL. A cell of
    // another type gives an empty string.
    return v.tipo == WT_TEXTO
               ? QString::fromLatin1(v.texto,
                                     static_cast<qsizetype>(strnlen(v.texto, sizeof v.texto)))
               : QString();
}

} // namespace

namespace BibliotecaOPC {

namespace {

// The folder of the shared object this code is linked into (the plug-in when a host loaded it).
QString pastaDoModulo() {
    Dl_info info{};
    // Asks the dynamic linker which object holds this very function. An empty result makes
    // candidatos leave the plug-in folder out.
    if (dladdr(reinterpret_cast<const void*>(&pastaDoModulo), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Where the library is looked for, in order: the setting; beside the host (the build tree);
// beside the plug-in; the installed plug-in folder seen from the host's.
QStringList candidatos() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    const QString configurado = settings.value(QStringLiteral("plc/biblioteca")).toString();
    // A configured path is the only candidate: when it is wrong, the load fails instead of falling
    // back to another copy.
    if (!configurado.isEmpty())
        return {configurado};
    const QString nome = QStringLiteral("WTClient.so");
    const QDir programa(QCoreApplication::applicationDirPath());
    QStringList lista{programa.filePath(nome)};
    const QString modulo = pastaDoModulo();
    if (!modulo.isEmpty())
        lista.append(QDir(modulo).filePath(nome));
    lista.append(
        QDir::cleanPath(programa.filePath(QStringLiteral(ZENTA_PLUGIN_FROM_BIN "/") + nome)));
    // The host's folder and the plug-in's can be the same one; the error message in carrega then
    // names it once.
    lista.removeDuplicates();
    return lista;
}

} // namespace

QString caminho() {
    const QStringList lista = candidatos();
    for (const QString& c : lista)
        if (QFileInfo::exists(c))
            return c;
    // None exists: the first candidate is still returned, so carrega has to check the file itself.
    // The list has at least one entry.
    return lista.first();
}

void carrega() {
    const QString arquivo = caminho();
    if (!QFileInfo::exists(arquivo))
        throw db::DbError(QStringLiteral("Biblioteca do cliente OPC não encontrada: %1")
                              .arg(candidatos().join(QStringLiteral(", "))));
    QLibrary biblioteca(arquivo); // never unloaded: the destructor leaves it in place
    if (!biblioteca.load())
        throw db::DbError(biblioteca.errorString());
    // Filled locally and published only when complete: a throw halfway through leaves the table in
    // use untouched.
    Entradas e;
    // Casts the address to the type of the field it fills, and throws at the first name the
    // library lacks.
    auto resolve = [&](auto& entrada, const char* nome) {
        entrada =
            reinterpret_cast<std::remove_reference_t<decltype(entrada)>>(biblioteca.resolve(nome));
        if (!entrada)
            throw db::DbError(QStringLiteral("Entrada %1 ausente na biblioteca do cliente OPC %2.")
                                  .arg(QLatin1String(nome), arquivo));
    };
    resolve(e.connect, "ConnectOPC");
    resolve(e.addGroup, "AddOPCGroup");
    resolve(e.addItem, "AddOPCItem");
    resolve(e.read, "ReadOPCItem");
    resolve(e.convertTime, "ConvertFileTimeToVBDate");
    resolve(e.write, "WriteOPCItem");
    resolve(e.removeItem, "RemoveOPCItem");
    resolve(e.removeGroup, "RemoveOPCGroup");
    resolve(e.disconnect, "DisconnectOPC");
    resolve(e.numberOfItems, "NumberOfOPCItems");
    resolve(e.itemName, "GetOPCItemName");
    resolve(e.readItems, "ReadOPCItems");
    resolve(e.lastException, "LastOPCException");
    // Makes the comparison and the store one step between concurrent loads. Readers do not take
    // this lock; they load the atomic pointer.
    std::lock_guard lock(g_carga);
    const Entradas* atual = g_entradas.load();
    // Loading the same library again keeps the current table, so repeated starts of the reader
    // thread do not allocate a new one each time.
    if (!atual || !(*atual == e))
        g_entradas.store(new Entradas(e)); // process-wide for good
}

quint64 chamadas() {
    return g_chamadas.load();
}

} // namespace BibliotecaOPC

bool LigacaoOPC::conecta(const QString& servidor) {
    std::lock_guard lock(m_mutex);
    Buffer mysvrname{}, mymachinename{}, mygroupname{};
    copiaNome(mysvrname, servidor);
    const int32_t myenablebuf = -1;
    int32_t myrate = 0;
    float mydeadband = 0.0f;
    // entradas throws before the assignment when no library is loaded, which leaves the handle at
    // its previous value. The machine and group names are passed empty.
    m_conexao = entradas().connect(mymachinename, mysvrname, myenablebuf);
    m_grupo = entradas().addGroup(m_conexao, mygroupname, &myrate, &mydeadband);
    m_listaItens = listaItensSemTrava(); // nothing reads it further
    // Only the connection handle decides the result.
    return m_conexao != -1;
}

// For callers that already hold m_mutex, such as conecta: the mutex is not recursive, so calling
// listaItens there would deadlock.
QStringList LigacaoOPC::listaItensSemTrava() const {
    QStringList lista;
    // With 250 items on the server the first 100 are listed; a count of zero or less gives an
    // empty list.
    const int32_t n = std::min<int32_t>(entradas().numberOfItems(m_conexao), 100);
    for (int32_t i = 0; i < n; ++i) {
        Buffer myitemname{};
        entradas().itemName(m_conexao, i, myitemname, 100);
        lista.append(QString::fromLatin1(myitemname));
    }
    return lista;
}

QStringList LigacaoOPC::listaItens() const {
    std::lock_guard lock(m_mutex);
    return listaItensSemTrava();
}

bool LigacaoOPC::adicionaItem(const QString& nome, int slot) {
    std::lock_guard lock(m_mutex);
    ++m_itens;
    // Not reported as a refused item, because conecta already returned false for the missing
    // connection. The -1 kept in the slot makes later reads and writes return false without
    // calling the library.
    if (m_conexao == -1) {
        m_handles.insert(slot, -1);
        return true;
    }
    Buffer myitemname{};
    copiaNome(myitemname, nome);
    const qint32 handle = entradas().addItem(m_conexao, m_grupo, myitemname);
    m_handles.insert(slot, handle);
    // Recorded even when the handle is -1; desconecta walks this list.
    m_ordem.append(slot);
    m_valores.insert(slot, WTVariant{});
    return handle != -1;
}

bool LigacaoOPC::escreve(int slot, const QString& valor) {
    std::lock_guard lock(m_mutex);
    // An unknown slot yields -1 too, so it is treated like an item without a handle.
    const qint32 handle = m_handles.value(slot, -1);
    if (m_conexao == -1 || handle == -1)
        return false;
    WTVariant v{};
    v.tipo = WT_TEXTO;
    // The cut leaves room for the final NUL, which the zeroed struct already supplies.
    const QByteArray texto = valor.toLatin1().left(WT_TEXTO_MAX - 1);
    std::memcpy(v.texto, texto.constData(), static_cast<std::size_t>(texto.size()));
    m_excecao = 0;
    if (entradas().write(m_conexao, m_grupo, handle, &v, 0) != 0)
        return true;
    // Fetched under the same lock as the write, so no other operation of this link can replace the
    // code in between. Callers use it to tell a refusal from a lost link.
    m_excecao = entradas().lastException(m_conexao);
    return false;
}

bool LigacaoOPC::le(int slot, QString& texto) {
    std::lock_guard lock(m_mutex);
    const qint32 handle = m_handles.value(slot, -1);
    if (m_conexao == -1 || handle == -1)
        return false;
    WTVariant& celula = m_valores[slot];
    uint64_t carimbo = 0;
    // Starts as bad, so a read that never sets the quality counts as failed.
    int32_t myquality = WT_QUALIDADE_RUIM;
    double mytimestamp = 0;
    entradas().read(m_conexao, m_grupo, handle, &celula, &carimbo, &myquality);
    entradas().convertTime(&carimbo, &mytimestamp);
    m_excecao = 0;
    if (myquality != WT_QUALIDADE_BOA) {
        m_excecao = entradas().lastException(m_conexao);
        return false;
    }
    texto = textoDe(celula);
    return true;
}

bool LigacaoOPC::leVarios(const QList<int>& slots, QStringList& textos) {
    std::lock_guard lock(m_mutex);
    m_excecao = 0;
    if (m_conexao == -1)
        return false;
    std::vector<int32_t> handles;
    for (int slot : slots) {
        const qint32 handle = m_handles.value(slot, -1);
        // One slot without a handle cancels the whole request before anything is sent, with the
        // exception code left at 0.
        if (handle == -1)
            return false;
        handles.push_back(handle);
    }
    std::vector<WTVariant> valores(handles.size());
    std::vector<int32_t> qualidades(handles.size(), WT_QUALIDADE_RUIM);
    if (entradas().readItems(m_conexao, m_grupo, static_cast<int32_t>(handles.size()),
                             handles.data(), valores.data(), qualidades.data()) == 0) {
        m_excecao = entradas().lastException(m_conexao);
        return false;
    }
    QStringList lidos;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        // The call as a whole can succeed while one item is bad. The cells before that item
        // already hold their new values, but textos stays as the caller passed it, since it is
        // assigned only after the loop.
        if (qualidades[i] != WT_QUALIDADE_BOA)
            return false;
        m_valores[slots[static_cast<qsizetype>(i)]] = valores[i];
        lidos.append(textoDe(valores[i]));
    }
    textos = lidos;
    return true;
}

int LigacaoOPC::excecao() const {
    std::lock_guard lock(m_mutex);
    return m_excecao;
}

void LigacaoOPC::desconecta() {
    std::lock_guard lock(m_mutex);
    // Set ahead of the early return, so that a link that never connected also counts as released
    // and a successor polling liberada() does not wait out its time limit.
    m_liberada = true;
    if (m_conexao == -1)
        return;
    // The handles only mean something within their group and connection, so these go last. Once
    // the handle is -1, a second call does nothing more.
    for (int slot : std::as_const(m_ordem))
        entradas().removeItem(m_conexao, m_grupo, m_handles.value(slot, -1));
    entradas().removeGroup(m_conexao, m_grupo);
    entradas().disconnect(m_conexao);
    m_ordem.clear();
    m_handles.clear();
    m_itens = 0;
    m_conexao = -1;
}

// Returned as a copy made under the lock: the successor thread reads it from the link it replaces.
QString LigacaoOPC::caixaNaoConfirmada() const {
    std::lock_guard lock(m_mutex);
    return m_caixaNaoConfirmada;
}

void LigacaoOPC::setCaixaNaoConfirmada(const QString& caixa) {
    std::lock_guard lock(m_mutex);
    m_caixaNaoConfirmada = caixa;
}

QString LigacaoOPC::falha() const {
    std::lock_guard lock(m_mutex);
    return m_falha;
}

// The ending thread sets this before desconecta, so a successor that sees the link released also
// finds the outage and does not record it twice.
void LigacaoOPC::setFalha(const QString& falha) {
    std::lock_guard lock(m_mutex);
    m_falha = falha;
}

qint32 LigacaoOPC::myconnectionhandle() const {
    std::lock_guard lock(m_mutex);
    return m_conexao;
}

// Counts the attempts to add an item, including refused ones and those made without a connection.
qint16 LigacaoOPC::mynumselecteditems() const {
    std::lock_guard lock(m_mutex);
    return m_itens;
}

} // namespace zenta
