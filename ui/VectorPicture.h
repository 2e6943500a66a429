#pragma once

#include "ui/VectorPictureRender.h"

#include <QIcon>
#include <QLabel>
#include <QSize>
#include <QString>

#include <memory>

// Pictures drawn from their vectors at the device pixel ratio of the screen that shows them, so
// that lines and letters stay smooth at every screen scale. The vectors come from the pictures'
// SVG sources, drawn once into a size-independent cache when the sources change
// (resources/CompilePictures.cpp): a NAME.picture file beside each NAME.svg, holding the picture's
// own size and the painter's commands (a QPicture), which replay at any size without an SVG reader.

// An icon drawn from the picture cached at resource at every size and pixel ratio it is asked for,
// the same picture in every mode and state. The picture is read once, at the first drawing, and
// each size is drawn once. Offers the usual icon sizes from 16 to 256 pixels to whoever asks which
// sizes it has.
QIcon VectorIcon(const QString &resource);

// A label that shows the picture cached at resource, filling the label in proportion. Its pixmap is
// drawn from the vectors when the label is shown, and again whenever its size or device pixel
// ratio changes, so that it always has one pixel of picture for every pixel of the screen; before
// the first showing it has none. The picture is read at the first drawing and kept for the next.
// Where the build drew the picture for the label's size and ratio (BakedPictureMasks), the label
// shows those pixels, the very ones the vectors give, and reads no vectors.
class TVectorPicture : public QLabel
{
public:
    TVectorPicture(const QString &resource, QWidget *parent);
    ~TVectorPicture() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws the pixmap for the current size and ratio unless it has them already.
    void Redraw();

    QString resource_;
    std::unique_ptr<TVectorSource> source_;
};
