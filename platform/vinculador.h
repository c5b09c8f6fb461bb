#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class DataSet;
class QWidget;

// Ties editors to fields of a data set: each shows the current record's value, is
// refreshed on scroll and state change, and writes back when the user finishes editing
// (QLineEdit: editingFinished; others: on change). Supported: QLineEdit, QPlainTextEdit,
// QComboBox (item data when set, else the text), QCheckBox (Booleano field, or a text
// field taking "S"/"N" or the values given), CampoData and QDateEdit, QSpinBox,
// QDoubleSpinBox. A date is written whole, when its typing ends or a day is picked on the
// calendar, never keystroke by keystroke; a partial or impossible date is refused with
// its reason (relataErro) and the box shows the record's date again.
//
// While the data set browses, the editors are read-only unless the data set has
// autoEdit, in which case the first change puts it in edit mode.
class Vinculador : public QObject {
    Q_OBJECT
public:
    explicit Vinculador(DataSet* ds, QObject* parent = nullptr);
    ~Vinculador() override;

    void vincula(QWidget* editor, const QString& campo);
    // Check box on a text field: the texts for checked and unchecked.
    void vinculaCheck(QWidget* caixa, const QString& campo, const QString& marcado, const QString& desmarcado);
    void desvincula(QWidget* editor);

    // Writes every editor with a pending change into its field (Post does it too).
    void atualizaRegistro();
    // Reloads every editor from the current record.
    void atualizaEditores();
    // false: editors' read-only state is left alone (the window manages it).
    void setControlaSomenteLeitura(bool v);

    // The bound editors, in binding order (for helpers that switch a window's editing).
    QList<QWidget*> editores() const;

    // Last error raised by the data set while writing a field; empty when fine. Each error
    // is also reported through relataErro (relatorerro.h) as it happens.
    const QString& ultimoErro() const { return m_erro; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Vinculo;
    void mostra(Vinculo& v);
    void grava(Vinculo& v);
    void aplicaSomenteLeitura();
    Vinculo* procura(QWidget* w);
    QPointer<DataSet> m_ds;
    QVector<Vinculo*> m_vinculos;
    bool m_controlaSomenteLeitura = true;
    bool m_mostrando = false;
    QString m_erro;
};
