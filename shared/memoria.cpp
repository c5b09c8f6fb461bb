/*
 * Builds in-memory DataSet tables shaped like a query's columns or another DataSet's fields, and
 * optionally opens them and copies every row. Field names pass through NomeCampoMemoria and get a
 * numeric suffix when they clash. Query columns of unmapped types get no field, and a
 * column-to-field map keeps the copied values aligned. During the copy, controls are disabled on
 * the tables, and the new table ends on its first row; LiberaMemoria empties, closes and frees
 * one.
 */
#include "memoria.h"

#include "dataset.h"

#include <QMetaType>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <optional>

namespace {

// nullopt marks a column to skip; any metatype not listed here, such as bool or byte arrays, ends
// up there.
std::optional<TipoCampo> tipoDaColuna(const QMetaType& t)
{
    switch (t.id()) {
    case QMetaType::QString:
    case QMetaType::QChar: return TipoCampo::Texto;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt: return TipoCampo::Inteiro;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TipoCampo::InteiroGrande;
    case QMetaType::Double:
    case QMetaType::Float: return TipoCampo::Flutuante;
    case QMetaType::QDate: return TipoCampo::Data;
    case QMetaType::QDateTime: return TipoCampo::DataHora;
    case QMetaType::QTime: return TipoCampo::Hora;
    default: return std::nullopt;
    }
}

// Adds a field, keeping names unique.
void adicionaCampo(DataSet& ds, const QString& coluna, TipoCampo tipo, int tamanho, const QString& formato)
{
    QString nome = NomeCampoMemoria(coluna);
    const QString base = nome;
    // Example: columns "a b" and "a-b" both become "a_b", so the second is named "a_b_2" and a
    // third "a_b_3".
    for (int n = 2; ds.hasField(nome); ++n) nome = base + QLatin1Char('_') + QString::number(n);
    Campo c;
    c.nome = nome;
    c.rotulo = nome;
    c.tipo = tipo;
    // Only text and memo fields keep a size; a negative length, which QSqlField reports when it is
    // unknown, becomes 0.
    c.tamanho = tipo == TipoCampo::Texto || tipo == TipoCampo::Memo ? qMax(0, tamanho) : 0;
    c.formato = formato;
    ds.addField(c);
}

void abre(DataSet& ds)
{
    try {
        ds.open();
    } catch (const ErroDataSet&) {
        ds.emptyDataSet();
        ds.open();
    }
}

} // namespace

QString NomeCampoMemoria(const QString& coluna)
{
    QString r = coluna;
    r.replace(QLatin1Char(' '), QLatin1Char('_'));
    r.replace(QLatin1Char('/'), QLatin1Char('_'));
    r.replace(QLatin1Char('-'), QLatin1Char('_'));
    return r;
}

std::unique_ptr<DataSet> CopiaParaMemoria(QSqlQuery& query, bool criar, bool copiar)
{
    auto ds = std::make_unique<DataSet>();
    const QSqlRecord rec = query.record();
    // position of each query column among the fields, -1 when it has none;
    // the copy goes by this map so a skipped column never shifts the others
    QVector<int> mapa(rec.count(), -1);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        const auto tipo = tipoDaColuna(f.metaType());
        if (!tipo) continue;
        const QString formato = *tipo == TipoCampo::Flutuante ? QStringLiteral("0,00") : QString();
        adicionaCampo(*ds, f.name(), *tipo, f.length(), formato);
        mapa[i] = ds->fieldCount() - 1;
    }
    if (!criar) return ds;
    abre(*ds);
    if (!copiar || !query.isActive() || !query.isSelect()) return ds;

    ds->disableControls();
    // A query still before its first row moves with next; any other position restarts at first.
    bool tem = query.at() == QSql::BeforeFirstRow ? query.next() : query.first();
    while (tem) {
        QVariantList valores;
        valores.reserve(ds->fieldCount());
        // Sizes the row to the field count; every slot is then filled through mapa by its column.
        for (int i = 0; i < ds->fieldCount(); ++i) valores.append(QVariant());
        for (int i = 0; i < mapa.size(); ++i)
            if (mapa[i] >= 0) valores[mapa[i]] = query.value(i);
        ds->appendRecord(valores);
        tem = query.next();
    }
    ds->enableControls();
    ds->first();
    return ds;
}

std::unique_ptr<DataSet> CopiaParaMemoria(DataSet& origem, bool criar, bool copiar)
{
    auto ds = std::make_unique<DataSet>();
    for (int i = 0; i < origem.fieldCount(); ++i) {
        const Campo& c = origem.field(i);
        // Floating and currency fields without a format get "0,00"; other fields keep theirs.
        const QString formato = c.tipo == TipoCampo::Flutuante || c.tipo == TipoCampo::Moeda
            ? (c.formato.isEmpty() ? QStringLiteral("0,00") : c.formato)
            : c.formato;
        adicionaCampo(*ds, c.nome, c.tipo, c.tamanho, formato);
    }
    if (!criar) return ds;
    abre(*ds);
    // An inactive source gives an open but empty table.
    if (!copiar || !origem.active()) return ds;

    ds->disableControls();
    origem.disableControls();
    for (origem.first(); !origem.eof(); origem.next()) {
        QVariantList valores;
        // Values go by position. adicionaCampo adds exactly one field per source field, in order,
        // so positions match even when names were renamed.
        for (int i = 0; i < origem.fieldCount(); ++i) valores.append(origem.value(i));
        ds->appendRecord(valores);
    }
    origem.enableControls();
    ds->enableControls();
    ds->first();
    return ds;
}

void LiberaMemoria(std::unique_ptr<DataSet>& tabela)
{
    if (!tabela) return;
    if (tabela->active()) {
        // A pending edit is cancelled before emptying; afterwards the caller's pointer is null.
        if (tabela->isEditing()) tabela->cancel();
        tabela->emptyDataSet();
        tabela->close();
    }
    tabela.reset();
}
