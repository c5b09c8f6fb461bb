#pragma once

// The back office's vocabulary: its databases (modules), every table, the names
// derived from them and the small enumerations the importer shares.

#include "catalogo_gerado.h"

#include <QString>

// Back-office databases, one per module.
enum TDiretorios : int {
    tdCADASTRO, tdCARTAOP, tdCHEQREC, tdCOBRANCA, tdCOMPRAS, tdCONSIGNA, tdCTACOR, tdCTAPAG, tdCTAREC,
    tdCURTUME, tdESTOQUE, tdEXPORTA, tdFACCAO, tdFUNDICAO, tdICMS_IPI, tdOS, tdPRODUCAO, tdVENDAS
};
inline constexpr int TotalDiretorios = 18;

// Code range of a new partner.
enum TTipoPessoaCodigo { pcOutros, pcCliente, pcFornecedor };

// Operation asked of the record-lock routine.
enum TTipoNaveg { tnEditar, tnSalvar, tnDeletar };

// Kinds of the standard lookup dialog.
enum TTipoInformacao {
    tpiST, tpiCST_ICMS, tpiCST_ICMSTN, tpiCST_IPI, tpiCST_PIS, tpiCST_COFINS, tpiCST_ISSQN, tpiOrigem,
    tpiItens, tpiOCC, tpiCFOPE, tpiCFOPS, tpiUnidade, tpiCSOSN, tpiCSOSNEP, tpiCSOSNTN, tpiCCusto,
    tpiCCustoEP, tpiConta, tpiContaEP, tpiTpLanc, tpiTpDoctos, tpiTpDoctosEP, tpiTpPagto, tpiTpPagtoEP,
    tpiPlContas, tpiPlContasEP, tpiTxJuros, tpiTxJurosEP, tpiNatFrete, tpiTpFrete, tpiEstTpPagto,
    tpiEstTpPagtoEP, tpiHistorico, tpiTpOperac, tpiTpLancEV, tpiTpOperacEV, tpiTpLancEP, tpiTpOperacEP,
    tpiTbPrCab, tpiEmpresas
};

// Physical table name of a table: the value's name without "ttb" and the module
// prefix (ttbEST_NOTAEC → "NOTAEC"). Empty outside the enumeration.
QString NomeTabela(int tabela);
// Database alias ("N_ESTOQUE"); empty outside the enumeration.
QString NomeBanco(int diretorio);
// Module prefix ("EST_"); empty outside the enumeration.
QString PrefixoBanco(int diretorio);
// Identifier form of a physical column name: blanks, "/" and "-" become "_", "." is dropped.
QString NomeIdentificador(const QString& nome);

// Table identifier on this platform: prefix + physical name ("EST_NOTAEC"). Empty
// outside the enumeration.
QString IdentificadorTabela(int tabela);
// The database a table belongs to, from its prefix; -1 when unknown.
int DiretorioDaTabela(int tabela);
// The database of an alias ("N_ESTOQUE" → tdESTOQUE, case-insensitive); -1 when unknown.
int diretorioDoAlias(const QString& alias);
// The database of a module prefix ("EST_" or "EST" → tdESTOQUE); -1 when unknown.
int diretorioDoPrefixo(const QString& prefixo);
// The table of an identifier ("EST_NOTAEC", case-insensitive); -1 when unknown.
int tabelaDoIdentificador(const QString& identificador);
