/*
 * Creates an empty back office and can fill it with demo rows. The table statements come from the
 * registered model classes: comandoCriacaoTabela turns one class's field list into a CREATE TABLE.
 * comandosTabelasAuxiliares adds a table with no model class and indexes on model tables, so it
 * must run after them. criaRetaguarda makes the database on a server or as a local file, runs
 * every statement over one connection and removes the database when any statement fails.
 * preencheDemo then writes the sample registers inside one transaction through Semeador, which
 * fills a model object by field name and hands it to a per-table access object.
 */
#include "retaguarda.h"

#include "catalogo.h"
#include "daobde.h"
#include "dataset.h"
#include "dm_bde.h"
#include "fbconexao.h"
#include "modelo.h"
#include "transacao.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <map>

namespace {

// Maps each model type to its column type: a string's VARCHAR length is the field's largura, so
// largura 4 gives VARCHAR(4); Currency gets four decimals to match the scale the model rounds to;
// TDateTime becomes a DATE with no time part, as the model keeps only a QDate.
QString tipoSql(const InfoCampo& c)
{
    switch (c.tipo) {
    case TipoCampoModelo::String: return QStringLiteral("VARCHAR(%1)").arg(c.largura);
    case TipoCampoModelo::Currency: return QStringLiteral("NUMERIC(18,4)");
    case TipoCampoModelo::TDateTime: return QStringLiteral("DATE");
    case TipoCampoModelo::Integer: return QStringLiteral("INTEGER");
    }
    return {};
}

} // namespace

