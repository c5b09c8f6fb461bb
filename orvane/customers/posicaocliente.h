#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

class DataSet;
class FbConexao;

// A customer's credit position ("Consulta Crédito"): its record, credit record and
// notes, its open sale orders, its receivables to fall due and overdue, its cheques,
// and the exposure summed from them. Every list is an in-memory copy, made again on
// each load.
class TPosicaoCliente : public QObject {
    Q_OBJECT
public:
    explicit TPosicaoCliente(FbConexao& conexao, QObject* parent = nullptr);
    ~TPosicaoCliente() override;

    // Loads the customer of that code (as given; see CompletaCodigoCliente) as of agora:
    // false, with everything emptied, when there is no such customer. Throws ErroDataSet.
    bool Carrega(const QString& codigo, const QDateTime& agora = QDateTime::currentDateTime());
    // Frees the lists and zeroes the amounts.
    void Libera();

    const QString& FCodigo() const { return m_codigo; }

    // The lists, null until loaded.
    DataSet* Cliente() const { return m_cliente.get(); }
    DataSet* Ficha() const { return m_ficha.get(); }
    DataSet* Observacoes() const { return m_obs.get(); }
    DataSet* PedidosAbertos() const { return m_pedidos.get(); }
    DataSet* TitulosAVencerLista() const { return m_aVencer.get(); }
    DataSet* TitulosVencidosLista() const { return m_vencidos.get(); }
    DataSet* ChequesSemFundo() const { return m_semFundo.get(); }
    DataSet* ChequesACompensarLista() const { return m_aCompensar.get(); }
    DataSet* ChequesCompensados() const { return m_compensados.get(); }

    // "+ Pedidos em Aberto": what is left to bill of the open sale orders.
    double PedidosEmAberto = 0;
    double TitulosAVencer = 0;
    double TitulosVencidos = 0;
    // "+ em Compensação": the cleared cheques.
    double ChequesACompensar = 0;
    // "+ Cheques a Descontar": cheques to clear and returned unpaid.
    double ChequesADescontar = 0;
    double TotalCheques = 0;
    double Totalizar = 0;
    double LimiteCredito = 0;
    double Disponibilidade = 0;

private:
    FbConexao& m_conexao;
    QString m_codigo;
    std::unique_ptr<DataSet> m_cliente, m_ficha, m_obs, m_pedidos, m_aVencer, m_vencidos, m_semFundo, m_aCompensar,
        m_compensados;
};
