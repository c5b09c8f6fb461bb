/*
 * Keeps a table's or a query's rows in memory behind one cursor, with editing, filtering,
 * ordering, master/detail links and write-back to the database. Each row is an owned Registro in
 * m_linhas; m_vista holds pointers to the rows that pass the master link and the filter, in sort
 * order, and m_cursor indexes that view. Rows are loaded by open, refresh or a master change
 * through carregaDoBanco, or are added by appendRecord. Changes go into m_buffer, filled by edit,
 * append or insert and by setValue through converte. post first writes to the table in table mode,
 * then to the row and the view. Signals to the views pass through emite, so that disableControls
 * can fold them into one reset.
 */
#include "dataset.h"

#include "arredondamento.h"
#include "fbconexao.h"
#include "provedortabela.h"
#include "transacao.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

// One row: a value per field, in field order. m_linhas owns each row through unique_ptr and the
// view holds raw pointers, so a row's address identifies it across sorting, filtering and post.
struct DataSet::Registro {
    QVector<QVariant> v;
};

ErroDataSet::ErroDataSet(const QString& texto)
    : std::runtime_error(texto.toStdString()), m_texto(texto) {}

// ---------------------------------------------------------------- helpers

int casasDoFormato(const QString& formato)
{
    // The decimal mark is whichever of ',' and '.' comes last, and each '0' or '#' after it is one
    // place: "#,##0.00" gives 2, and "0" (no mark) gives 0.
    const int pos = std::max(formato.lastIndexOf(QLatin1Char(',')), formato.lastIndexOf(QLatin1Char('.')));
    int decimais = 0;
    if (pos >= 0)
        for (int i = pos + 1; i < formato.size(); ++i)
            if (formato[i] == QLatin1Char('0') || formato[i] == QLatin1Char('#')) ++decimais;
    return decimais;
}

QString formataNumero(double valor, const QString& formato)
{
    // Decimals: the digit places after the last decimal mark of the format. A format
    // with both marks ("#,##0.00" or "#.##0,00") also groups thousands.
    const int decimais = casasDoFormato(formato);
    // Grouping needs both marks. The output always uses ',' for decimals and '.' for thousands,
    // whichever marks the format uses.
    const bool milhar = formato.contains(QLatin1Char(',')) && formato.contains(QLatin1Char('.'));
    // Digits come from the absolute value; the sign is put back once, at the end.
    QString s = QString::number(std::fabs(valor), 'f', decimais);
    QString inteira = s, fracao;
    const int ponto = s.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        inteira = s.left(ponto);
        fracao = s.mid(ponto + 1);
    }
    if (milhar)
        for (int i = inteira.size() - 3; i > 0; i -= 3) inteira.insert(i, QLatin1Char('.'));
    QString r = inteira;
    if (!fracao.isEmpty()) r += QLatin1Char(',') + fracao;
    // A negative value that prints as all zeros, such as -0.004 with 2 places giving "0,00", gets
    // no minus sign, so "-0,00" is never shown.
    const bool zero = r.count(QLatin1Char('0')) + r.count(QLatin1Char('.')) + r.count(QLatin1Char(',')) == r.size();
    if (valor < 0 && !zero) r.prepend(QLatin1Char('-'));
    return r;
}

static bool ehTexto(TipoCampo t) { return t == TipoCampo::Texto || t == TipoCampo::Memo; }

// Only the sign of the result matters. A null sorts before any value and two nulls are equal;
// semCaixa affects only texts; for booleans false comes before true.
static int comparaValores(const QVariant& a, const QVariant& b, TipoCampo t, bool semCaixa = false)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (t) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
        return a.toString().compare(b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
    case TipoCampo::Inteiro:
    case TipoCampo::InteiroGrande: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Flutuante:
    case TipoCampo::Moeda: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Data: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::DataHora: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Hora: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Booleano:
        return int(a.toBool()) - int(b.toBool());
    }
    return 0;
}

// The database's own message is preferred; the driver's text is used only when the database gave
// none.
static QString textoErro(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// ---------------------------------------------------------------- CampoRef

const Campo& CampoRef::campo() const { return m_ds->m_campos.at(m_indice); }
const QString& CampoRef::nome() const { return campo().nome; }
// Reads through the data set, so while the record is being edited a CampoRef sees the buffer, not
// the stored row.
QVariant CampoRef::value() const { return m_ds->value(m_indice); }
bool CampoRef::isNull() const { return value().isNull(); }

// Fixed formats that do not depend on Campo::formato. Floats use 15 significant digits with a '.'
// mark (0.1 gives "0.1"), unlike displayText.
QString CampoRef::asString() const
{
    const QVariant v = value();
    if (v.isNull()) return QString();
    switch (campo().tipo) {
    case TipoCampo::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoCampo::DataHora: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TipoCampo::Hora: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TipoCampo::Booleano: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TipoCampo::Flutuante:
    case TipoCampo::Moeda: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// Null gives 0. Float and currency fields are rounded to the nearest integer, with halves away
// from zero (2.5 gives 3, -2.5 gives -3); other values that toInt cannot read throw.
int CampoRef::asInteger() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (campo().tipo == TipoCampo::Flutuante || campo().tipo == TipoCampo::Moeda) return int(std::lround(v.toDouble()));
    bool ok = false;
    const int r = v.toInt(&ok);
    if (!ok) throw ErroDataSet(QStringLiteral("'%1' não é um valor inteiro válido (campo %2)").arg(v.toString(), nome()));
    return r;
}

qint64 CampoRef::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (campo().tipo == TipoCampo::Flutuante || campo().tipo == TipoCampo::Moeda) return std::llround(v.toDouble());
    bool ok = false;
    const qint64 r = v.toLongLong(&ok);
    if (!ok) throw ErroDataSet(QStringLiteral("'%1' não é um valor inteiro válido (campo %2)").arg(v.toString(), nome()));
    return r;
}

double CampoRef::asFloat() const
{
    const QVariant v = value();
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double r = v.toDouble(&ok);
    if (!ok) throw ErroDataSet(QStringLiteral("'%1' não é um valor numérico válido (campo %2)").arg(v.toString(), nome()));
    return r;
}

QDate CampoRef::asDate() const
{
    const QVariant v = value();
    if (v.isNull()) return QDate();
    if (campo().tipo == TipoCampo::DataHora) return v.toDateTime().date();
    return v.toDate();
}

QDateTime CampoRef::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull()) return QDateTime();
    if (campo().tipo == TipoCampo::Data) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QTime CampoRef::asTime() const
{
    const QVariant v = value();
    if (v.isNull()) return QTime();
    if (campo().tipo == TipoCampo::DataHora) return v.toDateTime().time();
    return v.toTime();
}

// Text fields are true for S, T, 1 or TRUE, trimmed and in any case. Any other text is false
// without an error, unlike converte, which rejects it.
bool CampoRef::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull()) return false;
    if (ehTexto(campo().tipo)) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") || s == QLatin1String("TRUE");
    }
    return v.toBool();
}

QString CampoRef::displayText() const { return m_ds->displayText(m_indice); }
void CampoRef::setValue(const QVariant& v) const { m_ds->setValue(m_indice, v); }

// ---------------------------------------------------------------- DataSet: structure

DataSet::DataSet(QObject* parent) : QObject(parent) {}

// Unhooks from the master: both connections are cut and this entry leaves the master's detail
// list, so the list keeps no dead entry.
DataSet::~DataSet()
{
    if (m_master) {
        QObject::disconnect(m_conMestre);
        QObject::disconnect(m_conMestreDestruido);
        m_master->m_detalhes.removeAll(QPointer<DataSet>(this));
    }
}

void DataSet::verificaAtivo() const
{
    if (m_estado == EstadoDataSet::Inativo)
        throw ErroDataSet(QStringLiteral("Operação não permitida: o data set %1 está fechado").arg(objectName().isEmpty() ? m_tabela : objectName()));
}

void DataSet::verificaInativo() const
{
    if (m_estado != EstadoDataSet::Inativo)
        throw ErroDataSet(QStringLiteral("Operação não permitida com o data set aberto"));
}

