#pragma once

#include <QPalette>

// palette with a selection whose text stays readable: white on the style's own highlight,
// darkened step by step until the pair reaches the least contrast (kReadableContrast), for the
// active and the inactive window alike. Fusion's light blue carries white text at about 3.7:1
// only. Black is the last step, so a highlight that no step makes dark enough becomes black.
QPalette WithReadableSelection(QPalette palette);
