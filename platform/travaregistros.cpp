/*
 * Holds database row locks for data sets being edited, through a second attachment made directly
 * with the Firebird client library. TravaRegistros owns that attachment and one open no-wait
 * transaction per owner, each of which has rewritten a key column onto itself; releasing rolls
 * that transaction back. TravasDeDataSets sits above it: it reads a table's primary key from the
 * catalogue, keeps one TravaRegistros per connection name, and watches each data set's state and
 * destruction so the lock is dropped when editing ends. Because they live on their own attachment,
 * the lock transactions stay open apart from any Transacao on the Qt connection.
 */
#include "travaregistros.h"

#include "catalogo.h"

#include "dataset.h"
#include "fbconexao.h"
#include "transacao.h"

#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QSqlQuery>
#include <vector>

namespace {

// A record held by another transaction: the engine reports a lock conflict.
bool ehConflito(const ISC_STATUS* s)
{
    // The vector holds (kind, value) pairs ending at isc_arg_end; only isc_arg_gds entries carry
    // error codes, and the bound keeps i + 1 inside the array.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && s[i] != isc_arg_end; i += 2) {
        if (s[i] != isc_arg_gds) continue;
        const ISC_STATUS c = s[i + 1];
        // Any of these codes means another transaction holds the row, which trava reports as
        // Conflito instead of Erro.
        if (c == isc_deadlock || c == isc_lock_conflict || c == isc_update_conflict || c == isc_concurrent_transaction)
            return true;
    }
    return false;
}

QByteArray aspas(const QString& nome) { return citaIdentificador(nome).toUtf8(); }

QByteArray comoTexto(const QVariant& v)
{
    // Values are bound as text: dates use ISO form and doubles use four fixed decimals, so the
    // engine can convert them back.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate).toUtf8();
    if (v.metaType().id() == QMetaType::Double) return QByteArray::number(v.toDouble(), 'f', 4);
    return v.toString().toUtf8();
}

} // namespace

TravaRegistros::TravaRegistros(const FbParametros& parametros) : m_parametros(parametros) {}

TravaRegistros::~TravaRegistros()
{
    // Lock transactions are rolled back before the attachment is detached.
    liberaTodas();
    if (m_banco) {
        ISC_STATUS_ARRAY st{};
        isc_db_handle db = isc_db_handle(m_banco);
        isc_detach_database(st, &db);
    }
}

bool TravaRegistros::conecta(QString* erro)
{
    // Attaches once and reuses the handle for every later lock.
    if (m_banco) return true;
    QByteArray dpb;
    auto item = [&dpb](char tag, const QByteArray& v) {
        dpb += tag;
        dpb += char(v.size());
        dpb += v;
    };
    dpb += char(isc_dpb_version1);
    item(isc_dpb_user_name, m_parametros.usuario.toUtf8());
    // The password item is left out when empty; lc_ctype UTF8 matches the UTF-8 text bound in
    // trava.
    if (!m_parametros.senha.isEmpty()) item(isc_dpb_password, m_parametros.senha.toUtf8());
    item(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    const QByteArray caminho = FbConexao::textoConexao(m_parametros).toUtf8();
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    if (isc_attach_database(st, 0, caminho.constData(), &db, short(dpb.size()), dpb.constData())) {
        if (erro) *erro = textoStatusFirebird(st);
        return false;
    }
    // Stored as an integer and cast back to a handle at each use.
    m_banco = quintptr(db);
    return true;
}

TravaRegistros::Resultado TravaRegistros::trava(const void* dono, const QString& tabela, const QStringList& colunas,
                                                const QVariantList& valores, QString* erro)
{
    // An owner holds at most one lock; asking again reports success without a new transaction.
    if (m_transacoes.contains(dono)) return Resultado::Travado;
    if (colunas.isEmpty()) {
        if (erro) *erro = QStringLiteral("Tabela sem chave: ") + tabela;
        return Resultado::Erro;
    }
    if (!conecta(erro)) return Resultado::Erro;

    // Rewriting the key onto itself takes the row's write lock without changing it.
    QByteArray sql = "UPDATE " + aspas(tabela) + " SET " + aspas(colunas.first()) + " = " + aspas(colunas.first())
        + " WHERE ";
    // Example: table T with keys A and B gives UPDATE T SET A = A WHERE A = ? AND B = ?, with
    // names quoted.
    for (int i = 0; i < colunas.size(); ++i) {
        if (i) sql += " AND ";
        sql += aspas(colunas[i]) + " = ?";
    }
    std::vector<QByteArray> dados;
    // Each XSQLVAR points into dados, so it must live until the statement has run; a missing value
    // becomes empty text.
    for (int i = 0; i < colunas.size(); ++i) dados.push_back(comoTexto(valores.value(i)));
    // XSQLDA_LENGTH sizes the descriptor with room for one XSQLVAR per key column.
    std::vector<char> memoria(XSQLDA_LENGTH(colunas.size()));
    auto* da = reinterpret_cast<XSQLDA*>(memoria.data());
    da->version = SQLDA_VERSION1;
    da->sqln = da->sqld = short(colunas.size());
    for (int i = 0; i < colunas.size(); ++i) {
        XSQLVAR& v = da->sqlvar[i];
        v = XSQLVAR{};
        v.sqltype = SQL_TEXT;
        v.sqlsubtype = 4;   // UTF8
        v.sqllen = short(dados[i].size());
        v.sqldata = dados[i].data();
    }

    // nowait makes a held row fail at once instead of waiting; read_committed with rec_version
    // reads the latest committed version.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = isc_db_handle(m_banco);
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb)) {
        if (erro) *erro = textoStatusFirebird(st);
        return Resultado::Erro;
    }
    // On success the transaction stays open: its uncommitted update keeps the row locked until
    // libera rolls it back.
    if (isc_dsql_exec_immed2(st, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, da, nullptr)) {
        const bool conflito = ehConflito(st);
        if (erro) *erro = textoStatusFirebird(st);
        ISC_STATUS_ARRAY st2{};
        // The failed transaction is rolled back with its own status array, leaving st as it was
        // read above.
        isc_rollback_transaction(st2, &tr);
        return conflito ? Resultado::Conflito : Resultado::Erro;
    }
    m_transacoes.insert(dono, quintptr(tr));
    return Resultado::Travado;
}

