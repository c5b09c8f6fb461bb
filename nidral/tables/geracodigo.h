#pragma once

// Partner codes and entry numbers as the back office hands them out: digits first
// ("0000".."9999"), then letter series ("A000".."Z999"); entries the same on six places.

#include "catalogo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TBaseController;
class TDM_BDE;

namespace codigos {
// Code order: numeric codes before letter codes; numbers by value; letter codes by
// letter, then by the value of their digits. Negative, zero or positive.
int compara(const QString& a, const QString& b);
// The next code of a width (4 or 6) by the step; empty after the last letter series.
QString incrementa(const QString& codigo, int passo, int largura);
// The partner code rule on the ascending list of existing codes: without gap filling the
// increment of the highest code ("0001" when there is none); with it, the first free code
// of the range (the range start when the table is empty). Empty when none is free.
QString proximoParceiro(const QStringList& existentes, bool reutiliza, const QString& inicio, const QString& fim);
} // namespace codigos

class TGeraCodigo {
public:
    explicit TGeraCodigo(TDM_BDE& dm);
    ~TGeraCodigo();

    // The next partner code for a kind of partner, four characters; "0000" (after the
    // attention message) when the range is exhausted.
    QString Proximo_Codigo(TTipoPessoaCodigo TipoPessoa);

    static QString IncrementaCodigo(const QString& codigo, int passo = 1) { return codigos::incrementa(codigo, passo, 4); }
    static bool Eh_Maior(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) > 0; }
    static bool Eh_Maior_Igual(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) >= 0; }
    static bool Eh_Menor(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) < 0; }
    static bool Eh_Menor_Igual(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) <= 0; }

    const QString& FIntervaloInicio() const { return m_inicio; }
    const QString& FIntervaloFim() const { return m_fim; }
    TTipoPessoaCodigo FTipoPessoa() const { return m_tipo; }

private:
    TDM_BDE& m_dm;
    QString m_inicio;
    QString m_fim;
    TTipoPessoaCodigo m_tipo = pcOutros;
};

class TCodLancto {
public:
    explicit TCodLancto(TDM_BDE& dm);
    ~TCodLancto();

    // The next number of a posting routine ("NotaEC", "Titulos", "MovCont", ...), six
    // characters; empty (after the attention message) when the series is exhausted.
    QString Proximo_Codigo_Lanc(const QString& Rotina);

    // Statement (local dialect) and table of a routine; unknown names read MovCont.
    static QString comandoDaRotina(const QString& Rotina);
    static TTabelas tabelaDaRotina(const QString& Rotina);

    static QString IncrementaCodigo(const QString& codigo, int passo = 1) { return codigos::incrementa(codigo, passo, 6); }
    static bool Eh_Maior(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) > 0; }
    static bool Eh_Maior_Igual(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) >= 0; }
    static bool Eh_Menor(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) < 0; }
    static bool Eh_Menor_Igual(const QString& Valor1, const QString& Valor2) { return codigos::compara(Valor1, Valor2) <= 0; }
    static bool Eh_Numero(const QString& Valor);
    static bool Eh_Letra(const QString& Valor);

private:
    TDM_BDE& m_dm;
    QHash<int, std::shared_ptr<TBaseController>> m_controllers;
};
