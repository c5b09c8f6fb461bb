#pragma once

#include <QString>
#include <QTableView>

// Read-only grid that writes a text in the middle while it has no rows.
class TGradeVazia : public QTableView {
    Q_OBJECT
public:
    explicit TGradeVazia(QWidget* parent = nullptr, QString textoVazio = QStringLiteral("<Sem registros>"));
    const QString& textoVazio() const { return m_texto; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_texto;
};
