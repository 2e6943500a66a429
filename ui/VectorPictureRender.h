#pragma once

#include "drawing/VectorSource.h"

#include <QPixmap>
#include <QSize>
#include <QString>

#include <span>

// The drawing of a picture's vectors into pixels, with Qt Gui alone, so that the build's own tool
// (resources/CompilePictures.cpp --masks) draws the very pixels the windows draw. The pictures a
// window shows at a fixed size are drawn so once at build time, for the pixel ratios 1 and 2, and
// kept as masks.

// The picture cached at resource drawn into a pixmap of size logical pixels at devicePixelRatio:
// smoothed, kept in proportion and centred, on a transparent ground; the pixmap carries that
// ratio. A null pixmap when size is empty or resource holds no picture.
QPixmap RenderVectorPicture(const QString &resource, QSize size, qreal devicePixelRatio);
// The same from a picture already read, so that one picture drawn at many sizes is read once.
QPixmap RenderVectorPicture(const TVectorSource &source, QSize size, qreal devicePixelRatio);

// The device pixels a picture of size logical pixels covers at devicePixelRatio: whole pixels, a
// fractional ratio rounding up, never cutting the picture.
QSize DevicePixels(QSize size, qreal devicePixelRatio);

// A picture drawn at build time for one size and one whole pixel ratio: how much of each device
// pixel its black covers, one byte a pixel (0 none, 255 all), rows of BytesPerLine bytes. Black on
// a transparent ground is all a scheme drawing uses; a mask costs a quarter of the pixmap's memory.
// The bytes are the program's own, shown without a copy; the pages of a ratio not in use are never
// read in. They are writable only because an image shares no read-only bytes without copying them;
// nothing writes them.
struct TPictureMask {
    const char *Resource;
    int Width;
    int Height;
    int Ratio;
    int BytesPerLine;
    unsigned char *Coverage;
};

// The pixmap a mask stands for, the mask's own bytes painted as black with their coverage (Qt's
// 8-bit alpha images paint so, whatever the painter's pen), at the mask's ratio; nothing is copied.
QPixmap PixmapOfMask(const TPictureMask &mask);

// The masks drawn by the build, generated from the pictures' caches into the program.
std::span<const TPictureMask> BakedPictureMasks();
