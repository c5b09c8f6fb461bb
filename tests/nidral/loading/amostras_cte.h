#pragma once

// The public CT-e samples (tests/data fixtures) that the reader and the
// loader tests both go through.

namespace amostras {

// ICMS00, payer the sender, one transported NF-e.
constexpr auto kTeste1 = "Engenere__BrazilFiscalReport__dacte_test_1.xml";
// ICMS60: ST withheld earlier.
constexpr auto kIcmsSt = "Engenere__BrazilFiscalReport__dacte_icms_st.xml";
// Payer another party (toma4).
constexpr auto kOutros = "Engenere__BrazilFiscalReport__dacte_tomador_outros.xml";
// ICMS45 and 29 transported NF-e; its protocol's key is malformed.
constexpr auto kMulti = "Engenere__BrazilFiscalReport__dacte_test_multi_pages.xml";
// Within one state (PR to PR, CFOP 5352); two transported NF-e.
constexpr auto kUninfe = "Unimake__Uninfe__download-danfe-procCTe.xml";
// Cancelled: by the authorisation itself (cStat 101), and by a cancellation
// event beside it.
constexpr auto kCancelado = "nfephp-org__sped-da__24210231626841000132570010000007811746401259.xml";
constexpr auto kProcCanc = "nfephp-org__sped-da__41200679549135000160570260000000141828508111-procCancCTe.xml";

} // namespace amostras
