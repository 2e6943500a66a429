#include "ui/DecimalSeparator.h"

#include <QLocale>
#include <QString>

namespace {

constexpr char kFallbackSeparator = '.';

bool CanSeparateDecimals(char16_t c)
{
    if (c <= u' ' || c >= 0x7F)
        return false;
    if (c >= u'0' && c <= u'9')
        return false;
    return c != u'+' && c != u'-' && c != u'e' && c != u'E';
}

} // namespace

char UserDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.size() != 1 || !CanSeparateDecimals(separator.front().unicode()))
        return kFallbackSeparator;
    return static_cast<char>(separator.front().unicode());
}