// Finds the model class "T" + identificador and gives an empty string when none is registered.
// Each column takes its physical name from the annotation, quoted through citaIdentificador, since
// physical names such as those in the index statements hold spaces; the table name goes in as
// given. Key columns are marked NOT NULL and gathered in field order into one PRIMARY KEY clause,
// so key fields A and C with a plain field B give three column lines and then PRIMARY KEY (A, C).
// With no key field the clause is left out.
QString comandoCriacaoTabela(const QString& identificador)
{
    const InfoClasse* c = ClasseRegistro::instancia().find(QLatin1Char('T') + identificador);
    if (!c) return {};
    QStringList colunas, chave;
    for (int i = 0; i < c->numeroCampos; ++i) {
        const InfoCampo& f = c->campos[i];
        QString linha = citaIdentificador(f.atributo.Name) + QLatin1Char(' ') + tipoSql(f);
        if (f.chaveRetaguarda) {
            linha += QStringLiteral(" NOT NULL");
            chave << citaIdentificador(f.atributo.Name);
        }
        colunas << linha;
    }
    if (!chave.isEmpty()) colunas << QStringLiteral("PRIMARY KEY (") + chave.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + identificador + QStringLiteral(" (\n  ")
        + colunas.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

// These statements run after every model table exists: the indexes name model tables and their
// physical columns, so a column renamed in a model must be renamed here too, or the statement
// fails and the whole creation is undone. CAD_SYSTABLE is created here, not from a model class.
QStringList comandosTabelasAuxiliares()
{
    return {
        QStringLiteral("CREATE TABLE CAD_SYSTABLE (\n  \"Codigo do Cliente\" VARCHAR(4)\n)"),
        // Columns the loading searches per item or per document, so that no
        // search walks a whole table: the supplier-product register by
        // supplier code (and item), the access key of the notes, the
        // emitter's CNPJ and the city code.
        QStringLiteral("CREATE INDEX EST_FORNPROD_FORNECEDOR ON EST_FORNPROD (\"Codigo_Fornecedor\", \"Codigo do Item\")"),
        QStringLiteral("CREATE INDEX EST_NOTAEC_CHAVE ON EST_NOTAEC (\"Chave_Acesso_NFe\")"),
        QStringLiteral("CREATE INDEX EST_INEC_CHAVE ON EST_INEC (\"Chave_Acesso_NFe\")"),
        QStringLiteral("CREATE INDEX CAD_DESTINAT_CGC ON CAD_DESTINAT (\"CGC\")"),
        QStringLiteral("CREATE INDEX CAD_CIDADES_CODIGO ON CAD_CIDADES (\"Codigo_Cidade\")"),
        // The rows the posting finds by these columns and then changes or
        // adds are unique by them: one piece balance per company, item, piece
        // and month, one supplier link per supplier and supplier code, one
        // purchase-price history per item and supplier. Two workstations
        // adding the same row at once cannot both succeed.
        QStringLiteral("CREATE UNIQUE INDEX EST_PECASSD_CHAVE ON EST_PECASSD (\"Codigo da Empresa\", \"Codigo do Item\", "
                       "\"Codigo da Peca\", \"Ano Referencia\", \"Mes Referencia\")"),
        QStringLiteral("CREATE UNIQUE INDEX EST_FORNPROD_CHAVE ON EST_FORNPROD (\"Codigo\", \"Codigo_Fornecedor\")"),
        QStringLiteral("CREATE UNIQUE INDEX EST_COTACAO_CHAVE ON EST_COTACAO (\"Codigo do Item\", \"Codigo\")"),
    };
}

// Works on a copy of the credentials with the location filled in: a server and database name when
// retaguardaEmServidor places the root on a server, otherwise the absolute path of
// bancoDaRaiz(raiz) with no server. erro, when given, gets the reason of the first failing step.
// criada, when given, receives the parameters actually used, and only on success, so the caller
// can connect to the new back office with them.
bool criaRetaguarda(const QString& raiz, const FbParametros& credenciais, QString* erro, FbParametros* criada)
{
    FbParametros p = credenciais;
    LocalRetaguarda servidor;
    const bool remota = retaguardaEmServidor(raiz, &servidor);
    if (remota) {
        // The server makes the file and refuses one that exists.
        p.servidor = servidor.servidor;
        p.banco = servidor.banco;
    } else {
        const QString arquivo = bancoDaRaiz(raiz);
        // A local file that exists is refused before anything is made, so an existing back office
        // is never replaced; mkpath below also succeeds when the folder is already there.
        if (QFileInfo::exists(arquivo)) {
            if (erro) *erro = QStringLiteral("A retaguarda já existe e não será sobrescrita: ") + arquivo;
            return false;
        }
        if (!QDir().mkpath(QFileInfo(arquivo).absolutePath())) {
            if (erro) *erro = QStringLiteral("Não foi possível criar a pasta ") + QFileInfo(arquivo).absolutePath();
            return false;
        }
        // An empty server makes the parameters point at the local file itself.
        p.servidor.clear();
        p.banco = QFileInfo(arquivo).absoluteFilePath();
    }
    // When this fails, at most the folder from mkpath has been made, so there is nothing to
    // remove; erro is passed on to it.
    if (!FbConexao::criarBanco(p, 8192, QStringLiteral("WIN1252"), erro)) return false;
    // A connection under its own name, closed on both the failing and the successful path before
    // returning.
    FbConexao con(QStringLiteral("nidral_criacao"));
    if (!con.abrir(p, erro)) return false;
    QStringList comandos;
    // Model tables first, in registration order, then the auxiliary statements, whose indexes need
    // those tables; the first failing statement stops the loop.
    for (const InfoClasse* c : ClasseRegistro::instancia().classes())
        comandos << comandoCriacaoTabela(IdentificadorTabela(c->tabela));
    comandos << comandosTabelasAuxiliares();
    for (const QString& sql : std::as_const(comandos)) {
        // A fresh query per statement, on the creation connection.
        QSqlQuery q(con.db());
        if (!q.exec(sql)) {
            // The message names the statement by the text before its first parenthesis, e.g.
            // "CREATE TABLE EST_NOTAEC" or "CREATE UNIQUE INDEX EST_COTACAO_CHAVE ON EST_COTACAO",
            // followed by the driver's error text.
            if (erro) *erro = sql.section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(": ") + q.lastError().text();
            // The query and the connection are released before the database is deleted, so no open
            // handle remains on what is being removed.
            q.finish();
            con.fechar();
            // A half-made back office is not left behind.
            if (remota) (void)FbConexao::apagarBanco(p);
            else QFile::remove(p.banco);
            return false;
        }
    }
    // criada is written only here, after every statement succeeded.
    con.fechar();
    if (criada) *criada = p;
    return true;
}

namespace {

// Writes demo rows through the access layer, one access object per table.
class Semeador {
public:
    // Keeps a reference to the data module, which must outlive the seeder and the access objects
    // it creates.
    explicit Semeador(TDM_BDE& dm) : m_dm(dm) {}

    // Each call writes one row. The access object for the table is made on first use and reused
    // for later rows. A fresh model object is made from the class "T" + the table's identifier,
    // and each map key is set as a field by its model name, not its physical column name. Fields
    // absent from the map keep whatever the new object holds. An unknown key or a failed insert
    // throws ErroDataSet naming the table, which ends the whole seeding.
    void insere(TTabelas t, const QVariantMap& valores)
    {
        // operator[] inserts an empty pointer the first time a table is seen; the check below
        // fills it.
        auto& dao = m_daos[t];
        if (!dao) dao = std::make_unique<TDaoBDE>(m_dm, DiretorioDaTabela(t), t);
        const InfoClasse* c = ClasseRegistro::instancia().find(QLatin1Char('T') + IdentificadorTabela(t));
        auto obj = ClasseRegistro::create(*c);
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (!obj->setValor(it.key(), it.value()))
                throw ErroDataSet(QStringLiteral("Campo desconhecido em ") + IdentificadorTabela(t) + QStringLiteral(": ") + it.key());
        if (!dao->Inserir(*obj)) throw ErroDataSet(QStringLiteral("Falha ao gravar em ") + IdentificadorTabela(t));
    }

private:
    TDM_BDE& m_dm;
    // One access object per table, owned here and destroyed with the seeder.
    std::map<int, std::unique_ptr<TDaoBDE>> m_daos;
};

} // namespace

// Every row goes through one transaction on the data module's connection, and commit is the last
// step, so it is reached only when no insert threw. Dates are taken relative to today, so the
// delivery dates of the sample orders always lie ahead and the earlier note always lies in the
// past, whenever the demo is made.
void preencheDemo(TDM_BDE& dm)
{
    Transacao tr(dm.conexao());
    Semeador s(dm);
    const QDate hoje = QDate::currentDate();
    using M = QVariantMap;

    // Installation and partner-code ranges.
    {
        // CAD_SYSTABLE is made by the auxiliary statements rather than from a model class, so its
        // single row is written with plain SQL, still inside the same transaction.
        QSqlQuery q = tr.query();
        q.prepare(QStringLiteral("INSERT INTO CAD_SYSTABLE (\"Codigo do Cliente\") VALUES (?)"));
        q.addBindValue(QStringLiteral("0999"));
        if (!q.exec()) throw ErroDataSet(q.lastError().text());
    }
    // Partner codes are split into ranges: customers 0001 to 4999, suppliers 5000 to 5999, others
    // 6000 to 6999. The suppliers below (5000 to 5002, 5900, 5901) and the customer 0001 all fall
    // inside them.
    s.insere(ttbCAD_P_DEST, M{{"Utiliza_CGC_Cliente", "N"}, {"Utiliza_CGC_Fornecedor", "N"}, {"Reutiliza_Cod", "S"},
                              {"Cliente_Inicial", "0001"}, {"Cliente_Final", "4999"},
                              {"Fornecedor_Inicial", "5000"}, {"Fornecedor_Final", "5999"},
                              {"Outros_Inicial", "6000"}, {"Outros_Final", "6999"}, {"Utiliza_Autorizacao", "N"}});

    // Geography.
    s.insere(ttbCAD_PAISES, M{{"Pais", "BRASIL"}, {"Sigla_Pais", "BR"}, {"Codigo_Pais", 1058}});
    // Each state with its ICMS rate and its internal ICMS rate.
    struct Uf { const char* uf; const char* nome; double aliq; double interna; int codigo; };
    for (const Uf& u : {Uf{"SP", "SAO PAULO", 12, 18, 35}, Uf{"MG", "MINAS GERAIS", 12, 18, 31},
                        Uf{"RS", "RIO GRANDE DO SUL", 12, 17, 43}, Uf{"RJ", "RIO DE JANEIRO", 12, 20, 33}})
        s.insere(ttbVEN_ESTADOS, M{{"UF", u.uf}, {"Descricao", u.nome}, {"Aliquota_de_ICMS", u.aliq},
                                   {"Aliquota_de_ICMS_Interna", u.interna}, {"Codigo_UF", u.codigo}});
    // Cities with their state and country. The first two match the cities of suppliers 5000 and
    // 5001, and the last two those of companies 0001 and 0002. The cities and states of suppliers
    // 5002 and 5900 are not seeded here.
    struct Cid { const char* nome; const char* uf; double codigo; int codUf; };
    for (const Cid& c : {Cid{"SÃO JOÃO DA BOA VISTA", "SP", 3549102, 35}, Cid{"SAO PAULO", "SP", 3550308, 35},
                         Cid{"BELO HORIZONTE", "MG", 3106200, 31}, Cid{"PORTO ALEGRE", "RS", 4314902, 43}})
        s.insere(ttbCAD_CIDADES, M{{"Cidade", c.nome}, {"UF", c.uf}, {"Pais", "BRASIL"}, {"Codigo_Cidade", c.codigo},
                                   {"Codigo_UF", c.codUf}, {"Codigo_Pais", 1058}});

    // Companies: the buyers of the sample notes.
    s.insere(ttbCAD_EMPRESAS, M{{"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                                {"Razao_Social_Empresa", "DANIELA - ME"}, {"Endereco_Empresa", "RUA DOS INCONFIDENTES, 100"},
                                {"Bairro_Empresa", "CENTRO"}, {"CEP_Empresa", "30.140-120"}, {"Cidade_Empresa", "BELO HORIZONTE"},
                                {"UF_Empresa", "MG"}, {"CGC_Empresa", "97.493.746/0001-16"}, {"IE_Empresa", "0012345670088"},
                                {"Telefone_Empresa", "(31) 3222-1000"}, {"Atividade", "COMERCIO"},
                                {"Tipo_da_Empresa", "DEBITO/CREDITO"}, {"Tributacao_Regime", "LUCRO REAL"},
                                {"Padrao_do_Sistema", "S"}});
    // A second buyer in another state and under another tax regime, so the samples cover more than
    // one company.
    s.insere(ttbCAD_EMPRESAS, M{{"Codigo_da_Empresa", "0002"}, {"Nome_Fantasia_Empresa", "FULANO DESTINATARIO"},
                                {"Razao_Social_Empresa", "FULANO DESTINATARIO LTDA. - ME"}, {"Endereco_Empresa", "AV. IPIRANGA, 2000"},
                                {"Bairro_Empresa", "AZENHA"}, {"CEP_Empresa", "90.160-093"}, {"Cidade_Empresa", "PORTO ALEGRE"},
                                {"UF_Empresa", "RS"}, {"CGC_Empresa", "96.274.637/0001-45"}, {"IE_Empresa", "0960012345"},
                                {"Atividade", "INDUSTRIA"}, {"Tipo_da_Empresa", "SIMPLES NACIONAL"},
                                {"Tributacao_Regime", "SIMPLES NACIONAL"}, {"Padrao_do_Sistema", "N"}});
    // Entry parameters for both companies, each naming price table 0001 and cash account 0001,
    // both seeded below.
    for (const char* emp : {"0001", "0002"})
        s.insere(ttbEST_P_ENTRA, M{{"Codigo_Empresa", emp}, {"Atualiza_Tabela_Preco", "S"}, {"Subtrai_ICMS_CustoEntrada", "S"},
                                   {"Subtrai_ICMS_BC_PrVenda", "N"}, {"Tabela_Preco", "0001"}, {"Atualiza_Caixa_Banco", "S"},
                                   {"Atualiza_Contas_Pagar", "S"}, {"Calcular_COFINS_Lucrativ", "N"}, {"Taxa_COFINS", 7.6},
                                   {"Taxa_Lucratividade", 30.0}, {"Codigo_Conta_Caixa", "0001"}, {"Utiliza_COFINS_DBCR", "N"},
                                   {"Controla_Pecas_Item", "N"}, {"Subtrai_COFINS_CustoEntra", "S"},
                                   {"Subtrai_PIS_CustoEntrada", "S"}, {"Taxa_PIS", 1.65}, {"Acresce_DifAliq_Custo", "N"},
                                   {"Utiliza_Transferencia", "N"}});
    // Requisition parameters exist for company 0001 only.
    s.insere(ttbEST_P_REQUIS, M{{"Codigo_Empresa", "0001"}, {"Bloqueia_Estoque_Negativo", "N"},
                                {"Explosao_Materia_Prima", "N"}, {"Cor_Tecido", "N"}});

    // Suppliers: emitters of sample notes (their CNPJ in the mask the loaders search by).
    struct Forn { const char* cod; const char* fant; const char* razao; const char* cnpj; const char* ie;
                  const char* end; const char* bairro; const char* cep; const char* cidade; const char* uf; };
    for (const Forn& f : {Forn{"5000", "ALIMENTOS SAUDAVEIS", "ALIMENTOS LTDA.", "34.128.745/0001-52", "803879214167",
                               "RUA DAS PALMEIRAS, 50", "CENTRO", "13.877-123", "SÃO JOÃO DA BOA VISTA", "SP"},
                          Forn{"5001", "FULANO & DE TAL", "FULANO & DE TAL LTDA", "90.954.334/0001-97", "345622140115",
                               "RUA DA MOOCA, 1000", "MOOCA", "03.210-001", "SAO PAULO", "SP"},
                          Forn{"5002", "CUNHADO DIESEL", "CUNHADO DIESEL LTDA", "26.972.743/0001-17", "9074094659",
                               "RODOVIA BR 158, KM 1", "JARDIM AEROPORTO", "87.308-434", "CAMPO MOURAO", "PR"},
                          // The carrier of the sample CT-e (its state and city are left for the
                          // posting to register), coded apart so the next supplier code stays 5003.
                          Forn{"5900", "FANTASMA TRANSPORTES", "FANTASMA TRANSPORTES LTDA", "92.382.301/8413-12", "232412442",
                               "RUA TESTE FANTASMA, 0099", "FANTASMA", "88.240-000", "SAO JOAO BATISTA", "SC"}})
        s.insere(ttbCAD_DESTINAT, M{{"Codigo", f.cod}, {"Tipo", "F"}, {"Nome_Fantasia_EmitDest", f.fant},
                                    {"Razao_Social", f.razao}, {"Endereco", f.end}, {"Bairro", f.bairro}, {"CEP", f.cep},
                                    {"Cidade", f.cidade}, {"UF", f.uf}, {"CGC", f.cnpj}, {"IE", f.ie}, {"Tipo_Pessoa", "JURIDICA"},
                                    {"Consumidor_Final", "N"}, {"Data_Cadastro", hoje}, {"Inativo", "N"}, {"Pais", "BRASIL"},
                                    {"Codigo_Plano_Conta", "2.01.001"}, {"Descricao_Plano_Conta", "COMPRAS DE MERCADORIAS"},
                                    {"Codigo_CCusto", "001"}, {"Descricao_CCusto", "ADMINISTRATIVO"}, {"Regime_Tributario", "3"}});
    // A customer, so partner codes exist in two ranges.
    s.insere(ttbCAD_DESTINAT, M{{"Codigo", "0001"}, {"Tipo", "C"}, {"Nome_Fantasia_EmitDest", "MERCADO BOM PRECO"},
                                {"Razao_Social", "MERCADO BOM PRECO LTDA"}, {"Cidade", "BELO HORIZONTE"}, {"UF", "MG"},
                                {"CGC", "11.222.333/0001-81"}, {"Tipo_Pessoa", "JURIDICA"}, {"Inativo", "N"}, {"Pais", "BRASIL"}});

    // Fiscal registers.
    struct Cfo { const char* cod; const char* desc; };
    // Estrutura_CFOP is the code with a dot after its first digit: "1102" gives "1.102".
    for (const Cfo& c : {Cfo{"1102", "COMPRA PARA COMERCIALIZACAO"}, Cfo{"2102", "COMPRA PARA COMERCIALIZACAO"},
                         Cfo{"1403", "COMPRA PARA COMERCIALIZACAO EM OPERACAO COM MERCADORIA SUJEITA A ST"},
                         Cfo{"2403", "COMPRA PARA COMERCIALIZACAO EM OPERACAO COM MERCADORIA SUJEITA A ST"},
                         Cfo{"1353", "AQUISICAO DE SERVICO DE TRANSPORTE POR ESTABELECIMENTO COMERCIAL"},
                         Cfo{"2353", "AQUISICAO DE SERVICO DE TRANSPORTE POR ESTABELECIMENTO COMERCIAL"},
                         Cfo{"1556", "COMPRA DE MATERIAL PARA USO OU CONSUMO"}, Cfo{"2556", "COMPRA DE MATERIAL PARA USO OU CONSUMO"},
                         Cfo{"5102", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"}, Cfo{"6102", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"},
                         Cfo{"5405", "VENDA DE MERCADORIA SUJEITA A ST"}, Cfo{"6403", "VENDA DE MERCADORIA SUJEITA A ST"}})
        s.insere(ttbCAD_CFO, M{{"Codigo_Fiscal_de_Operacao", c.cod}, {"Descricao_do_CFO", c.desc},
                               {"Estrutura_CFOP", QString::fromLatin1(c.cod).left(1) + QLatin1Char('.') + QString::fromLatin1(c.cod).mid(1)}});
    struct Un { const char* sigla; const char* desc; };
    // The items below use UN, PC and LT only; KG and CX are named by no item.
    for (const Un& u : {Un{"UN", "UNIDADE"}, Un{"PC", "PECA"}, Un{"LT", "LITRO"}, Un{"KG", "QUILOGRAMA"}, Un{"CX", "CAIXA"}})
        s.insere(ttbEST_UNIDADES, M{{"Sigla_da_Unidade", u.sigla}, {"Descricao_da_Unidade", u.desc}});
    struct Ncm { const char* ncm; const char* desc; };
    // Each NCM row carries PIS and COFINS at CST 50 with the same rates the items repeat; the
    // freight item has no NCM.
    for (const Ncm& n : {Ncm{"19041000", "PRODUTOS A BASE DE CEREAIS"}, Ncm{"11041200", "GRAOS ESMAGADOS DE AVEIA"},
                         Ncm{"76151000", "ARTEFATOS DE USO DOMESTICO DE ALUMINIO"}, Ncm{"27101921", "OLEO DIESEL"}})
        s.insere(ttbEST_NCM, M{{"NCM", n.ncm}, {"Descricao_NCM", n.desc}, {"PIS_CST", "50"}, {"PIS_Aliquota", 1.65},
                               {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6}});
    // The two CEST codes the ST items use; items bought without ST carry an empty CEST.
    s.insere(ttbEST_CEST, M{{"CEST", "0600600"}, {"Descricao_CEST", "OLEO DIESEL"}});
    s.insere(ttbEST_CEST, M{{"CEST", "1703000"}, {"Descricao_CEST", "GRANOLAS E CEREAIS EM BARRA"}});

    // Items with barcodes, supplier links, complements and prices. Item codes have ten
    // digits, the width a typed code is padded to. The granola supplier's note (5000)
    // reaches its items by every road the loader knows: the item master's own barcode
    // (0000000001, 0000000002), a barcode kept only in the barcode register (0000000006,
    // no supplier link: filled from the item master) and the supplier link alone, with
    // no barcode anywhere (0000000007).
    struct Item {
        const char* cod; const char* desc; const char* un; const char* ncm; const char* cest;
        const char* barras;           // the item master's own barcode
        const char* barrasRegistro;   // a barcode kept only in EST_ITEN_BAR
        const char* forn; const char* codForn;
        bool st;                      // bought under ICMS tax substitution
        double preco;
    };
    // Seven items, in this order; FRETE alone has no NCM and a zero price.
    const Item itens[] = {
        {"0000000001", "GRANOLA TRADICIONAL 800G", "UN", "19041000", "1703000", "7897846900945", "", "5000", "1094", true, 24.90},
        {"0000000002", "AVEIA EM FLOCOS FINOS 500G", "UN", "11041200", "", "7897846900181", "", "5000", "1018", false, 9.90},
        {"0000000006", "GRANOLA BANANA E MEL 800G", "UN", "19041000", "1703000", "", "7897846900952", "", "", true, 26.90},
        {"0000000007", "GRANOLA MAIS 500G", "UN", "19041000", "1703000", "", "", "5000", "1128", true, 19.90},
        {"0000000003", "FRIGIDEIRA GRAN CHEF 30 ARTISTIC", "PC", "76151000", "", "7896554414799", "", "5001", "134530", false, 129.00},
        {"0000000004", "OLEO DIESEL B S500", "LT", "27101921", "0600600", "", "", "5002", "00012", true, 6.29},
        {"0000000005", "FRETE", "UN", "", "", "", "", "", "", false, 0},
    };
    for (const Item& i : itens) {
        // The freight item is told apart by its description alone, exactly "FRETE": it becomes
        // type F and gets an editable description.
        const bool frete = QString::fromLatin1(i.desc) == QLatin1String("FRETE");
        // ST items get ICMS kind S and tax code 060, the others D and 000. The barcode kind is
        // A-EAN13 only when the master barcode is filled, so items 0000000004 to 0000000007 have
        // neither. The master ICMS rate is 18, while the supplier links carry 12.
        s.insere(ttbEST_ITENS, M{{"Codigo_do_Item", i.cod}, {"Descricao_do_Item", i.desc}, {"Unidade_Fiscal", i.un},
                                 {"Unidade_Interna", i.un}, {"Unidade_Entrada", i.un}, {"Fator_de_Conversao", 1.0},
                                 {"Tipo_do_Item", frete ? "F" : "M"}, {"Tributacao_de_ICMS", i.st ? "S" : "D"},
                                 {"Aliquota_de_ICMS", 18.0}, {"Tributacao_de_IPI", "N"}, {"Tributacao_de_ISSQN", "N"},
                                 {"Tipo_Tributacao", i.st ? "060" : "000"}, {"Codigo_de_Barras", i.barras},
                                 {"Tipo_Codigo_Barras", *i.barras ? "A-EAN13" : ""}, {"Codigo_Fornecedor", i.codForn},
                                 {"NCM", i.ncm}, {"Inativo", "N"}, {"Data_Cadastro", hoje}, {"Referencia", i.codForn},
                                 {"IPI_CST", "49"}, {"PIS_CST", "50"}, {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"},
                                 {"COFINS_Aliquota", 7.6}, {"CSOSN", "900"}, {"Pais", "BRASIL"}});
        // Only 0000000006 has a barcode kept solely in EST_ITEN_BAR.
        if (*i.barrasRegistro)
            s.insere(ttbEST_ITEN_BAR, M{{"Codigo_de_Barras", i.barrasRegistro}, {"Tipo_Codigo_Barras", "A-EAN13"},
                                        {"Codigo_do_Item", i.cod}, {"Inativo", "N"}});
        // Supplier links only for items with a supplier, which leaves out 0000000006 and the
        // freight, whose link is added after the loop. The link's CFO and CSOSN follow ST: 2403
        // and 500 against 2102 and 900.
        if (*i.forn)
            s.insere(ttbEST_FORNPROD, M{{"Codigo", i.forn}, {"Codigo_Fornecedor", i.codForn}, {"Codigo_do_Item", i.cod},
                                        {"Descricao_do_Item", i.desc}, {"Unidade_Entrada", i.un}, {"Tributacao_de_IPI", "N"},
                                        {"Tributacao_de_ICMS", i.st ? "S" : "D"}, {"Aliquota_de_ICMS", 12.0},
                                        {"Fator_de_Conversao", 1.0}, {"CFO", i.st ? "2403" : "2102"},
                                        {"Tipo_Tributacao", i.st ? "060" : "000"}, {"IPI_CST", "49"}, {"PIS_CST", "50"},
                                        {"CSOSN", i.st ? "500" : "900"},
                                        {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6}});
        // Every item has its complement row, found by the item code.
        s.insere(ttbEST_ITEN_COM, M{{"Codigo_do_Item", i.cod}, {"Edita_Descricao_do_Item", frete ? "S" : "N"},
                                    {"Indice_Preco_de_Venda", 1.8}, {"Situacao", "A"}, {"Fracionado", "N"},
                                    {"Composto", "N"}, {"Peso_Variavel", "N"}, {"CEST", i.cest},
                                    {"Genero", QString::fromLatin1(i.ncm).left(2)}});
        // Only items with a positive price get a row in table 0001, so the freight has none; the
        // base value equals the price and the last readjustment is dated a month back.
        if (i.preco > 0)
            s.insere(ttbVEN_TBPRITE, M{{"Codigo_da_Tabela", "0001"}, {"Codigo_do_Item", i.cod}, {"Tipo_do_Item", "M"},
                                       {"Descricao_do_Item", i.desc}, {"Unidade_Fiscal", i.un}, {"Preco_Unitario", i.preco},
                                       {"Data_Ultimo_Reajuste", hoje.addMonths(-1)}, {"Em_Promocao", "N"}, {"Valor_Base", i.preco}});
    }
    // The carrier's freight reaches the freight item through its supplier
    // link, keyed by the carrier's CNPJ as its CT-e writes it.
    s.insere(ttbEST_FORNPROD, M{{"Codigo", "5900"}, {"Codigo_Fornecedor", "92382301841312"}, {"Codigo_do_Item", "0000000005"},
                                {"Descricao_do_Item", "FRETE"}, {"Unidade_Entrada", "UN"}, {"Tributacao_de_IPI", "N"},
                                {"Tributacao_de_ICMS", "D"}, {"Aliquota_de_ICMS", 12.0}, {"Fator_de_Conversao", 1.0},
                                {"CFO", "2353"}, {"Tipo_Tributacao", "000"}, {"IPI_CST", "49"}, {"PIS_CST", "50"},
                                {"CSOSN", "900"}, {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6}});
    // Table 0001 is the one the entry parameters and the item prices name; 0002 has no prices.
    s.insere(ttbVEN_TBPRCAB, M{{"Codigo_da_Tabela", "0001"}, {"Descricao_da_Tabela", "TABELA VAREJO"}, {"Ativa", "S"}});
    s.insere(ttbVEN_TBPRCAB, M{{"Codigo_da_Tabela", "0002"}, {"Descricao_da_Tabela", "TABELA ATACADO"}, {"Ativa", "S"}});

    // Accounts, plans of accounts, cost centres, histories.
    s.insere(ttbCOR_CONTA, M{{"Codigo_da_Conta", "0001"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                             {"Tipo_da_Conta", "X"}, {"Descricao_da_Conta", "CAIXA GERAL"}});
    // Account 0002 is the bank account the earlier note's installment is paid from; 0001, the cash
    // account, is the one the entry parameters name.
    s.insere(ttbCOR_CONTA, M{{"Codigo_da_Conta", "0002"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                             {"Tipo_da_Conta", "C"}, {"Descricao_da_Conta", "BANCO DO BRASIL"}, {"Nome_do_Banco", "BANCO DO BRASIL"},
                             {"Numero_da_Conta", "12345-6"}, {"Numero_do_Banco", "001"}});
    s.insere(ttbCOR_CONTA, M{{"Codigo_da_Conta", "0003"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                             {"Tipo_da_Conta", "A"}, {"Descricao_da_Conta", "APLICACAO CDB"}});
    // The same record is reused for the cost centres below; plan 2.01.001 and cost centre 001 are
    // the ones the suppliers name.
    struct Plano { const char* cod; const char* desc; const char* tipo; };
    for (const Plano& p : {Plano{"1", "RECEITAS", "S"}, Plano{"2", "DESPESAS", "S"}, Plano{"2.01.001", "COMPRAS DE MERCADORIAS", "A"},
                           Plano{"2.01.002", "FRETES SOBRE COMPRAS", "A"}, Plano{"2.02.001", "MATERIAL DE CONSUMO", "A"}})
        s.insere(ttbCOR_PLCONTAS, M{{"Codigo_Plano_Conta", p.cod}, {"Descricao_Plano_Conta", p.desc}, {"Tipo_de_Conta", p.tipo}});
    for (const Plano& c : {Plano{"001", "ADMINISTRATIVO", "A"}, Plano{"002", "COMERCIAL", "A"}, Plano{"900", "GERAL", "S"}})
        s.insere(ttbCOR_CCUSTO, M{{"Codigo_CCusto", c.cod}, {"Descricao_CCusto", c.desc}, {"Tipo_de_Conta", c.tipo}});
    s.insere(ttbCAD_HISTORIC, M{{"Codigo_do_Historico", "0001"}, {"Descricao_do_Historico", "PAGAMENTO NF"}});
    s.insere(ttbCAD_HISTORIC, M{{"Codigo_do_Historico", "0002"}, {"Descricao_do_Historico", "PAGAMENTO FRETE"}});

    // Payment, launch, document and operation types.
    s.insere(ttbEST_TPPAGTO, M{{"Tipo_de_Pagamento", "P"}, {"Descricao_Tipo_Pagamento", "A PRAZO"}});
    s.insere(ttbEST_TPPAGTO, M{{"Tipo_de_Pagamento", "V"}, {"Descricao_Tipo_Pagamento", "A VISTA"}});
    s.insere(ttbEST_TPPAGTO, M{{"Tipo_de_Pagamento", "O"}, {"Descricao_Tipo_Pagamento", "OUTROS"}});
    struct Par { const char* cod; const char* desc; };
    // Payment forms; 03 is the one the earlier note's installment uses.
    for (const Par& p : {Par{"01", "DINHEIRO"}, Par{"02", "CHEQUE"}, Par{"03", "BOLETO"}, Par{"04", "DEPOSITO"}})
        s.insere(ttbCAD_TPPAGTO, M{{"Tipo_do_Pagamento", p.cod}, {"Descricao_Tipo_Pagamento", p.desc}, {"Utiliza_ECF", "N"},
                                   {"Utiliza_Orvane", "S"}});
    // The OpTpOper fields name operation types seeded below; "05;14" lists two codes separated by
    // a semicolon, and both are present.
    s.insere(ttbCAD_TPLANC, M{{"Tipo_de_Lancamento", "C"}, {"Descricao_do_Lancamento", "COMPRA A PRAZO"},
                              {"OpTpOper_Bco", "05"}, {"OpTpOper_Cxa", "06"}, {"OpTpOper_Apl", "05"}});
    s.insere(ttbCAD_TPLANC, M{{"Tipo_de_Lancamento", "V"}, {"Descricao_do_Lancamento", "COMPRA A VISTA"},
                              {"OpTpOper_Bco", "05;14"}, {"OpTpOper_Cxa", "06"}, {"OpTpOper_Apl", "05"}});
    // Operation types 05, 06 and 14 are the ones the launch types name; 01 is an entry and is
    // named by none of them.
    s.insere(ttbCAD_TPOPERAC, M{{"Tipo_de_Operacao", "05"}, {"Descricao_Operacao", "SAIDA BANCO"}, {"Tipo_Movimento", "S"}, {"OpConta", "CA"}});
    s.insere(ttbCAD_TPOPERAC, M{{"Tipo_de_Operacao", "06"}, {"Descricao_Operacao", "SAIDA CAIXA"}, {"Tipo_Movimento", "S"}, {"OpConta", "X"}});
    s.insere(ttbCAD_TPOPERAC, M{{"Tipo_de_Operacao", "14"}, {"Descricao_Operacao", "DEBITO AUTOMATICO"}, {"Tipo_Movimento", "S"}, {"OpConta", "C"}});
    s.insere(ttbCAD_TPOPERAC, M{{"Tipo_de_Operacao", "01"}, {"Descricao_Operacao", "ENTRADA CAIXA"}, {"Tipo_Movimento", "E"}, {"OpConta", "X"}});
    // Purchase operation types; C is the one the earlier note uses.
    s.insere(ttbEST_TPOPERC, M{{"Tipo_de_Operacao", "C"}, {"Descricao_da_Operacao", "COMPRA"}});
    s.insere(ttbEST_TPOPERC, M{{"Tipo_de_Operacao", "D"}, {"Descricao_da_Operacao", "DEVOLUCAO"}});
    s.insere(ttbEST_TPOPERC, M{{"Tipo_de_Operacao", "A"}, {"Descricao_da_Operacao", "ACERTO"}});
    s.insere(ttbEST_TPOPERC, M{{"Tipo_de_Operacao", "O"}, {"Descricao_da_Operacao", "OUTROS"}});
    // Document types for notes, CT-e and duplicates; the duplicate has an empty series and no
    // model.
    s.insere(ttbCAD_TPDOCTOS, M{{"Codigo_do_Documento", "NFE"}, {"Tipo_do_Documento", "NFE"}, {"Serie_do_Documento", "1"},
                                {"Modelo_do_Documento", "55"}, {"Descricao_do_Documento", "NOTA FISCAL ELETRONICA"}});
    s.insere(ttbCAD_TPDOCTOS, M{{"Codigo_do_Documento", "CT-E"}, {"Tipo_do_Documento", "CT-E"}, {"Serie_do_Documento", "1"},
                                {"Modelo_do_Documento", "57"}, {"Descricao_do_Documento", "CONHECIMENTO DE TRANSPORTE ELETRONICO"}});
    s.insere(ttbCAD_TPDOCTOS, M{{"Codigo_do_Documento", "DUP"}, {"Tipo_do_Documento", "DUP"}, {"Serie_do_Documento", ""},
                                {"Descricao_do_Documento", "DUPLICATA"}});

    // An open purchase order for the granola supplier.
    s.insere(ttbCOM_OCC, M{{"Numero_da_OC", "000001"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                           {"Tipo", "F"}, {"Codigo", "5000"}, {"Nome_Fantasia_EmitDest", "ALIMENTOS SAUDAVEIS"},
                           {"Tipo_Pessoa", "JURIDICA"}, {"Razao_Social", "ALIMENTOS LTDA."}, {"Cidade", "SÃO JOÃO DA BOA VISTA"},
                           {"UF", "SP"}, {"CGC", "34.128.745/0001-52"}, {"Data_de_Emissao", hoje.addDays(-10)},
                           {"Data_de_Entrega", hoje.addDays(5)}, {"CFO", "2102"}, {"Valor_Mercadoria", 348.0},
                           {"Valor_Mercadoria_Liquido", 348.0}, {"Valor_Nota_Fiscal", 348.0}, {"Situacao_da_OC", "ABERTO"},
                           {"Tipo_de_Pagamento", "P"}, {"Codigo_da_Tabela", "0001"}});
    // Each line's total is quantity times price: 10 × 24.90 = 249 and 10 × 9.90 = 99, which add up
    // to the 348.0 the order header carries.
    struct OcItem { int item; const char* cod; const char* desc; double qtd; double preco; };
    for (const OcItem& i : {OcItem{1, "0000000001", "GRANOLA TRADICIONAL 800G", 10, 24.90}, OcItem{2, "0000000002", "AVEIA EM FLOCOS FINOS 500G", 10, 9.90}})
        s.insere(ttbCOM_OCI, M{{"Numero_da_OC", "000001"}, {"Item_da_OC", i.item}, {"Codigo_da_Empresa", "0001"},
                               {"Tipo_do_Item", "M"}, {"Codigo_do_Item", i.cod}, {"Descricao_do_Item", i.desc},
                               {"Quantidade", i.qtd}, {"Unidade_Fiscal", "UN"}, {"Preco_Unitario", i.preco},
                               {"Preco_Total", i.qtd * i.preco}, {"Fator_de_Conversao", 1.0}, {"Unidade_Interna", "UN"},
                               {"CFO", "2102"}});
    // An open purchase order of the diesel supplier: a note that names it on
    // its item (xPed 000005, nItemPed 1) is tied to it at load.
    s.insere(ttbCOM_OCC, M{{"Numero_da_OC", "000005"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                           {"Tipo", "F"}, {"Codigo", "5002"}, {"Nome_Fantasia_EmitDest", "CUNHADO DIESEL"},
                           {"Tipo_Pessoa", "JURIDICA"}, {"Razao_Social", "CUNHADO DIESEL LTDA"}, {"Cidade", "CAMPO MOURAO"},
                           {"UF", "PR"}, {"CGC", "26.972.743/0001-17"}, {"Data_de_Emissao", hoje.addDays(-7)},
                           {"Data_de_Entrega", hoje.addDays(3)}, {"CFO", "2403"}, {"Valor_Mercadoria", 1500.0},
                           {"Valor_Mercadoria_Liquido", 1500.0}, {"Valor_Nota_Fiscal", 1500.0}, {"Situacao_da_OC", "ABERTO"},
                           {"Tipo_de_Pagamento", "P"}, {"Codigo_da_Tabela", "0001"}});
    // Nothing is delivered yet, so the whole line is open; 1 × 1500 matches the header's 1500.0.
    s.insere(ttbCOM_OCI, M{{"Numero_da_OC", "000005"}, {"Item_da_OC", 1}, {"Codigo_da_Empresa", "0001"},
                           {"Tipo_do_Item", "M"}, {"Codigo_do_Item", "0000000004"}, {"Descricao_do_Item", "OLEO DIESEL B S500"},
                           {"Quantidade", 1.0}, {"Quantidade_Entregue", 0.0}, {"Unidade_Fiscal", "LT"},
                           {"Preco_Unitario", 1500.0}, {"Preco_Total", 1500.0}, {"Fator_de_Conversao", 1.0},
                           {"Unidade_Interna", "LT"}, {"CFO", "2403"}});
    // The supplier of the public sample that names its buyer's order on its item
    // (xPed 230772, nItemPed 1): its product known through the supplier link and
    // the order open, so that loading that file as it stands ties its item to the
    // order and posting it delivers the order. Coded apart, as the carrier.
    s.insere(ttbCAD_DESTINAT, M{{"Codigo", "5901"}, {"Tipo", "F"}, {"Nome_Fantasia_EmitDest", "UNIMAKE - PARANAVAI"},
                                {"Razao_Social", "UNIMAKE SOLUCOES CORPORATIVAS LTDA"}, {"Endereco", "RUA ANTONIO FELIPE, 01500"},
                                {"Bairro", "CENTRO"}, {"CEP", "87.704-030"}, {"Cidade", "PARANAVAI"}, {"UF", "PR"},
                                {"CGC", "06.117.473/0001-50"}, {"IE", "9032000301"}, {"Tipo_Pessoa", "JURIDICA"},
                                {"Consumidor_Final", "N"}, {"Data_Cadastro", hoje}, {"Inativo", "N"}, {"Pais", "BRASIL"},
                                {"Codigo_Plano_Conta", "2.01.001"}, {"Descricao_Plano_Conta", "COMPRAS DE MERCADORIAS"},
                                {"Codigo_CCusto", "001"}, {"Descricao_CCusto", "ADMINISTRATIVO"}, {"Regime_Tributario", "1"}});
    // An item with no barcode and no price row, reached through the supplier link below.
    s.insere(ttbEST_ITENS, M{{"Codigo_do_Item", "0000000008"}, {"Descricao_do_Item", "TERMINAL DE AUTOMACAO COMERCIAL"},
                             {"Unidade_Fiscal", "UN"}, {"Unidade_Interna", "UN"}, {"Unidade_Entrada", "UN"},
                             {"Fator_de_Conversao", 1.0}, {"Tipo_do_Item", "M"}, {"Tributacao_de_ICMS", "D"},
                             {"Aliquota_de_ICMS", 18.0}, {"Tributacao_de_IPI", "N"}, {"Tributacao_de_ISSQN", "N"},
                             {"Tipo_Tributacao", "000"}, {"Codigo_Fornecedor", "01042"}, {"NCM", "84714900"}, {"Inativo", "N"},
                             {"Data_Cadastro", hoje}, {"Referencia", "01042"}, {"IPI_CST", "49"}, {"PIS_CST", "50"},
                             {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"}, {"COFINS_Aliquota", 7.6}, {"CSOSN", "900"},
                             {"Pais", "BRASIL"}});
    // Genero is given literally as "84", the first two digits of the item's NCM, as the loop
    // derives it for the other items.
    s.insere(ttbEST_ITEN_COM, M{{"Codigo_do_Item", "0000000008"}, {"Edita_Descricao_do_Item", "N"}, {"Indice_Preco_de_Venda", 1.8},
                                {"Situacao", "A"}, {"Fracionado", "N"}, {"Composto", "N"}, {"Peso_Variavel", "N"},
                                {"Genero", "84"}});
    // Links supplier 5901's product code 01042, which is also the item's Referencia, to item
    // 0000000008.
    s.insere(ttbEST_FORNPROD, M{{"Codigo", "5901"}, {"Codigo_Fornecedor", "01042"}, {"Codigo_do_Item", "0000000008"},
                                {"Descricao_do_Item", "TERMINAL DE AUTOMACAO COMERCIAL"}, {"Unidade_Entrada", "UN"},
                                {"Tributacao_de_IPI", "N"}, {"Tributacao_de_ICMS", "D"}, {"Aliquota_de_ICMS", 12.0},
                                {"Fator_de_Conversao", 1.0}, {"CFO", "2102"}, {"Tipo_Tributacao", "000"}, {"IPI_CST", "49"},
                                {"PIS_CST", "50"}, {"CSOSN", "900"}, {"PIS_Aliquota", 1.65}, {"COFINS_CST", "50"},
                                {"COFINS_Aliquota", 7.6}});
    // The order's totals equal its single line, 84.9, and it is paid on the spot (type V).
    s.insere(ttbCOM_OCC, M{{"Numero_da_OC", "230772"}, {"Codigo_da_Empresa", "0001"}, {"Nome_Fantasia_Empresa", "DANIELA"},
                           {"Tipo", "F"}, {"Codigo", "5901"}, {"Nome_Fantasia_EmitDest", "UNIMAKE - PARANAVAI"},
                           {"Tipo_Pessoa", "JURIDICA"}, {"Razao_Social", "UNIMAKE SOLUCOES CORPORATIVAS LTDA"},
                           {"Cidade", "PARANAVAI"}, {"UF", "PR"}, {"CGC", "06.117.473/0001-50"},
                           {"Data_de_Emissao", hoje.addDays(-12)}, {"Data_de_Entrega", hoje.addDays(2)}, {"CFO", "2102"},
                           {"Valor_Mercadoria", 84.9}, {"Valor_Mercadoria_Liquido", 84.9}, {"Valor_Nota_Fiscal", 84.9},
                           {"Situacao_da_OC", "ABERTO"}, {"Tipo_de_Pagamento", "V"}, {"Codigo_da_Tabela", "0001"}});
    // The line ties the order to item 0000000008 with nothing delivered.
    s.insere(ttbCOM_OCI, M{{"Numero_da_OC", "230772"}, {"Item_da_OC", 1}, {"Codigo_da_Empresa", "0001"},
                           {"Tipo_do_Item", "M"}, {"Codigo_do_Item", "0000000008"},
                           {"Descricao_do_Item", "TERMINAL DE AUTOMACAO COMERCIAL"}, {"Quantidade", 1.0},
                           {"Quantidade_Entregue", 0.0}, {"Unidade_Fiscal", "UN"}, {"Preco_Unitario", 84.9},
                           {"Preco_Total", 84.9}, {"Fator_de_Conversao", 1.0}, {"Unidade_Interna", "UN"}, {"CFO", "2102"}});
    // An earlier note of the diesel supplier, posted by hand: the unattended import
    // takes the clerk's choices (ST kind, account, launch type, payment form) from it.
    s.insere(ttbEST_NOTAEC, M{{"Numero_do_Lancamento", "000001"}, {"Codigo_da_Empresa", "0001"},
                              {"Nome_Fantasia_Empresa", "DANIELA"}, {"Tipo", "F"}, {"Codigo", "5002"},
                              {"Nome_Fantasia_EmitDest", "CUNHADO DIESEL"}, {"Razao_Social", "CUNHADO DIESEL LTDA"},
                              {"CGC", "26.972.743/0001-17"}, {"Numero_do_Documento", "121950"}, {"Codigo_do_Documento", "NF-E"},
                              {"Tipo_do_Documento", "NFE"}, {"Serie_do_Documento", "1"}, {"Tipo_de_Operacao", "C"},
                              {"Descricao_da_Operacao", "COMPRA"}, {"CFO", "2403"}, {"Data_de_Emissao", hoje.addMonths(-2)},
                              {"Data_de_Entrada", hoje.addMonths(-2)}, {"Tipo_de_Pagamento", "P"},
                              {"Descricao_Tipo_Pagamento", "A PRAZO"}, {"Valor_Mercadoria", 629.0}, {"Valor_Nota_Fiscal", 629.0},
                              {"Recolhimento_Substituicao", "1"}, {"Sistema_Gerador", "IX"}});
    // The note's one installment: same launch number, sequence 1, the whole 629.0, due a month
    // after the note's date, paid by payment form 03 from account 0002.
    s.insere(ttbEST_NOTAECP, M{{"Numero_do_Lancamento", "000001"}, {"Sequencia_do_Lancamento", 1}, {"Codigo_da_Empresa", "0001"},
                               {"Codigo_do_Documento", "NF-E"}, {"Tipo_do_Documento", "NFE"}, {"Numero_do_Documento", "121950-01"},
                               {"Tipo_do_Lancamento", "C"}, {"Descricao_do_Lancamento", "COMPRA A PRAZO"},
                               {"Data_de_Vencimento", hoje.addMonths(-1)}, {"Data_a_Pagar", hoje.addMonths(-1)},
                               {"Valor_do_Documento", 629.0}, {"Tipo_do_Pagamento", "03"}, {"Descricao_Tipo_Pagamento", "BOLETO"},
                               {"Codigo_da_Conta", "0002"}, {"Descricao_da_Conta", "BANCO DO BRASIL"}, {"Tipo_da_Conta", "C"}});
    // Committing last means nothing is committed unless every row above was written.
    tr.commit();
}
