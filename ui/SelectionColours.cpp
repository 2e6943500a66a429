/*
 * Only the two selection roles of a palette copy change here, so the caller must apply the
 * returned palette.
 */
#include "ui/SelectionColours.h"

#include "ui/WindowStyle.h"

#include <QColor>

QPalette WithReadableSelection(QPalette palette)
{
    constexpr int kDarkerStep = 115; // per cent, QColor::darker's unit
    // Bounds the loop: 32 divisions of the colour's HSV value by 1.15 dim it about 88-fold.
    constexpr int kMostSteps = 32;
    const QColor text(Qt::white);
    // The Disabled group keeps the colours it came with.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        QColor highlight = palette.color(group, QPalette::Highlight);
        for (int step = 0; step < kMostSteps && ContrastRatio(text, highlight) < kReadableContrast;
             ++step)
            highlight = highlight.darker(kDarkerStep);
        if (ContrastRatio(text, highlight) < kReadableContrast)
            highlight = Qt::black;
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    return palette;
}
