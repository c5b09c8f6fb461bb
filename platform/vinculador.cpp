/*
 * Keeps a list of links between widgets and fields of one DataSet and moves values both ways.
 * mostra copies the current record into an editor; grava reads the editor and writes the field
 * through setValueDigitado, putting the data set into edit mode when autoEdit allows it. The data
 * set's scroll, reset, state and field signals call mostra back. The editor's own signals mark a
 * link pending and call grava, either at once or when editing ends. While mostra fills an editor,
 * m_mostrando stays set, so the change signals that fill raises are not taken as user edits.
 */
#include "vinculador.h"

#include "campodata.h"
#include "dataset.h"
#include "relatorerro.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

// The editor is a QPointer, so a destroyed widget reads as null; every loop checks it before use.
struct Vinculador::Vinculo {
    QPointer<QWidget> editor;
    QString campo;
    QString marcado, desmarcado;      // check box on a text field
    bool pendente = false;            // the user changed it and it was not written yet
    QList<QMetaObject::Connection> conexoes;
};

Vinculador::Vinculador(DataSet* ds, QObject* parent) : QObject(parent), m_ds(ds)
{
    connect(ds, &DataSet::scrolled, this, &Vinculador::atualizaEditores);
    connect(ds, &DataSet::rowsReset, this, &Vinculador::atualizaEditores);
    // A state change can switch between browsing and editing, so the read-only state is applied
    // before the values are shown again.
    connect(ds, &DataSet::stateChanged, this, [this] {
        aplicaSomenteLeitura();
        atualizaEditores();
    });
    // Only editors bound to the changed field are refreshed, and a pending one is skipped so the
    // user's unwritten text is not overwritten.
    connect(ds, &DataSet::fieldChanged, this, [this](int indice) {
        if (!m_ds) return;
        for (Vinculo* v : std::as_const(m_vinculos))
            if (v->editor && !v->pendente && m_ds->fieldIndex(v->campo) == indice) mostra(*v);
    });
    connect(ds, &DataSet::updateRecordRequested, this, &Vinculador::atualizaRegistro);
}

// The connection lambdas hold raw pointers to each Vinculo, so they are disconnected before the
// link is deleted.
Vinculador::~Vinculador()
{
    for (Vinculo* v : std::as_const(m_vinculos)) {
        for (const auto& c : v->conexoes) QObject::disconnect(c);
        delete v;
    }
}

Vinculador::Vinculo* Vinculador::procura(QWidget* w)
{
    for (Vinculo* v : std::as_const(m_vinculos))
        if (v->editor == w) return v;
    return nullptr;
}

void Vinculador::vinculaCheck(QWidget* caixa, const QString& campo, const QString& marcado, const QString& desmarcado)
{
    // vincula creates the link with the default texts; the given texts replace them and the box is
    // shown again so its check state uses them.
    vincula(caixa, campo);
    Vinculo* v = procura(caixa);
    v->marcado = marcado;
    v->desmarcado = desmarcado;
    mostra(*v);
}

void Vinculador::vincula(QWidget* editor, const QString& campo)
{
    if (!m_ds || !editor) return;
    // Called only for its throw: an unknown field fails here, before any link or connection
    // exists.
    m_ds->fieldByName(campo);   // throws when the field does not exist
    // Binding an editor that is already bound replaces its old link instead of adding a second
    // one.
    desvincula(editor);
    auto* v = new Vinculo;
    v->editor = editor;
    v->campo = campo;
    // Non-boolean fields get "S"/"N" as check-box texts by default, so vincula alone can tie a
    // check box to a text field.
    if (m_ds->field(m_ds->fieldIndex(campo)).tipo != TipoCampo::Booleano) {
        v->marcado = QStringLiteral("S");
        v->desmarcado = QStringLiteral("N");
    }
    m_vinculos.append(v);

    // A change by the user marks the link pending; it is written at once for choice editors
    // and when editing finishes for text editors.
    auto mudou = [this, v](bool gravaJa) {
        if (m_mostrando || !m_ds) return;
        v->pendente = true;
        if (gravaJa) grava(*v);
    };
    if (auto* e = qobject_cast<CampoData*>(editor)) {
        // A date reaches the record whole: when the typing ends or a day is picked.
        v->conexoes << connect(e, &QLineEdit::textEdited, this, [mudou] { mudou(false); });
        v->conexoes << connect(e, &QLineEdit::editingFinished, this, [this, v] {
            if (v->pendente) grava(*v);
        });
        v->conexoes << connect(e, &CampoData::escolhida, this, [mudou] { mudou(true); });
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        v->conexoes << connect(e, &QLineEdit::textEdited, this, [mudou] { mudou(false); });
        v->conexoes << connect(e, &QLineEdit::editingFinished, this, [this, v] {
            if (v->pendente) grava(*v);
        });
        // A text field with a declared size caps the input length, so an overlong value cannot be
        // typed at all.
        if (m_ds->field(m_ds->fieldIndex(campo)).tipo == TipoCampo::Texto && m_ds->field(m_ds->fieldIndex(campo)).tamanho > 0)
            e->setMaxLength(m_ds->field(m_ds->fieldIndex(campo)).tamanho);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        v->conexoes << connect(e, &QPlainTextEdit::textChanged, this, [mudou] { mudou(false); });
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        v->conexoes << connect(e, &QComboBox::currentIndexChanged, this, [mudou] { mudou(true); });
        if (e->isEditable())
            v->conexoes << connect(e, &QComboBox::editTextChanged, this, [mudou] { mudou(false); });
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        v->conexoes << connect(e, &QCheckBox::toggled, this, [mudou] { mudou(true); });
    } else if (auto* e = qobject_cast<QDateEdit*>(editor)) {
        // Typed digit by digit, the date passes through other dates: it is written when the
        // editing finishes; a day picked on the calendar is written at once.
        v->conexoes << connect(e, &QDateEdit::dateChanged, this, [mudou, e] {
            // A date counts as being typed while the box has focus and its calendar is not open.
            // Example: picking a day in the open calendar writes it at once, while typing digits
            // only marks the link pending until editingFinished.
            const bool digitando = e->hasFocus() && !(e->calendarPopup() && e->calendarWidget()->isVisible());
            mudou(!digitando);
        });
        v->conexoes << connect(e, &QDateEdit::editingFinished, this, [this, v] {
            if (v->pendente) grava(*v);
        });
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        v->conexoes << connect(e, &QSpinBox::valueChanged, this, [mudou] { mudou(true); });
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(editor)) {
        v->conexoes << connect(e, &QDoubleSpinBox::valueChanged, this, [mudou] { mudou(true); });
    }
    // Focus leaving a plain text editor writes it.
    editor->installEventFilter(this);
    mostra(*v);
    aplicaSomenteLeitura();
}

