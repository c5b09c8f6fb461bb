#pragma once

#include "tiponaveg.h"

#include <QObject>
#include <QString>
#include <functional>

class DataSet;
class FbConexao;

// Rules of the customer register (CAD_DESTINAT and its detail tables), apart from its
// window.

// Local customer codes run from "Z999" down to "A000": the code before a code ("Z998"
// before "Z999", "Y999" before "Z000"); empty for "A000" or a text that is no local code.
QString CodigoClienteAnterior(const QString& codigo);
// The highest local code no customer holds (TCodCliente.Proximo_Codigo_Subtrair): a code
// freed by a deletion is handed out again. Empty when every code is taken; the caller
// says "Fim dos códigos disponíveis!". Throws ErroDataSet.
QString ProximoCodigoCliente(FbConexao& conexao);

// The e-mail test of the register.
bool EmailValido(const QString& email);

// Pages of the record sheet a failed check leads to.
enum class PaginaCliente { DadosPessoais, Complementos1, Complementos2, Complementos3 };

// The first check that failed before saving: its message, whether it is an error
// (else a warning), the column to focus and its page. Empty message: all checks passed.
struct FalhaCliente {
    QString mensagem;
    bool erro = false;
    QString campo;
    PaginaCliente pagina = PaginaCliente::DadosPessoais;
    bool ok() const { return mensagem.isEmpty(); }
};

struct RegrasCadastroCliente {
    QString codigoInstalacao;        // Sys_Cod_Cliente: "0227" saves without references
    bool informaDadosSocio = false;  // INFORMA_DADOS_SOCIO of the parameters is "S"
};

// The checks before saving, in order; stops at the first failure. A "FISICA" customer
// gets IE "ISENTO"; a refused IE, CNPJ/CPF, CEP or partner CPF is cleared. cliente is a
// CAD_DESTINAT row and info its CAD_DESTINFO row, both being edited or inserted.
FalhaCliente ConfereCliente(DataSet& cliente, DataSet& info, const RegrasCadastroCliente& regras);

// The register's data: the customers (own table object, so that the order window's
// customer table is never disturbed), the current customer's five detail rows and its
// authorised buyers. The detail rows and the authorised buyers are held in memory while
// the customer is typed and written with it, in one unit of work.
class TCadastroCliente : public QObject {
    Q_OBJECT
public:
    // A record operation on the customer table (the window passes the data module's
    // LockRecordII); by default the operation is done once, directly.
    using Operacao = std::function<bool(DataSet&, TTipoNaveg)>;

    explicit TCadastroCliente(FbConexao& conexao, QObject* parent = nullptr);
    ~TCadastroCliente() override;

    void defineOperacao(Operacao op) { m_operacao = std::move(op); }

    DataSet* Cliente() const { return m_cliente; }
    DataSet* Obs() const { return m_obs; }
    DataSet* Ficha() const { return m_ficha; }
    DataSet* Msg() const { return m_msg; }
    DataSet* EndCob() const { return m_endCob; }
    DataSet* Info() const { return m_info; }
    DataSet* Autorizados() const { return m_aut; }

    // Representative scope: with a code, only that representative's customers are listed
    // and compared; empty: every customer.
    void defineRepresentante(const QString& representante);
    const QString& Representante() const { return m_representante; }

    // Loads the detail rows of the current customer (none while the list is empty).
    // Throws ErroDataSet.
    void CarregaDetalhes();

    // A new customer with the next local code and the defaults, and its five empty detail
    // rows. False when no code is left (the message has been shown). Throws ErroDataSet.
    bool Novo(const QString& representante, const QString& nomeUsuario);
    // Puts the detail rows of the customer being edited in edit mode (a missing one is
    // appended). Throws ErroDataSet.
    void EditaDetalhes();
    // Cancels the customer and its detail rows and reloads the details.
    void Desfaz();

    // Saves the customer, its detail rows and its authorised buyers in one unit of work,
    // after the maintenance date and time are set and leading blanks removed. A code
    // another workstation took meanwhile is replaced by the next free one (avisa is told
    // "Aguarde, Buscando Código"), the details following it. Up to six attempts; false
    // when all failed: nothing written, the customer still being typed with its values and
    // its detail rows carrying its code (UltimoErro() says why).
    // With UTILIZA_CGC_CLIENTE "S", a CNPJ/CPF another customer holds is refused here,
    // whatever the window checked before: nothing is written and ClienteDuplicado() names
    // that customer.
    bool Grava(const std::function<void(const QString&)>& avisa = {});
    const QString& UltimoErro() const { return m_erro; }
    // The customer holding the CNPJ/CPF the last Grava refused; empty otherwise.
    const QString& ClienteDuplicado() const { return m_duplicado; }

    // "Excluir" only for a customer created here (TELEX "N") and not being edited.
    bool PodeExcluir() const;
    // Deletes the current customer and its rows of CAD_DESTOBS, CAD_FICHACLI,
    // CAD_DESTMSG, CAD_DESTAUT, CAD_END_COB and CAD_DESTINFO in one unit of work: on a
    // failure nothing is deleted. Throws ErroDataSet.
    void Exclui();

    // Code of another customer (not the one being edited) with the same CNPJ/CPF, in the
    // representative scope; empty when none. Throws ErroDataSet.
    QString ClienteComMesmoCgc(const QString& cgc) const;
    // CAD_P_DEST.UTILIZA_CGC_CLIENTE is "S" (no row: no).
    bool UtilizaCgcCliente() const;

    // The city chosen for the customer: CIDADE, UF and the city's PAIS. A CIDADE changed
    // while editing brings the UF and PAIS of that city (of that state when there is one
    // of the name there).
    void DefineCidade(const QString& cidade, const QString& uf);
    // The delivery (entrega) or billing address's city and its state, while editing.
    void DefineCidadeEndereco(bool entrega, const QString& cidade, const QString& uf);

    // Authorised buyers, only while the customer is edited: a new one gets the customer's
    // code and the next sequence; deleting removes the current one.
    void NovoAutorizado();
    void ExcluiAutorizado();

private:
    bool operacao(DataSet& ds, TTipoNaveg tipo);
    QList<DataSet*> detalhes() const;
    void abreDetalhe(DataSet* ds, const QString& tabela, const QString& codigo);
    void gravaTudo();
    void retoma(int estado, const QVariantList& valores);
    void defineCodigo(const QString& codigo);
    void ligaCidadesEndereco();

    FbConexao& m_conexao;
    DataSet* m_cliente = nullptr;
    DataSet* m_obs = nullptr;
    DataSet* m_ficha = nullptr;
    DataSet* m_msg = nullptr;
    DataSet* m_endCob = nullptr;
    DataSet* m_info = nullptr;
    DataSet* m_aut = nullptr;
    QString m_representante;
    QString m_erro;
    QString m_duplicado;
    bool m_gravando = false;
    bool m_cidadesLigadas = false;
    Operacao m_operacao;
    std::function<void(const QString&)> m_avisa;
};
