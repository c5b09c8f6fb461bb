#pragma once

// The importer windows: the normal one (the user picks a folder of table
// files and starts the import) and the shared-folder one (every package of
// the DADOS/DropBox folder is unpacked and imported on opening). They bind
// controls and call the import logic; the rules live in importacao/pacote.

#include "pacote.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class TDM_Cupom;
class TLog;

class TfrmImportaDados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportaDados(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmImportaDados() override;

    // "Carregar Arquivos": asks the folder, then lists it.
    void CarregarArquivos();
    // Lists the table files of a folder (also writes it to DADOS/DropBox).
    void carregaPasta(const QString& pasta);
    // "Importar": confirmation, then every listed table.
    void Importar();

    const std::vector<importacao::ArquivoEncontrado>& arquivos() const { return m_arquivos; }
    QTreeWidget* lista() const { return m_lista; }
    TLog& log() const { return *m_log; }
    QPushButton* botaoImportar() const { return m_importar; }
    const importacao::ResumoImportacao& ultimoResumo() const { return m_resumo; }

private:
    void preencheLista();
    void habilita(bool sim);

    TDM_Cupom& m_dm;
    QTreeWidget* m_lista = nullptr;
    QPushButton* m_carregar = nullptr;
    QPushButton* m_importar = nullptr;
    QPushButton* m_fechar = nullptr;
    QProgressBar* m_barraTabelas = nullptr;
    QProgressBar* m_barraLinhas = nullptr;
    QTextEdit* m_mensagens = nullptr;
    std::unique_ptr<TLog> m_log;
    std::vector<importacao::ArquivoEncontrado> m_arquivos;
    importacao::ResumoImportacao m_resumo;
};

class TfrmImpDadosD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImpDadosD(TDM_Cupom& dm, QWidget* parent = nullptr);
    ~TfrmImpDadosD() override;

    // Determines the folder and imports every package in it.
    void ImportaPacotes();
    // "Abortar": asks, and stops after the table being loaded.
    void Abortar();
    // "Ver Detalhes" / "Ocultar Detalhes".
    void AlternaDetalhes();

    bool detalhesVisiveis() const;
    QLabel* rotulo() const { return m_rotulo; }
    QPushButton* botaoAbortar() const { return m_abortar; }
    QPushButton* botaoDetalhes() const { return m_detalhes; }
    TLog& log() const { return *m_log; }
    const importacao::ResumoPacotes& ultimoResumo() const { return m_resumo; }

protected:
    void changeEvent(QEvent* e) override;

private:
    TDM_Cupom& m_dm;
    QLabel* m_rotulo = nullptr;
    QPushButton* m_abortar = nullptr;
    QPushButton* m_detalhes = nullptr;
    QProgressBar* m_barraTabelas = nullptr;
    QProgressBar* m_barraLinhas = nullptr;
    QTextEdit* m_caixa = nullptr;
    std::unique_ptr<TLog> m_log;
    bool m_abortado = false;
    bool m_rodando = false;
    bool m_fecharAoTerminar = false;
    importacao::ResumoPacotes m_resumo;
};

// The importer that matches the synchronisation form ("D": shared folder,
// anything else: normal), shown modally.
void AbreImportador(TDM_Cupom& dm, const QString& formaDeSincronia, QWidget* parent = nullptr);
