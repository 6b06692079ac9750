#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zenta {

// Texts of the grid and editor controls in the operator's language, from an INI file the
// installation may place beside the host executable ("traducaodevexpress.ini"): one section
// per language, in the file's order, each with key=text pairs. Inactive until loaded.
class TcxLocalizer {
public:
    bool load(const QString& fileName);
    // Selects a language by its 0-based position in the file, clamped to those present.
    void setLanguageIndex(int index);
    void setActive(bool active) { m_active = active; }

    bool active() const { return m_active; }
    int languageIndex() const { return m_index; }
    QStringList languages() const { return m_languages; }
    // The translation of `key`, or `fallback` when inactive or missing.
    QString text(const QString& key, const QString& fallback) const;

private:
    bool m_active = false;
    int m_index = 0;
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
};

} // namespace zenta
