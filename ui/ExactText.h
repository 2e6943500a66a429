#pragma once

#include <QString>
#include <QStringDecoder>

#include <string>

// A text of a file or of a run as an edit holds it, every character kept. QString::fromUtf8 skips
// a leading U+FEFF as a byte order mark; in a typed text it is a character like any other, which
// morvalet-check reads and which saving must write back.
inline QString ExactText(const std::string &utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}
