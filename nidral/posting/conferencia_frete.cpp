// A posted CT-e on the freight conference of the sales notes it carried:
// the conference rows of those notes not yet tied to a transport document
// receive the CT-e; a carried sales note without a conference row gets one.

#include "lancamento.h"
#include "passos_internos.h"

#include "dataset.h"
#include "dm_bde.h"
#include "log.h"
#include "modelo.h"
#include "transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace nidral {

namespace {

// Posting step for a CT-e: from the access keys in NotaER it ties the open freight conference rows
// to this CT-e, then creates rows for carried notes that have none. A failed update throws
// ErroLancamento.
class PassoConferenciaFrete : public PassoLancamento {
public:
    QString nome() const override { return QStringLiteral("conferencia-frete"); }

    void executa(ContextoLancamento& c) override
    {
        // Does nothing unless the posting is in CT-e mode.
        if (!c.modo.cte) return;
        DataSet& er = c.buffer(NotaTrabalho::NotaER);
        QHash<QString, QDate> entregaPorChave;
        // Maps each carried note's access key to its expected delivery date; rows with a blank key
        // are dropped, and a repeated key keeps the later row's date because QHash::insert
        // replaces it.
        for (int l = 0; l < er.recordCount(); ++l) {
            const QString chave = er.valueAt(l, er.fieldIndex(QStringLiteral("Chave_Acesso"))).toString().trimmed();
            if (!chave.isEmpty())
                entregaPorChave.insert(chave, er.valueAt(l, er.fieldIndex(QStringLiteral("Data_Entrega_Prevista"))).toDate());
        }
        // A CT-e without any carried key has nothing to tie.
        if (entregaPorChave.isEmpty()) return;
        const QString codigo = c.cab("Codigo_do_Documento"), tipo = c.cab("Tipo_do_Documento");
        const QString numero = c.cab("Numero_do_Documento"), serie = c.cab("Serie_do_Documento");
        const QDate emissao = c.ec().asDate(QStringLiteral("Data_de_Emissao"));
        const double valor = c.ec().asFloat(QStringLiteral("Valor_Nota_Fiscal"));
        // What ties a conference row to this transport document.
        auto marcaConhecimento = [&](TClasseBase& o) {
            defineCampo(o, "CT_Codigo do Documento", codigo);
            defineCampo(o, "CT_Tipo do Documento", tipo);
            defineCampo(o, "CT_Numero do Documento", numero);
            defineCampo(o, "CT_Serie do Documento", serie);
            defineCampo(o, "Data do Documento", emissao);
            defineCampo(o, "Valor do Documento", valor);
        };
        // Logs the outcome and throws on failure, so the first failed update stops the step.
        auto registra = [&](bool ok) {
            if (ok) c.log.Texto().Simples(QStringLiteral("Conferência de frete Atualizada "));
            else c.log.Texto().Atencao(QStringLiteral("Conferência de frete não foi atualizada "));
            if (!ok) throw ErroLancamento(QStringLiteral("Conferência de frete não foi atualizada"));
        };

        // 1. Conference rows still without a transport document, of sales notes with a key.
        QSqlQuery q = executaSql(c.dm.conexao(),
            QStringLiteral("SELECT CONTFRTC.\"Numero do Lancamento\", NOTAC.\"Chave_Acesso_NFe\" FROM VEN_CONTFRTC CONTFRTC "
                           "INNER JOIN VEN_NOTAC NOTAC ON CONTFRTC.\"Codigo da Empresa\" = NOTAC.\"Codigo da Empresa\" "
                           "AND CONTFRTC.\"Numero do Documento\" = NOTAC.\"Numero do Documento\" "
                           "AND CONTFRTC.\"Serie do Documento\" = NOTAC.\"Serie do Documento\" "
                           "WHERE COALESCE(CONTFRTC.\"CT_Codigo do Documento\", '') = '' "
                           "AND COALESCE(NOTAC.\"Chave_Acesso_NFe\", '') <> ''"));
        // All open rows are read into a list before any of them is written.
        QList<QPair<QString, QString>> abertas;
        while (q.next()) abertas.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        for (const auto& [lancamento, chave] : abertas) {
            if (!entregaPorChave.contains(chave)) continue;
            const QString coluna = QStringLiteral("Numero do Lancamento");
            registra(c.grava(ttbVEN_CONTFRTC, {coluna}, {lancamento}, [&](TClasseBase& o) {
                marcaConhecimento(o);
                const QDate entrega = entregaPorChave.value(chave);
                // An invalid date, such as one read from a null, keeps the row's current expected
                // delivery date.
                if (entrega.isValid()) defineCampo(o, "Data_Entrega_Prevista", entrega);
            }));
        }

        // 2. The company's sales notes this CT-e carried that have no conference row.
        const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        // Every key is visited again, those handled in pass 1 included; they already have a
        // conference row, so the count check below skips them.
        for (auto it = entregaPorChave.cbegin(); it != entregaPorChave.cend(); ++it) {
            QSqlQuery n = executaSql(c.dm.conexao(), QStringLiteral("SELECT * FROM VEN_NOTAC WHERE \"Chave_Acesso_NFe\" = ?"),
                                     {it.key()});
            // A key with no sales note in VEN_NOTAC is skipped.
            if (!n.next()) continue;
            const QSqlRecord r = n.record();
            // Returns a null QVariant for a column the record lacks, which the copy below then
            // leaves unset.
            auto v = [&](const char* coluna) {
                const int k = r.indexOf(QString::fromUtf8(coluna));
                return k >= 0 ? n.value(k) : QVariant();
            };
            QSqlQuery existe = executaSql(c.dm.conexao(),
                QStringLiteral("SELECT COUNT(*) FROM VEN_CONTFRTC WHERE \"Codigo da Empresa\" = ? AND \"Codigo do Documento\" = ? "
                               "AND \"Numero do Documento\" = ? AND \"Serie do Documento\" = ?"),
                {v("Codigo da Empresa"), v("Codigo do Documento"), v("Numero do Documento"), v("Serie do Documento")});
            // Any conference row with the same company, code, number and series means the note is
            // skipped, so at most one row is created per note here.
            if (existe.next() && existe.value(0).toInt() > 0) continue;
            // The sales note's columns are copied first and the CT-e's columns afterwards, then
            // the inclusion date and time.
            c.insereNovo(ttbVEN_CONTFRTC, QStringLiteral("Numero do Lancamento"), QStringLiteral("CONTFRTC"), [&](TClasseBase& o) {
                for (const char* col : {"Codigo da Empresa", "Nome Fantasia Empresa", "Numero do Documento", "Serie do Documento",
                                        "Tipo do Documento", "Codigo do Documento", "Codigo", "Nome Fantasia EmitDest",
                                        "Razao Social", "CGC", "CEP", "Cidade", "UF", "Codigo da Transportadora",
                                        "Nome Fantasia Transport", "Data de Emissao", "Data de Saida", "Frete por Conta",
                                        "Frete Incluso na Nota", "Valor do Frete", "Valor Nota Fiscal", "Codigo do Representante",
                                        "Nome Fantasia Represent", "Valor Frete Cotado"}) {
                    const QVariant x = v(col);
                    if (!x.isNull()) defineCampo(o, col, x);
                }
                if (it.value().isValid()) defineCampo(o, "Data_Entrega_Prevista", it.value());
                marcaConhecimento(o);
                defineCampo(o, "Data_Inclusao", c.hoje);
                defineCampo(o, "Hora_Inclusao", hora);
            });
            c.log.Texto().Simples(QStringLiteral("Conferência de frete Atualizada "));
        }
    }
};

} // namespace

std::unique_ptr<PassoLancamento> passoConferenciaFrete() { return std::make_unique<PassoConferenciaFrete>(); }

} // namespace nidral
