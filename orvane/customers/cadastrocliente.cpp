/*
 * Keeps a customer (CAD_DESTINAT) together with its detail tables and its authorised buyers while
 * the customer is added, edited, saved and deleted. ConfereCliente checks the typed fields in a
 * fixed order and returns the first failure. Grava checks for a duplicate CPF/CNPJ, tidies the
 * text fields and runs gravaTudo, up to six times. Each run is a single transaction that writes
 * the details, rewrites the buyers and posts the customer. Whenever the customer list moves and no
 * save is running, the detail sets reopen for the current code.
 */
#include "cadastrocliente.h"

#include "dataset.h"
#include "documentos.h"
#include "inscricaoestadual.h"
#include "mensagens.h"
#include "provedortabela.h"
#include "transacao.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QTime>

namespace {

const QString kCodigo = QStringLiteral("CODIGO");

// A code of the kind this program assigns: an uppercase letter A–Z and three digits, e.g. "B012";
// anything else is ignored by the code walk.
bool codigoLocal(const QString& c)
{
    if (c.size() != 4 || c[0] < QLatin1Char('A') || c[0] > QLatin1Char('Z'))
        return false;
    for (int i = 1; i < 4; ++i)
        if (!c[i].isDigit())
            return false;
    return true;
}

QString texto(const DataSet& ds, const char* campo)
{
    return ds.value(QLatin1String(campo)).toString();
}

bool vazio(const DataSet& ds, const char* campo)
{
    return texto(ds, campo).trimmed().isEmpty();
}

// Counts only the digits, e.g. "(11) 3333-444" gives 9.
int digitos(const QString& s)
{
    int n = 0;
    for (const QChar c : s)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// Removes every occurrence of each listed character, e.g. "12.345-678" with ".-" gives "12345678".
QString semCaracteres(QString s, const QString& tira)
{
    for (const QChar c : tira)
        s.remove(c);
    return s;
}

// A partner's CPF must be there and pass the test.
bool cpfValido(const QString& cpf)
{
    // The emptiness test uses the cleaned document, so a value of only punctuation counts as
    // missing.
    return !LimpaDocumento(cpf).trimmed().isEmpty() && ValidaCPF(cpf);
}

// The detail tables written with the customer, in the order they are deleted.
const char* const kDetalhes[] = {"CAD_DESTOBS", "CAD_FICHACLI", "CAD_DESTMSG", "CAD_DESTAUT", "CAD_END_COB",
                                 "CAD_DESTINFO"};

} // namespace

QString CodigoClienteAnterior(const QString& codigo)
{
    // Walks codes downward: "B012" gives "B011", "B000" gives "A999", and "A000" or a code of
    // another form gives "".
    if (!codigoLocal(codigo))
        return {};
    const int numero = codigo.mid(1).toInt();
    if (numero > 0)
        return codigo.left(1) + QStringLiteral("%1").arg(numero - 1, 3, 10, QLatin1Char('0'));
    if (codigo[0] == QLatin1Char('A'))
        return {};
    return QString(QChar(codigo[0].unicode() - 1)) + QStringLiteral("999");
}

// Starts at "Z999" and steps down past every code in use, so new customers take the highest free
// code; "" once all 26000 letter-and-digit codes are taken.
QString ProximoCodigoCliente(FbConexao& conexao)
{
    QSqlQuery q = executaSql(conexao, QStringLiteral("SELECT CAD_DESTINAT.CODIGO FROM CAD_DESTINAT"));
    QSet<QString> usados;
    while (q.next())
        usados.insert(q.value(0).toString());
    QString candidato = QStringLiteral("Z999");
    while (!candidato.isEmpty() && usados.contains(candidato))
        candidato = CodigoClienteAnterior(candidato);
    return candidato;
}

bool EmailValido(const QString& email)
{
    const QString& e = email;
    // The '@' and '.' tests use the first occurrence of each, e.g. "joao@.com" fails because the
    // first dot comes right after '@'.
    if (e.isEmpty() || !e.contains(QLatin1Char('@')) || !e.contains(QLatin1Char('.')))
        return false;
    const int arroba = int(e.indexOf(QLatin1Char('@')));
    const int ponto = int(e.indexOf(QLatin1Char('.')));
    const int ultimo = int(e.size()) - 1;
    if (arroba == 0 || arroba == ultimo || ponto == 0 || ponto == ultimo)
        return false;
    if (e.contains(QLatin1Char(' ')) || qAbs(arroba - ponto) == 1)
        return false;
    static const QString proibidos = QStringLiteral("!#$%¨&*()+=§¬¢¹²³£´`çÇ,;:<>~^?/|[]{}ºª°");
    for (const QChar c : e)
        if (proibidos.contains(c))
            return false;
    if (e.contains(QStringLiteral("..")) || e.count(QLatin1Char('@')) != 1 || e.endsWith(QLatin1Char('.')))
        return false;
    if (e.startsWith(QLatin1Char('.')) || e.startsWith(QLatin1Char('_')) || e.startsWith(QLatin1Char('-')))
        return false;
    for (const QString& vizinho : {QStringLiteral("com"), QStringLiteral("-"), QStringLiteral("_")}) {
        const int p = int(e.indexOf(vizinho));
        if (p >= 0 && (p == arroba + 1 || p + int(vizinho.size()) == arroba))
            return false;
    }
    return true;
}

FalhaCliente ConfereCliente(DataSet& cliente, DataSet& info, const RegrasCadastroCliente& regras)
{
    using P = PaginaCliente;
    const QString tipo = texto(cliente, "TIPO_PESSOA");
    const bool juridica = tipo == QLatin1String("JURIDICA");
    const bool fisica = tipo == QLatin1String("FISICA");
    // A failure names the message, the field to focus and its page; only the invalid state
    // registration sets the error flag.
    auto falha = [](const char* msg, const char* campo, P pagina = P::DadosPessoais, bool erro = false) {
        return FalhaCliente{QString::fromUtf8(msg), erro, QLatin1String(campo), pagina};
    };
    auto limpa = [](DataSet& ds, const char* campo) { ds.setValue(QLatin1String(campo), QString()); };

    if (vazio(cliente, "NOME_FANTASIA_EMITDEST"))
        return falha("Informe o Nome Fantasia !", "NOME_FANTASIA_EMITDEST");
    if (digitos(texto(cliente, "TELEFONE")) < 8)
        return falha("Informe o telefone com pelo menos 8 dígitos !", "TELEFONE");
    if (tipo.trimmed().isEmpty())
        return falha("Informe o Tipo de Pessoa !", "TIPO_PESSOA");
    if (juridica && vazio(cliente, "IE"))
        return falha("Informe a Inscrição Estadual!", "IE");
    if (juridica && !ValidaInscricaoEstadual(semCaracteres(texto(cliente, "IE"), QStringLiteral("./-")),
                                             texto(cliente, "UF"))) {
        limpa(cliente, "IE");
        return falha("Inscrião Estadual Inválida !", "TIPO_PESSOA", P::DadosPessoais, true);
    }
    // A natural person's state registration is always overwritten with "ISENTO" before the later
    // checks.
    if (fisica)
        cliente.setValue(QStringLiteral("IE"), QStringLiteral("ISENTO"));
    if (vazio(cliente, "RAZAO_SOCIAL"))
        return falha("Informe a Razão Social !", "RAZAO_SOCIAL");
    if (vazio(cliente, "CIDADE"))
        return falha("Informe a Cidade !", "CIDADE");
    if (vazio(cliente, "CGC"))
        return falha("Informe o CPF/CNPJ !", "CGC");
    // An invalid CPF or CNPJ is cleared from the record, so the user retypes it.
    if (fisica && !ValidaCPF(texto(cliente, "CGC"))) {
        limpa(cliente, "CGC");
        return falha("CPF Inválido !", "CGC");
    }
    if (juridica && !ValidaCGC(texto(cliente, "CGC"))) {
        limpa(cliente, "CGC");
        return falha("CNPJ Inválido !", "CGC");
    }
    if (vazio(cliente, "CONTATO"))
        return falha("Informe o Contato !", "CONTATO");
    if (vazio(cliente, "ENDERECO"))
        return falha("Informe o Endereço !", "ENDERECO");
    if (vazio(cliente, "BAIRRO"))
        return falha("Informe o Bairro !", "BAIRRO");
    if (vazio(cliente, "CEP"))
        return falha("Informe o CEP !", "CEP");
    if (!ValidaCEP(semCaracteres(texto(cliente, "CEP"), QStringLiteral(".-")), texto(cliente, "UF"))) {
        limpa(cliente, "CEP");
        return falha("CEP Inválido !", "CEP");
    }
    if (vazio(cliente, "REGIME_TRIBUTARIO"))
        return falha("Informe o Regime Tributário !", "REGIME_TRIBUTARIO");
    // The three commercial references are skipped for installation "0227"; elsewhere all three
    // must be present and at least 15 characters after trimming.
    if (regras.codigoInstalacao != QLatin1String("0227")) {
        const char* refs[] = {"REFERENCIA_COMERCIAL1", "REFERENCIA_COMERCIAL2", "REFERENCIA_COMERCIAL3"};
        for (const char* r : refs)
            if (vazio(info, r))
                return falha("Informe três referências comerciais", "REFERENCIA_COMERCIAL1", P::Complementos3);
        for (const char* r : refs)
            if (texto(info, r).trimmed().size() < 15)
                return falha("Informe pelo menos 15 caracteres válidos nas referências comerciais !",
                             "REFERENCIA_COMERCIAL1", P::Complementos3);
    }
    if (juridica && regras.informaDadosSocio) {
        if (vazio(info, "PAI_SOCIO"))
            return falha("Informe sócios !", "PAI_SOCIO", P::Complementos3);
        if (!cpfValido(texto(info, "CGC_CPF_PAI_SOCIO"))) {
            limpa(info, "CGC_CPF_PAI_SOCIO");
            return falha("CPF do sócio Inválido !", "CGC_CPF_PAI_SOCIO", P::Complementos3);
        }
    }
    // The mother partner's CPF is checked only when her name is given, and regardless of
    // informaDadosSocio.
    if (juridica && !vazio(info, "MAE_SOCIO") && !cpfValido(texto(info, "CGC_CPF_MAE_SOCIO"))) {
        limpa(info, "CGC_CPF_MAE_SOCIO");
        return falha("CPF do sócio Inválido !", "CGC_CPF_MAE_SOCIO", P::Complementos3);
    }
    if (!EmailValido(texto(cliente, "ENDERECO_ELETRONICO")))
        return falha("Email inválido", "ENDERECO_ELETRONICO");
    // A default FalhaCliente means every check passed.
    return {};
}

// ---------------------------------------------------------------- TCadastroCliente

TCadastroCliente::TCadastroCliente(FbConexao& conexao, QObject* parent) : QObject(parent), m_conexao(conexao)
{
    // Only the customer set is bound to its table and indexed by CODIGO; the detail sets get only
    // their table names, which abreDetalhe later uses as the table to query.
    m_cliente = new DataSet(this);
    m_cliente->setObjectName(QStringLiteral("CAD_DESTINAT"));
    m_cliente->setTable(&conexao, QStringLiteral("CAD_DESTINAT"));
    m_cliente->learnStructure();
    m_cliente->setIndexFieldNames(QStringLiteral("CODIGO"));
    auto cria = [this](const char* tabela) {
        auto* ds = new DataSet(this);
        ds->setObjectName(QLatin1String(tabela));
        return ds;
    };
    m_obs = cria("CAD_DESTOBS");
    m_ficha = cria("CAD_FICHACLI");
    m_msg = cria("CAD_DESTMSG");
    m_endCob = cria("CAD_END_COB");
    m_info = cria("CAD_DESTINFO");
    m_aut = cria("CAD_DESTAUT");
    // The default record operation; it always reports success. Deleting first cancels a pending
    // edit.
    m_operacao = [](DataSet& ds, TTipoNaveg tipo) {
        switch (tipo) {
        case tnEditar: if (!ds.isEditing()) ds.edit(); break;
        case tnSalvar: if (ds.isEditing()) ds.post(); break;
        case tnDeletar: if (ds.isEditing()) ds.cancel(); ds.deleteRecord(); break;
        case tnCancelar: if (ds.isEditing()) ds.cancel(); break;
        }
        return true;
    };
    // A city typed or chosen brings its state and country.
    m_cliente->setOnChange(QStringLiteral("CIDADE"), [this](DataSet& c, const QString&) {
        // A blank city leaves UF and PAIS unchanged.
        const QString cidade = c.asString(QStringLiteral("CIDADE"));
        if (cidade.isEmpty())
            return;
        // Among cities with the same name, one in the record's current UF comes first, then the
        // lowest ID.
        QSqlQuery q = executaSql(m_conexao, QStringLiteral(
            "SELECT CAD_CIDADES.UF, CAD_CIDADES.PAIS FROM CAD_CIDADES WHERE (CAD_CIDADES.CIDADE = ?) "
            "ORDER BY CASE WHEN CAD_CIDADES.UF = ? THEN 0 ELSE 1 END, CAD_CIDADES.ID"),
            {cidade, c.asString(QStringLiteral("UF"))});
        if (q.next()) {
            c.setValue(QStringLiteral("UF"), q.value(0).toString());
            c.setValue(QStringLiteral("PAIS"), q.value(1).toString());
        }
    });
    // The details follow the customer the list moves to.
    connect(m_cliente, &DataSet::scrolled, this, [this] {
        // Skipped while editing or saving, since reopening the detail sets then would discard
        // their unsaved rows.
        if (!m_cliente->isEditing() && !m_gravando)
            CarregaDetalhes();
    });
}

TCadastroCliente::~TCadastroCliente() = default;

bool TCadastroCliente::operacao(DataSet& ds, TTipoNaveg tipo)
{
    return m_operacao(ds, tipo);
}

QList<DataSet*> TCadastroCliente::detalhes() const
{
    // m_aut is left out because it is deleted and rewritten as a whole, not row by row.
    return {m_obs, m_ficha, m_msg, m_endCob, m_info};
}

void TCadastroCliente::defineRepresentante(const QString& representante)
{
    m_representante = representante;
    // An empty representative removes the filter; the value is also used by the duplicate CPF/CNPJ
    // search.
    if (representante.isEmpty())
        m_cliente->setWhere(QString());
    else
        m_cliente->setWhere(QStringLiteral("CODIGO_DO_REPRESENTANTE = ?"), {representante});
}

void TCadastroCliente::abreDetalhe(DataSet* ds, const QString& tabela, const QString& codigo)
{
    if (ds->active())
        ds->close();
    // The set is reopened for one customer, its rows ordered by ID; Novo opens it with an empty
    // code before appending.
    ds->setQuery(&m_conexao,
                 QStringLiteral("SELECT %1.* FROM %1 WHERE (%1.CODIGO = ?) ORDER BY %1.ID").arg(tabela), {codigo});
    ds->open();
}

// A delivery or billing city typed brings the state of the first city of that name.
void TCadastroCliente::ligaCidadesEndereco()
{
    // Runs once, and only after m_endCob has been opened, since before that it has no
    // CIDADE_DE_ENTREGA field.
    if (m_cidadesLigadas || !m_endCob->hasField(QStringLiteral("CIDADE_DE_ENTREGA")))
        return;
    m_cidadesLigadas = true;
    const struct { const char* cidade; const char* uf; } pares[] = {
        {"CIDADE_DE_ENTREGA", "UF_DE_ENTREGA"}, {"CIDADE_DE_COBRANCA", "UF_DE_COBRANCA"}};
    for (const auto& par : pares) {
        const QString uf = QLatin1String(par.uf);
        m_endCob->setOnChange(QLatin1String(par.cidade), [this, uf](DataSet& d, const QString& campo) {
            const QString cidade = d.asString(campo);
            if (cidade.isEmpty())
                return;
            // Unlike the customer's city, the state is not considered: the city with the lowest ID
            // wins.
            QSqlQuery q = executaSql(m_conexao, QStringLiteral(
                "SELECT FIRST 1 CAD_CIDADES.UF FROM CAD_CIDADES WHERE (CAD_CIDADES.CIDADE = ?) ORDER BY CAD_CIDADES.ID"),
                {cidade});
            if (q.next())
                d.setValue(uf, q.value(0).toString());
        });
    }
}

void TCadastroCliente::CarregaDetalhes()
{
    const bool temCliente = m_cliente->active() && !m_cliente->isEmpty();
    // With no current customer the detail sets open with an empty code.
    const QString codigo = temCliente ? m_cliente->asString(kCodigo) : QString();
    for (DataSet* ds : detalhes())
        abreDetalhe(ds, ds->objectName(), codigo);
    abreDetalhe(m_aut, m_aut->objectName(), codigo);
    ligaCidadesEndereco();
    // The buyers are shown in SEQUENCIA order when that column exists.
    if (m_aut->hasField(QStringLiteral("SEQUENCIA")))
        m_aut->setIndexFieldNames(QStringLiteral("SEQUENCIA"));
}

bool TCadastroCliente::Novo(const QString& representante, const QString& nomeUsuario)
{
    const QString codigo = ProximoCodigoCliente(m_conexao);
    if (codigo.isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Fim dos códigos disponíveis!"));
        return false;
    }
    // Falls back to the user's name when the representative has no CAD_REPRESEN row.
    QString nomeRepresentante = nomeUsuario;
    QSqlQuery q = executaSql(m_conexao,
                             QStringLiteral("SELECT CAD_REPRESEN.NOME_FANTASIA_REPRESENT FROM CAD_REPRESEN "
                                            "WHERE (CAD_REPRESEN.CODIGO_DO_REPRESENTANTE = ?)"),
                             {representante});
    if (q.next())
        nomeRepresentante = q.value(0).toString();

    m_cliente->last();
    m_cliente->append();
    const QList<QPair<const char*, QVariant>> padroes = {
        {"TIPO", QStringLiteral("C")},
        {"CODIGO", codigo.rightJustified(4, QLatin1Char('0'))},
        {"TIPO_ASSISTENCIA", QStringLiteral("EVENTUAL")},
        {"INATIVO", QStringLiteral("N")},
        {"SITUACAO_DO_CLIENTE", QStringLiteral("BOM")},
        {"CONSUMIDOR_FINAL", QStringLiteral("N")},
        {"DATA_CADASTRO", QDate::currentDate()},
        {"TIPO_PESSOA", QStringLiteral("JURIDICA")},
        {"REGIME_TRIBUTARIO", QStringLiteral("SIMPLES NACIONAL")},
        {"TELEX", QStringLiteral("N")},
        {"CODIGO_DO_REPRESENTANTE", representante},
        {"NOME_FANTASIA_REPRESENT", nomeRepresentante},
    };
    for (const auto& [campo, valor] : padroes)
        m_cliente->setValue(QLatin1String(campo), valor);
    // Empty detail rows, linked by the code.
    for (DataSet* ds : detalhes()) {
        abreDetalhe(ds, ds->objectName(), QString());
        ds->append();
        // Each new detail row is linked to the customer by its code.
        ds->setValue(kCodigo, m_cliente->asString(kCodigo));
    }
    abreDetalhe(m_aut, m_aut->objectName(), QString());
    return true;
}

void TCadastroCliente::EditaDetalhes()
{
    const QString codigo = m_cliente->asString(kCodigo);
    for (DataSet* ds : detalhes()) {
        if (ds->isEditing())
            continue;
        // Only the first row of each detail set is edited; an empty set gets a new row linked by
        // the code.
        if (ds->isEmpty()) {
            ds->append();
            ds->setValue(kCodigo, codigo);
        } else {
            ds->first();
            ds->edit();
        }
    }
}

void TCadastroCliente::Desfaz()
{
    for (DataSet* ds : detalhes())
        if (ds->isEditing())
            ds->cancel();
    if (m_aut->isEditing())
        m_aut->cancel();
    if (m_cliente->isEditing())
        operacao(*m_cliente, tnCancelar);
    // Reloads the detail sets from the database, dropping anything they held in memory.
    CarregaDetalhes();
}

void TCadastroCliente::defineCodigo(const QString& codigo)
{
    m_cliente->setValue(kCodigo, codigo);
    for (DataSet* ds : detalhes())
        if (ds->isEditing())
            ds->setValue(kCodigo, codigo);
}

bool TCadastroCliente::Grava(const std::function<void(const QString&)>& avisa)
{
    m_erro.clear();
    m_duplicado.clear();
    if (!m_cliente->isEditing())
        return false;
    // A CNPJ/CPF registered already is never saved a second time.
    try {
        const QString cgc = m_cliente->asString(QStringLiteral("CGC")).trimmed();
        // The duplicate search runs only when CAD_P_DEST's first row enables it; a failure of the
        // check itself stops the save with its message.
        if (!cgc.isEmpty() && UtilizaCgcCliente())
            m_duplicado = ClienteComMesmoCgc(cgc);
    } catch (const std::exception& e) {
        m_erro = QString::fromUtf8(e.what());
        return false;
    }
    if (!m_duplicado.isEmpty()) {
        m_erro = QStringLiteral("CPF/CNPJ já cadastrado para o cliente ") + m_duplicado + QStringLiteral(" !");
        return false;
    }
    m_cliente->setValue(QStringLiteral("DATA_DA_MANUTENCAO"), QDate::currentDate());
    m_cliente->setValue(QStringLiteral("HORA_DA_MANUTENCAO"), QTime::currentTime().toString(QStringLiteral("hh:mm")));
    // Only leading whitespace is removed from non-null text fields, e.g. "  ACME " becomes "ACME
    // ".
    for (const Campo& c : m_cliente->fields()) {
        if (c.tipo != TipoCampo::Texto || m_cliente->isNull(c.nome))
            continue;
        const QString v = m_cliente->asString(c.nome);
        qsizetype i = 0;
        while (i < v.size() && v[i].isSpace())
            ++i;
        if (i > 0)
            m_cliente->setValue(c.nome, v.mid(i));
    }
    m_avisa = avisa;
    // Up to six attempts. Before each, the state and every field value are copied so a failed
    // attempt can be undone. After six failures, m_erro holds the last error.
    for (int tentativa = 0; tentativa < 6; ++tentativa) {
        const int estado = int(m_cliente->state());
        QVariantList valores;
        for (int i = 0; i < m_cliente->fieldCount(); ++i)
            valores << m_cliente->value(i);
        try {
            // m_gravando keeps the scrolled handler from reloading the details while the customer
            // is posted.
            m_gravando = true;
            gravaTudo();
            m_gravando = false;
            m_avisa = {};
            CarregaDetalhes();
            return true;
        } catch (const std::exception& e) {
            m_erro = QString::fromUtf8(e.what());
            // A failed attempt brings the customer back to editing with its values; the next
            // attempt tries again with them.
            retoma(estado, valores);
            m_gravando = false;
        }
    }
    m_avisa = {};
    return false;
}

// One attempt: the customer, its details and its authorised buyers, all or nothing.
void TCadastroCliente::gravaTudo()
{
    Transacao t(m_conexao);
    const bool inserindo = m_cliente->state() == EstadoDataSet::Insercao;
    // On an insert, a code that another station saved in the meantime is replaced with the next
    // free one before anything is written.
    if (inserindo) {
        // A code another workstation took meanwhile: the next free one.
        QSqlQuery q = t.executa(QStringLiteral("SELECT COUNT(*) FROM CAD_DESTINAT WHERE (CAD_DESTINAT.CODIGO = ?)"),
                                {m_cliente->asString(kCodigo)});
        if (q.next() && q.value(0).toInt() > 0) {
            if (m_avisa)
                m_avisa(QStringLiteral("Aguarde, Buscando Código"));
            const QString novo = ProximoCodigoCliente(m_conexao);
            if (novo.isEmpty())
                throw ErroDataSet(QStringLiteral("Fim dos códigos disponíveis!"));
            defineCodigo(novo);
        }
    }
    const QString codigo = m_cliente->asString(kCodigo);
    for (DataSet* ds : detalhes()) {
        if (!ds->isEditing())
            continue;
        ProvedorTabela tabela(m_conexao, ds->objectName());
        QStringList colunas;
        QVariantList valores;
        for (const Campo& c : ds->fields()) {
            if (c.nome == QLatin1String("ID"))
                continue;
            colunas << c.nome;
            // CODIGO is always written with the customer's current code, which may just have been
            // replaced.
            valores << (c.nome == kCodigo ? QVariant(codigo) : ds->value(c.nome));
        }
        // A detail row with no ID is new: it gets an ID from the generator GEN_<table>_ID and is
        // inserted; otherwise it is updated by ID.
        if (ds->isNull(QStringLiteral("ID"))) {
            colunas.prepend(QStringLiteral("ID"));
            valores.prepend(tabela.proximoValor(QStringLiteral("GEN_") + ds->objectName() + QStringLiteral("_ID")));
            tabela.insere(colunas, valores);
        } else {
            tabela.altera(colunas, valores, {QStringLiteral("ID")}, {ds->value(QStringLiteral("ID"))});
        }
    }
    // The authorised buyers as the list holds them.
    t.executa(QStringLiteral("DELETE FROM CAD_DESTAUT WHERE (CAD_DESTAUT.CODIGO = ?)"), {codigo});
    if (m_aut->isEditing())
        m_aut->post();
    ProvedorTabela autorizados(m_conexao, QStringLiteral("CAD_DESTAUT"));
    for (int linha = 0; linha < m_aut->recordCount(); ++linha) {
        QStringList colunas{QStringLiteral("ID")};
        QVariantList valores{autorizados.proximoValor(QStringLiteral("GEN_CAD_DESTAUT_ID"))};
        for (int i = 0; i < m_aut->fieldCount(); ++i) {
            const QString& nome = m_aut->field(i).nome;
            if (nome == QLatin1String("ID"))
                continue;
            colunas << nome;
            valores << (nome == kCodigo ? QVariant(codigo) : m_aut->valueAt(linha, i));
        }
        autorizados.insere(colunas, valores);
    }
    // The customer is posted last, and the commit follows only if every earlier step succeeded.
    if (!operacao(*m_cliente, tnSalvar))
        throw ErroDataSet(QStringLiteral("O registro não foi salvo"));
    t.commit();
}

// After a failed attempt the customer is again being typed with the values it had.
void TCadastroCliente::retoma(int estado, const QVariantList& valores)
{
    // If the customer is still being edited there is nothing to restore.
    if (m_cliente->isEditing())
        return;
    const int id = m_cliente->fieldIndex(QStringLiteral("ID"));
    if (EstadoDataSet(estado) == EstadoDataSet::Insercao) {
        m_cliente->last();
        m_cliente->append();
    } else {
        // For an edit, the customer is found again by its ID; if it is not found or cannot be
        // edited, nothing is restored.
        if (!m_cliente->locate(QStringLiteral("ID"), valores.value(id)) || !operacao(*m_cliente, tnEditar))
            return;
    }
    for (int i = 0; i < valores.size(); ++i)
        if (i != id || EstadoDataSet(estado) != EstadoDataSet::Insercao)
            m_cliente->setValue(i, valores[i]);
}

bool TCadastroCliente::PodeExcluir() const
{
    // Deletion is allowed only for a saved, current customer whose TELEX is "N".
    return m_cliente->active() && !m_cliente->isEditing() && !m_cliente->isEmpty()
           && m_cliente->asString(QStringLiteral("TELEX")) == QLatin1String("N");
}

void TCadastroCliente::Exclui()
{
    const QString codigo = m_cliente->asString(kCodigo);
    {
        Transacao t(m_conexao);
        if (!operacao(*m_cliente, tnDeletar))
            throw ErroDataSet(QStringLiteral("Não foi possível excluir o registro !"));
        // Detail rows, including the authorised buyers, are deleted in kDetalhes order inside the
        // same transaction as the customer.
        for (const char* tabela : kDetalhes)
            t.executa(QStringLiteral("DELETE FROM %1 WHERE (%1.CODIGO = ?)").arg(QLatin1String(tabela)), {codigo});
        t.commit();
    }
    CarregaDetalhes();
}

QString TCadastroCliente::ClienteComMesmoCgc(const QString& cgc) const
{
    // The same number whether stored or typed with its mask or without.
    const QString numero = DocumentoSemMascara(cgc);
    if (numero.isEmpty())
        return {};
    // Both sides are compared without their mask, so "12.345.678/0001-90" matches a stored
    // "12345678000190".
    QString sql = QStringLiteral("SELECT CAD_DESTINAT.CODIGO FROM CAD_DESTINAT WHERE (%1 = ?)")
                      .arg(SqlDocumentoSemMascara(QStringLiteral("CAD_DESTINAT.CGC")));
    QVariantList p{numero};
    if (!m_representante.isEmpty()) {
        sql += QStringLiteral(" AND (CAD_DESTINAT.CODIGO_DO_REPRESENTANTE = ?)");
        p << m_representante;
    }
    // The customer being edited is no duplicate of itself.
    if (m_cliente->state() == EstadoDataSet::Edicao && !m_cliente->isNull(QStringLiteral("ID"))) {
        sql += QStringLiteral(" AND (CAD_DESTINAT.ID <> ?)");
        p << m_cliente->value(QStringLiteral("ID"));
    }
    // Ordering by code makes the lowest matching code the one reported.
    sql += QStringLiteral(" ORDER BY CAD_DESTINAT.CODIGO");
    QSqlQuery q = executaSql(m_conexao, sql, p);
    return q.next() ? q.value(0).toString() : QString();
}

bool TCadastroCliente::UtilizaCgcCliente() const
{
    QSqlQuery q = executaSql(m_conexao, QStringLiteral(
        "SELECT FIRST 1 CAD_P_DEST.UTILIZA_CGC_CLIENTE FROM CAD_P_DEST ORDER BY CAD_P_DEST.ID"));
    // False when CAD_P_DEST has no row.
    return q.next() && q.value(0).toString() == QLatin1String("S");
}

void TCadastroCliente::DefineCidade(const QString& cidade, const QString& uf)
{
    if (!m_cliente->isEditing())
        return;
    // UF is set before CIDADE so the city's change handler prefers a city in the chosen state.
    m_cliente->setValue(QStringLiteral("UF"), uf);
    m_cliente->setValue(QStringLiteral("CIDADE"), cidade);
}

void TCadastroCliente::DefineCidadeEndereco(bool entrega, const QString& cidade, const QString& uf)
{
    if (!m_endCob->isEditing())
        return;
    // The city is set first, so the UF its handler looks up is then replaced by the chosen one.
    m_endCob->setValue(entrega ? QStringLiteral("CIDADE_DE_ENTREGA") : QStringLiteral("CIDADE_DE_COBRANCA"), cidade);
    m_endCob->setValue(entrega ? QStringLiteral("UF_DE_ENTREGA") : QStringLiteral("UF_DE_COBRANCA"), uf);
}

void TCadastroCliente::NovoAutorizado()
{
    if (!m_cliente->isEditing())
        return;
    if (m_aut->isEditing())
        m_aut->post();
    // The next SEQUENCIA is the highest present plus one, e.g. rows 1 and 3 give 4, and an empty
    // list gives 1.
    int sequencia = 0;
    for (int linha = 0; linha < m_aut->recordCount(); ++linha)
        sequencia = std::max(sequencia, m_aut->valueAt(linha, m_aut->fieldIndex(QStringLiteral("SEQUENCIA"))).toInt());
    m_aut->append();
    m_aut->setValue(kCodigo, m_cliente->asString(kCodigo));
    m_aut->setValue(QStringLiteral("SEQUENCIA"), sequencia + 1);
}

void TCadastroCliente::ExcluiAutorizado()
{
    if (!m_cliente->isEditing() || !m_aut->active())
        return;
    // A buyer row that is still being typed is discarded instead of deleted; any deletion reaches
    // the database only when Grava rewrites the buyers.
    if (m_aut->isEditing()) {
        m_aut->cancel();
        return;
    }
    if (!m_aut->isEmpty())
        m_aut->deleteRecord();
}
