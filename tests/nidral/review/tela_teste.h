/*
 * Wraps the core built over a demo back office, together with its log, so tests can activate the
 * core, load a sample NF-e and then read or edit the working note's buffers. The constructor sets
 * the process variant and raises the log's limit. Next, the optional `antes` hook fills the back
 * office, and only after that is the core built, so the core sees those rows. Tests call ativa
 * before carrega. The buffer accessors and empresa go through the core's current note, while
 * linhasCom and textoLog read the same log the core writes to.
 */
#pragma once

// The main screen's core on a fresh demo back office, activated, ready to
// load the public samples.

#include "dataset.h"
#include "log.h"
#include "nota_trabalho.h"
#include "nucleo_nidral.h"
#include "referencias.h"
#include "retaguarda_teste.h"
#include "variante.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace teste {

// Default fixture name for carrega.
inline const char* kAlimentos = "akretion__nfelib__35180834128745000152550010000476491552806942-nfe.xml";

struct Tela {
    Retaguarda r{true};
    TLog log;
    std::unique_ptr<nidral::NucleoNidral> nucleo;

    // `antes` puts rows into the back office before the screen reads it.
    explicit Tela(const std::function<void(Retaguarda&)>& antes = {})
    {
        defineVarianteProcesso(Variante::Nidral);
        log.MaxAltura = 100000;
        if (antes)
            antes(r);
        nucleo = std::make_unique<nidral::NucleoNidral>(r.dm(), log);
    }
    bool ativa() { return nucleo->primeiraAtivacao(); }
    bool carrega(const char* fixture = kAlimentos)
    {
        nucleo->defineModo(nidral::ModoImportacao::NFe());
        return nucleo->carrega(r.copia(QString::fromLatin1(fixture), QStringLiteral("nota.xml")));
    }
    // ec and ei below are shortcuts for the header and item buffers; asString reads the buffer's
    // current row.
    DataSet& b(nidral::NotaTrabalho::Buffer x) { return nucleo->nota().buffer(x); }
    DataSet& ec() { return b(nidral::NotaTrabalho::NotaEC); }
    DataSet& ei() { return b(nidral::NotaTrabalho::NotaEI); }
    QString ecs(const char* c) { return ec().asString(QString::fromLatin1(c)); }
    QString eis(const char* c) { return ei().asString(QString::fromLatin1(c)); }
    // Edits and posts the header's current row, so whatever the core attaches to a change of
    // company runs as it would for a user.
    void empresa(const QString& codigo)
    {
        ec().edit();
        ec().setValue(QStringLiteral("Codigo_da_Empresa"), codigo);
        ec().post();
    }
    // Counts whole log lines that contain t as a substring, so a line holding the text twice still
    // counts once.
    int linhasCom(const QString& t) const
    {
        int n = 0;
        for (const QString& l : log.LtLog())
            if (l.contains(t))
                ++n;
        return n;
    }
    std::string textoLog() const { return log.LtLog().join(QLatin1Char('\n')).toStdString(); }
};

} // namespace teste
