#pragma once

// Head-office packages of the shared-folder mode ("PCTSN*.arj"): unpacked by
// an external extractor into a scratch folder, their table files moved into
// the import folder, loaded, removed again, and the package renamed
// "IMPORTADO_" + its name. A package in which a table failed keeps its name,
// so that the next run unpacks and imports it again; its table files are
// removed all the same, so that no import of the folder takes them alone.

#include "importacao.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace importacao {

// Packages waiting in a folder, by name.
QStringList pacotesPendentes(const QString& pasta);

// Argument list for the extractor: the 7-Zip family gets "e -y -o<dest> <pkg>",
// any other program (arj and alike) "e -y <pkg> <dest>/".
QStringList argumentosExtrator(const QString& programa, const QString& pacote, const QString& destino);

struct Extracao {
    bool ok = false;
    bool abortada = false;  // stopped by abortar: the extractor was ended
    QString erro;
    QStringList arquivos;   // table files moved into the import folder
};

// Runs the extractor (never through a shell) and checks its exit code. While it
// runs, events keep being processed (the window repaints and "Abortar" can be
// pressed) and abortar is asked every few tens of milliseconds: true ends the
// extractor at once, as does the time limit. Only on success are the table
// files moved from the scratch folder into pasta; the scratch folder is always
// removed.
Extracao extraiPacote(const QString& pasta, const QString& pacote, const QString& programa,
                      int limiteMs = 10 * 60 * 1000, const std::function<bool()>& abortar = {});

// Renames a package to "IMPORTADO_" + its name (replacing an older one).
bool marcaImportado(const QString& pasta, const QString& pacote, QString* erro = nullptr);

struct ResumoPacotes {
    int encontrados = 0;
    int importados = 0;        // loaded and renamed
    int falhasExtracao = 0;
    int tabelasComErro = 0;
    // Package in which a table failed: kept under its name (its table files
    // removed), and the run stopped there so that later packages never land
    // before it (each package replaces whole tables, in order).
    QString pacoteMantido;
    QStringList tabelasMantidas;
    bool abortada = false;
    bool recusados = false;    // a listing refused a package (other company, no files)
};

// The shared-folder import: every package of the folder in turn.
class ImportadorPacotes {
public:
    ImportadorPacotes(Importador& importador, SaidaImportacao* saida);

    // Progress label ("Importando Pacote 1 de 2", "Importação Concluída !").
    std::function<void(const QString&)> aoRotulo;
    // Warnings the user must see ("Não existem dados para serem importados!").
    std::function<void(const QString&)> aoAviso;
    // Asked while the extractor runs, before and after each table and after
    // each package.
    std::function<bool()> abortar;

    ResumoPacotes executa(const QString& pasta, const QString& programa, const QString& cnpjEmpresa);

private:
    Importador& m_importador;
    SaidaImportacao* m_saida;
};

// Texts of the listing outcome shown to the user; empty for a good listing.
QString avisoDaListagem(const Listagem& listagem);

} // namespace importacao
