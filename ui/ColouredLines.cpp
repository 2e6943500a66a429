/*
 * Empties the box, then writes the lines through one cursor, each as a new block after the last.
 */
#include "ui/ColouredLines.h"

#include <QTextCursor>
#include <QTextEdit>

void ShowColouredLines(QTextEdit &box, const std::vector<TColouredLine> &lines,
                       const QTextBlockFormat &paragraph)
{
    box.clear();
    QTextCursor cursor(box.document());
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        QTextCharFormat format;
        if (line->Font)
            format.setFont(*line->Font);
        format.setForeground(line->Colour);
        // The first paragraph is the empty document's own.
        if (line == lines.begin()) {
            cursor.setBlockFormat(paragraph);
            // Inserting an empty text leaves no character to carry the format, so the block's own
            // character format keeps an empty line's font.
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(paragraph, format);
        }
        cursor.insertText(line->Text, format);
    }
}
