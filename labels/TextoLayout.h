#pragma once

// Text layouts: one SELECT expression per field of a layout record, and the lines a result
// row makes. Pure: no database, no files.

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace zenta::labels {

enum class TipoColunaLayout { Numero, DataHora, Texto, Outro };

TipoColunaLayout tipoColunaDe(QMetaType tipo);

// One field row of a text layout.
struct CampoLayout {
    QString tipo;          // "V" column, "U" column with hexadecimal UTF-16, else constant
    QString formato;       // the database's format mask
    QString tamanho;       // the width, as written
    QString conteudo;      // the column name or the constant text
    QString ordemRegistro; // the record's order: fields of one record share the key X + it
    QString ordemCampo;    // tells the fields of one record apart
    bool fixo = false;
    bool eliminaEspaco = false;
    TipoColunaLayout tipoColuna = TipoColunaLayout::Outro; // of the source column (columns)

    bool ehColuna() const { return tipo == QLatin1String("V") || tipo == QLatin1String("U"); }
};

// The field's SELECT expression with its alias, or empty when the source column's type has
// no text form. Columns of one record are named X<record>_<field> so that they share a key.
QString expressaoColunaLayout(const CampoLayout& campo);

// The record key of a result column: its name up to the first "_".
QString chaveDaColuna(const QString& nome);

// The lines of one result row: a new line starts where the key changes; lines are trimmed.
QStringList linhasDoRegistro(const QStringList& nomes, const QStringList& valores);

// The whole row as one text, columns named with "UNICODE" read as hexadecimal UTF-16.
QString textoUnicode(const QStringList& nomes, const QStringList& valores);

} // namespace zenta::labels