// Only while closed. fieldIndex also matches regardless of case, so "nome" counts as a repeat of
// "NOME". The three side vectors each get one slot, which keeps them aligned with m_campos by
// index.
CampoRef DataSet::addField(const Campo& c)
{
    verificaInativo();
    if (c.nome.isEmpty()) throw ErroDataSet(QStringLiteral("Campo sem nome"));
    if (fieldIndex(c.nome) >= 0) throw ErroDataSet(QStringLiteral("Campo %1 repetido").arg(c.nome));
    m_campos.append(c);
    m_reacoes.emplace_back();
    m_validacoes.emplace_back();
    m_reagindo.push_back(false);
    return CampoRef(this, m_campos.size() - 1);
}

CampoRef DataSet::addField(const QString& nome, TipoCampo tipo, int tamanho)
{
    Campo c;
    c.nome = nome;
    c.tipo = tipo;
    c.tamanho = tamanho;
    return addField(c);
}

// The rows go too, because each row's value vector is sized by the old field list.
void DataSet::clearFields()
{
    verificaInativo();
    m_campos.clear();
    m_reacoes.clear();
    m_validacoes.clear();
    m_reagindo.clear();
    m_linhas.clear();
    m_vista.clear();
}

int DataSet::fieldCount() const { return m_campos.size(); }
const Campo& DataSet::field(int i) const { return m_campos.at(i); }
const QList<Campo>& DataSet::fields() const { return m_campos; }

// An exact match wins; otherwise the first match regardless of case, so a lookup of "nome" finds
// "NOME". -1 when nothing matches.
int DataSet::fieldIndex(const QString& nome) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome == nome) return i;
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Campo& DataSet::fieldDef(const QString& nome)
{
    const int i = fieldIndex(nome);
    if (i < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(nome));
    return m_campos[i];
}

CampoRef DataSet::fieldByName(const QString& nome)
{
    const int i = fieldIndex(nome);
    if (i < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(nome));
    return CampoRef(this, i);
}

// The const overload reuses the other one; fieldByName only looks up and does not change the data
// set.
CampoRef DataSet::fieldByName(const QString& nome) const { return const_cast<DataSet*>(this)->fieldByName(nome); }

CampoRef DataSet::fieldAt(int i)
{
    if (i < 0 || i >= m_campos.size()) throw ErroDataSet(QStringLiteral("Campo de índice %1 não existe").arg(i));
    return CampoRef(this, i);
}

// Replaces any earlier reaction; the slot already exists from addField.
void DataSet::setOnChange(const QString& campo, ReacaoCampo r)
{
    const int i = fieldIndex(campo);
    if (i < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(campo));
    m_reacoes[size_t(i)] = std::move(r);
}

void DataSet::setOnValidate(const QString& campo, ValidacaoCampo v)
{
    const int i = fieldIndex(campo);
    if (i < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(campo));
    m_validacoes[size_t(i)] = std::move(v);
}

// ---------------------------------------------------------------- table / query binding

void DataSet::setTable(FbConexao* conexao, const QString& tabela)
{
    verificaInativo();
    m_conexao = conexao;
    m_tabela = tabela;
    m_select.clear();
    // Unless setGenerator was called, the generator follows the table: CLIENTE gives
    // GEN_CLIENTE_ID, renamed again by any later setTable.
    if (!m_generatorDefinido) m_generator = QStringLiteral("GEN_") + tabela + QStringLiteral("_ID");
}

void DataSet::setQuery(FbConexao* conexao, const QString& select, const QVariantList& parametros)
{
    verificaInativo();
    m_conexao = conexao;
    m_tabela.clear();
    // The table name is cleared so that the SELECT text is what gets loaded.
    m_select = select;
    m_paramSelect = parametros;
}

void DataSet::setWhere(const QString& condicao, const QVariantList& parametros)
{
    // Allowed while open; takes effect at the next load (open, refresh or a change of master row).
    m_condicao = condicao;
    m_paramCondicao = parametros;
}

void DataSet::setKeyFields(const QStringList& campos)
{
    m_chaves = campos;
    m_chavesDefinidas = true;
}

void DataSet::setGenerator(const QString& nome)
{
    m_generator = nome;
    m_generatorDefinido = true;
}

// Merges the catalogue into the declared fields. A field already declared under the name keeps its
// definition and only receives the column when it had none; every other column is appended as a
// new field.
void DataSet::learnStructure()
{
    verificaInativo();
    if (!m_conexao || m_tabela.isEmpty()) throw ErroDataSet(QStringLiteral("Data set sem tabela"));
    for (const Campo& c : ProvedorTabela(*m_conexao, m_tabela).camposDaTabela()) {
        const int existente = fieldIndex(c.nome);
        if (existente >= 0) {
            if (m_campos[existente].coluna.isEmpty()) m_campos[existente].coluna = c.coluna;
            continue;
        }
        addField(c);
    }
}

// ---------------------------------------------------------------- life

void DataSet::open()
{
    // Does nothing when already open. The catalogue is read only when no field has a column yet,
    // so hand-declared fields with columns skip it.
    if (active()) return;
    if (isTableMode()) {
        bool temColuna = false;
        for (const Campo& c : m_campos) temColuna = temColuna || !c.coluna.isEmpty();
        if (!temColuna) learnStructure();
        // Without setKeyFields the key is the field ID when there is one, else empty; with no key,
        // posting an edit or deleting from the table throws.
        if (!m_chavesDefinidas) {
            m_chaves.clear();
            if (fieldIndex(QStringLiteral("ID")) >= 0) m_chaves << QStringLiteral("ID");
        }
    }
    // Order fields are checked here, since in table mode the fields may only have been learned
    // just above.
    for (const Ordem& o : m_ordem)
        if (fieldIndex(o.campo) < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(o.campo));
    m_linhas.clear();
    m_vista.clear();
    // The master key is recorded now, so the first aplicaMestre after open does not reload for the
    // same master row.
    m_chaveMestre = chaveMestre();
    // Without a connection, or without a table and a SELECT, the data set opens empty, to be
    // filled in memory by appendRecord.
    if (m_conexao && (isTableMode() || !m_select.isEmpty())) carregaDoBanco();
    m_estado = EstadoDataSet::Navegacao;
    m_modificado = false;
    // Order of notice: the view rebuild (rowsReset, scrolled), then stateChanged, afterOpen and
    // afterScroll.
    reconstroiVista(false);
    Q_EMIT stateChanged(m_estado);
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
}

void DataSet::close()
{
    if (!active()) return;
    // A beforeClose that throws keeps the data set open. A pending edit is discarded, not posted.
    if (beforeClose) beforeClose(*this);
    m_buffer.clear();
    m_linhas.clear();
    m_vista.clear();
    m_cursor = -1;
    m_modificado = false;
    m_estado = EstadoDataSet::Inativo;
    // The row signals go through emite and wait while controls are disabled; stateChanged is
    // always sent at once.
    emite([this] { Q_EMIT rowsReset(); });
    Q_EMIT stateChanged(m_estado);
    emite([this] { Q_EMIT scrolled(); });
}

void DataSet::emite(std::function<void()> f)
{
    // Deferred signals are not queued one by one: a single flag is set, and enableControls sends a
    // full reset instead, so per-row rowInserted or rowChanged fold into one rowsReset.
    if (m_desabilitado > 0) m_pendenteReset = true;
    else f();
}

void DataSet::defineEstado(EstadoDataSet e)
{
    if (m_estado == e) return;
    m_estado = e;
    Q_EMIT stateChanged(e);
}

void DataSet::disableControls() { ++m_desabilitado; }

void DataSet::enableControls()
{
    if (m_desabilitado == 0) return;
    // Calls nest: three disableControls need three enableControls, and an extra one at zero is
    // ignored. At the last one, if anything was deferred, an open data set rebuilds its view,
    // keeping the current row and re-sorting rows appended out of order; a closed one only sends
    // both signals.
    if (--m_desabilitado == 0 && m_pendenteReset) {
        m_pendenteReset = false;
        if (active()) reconstroiVista(true);
        else {
            Q_EMIT rowsReset();
            Q_EMIT scrolled();
        }
    }
}

