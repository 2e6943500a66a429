#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

// Qt's own texts (an edit's context menu, the standard buttons of Qt's boxes) in Russian where the
// user reads Russian, the language of the program's own texts. Under any other language they stay
// as Qt writes them. The program's own texts are never translated.

// Installs Qt's Russian translation ("qtbase" from Qt's translations folder, which Debian's
// qt6-translations-l10n fills) on the application for as long as this object lives, when the
// language of locale is Russian and the translation is there; does nothing otherwise. The
// application object must exist.
class TQtTranslation
{
public:
    explicit TQtTranslation(const QLocale &locale = QLocale::system());
    ~TQtTranslation();
    TQtTranslation(const TQtTranslation &) = delete;
    TQtTranslation &operator=(const TQtTranslation &) = delete;

    // Whether the translation was found and installed.
    bool Installed() const { return translator_ != nullptr; }

private:
    std::unique_ptr<QTranslator> translator_;
};
