#include "esperatrava.h"

#include <ibase.h>

#include <atomic>
#include <cstdarg>
#include <vector>

namespace {

std::atomic<int> g_segundos{0};

// One database of a transaction as the client library takes it.
struct ElementoTransacao {
    isc_db_handle* banco;
    int tamanho;
    const char* parametros;
};

} // namespace

void defineEsperaDeTrava(int segundos) { g_segundos = segundos > 0 ? segundos : 0; }
int esperaDeTrava() { return g_segundos; }

// The driver's way of starting a transaction, taken over in this program (the
// executable exports it, so the driver's call lands here): a transaction started
// without parameters gets the engine's defaults plus the lock time-out. Every
// other call goes on unchanged.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transacao, short quantos,
                                                              ...)
{
    std::vector<ElementoTransacao> elementos(quantos > 0 ? std::size_t(quantos) : 0);
    va_list ap;
    va_start(ap, quantos);
    for (ElementoTransacao& e : elementos) {
        e.banco = va_arg(ap, isc_db_handle*);
        e.tamanho = va_arg(ap, int);
        e.parametros = va_arg(ap, const char*);
    }
    va_end(ap);
    const int segundos = g_segundos;
    char comLimite[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_write, isc_tpb_wait, isc_tpb_lock_timeout, 4,
                        char(segundos & 0xff), char((segundos >> 8) & 0xff), char((segundos >> 16) & 0xff),
                        char((segundos >> 24) & 0xff)};
    if (segundos > 0)
        for (ElementoTransacao& e : elementos)
            if (e.tamanho == 0) {
                e.tamanho = int(sizeof comLimite);
                e.parametros = comLimite;
            }
    return isc_start_multiple(status, transacao, quantos, elementos.data());
}