void DataSet::carregaDoBanco()
{
    QSqlQuery q;
    if (isTableMode()) {
        QStringList colunas;
        for (const Campo& c : m_campos)
            if (!c.coluna.isEmpty()) colunas << c.coluna;
        QStringList cond;
        QVariantList params;
        if (!m_condicao.isEmpty()) {
            // The caller's condition goes in parentheses so that it stays a single term, however
            // the list of conditions is joined.
            cond << QLatin1Char('(') + m_condicao + QLatin1Char(')');
            params += m_paramCondicao;
        }
        if (m_master) {
            // Each link adds a condition on the detail's column, with the master's current value
            // converted to the detail field's type. Links to unknown fields or to fields without a
            // column are skipped.
            for (const auto& [det, mes] : m_ligacoes) {
                const int i = fieldIndex(det);
                if (i < 0 || m_campos[i].coluna.isEmpty()) continue;
                const QVariant v = m_master->active() ? m_master->value(mes) : QVariant();
                if (v.isNull()) cond << QStringLiteral("1 = 0");   // no master row: no detail rows
                else {
                    cond << citaIdentificador(m_campos[i].coluna) + QStringLiteral(" = ?");
                    params << converte(m_campos[i], v);
                }
            }
        }
        q = ProvedorTabela(*m_conexao, m_tabela).seleciona(colunas, cond, params);
    } else {
        try {
            // A failing query has its SELECT text appended to the message, to show which statement
            // failed.
            q = executaSql(*m_conexao, m_select, m_paramSelect);
        } catch (const ErroDataSet& e) {
            throw ErroDataSet(e.texto() + QStringLiteral("\n") + m_select);
        }
    }

    const QSqlRecord reg = q.record();
    // In query mode with no fields declared, the fields come from the result columns, typed by the
    // driver's value types: doubles get the format "0,00", and any type not listed becomes text.
    if (!isTableMode() && m_campos.isEmpty()) {
        for (int i = 0; i < reg.count(); ++i) {
            const QSqlField f = reg.field(i);
            Campo c;
            c.nome = f.name();
            switch (f.metaType().id()) {
            case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt: c.tipo = TipoCampo::Inteiro; break;
            case QMetaType::LongLong: case QMetaType::ULongLong: c.tipo = TipoCampo::InteiroGrande; break;
            case QMetaType::Double: case QMetaType::Float:
                c.tipo = TipoCampo::Flutuante;
                c.formato = QStringLiteral("0,00");
                break;
            case QMetaType::QDate: c.tipo = TipoCampo::Data; break;
            case QMetaType::QDateTime: c.tipo = TipoCampo::DataHora; break;
            case QMetaType::QTime: c.tipo = TipoCampo::Hora; break;
            case QMetaType::Bool: c.tipo = TipoCampo::Booleano; break;
            case QMetaType::QByteArray: c.tipo = TipoCampo::Memo; break;
            default:
                // The driver gives the size in bytes of the UTF8 connection: 4 per character.
                c.tipo = TipoCampo::Texto;
                // For example, a column the driver reports as 200 bytes gives a size of 50
                // characters.
                c.tamanho = std::max(0, f.length()) / 4;
                break;
            }
            // The same side-vector slots that addField adds, without its closed-state check, which
            // would fail when this runs on an open data set (refresh, master change).
            m_campos.append(c);
            m_reacoes.emplace_back();
            m_validacoes.emplace_back();
            m_reagindo.push_back(false);
        }
    }
    // Result columns → fields: table mode by the column list above, query mode by name.
    QVector<int> destino;
    // Result column k goes to field destino[k]. In table mode the columns were selected in field
    // order, so the k-th column is the k-th field that has one. In query mode columns match by
    // name, and a column with no field gets -1 and is skipped.
    if (isTableMode()) {
        for (int i = 0; i < m_campos.size(); ++i)
            if (!m_campos[i].coluna.isEmpty()) destino << i;
    } else {
        for (int i = 0; i < reg.count(); ++i) destino << fieldIndex(reg.fieldName(i));
    }
    const int n = m_campos.size();
    while (q.next()) {
        auto r = std::make_unique<Registro>();
        r->v.resize(n);
        for (int k = 0; k < destino.size(); ++k) {
            const int i = destino[k];
            if (i < 0) continue;
            QVariant v = q.value(k);
            // A null cell stays as the default invalid QVariant that resize put there.
            if (v.isNull()) continue;
            const Campo& c = m_campos[i];
            // A text blob that arrives as bytes is decoded as UTF-8.
            if (c.tipo == TipoCampo::Memo && v.typeId() == QMetaType::QByteArray) v = QString::fromUtf8(v.toByteArray());
            if (c.tipo == TipoCampo::Texto) {
                // CHAR columns come padded with blanks.
                QString s = v.toString();
                int fim = s.size();
                while (fim > 0 && s[fim - 1] == QLatin1Char(' ')) --fim;
                s.truncate(fim);
                // Only trailing blanks go; a value that was all blanks becomes null, the way
                // converte treats empty text. The text is not cut to the field's size here.
                v = s.isEmpty() ? QVariant() : QVariant(s);
                r->v[i] = v;
            } else {
                r->v[i] = converte(c, v);
            }
        }
        m_linhas.push_back(std::move(r));
    }
    // next() also returns false when fetching fails (a conversion error on a later row):
    // a partial result must not pass for the whole.
    if (q.lastError().isValid()) {
        m_linhas.clear();
        throw ErroDataSet(textoErro(q.lastError()));
    }
}

// Any pending edit is posted or cancelled first. Then the rows are reloaded, and the cursor goes
// back to the row with the same key, or to the same row number when there is no usable key.
void DataSet::refresh()
{
    verificaAtivo();
    checkBrowseMode();
    if (m_conexao && (isTableMode() || !m_select.isEmpty())) {
        // Keep the position on the same key (or the same row number when there is none).
        QVariantList chave;
        QVector<int> idx;
        for (const QString& k : m_chaves) idx << fieldIndex(k);
        const int antes = m_cursor;
        // The key is kept only when every key field exists; otherwise the row number is used.
        if (m_cursor >= 0 && !idx.isEmpty() && !idx.contains(-1))
            for (int i : idx) chave << m_vista[size_t(m_cursor)]->v[i];
        m_linhas.clear();
        m_vista.clear();
        m_cursor = -1;
        carregaDoBanco();
        reconstroiVista(false);
        if (!chave.isEmpty()) {
            // An exact match on the key. If the row is gone, the cursor stays where
            // reconstroiVista put it (the first row, or -1 when empty).
            for (size_t j = 0; j < m_vista.size(); ++j)
                if (combina(*m_vista[j], idx, chave, OpcaoLocate::Nenhuma)) { m_cursor = int(j); break; }
        } else if (antes >= 0 && !m_vista.empty()) {
            // Clamped to the new size: on row index 7 before and 5 rows now, the cursor goes to
            // index 4.
            m_cursor = std::min(antes, int(m_vista.size()) - 1);
        }
        emite([this] { Q_EMIT scrolled(); });
        if (afterScroll) afterScroll(*this);
    } else {
        // With nothing to reload, only the view is rebuilt (master link, filter, order), keeping
        // the current row.
        reconstroiVista(true);
    }
}

void DataSet::emptyDataSet()
{
    verificaAtivo();
    if (isEditing()) cancel();
    m_linhas.clear();
    m_vista.clear();
    m_cursor = -1;
    emite([this] { Q_EMIT rowsReset(); Q_EMIT scrolled(); });
}

// ---------------------------------------------------------------- view

