#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace zenta {

// Switches the language of every plug-in window. Index 1 is Portuguese (the language the
// texts are written in), 2 Spanish, 3 English. Switching installs the Qt translators of that
// language; widgets receive QEvent::LanguageChange and retranslate themselves.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    QStringList languages() const { return m_languages; }
    int activeLanguage() const { return m_active; }
    // An index outside 1..3 selects Portuguese.
    void setActiveLanguage(int index);
    // The locale name of the active language ("pt_BR", "es", "en").
    QString localeName() const;

Q_SIGNALS:
    void languageChanged(int index);

private:
    void removeTranslators();

    QStringList m_languages{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                            QStringLiteral("English")};
    int m_active = 1;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace zenta
