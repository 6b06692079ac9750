/* The tag client library: the PLC's data as named items, reached over Modbus TCP. The station
 * loads it at run time (WTClient.so) and resolves these entry points by name.
 *
 * Handles are 32-bit; -1 is "no handle" (a server name that cannot be parsed, an unknown
 * connection, an item name that addresses nothing). Booleans are 32-bit, -1 for true.
 * Texts are NUL-terminated 8-bit buffers. Every call may come from any thread: the library
 * serialises the calls on one connection. The link to the PLC is opened by the first read or
 * write and, once lost, again by the next one; a call that fails says so by its result and,
 * for reads, by a bad quality word. No call raises, and none waits longer than the time-out.
 *
 * Server name:  modbus-tcp://host[:port][/unit][?timeout=ms]   (port 502, unit 1, 1000 ms;
 *               the time-out, for connecting and for each answer, is at most 5000 ms)
 * Item names:   HRn holding register n, IRn input register, COn coil, DIn discrete input;
 *               a suffix [k] addresses n + k (HR200[3] is holding register 203). Input
 *               registers and discrete inputs are read only.
 */
#ifndef ZENTA_WTCLIENT_H
#define ZENTA_WTCLIENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(WTCLIENT_BUILD)
#define WTCLIENT_API __attribute__((visibility("default")))
#else
#define WTCLIENT_API
#endif

/* The value of an item: empty, or a text (a register's value in decimal, a coil's 0 or 1). */
enum { WT_VAZIO = 0, WT_TEXTO = 8 };
#define WT_TEXTO_MAX 64
typedef struct WTVariant {
    int32_t tipo;
    char texto[WT_TEXTO_MAX];
} WTVariant;

/* Quality words of a read. */
enum { WT_QUALIDADE_RUIM = 0, WT_QUALIDADE_BOA = 192 };

WTCLIENT_API int32_t ConnectOPC(const char* maquina, const char* servidor, int32_t buffer);
WTCLIENT_API int32_t AddOPCGroup(int32_t conexao, const char* grupo, int32_t* taxa,
                                 float* banda_morta);
WTCLIENT_API int32_t AddOPCItem(int32_t conexao, int32_t grupo, const char* item);
/* Fills the value, the time stamp (100 ns since 1601, UTC) and the quality; on failure the
 * value is left as it was, the quality is bad and the result 0. */
WTCLIENT_API int32_t ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, WTVariant* valor,
                                 uint64_t* carimbo, int32_t* qualidade);
/* Reads n items as ReadOPCItem does, one value and one quality each, in as few requests as
 * their addresses allow: items of one area at consecutive addresses go in one request (at most
 * 125 registers or 2000 bits), so that their values are of one moment of the PLC. The
 * requests are sent together, in the order of the items, and the PLC answers them in that
 * order. -1 when every item was read, 0 otherwise (the values then unchanged, the qualities
 * bad). */
WTCLIENT_API int32_t ReadOPCItems(int32_t conexao, int32_t grupo, int32_t n, const int32_t* itens,
                                  WTVariant* valores, int32_t* qualidades);
/* The Modbus exception code (1 to 255) with which the PLC refused the connection's last read
 * or write; 0 when that call went through or failed otherwise (no answer, link lost). An
 * exception answer leaves the link open. */
WTCLIENT_API int32_t LastOPCException(int32_t conexao);
/* A time stamp as a date of days since 30/12/1899, local time. */
WTCLIENT_API int32_t ConvertFileTimeToVBDate(const uint64_t* carimbo, double* data);
/* Writes the integer value of the text; -1 when written, 0 otherwise. */
WTCLIENT_API int32_t WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item,
                                  const WTVariant* valor, int32_t assincrono);
WTCLIENT_API int32_t RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item);
WTCLIENT_API int32_t RemoveOPCGroup(int32_t conexao, int32_t grupo);
WTCLIENT_API int32_t DisconnectOPC(int32_t conexao);
/* The items added to the connection and not removed, and their names by 0-based index. */
WTCLIENT_API int32_t NumberOfOPCItems(int32_t conexao);
WTCLIENT_API int32_t GetOPCItemName(int32_t conexao, int32_t indice, char* nome, int32_t tamanho);

#ifdef __cplusplus
}
#endif

#endif
