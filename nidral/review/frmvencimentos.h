#pragma once

// The main screen's "Vencimentos" tab: the installments to pay (grid,
// append / delete / save, the current installment's fields, lookups and clear
// buttons) or the cash or bank entry, whichever the note's payment kind asks
// for. The rules are in pagamento.h; this binds and calls them.

#include "catalogo.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class DataSetModel;
class QGridLayout;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTableView;
class Vinculador;

namespace nidral {

class NucleoNidral;
struct DefCampo;

class TfraVencimentos : public QWidget {
    Q_OBJECT
public:
    using Linha = QHash<QString, QVariant>;
    // Opens the standard lookup of a kind and hands the chosen row on.
    using Busca = std::function<void(TTipoInformacao, const std::function<void(const Linha&)>&)>;
    // Runs an action, showing what went wrong in the message log.
    using Protegido = std::function<void(const std::function<void()>&)>;

    TfraVencimentos(NucleoNidral& nucleo, Busca busca, Protegido protegido, QWidget* parent = nullptr);
    ~TfraVencimentos() override;

    // After each load (the buffers are new) and before it (nothing bound).
    void liga();
    void desliga();
    // The sheet of the note's kind; false when the kind has none ("P" and "V" only).
    bool atualiza();

    QTableView* gradeParcelas() const { return m_grade; }
    QPushButton* botao(const QString& legenda, bool parcela) const;
    QLineEdit* campo(const QString& coluna, bool parcela) const;

    // "Busca tipo de pagamento": the lookup of the note's payment kinds, the question, the change.
    void alteraTipoPagamento();
    // The grid's append and delete buttons.
    void incluiParcela();
    void excluiParcela();

private:
    QWidget* montaParcelas();
    QWidget* montaVista();
    void atualizaHabilitados();
    // The fields of a sheet in rows of `colunas`; returns how many.
    int montaCampos(QWidget* pagina, QGridLayout* g, const QList<DefCampo>& campos, int colunas, bool parcela);

    NucleoNidral& m_nucleo;
    Busca m_busca;
    Protegido m_protegido;
    QStackedWidget* m_folhas = nullptr;
    QTableView* m_grade = nullptr;
    QCheckBox* m_preDatado = nullptr;
    struct Editor {
        QPointer<QLineEdit> editor;
        QString coluna;
        bool parcela;
        bool editavel;
    };
    QList<Editor> m_editores;
    QHash<QString, QPushButton*> m_botoes;   // "P:" / "V:" + caption
    std::unique_ptr<Vinculador> m_vincParcelas, m_vincVista;
    QPointer<DataSetModel> m_modelo;
    QList<QMetaObject::Connection> m_conexoes;
};

} // namespace nidral
