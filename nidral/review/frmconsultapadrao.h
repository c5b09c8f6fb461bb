#pragma once

// The standard lookup dialog ("Consulta Padrão"): a read-only grid of the
// kind's rows with a filter row, a navigator, "Aplicar para todos" where the
// kind offers it, "Selecionar" and "Cancelar".

#include "consulta_padrao.h"

#include <QDialog>
#include <QHash>
#include <memory>

class DataSetModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nidral {

class TfrmConsultaPadrao : public QDialog {
    Q_OBJECT
public:
    // Raises ErroConsulta when the kind cannot be shown.
    TfrmConsultaPadrao(TTipoInformacao tipo, const ContextoConsulta& contexto, const FonteBuffers& buffers,
                       QWidget* parent = nullptr);
    ~TfrmConsultaPadrao() override;

    ConsultaPadrao& consulta() { return *m_consulta; }
    QTableView* grade() const { return m_grade; }
    QCheckBox* caixaAplicarTodos() const { return m_aplicar; }
    QLineEdit* filtro() const { return m_filtro; }
    bool AplicarTodos() const { return m_consulta->aplicarTodos(); }

    // Opens the dialog for a kind, modally. true when closed with "Selecionar"
    // (the chosen row is then the current row of the kind's rows, and
    // valorSelecionado() its first column). A kind that cannot be shown is
    // written to `erro` (when given) and gives false.
    static bool AbreConsulta(TTipoInformacao tipo, const ContextoConsulta& contexto, const FonteBuffers& buffers,
                             QWidget* parent, QString* erro = nullptr);

public Q_SLOTS:
    void seleciona();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void atualizaStatus();

    std::unique_ptr<ConsultaPadrao> m_consulta;
    DataSetModel* m_modelo = nullptr;
    QTableView* m_grade = nullptr;
    QLineEdit* m_filtro = nullptr;
    QCheckBox* m_aplicar = nullptr;
    QLabel* m_status = nullptr;
    QHash<QString, QString> m_rotulosAntes;   // the buffer's own captions, given back on closing
};

} // namespace nidral
