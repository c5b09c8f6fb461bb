/*
 * Gives one back-office table its data access. The constructor learns the table's columns from an
 * empty select plus catalogue widths and builds a DataSet buffer with the same columns. Each
 * operation fills m_linhas with SQL text in the local dialect (":N_ALIAS:TABLE") and m_parametros
 * with named values. preparaComando translates the text with traduzParaFirebird and can reuse
 * prepared statements inside a transaction. Reads land either in a model object (BuscaValor) or in
 * the buffer (BuscaValores/SetClientDataSet*). Writes take their values from a model object or
 * from the buffer's current record, turning empty and zero values into typed NULLs.
 */
#include "daobde.h"

#include "catalogo.h"
#include "conflito.h"
#include "dataset.h"
#include "dm_bde.h"
#include "modelo.h"
#include "transacao.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>

namespace {

// Upper-case names of numeric columns that get NULL instead of 0.0 in two cases: when an object's
// currency value is zero, or when the buffer's value is null.
const QSet<QString>& listaEmBranco()
{
    static const QSet<QString> lista = {
        QStringLiteral("BC_SUBSTITUICAO_DESTINAT"), QStringLiteral("VR_SUBSTITUICAO_DESTINAT"),
        QStringLiteral("ALIQUOTA_DE_ICMS"), QStringLiteral("ALIQUOTA_DE_IPI"), QStringLiteral("ALIQUOTA_DE_ISSQN"),
        QStringLiteral("ALIQUOTA_REDUZIDA_BCICMS"), QStringLiteral("ALIQUOTA_REDUZIDA_BCIPI"),
        QStringLiteral("CODIGO_SERVICO"), QStringLiteral("COFINS_ALIQUOTA"), QStringLiteral("COFINS_BC"),
        QStringLiteral("COFINS_VALOR"), QStringLiteral("COMISSAO_DO_ITEM"), QStringLiteral("COMISSAO_DO_REPRESENTANTE"),
        QStringLiteral("CUSTO_MEDIO_UNITARIO"), QStringLiteral("FATOR_DE_CONVERSAO"), QStringLiteral("ICMS_BC"),
        QStringLiteral("ICMS_ST_ALIQUOTA"), QStringLiteral("ICMS_ST_BC"), QStringLiteral("ICMS_ST_VALOR"),
        QStringLiteral("ICMS_UF_DESTINO"), QStringLiteral("ICMS_UF_ORIGEM"), QStringLiteral("INDICE_PRECO_DE_VENDA"),
        QStringLiteral("IPI_BC"), QStringLiteral("ISSQN_BC"), QStringLiteral("ISSQN_MUNICIPIO"),
        QStringLiteral("ITEM_DA_OC"), QStringLiteral("MVA"), QStringLiteral("PIS_ALIQUOTA"), QStringLiteral("PIS_BC"),
        QStringLiteral("PIS_VALOR"), QStringLiteral("PRECO_TOTAL"), QStringLiteral("PRECO_UNITARIO"),
        QStringLiteral("PRECO_UNITARIO_TABELA"), QStringLiteral("PRECO_VENDA"), QStringLiteral("QUANTIDADE"),
        QStringLiteral("QUANTIDADE_CONVERTIDA"), QStringLiteral("SALDO_DA_COMISSAO"), QStringLiteral("SALDO_DO_DOCUMENTO"),
        QStringLiteral("SEQUENCIA_DO_LANCAMENTO"), QStringLiteral("SOMA_ITENS_SUBSTITUICAO"),
        QStringLiteral("TAXA_DESCONTO_UNITARIO"), QStringLiteral("VALOR_ACRESCIMO_TOTAL"),
        QStringLiteral("VALOR_ACRESCIMOS_DESCTOS"), QStringLiteral("VALOR_BCICMS"), QStringLiteral("VALOR_BCISSQN"),
        QStringLiteral("VALOR_BCSUBSTITUICAO_ICMS"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("VALOR_DESCONTO_TOTAL"),
        QStringLiteral("VALOR_DESCONTO_UNITARIO"), QStringLiteral("VALOR_DESPESAS_ACESSORIAS"),
        QStringLiteral("VALOR_DO_FRETE"), QStringLiteral("VALOR_DO_ICMS"), QStringLiteral("VALOR_DO_IPI"),
        QStringLiteral("VALOR_DO_ISSQN"), QStringLiteral("VALOR_DO_SEGURO"), QStringLiteral("VALOR_FRETE_TOTAL"),
        QStringLiteral("VALOR_ICMS"), QStringLiteral("VALOR_ICMS_FRETE"), QStringLiteral("VALOR_IPI"),
        QStringLiteral("VALOR_ISSQN"), QStringLiteral("VALOR_MERCADORIA"), QStringLiteral("VALOR_MERCADORIA_LIQUIDO"),
        QStringLiteral("VALOR_NOTA_FISCAL"), QStringLiteral("VALOR_OUTDESP_TOTAL"), QStringLiteral("VALOR_SEGURO_TOTAL"),
        QStringLiteral("VALOR_SERVICO"), QStringLiteral("VALOR_SUBSTITUICAO_ICMS"),
    };
    return lista;
}

// Null variants that still carry a type, used as NULL parameters of each kind.
QVariant nuloTexto() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nuloData() { return QVariant(QMetaType::fromType<QDate>()); }
QVariant nuloNumero() { return QVariant(QMetaType::fromType<double>()); }
QVariant nuloInteiro() { return QVariant(QMetaType::fromType<int>()); }

// Any letter other than I, F or D, including 'S', becomes a text field.
TipoCampo tipoBuffer(char letra)
{
    switch (letra) {
    case 'I': return TipoCampo::Inteiro;
    case 'F': return TipoCampo::Flutuante;
    case 'D': return TipoCampo::Data;
    default: return TipoCampo::Texto;
    }
}

// Kind of a result column by the type the driver reports; 0 = not usable.
char letraDoTipo(QMetaType::Type t)
{
    // Types not listed here, such as 64-bit integers and date-times, get 0. Such columns are left
    // out of the buffer and of m_colunas.
    switch (t) {
    case QMetaType::QString: return 'S';
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt: return 'I';
    case QMetaType::Double: case QMetaType::Float: return 'F';
    case QMetaType::QDate: return 'D';
    default: return 0;
    }
}

QString textoErro(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    // Prefers the server's own message and falls back to Qt's general text when the server gave
    // none.
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

bool emBrancoQuandoZero(const QString& identificador) { return listaEmBranco().contains(identificador.toUpper()); }

// Rewrites each quoted ":N_ALIAS:TABLE" into the prefixed physical name and keeps TABLE as the
// alias, so TABLE."col" references still resolve. For example, a select on ":N_ESTOQUE:NOTAEC"
// becomes EST_NOTAEC NOTAEC. In an insert no alias is added and the qualifiers are stripped
// afterwards: NOTAEC."Codigo" becomes "Codigo".
QString traduzParaFirebird(const QStringList& linhas)
{
    QString s = linhas.join(QLatin1Char('\n'));
    // Only a statement whose text starts with "insert" takes the insert path.
    const bool insercao = s.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
    static const QRegularExpression tabela(QStringLiteral("\":(N_[A-Za-z_]+):([A-Za-z0-9_]+)\""));
    QStringList apelidos;
    QString saida;
    qsizetype pos = 0;
    auto it = tabela.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        saida += s.mid(pos, m.capturedStart() - pos);
        const QString prefixo = PrefixoBanco(diretorioDoAlias(m.captured(1)));
        const QString t = m.captured(2);
        if (prefixo.isEmpty()) {
            saida += m.captured(0);   // unknown alias: left for the database to refuse
        } else if (insercao) {
            saida += prefixo + t.toUpper();
            apelidos << t;
        } else {
            saida += prefixo + t.toUpper() + QLatin1Char(' ') + t;
        }
        pos = m.capturedEnd();
    }
    saida += s.mid(pos);
    // An insert names its target without an alias, so its column list goes unqualified.
    for (const QString& t : apelidos)
        saida.replace(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(t) + QStringLiteral("\\.\"")),
                      QStringLiteral("\""));
    return saida;
}

// The structure is learnt right away, so the buffer is usable after construction. A failing query
// throws ErroDataSet out of the constructor.
TDaoBDE::TDaoBDE(TDM_BDE& dm, int dataBase, TTabelas tabela)
    : m_dm(dm), m_dataBase(dataBase), m_tabela(tabela), m_t(NomeTabela(tabela)), m_alias(NomeBanco(dataBase)),
      m_buffer(std::make_unique<DataSet>())
{
    aprendeEstrutura();
}

TDaoBDE::~TDaoBDE() = default;

void TDaoBDE::aprendeEstrutura()
{
    // The always-false condition returns no rows but still gives the result's column layout.
    m_linhas = {QStringLiteral("select %1.* from \":%2:%1\" where (1=2)").arg(m_t, m_alias)};
    m_parametros.clear();
    QSqlQuery q(m_dm.conexao().db());
    if (!q.exec(traduzParaFirebird(m_linhas)))
        throw ErroDataSet(textoErro(q));
    const QSqlRecord rec = q.record();
    // The empty result is released before the catalogue is queried on the same connection.
    q.finish();

    // Text widths come from the catalogue: the driver reports bytes of the connection's
    // character set, not characters.
    QHash<QString, int> larguras;
    QSet<QString> memos;
    for (const ColunaCatalogo& c : colunasDaTabela(m_dm.conexao(), PrefixoBanco(m_dataBase) + m_t)) {
        larguras.insert(c.nome, c.tamanho);
        if (c.ehBlobBinario()) memos.insert(c.nome);
    }

    m_estrutura.clear();
    m_colunas.clear();
    for (int i = 0; i < rec.count(); ++i) {
        const QString nome = rec.fieldName(i);
        char letra = letraDoTipo(QMetaType::Type(rec.field(i).metaType().id()));
        // Zeroing the letter sends binary blobs through the same skip as unusable types.
        if (memos.contains(nome)) letra = 0;   // binary blobs are not columns of the buffer
        if (!letra) continue;
        // Text width is 0 when the catalogue does not list the column.
        const int tamanho = letra == 'S' ? larguras.value(nome, 0) : 0;
        // posicao is the column's index in "select TABLE.*". BuscaValor runs the same select, so
        // the indexes still match.
        m_colunas.append({nome, NomeIdentificador(nome), letra, tamanho, i});
        // m_estrutura gets entries like "Codigo=S(40)" or "Valor=F".
        m_estrutura << nome + QLatin1Char('=')
                + (letra == 'S' ? QStringLiteral("S(%1)").arg(tamanho) : QString(QLatin1Char(letra)));
    }
    for (const Coluna& c : std::as_const(m_colunas))
        m_buffer->addField(c.ident, tipoBuffer(c.letra), c.tamanho);
    reconstroiBuffer();
}

void TDaoBDE::reconstroiBuffer()
{
    // If reopening after close throws ErroDataSet, the buffer is emptied and opened again.
    try {
        m_buffer->close();
        m_buffer->open();
    } catch (const ErroDataSet&) {
        m_buffer->emptyDataSet();
        m_buffer->open();
    }
}

const TDaoBDE::Coluna* TDaoBDE::colunaDe(const QString& identificador) const
{
    // Exact, case-sensitive match on the identifier form, by linear scan.
    for (const Coluna& c : m_colunas)
        if (c.ident == identificador) return &c;
    return nullptr;
}

void TDaoBDE::adicionaCondicoes(const QStringList& Campos, const QVariantList& Valores)
{
    // No condition is added when the list is empty or its first name is empty, so the statement
    // applies to every row.
    if (Campos.isEmpty() || Campos.first().isEmpty()) return;
    m_linhas << QStringLiteral("where ");
    for (int i = 0; i < Campos.size(); ++i) {
        const QString& col = Campos[i];
        const QString id = NomeIdentificador(col);
        // For example, "Codigo da Empresa" gives (NOTAEC."Codigo da Empresa"
        // =:pCodigo_da_Empresa). Parameter names use the identifier form because physical names
        // may contain blanks.
        QString linha = QStringLiteral("(%1.\"%2\" =:p%3)").arg(m_t, col, id);
        if (i + 1 < Campos.size()) linha += QStringLiteral(" and ");
        m_linhas << linha;

        // A condition with no matching value is bound as NULL.
        const QVariant v = i < Valores.size() ? Valores[i] : QVariant();
        const Coluna* c = colunaDe(id);
        QVariant b;
        // A name that is not a learnt column is bound as text.
        switch (c ? c->letra : 'S') {
        case 'I': b = v.isNull() ? nuloInteiro() : QVariant(v.toInt()); break;
        case 'F': b = v.isNull() ? nuloNumero() : QVariant(v.toDouble()); break;
        // An empty date of a model record is an invalid QDate, not a null variant.
        case 'D': b = v.isNull() || !v.toDate().isValid() ? nuloData() : QVariant(v.toDate()); break;
        default: b = v.isNull() ? nuloTexto() : QVariant(v.toString()); break;   // as typed, never upper-cased
        }
        m_parametros.append({QStringLiteral("p") + id, b});
    }
}

void TDaoBDE::preparaSelect(const QStringList& Campos, const QVariantList& Valores)
{
    m_parametros.clear();
    m_linhas = {QStringLiteral("select %1.* from \":%2:%1\" ").arg(m_t, m_alias)};
    adicionaCondicoes(Campos, Valores);
}

// The kind is taken from the object's type name. STRING is upper-cased and empty becomes NULL.
// TDATETIME with an invalid date becomes NULL. CURRENCY zero becomes NULL only for listed columns
// and 0.0 otherwise. Every other kind is read as int, with 0 becoming NULL.
QVariant TDaoBDE::valorDoObjeto(const TClasseBase& obj, int i) const
{
    const QVariant v = obj.valor(i);
    const QString tipo = obj.nomeTipo(i).toUpper();
    if (tipo == QLatin1String("STRING")) {
        const QString s = v.toString();
        return s.isEmpty() ? nuloTexto() : QVariant(s.toUpper());
    }
    if (tipo == QLatin1String("TDATETIME")) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d) : nuloData();
    }
    if (tipo == QLatin1String("CURRENCY")) {
        const double d = v.toDouble();
        if (d != 0) return d;
        return emBrancoQuandoZero(obj.campo(i).nome) ? nuloNumero() : QVariant(0.0);
    }
    // Integer: 0 is written empty. The whole value is bound (a 16-bit narrowing would
    // corrupt codes above 32767).
    const int n = v.toInt();
    return n != 0 ? QVariant(n) : nuloInteiro();
}

