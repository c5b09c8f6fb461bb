// Drives the readers' fuzz entry point with seeded random mutations of the
// sample files for a few seconds: truncations, flipped bytes, inserted
// separators and markup, duplicated slices. A crash, an escaping exception
// other than ErroLeitura or a non-finite amount fails the run.

#include "apoio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho);

namespace {

QByteArray muta(QByteArray b, std::mt19937& rng)
{
    static const char* pedacos[] = {"|", "<", ">", "</", "&", "&amp;", "\n", "\r", "\xEF\xBB\xBF", "-",
                                    ".", "9999999999999999999", "<det nItem=\"x\">", "NOTAFISCAL|", "A|",
                                    "H|", "N10c|", "Y07|", "\0", "<infNFe><chave>", "<toma4>", "<ICMS60>",
                                    "<vTPrest>", "<cteProc>", "<CTe>", "</infCte>", "<!DOCTYPE x>"};
    const int n = 1 + int(rng() % 6);
    for (int k = 0; k < n && !b.isEmpty(); ++k) {
        const qsizetype pos = qsizetype(rng() % uint32_t(b.size()));
        switch (rng() % 6) {
        case 0: b.truncate(pos); break;
        case 1: b[pos] = char(rng() % 256); break;
        case 2: b.insert(pos, pedacos[rng() % (sizeof pedacos / sizeof *pedacos)]); break;
        case 3: b.remove(pos, qsizetype(rng() % 64)); break;
        case 4: b.insert(pos, b.mid(qsizetype(rng() % uint32_t(b.size())), qsizetype(rng() % 200))); break;
        case 5: b.replace(pos, 1, QByteArray(1, char('0' + rng() % 10))); break;
        }
    }
    return b;
}

} // namespace

TEST(FuzzLeitorNfe, MutacoesDasAmostras)
{
    QDir pasta(apoio::fixtures());
    std::vector<QByteArray> sementes;
    for (const QString& nome : pasta.entryList(QDir::Files)) {
        QFile f(pasta.filePath(nome));
        if (nome.endsWith(QLatin1String(".md")) || !f.open(QIODevice::ReadOnly))
            continue;
        sementes.push_back(f.readAll());
    }
    ASSERT_FALSE(sementes.empty());
    const int segundos = qEnvironmentVariableIntValue("QUOR_FUZZ_SEGUNDOS") > 0
        ? qEnvironmentVariableIntValue("QUOR_FUZZ_SEGUNDOS") : 3;
    std::mt19937 rng(20240601u);
    QElapsedTimer t;
    t.start();
    long execucoes = 0;
    for (const auto& s : sementes) // every sample as it is, too
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.constData()), size_t(s.size()));
    while (t.elapsed() < segundos * 1000) {
        const QByteArray m = muta(sementes[rng() % sementes.size()], rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(m.constData()), size_t(m.size()));
        ++execucoes;
    }
    EXPECT_GT(execucoes, 100);
}
