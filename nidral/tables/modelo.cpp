/*
 * Gives the generated model classes run-time reflection. Each class supplies an InfoClasse with
 * field names, types, column annotations and a factory, plus the address of each field.
 * TClasseBase reads and writes any field by index or by name by casting that address to the C++
 * type its TipoCampoModelo implies. ClasseRegistro is a single instance built on the first call to
 * instancia(); its constructor registers the generated classes through registraModelosGerados. It
 * then answers lookups by class name or by database and table.
 */
#include "modelo.h"

#include "arredondamento.h"
#include "modelos_gerados.h"

#include <QDate>
#include <QDateTime>

QString nomeTipoModelo(TipoCampoModelo t)
{
    switch (t) {
    case TipoCampoModelo::String: return QStringLiteral("string");
    case TipoCampoModelo::Currency: return QStringLiteral("Currency");
    case TipoCampoModelo::TDateTime: return QStringLiteral("TDateTime");
    case TipoCampoModelo::Integer: return QStringLiteral("Integer");
    }
    return {};
}

// Linear, case-sensitive scan in field order: the first field with that name wins, and a class
// with no fields always gives -1.
int InfoClasse::indiceCampo(const QString& identificador) const
{
    for (int i = 0; i < numeroCampos; ++i)
        if (campos[i].nome == identificador) return i;
    return -1;
}

// A null address from the subclass gives an invalid QVariant; otherwise the stored object must be
// exactly the type the field's kind names (QString, double, QDate or int), since the cast does not
// check it.
QVariant TClasseBase::valor(int i) const
{
    const void* p = enderecoCampo(i);
    if (!p) return {};
    switch (campo(i).tipo) {
    case TipoCampoModelo::String: return *static_cast<const QString*>(p);
    // Currency is a fixed-point amount of four decimals: the access layer binds and
    // compares it at that scale whatever the field was given directly.
    case TipoCampoModelo::Currency: return ArredondaPar(*static_cast<const double*>(p), 4);
    case TipoCampoModelo::TDateTime: return *static_cast<const QDate*>(p);
    case TipoCampoModelo::Integer: return *static_cast<const int*>(p);
    }
    return {};
}

QVariant TClasseBase::valor(const QString& nome) const
{
    const int i = info().indiceCampo(nome);
    return i < 0 ? QVariant() : valor(i);
}

void TClasseBase::setValor(int i, const QVariant& v)
{
    void* p = enderecoCampo(i);
    if (!p) return;
    const bool nulo = v.isNull() || !v.isValid();
    switch (campo(i).tipo) {
    case TipoCampoModelo::String:
        *static_cast<QString*>(p) = nulo ? QString() : v.toString();
        break;
    case TipoCampoModelo::Currency:
        *static_cast<double*>(p) = nulo ? 0.0 : ArredondaPar(v.toDouble(), 4);
        break;
    case TipoCampoModelo::TDateTime:
        if (nulo) *static_cast<QDate*>(p) = QDate();
        else if (v.metaType().id() == QMetaType::QDateTime) *static_cast<QDate*>(p) = v.toDateTime().date();
        else *static_cast<QDate*>(p) = v.toDate();
        break;
    case TipoCampoModelo::Integer:
        *static_cast<int*>(p) = nulo ? 0 : v.toInt();
        break;
    }
}

// An unknown name changes nothing and returns false; a known name returns true even when the
// conversion gave an empty value.
bool TClasseBase::setValor(const QString& nome, const QVariant& v)
{
    const int i = info().indiceCampo(nome);
    if (i < 0) return false;
    setValor(i, v);
    return true;
}

ClasseRegistro::ClasseRegistro() { registraModelosGerados(*this); }

ClasseRegistro& ClasseRegistro::instancia()
{
    static ClasseRegistro r;
    return r;
}

// The map holds pointers, so each InfoClasse must outlive the registry; a name already present is
// ignored in both the map and the order list, so the first registration wins.
void ClasseRegistro::registrar(const InfoClasse& classe)
{
    if (m_porNome.contains(classe.nome)) return;
    m_porNome.insert(classe.nome, &classe);
    m_ordem.append(&classe);
}

const InfoClasse* ClasseRegistro::find(const QString& nome) const { return m_porNome.value(nome, nullptr); }

const InfoClasse* ClasseRegistro::classeDe(int diretorio, int tabela) const
{
    const QString prefixo = PrefixoBanco(diretorio);
    const QString tab = NomeTabela(tabela);
    if (prefixo.isEmpty() || tab.isEmpty()) return nullptr;
    return find(QLatin1Char('T') + prefixo + tab);
}

QList<const InfoClasse*> ClasseRegistro::classes() const { return m_ordem; }

std::unique_ptr<TClasseBase> criaModelo(const QString& nomeClasse)
{
    const InfoClasse* c = ClasseRegistro::instancia().find(nomeClasse);
    return c ? ClasseRegistro::create(*c) : nullptr;
}