// Text is upper-cased and empty text becomes NULL, and a date-time keeps only its date. An integer
// 0 becomes NULL. A null float becomes NULL or 0.0 depending on the list, but a stored exact 0
// becomes NULL for every column.
QVariant TDaoBDE::valorDoBuffer(int indice) const
{
    const Campo& c = m_buffer->field(indice);
    const QVariant v = m_buffer->value(indice);
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo: {
        const QString s = v.isNull() ? QString() : v.toString();
        return s.isEmpty() ? nuloTexto() : QVariant(s.toUpper());
    }
    case TipoCampo::Data:
    case TipoCampo::DataHora: {
        QDate d;
        if (!v.isNull()) d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? QVariant(d) : nuloData();
    }
    case TipoCampo::Inteiro:
    case TipoCampo::InteiroGrande: {
        const int n = v.isNull() ? 0 : v.toInt();
        return n != 0 ? QVariant(n) : nuloInteiro();
    }
    case TipoCampo::Flutuante:
    case TipoCampo::Moeda: {
        if (v.isNull()) return emBrancoQuandoZero(c.nome) ? nuloNumero() : QVariant(0.0);
        const double d = v.toDouble();
        return d != 0 ? QVariant(d) : nuloNumero();
    }
    default:
        return v;
    }
}

