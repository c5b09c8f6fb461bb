#include "importacao.h"
#include "arquivoenvio.h"

#include "catalogo.h"
#include "dataset.h"
#include "documentos.h"
#include "fbconexao.h"
#include "transacao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <new>

#include <stdexcept>

namespace importacao {

namespace {

// A refusal of the file or of the database, reported like the database's own.
[[noreturn]] void falha(const QString& texto) { throw ErroDataSet(texto); }

int indiceColuna(const std::vector<ColunaDestino>& colunas, const QString& nome)
{
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const QStringList& tabelasComplementoCliente()
{
    static const QStringList t = {
        QStringLiteral("CAD_DESTAUT"), QStringLiteral("CAD_DESTINFO"), QStringLiteral("CAD_DESTMSG"),
        QStringLiteral("CAD_DESTOBS"), QStringLiteral("CAD_END_COB"),  QStringLiteral("CAD_FICHACLI"),
    };
    return t;
}

int colunaObrigatoria(const std::vector<ColunaDestino>& colunas, const QString& tabela, const QString& nome)
{
    const int i = indiceColuna(colunas, nome);
    if (i < 0) falha(QStringLiteral("A tabela %1 não tem a coluna %2").arg(tabela, nome));
    return i;
}

// The code and document of each customer of the file, for the reconciliation.
struct ClienteDoArquivo {
    QString codigo;
    QString cgc;
};

// Customers: keep those created here (TELEX "N") and move the ones the head
// office now sends under its own code. Runs before the first row is inserted.
void reconciliaClientes(const Transacao& t, const std::vector<ClienteDoArquivo>& clientes)
{
    const QString novo = QStringLiteral("N");
    t.executa(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE (TELEX <> ?) OR (TELEX IS NULL)"), {novo});
    for (const QString& complemento : tabelasComplementoCliente())
        t.executa(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM CAD_DESTINAT D "
                                 "WHERE D.CODIGO = %1.CODIGO)").arg(complemento));
    t.executa(QStringLiteral("DELETE FROM CHE_CHEQUEC WHERE NOT EXISTS (SELECT 1 FROM CAD_DESTINAT D "
                               "WHERE D.CODIGO = CHE_CHEQUEC.CODIGO)"));
    t.executa(QStringLiteral("DELETE FROM CHE_CHEQUEI WHERE NOT EXISTS (SELECT 1 FROM CHE_CHEQUEC C "
                               "WHERE C.NUMERO_DO_LANCAMENTO = CHE_CHEQUEI.NUMERO_DO_LANCAMENTO)"));
    t.executa(QStringLiteral("DELETE FROM REC_DUPLIC WHERE NOT EXISTS (SELECT 1 FROM CAD_DESTINAT D "
                               "WHERE D.CODIGO = REC_DUPLIC.CODIGO_DO_DESTINATARIO)"));

    struct Local { QString codigo; QString digitos; };
    std::vector<Local> locais;
    QSet<QString> codigosLocais;
    {
        QSqlQuery q = t.executa(QStringLiteral("SELECT CODIGO, CGC FROM CAD_DESTINAT"));
        while (q.next()) {
            const QString codigo = q.value(0).toString();
            codigosLocais.insert(codigo);
            if (!q.value(1).isNull())
                locais.push_back({codigo, DocumentoSemMascara(q.value(1).toString().left(18))});
        }
    }

    for (const ClienteDoArquivo& cliente : clientes) {
        const QString& codigoNovo = cliente.codigo;
        // A document whose first six characters hold only zeros (a placeholder
        // CPF/CNPJ, masked or not) never identifies a customer; a CNPJ's
        // letters are no zeros.
        const QString inicio = CnpjAlfanumerico(cliente.cgc) ? LimpaDocumento(cliente.cgc.left(6)).trimmed()
                                                             : soDigitos(cliente.cgc.left(6));
        const bool soZeros = inicio.count(QLatin1Char('0')) == inicio.size();
        if (!locais.empty() && !soZeros) {
            const QString digitos = DocumentoSemMascara(cliente.cgc);
            for (auto it = locais.begin(); it != locais.end(); ++it) {
                if (it->digitos != digitos || it->codigo == codigoNovo) continue;
                const QString antigo = it->codigo;
                t.executa(QStringLiteral("UPDATE VEN_PEDIDOC SET CODIGO = ? WHERE (CODIGO = ?)"), {codigoNovo, antigo});
                t.executa(QStringLiteral("UPDATE CHE_CHEQUEC SET CODIGO = ? WHERE (CODIGO = ?)"), {codigoNovo, antigo});
                t.executa(QStringLiteral("UPDATE REC_DUPLIC SET CODIGO_DO_DESTINATARIO = ? "
                                           "WHERE (CODIGO_DO_DESTINATARIO = ?)"), {codigoNovo, antigo});
                t.executa(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE (CODIGO = ?)"), {antigo});
                for (const QString& complemento : tabelasComplementoCliente())
                    t.executa(QStringLiteral("DELETE FROM %1 WHERE (CODIGO = ?)").arg(complemento), {antigo});
                codigosLocais.remove(antigo);
                locais.erase(it);
                break;
            }
        }
        // A local row under the very code the head office now sends gives
        // way to the head office's row instead of being doubled.
        if (codigosLocais.contains(codigoNovo)) {
            t.executa(QStringLiteral("DELETE FROM CAD_DESTINAT WHERE (CODIGO = ?)"), {codigoNovo});
            codigosLocais.remove(codigoNovo);
        }
    }
}

// How a table is cleared before its rows go in. Tables replaced by key lose
// the rows of a key the first time the file brings that key, before its first
// row is inserted: the same result as clearing every key of the file up front,
// without holding the file in memory.
class Limpeza {
public:
    Limpeza(const Transacao& t, const QString& tabela, const std::vector<ColunaDestino>& colunas)
    {
        QString chave;
        if (tabela == QLatin1String("CAD_DESTINAT")) {
            // Reconciled beforehand; the rows of the file arrive with TELEX cleared.
            m_telex = colunaObrigatoria(colunas, tabela, QStringLiteral("TELEX"));
        } else if (tabela == QLatin1String("VEN_TBPRCAB") || tabela == QLatin1String("VEN_TBPRITE")) {
            // Only the price tables present in the file are replaced.
            chave = QStringLiteral("CODIGO_DA_TABELA");
        } else if (tabela == QLatin1String("VEN_PEDIDOC") || tabela == QLatin1String("VEN_PEDIDOG")
                   || tabela == QLatin1String("VEN_PEDIDOV")) {
            // Orders entered here and not yet sent must survive: only the
            // orders present in the file are replaced.
            chave = QStringLiteral("NUMERO_DO_PEDIDO");
        } else if (tabelasComplementoCliente().contains(tabela)) {
            // Complements of customers still local stay with them, unless the
            // file brings that same customer's complement.
            t.executa(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM CAD_DESTINAT D "
                                       "WHERE D.CODIGO = %1.CODIGO AND D.TELEX = ?)").arg(tabela),
                      {QStringLiteral("N")});
            chave = QStringLiteral("CODIGO");
        } else {
            t.executa(QStringLiteral("DELETE FROM %1").arg(tabela));
        }
        if (!chave.isEmpty()) {
            m_chave = colunaObrigatoria(colunas, tabela, chave);
            m_apaga = t.query();
            const QString sql = QStringLiteral("DELETE FROM %1 WHERE (%2 = ?)").arg(tabela, citaIdentificador(chave));
            if (!m_apaga.prepare(sql)) falha(m_apaga.lastError().text() + QStringLiteral("\n") + sql);
        }
    }

    // Before the row goes in.
    void antesDe(std::vector<QVariant>& linha)
    {
        if (m_telex >= 0) linha[static_cast<size_t>(m_telex)] = QVariant();
        if (m_chave < 0) return;
        const QVariant& v = linha[static_cast<size_t>(m_chave)];
        if (v.isNull()) return;
        const QString chave = v.toString();
        if (m_vistas.contains(chave)) return;
        m_vistas.insert(chave);
        m_apaga.bindValue(0, v);
        if (!m_apaga.exec()) falha(m_apaga.lastError().text());
    }

private:
    int m_chave = -1;
    int m_telex = -1;
    QSqlQuery m_apaga;
    QSet<QString> m_vistas;
};

bool existeGerador(const Transacao& t, const QString& nome)
{
    QSqlQuery q = t.executa(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"), {nome});
    return q.next();
}

QString hhmmss(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QColor corPadrao() { return QColor(0x00, 0x80, 0xC0); }
QColor corErro() { return QColor(Qt::red); }

QString linhaImportado(const QString& tabela, int quantidade, qint64 milissegundos)
{
    return QStringLiteral("Importado - ") + tabela.leftJustified(13, QLatin1Char(' '))
        + QStringLiteral(" Qtd.: ") + QString::number(quantidade).rightJustified(5, QLatin1Char('0'))
        + QStringLiteral(" Tempo: ") + hhmmss(milissegundos);
}

Listagem listaArquivos(const QString& pasta, const QString& cnpjEmpresa, const QStringList* somente)
{
    Listagem r;
    QDir dir(pasta);
    QStringList nomes = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (somente) {
        QStringList filtrados;
        for (const QString& n : nomes)
            if (somente->contains(n)) filtrados.append(n);
        nomes = filtrados;
    }
    if (nomes.isEmpty()) {
        r.situacao = SituacaoListagem::SemArquivos;
        return r;
    }
    if (!soDigitos(cnpjEmpresa).isEmpty()) {
        // Read as a stream like the table files: the digits of the CNPJ may
        // run across lines, so the last few digits of each line carry over.
        ProcuraCnpj procura(cnpjEmpresa);
        LeitorLinhas leitor(dir.filePath(QStringLiteral("CAD_EMPRESAS.txt")));
        QString linha;
        while (!procura.achou() && leitor.proxima(&linha)) procura.acrescenta(linha);
        const bool achou = procura.achou();
        if (!achou && leitor.falhou()) {
            r.situacao = SituacaoListagem::ErroLeitura;
            r.erro = leitor.erro();
            return r;
        }
        if (!achou) {
            r.situacao = SituacaoListagem::OutraEmpresa;
            return r;
        }
    }
    for (const QString& nome : nomes) {
        const QString tabela = QFileInfo(nome).completeBaseName();
        const int seq = sequenciaTabela(tabela);
        if (seq < 0) continue;
        ArquivoEncontrado a;
        a.id = seq;
        a.tabela = tabela;
        a.arquivo = QDir::cleanPath(dir.absoluteFilePath(nome));
        a.registros = contaLinhas(a.arquivo);
        r.arquivos.push_back(a);
    }
    std::sort(r.arquivos.begin(), r.arquivos.end(),
              [](const ArquivoEncontrado& a, const ArquivoEncontrado& b) { return a.id < b.id; });
    return r;
}

Importador::Importador(FbConexao& conexao) : m_conexao(conexao) {}

std::vector<ColunaDestino> Importador::colunasDaTabela(const QString& tabela, QString* erro) const
{
    // Learned from the catalogue: the driver reports text widths in bytes of
    // the connection character set, the catalogue in characters.
    std::vector<ColunaDestino> colunas;
    std::vector<ColunaCatalogo> catalogo;
    try {
        catalogo = ::colunasDaTabela(m_conexao, tabela);
    } catch (const ErroDataSet& e) {
        if (erro) *erro = e.texto();
        return colunas;
    }
    bool primeira = true;
    for (const ColunaCatalogo& col : catalogo) {
        if (primeira) { primeira = false; continue; }   // ID: never in the files
        if (envio::ColunaSoLocal(tabela, col.nome)) continue;   // this workstation's own: never in the files either
        ColunaDestino c;
        c.nome = col.nome;
        if (col.ehTexto() || col.ehBlobTexto()) {
            c.tipo = TipoColuna::Texto;
            c.tamanho = col.tamanho;
        } else if (col.tipo == 7 || col.tipo == 8 || col.tipo == 16) {   // NUMERIC when scaled
            c.tipo = col.escala < 0 ? TipoColuna::Decimal : TipoColuna::Inteiro;
            c.bytes = col.tipo == 7 ? 2 : col.tipo == 8 ? 4 : 8;
        } else if (col.ehFlutuante()) {
            c.tipo = TipoColuna::Decimal;
        } else if (col.tipo == 12) {
            c.tipo = TipoColuna::Data;
        } else {                                // TIME, TIMESTAMP, BOOLEAN, binary blobs, ...
            c.tipo = TipoColuna::Outro;
        }
        colunas.push_back(c);
    }
    if (colunas.empty() && erro) *erro = QStringLiteral("Tabela %1 não encontrada no banco").arg(tabela);
    return colunas;
}

ResultadoTabela Importador::importaTabela(const ArquivoEncontrado& arquivo)
{
    ResultadoTabela r;
    const QString& tabela = arquivo.tabela;
    // The table name goes into statement text, so it must be one of ours.
    if (sequenciaTabela(tabela) < 0) {
        r.erro = QStringLiteral("Tabela desconhecida: %1").arg(tabela);
        return r;
    }
    try {
        if (tabela == QLatin1String("CAD_CIDADES")) {
            QSqlQuery q = executaSql(m_conexao, QStringLiteral("SELECT COUNT(1) FROM CAD_CIDADES"));
            if (q.next() && q.value(0).toString() == QString::number(arquivo.registros)) {
                r.situacao = ResultadoTabela::Ignorada;
                return r;
            }
        }
        QString erro;
        const std::vector<ColunaDestino> colunas = colunasDaTabela(tabela, &erro);
        if (colunas.empty()) falha(erro.isEmpty() ? QStringLiteral("Tabela %1 sem colunas").arg(tabela) : erro);

        // Clearing, reconciliation and inserts of one table stand or fall
        // together: only the explicit commit below writes them; any other way
        // out of this scope leaves the table as it was. Inside a caller's own
        // unit of work the table becomes a savepoint of it.
        Transacao t(m_conexao);
        if (tabela == QLatin1String("CAD_DESTINAT")) {
            // The reconciliation needs every customer's code and document before
            // the first row goes in: a first reading keeps only those.
            const int cCodigo = colunaObrigatoria(colunas, tabela, QStringLiteral("CODIGO"));
            const int cCgc = colunaObrigatoria(colunas, tabela, QStringLiteral("CGC"));
            std::vector<ClienteDoArquivo> clientes;
            LeitorTabela leitor(arquivo.arquivo, colunas);
            std::vector<QVariant> linha;
            while (leitor.proxima(&linha))
                clientes.push_back({linha[static_cast<size_t>(cCodigo)].toString(),
                                    linha[static_cast<size_t>(cCgc)].toString()});
            if (leitor.falhou()) falha(leitor.erro());
            reconciliaClientes(t, clientes);
        }
        Limpeza limpeza(t, tabela, colunas);

        QStringList nomes, marcas;
        const QString gerador = QStringLiteral("GEN_%1_ID").arg(tabela);
        const std::vector<ColunaCatalogo> catalogo = ::colunasDaTabela(m_conexao, tabela);
        if (!catalogo.empty() && existeGerador(t, gerador)) {
            nomes << citaIdentificador(catalogo.front().nome);
            marcas << QStringLiteral("NEXT VALUE FOR %1").arg(gerador);
        }
        std::vector<size_t> usadas;
        for (size_t c = 0; c < colunas.size(); ++c) {
            if (colunas[c].tipo == TipoColuna::Outro) continue;
            usadas.push_back(c);
            nomes << citaIdentificador(colunas[c].nome);
            marcas << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
        QSqlQuery ins = t.query();   // prepared inside the transaction, so it runs in it
        if (!ins.prepare(sql)) falha(ins.lastError().text() + QStringLiteral("\n") + sql);

        // Rows are read and inserted one at a time: memory does not grow with the file.
        const int previstas = qMax(arquivo.registros, 0);
        if (m_saida) m_saida->progressoLinhas(0, previstas);
        LeitorTabela leitor(arquivo.arquivo, colunas);
        std::vector<QVariant> linha;
        int total = 0;
        while (leitor.proxima(&linha)) {
            limpeza.antesDe(linha);
            for (size_t k = 0; k < usadas.size(); ++k)
                ins.bindValue(static_cast<int>(k), linha[usadas[k]]);
            if (!ins.exec())
                falha(QStringLiteral("Linha %1: %2").arg(leitor.numero()).arg(ins.lastError().text()));
            ++total;
            if (m_saida && total % 200 == 0) m_saida->progressoLinhas(total, qMax(previstas, total));
        }
        if (leitor.falhou()) falha(leitor.erro());
        if (m_saida) m_saida->progressoLinhas(total, qMax(previstas, total));
        ins.finish();
        t.commit();
        r.situacao = ResultadoTabela::Importada;
        r.linhas = total;
    } catch (const ErroDataSet& e) {
        r.situacao = ResultadoTabela::Falhou;
        r.erro = e.texto();
    } catch (const std::bad_alloc&) {
        r.situacao = ResultadoTabela::Falhou;
        r.erro = QStringLiteral("Memória insuficiente para importar a tabela %1").arg(tabela);
    } catch (const std::exception& e) {
        r.situacao = ResultadoTabela::Falhou;
        r.erro = QString::fromLocal8Bit(e.what());
    }
    return r;
}

const QStringList& tabelasLigadasAosClientes()
{
    static const QStringList t = {
        QStringLiteral("CAD_DESTINAT"), QStringLiteral("CAD_DESTAUT"), QStringLiteral("CAD_DESTINFO"),
        QStringLiteral("CAD_DESTMSG"),  QStringLiteral("CAD_DESTOBS"), QStringLiteral("CAD_END_COB"),
        QStringLiteral("CAD_FICHACLI"), QStringLiteral("CHE_CHEQUEC"), QStringLiteral("CHE_CHEQUEI"),
        QStringLiteral("REC_DUPLIC"),
    };
    return t;
}

std::vector<std::vector<ArquivoEncontrado>> unidadesDeImportacao(const std::vector<ArquivoEncontrado>& arquivos)
{
    std::vector<ArquivoEncontrado> ordem;
    for (const ArquivoEncontrado& a : arquivos)
        if (a.importar) ordem.push_back(a);
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    const bool comClientes = std::any_of(ordem.begin(), ordem.end(), [](const ArquivoEncontrado& a) {
        return a.tabela == QLatin1String("CAD_DESTINAT");
    });
    std::vector<std::vector<ArquivoEncontrado>> unidades;
    std::vector<ArquivoEncontrado> familia;
    for (const ArquivoEncontrado& a : ordem)
        if (comClientes && tabelasLigadasAosClientes().contains(a.tabela)) familia.push_back(a);
    for (const ArquivoEncontrado& a : ordem) {
        if (comClientes && tabelasLigadasAosClientes().contains(a.tabela)) {
            if (a.tabela == QLatin1String("CAD_DESTINAT")) unidades.push_back(familia);
            continue;
        }
        unidades.push_back({a});
    }
    return unidades;
}

void Importador::registraErro(const QString& tabela, const QString& erro, const QStringList& junto)
{
    if (!m_saida) return;
    m_saida->textoColorido({QStringLiteral("Erro:"), QStringLiteral("Arquivo %1 contem erros").arg(tabela)},
                           {corErro(), corPadrao()});
    m_saida->textoColorido({erro.simplified()}, {corErro()});
    m_saida->textoColorido({QStringLiteral("A tabela %1 ficou como estava.").arg(tabela)}, {corPadrao()});
    if (!junto.isEmpty())
        m_saida->textoColorido({QStringLiteral("Importadas com ela, também ficaram como estavam: %1.")
                                    .arg(junto.join(QStringLiteral(", ")))},
                               {corPadrao()});
    m_saida->linha();
}

void Importador::importaUnidade(const std::vector<ArquivoEncontrado>& unidade, ResumoImportacao& resumo)
{
    if (unidade.size() == 1) {
        const ArquivoEncontrado& a = unidade.front();
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoTabela r = importaTabela(a);
        switch (r.situacao) {
        case ResultadoTabela::Importada:
            ++resumo.importadas;
            if (m_saida) m_saida->textoSimples(linhaImportado(a.tabela, r.linhas, relogio.elapsed()));
            break;
        case ResultadoTabela::Ignorada:
            ++resumo.ignoradas;
            break;
        case ResultadoTabela::Falhou:
            ++resumo.falhas;
            resumo.tabelasComErro.append(a.tabela);
            registraErro(a.tabela, r.erro);
            break;
        }
        return;
    }
    // Tables that change each other's rows (the customer reconciliation clears
    // receivables, cheques and complements that the files after it refill)
    // commit together or not at all. Their lines are logged once committed.
    QStringList linhas;
    int importadas = 0, ignoradas = 0;
    QString tabelaComErro, erro;
    try {
        Transacao t(m_conexao);
        for (const ArquivoEncontrado& a : unidade) {
            QElapsedTimer relogio;
            relogio.start();
            const ResultadoTabela r = importaTabela(a);
            if (r.situacao == ResultadoTabela::Falhou) {
                tabelaComErro = a.tabela;
                erro = r.erro;
                break;
            }
            if (r.situacao == ResultadoTabela::Ignorada) {
                ++ignoradas;
                continue;
            }
            ++importadas;
            linhas.append(linhaImportado(a.tabela, r.linhas, relogio.elapsed()));
        }
        if (tabelaComErro.isEmpty()) t.commit();
    } catch (const ErroDataSet& e) {
        tabelaComErro = tabelaComErro.isEmpty() ? unidade.back().tabela : tabelaComErro;
        erro = e.texto();
    } catch (const std::exception& e) {
        tabelaComErro = tabelaComErro.isEmpty() ? unidade.back().tabela : tabelaComErro;
        erro = QString::fromLocal8Bit(e.what());
    }
    if (tabelaComErro.isEmpty()) {
        resumo.importadas += importadas;
        resumo.ignoradas += ignoradas;
        if (m_saida)
            for (const QString& l : std::as_const(linhas)) m_saida->textoSimples(l);
        return;
    }
    QStringList junto;
    for (const ArquivoEncontrado& a : unidade)
        if (a.tabela != tabelaComErro) junto.append(a.tabela);
    ++resumo.falhas;
    resumo.tabelasComErro.append(tabelaComErro);
    resumo.naoImportadas += junto;
    registraErro(tabelaComErro, erro, junto);
}

ResumoImportacao Importador::importa(const std::vector<ArquivoEncontrado>& arquivos, const QString& titulo,
                                     const QString& tituloFim)
{
    ResumoImportacao resumo;
    const QDateTime inicio = QDateTime::currentDateTime();
    if (m_saida) m_saida->cabecalho(titulo);
    const int total = static_cast<int>(arquivos.size());
    int feitos = total - static_cast<int>(std::count_if(arquivos.begin(), arquivos.end(),
                                                         [](const ArquivoEncontrado& a) { return a.importar; }));
    if (m_saida) m_saida->progressoTabelas(feitos, total);
    for (const auto& unidade : unidadesDeImportacao(arquivos)) {
        if (m_abortar && m_abortar()) { resumo.abortada = true; break; }
        importaUnidade(unidade, resumo);
        feitos += static_cast<int>(unidade.size());
        if (m_saida) m_saida->progressoTabelas(feitos, total);
        if (m_abortar && m_abortar()) { resumo.abortada = true; break; }
    }
    if (m_atualizar) m_atualizar();
    if (m_saida) {
        if (resumo.abortada) {
            m_saida->textoColorido({QStringLiteral("Importação Cancelada !")}, {corErro()});
        } else {
            m_saida->cabecalho(tituloFim);
        }
        m_saida->rodape(total, inicio);
    }
    return resumo;
}

} // namespace importacao
