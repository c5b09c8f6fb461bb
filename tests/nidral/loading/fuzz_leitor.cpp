// Fuzz target for the NF-e and CT-e readers. Built as a libFuzzer executable with
// clang (-DQUOR_FUZZ=ON); the same entry point is driven by a deterministic
// mutation test in the ordinary test run.

#include "cte_leitor.h"
#include "nfe_leitor.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArray entrada(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    try {
        const auto docs = nfe::le(entrada);
        // A document that was accepted carries only finite amounts.
        for (const auto& d : docs) {
            const auto& t = d.total.ICMSTot;
            if (!std::isfinite(t.vNF) || !std::isfinite(t.vProd))
                std::abort();
            for (const auto& x : d.det)
                if (!std::isfinite(x.prod.vProd) || !std::isfinite(x.prod.qCom)
                    || !std::isfinite(x.imposto.ICMS.vBC))
                    std::abort();
            for (const auto& p : d.cobr.dup)
                if (!std::isfinite(p.vDup))
                    std::abort();
        }
    } catch (const nfe::ErroLeitura&) {
        // a clean refusal
    }
    // The same bytes as a CT-e: the root test never throws, the reader
    // refuses cleanly or gives finite amounts.
    (void)cte::ehCte(entrada);
    try {
        const cte::Documento d = cte::leXml(entrada);
        const auto& i = d.imp.ICMS;
        for (double v : {d.vPrest.vTPrest, d.vPrest.vRec, i.vBC, i.pICMS, i.vICMS, i.pRedBC, i.vBCSTRet, i.vICMSSTRet,
                         i.pICMSSTRet})
            if (!std::isfinite(v))
                std::abort();
        for (const auto& c : d.vPrest.Comp)
            if (!std::isfinite(c.vComp))
                std::abort();
    } catch (const nfe::ErroLeitura&) {
        // a clean refusal
    }
    return 0;
}