bool DataSet::visivelNaVista(const Registro& r) const
{
    // A detail row shows only while the master has a current row (or is editing) and each linked
    // value equals the master's, converted to the detail field's type; a null master value hides
    // every row.
    if (m_master) {
        const bool mestreTemRegistro = m_master->active() && (m_master->isEditing() || m_master->recordCount() > 0);
        if (!mestreTemRegistro) return false;
        for (const auto& [det, mes] : m_ligacoes) {
            const int i = fieldIndex(det);
            if (i < 0) continue;
            const QVariant mv = m_master->value(mes);
            if (mv.isNull()) return false;
            if (comparaValores(r.v[i], converte(m_campos[i], mv), m_campos[i].tipo) != 0) return false;
        }
    }
    // During the filter, m_avaliando points at the candidate, so value() and fieldByName inside
    // the filter read that row, not the cursor's. The previous pointer is restored on return and
    // on throw, which allows nested evaluation.
    if (m_filtrado && m_filtro) {
        auto* self = const_cast<DataSet*>(this);
        const Registro* antes = self->m_avaliando;
        self->m_avaliando = &r;
        bool ok = false;
        try {
            ok = m_filtro(*this);
        } catch (...) {
            self->m_avaliando = antes;
            throw;
        }
        self->m_avaliando = antes;
        return ok;
    }
    return true;
}

// A strict ordering for stable_sort and upper_bound: the order fields are compared in turn, the
// first difference decides, and decrescente reverses it. Rows equal on every field compare false,
// so ties keep their load order. Unknown fields are skipped.
bool DataSet::menor(const Registro* a, const Registro* b) const
{
    for (const Ordem& o : m_ordem) {
        const int i = fieldIndex(o.campo);
        if (i < 0) continue;
        const int c = comparaValores(a->v[i], b->v[i], m_campos[i].tipo);
        if (c != 0) return o.decrescente ? c > 0 : c < 0;
    }
    return false;
}

void DataSet::reconstroiVista(bool manterPosicao)
{
    // The current row is held by pointer, not index, because filtering and sorting move it; when
    // it is no longer visible, the cursor falls to the first row.
    const Registro* atual = (manterPosicao && m_cursor >= 0 && m_cursor < int(m_vista.size())) ? m_vista[size_t(m_cursor)] : nullptr;
    if (m_master) m_chaveMestre = chaveMestre();
    m_vista.clear();
    m_vista.reserve(m_linhas.size());
    for (const auto& r : m_linhas)
        if (visivelNaVista(*r)) m_vista.push_back(r.get());
    if (!m_ordem.isEmpty())
        std::stable_sort(m_vista.begin(), m_vista.end(), [this](const Registro* a, const Registro* b) { return menor(a, b); });
    m_cursor = m_vista.empty() ? -1 : 0;
    // After a rebuild bof is set; eof only when the view is empty.
    m_bof = true;
    m_eof = m_vista.empty();
    if (atual) {
        auto it = std::find(m_vista.begin(), m_vista.end(), atual);
        if (it != m_vista.end()) m_cursor = int(it - m_vista.begin());
    }
    emite([this] { Q_EMIT rowsReset(); Q_EMIT scrolled(); });
}

void DataSet::rolou()
{
    // The signal may be deferred, but afterScroll runs at once even while controls are disabled.
    emite([this] { Q_EMIT scrolled(); });
    if (afterScroll) afterScroll(*this);
}

void DataSet::setFilter(Filtro f)
{
    // Replacing the function rebuilds the view only while filtering is on; setFiltered switches
    // it.
    m_filtro = std::move(f);
    if (active() && m_filtrado) {
        checkBrowseMode();
        reconstroiVista(false);
        if (afterScroll) afterScroll(*this);
    }
}

void DataSet::setFiltered(bool v)
{
    if (m_filtrado == v) return;
    m_filtrado = v;
    if (active()) {
        checkBrowseMode();
        reconstroiVista(false);
        if (afterScroll) afterScroll(*this);
    }
}

// The view is rebuilt keeping the current row. Pending edits are settled first, since the rebuild
// would move the row under them.
void DataSet::setOrder(const QList<Ordem>& ordem)
{
    // Fields of a table are known only after open: checked then.
    for (const Ordem& o : ordem)
        if (active() && fieldIndex(o.campo) < 0) throw ErroDataSet(QStringLiteral("Campo %1 não encontrado").arg(o.campo));
    m_ordem = ordem;
    if (active()) {
        checkBrowseMode();
        reconstroiVista(true);
    }
}

