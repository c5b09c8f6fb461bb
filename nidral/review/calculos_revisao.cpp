#include "calculos_revisao.h"

#include "nucleo_nidral.h"
#include "referencias.h"

namespace nidral {

ContextoValidacao contextoValidacao(NucleoNidral& nucleo)
{
    NotaTrabalho& nota = nucleo.nota();
    ContextoValidacao c;
    c.notaEC = &nota.buffer(NotaTrabalho::NotaEC);
    c.notaEI = &nota.buffer(NotaTrabalho::NotaEI);
    c.notaECP = &nota.buffer(NotaTrabalho::NotaECP);
    c.notaECV = &nota.buffer(NotaTrabalho::NotaECV);
    c.itensCadastro = nucleo.buffer(ttbEST_ITENS);
    c.empresas = nucleo.buffer(ttbCAD_EMPRESAS);
    c.cte = nucleo.modo().cte;
    c.temST = nota.FTemST;
    return c;
}

ParametrosRateio parametrosRateio(NucleoNidral& nucleo)
{
    ParametrosRateio p;
    p.informaRateio = nucleo.nota().Informa_Rateio;
    p.codigoCliente = nucleo.referencias().codigoCliente();
    p.empresas = nucleo.buffer(ttbCAD_EMPRESAS);
    p.log = &nucleo.log();
    return p;
}

} // namespace nidral
