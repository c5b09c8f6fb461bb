#pragma once

// The public CT-e samples (tests/data fixtures) that the reader and the
// loader tests both go through.

namespace amostras {

inline constexpr const char* kTeste1 = "Engenere__BrazilFiscalReport__dacte_test_1.xml";
inline constexpr const char* kIcmsSt = "Engenere__BrazilFiscalReport__dacte_icms_st.xml";
inline constexpr const char* kOutros = "Engenere__BrazilFiscalReport__dacte_tomador_outros.xml";
inline constexpr const char* kMulti = "Engenere__BrazilFiscalReport__dacte_test_multi_pages.xml";
inline constexpr const char* kUninfe = "Unimake__Uninfe__download-danfe-procCTe.xml";
// Cancelled: by the authorisation itself (cStat 101), and by a cancellation
// event beside it.
inline constexpr const char* kCancelado = "nfephp-org__sped-da__24210231626841000132570010000007811746401259.xml";
inline constexpr const char* kProcCanc =
    "nfephp-org__sped-da__41200679549135000160570260000000141828508111-procCancCTe.xml";

} // namespace amostras
