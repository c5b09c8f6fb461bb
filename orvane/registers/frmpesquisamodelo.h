#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <QVariant>
#include <functional>
#include <memory>

class DataSet;
class DataSetModel;
class FbConexao;
class QLineEdit;
class QTableView;
class TLocaliza;

// Base of the modal search windows. Each window lists CmdTodos on a query of its own,
// so two searches open at once never overwrite each other's rows.
class TfrmPesquisaModelo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaModelo(FbConexao& conexao, QWidget* parent = nullptr);
    ~TfrmPesquisaModelo() override;

    QString Titulo() const { return windowTitle(); }
    void setTitulo(const QString& t) { setWindowTitle(t); }
    QString CmdTodos() const;
    // The listing statement and the values of its "?" placeholders, bound in order.
    void setCmdTodos(const QString& cmd, const QVariantList& parametros = {});

    DataSet& consulta() const { return *m_consulta; }
    QTableView* grade() const { return m_grade; }
    QLineEdit* filtro() const { return m_filtro; }
    // First column of the current row, as text ("" when there is none).
    QString PrimeiraColuna() const;

public Q_SLOTS:
    void Ok();
    // Lists every row again (ExibirTodos); an error is shown and the grid stays empty.
    void ExibirTodos();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void aplicaFiltro(const QString& texto);

    std::unique_ptr<DataSet> m_consulta;
    std::unique_ptr<TLocaliza> m_localiza;
    DataSetModel* m_modelo = nullptr;
    QTableView* m_grade = nullptr;
    QLineEdit* m_filtro = nullptr;
    QVariant m_marca;
    bool m_listado = false;
};

// Shows a search window modally; the first column of the chosen row as text, or "".
QString AbrePesquisa(const std::function<TfrmPesquisaModelo*()>& cria);