// Writes either Obj's fields or the buffer's current record, each only when colunaDe knows its
// name. Column lines and ":aIdent" placeholders are built side by side. fecha turns the last
// trailing comma into ')', giving "insert into ":N_ESTOQUE:NOTAEC" (", "NOTAEC."Codigo") ",
// "values(", ":aCodigo) ".
void TDaoBDE::preparaInsercao(const TClasseBase* Obj)
{
    m_parametros.clear();
    m_linhas = {QStringLiteral("insert into \":%1:%2\" (").arg(m_alias, m_t)};
    QStringList valores;
    auto escreve = [&](const Coluna& c, const QVariant& v) {
        m_linhas << QStringLiteral("%1.\"%2\", ").arg(m_t, c.fisico);
        valores << QStringLiteral(":a%1, ").arg(c.ident);
        m_parametros.append({QStringLiteral("a") + c.ident, v});
    };
    if (Obj) {
        // Obj's field names are matched against identifier forms, not physical names.
        for (int i = 0; i < Obj->numeroCampos(); ++i)
            if (const Coluna* c = colunaDe(Obj->campo(i).nome)) escreve(*c, valorDoObjeto(*Obj, i));
    } else {
        for (int i = 0; i < m_buffer->fieldCount(); ++i)
            if (const Coluna* c = colunaDe(m_buffer->field(i).nome)) escreve(*c, valorDoBuffer(i));
    }
    auto fecha = [](QString& linha) {
        const int k = linha.lastIndexOf(QLatin1Char(','));
        if (k >= 0) linha[k] = QLatin1Char(')');
    };
    // The closing parenthesis is placed only when at least one column line follows the header
    // line.
    if (m_linhas.size() > 1) fecha(m_linhas.last());
    m_linhas << QStringLiteral("values(");
    if (!valores.isEmpty()) fecha(valores.last());
    m_linhas << valores;
}

