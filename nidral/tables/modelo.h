#pragma once

// Model classes of the back-office tables: one plain class per table whose fields
// mirror its columns, enumerable by name and type at run time.

#include "catalogo.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The four field types of a model, by the names the access layer compares.
enum class TipoCampoModelo { String, Currency, TDateTime, Integer };
// "string", "Currency", "TDateTime", "Integer".
QString nomeTipoModelo(TipoCampoModelo t);

// Annotation of a model field: the physical column it stands for.
struct TCampoModel {
    TCampoModel(QString name, QString titulo, bool chave)
        : Name(std::move(name)), Titulo(std::move(titulo)), Chave(chave) {}
    QString Name;    // physical column name
    QString Titulo;  // caption (equal to Name in every model)
    bool Chave;      // key flag (false in every model)
};

struct InfoCampo {
    QString nome;               // identifier form of the column
    TipoCampoModelo tipo;
    TCampoModel atributo;
    int largura;                // text width in the back office's tables (0 for other types)
    bool chaveRetaguarda;       // part of the table's primary key in the back office we create
};

class TClasseBase;

struct InfoClasse {
    QString nome;               // "TEST_NOTAEC"
    TTabelas tabela;
    const InfoCampo* campos;
    int numeroCampos;
    std::function<std::unique_ptr<TClasseBase>()> fabrica;

    int indiceCampo(const QString& identificador) const;   // exact; -1 when missing
};

// Common base of every model class. No fields of its own; the reflective list
// gives each field's name, type name and value by name.
class TClasseBase {
public:
    virtual ~TClasseBase() = default;
    virtual const InfoClasse& info() const = 0;

    int numeroCampos() const { return info().numeroCampos; }
    const InfoCampo& campo(int i) const { return info().campos[i]; }
    QString nomeTipo(int i) const { return nomeTipoModelo(campo(i).tipo); }

    // Value of a field: QString, double, QDate (invalid = no date) or int. A Currency
    // field is a fixed-point amount of four decimals: set and read at that scale
    // (halves to the even neighbour).
    QVariant valor(int i) const;
    QVariant valor(const QString& nome) const;       // invalid QVariant for an unknown name
    // Sets a field from a variant converted to its type; a null variant gives the
    // empty value (empty text, 0, no date). false for an unknown name.
    void setValor(int i, const QVariant& v);
    bool setValor(const QString& nome, const QVariant& v);

protected:
    TClasseBase() = default;
    virtual void* enderecoCampo(int i) = 0;
    const void* enderecoCampo(int i) const { return const_cast<TClasseBase*>(this)->enderecoCampo(i); }
};

// Name-to-class registry: every model class is registered once, at first use.
class ClasseRegistro {
public:
    static ClasseRegistro& instancia();
    void registrar(const InfoClasse& classe);
    const InfoClasse* find(const QString& nome) const;
    static std::unique_ptr<TClasseBase> create(const InfoClasse& classe) { return classe.fabrica(); }
    // The model class of a (database, table) pair: "T" + prefix + table name.
    const InfoClasse* classeDe(int diretorio, int tabela) const;
    QList<const InfoClasse*> classes() const;   // in registration order

private:
    ClasseRegistro();
    QHash<QString, const InfoClasse*> m_porNome;
    QList<const InfoClasse*> m_ordem;
};

// Creates an empty model object by class name; nullptr for an unknown name.
std::unique_ptr<TClasseBase> criaModelo(const QString& nomeClasse);

// Typed creation: criaModelo<TEST_NOTAEC>() is simply std::make_unique.
template <class T>
std::unique_ptr<T> modelo_cast(std::unique_ptr<TClasseBase> p)
{
    if (p && &p->info() == &T::classe()) return std::unique_ptr<T>(static_cast<T*>(p.release()));
    return nullptr;
}
