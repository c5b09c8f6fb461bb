/*
 * Wraps one named QSqlDatabase connection over Qt's QIBASE driver and adds direct Firebird
 * client-library calls for what Qt does not offer: creating and dropping a database. abrir,
 * fechar, aberta and db all find the connection by m_nome in Qt's global registry, so objects with
 * different names can coexist, and the destructor closes and removes that entry. criarBanco and
 * apagarBanco bypass Qt; textoStatusFirebird turns their status vectors into text, and
 * textoConexao gives both paths the same connection string.
 */
#include "fbconexao.h"

#include <ibase.h>

#include <QByteArray>
#include <QSqlError>
#include <clocale>
#include <cstdlib>

void iniciaLocalidade()
{
    // An empty locale name takes the environment's locale; when that fails, LANG is forced to
    // C.UTF-8 and the locale set again so multibyte text still converts.
    if (!std::setlocale(LC_ALL, "")) {
        ::setenv("LANG", "C.UTF-8", 1);
        std::setlocale(LC_ALL, "C.UTF-8");
    }
    // Numbers are always read and written with "." by the code itself.
    std::setlocale(LC_NUMERIC, "C");
}

FbConexao::FbConexao(QString nomeConexao) : m_nome(std::move(nomeConexao)) {}

FbConexao::~FbConexao()
{
    fechar();
    // Dropping the name from Qt's registry lets a later FbConexao with the same name start fresh.
    if (QSqlDatabase::contains(m_nome))
        QSqlDatabase::removeDatabase(m_nome);
}

QString FbConexao::textoConexao(const FbParametros& p)
{
    // Example: servidor " srv " and banco "/d/x.fdb" give "srv:/d/x.fdb"; a blank servidor gives
    // "/d/x.fdb" alone.
    if (p.servidor.trimmed().isEmpty())
        return p.banco;
    return p.servidor.trimmed() + QLatin1Char(':') + p.banco;
}

bool FbConexao::abrir(const FbParametros& p, QString* erro)
{
    fechar();
    m_params = p;
    // A second abrir reuses the registered connection instead of adding the name twice; open=false
    // means no connect attempt before the parameters are set.
    QSqlDatabase d = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nome);
    // An invalid handle means the QIBASE plugin could not be loaded.
    if (!d.isValid()) {
        if (erro) *erro = QStringLiteral("Driver QIBASE do Firebird não disponível");
        return false;
    }
    d.setDatabaseName(textoConexao(p));
    d.setUserName(p.usuario);
    d.setPassword(p.senha);
    QString opcoes;
    if (!p.papel.isEmpty()) opcoes = QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + p.papel;
    // Set even when empty, so a role from an earlier abrir does not stay on the reused connection.
    d.setConnectOptions(opcoes);
    if (!d.open()) {
        QString texto = d.lastError().text();
        // The engine's text for a file already held by another embedded engine gets a plain
        // explanation in front; other errors pass through unchanged.
        if (texto.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive))
            texto = QStringLiteral("O banco de dados já está aberto por outro programa neste computador "
                                   "(motor embutido). Feche o outro programa ou use um servidor Firebird.\n")
                + texto;
        if (erro) *erro = texto;
        return false;
    }
    return true;
}

void FbConexao::fechar()
{
    if (QSqlDatabase::contains(m_nome)) {
        QSqlDatabase d = QSqlDatabase::database(m_nome, false);
        if (d.isOpen()) d.close();
    }
}

bool FbConexao::aberta() const
{
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase FbConexao::db() const
{
    return QSqlDatabase::database(m_nome, false);
}

QString textoStatusFirebird(const ISC_STATUS* status)
{
    QString texto;
    char buf[512];
    const ISC_STATUS* p = status;
    // Each fb_interpret call advances p past one message and returns zero at the end of the
    // vector, so every message becomes one line.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!texto.isEmpty()) texto += QLatin1Char('\n');
        texto += QString::fromLocal8Bit(buf);
    }
    return texto;
}

bool FbConexao::criarBanco(const FbParametros& p, int tamanhoPagina, const QString& charset, QString* erro)
{
    // Doubles embedded single quotes so path, user and password become valid SQL string literals,
    // e.g. a'b becomes 'a''b'.
    auto aspas = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET %5")
                            .arg(aspas(textoConexao(p)), aspas(p.usuario), aspas(p.senha))
                            .arg(tamanhoPagina)
                            .arg(charset);
    const QByteArray texto = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // With both handles zero, executing CREATE DATABASE creates the file and attaches to it,
    // filling db.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, texto.constData(), 3, nullptr)) {
        if (erro) *erro = textoStatusFirebird(status);
        return false;
    }
    // The new database is still attached after creation, so it is detached here.
    isc_detach_database(status, &db);
    return true;
}

bool FbConexao::apagarBanco(const FbParametros& p, QString* erro)
{
    // Database parameter block: user and password.
    QByteArray dpb(1, char(isc_dpb_version1));
    // Each DPB item is a tag, one length byte, then the value, so values are cut to 255 bytes to
    // fit that byte.
    auto acrescenta = [&dpb](char item, const QByteArray& valor) {
        dpb += item;
        dpb += char(qMin<int>(valor.size(), 255));
        dpb += valor.left(255);
    };
    acrescenta(char(isc_dpb_user_name), p.usuario.toUtf8());
    acrescenta(char(isc_dpb_password), p.senha.toUtf8());
    const QByteArray nome = textoConexao(p).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    // Dropping needs an attachment; the || runs the drop only after a successful attach, and
    // status then holds whichever call failed.
    if (isc_attach_database(status, 0, nome.constData(), &db, short(dpb.size()), dpb.constData())
        || isc_drop_database(status, &db)) {
        if (erro) *erro = textoStatusFirebird(status);
        // When the attach worked but the drop failed, the attachment is still open and is
        // detached.
        if (db) isc_detach_database(status, &db);
        return false;
    }
    return true;
}