// Set values use "a"+identifier and conditions use "p"+identifier, so the same column can be both
// set and tested.
void TDaoBDE::preparaAtualizacao(const TClasseBase* Obj, const QStringList& Campos, const QVariantList& Valores)
{
    m_parametros.clear();
    m_linhas = {QStringLiteral("update \":%1:%2\" Set ").arg(m_alias, m_t)};
    auto escreve = [&](const Coluna& c, const QVariant& v) {
        m_linhas << QStringLiteral("%1.\"%2\" =:a%3, ").arg(m_t, c.fisico, c.ident);
        m_parametros.append({QStringLiteral("a") + c.ident, v});
    };
    if (Obj) {
        for (int i = 0; i < Obj->numeroCampos(); ++i)
            if (const Coluna* c = colunaDe(Obj->campo(i).nome)) escreve(*c, valorDoObjeto(*Obj, i));
    } else {
        for (int i = 0; i < m_buffer->fieldCount(); ++i)
            if (const Coluna* c = colunaDe(m_buffer->field(i).nome)) escreve(*c, valorDoBuffer(i));
    }
    if (m_linhas.size() > 1) {
        QString& ultima = m_linhas.last();
        const int k = ultima.lastIndexOf(QLatin1Char(','));
        // The trailing comma of the last assignment becomes a blank before the where clause is
        // appended.
        if (k >= 0) ultima[k] = QLatin1Char(' ');
    }
    adicionaCondicoes(Campos, Valores);
}

