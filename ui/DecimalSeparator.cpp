/*
 * Reduces the locale's separator, a string, to one char.
 */
#include "ui/DecimalSeparator.h"

#include "calc/Conversions.h"

#include <QLocale>
#include <QString>

namespace {

constexpr char kFallbackSeparator = '.';

} // namespace

char UserDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // The size is tested first because front() needs a non-empty string.
    if (separator.size() != 1 || !IsUsableDecimalSeparator(separator.front().unicode()))
        return kFallbackSeparator;
    return static_cast<char>(separator.front().unicode());
}