void DataSet::setIndexFieldNames(const QString& campos)
{
    QList<Ordem> ordem;
    // "NOME;CIDADE" gives two ascending keys; parts are trimmed and empty ones dropped. Descending
    // order cannot be written here.
    for (const QString& c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ordem.append(Ordem{c.trimmed(), false});
    setOrder(ordem);
}

void DataSet::setMaster(DataSet* master, const QList<QPair<QString, QString>>& pares)
{
    // Any earlier link is undone first, in the same way as in the destructor.
    if (m_master) {
        QObject::disconnect(m_conMestre);
        QObject::disconnect(m_conMestreDestruido);
        m_master->m_detalhes.removeAll(QPointer<DataSet>(this));
    }
    m_master = master;
    m_ligacoes = pares;
    m_chaveMestre.clear();
    if (!master) return;
    master->m_detalhes.append(QPointer<DataSet>(this));
    // Every move of the master reaches aplicaMestre, which reloads or refilters only when the
    // linked values changed.
    m_conMestre = connect(master, &DataSet::scrolled, this, [this] { aplicaMestre(); });
    // A destroyed master only clears the pointer; the detail keeps its rows until the next load.
    m_conMestreDestruido = connect(master, &QObject::destroyed, this, [this] { m_master = nullptr; });
    if (active()) {
        checkBrowseMode();
        m_chaveMestre = {QVariant(QStringLiteral("\x01"))};   // never equal: apply now
        aplicaMestre();
    }
}

// One entry per link, null when the master has no current row or the detail field is unknown.
// Values are converted to the detail field's type so that comparisons with m_chaveMestre are like
// with like; a value that does not convert is kept raw rather than throwing from the scroll
// handler.
QVariantList DataSet::chaveMestre() const
{
    QVariantList r;
    if (!m_master) return r;
    const bool temRegistro = m_master->active() && (m_master->isEditing() || m_master->recordCount() > 0);
    for (const auto& [det, mes] : m_ligacoes) {
        const int i = fieldIndex(det);
        QVariant v;
        if (temRegistro && i >= 0) {
            try {
                v = converte(m_campos[i], m_master->value(mes));
            } catch (const ErroDataSet&) {
                v = m_master->value(mes);
            }
        }
        r << v;
    }
    return r;
}

// Before the master moves or deletes a row, each open detail that is editing posts or cancels, so
// its edit is not left under another master row. QPointer skips details already destroyed.
void DataSet::verificaDetalhes()
{
    for (const QPointer<DataSet>& d : std::as_const(m_detalhes))
        if (d && d->active() && d->isEditing()) d->checkBrowseMode();
}

void DataSet::aplicaMestre()
{
    if (!active() || !m_master) return;
    const QVariantList chave = chaveMestre();
    // Moves between master rows with the same linked values, and edits that keep them, change
    // nothing here.
    if (chave == m_chaveMestre) return;   // same master key: the same detail rows
    checkBrowseMode();
    // Table mode queries again with the new master values; in query and memory modes the rows
    // already held are only filtered again.
    if (isTableMode()) {
        m_linhas.clear();
        m_vista.clear();
        m_cursor = -1;
        carregaDoBanco();
    }
    m_chaveMestre = chave;
    reconstroiVista(false);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- navigation

void DataSet::checkBrowseMode()
{
    // Details first, then this data set: a modified buffer is posted (a failure throws and leaves
    // the edit open), an untouched one is cancelled. Every navigation calls this, so moving away
    // saves the edit.
    verificaDetalhes();
    if (!isEditing()) return;
    if (m_modificado) post();
    else cancel();
}

// Counts the visible rows only (after the master link and the filter), and 0 when closed.
int DataSet::recordCount() const { return active() ? int(m_vista.size()) : 0; }
int DataSet::currentIndex() const { return m_cursor; }
int DataSet::recNo() const { return m_cursor + 1; }

// Both are true when the data set is closed or has no visible row.
bool DataSet::eof() const { return !active() || m_vista.empty() || m_eof; }
bool DataSet::bof() const { return !active() || m_vista.empty() || m_bof; }

void DataSet::moveTo(int indice)
{
    verificaAtivo();
    checkBrowseMode();
    m_eof = m_bof = false;
    if (m_vista.empty()) { m_cursor = -1; return; }
    // Out-of-range indices are clamped: -3 goes to 0, and 99 on 10 rows goes to 9. No signal when
    // the row stays the same.
    const int novo = std::clamp(indice, 0, int(m_vista.size()) - 1);
    if (novo == m_cursor) return;
    m_cursor = novo;
    rolou();
}

// One-based: setRecNo(1) is the first row.
void DataSet::setRecNo(int n) { moveTo(n - 1); }

void DataSet::first()
{
    verificaAtivo();
    checkBrowseMode();
    const int antes = m_cursor;
    m_cursor = m_vista.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_vista.empty();
    // bof is set even when already on the first row, but only a real move signals.
    if (m_cursor != antes) rolou();
}

void DataSet::last()
{
    verificaAtivo();
    checkBrowseMode();
    const int antes = m_cursor;
    m_cursor = int(m_vista.size()) - 1;
    m_eof = true;
    m_bof = m_vista.empty();
    if (m_cursor != antes) rolou();
}

void DataSet::next()
{
    verificaAtivo();
    checkBrowseMode();
    m_bof = false;
    // On the last row, next only sets eof, with no move and no signal, so a loop that calls next()
    // until eof() ends after the last row is processed: with 3 rows and the cursor at 2, 2 + 1 >=
    // 3.
    if (m_cursor + 1 >= int(m_vista.size())) {
        m_eof = true;
        return;
    }
    m_eof = false;
    ++m_cursor;
    rolou();
}

void DataSet::prior()
{
    verificaAtivo();
    checkBrowseMode();
    m_eof = false;
    // The same at the first row: bof is set and nothing moves.
    if (m_cursor <= 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    --m_cursor;
    rolou();
}

// ---------------------------------------------------------------- values

const QVector<QVariant>* DataSet::registroLeitura() const
{
    // Precedence: the row a filter is evaluating, then the edit buffer while editing or inserting,
    // then the cursor's row; nullptr when there is none, which value() turns into a null.
    if (m_avaliando) return &m_avaliando->v;
    if (isEditing()) return &m_buffer;
    if (m_cursor >= 0 && m_cursor < int(m_vista.size())) return &m_vista[size_t(m_cursor)]->v;
    return nullptr;
}

QVariant DataSet::value(int i) const
{
    if (i < 0 || i >= m_campos.size()) throw ErroDataSet(QStringLiteral("Campo de índice %1 não existe").arg(i));
    const QVector<QVariant>* r = registroLeitura();
    return r ? r->at(i) : QVariant();
}

QVariant DataSet::value(const QString& campo) const { return value(fieldByName(campo).indice()); }
void DataSet::setValue(const QString& campo, const QVariant& v) { setValue(fieldByName(campo).indice(), v); }

QVariant DataSet::converte(const Campo& c, const QVariant& v) const
{
    // Every stored value passes through here, so null, empty text and invalid dates all end as the
    // one invalid QVariant that isNull() recognises.
    if (!v.isValid() || v.isNull()) return QVariant();
    // An empty date or time held in a variant is not null to QVariant: it is one here.
    if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
        || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())
        || (v.typeId() == QMetaType::QTime && !v.toTime().isValid()))
        return QVariant();
    // Text into a text field (every cell of a text column read from a query) is kept as
    // it came, only cut to the field's size.
    if ((c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::Memo) && v.typeId() == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isEmpty()) return QVariant();
        if (c.tipo == TipoCampo::Texto && c.tamanho > 0 && t.size() > c.tamanho) return QVariant(t.left(c.tamanho));
        return v;
    }
    const bool texto = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    const QString s = texto ? v.toString() : QString();
    auto invalido = [&](const char* oque) {
        return ErroDataSet(QStringLiteral("'%1' não é %2 válido para o campo %3").arg(v.toString(), QString::fromUtf8(oque), c.nome));
    };
    // Blank text in a non-text field becomes null, not an error: "  " in an integer field gives
    // null.
    if (!ehTexto(c.tipo) && texto && s.trimmed().isEmpty()) return QVariant();
    switch (c.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo: {
        QString t;
        if (v.typeId() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else t = v.toString();
        if (t.isEmpty()) return QVariant();
        if (c.tipo == TipoCampo::Texto && c.tamanho > 0 && t.size() > c.tamanho) t.truncate(c.tamanho);
        return t;
    }
    case TipoCampo::Inteiro:
    case TipoCampo::InteiroGrande: {
        qint64 n = 0;
        bool ok = true;
        // Doubles are rounded to the nearest (2.5 gives 3) and booleans give 1 or 0; text is
        // trimmed, so " 42 " gives 42, while "4.2" fails.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) n = std::llround(v.toDouble());
        else if (v.typeId() == QMetaType::Bool) n = v.toBool() ? 1 : 0;
        else n = texto ? s.trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok) throw invalido("um número inteiro");
        if (c.tipo == TipoCampo::Inteiro) {
            // Inteiro holds only the 32-bit range, so 3000000000 throws there; InteiroGrande keeps
            // 64 bits.
            if (n < INT_MIN || n > INT_MAX) throw invalido("um número inteiro");
            return QVariant(int(n));
        }
        return QVariant(qlonglong(n));
    }
    case TipoCampo::Flutuante:
    case TipoCampo::Moeda: {
        bool ok = true;
        double d = 0;
        if (texto) {
            QString t = s.trimmed();
            // With a comma present, dots are thousands and the comma is the decimal mark:
            // "1.234,56" gives 1234.56. Without one, a dot is the decimal mark: "1.234" gives
            // 1.234.
            if (t.contains(QLatin1Char(','))) {
                t.remove(QLatin1Char('.'));
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            d = t.toDouble(&ok);
        } else {
            d = v.toDouble(&ok);
        }
        // NaN and infinities are rejected along with unreadable text.
        if (!ok || !std::isfinite(d)) throw invalido("um número");
        // Currency is rounded to the field's escala decimals on every store, through ArredondaPar.
        if (c.tipo == TipoCampo::Moeda) d = ArredondaPar(d, c.escala);
        return QVariant(d);
    }
    case TipoCampo::Data: {
        QDate d;
        if (v.typeId() == QMetaType::QDate) d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
        else if (texto) {
            // Text is tried as dd/MM/yyyy first, then as ISO yyyy-MM-dd.
            d = QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid()) d = QDate::fromString(s.trimmed(), Qt::ISODate);
        }
        if (!d.isValid()) throw invalido("uma data");
        return QVariant(d);
    }
    case TipoCampo::DataHora: {
        QDateTime d;
        if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate) d = QDateTime(v.toDate(), QTime(0, 0));
        else if (texto) {
            // With seconds, then without, then ISO; a plain date becomes that date at midnight.
            d = QDateTime::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!d.isValid()) d = QDateTime::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
            if (!d.isValid()) d = QDateTime::fromString(s.trimmed(), Qt::ISODate);
        }
        if (!d.isValid()) throw invalido("uma data e hora");
        return QVariant(d);
    }
    case TipoCampo::Hora: {
        QTime t;
        if (v.typeId() == QMetaType::QTime) t = v.toTime();
        else if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime().time();
        else if (texto) {
            t = QTime::fromString(s.trimmed(), QStringLiteral("hh:mm:ss"));
            if (!t.isValid()) t = QTime::fromString(s.trimmed(), QStringLiteral("hh:mm"));
        }
        if (!t.isValid()) throw invalido("uma hora");
        return QVariant(t);
    }
    case TipoCampo::Booleano: {
        if (texto) {
            const QString t = s.trimmed().toUpper();
            // Text must be one of these eight words (after trimming, any case); anything else
            // throws, unlike asBoolean, which reads it as false.
            if (t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("1") || t == QLatin1String("TRUE")) return true;
            if (t == QLatin1String("N") || t == QLatin1String("F") || t == QLatin1String("0") || t == QLatin1String("FALSE")) return false;
            throw invalido("um valor lógico");
        }
        return QVariant(v.toBool());
    }
    }
    // Reached only for a type the switch does not list.
    return v;
}

