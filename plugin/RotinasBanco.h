#pragma once

// Small, recurring questions to the database and the operating system. Each database routine
// runs one short-lived query on the calling thread's "Data_Base" and keeps no state.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

namespace zenta {

QString RetornaNomeEmpresa(double codigo);
// The logo of the session's company; a null image when there is none or it cannot be read.
QImage RetornaLogotipoEmpresa();
QString RetornaUsuario();
// Table, field, key field and condition are written by the program; Valor is bound.
QVariant RetornaValorCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                           const QString& Condicao, const QVariant& Valor);
QVariant RetornaConfiguracao(const QString& Coluna);
QVariant RetornaEmpresa();
// Throws DbError "Sequence <nome> não existe!" on any failure.
double ProximoSequencial(const QString& Nome);
QDateTime DataHoraServidor();
void ExcluiClausulaIn(int Chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; any other type throws
// DbError "Tipo de dado inválido!" and inserts nothing.
void InsereClausulaIn(int Chave, const QVariant& Valor);
QString RetornaNomeEstacao();
void SetarDataUtilizacaoLayout(const QString& BaseDados, double IdLayout);
// Reads the host's "*BDE*" session rows once and deletes them: "NAME=value" lines.
QString RetornaParametrosSessao();
QString HexParaTexto(const QByteArray& Hex);

} // namespace zenta
