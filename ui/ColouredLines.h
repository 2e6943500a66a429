#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlockFormat>

#include <optional>
#include <vector>

class QTextEdit;

// Lines of text in their colours, as the report box and the diagrams window's values show them.

// One line: its text, its colour and, where it has one of its own, its font.
struct TColouredLine {
    QString Text;
    QColor Colour;
    std::optional<QFont> Font; // none: the box's own
};

// Replaces box's content by lines, each a paragraph of its own with paragraph's layout, in its
// colour and font; an empty line keeps its colour and font too.
void ShowColouredLines(QTextEdit &box, const std::vector<TColouredLine> &lines,
                       const QTextBlockFormat &paragraph = QTextBlockFormat());
