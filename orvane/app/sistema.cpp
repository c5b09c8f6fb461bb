/*
 * Function-local statics give one instance each of the login record, supervisor flag and
 * parameters.
 */
#include "sistema.h"

TSys& Sys()
{
    static TSys sys;
    return sys;
}

bool& SysSupervisor()
{
    static bool supervisor = false;
    return supervisor;
}

TParametrosPedido& ParametrosPedido()
{
    static TParametrosPedido parametros;
    return parametros;
}