void TDaoBDE::preparaExclusao(const QStringList& Campos, const QVariantList& Valores)
{
    m_parametros.clear();
    m_linhas = {QStringLiteral("delete from \":%1:%2\" ").arg(m_alias, m_t)};
    adicionaCondicoes(Campos, Valores);
}

// Turning reuse off also closes the current query and drops every cached statement.
void TDaoBDE::reutilizaComandos(bool sim)
{
    m_reutiliza = sim;
    if (!sim) descartaComandos();
}

void TDaoBDE::descartaComandos()
{
    fechaQuery();
    m_comandos.clear();
}

// Statements are cached only when reuse is on and a transaction is active, keyed by the
// untranslated text. A cached statement is returned as it is, and the caller rebinds its
// parameters. A failed prepare is never cached. Outside a transaction every call builds a new
// forward-only query.
std::shared_ptr<QSqlQuery> TDaoBDE::preparaComando(bool* ok)
{
    const bool guarda = m_reutiliza && Transacao::atual(m_dm.conexao());
    const QString texto = guarda ? m_linhas.join(QLatin1Char('\n')) : QString();
    if (guarda) {
        const auto it = m_comandos.constFind(texto);
        if (it != m_comandos.constEnd()) {
            *ok = true;
            return it.value();
        }
    }
    auto q = std::make_shared<QSqlQuery>(m_dm.conexao().db());
    q->setForwardOnly(true);
    *ok = q->prepare(traduzParaFirebird(m_linhas));
    if (*ok && guarda) m_comandos.insert(texto, q);
    return q;
}

// On a prepare or execution failure the query is closed and ErroDataSet carries the driver's text.
// On success m_query stays open before the first row, and the caller must close it.
void TDaoBDE::executaSelect()
{
    bool preparado = false;
    m_query = preparaComando(&preparado);
    if (!preparado) {
        const QString erro = textoErro(*m_query);
        fechaQuery();
        throw ErroDataSet(erro);
    }
    // Parameters are bound by name. The stored names have no colon, so one is added here.
    for (const auto& [nome, valor] : std::as_const(m_parametros)) m_query->bindValue(QLatin1Char(':') + nome, valor);
    if (!m_query->exec()) {
        const QString erro = textoErro(*m_query);
        fechaQuery();
        throw ErroDataSet(erro);
    }
}

