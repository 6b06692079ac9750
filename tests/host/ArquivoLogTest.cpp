#include "host/ArquivoLog.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zenta::host::ArquivoLog;

namespace {

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QByteArray linha(int n) {
    return QByteArray("line ") + QByteArray::number(n).rightJustified(3, '0') + '\n'; // 9 bytes
}

} // namespace

// A 30-byte limit with two copies kept: every turn moves the copies on and the oldest goes;
// what the file held before it was opened counts towards the limit.
TEST(ArquivoLogTest, PastTheLimitTheFileTurnsAndOnlyTheNewestCopiesStay) {
    QTemporaryDir dir;
    const QString caminho = QDir(dir.path()).filePath(QStringLiteral("host.log"));
    {
        QFile antigo(caminho);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write(linha(0) + linha(0));
    }
    ArquivoLog log(caminho, 30, 2);
    ASSERT_TRUE(log.abre());
    for (int n = 1; n <= 12; ++n)
        log.escreve(linha(n));

    // Turned before the write that finds it at 30 bytes or more: [0 0 1 2] [3-6] [7-10] [11 12].
    EXPECT_EQ(conteudo(caminho), linha(11) + linha(12));
    EXPECT_EQ(conteudo(caminho + ".1"), linha(7) + linha(8) + linha(9) + linha(10));
    EXPECT_EQ(conteudo(caminho + ".2"), linha(3) + linha(4) + linha(5) + linha(6));
    EXPECT_FALSE(QFile::exists(caminho + ".3"));
}

TEST(ArquivoLogTest, WithNoCopiesTheFileIsNeverTurned) {
    QTemporaryDir dir;
    const QString caminho = QDir(dir.path()).filePath(QStringLiteral("host.log"));
    ArquivoLog log(caminho, 10, 0);
    ASSERT_TRUE(log.abre());
    for (int n = 1; n <= 3; ++n)
        log.escreve(linha(n));
    EXPECT_EQ(conteudo(caminho), linha(1) + linha(2) + linha(3));
    EXPECT_FALSE(QFile::exists(caminho + ".1"));
}
