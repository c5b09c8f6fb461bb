#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class DataSet;
class FbConexao;

// Cheque data of a due date: the CMC7 code line, bank codes, the issuers known locally
// (CHE_CDPESSOA) and what a change of payment form clears on a due-date row.

// Fields read from a CMC7 line (positions counted from 1: bank 2-4, agency 5-8, cheque
// 14-19, account 25-32, each trimmed). Only a line of more than 33 characters is read.
struct Cmc7 {
    QString banco;
    QString agencia;
    QString cheque;
    QString conta;
};
bool LeCmc7(const QString& linha, Cmc7* dados);

// A typed bank code: more than 4 characters is refused (false); otherwise padded on the
// left with zeros to 3 characters.
bool CompletaCodigoBanco(const QString& texto, QString* codigo);
// NOME_BANCO of a bank of CHE_BANCO; false when there is none. Throws ErroDataSet.
bool BuscaBanco(FbConexao& conexao, const QString& codigo, QString* nome);

struct Emitente {
    bool achado = false;
    QString cpf;
    QString titular;
    QString cidade;
    QString uf;
};
// An issuer by CPF/CNPJ, compared without mask (DocumentoSemMascara). Throws ErroDataSet.
Emitente EmitentePorDocumento(FbConexao& conexao, const QString& documento);
// An issuer by bank, agency and account. Throws ErroDataSet.
Emitente EmitentePorConta(FbConexao& conexao, const QString& banco, const QString& agencia, const QString& conta);

// "PROPRIO" when the issuer's document is the order's CGC (compared without mask), else "TERCEIRO".
QString TipoEmitente(const QString& documentoEmitente, const QString& cgcPedido);

// The issuer of a cheque due-date row recorded in CHE_CDPESSOA when bank and agency are
// filled and no issuer has that bank, agency and account (the cheque number is not
// compared). Returns whether a row was inserted. Throws ErroDataSet.
bool RegistraEmitente(FbConexao& conexao, const DataSet& vencimento);

// Columns of a due-date row that hold cheque data, and those of card data.
extern const char* const CamposCheque[10];
extern const char* const CamposCartao[2];
// The payment form of a due-date row changed (or a new row is shown): a cheque form
// empties the note and card data and takes the company's city and state when it has
// none; another form empties the cheque data, and the note ("CT", "CD") or card data.
void PreparaFormaVencimento(DataSet& vencimento, const QString& cidadeEmpresa, const QString& ufEmpresa);