void TravaRegistros::libera(const void* dono)
{
    const auto it = m_transacoes.find(dono);
    if (it == m_transacoes.end()) return;
    ISC_STATUS_ARRAY st{};
    isc_tr_handle tr = isc_tr_handle(it.value());
    // Rolling back undoes the update, which changed nothing, and frees the row lock.
    isc_rollback_transaction(st, &tr);
    m_transacoes.erase(it);
}

void TravaRegistros::liberaTodas()
{
    // Keys are copied first because libera erases from m_transacoes during the loop.
    const auto donos = m_transacoes.keys();
    for (const void* d : donos) libera(d);
}

TravasDeDataSets::TravasDeDataSets(QObject* parent) : QObject(parent) {}

TravasDeDataSets::~TravasDeDataSets()
{
    // Releases every owner's lock; the TravaRegistros objects, which detach, are destroyed
    // afterwards with m_bancos.
    for (auto& [nome, travas] : m_bancos) travas->liberaTodas();
}

QStringList TravasDeDataSets::chavePrimaria(FbConexao& conexao, const QString& tabela)
{
    QSqlQuery q(conexao.db());
    q.prepare(QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY S.RDB$FIELD_POSITION"));
    q.addBindValue(tabela);
    QStringList colunas;
    // When exec fails the list stays empty, which travar treats as a table without a key.
    if (q.exec())
        while (q.next()) colunas << q.value(0).toString();
    q.finish();
    return colunas;
}

TravaRegistros::Resultado TravasDeDataSets::travar(DataSet& tabela, QString* erro)
{
    FbConexao* conexao = tabela.conexao();
    // Each of these cases returns Travado without locking anything, so callers go on as if the
    // lock were held.
    if (!tabela.isTableMode() || !conexao || !conexao->aberta() || !tabela.active() || tabela.isEmpty())
        return TravaRegistros::Resultado::Travado;
    // Inside an open Transacao, or when this data set already holds a lock, no new lock is taken.
    if (Transacao::atual(*conexao) || segura(tabela)) return TravaRegistros::Resultado::Travado;

    const QString nome = tabela.tableName();
    // The cache key joins the connection and table names; a table without a primary key caches an
    // empty list and is never locked.
    const QString chave = conexao->nome() + QLatin1Char('/') + nome;
    auto it = m_chaves.find(chave);
    if (it == m_chaves.end()) it = m_chaves.insert(chave, chavePrimaria(*conexao, nome));
    const QStringList colunas = it.value();
    if (colunas.isEmpty()) return TravaRegistros::Resultado::Travado;

    QVariantList valores;
    for (const QString& coluna : colunas) {
        int campo = -1;
        // Key columns are matched to fields by column name, ignoring case; a missing field or a
        // null key value skips the lock.
        for (int i = 0; i < tabela.fieldCount() && campo < 0; ++i)
            if (tabela.field(i).coluna.compare(coluna, Qt::CaseInsensitive) == 0) campo = i;
        if (campo < 0 || tabela.value(campo).isNull()) return TravaRegistros::Resultado::Travado;
        valores << tabela.value(campo);
    }
    auto& travas = m_bancos[conexao->nome()];
    // One TravaRegistros per connection name, created on first use with that connection's
    // parameters.
    if (!travas) travas = std::make_unique<TravaRegistros>(conexao->parametros());
    const auto r = travas->trava(&tabela, nome, colunas, valores, erro);
    if (r == TravaRegistros::Resultado::Travado) {
        // m_donos records which TravaRegistros holds this data set's lock, for segura and liberar.
        m_donos.insert(&tabela, travas.get());
        acompanha(tabela);
    }
    return r;
}

bool TravasDeDataSets::segura(const DataSet& tabela) const
{
    TravaRegistros* travas = m_donos.value(&tabela);
    return travas && travas->segura(&tabela);
}

void TravasDeDataSets::liberar(DataSet& tabela)
{
    if (TravaRegistros* travas = m_donos.take(&tabela)) travas->libera(&tabela);
}

void TravasDeDataSets::acompanha(DataSet& tabela)
{
    // Connects only once per data set, so repeated locks do not add duplicate handlers.
    if (m_acompanhados.contains(&tabela)) return;
    m_acompanhados.insert(&tabela);
    DataSet* ds = &tabela;
    connect(ds, &DataSet::stateChanged, this, [this, ds](EstadoDataSet estado) {
        // Going back to browsing or becoming inactive ends the edit, so the lock is released.
        if (estado == EstadoDataSet::Navegacao || estado == EstadoDataSet::Inativo) liberar(*ds);
    });
    connect(ds, &QObject::destroyed, this, [this, ds] {
        // ds serves only as a key here, never dereferenced: the lock is released and the data set
        // forgotten.
        if (TravaRegistros* travas = m_donos.take(ds)) travas->libera(ds);
        m_acompanhados.remove(ds);
    });
}