// Like the destructor, this drops the connections before deleting, so no lambda runs on a freed
// link.
void Vinculador::desvincula(QWidget* editor)
{
    Vinculo* v = procura(editor);
    if (!v) return;
    for (const auto& c : v->conexoes) QObject::disconnect(c);
    m_vinculos.removeAll(v);
    delete v;
}

QList<QWidget*> Vinculador::editores() const
{
    QList<QWidget*> r;
    for (const Vinculo* v : m_vinculos)
        if (v->editor) r << v->editor.data();
    return r;
}

void Vinculador::setControlaSomenteLeitura(bool v)
{
    m_controlaSomenteLeitura = v;
    aplicaSomenteLeitura();
}

void Vinculador::atualizaRegistro()
{
    for (Vinculo* v : std::as_const(m_vinculos))
        if (v->editor && v->pendente) {
            // Only text editors wait for editingFinished or focus-out; the other kinds write on
            // change, so here only line and plain text editors are flushed.
            if (auto* e = qobject_cast<QPlainTextEdit*>(v->editor.data()); e || qobject_cast<QLineEdit*>(v->editor.data()))
                grava(*v);
        }
}

void Vinculador::atualizaEditores()
{
    for (Vinculo* v : std::as_const(m_vinculos)) {
        // Reloading discards any pending, unwritten edit.
        v->pendente = false;
        if (v->editor) mostra(*v);
    }
}

void Vinculador::aplicaSomenteLeitura()
{
    if (!m_controlaSomenteLeitura || !m_ds) return;
    // Editors are writable while editing, or while the active data set has autoEdit, where the
    // first change starts edit mode.
    const bool escrita = m_ds->isEditing() || (m_ds->active() && m_ds->autoEdit());
    for (Vinculo* v : std::as_const(m_vinculos)) {
        QWidget* w = v->editor;
        if (!w) continue;
        const int i = m_ds->fieldIndex(v->campo);
        // An unknown field (index below zero) is not forced read-only by a field flag; only
        // browsing without autoEdit makes it read-only.
        const bool ro = !escrita || (i >= 0 && m_ds->field(i).somenteLeitura);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setReadOnly(ro);
        else if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) e->setReadOnly(ro);
        else w->setEnabled(!ro);   // combo and check boxes have no read-only mode
    }
}