// reset only drops this object's reference; a cached statement stays in m_comandos.
void TDaoBDE::fechaQuery()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
}

// The model class is found by database and table, and the call throws when none is registered.
// Only the first row is read. With no row the object keeps the values it was created with, and
// null columns leave their field as it was.
std::unique_ptr<TClasseBase> TDaoBDE::BuscaValor(const QStringList& Campos, const QVariantList& Valores)
{
    const InfoClasse* classe = ClasseRegistro::instancia().classeDe(m_dataBase, m_tabela);
    if (!classe) throw ErroDataSet(QStringLiteral("Classe de modelo não encontrada: T") + PrefixoBanco(m_dataBase) + m_t);
    auto obj = ClasseRegistro::create(*classe);
    preparaSelect(Campos, Valores);
    try {
        executaSelect();
        // The columns come in the order learnt with the structure: the driver's
        // record() would ask the catalogue again for every decimal column.
        if (m_query->next()) {
            for (int i = 0; i < obj->numeroCampos(); ++i) {
                const Coluna* c = colunaDe(obj->campo(i).nome);
                if (!c) continue;
                if (!m_query->isNull(c->posicao)) obj->setValor(i, m_query->value(c->posicao));
            }
        }
    } catch (...) {
        fechaQuery();
        throw;
    }
    fechaQuery();
    return obj;
}

// On success SetClientDataSetValues closes the query. On a throw it is closed here before
// rethrowing.
void TDaoBDE::BuscaValores(const QStringList& Campos, const QVariantList& Valores, bool CriarCampos,
                           QList<QVariantList>* Dados)
{
    preparaSelect(Campos, Valores);
    try {
        executaSelect();
        if (CriarCampos) SetClientDataSetFields();
        SetClientDataSetValues(Dados);
    } catch (...) {
        fechaQuery();
        throw;
    }
}

// Adds result columns the buffer lacks, skipping names containing "LOOKUP" and unusable types.
// Unlike aprendeEstrutura, the width here comes from the driver's field length. The buffer is
// closed once, before the first added field, and rebuilt once at the end.
void TDaoBDE::SetClientDataSetFields()
{
    if (!m_query) return;
    const QSqlRecord rec = m_query->record();
    bool mudou = false;
    for (int i = 0; i < rec.count(); ++i) {
        const QString nome = rec.fieldName(i);
        const QString id = NomeIdentificador(nome);
        if (nome.toUpper().contains(QLatin1String("LOOKUP")) || m_buffer->hasField(id)) continue;
        const char letra = letraDoTipo(QMetaType::Type(rec.field(i).metaType().id()));
        if (!letra) continue;
        const int tamanho = letra == 'S' ? qMax(0, rec.field(i).length()) : 0;
        m_estrutura << nome + QLatin1Char('=')
                + (letra == 'S' ? QStringLiteral("S(%1)").arg(tamanho) : QString(QLatin1Char(letra)));
        if (!mudou) m_buffer->close();
        m_buffer->addField(id, tipoBuffer(letra), tamanho);
        mudou = true;
    }
    if (mudou) reconstroiBuffer();
}

// Replaces the buffer's rows with the result's rows. Each result column is placed by its
// identifier's buffer index, and -1 skips it. Dados receives the same rows in buffer field order.
// The query is always closed and controls re-enabled, on success and on a throw.
void TDaoBDE::SetClientDataSetValues(QList<QVariantList>* Dados)
{
    if (!m_query) return;
    m_buffer->disableControls();
    try {
        if (!m_buffer->isEmpty()) m_buffer->emptyDataSet();
        const QSqlRecord rec = m_query->record();
        QList<int> destino;
        for (int i = 0; i < rec.count(); ++i) destino << m_buffer->fieldIndex(NomeIdentificador(rec.fieldName(i)));
        const int n = m_buffer->fieldCount();
        while (m_query->next()) {
            QVariantList linha;
            // Each row is sized to every buffer field, so fields the result lacks stay null.
            for (int k = 0; k < n; ++k) linha << QVariant();
            for (int i = 0; i < destino.size(); ++i)
                if (destino[i] >= 0) linha[destino[i]] = m_query->value(i);
            m_buffer->appendRecord(linha);
            if (Dados) Dados->append(linha);
        }
        m_buffer->first();
    } catch (...) {
        fechaQuery();
        m_buffer->enableControls();
        throw;
    }
    fechaQuery();
    m_buffer->enableControls();
}

