#pragma once

// The three entry points of the plug-in, as the host calls them. The host includes this
// header and resolves the symbols at run time from libproducao_automatica.so.

#if defined(PRODUCAO_AUTOMATICA_BUILD)
#define PRODUCAO_AUTOMATICA_EXPORT __attribute__((visibility("default")))
#else
#define PRODUCAO_AUTOMATICA_EXPORT
#endif

extern "C" {

// `handle` points to the NUL-terminated UTF-8 name of the host's open QSqlDatabase
// connection; from then on "Data_Base" on the host's UI thread is that connection.
// The first and third arguments are ignored.
PRODUCAO_AUTOMATICA_EXPORT void DBSync(void* ignored1, void* handle, void* ignored2);

// Opens the station window: non-zero `flag` modally after the server-clock check,
// zero non-modally. The first argument is ignored.
PRODUCAO_AUTOMATICA_EXPORT void Ex_F_ProducaoAutomatizada(void* ignored, unsigned char flag);

// Releases everything the plug-in created; the host may unload the library afterwards.
PRODUCAO_AUTOMATICA_EXPORT void LibExit();
}

// Signatures for QLibrary::resolve.
using DBSyncFn = void (*)(void*, void*, void*);
using ExFProducaoAutomatizadaFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();