void Vinculador::mostra(Vinculo& v)
{
    if (!m_ds) return;
    // Fim clears the flag on every exit from this method, including an exception thrown while the
    // editor is filled.
    m_mostrando = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_mostrando};
    const int i = m_ds->fieldIndex(v.campo);
    // An active data set with no rows shows blanks unless a row is being edited, for example a new
    // row being inserted into an empty set.
    const bool temRegistro = m_ds->active() && (m_ds->isEditing() || m_ds->recordCount() > 0);
    const QVariant valor = temRegistro ? m_ds->value(i) : QVariant();
    QWidget* w = v.editor;
    if (auto* e = qobject_cast<CampoData*>(w)) {
        e->setDate(valor.toDate());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const Campo& c = m_ds->field(i);
        const bool numero = c.tipo == TipoCampo::Flutuante || c.tipo == TipoCampo::Moeda;
        // Floating and currency fields show the data set's formatted display text; the rest show
        // the raw string.
        e->setText(!temRegistro ? QString() : numero ? m_ds->displayText(i) : m_ds->fieldAt(i).asString());
        e->setModified(false);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // The text is replaced only when it differs, so an editor already holding the value is
        // left untouched.
        if (e->toPlainText() != valor.toString()) e->setPlainText(valor.toString());
    } else if (auto* e = qobject_cast<QComboBox*>(w)) {
        int pos = -1;
        if (!valor.isNull()) {
            // Lookup goes from item data by value, to item data as text, to the item's text.
            // Example: an integer 3 matches item data "3" on the second try.
            pos = e->findData(valor);
            if (pos < 0) pos = e->findData(valor.toString());
            if (pos < 0) pos = e->findText(valor.toString());
        }
        e->setCurrentIndex(pos);
        // An editable combo whose value is in no item shows the value as typed text instead of an
        // empty box.
        if (pos < 0 && e->isEditable()) e->setEditText(valor.toString());
    } else if (auto* e = qobject_cast<QCheckBox*>(w)) {
        if (m_ds->field(i).tipo == TipoCampo::Booleano) e->setChecked(valor.toBool());
        else e->setChecked(!valor.isNull() && valor.toString() == v.marcado);
    } else if (auto* e = qobject_cast<QDateEdit*>(w)) {
        // A null date shows as the minimum date with an empty special text.
        if (e->specialValueText().isEmpty()) e->setSpecialValueText(QStringLiteral(" "));
        // Null becomes the minimum date, which grava turns back into null while the special text
        // is set.
        e->setDate(valor.isNull() ? e->minimumDate() : valor.toDate());
    } else if (auto* e = qobject_cast<QSpinBox*>(w)) {
        e->setValue(valor.toInt());
    } else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) {
        e->setValue(valor.toDouble());
    }
}

void Vinculador::grava(Vinculo& v)
{
    if (!m_ds || !v.editor) return;
    QWidget* w = v.editor;
    QVariant valor;
    const int i = m_ds->fieldIndex(v.campo);
    if (auto* e = qobject_cast<CampoData*>(w)) {
        QString motivo;
        if (!e->confirma(&motivo)) {
            // A partial or impossible date is refused as a whole, saying why.
            m_erro = motivo;
            // The pending mark is cleared first, so the record's date shown again is not treated
            // as a new edit.
            v.pendente = false;
            mostra(v);
            relataErro(m_erro);
            return;
        }
        valor = e->date().isValid() ? QVariant(e->date()) : QVariant();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) valor = e->text();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) valor = e->toPlainText();
    else if (auto* e = qobject_cast<QComboBox*>(w)) {
        const int pos = e->currentIndex();
        // Typed text that differs from the chosen item's text wins; otherwise the item's data is
        // written, or its text when it has no data.
        if (e->isEditable() && (pos < 0 || e->currentText() != e->itemText(pos))) valor = e->currentText();
        else if (pos >= 0) valor = e->itemData(pos).isValid() ? e->itemData(pos) : QVariant(e->itemText(pos));
    } else if (auto* e = qobject_cast<QCheckBox*>(w)) {
        if (m_ds->field(i).tipo == TipoCampo::Booleano) valor = e->isChecked();
        else valor = e->isChecked() ? v.marcado : v.desmarcado;
    } else if (auto* e = qobject_cast<QDateEdit*>(w)) {
        valor = e->date() == e->minimumDate() && !e->specialValueText().isEmpty() ? QVariant() : QVariant(e->date());
    } else if (auto* e = qobject_cast<QSpinBox*>(w)) valor = e->value();
    else if (auto* e = qobject_cast<QDoubleSpinBox*>(w)) valor = e->value();

    // The error is cleared and the link settled before writing, so ultimoErro describes only this
    // write.
    m_erro.clear();
    v.pendente = false;
    // A refused value (type, size, the field's validation or a reaction that fails) is
    // reported and not kept: the record stays as it was and the editor shows it again.
    try {
        // Outside edit mode a write needs autoEdit; without it the editor is simply reset to the
        // record's value.
        if (!m_ds->isEditing()) {
            if (!m_ds->autoEdit()) {
                mostra(v);   // browsing without auto-edit: the record stays as it is
                return;
            }
            m_ds->edit();
        }
        m_ds->setValueDigitado(i, valor);
        return;
    } catch (const ErroDataSet& e) {
        m_erro = e.texto();
    } catch (const std::exception& e) {
        m_erro = QString::fromUtf8(e.what());
    }
    // Both catch paths end here: the editor shows the unchanged record again and the error is
    // reported.
    mostra(v);
    relataErro(m_erro);
}

bool Vinculador::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        Vinculo* v = procura(qobject_cast<QWidget*>(objeto));
        // Only plain text editors write on focus loss; line edits and date boxes already write on
        // editingFinished.
        if (v && v->pendente && qobject_cast<QPlainTextEdit*>(objeto)) grava(*v);
    }
    return QObject::eventFilter(objeto, evento);
}
