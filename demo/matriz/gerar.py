#!/usr/bin/env python3
"""Builds the demo head-office files: one text file per table, in the column
order of the local database script (Dados/DBQUOR.sql), Windows-1252, values
separated by ";", amounts in hundredths, dates dd/mm/yyyy. Then packs them
into a PCTSN package with arj.

    python3 demo/matriz/gerar.py            (from the repository root)

The rows below name their columns; every column not named stays empty.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
RAIZ = os.path.normpath(os.path.join(AQUI, '..', '..'))
SCRIPT = os.path.join(RAIZ, 'orvane', 'resources', 'Dados', 'DBQUOR.sql')
DADOS = os.path.join(AQUI, 'dados')
PACOTE_DIR = os.path.join(AQUI, 'pacote')
PACOTE = 'PCTSN000001.arj'

TABELAS = [
    'CAD_CIDADES', 'CAD_DESTINAT', 'CAD_AREA', 'CAD_ATIVID', 'CAD_CARTOES', 'CAD_CFO', 'CAD_PAISES',
    'CAD_COBRADOR', 'CAD_EMPRESAS', 'CAD_P_DEST', 'CAD_REPRESEN', 'CAD_DESTAUT', 'CAD_DESTINFO',
    'CAD_DESTMSG', 'CAD_DESTOBS', 'CAD_END_COB', 'CAD_FICHACLI', 'CAD_ROTA', 'CAD_TPPAGTO',
    'CAD_USUARIOS', 'CHE_BANCO', 'CHE_CDPESSOA', 'CHE_CHEQUEC', 'CHE_CHEQUEI', 'COR_CCUSTO',
    'EST_CORES', 'EST_FAMILIA', 'EST_ITENS', 'EST_MARCAS', 'EST_TPGRADE', 'EST_TPPAGTO', 'REC_DUPLIC',
    'VEN_CONDPGTO', 'VEN_DESTIN', 'VEN_ESTADOS', 'VEN_P_PEDWIN', 'VEN_TRANSPOR', 'VEN_TABFRETE',
    'VEN_TBPRCAB', 'VEN_TBPRITE', 'VEN_TRDESCTO', 'VEN_PEDIDOC', 'VEN_PEDIDOG', 'VEN_PEDIDOV',
    'EST_ITEN_COR', 'EST_ITEN_COM', 'CAD_SYSTABLE',
]


def colunas_do_script():
    texto = open(SCRIPT, encoding='utf-8').read()
    tabelas = {}
    for m in re.finditer(r'CREATE TABLE (\w+)\s*\((.*?)\n\);', texto, re.S):
        cols = []
        for linha in m.group(2).split('\n'):
            linha = linha.split('--')[0].strip().rstrip(',')
            if not linha or linha.upper().startswith(('CONSTRAINT', 'PRIMARY', 'UNIQUE')):
                continue
            nome, tipo = linha.split()[0].strip('"').upper(), linha.split()[1].upper()
            cols.append((nome, tipo))
        tabelas[m.group(1).upper()] = cols[1:]      # without ID
    return tabelas


def digitos_verificadores_cnpj(base12):
    def dv(nums, pesos):
        s = sum(n * p for n, p in zip(nums, pesos)) % 11
        return 0 if s < 2 else 11 - s
    n = [int(c) for c in base12]
    d1 = dv(n, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    d2 = dv(n + [d1], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    t = base12 + str(d1) + str(d2)
    return f'{t[0:2]}.{t[2:5]}.{t[5:8]}/{t[8:12]}-{t[12:14]}'


def cpf(base9):
    n = [int(c) for c in base9]
    s = sum(v * p for v, p in zip(n, range(10, 1, -1))) % 11
    d1 = 0 if s < 2 else 11 - s
    s = sum(v * p for v, p in zip(n + [d1], range(11, 1, -1))) % 11
    d2 = 0 if s < 2 else 11 - s
    t = base9 + str(d1) + str(d2)
    return f'{t[0:3]}.{t[3:6]}.{t[6:9]}-{t[9:11]}'


def ean13(base12):
    s = sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(base12))
    return base12 + str((10 - s % 10) % 10)


def senha(texto):
    """Password digest of the login: sum of position x character code."""
    return str(sum((i + 1) * ord(c) for i, c in enumerate(texto)))


D = datetime.date

# ---------------------------------------------------------------- companies
EMP1 = dict(CODIGO_DA_EMPRESA='0001', NOME_FANTASIA_EMPRESA='AURORA MODAS', RAZAO_SOCIAL_EMPRESA='AURORA MODAS E CONFECCOES LTDA',
            ENDERECO_EMPRESA='RUA JOSÉ PAULINO, 812', BAIRRO_EMPRESA='BOM RETIRO', CEP_EMPRESA='01120-000',
            CIDADE_EMPRESA='SÃO PAULO', UF_EMPRESA='SP', CGC_EMPRESA=digitos_verificadores_cnpj('123456780001'),
            IE_EMPRESA='110.042.490.114', TELEFONE_EMPRESA='(11) 3331-4500', FAX_EMPRESA='(11) 3331-4501',
            CONTATO_EMPRESA='MARTA', ATIVIDADE='COMERCIO', TIPO_DA_EMPRESA='MATRIZ', PADRAO_DO_SISTEMA='S')
EMP2 = dict(CODIGO_DA_EMPRESA='0002', NOME_FANTASIA_EMPRESA='AURORA CALCADOS', RAZAO_SOCIAL_EMPRESA='AURORA CALCADOS E ACESSORIOS LTDA',
            ENDERECO_EMPRESA='AV. DAS NAÇÕES, 1500', BAIRRO_EMPRESA='DISTRITO INDUSTRIAL', CEP_EMPRESA='14401-360',
            CIDADE_EMPRESA='FRANCA', UF_EMPRESA='SP', CGC_EMPRESA=digitos_verificadores_cnpj('123456780002'),
            IE_EMPRESA='310.154.876.110', TELEFONE_EMPRESA='(16) 3722-9900', CONTATO_EMPRESA='ROBERTO',
            ATIVIDADE='INDUSTRIA', TIPO_DA_EMPRESA='FILIAL', PADRAO_DO_SISTEMA='N')

# ---------------------------------------------------------------- geography
CIDADES = [
    ('SÃO PAULO', 'SP', '3550308', '35'), ('CAMPINAS', 'SP', '3509502', '35'), ('FRANCA', 'SP', '3516200', '35'),
    ('RIBEIRÃO PRETO', 'SP', '3543402', '35'), ('SANTOS', 'SP', '3548500', '35'),
    ('RIO DE JANEIRO', 'RJ', '3304557', '33'), ('BELO HORIZONTE', 'MG', '3106200', '31'),
    ('UBERLÂNDIA', 'MG', '3170206', '31'), ('CURITIBA', 'PR', '4106902', '41'), ('LONDRINA', 'PR', '4113700', '41'),
    ('FLORIANÓPOLIS', 'SC', '4205407', '42'), ('PORTO ALEGRE', 'RS', '4314902', '43'),
    ('GOIÂNIA', 'GO', '5208707', '52'), ('SALVADOR', 'BA', '2927408', '29'),
]
ESTADOS = [  # UF, IBGE code, internal ICMS rate, name
    ('AC', '12', 19.00, 'ACRE'), ('AL', '27', 19.00, 'ALAGOAS'), ('AM', '13', 20.00, 'AMAZONAS'),
    ('AP', '16', 18.00, 'AMAPA'), ('BA', '29', 20.50, 'BAHIA'), ('CE', '23', 20.00, 'CEARA'),
    ('DF', '53', 20.00, 'DISTRITO FEDERAL'), ('ES', '32', 17.00, 'ESPIRITO SANTO'), ('GO', '52', 19.00, 'GOIAS'),
    ('MA', '21', 22.00, 'MARANHAO'), ('MG', '31', 18.00, 'MINAS GERAIS'), ('MS', '50', 17.00, 'MATO GROSSO DO SUL'),
    ('MT', '51', 17.00, 'MATO GROSSO'), ('PA', '15', 19.00, 'PARA'), ('PB', '25', 20.00, 'PARAIBA'),
    ('PE', '26', 20.50, 'PERNAMBUCO'), ('PI', '22', 21.00, 'PIAUI'), ('PR', '41', 19.50, 'PARANA'),
    ('RJ', '33', 22.00, 'RIO DE JANEIRO'), ('RN', '24', 18.00, 'RIO GRANDE DO NORTE'), ('RO', '11', 19.50, 'RONDONIA'),
    ('RR', '14', 20.00, 'RORAIMA'), ('RS', '43', 17.00, 'RIO GRANDE DO SUL'), ('SC', '42', 17.00, 'SANTA CATARINA'),
    ('SE', '28', 19.00, 'SERGIPE'), ('SP', '35', 18.00, 'SAO PAULO'), ('TO', '17', 20.00, 'TOCANTINS'),
]

# ---------------------------------------------------------------- people
REP1 = dict(CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA', RAZAO_SOCIAL_REPRESENT='ANA PAULA FERREIRA REPRESENTACOES',
            ENDERECO_REPRESENT='RUA BARÃO DE JAGUARA, 455', BAIRRO_REPRESENT='CENTRO', CEP_REPRESENT='13015-001',
            CIDADE_REPRESENT='CAMPINAS', UF_REPRESENT='SP', CGC_REPRESENT=digitos_verificadores_cnpj('234567890001'),
            TELEFONE_REPRESENT='(19) 3232-1100', CONTATO_REPRESENT='ANA PAULA', COMISSAO_DO_REPRESENTANTE=5.0,
            ENDERECO_ELETRONICO_REPRE='ana.paula@aurorarep.com.br', PAIS_REPRESENT='BRASIL', INATIVO_REPRESENT='N',
            COD_EMPRESA='0001', TIPO_PESSOA_REPRESENT='JURIDICA', CELULAR_REPRESENT='(19) 99812-3344',
            DATA_CADASTRO_REPRESENT=D(2019, 3, 11))
REP2 = dict(CODIGO_DO_REPRESENTANTE='0002', NOME_FANTASIA_REPRESENT='CARLOS EDUARDO', RAZAO_SOCIAL_REPRESENT='CARLOS EDUARDO LIMA',
            ENDERECO_REPRESENT='RUA XV DE NOVEMBRO, 1200', BAIRRO_REPRESENT='CENTRO', CEP_REPRESENT='80060-000',
            CIDADE_REPRESENT='CURITIBA', UF_REPRESENT='PR', CGC_REPRESENT=cpf('123456789'),
            TELEFONE_REPRESENT='(41) 3324-5566', CONTATO_REPRESENT='CARLOS', COMISSAO_DO_REPRESENTANTE=4.5,
            ENDERECO_ELETRONICO_REPRE='carlos.lima@aurorarep.com.br', PAIS_REPRESENT='BRASIL', INATIVO_REPRESENT='N',
            COD_EMPRESA='0001', TIPO_PESSOA_REPRESENT='FISICA', CELULAR_REPRESENT='(41) 99655-7788',
            DATA_CADASTRO_REPRESENT=D(2021, 8, 2))

USUARIOS = [  # code, name, level, company, counter user, representative, password
    ('0001', 'ADMINISTRADOR', 'S', '', 'S', '0001', 'admin'),
    ('0002', 'MARTA GERENTE', 'E', '0001', 'S', '0001', 'marta1'),
    ('0003', 'ANA PAULA FERREIRA', 'N', '0001', 'S', '0001', '1234'),
    ('0004', 'CARLOS EDUARDO LIMA', 'N', '0001', 'S', '0002', '4321'),
    ('0005', 'JOAO ESTOQUE', 'N', '0002', 'N', '', '1111'),
]

CLIENTES = [
    dict(CODIGO='0001', TIPO='C', NOME_FANTASIA_EMITDEST='BOUTIQUE ESTRELA', RAZAO_SOCIAL='ESTRELA MODAS LTDA ME',
         ENDERECO='RUA DAS FLORES, 120', BAIRRO='CAMBUÍ', CEP='13025-170', CIDADE='CAMPINAS', UF='SP',
         CGC=digitos_verificadores_cnpj('451234560001'), IE='244.512.377.118', TELEFONE='(19) 3254-7788',
         CONTATO='PATRICIA', CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA',
         CODIGO_ATIVIDADE='0001', DESCRICAO_ATIVIDADE='VAREJO VESTUARIO', CODIGO_DA_TRANSPORTADORA='0001',
         NOME_FANTASIA_TRANSPORT='RAPIDO PAULISTA', SITUACAO_DO_CLIENTE='BOM', CODIGO_DA_AREA='01',
         DESCRICAO_DA_AREA='INTERIOR SP', TIPO_ASSISTENCIA='CONTRATUAL', TIPO_PESSOA='JURIDICA', CONSUMIDOR_FINAL='N',
         KM_FRETE=95, ENDERECO_ELETRONICO='compras@boutiqueestrela.com.br', DATA_CADASTRO=D(2020, 5, 14),
         CODIGO_DO_COBRADOR='01', DESCRICAO_DO_COBRADOR='BANCO DO BRASIL', INATIVO='N', PAIS='BRASIL',
         CODIGO_DA_ROTA='0001', DESCRICAO_DA_ROTA='CAMPINAS E REGIAO', REGIME_TRIBUTARIO='SIMPLES NACIONAL',
         TAXA_DESCONTO_PERMITIDO=5.0, CELULAR='(19) 98111-2233'),
    dict(CODIGO='0002', TIPO='C', NOME_FANTASIA_EMITDEST='MAGAZINE VITORIA', RAZAO_SOCIAL='VITORIA COMERCIO DE ROUPAS EIRELI',
         ENDERECO='AV. FRANCISCO JUNQUEIRA, 2100', BAIRRO='JARDIM SUMARÉ', CEP='14025-000', CIDADE='RIBEIRÃO PRETO', UF='SP',
         CGC=digitos_verificadores_cnpj('567812340001'), IE='582.144.903.110', TELEFONE='(16) 3623-4400',
         CONTATO='VITORIA', CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA',
         CODIGO_ATIVIDADE='0001', DESCRICAO_ATIVIDADE='VAREJO VESTUARIO', CODIGO_DA_TRANSPORTADORA='0001',
         NOME_FANTASIA_TRANSPORT='RAPIDO PAULISTA', SITUACAO_DO_CLIENTE='REGULAR', CODIGO_DA_AREA='01',
         DESCRICAO_DA_AREA='INTERIOR SP', TIPO_ASSISTENCIA='EVENTUAL', TIPO_PESSOA='JURIDICA', CONSUMIDOR_FINAL='N',
         KM_FRETE=320, ENDERECO_ELETRONICO='financeiro@magazinevitoria.com.br', DATA_CADASTRO=D(2018, 11, 3),
         CODIGO_DO_COBRADOR='02', DESCRICAO_DO_COBRADOR='CARTEIRA', INATIVO='N', PAIS='BRASIL',
         CODIGO_DA_ROTA='0001', DESCRICAO_DA_ROTA='CAMPINAS E REGIAO', REGIME_TRIBUTARIO='OUTROS',
         TAXA_DESCONTO_PERMITIDO=3.0),
    dict(CODIGO='0003', TIPO='C', NOME_FANTASIA_EMITDEST='MARIA JOSÉ', RAZAO_SOCIAL='MARIA JOSE DOS SANTOS',
         ENDERECO='RUA AUGUSTA, 1500 AP 42', BAIRRO='CONSOLAÇÃO', CEP='01304-001', CIDADE='SÃO PAULO', UF='SP',
         CGC=cpf('987654321'), IE='ISENTO', TELEFONE='(11) 3285-1122', CONTATO='MARIA JOSE',
         CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA', SITUACAO_DO_CLIENTE='BOM',
         CODIGO_DA_AREA='02', DESCRICAO_DA_AREA='CAPITAL SP', TIPO_ASSISTENCIA='EVENTUAL', TIPO_PESSOA='FISICA',
         CONSUMIDOR_FINAL='S', DATA_CADASTRO=D(2022, 2, 21), INATIVO='N', PAIS='BRASIL', REGIME_TRIBUTARIO='OUTROS',
         CELULAR='(11) 97654-3210'),
    dict(CODIGO='0004', TIPO='C', NOME_FANTASIA_EMITDEST='CASA DO JEANS', RAZAO_SOCIAL='CASA DO JEANS CURITIBA LTDA',
         ENDERECO='RUA MARECHAL DEODORO, 630', BAIRRO='CENTRO', CEP='80010-010', CIDADE='CURITIBA', UF='PR',
         CGC=digitos_verificadores_cnpj('678901230001'), IE='90512345-67', TELEFONE='(41) 3222-9090',
         CONTATO='JORGE', CODIGO_DO_REPRESENTANTE='0002', NOME_FANTASIA_REPRESENT='CARLOS EDUARDO',
         CODIGO_ATIVIDADE='0002', DESCRICAO_ATIVIDADE='ATACADO VESTUARIO', CODIGO_DA_TRANSPORTADORA='0002',
         NOME_FANTASIA_TRANSPORT='SUL CARGAS', SITUACAO_DO_CLIENTE='BOM', CODIGO_DA_AREA='03', DESCRICAO_DA_AREA='SUL',
         TIPO_ASSISTENCIA='CONTRATUAL', TIPO_PESSOA='JURIDICA', CONSUMIDOR_FINAL='N', KM_FRETE=410,
         ENDERECO_ELETRONICO='compras@casadojeans.com.br', DATA_CADASTRO=D(2021, 9, 30), CODIGO_DO_COBRADOR='01',
         DESCRICAO_DO_COBRADOR='BANCO DO BRASIL', INATIVO='N', PAIS='BRASIL', CODIGO_DA_ROTA='0002',
         DESCRICAO_DA_ROTA='PARANA E SC', REGIME_TRIBUTARIO='SIMPLES NACIONAL'),
    dict(CODIGO='0005', TIPO='C', NOME_FANTASIA_EMITDEST='FLOR DE LIS', RAZAO_SOCIAL='FLOR DE LIS MODA FEMININA LTDA',
         ENDERECO='RUA FELIPE SCHMIDT, 390', BAIRRO='CENTRO', CEP='88010-001', CIDADE='FLORIANÓPOLIS', UF='SC',
         CGC=digitos_verificadores_cnpj('789012340001'), IE='255.123.456', TELEFONE='(48) 3224-6677',
         CONTATO='LIS', CODIGO_DO_REPRESENTANTE='0002', NOME_FANTASIA_REPRESENT='CARLOS EDUARDO',
         CODIGO_ATIVIDADE='0001', DESCRICAO_ATIVIDADE='VAREJO VESTUARIO', CODIGO_DA_TRANSPORTADORA='0002',
         NOME_FANTASIA_TRANSPORT='SUL CARGAS', SITUACAO_DO_CLIENTE='BOM', CODIGO_DA_AREA='03', DESCRICAO_DA_AREA='SUL',
         TIPO_ASSISTENCIA='EVENTUAL', TIPO_PESSOA='JURIDICA', CONSUMIDOR_FINAL='N', KM_FRETE=720,
         DATA_CADASTRO=D(2023, 4, 12), INATIVO='N', PAIS='BRASIL', CODIGO_DA_ROTA='0002',
         DESCRICAO_DA_ROTA='PARANA E SC', REGIME_TRIBUTARIO='SIMPLES NACIONAL'),
    dict(CODIGO='0006', TIPO='C', NOME_FANTASIA_EMITDEST='LOJAS PRIMAVERA', RAZAO_SOCIAL='PRIMAVERA VESTUARIO LTDA',
         ENDERECO='AV. AFONSO PENA, 3000', BAIRRO='FUNCIONARIOS', CEP='30130-009', CIDADE='BELO HORIZONTE', UF='MG',
         CGC=digitos_verificadores_cnpj('890123450001'), IE='062.123456.00-12', TELEFONE='(31) 3281-5050',
         CONTATO='RENATA', CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA',
         SITUACAO_DO_CLIENTE='PESSIMO', CODIGO_DA_AREA='04', DESCRICAO_DA_AREA='MINAS GERAIS',
         TIPO_ASSISTENCIA='EVENTUAL', TIPO_PESSOA='JURIDICA', CONSUMIDOR_FINAL='N', DATA_CADASTRO=D(2017, 7, 7),
         INATIVO='S', PAIS='BRASIL', REGIME_TRIBUTARIO='OUTROS'),
]

# ---------------------------------------------------------------- items
GRADES = [
    ('1', 'CONFECCAO P-GG', ['PP', 'P', 'M', 'G', 'GG']),
    ('2', 'JEANS 36-46', ['36', '38', '40', '42', '44', '46']),
    ('3', 'CALCADOS 34-40', ['34', '35', '36', '37', '38', '39', '40']),
    ('U', 'TAMANHO UNICO', ['UN']),
]
CORES = [('0001', 'PRETO', 'PRT'), ('0002', 'BRANCO', 'BRC'), ('0003', 'AZUL MARINHO', 'AZM'),
         ('0004', 'VERMELHO', 'VRM'), ('0005', 'JEANS CLARO', 'JCL'), ('0006', 'CARAMELO', 'CRM')]
FAMILIAS = [('001', 'CAMISETAS'), ('002', 'CALCAS'), ('003', 'VESTIDOS'), ('004', 'CALCADOS'), ('005', 'ACESSORIOS')]
MARCAS = [('001', 'AURORA', '0001'), ('002', 'AURORA JEANS', '0001'), ('003', 'PASSO FIRME', '0002')]

ITENS = [  # code, description, reference, family, brand, grid, NCM, price retail, colours
    ('0000001001', 'CAMISETA BASICA ALGODAO', 'CB-1001', '001', '001', '1', '61091000', 39.90, ['0001', '0002', '0003']),
    ('0000001002', 'CAMISETA GOLA V ESTAMPADA', 'CV-1002', '001', '001', '1', '61091000', 49.90, ['0002', '0004']),
    ('0000002001', 'CALCA JEANS SKINNY', 'CJ-2001', '002', '002', '2', '62034200', 149.90, ['0005', '0003']),
    ('0000002002', 'CALCA SARJA RETA', 'CS-2002', '002', '002', '2', '62034300', 129.90, ['0001', '0006']),
    ('0000003001', 'VESTIDO MIDI VISCOSE', 'VM-3001', '003', '001', '1', '62044400', 189.90, ['0001', '0004']),
    ('0000004001', 'SAPATILHA COURO', 'SC-4001', '004', '003', '3', '64039990', 119.90, ['0001', '0006']),
    ('0000005001', 'CINTO COURO LEGITIMO', 'CC-5001', '005', '003', 'U', '42033000', 59.90, ['0001', '0006']),
]


def itens():
    linhas = []
    for n, (cod, desc, ref, fam, marca, grade, ncm, _p, _cores) in enumerate(ITENS):
        linhas.append(dict(
            CODIGO_DO_ITEM=cod, DESCRICAO_DO_ITEM=desc, DESCRICAO_COMPLEMENTAR=desc + ' - COLECAO 2024',
            REFERENCIA=ref, UNIDADE_ENTRADA='PC', FATOR_DE_CONVERSAO=1.0, UNIDADE_INTERNA='PC',
            UNIDADE_EMBALAGEM='CX', FATOR_CONVERSAO_EMBALAGEM=12.0, UNIDADE_FISCAL='PC', TIPO_DO_ITEM='P',
            DESCRICAO_TIPO_DO_ITEM='PRODUTO ACABADO', CODIGO_DA_FAMILIA=fam,
            DESCRICAO_DA_FAMILIA=dict(FAMILIAS)[fam], CODIGO_DA_MARCA=marca,
            DESCRICAO_DA_MARCA={m[0]: m[1] for m in MARCAS}[marca], CODIGO_DA_GRADE=grade, NCM=ncm,
            TIPO_CODIGO_BARRAS='EAN13', CODIGO_DE_BARRAS=ean13('789123400%03d' % (n + 1)), VOLUMES=1.0,
            PESO_LIQUIDO=0.35, PESO_EMBALAGEM=0.40, TIPO_TRIBUTACAO='000', CSOSN='102', PAIS='BRASIL',
            TRIBUTACAO_DE_ICMS='T', ALIQUOTA_DE_ICMS=18.0, IPI_CST='99', TRIBUTACAO_DE_IPI='N',
            ALIQUOTA_DE_IPI=0.0, PIS_CST='01', PIS_ALIQUOTA=0.65, COFINS_CST='01', COFINS_ALIQUOTA=3.0,
            COMISSAO_DO_ITEM=5.0, TIPO_CODIFICACAO='N', DATA_CADASTRO=D(2024, 1, 15), INATIVO='N'))
    return linhas


def itens_cor():
    linhas = []
    for cod, _d, _r, _f, _m, grade, _n, _p, cores in ITENS:
        tamanhos = [g[2] for g in GRADES if g[0] == grade][0]
        for seq, cor in enumerate(cores, 1):
            linha = dict(CODIGO_DO_ITEM=cod, CODIGO_DA_COR_TECIDO=cor,
                         DESCRICAO_DA_COR_TECIDO={c[0]: c[1] for c in CORES}[cor], SEQUENCIA_DA_COR_TECIDO='%03d' % seq)
            for i in range(12):
                linha['STATUS_GRADE%d' % (i + 1)] = 'I' if i < len(tamanhos) else 'E'
            linhas.append(linha)
    return linhas


def tabelas_de_preco():
    linhas = []
    for tabela, fator, reajuste in (('001', 1.0, D(2024, 3, 1)), ('002', 0.85, D(2024, 3, 1)), ('003', 0.75, D(2023, 11, 20))):
        for cod, desc, _r, _f, _m, _g, _n, preco, _c in ITENS:
            linhas.append(dict(CODIGO_DA_TABELA=tabela, CODIGO_DO_ITEM=cod, TIPO_DO_ITEM='P', DESCRICAO_DO_ITEM=desc,
                               UNIDADE_FISCAL='PC', PRECO_UNITARIO=round(preco * fator, 2),
                               DATA_ULTIMO_REAJUSTE=reajuste, TAXA_ULTIMO_REAJUSTE=4.5,
                               EM_PROMOCAO='S' if tabela == '003' else 'N'))
    return linhas


def grades():
    linhas = []
    for cod, desc, tamanhos in GRADES:
        linha = dict(CODIGO_DA_GRADE=cod, DESCRICAO_DA_GRADE=desc)
        for i, t in enumerate(tamanhos):
            linha['CODIGO_ITEM%d' % (i + 1)] = '%02d' % (i + 1)
            linha['TITULO_GRADE%d' % (i + 1)] = t
        linhas.append(linha)
    return linhas


def parametros(empresa, grade):
    return dict(CODIGO_EMPRESA=empresa, SCRIPT_IMPRESSAO='PD_0266', CODIGO_DESTINACAO='001', DATAS_VENCIMENTOS='C',
                COR_TECIDO='S', TAMANHO='S', DESCONTO_UNITARIO='S', VOLUMES='N', SUBSTITUICAO_ICMS='N', IMPOSTOS='S',
                TABELA_PRECO='001', CODIGO_TRANSPORTADORA='0001', COMISSAO_ITEM='N', UTILIZA_COMISSAO_MARCA='N',
                UTILIZA_COND_PAGTO_ITEM='N', UTILIZA_TABELA_PRECO_ITEM='N', UTILIZA_EMPRESA_ATEND='N',
                CALCULA_COMISSAO_VENCTO='S', UTILIZA_VISITA='N', UTILIZA_ATENDENTE='N', UTILIZA_TABPRECO_CLIENTE='N',
                PEGA_PRECO_TABELA_CPAGTO='N', UTILIZA_ALTERACAO_PRECO='S', UTILIZA_TABPRECO_REPRES='N',
                UTILIZA_CALCULO_IMPOSTOS='S', CODIGO_FORMA_PAGTO='BO', UTILIZA_BLOQUEIO_DESCTO='S',
                TIPO_BLOQUEIO_DESCTO='P', TAXA_BLOQUEIO_DESCTO=10.0, UTILIZA_BLOQUEIO_DESCTOUN='N',
                SCRIPT_IMPRESSAOG='PD_0266G', UTILIZA_GRADE=grade, INFORMA_DADOS_SOCIO='N', FORMA_DE_SINCRONIA='N',
                MANTEM_ULTIMA_CONSULTA='S', UTILIZA_OBS_LOTE='N')


def destinacoes():
    base = dict(MENSAGEM_DE_ICMS='', GERA_DUPLICATA='S', EMITE_DUPLICATA='S', ATUALIZA_ESTOQUE='S',
                TIPO_MOVIMENTO_ESTOQUE='S', TRIBUTACAO_DE_ICMS='T', TRIBUTACAO_DE_IPI='N', TRIBUTACAO_DE_ISSQN='N',
                TRIBUTACAO_DE_INSS='N', TRIBUTACAO_DE_IR='N', ICMS_ALIQUOTA_DO_ESTADO='S', ALIQUOTA_DE_ICMS=18.0,
                ATUALIZA_PEDIDOS='S', CONTA_CAIXA_PADRAO='0001', SEM_REDUCAO_BCICMS='N', CALCULA_SUBSTITUICAO='N',
                UTILIZA_BALCAO='S')
    return [
        dict(base, CODIGO_DA_DESTINACAO='001', DESCRICAO_DA_DESTINACAO='VENDA DE MERCADORIA', CFO='5102'),
        dict(base, CODIGO_DA_DESTINACAO='002', DESCRICAO_DA_DESTINACAO='VENDA FORA DO ESTADO', CFO='6102',
             ICMS_ALIQUOTA_DO_ESTADO='N', ALIQUOTA_DE_ICMS=12.0),
        dict(base, CODIGO_DA_DESTINACAO='003', DESCRICAO_DA_DESTINACAO='VENDA/TROCA', CFO='5102'),
        dict(base, CODIGO_DA_DESTINACAO='004', DESCRICAO_DA_DESTINACAO='ORCAMENTO', CFO='5102', GERA_DUPLICATA='N',
             EMITE_DUPLICATA='N', ATUALIZA_ESTOQUE='N'),
        dict(base, CODIGO_DA_DESTINACAO='005', DESCRICAO_DA_DESTINACAO='REMESSA EM CONSIGNACAO', CFO='5917',
             GERA_DUPLICATA='N', EMITE_DUPLICATA='N'),
        dict(base, CODIGO_DA_DESTINACAO='006', DESCRICAO_DA_DESTINACAO='DEVOLUCAO DE VENDA', CFO='1202',
             GERA_DUPLICATA='N', EMITE_DUPLICATA='N', TIPO_MOVIMENTO_ESTOQUE='E'),
        dict(base, CODIGO_DA_DESTINACAO='009', DESCRICAO_DA_DESTINACAO='BONIFICACAO', CFO='5910', UTILIZA_BALCAO='N'),
    ]


def transportadoras():
    return [
        dict(CODIGO_DA_TRANSPORTADORA='0001', NOME_FANTASIA_TRANSPORT='RAPIDO PAULISTA',
             RAZAO_SOCIAL_TRANSPORT='RAPIDO PAULISTA TRANSPORTES LTDA', ENDERECO_TRANSPORT='RUA DO GASÔMETRO, 300',
             BAIRRO_TRANSPORT='BRAS', CEP_TRANSPORT='03004-000', CIDADE_TRANSPORT='SÃO PAULO', UF_TRANSPORT='SP',
             CGC_TRANSPORT=digitos_verificadores_cnpj('112233440001'), IE_TRANSPORT='114.556.778.119',
             TELEFONE_TRANSPORT='(11) 2692-3000', CONTATO_TRANSPORT='EDSON', CODIGO_DO_VEICULO='001',
             PLACA_DO_VEICULO='FHK3B21', UF_VEICULO='SP', FRETE_POR_CONTA='1', PAIS_TRANSPORT='BRASIL',
             TIPO_PESSOA_TRANSPORT='JURIDICA', INATIVO_TRANSPORT='N', RNTC_VEICULO='012345678'),
        dict(CODIGO_DA_TRANSPORTADORA='0002', NOME_FANTASIA_TRANSPORT='SUL CARGAS',
             RAZAO_SOCIAL_TRANSPORT='SUL CARGAS E ENCOMENDAS LTDA', ENDERECO_TRANSPORT='BR-116, KM 98',
             BAIRRO_TRANSPORT='CIC', CEP_TRANSPORT='81270-010', CIDADE_TRANSPORT='CURITIBA', UF_TRANSPORT='PR',
             CGC_TRANSPORT=digitos_verificadores_cnpj('223344550001'), IE_TRANSPORT='10123456-78',
             TELEFONE_TRANSPORT='(41) 3346-1000', CONTATO_TRANSPORT='MARCIA', CODIGO_DO_VEICULO='002',
             PLACA_DO_VEICULO='BEE4R22', UF_VEICULO='PR', FRETE_POR_CONTA='2', PAIS_TRANSPORT='BRASIL',
             TIPO_PESSOA_TRANSPORT='JURIDICA', INATIVO_TRANSPORT='N'),
    ]


def recebiveis():
    r = []
    titulos = [  # launch, customer, document, issue, due, value, balance
        ('000101', '0001', '004512', D(2024, 2, 10), D(2024, 3, 11), 1250.00, 0.00),
        ('000102', '0001', '004512', D(2024, 2, 10), D(2024, 4, 10), 1250.00, 1250.00),
        ('000103', '0002', '004530', D(2024, 1, 20), D(2024, 2, 19), 3480.50, 3480.50),
        ('000104', '0004', '004601', D(2024, 3, 5), D(2024, 5, 4), 2299.00, 2299.00),
        ('000105', '0006', '003990', D(2023, 6, 1), D(2023, 7, 1), 890.00, 890.00),
    ]
    clientes = {c['CODIGO']: c for c in CLIENTES}
    for lanc, cli, doc, emis, venc, valor, saldo in titulos:
        c = clientes[cli]
        r.append(dict(NUMERO_DO_LANCAMENTO=lanc, CODIGO_DA_EMPRESA='0001', NOME_FANTASIA_EMPRESA='AURORA MODAS',
                      CODIGO_DO_DOCUMENTO='0001', TIPO_DO_DOCUMENTO='DM', SERIE_DO_DOCUMENTO='1',
                      NUMERO_DO_DOCUMENTO=doc, TIPO_DO_LANCAMENTO='R', DESCRICAO_DO_LANCAMENTO='DUPLICATA',
                      TIPO='C', CODIGO_DO_DESTINATARIO=cli, NOME_FANTASIA_EMITDEST=c['NOME_FANTASIA_EMITDEST'],
                      DATA_DE_EMISSAO=emis, DATA_DE_VENCIMENTO=venc, DATA_A_RECEBER=venc, VALOR_DO_DOCUMENTO=valor,
                      SALDO_DO_DOCUMENTO=saldo, MULTA=2.0, TAXA_DE_JUROS=1.0, TIPO_TAXA_DE_JUROS='M',
                      NDIAS_TAXA_DE_JUROS=30, TIPO_DO_PAGAMENTO='BO', DESCRICAO_TIPO_PAGAMENTO='BOLETO',
                      CODIGO_DO_REPRESENTANTE=c['CODIGO_DO_REPRESENTANTE'],
                      NOME_FANTASIA_REPRESENT=c['NOME_FANTASIA_REPRESENT'], SITUACAO='A' if saldo else 'P',
                      RAZAO_SOCIAL=c['RAZAO_SOCIAL'], DATA_INCLUSAO=emis, HORA_INCLUSAO='09:30', SISTEMA_GERADOR='VE'))
    return r


def pedidos():
    """Two orders the head office already invoiced, sent back for the history."""
    c = CLIENTES[0]
    cab = dict(CODIGO_DA_EMPRESA='0001', NOME_FANTASIA_EMPRESA='AURORA MODAS', TIPO='C',
               CODIGO=c['CODIGO'], NOME_FANTASIA_EMITDEST=c['NOME_FANTASIA_EMITDEST'], TIPO_PESSOA='JURIDICA',
               CONSUMIDOR_FINAL='N', RAZAO_SOCIAL=c['RAZAO_SOCIAL'], ENDERECO=c['ENDERECO'], BAIRRO=c['BAIRRO'],
               CEP=c['CEP'], CIDADE=c['CIDADE'], UF=c['UF'], CGC=c['CGC'], IE=c['IE'], TELEFONE=c['TELEFONE'],
               SITUACAO_DO_CLIENTE='BOM', ENDERECO_DE_ENTREGA='O MESMO', ENDERECO_DE_COBRANCA='O MESMO',
               CODIGO_DO_REPRESENTANTE='0001', NOME_FANTASIA_REPRESENT='ANA PAULA', COMISSAO_DO_REPRESENTANTE=5.0,
               CODIGO_DA_DESTINACAO='001', DESCRICAO_DA_DESTINACAO='VENDA DE MERCADORIA', CFO='5102',
               CODIGO_DA_TABELA='001', CONDICAO_DE_PAGAMENTO='03', DESCRICAO_CONDPAGTO='30/60 DIAS',
               NUMERO_DE_PARCELAS=2, TIPO_DE_PAGAMENTO='P', COMPOSICAO_DE_DIAS='30/60', FORMA_DE_PAGAMENTO='BO',
               CODIGO_DA_TRANSPORTADORA='0001', NOME_FANTASIA_TRANSPORT='RAPIDO PAULISTA', FRETE_POR_CONTA='1',
               SITUACAO_DO_PEDIDO='FATURADO', SISTEMA_GERADOR='BA')
    c1 = dict(cab, NUMERO_DO_PEDIDO='900001', DATA_DE_EMISSAO=D(2024, 2, 8), DATA_DE_ENTREGA=D(2024, 2, 10),
              DATA_INCLUSAO=D(2024, 2, 8), HORA_INCLUSAO='14:20', VALOR_MERCADORIA=2500.00,
              VALOR_MERCADORIA_LIQUIDO=2500.00, VALOR_NOTA_FISCAL=2500.00, VALOR_BCICMS=2500.00, VALOR_ICMS=450.00)
    c2 = dict(cab, NUMERO_DO_PEDIDO='900002', DATA_DE_EMISSAO=D(2024, 3, 18), DATA_DE_ENTREGA=D(2024, 3, 25),
              DATA_INCLUSAO=D(2024, 3, 18), HORA_INCLUSAO='10:05', VALOR_MERCADORIA=1498.80, TAXA_DE_DESCONTO=5.0,
              VALOR_DO_DESCONTO=74.94, VALOR_MERCADORIA_LIQUIDO=1423.86, VALOR_NOTA_FISCAL=1423.86,
              VALOR_BCICMS=1423.86, VALOR_ICMS=256.29)
    item = dict(TIPO_DO_ITEM='P', UNIDADE_FISCAL='PC', TRIBUTACAO_DE_ICMS='T', ALIQUOTA_DE_ICMS=18.0,
                TRIBUTACAO_DE_IPI='N', CODIGO_DA_TABELA='001', CFO='5102', CSOSN='102', IPI_CST='99')
    g = [
        dict(item, NUMERO_DO_PEDIDO='900001', ITEM_DO_PEDIDO=1, CODIGO_DO_ITEM='0000002001', REFERENCIA='CJ-2001',
             DESCRICAO_DO_ITEM='CALCA JEANS SKINNY', CODIGO_DA_COR_TECIDO='0005', DESCRICAO_DA_COR_TECIDO='JEANS CLARO',
             CODIGO_DA_GRADE='2', QTD1=2, QTD2=4, QTD3=4, QTD4=2, QUANTIDADE=12.0, PRECO_UNITARIO=149.90,
             PRECO_TOTAL=1798.80, PRECO_UNITARIO_TABELA=149.90, VALOR_DO_ICMS=323.78, NBM='62034200'),
        dict(item, NUMERO_DO_PEDIDO='900001', ITEM_DO_PEDIDO=2, CODIGO_DO_ITEM='0000001001', REFERENCIA='CB-1001',
             DESCRICAO_DO_ITEM='CAMISETA BASICA ALGODAO', CODIGO_DA_COR_TECIDO='0001', DESCRICAO_DA_COR_TECIDO='PRETO',
             CODIGO_DA_GRADE='1', QTD2=6, QTD3=6, QTD4=6, QUANTIDADE=18.0, PRECO_UNITARIO=38.96,
             PRECO_TOTAL=701.20, PRECO_UNITARIO_TABELA=39.90, NBM='61091000'),
        dict(item, NUMERO_DO_PEDIDO='900002', ITEM_DO_PEDIDO=1, CODIGO_DO_ITEM='0000003001', REFERENCIA='VM-3001',
             DESCRICAO_DO_ITEM='VESTIDO MIDI VISCOSE', CODIGO_DA_COR_TECIDO='0004', DESCRICAO_DA_COR_TECIDO='VERMELHO',
             CODIGO_DA_GRADE='1', QTD2=2, QTD3=3, QTD4=2, QUANTIDADE=7.0, PRECO_UNITARIO=189.90,
             PRECO_TOTAL=1329.30, PRECO_UNITARIO_TABELA=189.90, NBM='62044400'),
        dict(item, NUMERO_DO_PEDIDO='900002', ITEM_DO_PEDIDO=2, CODIGO_DO_ITEM='0000005001', REFERENCIA='CC-5001',
             DESCRICAO_DO_ITEM='CINTO COURO LEGITIMO', CODIGO_DA_COR_TECIDO='0006', DESCRICAO_DA_COR_TECIDO='CARAMELO',
             CODIGO_DA_GRADE='U', QTD1=3, QUANTIDADE=3.0, PRECO_UNITARIO=56.50, PRECO_TOTAL=169.50,
             PRECO_UNITARIO_TABELA=59.90, NBM='42033000'),
    ]
    v = [
        dict(NUMERO_DO_PEDIDO='900001', SEQUENCIA='01', NUMERO_DE_DIAS=30, DATA=D(2024, 3, 11), VALOR=1250.00,
             FORMA_DE_PAGAMENTO='BO', VALOR_DA_COMISSAO=62.50),
        dict(NUMERO_DO_PEDIDO='900001', SEQUENCIA='02', NUMERO_DE_DIAS=60, DATA=D(2024, 4, 10), VALOR=1250.00,
             FORMA_DE_PAGAMENTO='BO', VALOR_DA_COMISSAO=62.50),
        dict(NUMERO_DO_PEDIDO='900002', SEQUENCIA='01', NUMERO_DE_DIAS=30, DATA=D(2024, 4, 17), VALOR=711.93,
             FORMA_DE_PAGAMENTO='BO', VALOR_DA_COMISSAO=35.60),
        dict(NUMERO_DO_PEDIDO='900002', SEQUENCIA='02', NUMERO_DE_DIAS=60, DATA=D(2024, 5, 17), VALOR=711.93,
             FORMA_DE_PAGAMENTO='BO', VALOR_DA_COMISSAO=35.59),
    ]
    return [c1, c2], g, v


def dados():
    pc, pg, pv = pedidos()
    cli = {c['CODIGO']: c for c in CLIENTES}
    return {
        'CAD_CIDADES': [dict(CIDADE=c, UF=uf, CODIGO_CIDADE=ibge, CODIGO_UF=cuf, PAIS='BRASIL', CODIGO_PAIS='1058')
                        for c, uf, ibge, cuf in CIDADES],
        'CAD_DESTINAT': CLIENTES,
        'CAD_AREA': [dict(CODIGO_DA_AREA=a, DESCRICAO_DA_AREA=d) for a, d in
                     (('01', 'INTERIOR SP'), ('02', 'CAPITAL SP'), ('03', 'SUL'), ('04', 'MINAS GERAIS'))],
        'CAD_ATIVID': [dict(CODIGO_ATIVIDADE=a, DESCRICAO_ATIVIDADE=d) for a, d in
                       (('0001', 'VAREJO VESTUARIO'), ('0002', 'ATACADO VESTUARIO'), ('0003', 'CALCADOS'))],
        'CAD_CARTOES': [dict(NOME_DO_CARTAO=n) for n in ('VISA', 'MASTERCARD', 'ELO', 'AMERICAN EXPRESS', 'HIPERCARD')],
        'CAD_CFO': [dict(CODIGO_FISCAL_DE_OPERACAO=c) for c in ('5102', '6102', '5917', '5910', '1202')],
        'CAD_PAISES': [dict(PAIS='BRASIL', CODIGO_PAIS='1058'), dict(PAIS='ARGENTINA', CODIGO_PAIS='0639'),
                       dict(PAIS='PARAGUAI', CODIGO_PAIS='5860'), dict(PAIS='URUGUAI', CODIGO_PAIS='8451')],
        'CAD_COBRADOR': [dict(CODIGO_DO_COBRADOR='01', DESCRICAO_DO_COBRADOR='BANCO DO BRASIL'),
                         dict(CODIGO_DO_COBRADOR='02', DESCRICAO_DO_COBRADOR='CARTEIRA')],
        'CAD_EMPRESAS': [EMP1, EMP2],
        'CAD_P_DEST': [dict(CLIENTE_INICIAL='0001', CLIENTE_FINAL='9999', REUTILIZA_COD='N', UTILIZA_CGC_CLIENTE='S')],
        'CAD_REPRESEN': [REP1, REP2],
        'CAD_DESTAUT': [dict(CODIGO='0001', SEQUENCIA=1, NOME='PATRICIA ALVES', ENDERECO='RUA DAS FLORES, 120',
                             CGC_CPF=cpf('111444777'), TELEFONE='(19) 98111-2233', DATA_DA_AUTORIZACAO=D(2020, 5, 14)),
                        dict(CODIGO='0001', SEQUENCIA=2, NOME='JOÃO ALVES', CGC_CPF=cpf('222555888'),
                             DATA_DA_AUTORIZACAO=D(2022, 8, 1))],
        'CAD_DESTINFO': [dict(CODIGO='0001', REFERENCIA_COMERCIAL1='TECIDOS SANTA CLARA (19) 3231-0000',
                              REFERENCIA_COMERCIAL2='MALHARIA CAMPINEIRA (19) 3272-1111',
                              REFERENCIA_COMERCIAL3='AVIAMENTOS ESTRELA (19) 3233-2222',
                              REFERENCIA_BANCARIA='BANCO DO BRASIL AG 3005', SPC='N', CONSULTA_SPC=D(2024, 1, 10),
                              PAI_SOCIO='PATRICIA ALVES', CGC_CPF_PAI_SOCIO=cpf('111444777'),
                              RENDA_FATURAMENTO=85000.0),
                         dict(CODIGO='0003', LOCAL_TRABALHO='HOSPITAL DAS CLINICAS', TEMPO_TRABALHO='8 ANOS',
                              DATA_DE_NASCIMENTO=D(1978, 10, 5), RENDA_FATURAMENTO=7200.0)],
        'CAD_DESTMSG': [dict(CODIGO='0002', OBSERVACOES='CLIENTE COM TITULO VENCIDO; CONSULTAR FINANCEIRO ANTES DE FATURAR.'),
                        dict(CODIGO='0006', OBSERVACOES='CLIENTE INATIVO - NAO VENDER.')],
        'CAD_DESTOBS': [dict(CODIGO='0001', OBSERVACOES='ENTREGAR SOMENTE EM HORARIO COMERCIAL.'),
                        dict(CODIGO='0004', OBSERVACOES='PREFERE PEDIDOS FECHADOS POR GRADE "COMPLETA".')],
        'CAD_END_COB': [dict(CODIGO='0001', ENDERECO_DE_ENTREGA='RUA DAS FLORES, 120 - FUNDOS', BAIRRO_DE_ENTREGA='CAMBUÍ',
                             CIDADE_DE_ENTREGA='CAMPINAS', UF_DE_ENTREGA='SP', CEP_DE_ENTREGA='13025-170',
                             ENDERECO_DE_COBRANCA='CAIXA POSTAL 1234', BAIRRO_DE_COBRANCA='CENTRO',
                             CIDADE_DE_COBRANCA='CAMPINAS', UF_DE_COBRANCA='SP', CEP_DE_COBRANCA='13010-970'),
                        dict(CODIGO='0004', ENDERECO_DE_ENTREGA='RUA TIBAGI, 45 - DEPOSITO', BAIRRO_DE_ENTREGA='CENTRO',
                             CIDADE_DE_ENTREGA='CURITIBA', UF_DE_ENTREGA='PR', CEP_DE_ENTREGA='80060-110')],
        'CAD_FICHACLI': [dict(CODIGO='0001', LIMITE_DE_CREDITO=15000.0, DATA_DA_PRIMEIRA_COMPRA=D(2020, 5, 20),
                              VALOR_DA_PRIMEIRA_COMPRA=1890.0, DATA_DA_ULTIMA_COMPRA=D(2024, 3, 18),
                              VALOR_DA_ULTIMA_COMPRA=1423.86, MAIOR_FATURA=6200.0, DATA_DA_MAIOR_FATURA=D(2023, 10, 2),
                              MAIOR_ATRASO=12, DATA_DO_MAIOR_ATRASO=D(2022, 1, 15), VALOR_DO_MAIOR_ATRASO=980.0,
                              NUMERO_DE_ATRASOS=2),
                         dict(CODIGO='0002', LIMITE_DE_CREDITO=8000.0, DATA_DA_PRIMEIRA_COMPRA=D(2018, 11, 10),
                              VALOR_DA_PRIMEIRA_COMPRA=2500.0, DATA_DA_ULTIMA_COMPRA=D(2024, 1, 20),
                              VALOR_DA_ULTIMA_COMPRA=3480.5, MAIOR_FATURA=3480.5, DATA_DA_MAIOR_FATURA=D(2024, 1, 20),
                              MAIOR_ATRASO=45, DATA_DO_MAIOR_ATRASO=D(2023, 8, 30), VALOR_DO_MAIOR_ATRASO=2100.0,
                              NUMERO_DE_ATRASOS=5),
                         dict(CODIGO='0004', LIMITE_DE_CREDITO=20000.0, DATA_DA_PRIMEIRA_COMPRA=D(2021, 10, 4),
                              VALOR_DA_PRIMEIRA_COMPRA=4100.0, DATA_DA_ULTIMA_COMPRA=D(2024, 3, 5),
                              VALOR_DA_ULTIMA_COMPRA=2299.0, MAIOR_FATURA=7450.0, DATA_DA_MAIOR_FATURA=D(2023, 5, 9),
                              MAIOR_ATRASO=0, NUMERO_DE_ATRASOS=0)],
        'CAD_ROTA': [dict(CODIGO_DA_ROTA='0001', DESCRICAO_DA_ROTA='CAMPINAS E REGIAO'),
                     dict(CODIGO_DA_ROTA='0002', DESCRICAO_DA_ROTA='PARANA E SC')],
        'CAD_TPPAGTO': [dict(TIPO_DO_PAGAMENTO=t, DESCRICAO_TIPO_PAGAMENTO=d) for t, d in
                        (('DI', 'DINHEIRO'), ('BO', 'BOLETO BANCARIO'), ('CH', 'CHEQUE A VISTA'),
                         ('CP', 'CHEQUE PRE-DATADO'), ('CT', 'CARTAO DE CREDITO'), ('CD', 'CARTAO DE DEBITO'),
                         ('PX', 'PIX'))],
        'CAD_USUARIOS': [dict(CHAPA=c, NOME=n, NIVEL_DE_ACESSO=nv, COD_EMPRESA=e, USUARIO_BALCAO=b,
                              CODIGO_REPRESENTANTE=r, SENHA=senha(s)) for c, n, nv, e, b, r, s in USUARIOS],
        'CHE_BANCO': [dict(CODIGO_BANCO=c, NOME_BANCO=n) for c, n in
                      (('001', 'BANCO DO BRASIL'), ('033', 'SANTANDER'), ('104', 'CAIXA ECONOMICA'),
                       ('237', 'BRADESCO'), ('341', 'ITAU UNIBANCO'), ('756', 'SICOOB'))],
        'CHE_CDPESSOA': [dict(CODIGO_BANCO='341', AGENCIA='0912', NUMERO_CONTA='45120-3', CPF=cpf('987654321'),
                              TITULAR_CHEQUE='MARIA JOSE DOS SANTOS', CIDADE='SÃO PAULO', UF='SP'),
                         dict(CODIGO_BANCO='001', AGENCIA='3005', NUMERO_CONTA='11223-4', CPF=cli['0001']['CGC'],
                              TITULAR_CHEQUE='ESTRELA MODAS LTDA ME', CIDADE='CAMPINAS', UF='SP')],
        'CHE_CHEQUEC': [dict(NUMERO_DO_LANCAMENTO='000501', CODIGO='0001'),
                        dict(NUMERO_DO_LANCAMENTO='000502', CODIGO='0003')],
        'CHE_CHEQUEI': [dict(NUMERO_DO_LANCAMENTO='000501', CODIGO_CLIENTE='0001', CODIGO_BANCO='001',
                             NUMERO_CHEQUE='850123', TITULAR_CHEQUE='ESTRELA MODAS LTDA ME',
                             DATA_VENCIMENTO=D(2024, 4, 15), VALOR=950.0, SITUACAO='A DESCONTAR'),
                        dict(NUMERO_DO_LANCAMENTO='000501', CODIGO_CLIENTE='0001', CODIGO_BANCO='001',
                             NUMERO_CHEQUE='850124', TITULAR_CHEQUE='ESTRELA MODAS LTDA ME',
                             DATA_VENCIMENTO=D(2024, 5, 15), VALOR=950.0, SITUACAO='A DESCONTAR'),
                        dict(NUMERO_DO_LANCAMENTO='000502', CODIGO_CLIENTE='0003', CODIGO_BANCO='341',
                             NUMERO_CHEQUE='000318', TITULAR_CHEQUE='MARIA JOSE DOS SANTOS',
                             DATA_VENCIMENTO=D(2024, 3, 28), VALOR=320.0, SITUACAO='EM COMPENSACAO')],
        'COR_CCUSTO': [dict(CODIGO_CCUSTO='1.01.01', DESCRICAO_CCUSTO='VENDAS INTERNAS'),
                       dict(CODIGO_CCUSTO='1.01.02', DESCRICAO_CCUSTO='VENDAS REPRESENTANTES')],
        'EST_CORES': [dict(CODIGO_DA_COR_TECIDO=c, DESCRICAO_DA_COR_TECIDO=d, SIGLA_COR_TECIDO=s) for c, d, s in CORES],
        'EST_FAMILIA': [dict(CODIGO_DA_FAMILIA=c, DESCRICAO_DA_FAMILIA=d) for c, d in FAMILIAS],
        'EST_ITENS': itens(),
        'EST_MARCAS': [dict(CODIGO_DA_MARCA=c, DESCRICAO_DA_MARCA=d, CODIGO_FORNECEDOR_MARCA=f) for c, d, f in MARCAS],
        'EST_TPGRADE': grades(),
        'EST_TPPAGTO': [dict(TIPO_DO_PAGAMENTO=t, DESCRICAO_TIPO_PAGAMENTO=d) for t, d in
                        (('DI', 'DINHEIRO'), ('BO', 'BOLETO BANCARIO'), ('CH', 'CHEQUE'), ('CT', 'CARTAO'))],
        'REC_DUPLIC': recebiveis(),
        'VEN_CONDPGTO': [dict(CONDICAO_DE_PAGAMENTO=c, DESCRICAO_CONDPAGTO=d, NUMERO_DE_PARCELAS=n, TIPO_DE_PAGAMENTO=t,
                              COMPOSICAO_DE_DIAS=dias, TAXA_FINANCEIRA=tx, TAXA_DESCONTO=dc, UTILIZA_EM_PDA='S')
                         for c, d, n, t, dias, tx, dc in
                         (('01', 'A VISTA', 1, 'V', '0', 0.0, 3.0), ('02', '30 DIAS', 1, 'P', '30', 0.0, 0.0),
                          ('03', '30/60 DIAS', 2, 'P', '30/60', 1.5, 0.0), ('04', '30/60/90 DIAS', 3, 'P', '30/60/90', 2.5, 0.0),
                          ('05', 'ENTRADA + 30/60', 3, 'O', '0/30/60', 1.5, 0.0))],
        'VEN_DESTIN': destinacoes(),
        'VEN_ESTADOS': [dict(UF=uf, CODIGO_UF=c, ALIQUOTA_DE_ICMS=a, DESCRICAO=n) for uf, c, a, n in ESTADOS],
        'VEN_P_PEDWIN': [parametros('0001', 'S'), parametros('0002', 'N')],
        'VEN_TRANSPOR': transportadoras(),
        'VEN_TABFRETE': [dict(KM_INICIAL=0, KM_FINAL=100, TAXA=1.5, VALOR_MINIMO=35.0),
                         dict(KM_INICIAL=101, KM_FINAL=500, TAXA=2.5, VALOR_MINIMO=60.0),
                         dict(KM_INICIAL=501, KM_FINAL=9999, TAXA=3.8, VALOR_MINIMO=120.0)],
        'VEN_TBPRCAB': [dict(CODIGO_DA_TABELA='001', DESCRICAO_DA_TABELA='VAREJO', USA_TLMK='S', ATIVA='S'),
                        dict(CODIGO_DA_TABELA='002', DESCRICAO_DA_TABELA='ATACADO (MIN. 12 PECAS)', USA_TLMK='S', ATIVA='S'),
                        dict(CODIGO_DA_TABELA='003', DESCRICAO_DA_TABELA='LIQUIDACAO VERAO 2023', USA_TLMK='S', ATIVA='N')],
        'VEN_TBPRITE': tabelas_de_preco(),
        'VEN_TRDESCTO': [dict(CODIGO_DA_EMPRESA='0001', CODIGO_DA_TABELA=t, CODIGO_DO_REPRESENTANTE=r,
                              COMPOSICAO_DE_DIAS=d, TAXA_DE_DESCONTO=dc, TAXA_DE_COMISSAO_NORMAL=cn,
                              TAXA_DE_COMISSAO_PROMOCAO=cp)
                         for t, r, d, dc, cn, cp in
                         (('001', '0001', '0', 5.0, 5.0, 3.0), ('001', '0001', '30/60', 0.0, 5.0, 3.0),
                          ('002', '0002', '30/60/90', 0.0, 4.0, 2.0))],
        'VEN_PEDIDOC': pc,
        'VEN_PEDIDOG': pg,
        'VEN_PEDIDOV': pv,
        'EST_ITEN_COR': itens_cor(),
        'EST_ITEN_COM': [dict(CODIGO_DO_ITEM=i[0], EDITA_DESCRICAO_DO_ITEM='S' if i[3] == '005' else 'N') for i in ITENS],
        'CAD_SYSTABLE': [dict(CODIGO_DO_CLIENTE='0100')],
    }


def valor(tipo, v):
    if v is None or v == '':
        return ''
    if isinstance(v, datetime.date):
        return v.strftime('%d/%m/%Y')
    if tipo.startswith(('DOUBLE', 'FLOAT', 'NUMERIC', 'DECIMAL')):
        return '%.2f' % float(v)          # hundredths with the point, e.g. 18.00
    if tipo.startswith(('INTEGER', 'SMALLINT', 'BIGINT')):
        return str(int(v))
    t = str(v)
    if ';' in t or '"' in t:
        t = '"' + t.replace('"', '""') + '"'
    return t


def gera(destino, tabelas_colunas, linhas_por_tabela):
    os.makedirs(destino, exist_ok=True)
    for tabela, linhas in linhas_por_tabela.items():
        cols = tabelas_colunas[tabela]
        nomes = {c for c, _ in cols}
        saida = []
        for linha in linhas:
            desconhecidas = set(linha) - nomes
            if desconhecidas:
                sys.exit('%s: colunas desconhecidas %s' % (tabela, sorted(desconhecidas)))
            saida.append(';'.join(valor(t, linha.get(c)) for c, t in cols))
        with open(os.path.join(destino, tabela + '.txt'), 'wb') as f:
            f.write(('\r\n'.join(saida) + '\r\n').encode('cp1252'))


def main():
    colunas = colunas_do_script()
    faltam = [t for t in TABELAS if t not in colunas]
    if faltam:
        sys.exit('tabelas ausentes no script: %s' % faltam)
    todas = dados()
    assert list(todas) == TABELAS or set(todas) == set(TABELAS)
    shutil.rmtree(DADOS, ignore_errors=True)
    gera(DADOS, colunas, todas)
    gera(os.path.join(AQUI, 'um-representante'), colunas, {'CAD_REPRESEN': [REP1]})

    os.makedirs(PACOTE_DIR, exist_ok=True)
    pacote = os.path.join(PACOTE_DIR, PACOTE)
    if os.path.exists(pacote):
        os.remove(pacote)
    arquivos = [t + '.txt' for t in TABELAS]
    # arj stores names as given: run it inside the data folder.
    subprocess.run(['arj', 'a', '-y', '-e', pacote] + arquivos, cwd=DADOS, check=True, stdout=subprocess.DEVNULL)
    print('%d tabelas em %s; pacote %s' % (len(arquivos), DADOS, pacote))


if __name__ == '__main__':
    main()
