/*
 * Reads the language sections of an INI file into two parallel lists, names and key tables, and
 * looks texts up in the selected table. Loading does not activate the lookup: until the caller
 * does, each text is its fallback.
 */
#include "Localizer.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace zenta {

bool TcxLocalizer::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Read by hand: the order of the sections is the order of the languages.
    m_languages.clear();
    m_texts.clear();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_languages.append(line.mid(1, line.size() - 2).trimmed());
            m_texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first '=' splits the pair, so "A=B=C" stores "B=C" under A; pairs before the first
        // section are skipped.
        if (eq > 0 && !m_texts.isEmpty())
            m_texts.last().insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return true;
}

void TcxLocalizer::setLanguageIndex(int index) {
    const int count = static_cast<int>(m_languages.size());
    // With two sections, index 5 becomes 1.
    m_index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
}

QString TcxLocalizer::text(const QString& key, const QString& fallback) const {
    if (!m_active || m_index >= m_texts.size())
        return fallback;
    return m_texts.at(m_index).value(key, fallback);
}

} // namespace zenta
