#include "ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

TQtTranslation::TQtTranslation(const QLocale &locale)
{
    // Only Russian: a context menu in the user's third language beside the program's Russian
    // captions would be one more language on the screen, not one fewer.
    if (locale.language() != QLocale::Russian)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    if (QCoreApplication::installTranslator(translator.get()))
        translator_ = std::move(translator);
}

TQtTranslation::~TQtTranslation()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}
