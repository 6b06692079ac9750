/*
 * Switches the application's language by replacing the set of installed translators. A switch
 * first withdraws the old set, then records the index, derives the locale from it, loads up to
 * three translation files and finally announces the change. The dispatcher owns the translators
 * for as long as they are installed.
 */
#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace zenta {

TsiLangDispatcher::TsiLangDispatcher(QObject* parent) : QObject(parent) {}

TsiLangDispatcher::~TsiLangDispatcher() {
    removeTranslators();
}

QString TsiLangDispatcher::localeName() const {
    switch (m_active) {
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return QStringLiteral("pt_BR");
    }
}

void TsiLangDispatcher::removeTranslators() {
    for (auto& t : m_translators)
        QCoreApplication::removeTranslator(t.get());
    m_translators.clear();
}

void TsiLangDispatcher::setActiveLanguage(int index) {
    // Positions count from 1: with three languages, 0 and 4 both become 1.
    if (index < 1 || index > m_languages.size())
        index = 1;
    removeTranslators();
    m_active = index;
    const QString locale = localeName();
    // Our own texts (compiled into the library) and Qt's own: buttons, and the socket and
    // serial-port errors the station shows (Debian's qt6-translations-l10n). A missing file
    // leaves Qt's English.
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const std::pair<QString, QString> sources[] = {
        {QStringLiteral("producao_automatica_") + locale, QStringLiteral(":/i18n")},
        {QStringLiteral("qtbase_") + locale, qt},
        {QStringLiteral("qtserialport_") + locale, qt},
    };
    for (const auto& [file, dir] : sources) {
        auto translator = std::make_unique<QTranslator>();
        // Only a translator that loaded and was installed is kept; a failed one is destroyed at
        // the end of its pass.
        if (translator->load(file, dir) && QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
    Q_EMIT languageChanged(m_active);
}

} // namespace zenta
