#include "segundo_cursor.h"

#include "dataset.h"

#include <algorithm>

namespace nidral {

namespace {

// Sets a flag for the life of a scope, also when an exception passes.
struct Marca {
    bool& f;
    explicit Marca(bool& flag) : f(flag) { f = true; }
    ~Marca() { f = false; }
};

} // namespace

SegundoCursor::SegundoCursor(DataSet& original, DataSet& clone)
{
    m_ds = {&original, &clone};
    if (original.filtered() || !original.order().isEmpty() || original.master())
        throw ErroDataSet(QStringLiteral("Cursor compartilhado: o data set não pode ter filtro, ordem ou mestre"));
    if (!original.active())
        throw ErroDataSet(QStringLiteral("Cursor compartilhado: o data set original está fechado"));

    // The clone takes the original's structure, working columns included, so
    // that a row reads the same through both.
    clone.close();
    clone.setFiltered(false);
    clone.setOrder({});
    clone.setMaster(nullptr, {});
    clone.clearFields();
    for (Campo c : original.fields()) {
        c.coluna.clear();
        clone.addField(c);
    }
    clone.open();
    copia(0, 1);
    if (original.currentIndex() >= 0)
        clone.moveTo(original.currentIndex());

    for (int lado = 0; lado < 2; ++lado) {
        DataSet* ds = m_ds[size_t(lado)];
        m_conexoes << connect(ds, &DataSet::rowInserted, this, [this, lado](int l) { mudou(lado, Mudanca::Inserida, l); });
        m_conexoes << connect(ds, &DataSet::rowChanged, this, [this, lado](int l) { mudou(lado, Mudanca::Alterada, l); });
        m_conexoes << connect(ds, &DataSet::rowRemoved, this, [this, lado](int l) { mudou(lado, Mudanca::Removida, l); });
        m_conexoes << connect(ds, &DataSet::rowsReset, this, [this, lado] { mudou(lado, Mudanca::Todas, -1); });
        m_conexoes << connect(ds, &DataSet::scrolled, this, [this, lado] { saiuDaEdicao(lado); });
    }
}

SegundoCursor::~SegundoCursor()
{
    for (const auto& c : std::as_const(m_conexoes))
        disconnect(c);
}

QVector<QVariant> SegundoCursor::linha(int lado, int i) const
{
    const DataSet& ds = *m_ds[size_t(lado)];
    QVector<QVariant> v(ds.fieldCount());
    for (int f = 0; f < v.size(); ++f)
        v[f] = ds.valueAt(i, f);
    return v;
}

QVector<QVector<QVariant>> SegundoCursor::linhas(int lado) const
{
    const DataSet& ds = *m_ds[size_t(lado)];
    QVector<QVector<QVariant>> r;
    const int n = ds.active() ? ds.recordCount() : 0;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r << linha(lado, i);
    return r;
}

void SegundoCursor::copia(int de, int para) { copiaLinhas(linhas(de), para); }

void SegundoCursor::copiaLinhas(const QVector<QVector<QVariant>>& linhas, int para)
{
    DataSet& ds = *m_ds[size_t(para)];
    if (!ds.active())
        return;
    if (ds.isEditing()) {
        // Its pending record would be lost: the copy waits until it leaves
        // edit or insert (see mudou and saiuDaEdicao).
        m_atrasado[size_t(para)] = true;
        return;
    }
    Marca copiando(m_copiando);
    const int pos = ds.currentIndex();
    ds.disableControls();
    struct Reabilita {
        DataSet& d;
        ~Reabilita() { d.enableControls(); }
    };
    {
        Reabilita r{ds};
        // Rows are put back without any reaction of the receiving side: a
        // change made through one cursor runs only that cursor's reactions.
        ds.emptyDataSet();
        for (const auto& l : linhas)
            ds.appendRecord(QVariantList(l.begin(), l.end()));
    }
    if (!linhas.isEmpty())
        ds.moveTo(std::clamp(pos, 0, int(linhas.size()) - 1));
    m_atrasado[size_t(para)] = false;
}

void SegundoCursor::mudou(int lado, Mudanca m, int linha)
{
    if (m_copiando)
        return;
    const int outro = 1 - lado;
    if (!m_ds[size_t(lado)]->active())
        return;
    if (!m_atrasado[size_t(lado)]) {
        copia(lado, outro);
        return;
    }
    // This side posted its own record while the other side had changed:
    // the other side's rows with this side's record merged in, so that
    // neither change is lost.
    QVector<QVector<QVariant>> base = linhas(outro);
    switch (m) {
    case Mudanca::Alterada:
        if (linha >= 0 && linha < base.size())
            base[linha] = SegundoCursor::linha(lado, linha);
        break;
    case Mudanca::Inserida:
        base.insert(std::clamp(linha, 0, int(base.size())), SegundoCursor::linha(lado, linha));
        break;
    case Mudanca::Removida:
        if (linha >= 0 && linha < base.size())
            base.remove(linha);
        break;
    case Mudanca::Todas:
        // Changes collected while its display was suspended: this side wins.
        base = linhas(lado);
        break;
    }
    m_atrasado[size_t(lado)] = false;
    copiaLinhas(base, lado);
    copiaLinhas(base, outro);
}

void SegundoCursor::saiuDaEdicao(int lado)
{
    // A cancelled edit (or an insert given up) leaves nothing of its own: the
    // other side's rows are taken as they are.
    if (m_copiando || !m_atrasado[size_t(lado)] || m_ds[size_t(lado)]->isEditing())
        return;
    copia(1 - lado, lado);
}

} // namespace nidral
