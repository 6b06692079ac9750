/*
 * Wraps the station's small database statements, plus the choice of the station's name and the
 * decoding of hexadecimal text. Each database routine builds its own statement, binds the values
 * it has and then reads or executes. Errors thrown by a query pass to the caller, except that the
 * logo routine answers with a null image and the sequence routine with its own message. The
 * session-parameter routine deletes the rows it has read, so its result can be fetched only once.
 */
#include "RotinasBanco.h"

#include "db/DbError.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace zenta {

using db::DbError;
using db::Query;

QString RetornaNomeEmpresa(double codigo) {
    // Zero and negative codes stand for all companies and need no query; an unknown positive code
    // gives an empty name.
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.add(QStringLiteral("select RAZAO_SOCIAL NOME from ZENTA_FIS.EMPRESA WHERE "
                         "Codigo_Empresa=:empresa"));
    q.bind(QStringLiteral("empresa"), codigo);
    q.open();
    return q.eof() ? QString() : q.value(QStringLiteral("NOME")).toString().toUpper();
}

QImage RetornaLogotipoEmpresa() {
    try {
        Query q;
        q.add(QStringLiteral("SELECT LOGOTIPO FROM ZENTA_FIS.EMPRESA"));
        q.add(QStringLiteral(" WHERE CODIGO_EMPRESA = ZENTA.PKG_ZENTA.GET_EMPRESA"));
        q.open();
        if (q.eof())
            return {};
        const QVariant logo = q.value(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return {};
        return QImage::fromData(logo.toByteArray());
    } catch (const std::exception&) {
        // A failed query looks the same to the caller as a missing row, a null logo or undecodable
        // bytes.
        return {};
    }
}

QString RetornaUsuario() {
    Query q;
    q.add(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.value(QStringLiteral("USER")).toString();
}

QVariant RetornaValorCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                           const QString& Condicao, const QVariant& Valor) {
    Query q;
    // Only Valor is bound. Tabela, Campo and CampoChave become statement text, so they must be
    // names the caller controls.
    q.add(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela +
          QStringLiteral(" WHERE ") + CampoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside Condicao from bypassing the key test: "A=1 OR B=2" still
    // applies only to rows with that key.
    if (!Condicao.isEmpty())
        q.add(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
    // A value goes as untyped text, which the engine reads as the key's type; a null stays a
    // null (an empty text is no number for a numeric key).
    q.bind(QStringLiteral("1"),
           Valor.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Valor.toString()));
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

QVariant RetornaConfiguracao(const QString& Coluna) {
    Query q;
    q.add(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM ZENTA.CONFIG_ZENTA"));
    q.open();
    return q.eof() ? QVariant() : q.value(Coluna);
}

QVariant RetornaEmpresa() {
    Query q;
    q.add(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"));
    q.open();
    // A null company comes back as the integer 0, not as a null value.
    return QVariant(q.value(QStringLiteral("EMPRESA")).toInt());
}

double ProximoSequencial(const QString& Nome) {
    const QString nome = Nome.trimmed();
    // Only a sequence name may reach the statement text.
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    try {
        // A rejected name throws into the catch below, so it gets the same message as a failed
        // query. "ZENTA.SEQ_A" passes, "A.B.C" does not.
        if (!identifier.match(nome).hasMatch())
            throw DbError(nome);
        Query q;
        q.add(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        // NEXTVAL uses the number up: a rollback does not return it.
        q.open();
        return q.value(QStringLiteral("SEQUENCIAL")).toDouble();
    } catch (const std::exception&) {
        throw DbError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QDateTime DataHoraServidor() {
    Query q;
    q.add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.value(QStringLiteral("Data")).toDateTime();
}

void ExcluiClausulaIn(int Chave) {
    Query q;
    q.add(QStringLiteral("DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bind(QStringLiteral("Chave"), Chave);
    q.exec();
}

void InsereClausulaIn(int Chave, const QVariant& Valor) {
    QString coluna;
    if (!Valor.isNull()) {
        switch (Valor.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Char:
            coluna = QStringLiteral("NUMERO ) ");
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            coluna = QStringLiteral("DATA )");
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            coluna = QStringLiteral("CARACTER ) ");
            break;
        default:
            break;
        }
    }
    // Still empty here for a null and for types not listed above, such as bool or a 64-bit
    // integer, so nothing is inserted for them.
    if (coluna.isEmpty())
        throw DbError(QStringLiteral("Tipo de dado inválido!"));

    // Each value keeps its own type on the way in, so that numbers and dates land in their
    // columns as numbers and dates whatever the session's formats are.
    QVariant dados = Valor;
    switch (Valor.metaType().id()) {
    case QMetaType::QByteArray:
        // Bytes are taken as Latin-1, one character per byte, so 0xE7 arrives as 'ç'.
        dados = QString::fromLatin1(Valor.toByteArray());
        break;
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Short:
        dados = Valor.toInt();
        break;
    case QMetaType::Float:
        dados = Valor.toDouble();
        break;
    default:
        break;
    }

    Query q;
    q.add(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , "));
    q.add(coluna);
    q.add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.bind(QStringLiteral("CHAVE"), Chave);
    q.bind(QStringLiteral("DADOS"), dados);
    q.exec();
}

QString RetornaNomeEstacao() {
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    QString nome = cliente;
    // Unusable client names give way to the machine's host name, cut to 15 characters; "PC1" is
    // too short and does so too.
    if (aparado.isEmpty() || aparado == QLatin1String("Console") ||
        aparado == QLatin1String("MS Sans Serif") || aparado.size() < 4 ||
        cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF)))
        nome = QSysInfo::machineHostName().left(15);
    return nome.toUpper();
}

void SetarDataUtilizacaoLayout(const QString& BaseDados, double IdLayout) {
    Query q(BaseDados);
    q.add(QStringLiteral(" begin "));
    q.add(QStringLiteral("   zenta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "));
    q.add(QStringLiteral(" end; "));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), IdLayout);
    q.exec();
}

QString RetornaParametrosSessao() {
    Query q;
    q.add(QStringLiteral(
        "select * from zenta.zenta_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString texto;
    for (; !q.eof(); q.next()) {
        QString nome = q.value(QStringLiteral("name")).toString();
        // A row named "*BDE*LANGUAGE" with c_value 2 becomes the line "LANGUAGE=2", the form
        // DBSync splits into parameters.
        nome.remove(QStringLiteral("*BDE*"));
        texto += nome + QLatin1Char('=') + q.value(QStringLiteral("c_value")).toString() +
                 QLatin1Char('\n');
    }
    q.close();
    Query apaga;
    // A second call without new rows returns an empty text, so the caller must keep the first
    // result.
    apaga.add(QStringLiteral("delete zenta.zenta_session where name like '*BDE*%'"));
    apaga.exec();
    return texto;
}

QString HexParaTexto(const QByteArray& Hex) {
    // Four digits make one character, low byte first: "41004200" gives the bytes 41 00 42 00 and
    // the text "AB". Leftover digits that do not fill a character are dropped.
    const qsizetype bytes = Hex.size() / 2;
    // Zero-filled, so after an early stop the remaining bytes stay zero and the text keeps its
    // full length: "4100ZZ00" gives 'A' and a NUL character.
    QByteArray dados(bytes, '\0');
    for (qsizetype i = 0; i < bytes; ++i) {
        bool ok = false;
        const int b = Hex.mid(2 * i, 2).toInt(&ok, 16);
        // Stop at the first pair that is not two hexadecimal digits ("+1" or " 1" included).
        if (!ok || !isxdigit(static_cast<unsigned char>(Hex[2 * i])) ||
            !isxdigit(static_cast<unsigned char>(Hex[2 * i + 1])))
            break;
        dados[i] = static_cast<char>(b);
    }
    const qsizetype units = bytes / 2;
    QString texto(units, QChar());
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(dados[2 * i]);
        const auto hi = static_cast<unsigned char>(dados[2 * i + 1]);
        texto[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return texto;
}

} // namespace zenta