void DataSet::setValue(int i, const QVariant& v)
{
    verificaAtivo();
    if (i < 0 || i >= m_campos.size()) throw ErroDataSet(QStringLiteral("Campo de índice %1 não existe").arg(i));
    const Campo& c = m_campos[i];
    if (!isEditing())
        throw ErroDataSet(QStringLiteral("O data set não está em modo de edição ou inclusão (campo %1)").arg(c.nome));
    if (c.somenteLeitura) throw ErroDataSet(QStringLiteral("O campo %1 não pode ser modificado").arg(c.nome));
    // Conversion and validation come before the buffer changes, so a value they reject leaves the
    // record as it was. fieldChanged is sent at once, without emite.
    const QVariant novo = converte(c, v);
    if (const auto& validacao = m_validacoes[size_t(i)]) validacao(*this, c.nome, novo);
    // A copy of the record and of the modified flag, to put back if the reaction fails.
    const QVector<QVariant> antes = m_buffer;
    const bool modificadoAntes = m_modificado;
    m_buffer[i] = novo;
    m_modificado = true;
    Q_EMIT fieldChanged(i);
    const auto& reacao = m_reacoes[size_t(i)];
    if (reacao && !m_reagindo[size_t(i)]) {
        // A reaction may set other fields (whose reactions run in turn); it is never
        // re-entered for its own field, which ends chains that loop back.
        m_reagindo[size_t(i)] = true;
        // Clears the re-entry flag on every way out, exceptions included.
        struct Libera {
            std::vector<bool>& f;
            size_t i;
            ~Libera() { f[i] = false; }
        } libera{m_reagindo, size_t(i)};
        try {
            reacao(*this, c.nome);
        } catch (const std::exception& e) {
            // The change failed as a whole: the record goes back to what it was.
            if (isEditing() && m_buffer.size() == antes.size()) {
                QVector<int> mudados;
                for (int k = 0; k < antes.size(); ++k)
                    if (m_buffer[k] != antes[k] || m_buffer[k].isNull() != antes[k].isNull()) mudados << k;
                m_buffer = antes;
                m_modificado = modificadoAntes;
                for (int k : mudados) Q_EMIT fieldChanged(k);
            }
            // Other exceptions become ErroDataSet with the same message, so callers have a single
            // type to catch.
            if (dynamic_cast<const ErroDataSet*>(&e)) throw;
            throw ErroDataSet(QString::fromUtf8(e.what()));
        }
    }
}

void DataSet::setValueDigitado(int i, const QVariant& v)
{
    if (i >= 0 && i < m_campos.size()) {
        const Campo& c = m_campos[i];
        // Typed text longer than the field is refused with a message, where setValue would cut it
        // silently: 12 characters into a size-10 field throw.
        if (c.tipo == TipoCampo::Texto && c.tamanho > 0 && v.toString().size() > c.tamanho)
            throw ErroDataSet(QStringLiteral("'%1' tem %2 caracteres; o campo %3 aceita no máximo %4")
                                  .arg(v.toString()).arg(v.toString().size()).arg(c.titulo()).arg(c.tamanho));
    }
    setValue(i, v);
}

QString DataSet::displayText(int i) const
{
    return displayTextAt(-2, i);
}

QVariant DataSet::valueAt(int linha, int i) const
{
    if (i < 0 || i >= m_campos.size() || linha < 0 || linha >= int(m_vista.size())) return QVariant();
    // Only in Edicao does the cursor's row show the buffer; a record being inserted is not in the
    // view until it is posted.
    if (m_estado == EstadoDataSet::Edicao && linha == m_cursor) return m_buffer[i];
    return m_vista[size_t(linha)]->v[i];
}

QString DataSet::displayTextAt(int linha, int i) const
{
    // linha -2: the current record (buffer while editing).
    const QVariant v = linha == -2 ? value(i) : valueAt(linha, i);
    if (v.isNull()) return QString();
    const Campo& c = m_campos[i];
    switch (c.tipo) {
    case TipoCampo::Moeda: {
        // The value as stored, and when the format shows fewer places, rounded to them by
        // the same rule (never by the binary digits, which would show 2.675 as 2,67).
        double d = ArredondaPar(v.toDouble(), c.escala);
        // With no format: 15 significant digits and a decimal comma, no grouping; 1234.5 gives
        // "1234,5".
        if (c.formato.isEmpty()) return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        const int casas = casasDoFormato(c.formato);
        // A format with fewer places than the scale rounds once more: a scale of 4 shown as "0,00"
        // is rounded to 2 places.
        if (casas < c.escala) d = ArredondaPar(d, casas);
        return formataNumero(d, c.formato);
    }
    case TipoCampo::Flutuante:
        return c.formato.isEmpty() ? QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','))
                                   : formataNumero(v.toDouble(), c.formato);
    // Empty formats fall back to fixed patterns; the time pattern has no seconds, unlike asString.
    case TipoCampo::Data: return v.toDate().toString(c.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : c.formato);
    case TipoCampo::DataHora:
        return v.toDateTime().toString(c.formato.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : c.formato);
    case TipoCampo::Hora: return v.toTime().toString(c.formato.isEmpty() ? QStringLiteral("hh:mm") : c.formato);
    // Yes/no words for display, unlike the True/False of asString.
    case TipoCampo::Booleano: return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case TipoCampo::Inteiro:
    case TipoCampo::InteiroGrande:
        return c.formato.isEmpty() ? v.toString() : formataNumero(v.toDouble(), c.formato);
    default: return v.toString();
    }
}

// ---------------------------------------------------------------- editing

void DataSet::novoRegistro(bool noFim)
{
    // A pending edit is settled first, and a beforeInsert that throws stops the insert. The new
    // buffer is all nulls.
    verificaAtivo();
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    m_buffer = QVector<QVariant>(m_campos.size());
    // insert() takes the cursor's place (the current row moves down), append() goes after the last
    // row; an empty view always appends.
    m_insereNoFim = noFim || m_vista.empty();
    m_posInsercao = m_insereNoFim ? int(m_vista.size()) : std::max(m_cursor, 0);
    m_modificado = false;
    defineEstado(EstadoDataSet::Insercao);
    // The link fields start with the master's current values, so the new detail row belongs to
    // that master row.
    if (m_master && m_master->active()) {
        for (const auto& [det, mes] : m_ligacoes) {
            const int i = fieldIndex(det);
            if (i >= 0) m_buffer[i] = converte(m_campos[i], m_master->value(mes));
        }
    }
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            // A failing onNewRecord undoes the insert: no buffer, back to browsing.
            m_buffer.clear();
            defineEstado(EstadoDataSet::Navegacao);
            throw;
        }
    }
    // Reset after onNewRecord, so values it filled in as defaults do not count as changes, and an
    // untouched new record is cancelled rather than posted by checkBrowseMode.
    m_modificado = false;
    emite([this] { Q_EMIT scrolled(); });
    if (afterInsert) afterInsert(*this);
}

void DataSet::append() { novoRegistro(true); }
void DataSet::insert() { novoRegistro(false); }

