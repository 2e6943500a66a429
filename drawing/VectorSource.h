#pragma once

#include <QDataStream>
#include <QPicture>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;

// A picture's size-independent cache: the painter's commands its SVG source was drawn with, once,
// when the source changed (ui/resources/CompilePictures.cpp writes NAME.picture beside NAME.svg).
// Replayed at any size onto any device, a window's pixmap or a PDF page, without an SVG reader.

// The stream format of the caches' files, in which CompilePictures writes them and
// ReadVectorSource reads them.
inline constexpr QDataStream::Version kPictureStreamVersion = QDataStream::Qt_6_0;

// A picture's cache as read: its own size in logical pixels and its painter's commands.
struct TVectorSource {
    QSize Size;
    QPicture Commands;
};

// The cache at resource (a file or a ":/" resource path); none when it cannot be read.
std::unique_ptr<TVectorSource> ReadVectorSource(const QString &resource);

// Replays source into painter's rectangle area, in proportion and centred, smoothed; the painter's
// state is changed (a caller that draws on saves and restores it).
void PaintVectorPicture(QPainter &painter, const TVectorSource &source, const QRectF &area);
