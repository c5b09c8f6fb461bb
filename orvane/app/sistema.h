#pragma once

#include <QString>

// Login record of the running program: filled once by a successful login and
// read by every part of the program afterwards.
struct TSys {
    QString Empresa;            // company code chosen at login
    QString Cod_Usuario;        // CAD_USUARIOS.CHAPA
    QString Nivel_Acesso;       // CAD_USUARIOS.NIVEL_DE_ACESSO
    QString Nome_Usuario;       // CAD_USUARIOS.NOME
    QString Cod_Representante;  // CAD_USUARIOS.CODIGO_REPRESENTANTE
    QString Nome_Computador;    // network name of this workstation (15 characters at most)
    QString Sys_Cod_Cliente;    // CAD_SYSTABLE.CODIGO_DO_CLIENTE of this installation
};

// The process-wide login record and the supervisor flag the login sets.
TSys& Sys();
bool& SysSupervisor();

// Order-entry parameters of the logged-in company (its VEN_P_PEDWIN row),
// copied by TDM_Cupom::CarregaParametros. The screens read these values, not
// the table.
struct TParametrosPedido {
    QString CodigoEmpresa;          // CODIGO_EMPRESA
    QString CodigoFormaPagto;       // CODIGO_FORMA_PAGTO
    QString CodigoDestinacao;       // CODIGO_DESTINACAO
    QString DatasVencimentos;       // DATAS_VENCIMENTOS
    QString CalculaComissaoVencto;  // CALCULA_COMISSAO_VENCTO
    QString DescontoUnitario;       // DESCONTO_UNITARIO
    QString Impostos;               // IMPOSTOS
    QString UtilizaAlteracaoPreco;  // UTILIZA_ALTERACAO_PRECO
    QString CodigoTransportadora;   // CODIGO_TRANSPORTADORA
    QString UtilizaGrade;           // UTILIZA_GRADE
    QString InformaDadosSocio;      // INFORMA_DADOS_SOCIO
    QString FormaDeSincronia;       // FORMA_DE_SINCRONIA ("N" or "D")
    QString MantemUltimaConsulta;   // MANTEM_ULTIMA_CONSULTA
    QString UtilizaObsLote;         // UTILIZA_OBS_LOTE

    // "S" when the installation's client code is "0222": the order note is required.
    QString ObservacaoObrigatoria = QStringLiteral("N");
    // More than one row in CAD_REPRESEN; when false, customer lists show only the
    // logged-in representative's customers.
    bool MaisDeUmRepresentante = false;
};

TParametrosPedido& ParametrosPedido();