void DataSet::edit()
{
    verificaAtivo();
    if (isEditing()) return;
    // An empty view turns edit into insert.
    if (m_vista.empty()) {
        insert();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    // Edits a copy; the row itself changes only at post.
    m_buffer = m_vista[size_t(m_cursor)]->v;
    m_modificado = false;
    defineEstado(EstadoDataSet::Edicao);
    if (afterEdit) afterEdit(*this);
}

void DataSet::cancel()
{
    verificaAtivo();
    if (!isEditing()) throw ErroDataSet(QStringLiteral("Cancelar: o data set não está em edição ou inclusão"));
    if (beforeCancel) beforeCancel(*this);
    m_buffer.clear();
    m_modificado = false;
    defineEstado(EstadoDataSet::Navegacao);
    emite([this] { Q_EMIT scrolled(); });
    if (afterCancel) afterCancel(*this);
}

void DataSet::post()
{
    verificaAtivo();
    if (!isEditing()) throw ErroDataSet(QStringLiteral("Gravar: o data set não está em edição ou inclusão"));
    // Sent first so that bound editors can put pending typing into the buffer before the required
    // fields are checked.
    Q_EMIT updateRecordRequested();
    if (beforePost) beforePost(*this);
    const bool inserindo = m_estado == EstadoDataSet::Insercao;
    for (int i = 0; i < m_campos.size(); ++i) {
        const Campo& c = m_campos[i];
        if (c.obrigatorio && m_buffer[i].isNull()) {
            // A key filled by the generator at insert is not the user's to give.
            const bool chaveGerada = inserindo && isTableMode() && m_chaves.size() == 1
                && m_chaves.first().compare(c.nome, Qt::CaseInsensitive) == 0;
            if (!chaveGerada) throw ErroDataSet(QStringLiteral("O campo '%1' deve ser preenchido").arg(c.titulo()));
        }
    }
    // The table is written before memory: if it throws, the data set stays in edit with its
    // buffer.
    if (isTableMode()) gravaNoBanco(inserindo);

    int linha = -1;
    if (inserindo) {
        auto novo = std::make_unique<Registro>();
        novo->v = m_buffer;
        Registro* r = novo.get();
        // In m_linhas the row goes before the one that was current at insert(), keeping load
        // order. In the view it goes to its sort position (after any equal rows) or to the
        // insertion point.
        if (m_insereNoFim || m_posInsercao >= int(m_vista.size())) {
            m_linhas.push_back(std::move(novo));
        } else {
            const Registro* antes = m_vista[size_t(m_posInsercao)];
            auto it = std::find_if(m_linhas.begin(), m_linhas.end(), [antes](const auto& p) { return p.get() == antes; });
            m_linhas.insert(it, std::move(novo));
        }
        if (visivelNaVista(*r)) {
            if (!m_ordem.isEmpty()) {
                auto pos = std::upper_bound(m_vista.begin(), m_vista.end(), r,
                                            [this](const Registro* a, const Registro* b) { return menor(a, b); });
                linha = int(pos - m_vista.begin());
                m_vista.insert(pos, r);
            } else {
                linha = std::min(m_posInsercao, int(m_vista.size()));
                m_vista.insert(m_vista.begin() + linha, r);
            }
            m_cursor = linha;
        } else if (!m_vista.empty()) {
            m_cursor = std::clamp(m_posInsercao, 0, int(m_vista.size()) - 1);
        }
    } else {
        Registro* r = m_vista[size_t(m_cursor)];
        r->v = m_buffer;
        // An edited row that no longer passes is dropped from the view (not from m_linhas), and
        // the cursor moves to the row that took its place, or to the new last row.
        if (!visivelNaVista(*r)) {
            m_vista.erase(m_vista.begin() + m_cursor);
            if (m_cursor >= int(m_vista.size())) m_cursor = int(m_vista.size()) - 1;
            linha = -2;
        } else if (!m_ordem.isEmpty()) {
            // The row moves to its new sorted place; rows between the two places shift, hence a
            // full reset.
            m_vista.erase(m_vista.begin() + m_cursor);
            auto pos = std::upper_bound(m_vista.begin(), m_vista.end(), r,
                                        [this](const Registro* a, const Registro* b) { return menor(a, b); });
            m_cursor = int(pos - m_vista.begin());
            m_vista.insert(pos, r);
            linha = -2;
        } else {
            linha = m_cursor;
        }
    }
    m_buffer.clear();
    m_modificado = false;
    m_eof = m_bof = m_vista.empty();
    defineEstado(EstadoDataSet::Navegacao);
    // A visible new row gives rowInserted, an edit in place rowChanged, and anything that moved
    // rows rowsReset.
    if (inserindo && linha >= 0) emite([this, linha] { Q_EMIT rowInserted(linha); });
    else if (linha >= 0) emite([this, linha] { Q_EMIT rowChanged(linha); });
    else emite([this] { Q_EMIT rowsReset(); });
    emite([this] { Q_EMIT scrolled(); });
    if (afterPost) afterPost(*this);
}

void DataSet::deleteRecord()
{
    verificaAtivo();
    // Deleting an unsaved new record only cancels it.
    if (m_estado == EstadoDataSet::Insercao) {
        cancel();
        return;
    }
    if (m_vista.empty() || m_cursor < 0) throw ErroDataSet(QStringLiteral("Não há registro para excluir"));
    // Details settle their edits first. In table mode the table row is deleted before the memory
    // one, so a failure keeps the row.
    verificaDetalhes();
    if (beforeDelete) beforeDelete(*this);
    Registro* r = m_vista[size_t(m_cursor)];
    if (isTableMode()) excluiNoBanco(*r);
    const int linha = m_cursor;
    m_vista.erase(m_vista.begin() + linha);
    auto it = std::find_if(m_linhas.begin(), m_linhas.end(), [r](const auto& p) { return p.get() == r; });
    if (it != m_linhas.end()) m_linhas.erase(it);
    m_buffer.clear();
    m_modificado = false;
    // The cursor stays at the same index, now on the next row, or on the new last row when the
    // last one was deleted.
    if (m_cursor >= int(m_vista.size())) m_cursor = int(m_vista.size()) - 1;
    m_eof = m_bof = m_vista.empty();
    defineEstado(EstadoDataSet::Navegacao);
    emite([this, linha] { Q_EMIT rowRemoved(linha); });
    if (afterDelete) afterDelete(*this);
    rolou();
}

void DataSet::appendRecord(const QVariantList& valores)
{
    verificaAtivo();
    checkBrowseMode();
    auto novo = std::make_unique<Registro>();
    novo->v.resize(m_campos.size());
    const int n = std::min(int(valores.size()), int(m_campos.size()));
    for (int i = 0; i < n; ++i) novo->v[i] = converte(m_campos[i], valores[i]);
    Registro* r = novo.get();
    m_linhas.push_back(std::move(novo));
    if (!visivelNaVista(*r)) return;
    int linha;
    // Per-row sorted insertion only while signals flow.
    if (!m_ordem.isEmpty() && m_desabilitado == 0) {
        auto pos = std::upper_bound(m_vista.begin(), m_vista.end(), r,
                                    [this](const Registro* a, const Registro* b) { return menor(a, b); });
        linha = int(pos - m_vista.begin());
        m_vista.insert(pos, r);
    } else {
        // With controls disabled an ordered view is re-sorted once, at enableControls.
        linha = int(m_vista.size());
        m_vista.push_back(r);
        if (!m_ordem.isEmpty()) m_pendenteReset = true;
    }
    m_cursor = linha;
    m_eof = m_bof = false;
    // Filling with controls disabled: nothing to tell per row.
    if (m_desabilitado > 0) {
        m_pendenteReset = true;
        return;
    }
    Q_EMIT rowInserted(linha);
    Q_EMIT scrolled();
}

// ---------------------------------------------------------------- search

bool DataSet::combina(const Registro& r, const QVector<int>& idx, const QVariantList& valores, OpcaoLocate o) const
{
    // Every field must match. Text is compared as strings: SemCaixa ignores case and ChaveParcial
    // matches a prefix, so "SIL" matches "SILVA". Other types compare after conversion, and a
    // search value that does not convert is a non-match, not an error.
    for (int k = 0; k < idx.size(); ++k) {
        const int i = idx[k];
        const Campo& c = m_campos[i];
        const QVariant& v = r.v[i];
        const QVariant& alvo = valores[k];
        if (ehTexto(c.tipo)) {
            const QString a = v.toString(), b = alvo.toString();
            const Qt::CaseSensitivity cs = temOpcao(o, OpcaoLocate::SemCaixa) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (temOpcao(o, OpcaoLocate::ChaveParcial) ? !a.startsWith(b, cs) : a.compare(b, cs) != 0) return false;
        } else {
            QVariant alvoConv;
            try {
                alvoConv = converte(c, alvo);
            } catch (const ErroDataSet&) {
                return false;
            }
            if (comparaValores(v, alvoConv, c.tipo) != 0) return false;
        }
    }
    return true;
}

// The first match in view order, without moving the cursor; -1 when closed or when nothing
// matches.
int DataSet::find(const QStringList& campos, const QVariantList& valores, OpcaoLocate opcoes) const
{
    if (!active()) return -1;
    if (campos.size() != valores.size()) throw ErroDataSet(QStringLiteral("Localizar: campos e valores em quantidades diferentes"));
    QVector<int> idx;
    for (const QString& c : campos) idx << fieldByName(c).indice();
    for (size_t j = 0; j < m_vista.size(); ++j)
        if (combina(*m_vista[j], idx, valores, opcoes)) return int(j);
    return -1;
}

bool DataSet::locate(const QStringList& campos, const QVariantList& valores, OpcaoLocate opcoes)
{
    verificaAtivo();
    checkBrowseMode();
    const int j = find(campos, valores, opcoes);
    if (j < 0) return false;
    if (j != m_cursor) {
        m_cursor = j;
        m_eof = m_bof = false;
        rolou();
    }
    return true;
}

bool DataSet::locate(const QString& campo, const QVariant& valor, OpcaoLocate opcoes)
{
    return locate(QStringList{campo}, QVariantList{valor}, opcoes);
}

// Does not move the cursor. Null both when no row matches and when the matching row holds null.
QVariant DataSet::lookup(const QStringList& campos, const QVariantList& valores, const QString& resultado) const
{
    const int r = fieldByName(resultado).indice();
    const int j = find(campos, valores);
    return j < 0 ? QVariant() : m_vista[size_t(j)]->v[r];
}

// ---------------------------------------------------------------- database writes

qint64 DataSet::proximoId() { return ProvedorTabela(*m_conexao, m_tabela).proximoValor(m_generator); }

// Empty when there is no key or a key field is unknown, which restaura takes as no key.
QVariantList DataSet::chaveDe(const QVector<QVariant>& v) const
{
    QVariantList r;
    for (const QString& k : m_chaves) {
        const int i = fieldIndex(k);
        if (i < 0) return {};
        r << v[i];
    }
    return r;
}

// Only inside a Transacao, and only once per data set in it (temDesfazer): before the first write,
// every row's values are copied, and a call to restaura with that copy and the cursor is
// registered through aoDesfazer. The copy is shared so that it lives as long as the callback.
void DataSet::guardaParaDesfazer()
{
    Transacao* t = Transacao::atual(*m_conexao);
    if (!t || t->temDesfazer(this)) return;
    auto copia = std::make_shared<std::vector<QVector<QVariant>>>();
    copia->reserve(m_linhas.size());
    for (const auto& r : m_linhas) copia->push_back(r->v);
    const int cursor = m_cursor;
    t->aoDesfazer(this, [this, copia, cursor] { restaura(*copia, cursor); });
}

// Rebuilds the rows from a snapshot, then finds the current row again by its key, else by the old
// position clamped to the new size.
void DataSet::restaura(const std::vector<QVector<QVariant>>& linhas, int cursor)
{
    if (!active()) return;
    // The record the cursor is on (or the one being edited), found again by its key.
    QVariantList chave;
    if (m_cursor >= 0 && m_cursor < int(m_vista.size())) chave = chaveDe(m_vista[size_t(m_cursor)]->v);
    m_linhas.clear();
    m_vista.clear();
    for (const auto& v : linhas) {
        auto r = std::make_unique<Registro>();
        r->v = v;
        m_linhas.push_back(std::move(r));
    }
    const EstadoDataSet estado = m_estado;
    reconstroiVista(false);
    int novo = -1;
    if (!chave.isEmpty()) {
        for (size_t j = 0; j < m_vista.size() && novo < 0; ++j)
            if (chaveDe(m_vista[j]->v) == chave) novo = int(j);
    }
    if (novo < 0 && estado != EstadoDataSet::Edicao && !m_vista.empty())
        novo = std::clamp(cursor, 0, int(m_vista.size()) - 1);
    // An edit whose row is gone is dropped. An insert keeps its buffer, with its position clamped
    // to the new view.
    if (estado == EstadoDataSet::Edicao && novo < 0) {
        // The row being edited no longer exists: nothing to edit.
        m_buffer.clear();
        m_modificado = false;
        defineEstado(EstadoDataSet::Navegacao);
        if (!m_vista.empty()) novo = std::clamp(cursor, 0, int(m_vista.size()) - 1);
    }
    m_cursor = novo;
    m_bof = m_eof = m_vista.empty();
    if (m_estado == EstadoDataSet::Insercao)
        m_posInsercao = m_insereNoFim ? int(m_vista.size()) : std::clamp(m_posInsercao, 0, int(m_vista.size()));
    emite([this] { Q_EMIT rowsReset(); Q_EMIT scrolled(); });
    if (afterScroll) afterScroll(*this);
}

void DataSet::gravaNoBanco(bool inserindo)
{
    if (!m_conexao->aberta()) throw ErroDataSet(QStringLiteral("Conexão com o banco de dados fechada"));
    // The snapshot is taken before the write, so it holds the rows without this change.
    guardaParaDesfazer();
    QVector<QVariant> valores = m_buffer;
    if (inserindo) {
        if (m_chaves.size() == 1) {
            const int k = fieldIndex(m_chaves.first());
            const TipoCampo t = k >= 0 ? m_campos[k].tipo : TipoCampo::Texto;
            // Only a single integer key left null is taken from the generator.
            if (k >= 0 && valores[k].isNull() && (t == TipoCampo::Inteiro || t == TipoCampo::InteiroGrande))
                valores[k] = converte(m_campos[k], proximoId());
        }
        QStringList colunas;
        QVariantList params;
        for (int i = 0; i < m_campos.size(); ++i) {
            if (m_campos[i].coluna.isEmpty()) continue;
            colunas << m_campos[i].coluna;
            params << valores[i];
        }
        ProvedorTabela(*m_conexao, m_tabela).insere(colunas, params);
        // The buffer gets the generated key only after the insert succeeds, so a failed insert
        // leaves the key null for the next try.
        m_buffer = valores;   // the key taken from the generator, only once the row exists
        return;
    }
    if (m_chaves.isEmpty())
        throw ErroDataSet(QStringLiteral("A tabela %1 não tem chave para alteração").arg(m_tabela));
    const Registro& original = *m_vista[size_t(m_cursor)];
    QStringList colunas;
    QVariantList params;
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos[i].coluna.isEmpty()) continue;
        // Only changed columns are sent: other users' changes to other columns survive. Key values
        // come from the original row, so a changed key still finds it; zero rows changed throws.
        if (comparaValores(original.v[i], valores[i], m_campos[i].tipo) == 0 && original.v[i].isNull() == valores[i].isNull())
            continue;   // only what changed: other users' changes to other columns survive
        colunas << m_campos[i].coluna;
        params << valores[i];
    }
    if (colunas.isEmpty()) return;
    QStringList chaves;
    QVariantList valoresChave;
    for (const QString& k : m_chaves) {
        const int i = fieldByName(k).indice();
        chaves << m_campos[i].coluna;
        valoresChave << original.v[i];
    }
    if (ProvedorTabela(*m_conexao, m_tabela).altera(colunas, params, chaves, valoresChave) == 0)
        throw ErroDataSet(QStringLiteral("O registro não existe mais na tabela %1 (excluído por outro usuário?)").arg(m_tabela));
}

void DataSet::excluiNoBanco(const Registro& r)
{
    if (!m_conexao->aberta()) throw ErroDataSet(QStringLiteral("Conexão com o banco de dados fechada"));
    if (m_chaves.isEmpty())
        throw ErroDataSet(QStringLiteral("A tabela %1 não tem chave para exclusão").arg(m_tabela));
    // The key check comes before the snapshot; a delete that cannot start leaves no undo entry.
    guardaParaDesfazer();
    QStringList chaves;
    QVariantList valoresChave;
    for (const QString& k : m_chaves) {
        const int i = fieldByName(k).indice();
        chaves << m_campos[i].coluna;
        valoresChave << r.v[i];
    }
    ProvedorTabela(*m_conexao, m_tabela).exclui(chaves, valoresChave);
}
