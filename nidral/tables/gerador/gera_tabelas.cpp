// Build-time generator of the back-office catalogue and model classes.
// Reads catalogo.txt (every table, by module) and tabelas.txt (the tables in use,
// with their columns) and writes C++ sources. Plain C++ so the build needs no
// scripting language.
//
// gera_tabelas <catalogo.txt> <tabelas.txt> <output folder>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Coluna {
    std::string nome;   // physical name
    char tipo = 'T';    // T, N, D, I
    int largura = 0;    // text width
    bool chave = false; // primary key of the demo back office
};

struct Tabela {
    std::string id;     // EST_NOTAEC
    std::string alias;  // N_ESTOQUE
    std::vector<Coluna> colunas;
};

[[noreturn]] void falha(const std::string& msg)
{
    std::cerr << "gera_tabelas: " << msg << "\n";
    std::exit(1);
}

std::string apara(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string identificador(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == ' ' || c == '/' || c == '-') r += '_';
        else if (c != '.') r += c;
    }
    return r;
}

std::string literal(const std::string& s)
{
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

std::vector<std::string> leCatalogo(const std::string& caminho)
{
    std::ifstream in(caminho);
    if (!in) falha("cannot read " + caminho);
    std::vector<std::string> nomes;
    std::string linha;
    while (std::getline(in, linha)) {
        linha = apara(linha);
        if (linha.empty() || linha[0] == '#') continue;
        std::istringstream ss(linha);
        std::string prefixo, t;
        ss >> prefixo;
        while (ss >> t) nomes.push_back(prefixo + t);
    }
    return nomes;
}

std::vector<Tabela> leTabelas(const std::string& caminho)
{
    std::ifstream in(caminho);
    if (!in) falha("cannot read " + caminho);
    std::vector<Tabela> tabelas;
    std::string linha;
    int n = 0;
    while (std::getline(in, linha)) {
        ++n;
        linha = apara(linha);
        if (linha.empty() || linha[0] == '#') continue;
        if (linha[0] == '[') {
            const auto f = linha.find(']');
            if (f == std::string::npos) falha("line " + std::to_string(n) + ": missing ]");
            Tabela t;
            t.id = linha.substr(1, f - 1);
            t.alias = apara(linha.substr(f + 1));
            tabelas.push_back(t);
            continue;
        }
        if (tabelas.empty()) falha("line " + std::to_string(n) + ": column before any table");
        const auto igual = linha.rfind(" = ");
        if (igual == std::string::npos) falha("line " + std::to_string(n) + ": expected 'name = type'");
        Coluna c;
        c.nome = apara(linha.substr(0, igual));
        std::istringstream ss(linha.substr(igual + 3));
        std::string tipo, marca;
        ss >> tipo >> marca;
        if (tipo.empty() || std::string("TNDI").find(tipo[0]) == std::string::npos)
            falha("line " + std::to_string(n) + ": bad type " + tipo);
        c.tipo = tipo[0];
        if (c.tipo == 'T') {
            c.largura = std::atoi(tipo.c_str() + 1);
            if (c.largura <= 0) falha("line " + std::to_string(n) + ": text without width");
        }
        c.chave = marca == "chave";
        tabelas.back().colunas.push_back(c);
    }
    return tabelas;
}

const char* tipoCpp(char t)
{
    switch (t) {
    case 'N': return "double";
    case 'D': return "QDate";
    case 'I': return "int";
    default: return "QString";
    }
}

const char* tipoEnum(char t)
{
    switch (t) {
    case 'N': return "TipoCampoModelo::Currency";
    case 'D': return "TipoCampoModelo::TDateTime";
    case 'I': return "TipoCampoModelo::Integer";
    default: return "TipoCampoModelo::String";
    }
}

void escreve(const std::string& caminho, const std::string& texto)
{
    // Leave an unchanged file alone so dependants are not rebuilt.
    std::ifstream velho(caminho, std::ios::binary);
    if (velho) {
        std::stringstream ss;
        ss << velho.rdbuf();
        if (ss.str() == texto) return;
    }
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    if (!out) falha("cannot write " + caminho);
    out << texto;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) falha("usage: gera_tabelas <catalogo.txt> <tabelas.txt> <output folder>");
    const auto nomes = leCatalogo(argv[1]);
    const auto tabelas = leTabelas(argv[2]);
    const std::string saida = argv[3];

    std::map<std::string, int> indice;
    for (size_t i = 0; i < nomes.size(); ++i) {
        if (!indice.emplace(nomes[i], int(i)).second) falha("repeated table " + nomes[i]);
    }
    for (const auto& t : tabelas) {
        if (!indice.count(t.id)) falha("table in use not in the catalogue: " + t.id);
        std::set<std::string> ids;
        for (const auto& c : t.colunas)
            if (!ids.insert(identificador(c.nome)).second) falha("repeated column " + t.id + "." + c.nome);
    }

    const std::string aviso = "// Generated by gera_tabelas from catalogo.txt and tabelas.txt. Do not edit.\n";

    // --- catalogue -------------------------------------------------------
    std::ostringstream h;
    h << aviso << "#pragma once\n\n";
    h << "// Every back-office table, in the back office's own order.\n";
    h << "enum TTabelas : int {\n";
    for (size_t i = 0; i < nomes.size(); ++i) h << "    ttb" << nomes[i] << " = " << i << ",\n";
    h << "};\n\ninline constexpr int TotalTabelas = " << nomes.size() << ";\n\n";
    h << "namespace catalogo_gerado {\n// Module prefix + physical name of each TTabelas value (\"EST_NOTAEC\").\n";
    h << "extern const char* const identificadores[" << nomes.size() << "];\n}\n";
    escreve(saida + "/catalogo_gerado.h", h.str());

    std::ostringstream c;
    c << aviso << "#include \"catalogo_gerado.h\"\n\nnamespace catalogo_gerado {\n";
    c << "const char* const identificadores[" << nomes.size() << "] = {\n";
    for (const auto& n : nomes) c << "    " << literal(n) << ",\n";
    c << "};\n}\n";
    escreve(saida + "/catalogo_gerado.cpp", c.str());

    // --- model classes ---------------------------------------------------
    std::ostringstream mh;
    mh << aviso << "#pragma once\n\n#include \"modelo.h\"\n\n#include <QDate>\n#include <QString>\n\n";
    for (const auto& t : tabelas) {
        mh << "class T" << t.id << " final : public TClasseBase {\npublic:\n";
        for (const auto& col : t.colunas) {
            mh << "    " << tipoCpp(col.tipo) << " " << identificador(col.nome);
            if (col.tipo == 'N') mh << " = 0";
            else if (col.tipo == 'I') mh << " = 0";
            mh << ";\n";
        }
        mh << "\n    static const InfoClasse& classe();\n    const InfoClasse& info() const override { return classe(); }\n\n";
        mh << "protected:\n    void* enderecoCampo(int i) override;\n};\n\n";
    }
    mh << "// Registers every generated model class in the class registry.\nvoid registraModelosGerados(ClasseRegistro& r);\n";
    escreve(saida + "/modelos_gerados.h", mh.str());

    std::ostringstream mc;
    mc << aviso << "#include \"modelos_gerados.h\"\n\n#include <memory>\n\n";
    for (const auto& t : tabelas) {
        const std::string cl = "T" + t.id;
        mc << "static const InfoCampo campos_" << t.id << "[] = {\n";
        for (const auto& col : t.colunas) {
            mc << "    {QStringLiteral(" << literal(identificador(col.nome)) << "), " << tipoEnum(col.tipo)
               << ", TCampoModel(QStringLiteral(" << literal(col.nome) << "), QStringLiteral(" << literal(col.nome)
               << "), false), " << col.largura << ", " << (col.chave ? "true" : "false") << "},\n";
        }
        mc << "};\n\n";
        mc << "const InfoClasse& " << cl << "::classe()\n{\n    static const InfoClasse info{QStringLiteral("
           << literal(cl) << "), ttb" << t.id << ", campos_" << t.id << ", " << t.colunas.size()
           << ", [] { return std::unique_ptr<TClasseBase>(new " << cl << "); }};\n    return info;\n}\n\n";
        mc << "void* " << cl << "::enderecoCampo(int i)\n{\n    switch (i) {\n";
        for (size_t i = 0; i < t.colunas.size(); ++i)
            mc << "    case " << i << ": return &" << identificador(t.colunas[i].nome) << ";\n";
        mc << "    default: return nullptr;\n    }\n}\n\n";
    }
    mc << "void registraModelosGerados(ClasseRegistro& r)\n{\n";
    for (const auto& t : tabelas) mc << "    r.registrar(T" << t.id << "::classe());\n";
    mc << "}\n";
    escreve(saida + "/modelos_gerados.cpp", mc.str());

    // --- access classes and controllers ---------------------------------
    std::ostringstream dh;
    dh << aviso << "#pragma once\n\n#include \"controller.h\"\n#include \"daobde.h\"\n\n";
    const std::map<std::string, std::string> geraId = {
        {"EST_NOTAEC", "NotaEC"}, {"EST_INEC", "INEC"}, {"EST_RQCABECA", "RQCabeca"},
        {"COR_MOVCONT", "MovCont"}, {"PAG_TITULOS", "Titulos"}, {"VEN_CONTFRTC", "CONTFRTC"}};
    for (const auto& t : tabelas) {
        const std::string dao = "T" + t.id + "DaoBDE";
        dh << "class " << dao << " : public TDaoBDE {\npublic:\n    explicit " << dao
           << "(TDM_BDE& dm) : TDaoBDE(dm, td" << t.alias.substr(2) << ", ttb" << t.id << ") {}\n";
        if (t.id == "CAD_DESTINAT") dh << "    QString GeraId(TTipoPessoaCodigo tipo);\n";
        else if (geraId.count(t.id)) dh << "    QString GeraId();\n";
        dh << "};\n\n";
        const std::string ctl = "T" + t.id + "Controller";
        const auto sob = t.id.find('_');
        const std::string tab = t.id.substr(sob + 1);
        dh << "class " << ctl << " : public TBaseController {\npublic:\n    explicit " << ctl
           << "(TDM_BDE& dm) : TBaseController(std::make_unique<" << dao << ">(dm)), dao" << tab
           << "(static_cast<" << dao << "*>(Dao())) {}\n    " << dao << "* const dao" << tab << ";\n};\n\n";
    }
    escreve(saida + "/controllers_gerados.h", dh.str());

    std::ostringstream dc;
    dc << aviso << "#include \"controllers_gerados.h\"\n\n#include \"geracodigo.h\"\n\n";
    dc << "QString TCAD_DESTINATDaoBDE::GeraId(TTipoPessoaCodigo tipo)\n{\n    return TGeraCodigo(dm()).Proximo_Codigo(tipo);\n}\n\n";
    for (const auto& [id, rotina] : geraId)
        dc << "QString T" << id << "DaoBDE::GeraId()\n{\n    return TCodLancto(dm()).Proximo_Codigo_Lanc(QStringLiteral("
           << literal(rotina) << "));\n}\n\n";
    escreve(saida + "/controllers_gerados.cpp", dc.str());
    return 0;
}