// The SQL is split into lines and run with no parameters. The result stays in m_query for the
// caller or for SetClientDataSet*.
void TDaoBDE::FreeQuery(const QString& SQL)
{
    fechaQuery();
    m_linhas = SQL.split(QLatin1Char('\n'));
    m_parametros.clear();
    executaSelect();
}

// Returns false instead of throwing. On failure the error is noted with the connection's name,
// written through registraErro, and followed by a pause of m_esperaFalha milliseconds when that is
// positive. finish runs in every case, so a cached statement can be executed again.
bool TDaoBDE::ExecutaQuery()
{
    bool ok = false;
    const std::shared_ptr<QSqlQuery> comando = preparaComando(&ok);
    QSqlQuery& q = *comando;
    QString erro;
    if (ok) {
        for (const auto& [nome, valor] : std::as_const(m_parametros)) q.bindValue(QLatin1Char(':') + nome, valor);
        ok = q.exec();
    }
    if (!ok) {
        erro = textoErro(q);
        anotaConflito(q.lastError(), m_dm.conexao().nome());
    }
    q.finish();
    if (ok) return true;
    m_dm.registraErro(QStringLiteral("Executar comando: Tentativa 0 ") + erro);
    if (m_esperaFalha > 0) QThread::msleep(m_esperaFalha);
    return false;
}

bool TDaoBDE::Inserir(const TClasseBase& Obj)
{
    preparaInsercao(&Obj);
    return ExecutaQuery();
}

bool TDaoBDE::Inserir()
{
    preparaInsercao(nullptr);
    return ExecutaQuery();
}

bool TDaoBDE::Atualizar(const TClasseBase& Obj, const QStringList& Campos, const QVariantList& Valores)
{
    preparaAtualizacao(&Obj, Campos, Valores);
    return ExecutaQuery();
}

bool TDaoBDE::Atualizar(const QStringList& Campos, const QVariantList& Valores)
{
    preparaAtualizacao(nullptr, Campos, Valores);
    return ExecutaQuery();
}

bool TDaoBDE::Excluir(const QStringList& Campos, const QVariantList& Valores)
{
    preparaExclusao(Campos, Valores);
    return ExecutaQuery();
}

int TDaoBDE::NextNum(const QString& FieldName)
{
    m_parametros.clear();
    m_linhas = {QStringLiteral("SELECT MAX(%1.\"%2\") FROM \":%3:%1\"").arg(m_t, FieldName, m_alias)};
    int r = 1;
    try {
        executaSelect();
        if (m_query->next() && !m_query->isNull(0)) r = int(m_query->value(0).toString().toDouble()) + 1;
    } catch (const ErroDataSet& e) {
        fechaQuery();
        throw ErroDataSet(QStringLiteral("Falha gerar próximo ID\r\nMensagem original: ") + e.texto());
    }
    fechaQuery();
    return r;
}

// The buffer is closed before the field is added and reopened through reconstroiBuffer.
void TDaoBDE::adicionaCampo(const QString& nome, TipoCampo tipo, int tamanho)
{
    m_buffer->close();
    m_buffer->addField(nome, tipo, tamanho);
    reconstroiBuffer();
}

// Size becomes the text field's width.
void TDaoBDE::AddFieldString(const QString& Name, int Size) { adicionaCampo(Name, TipoCampo::Texto, Size); }
void TDaoBDE::AddFieldInteger(const QString& Name) { adicionaCampo(Name, TipoCampo::Inteiro); }
void TDaoBDE::AddFieldFloat(const QString& Name) { adicionaCampo(Name, TipoCampo::Flutuante); }
void TDaoBDE::AddFieldDate(const QString& Name) { adicionaCampo(Name, TipoCampo::Data); }
void TDaoBDE::AddFieldBoolean(const QString& Name) { adicionaCampo(Name, TipoCampo::Booleano); }
