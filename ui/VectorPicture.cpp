#include "ui/VectorPicture.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The sizes a window manager or a desktop is offered; the picture is drawn at any other too.
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

// Draws the SVG picture into painter's rectangle area, in proportion and centred.
void DrawVector(QSvgRenderer &renderer, QPainter &painter, const QRectF &area)
{
    QSizeF picture = renderer.defaultSize();
    if (picture.isEmpty())
        picture = area.size();
    const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.x() + (area.width() - fitted.width()) / 2,
                        area.y() + (area.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
}

class TVectorIconEngine final : public QIconEngine
{
public:
    explicit TVectorIconEngine(QString resource) : resource_(std::move(resource)) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        if (QSvgRenderer *renderer = Renderer())
            DrawVector(*renderer, *painter, rect);
    }

    // Qt asks for the pixels the icon covers on the device and sets the pixel ratio itself. The
    // window system asks for every offered size twice while it creates one window, so the sizes
    // drawn are kept until the event loop next runs, then let go: they would only hold memory.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        for (const auto &[drawnSize, drawn] : pixmaps_)
            if (drawnSize == size)
                return drawn;
        QSvgRenderer *renderer = Renderer();
        QPixmap drawn = renderer ? RenderVectorPicture(*renderer, size, 1.0) : QPixmap();
        if (pixmaps_.empty())
            QTimer::singleShot(0, &release_, [this] { pixmaps_.clear(); });
        pixmaps_.emplace_back(size, drawn);
        return drawn;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : kIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }

    QIconEngine *clone() const override { return new TVectorIconEngine(resource_); }
    QString key() const override { return QStringLiteral("morvalet-svg"); }

private:
    // The picture's vectors, read once for every size; none when resource is not an SVG picture.
    QSvgRenderer *Renderer()
    {
        if (!renderer_)
            renderer_ = std::make_unique<QSvgRenderer>(resource_);
        return renderer_->isValid() ? renderer_.get() : nullptr;
    }

    QString resource_;
    std::unique_ptr<QSvgRenderer> renderer_;
    std::vector<std::pair<QSize, QPixmap>> pixmaps_;
    // Ends the pending release with the engine.
    QObject release_;
};

} // namespace

QPixmap RenderVectorPicture(const QString &resource, QSize size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(resource);
    return RenderVectorPicture(renderer, size, devicePixelRatio);
}

QPixmap RenderVectorPicture(QSvgRenderer &renderer, QSize size, qreal devicePixelRatio)
{
    if (size.isEmpty() || !renderer.isValid() || !(devicePixelRatio > 0))
        return {};
    // Whole device pixels: a fractional ratio rounds the pixmap up, never cutting the picture.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio - 0.01)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio - 0.01)));
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawVector(renderer, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon VectorIcon(const QString &resource)
{
    return QIcon(new TVectorIconEngine(resource));
}

TVectorPicture::TVectorPicture(const QString &resource, QWidget *parent)
    : QLabel(parent), resource_(resource)
{ }

TVectorPicture::~TVectorPicture() = default;

void TVectorPicture::showEvent(QShowEvent *event)
{
    // A hidden label gets no resize events; it is drawn at its final size when it is shown.
    Redraw();
    QLabel::showEvent(event);
}

void TVectorPicture::paintEvent(QPaintEvent *event)
{
    // The window may have moved to a screen of another scale since the pixmap was drawn.
    Redraw();
    QLabel::paintEvent(event);
}

void TVectorPicture::resizeEvent(QResizeEvent *event)
{
    Redraw();
    QLabel::resizeEvent(event);
}

void TVectorPicture::Redraw()
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap &shown = pixmap();
    if (!shown.isNull() && shown.devicePixelRatio() == ratio
        && shown.deviceIndependentSize().toSize() == size())
        return;
    // The vectors are read at the first drawing, not before: a window built hidden reads none.
    if (!renderer_)
        renderer_ = std::make_unique<QSvgRenderer>(resource_);
    setPixmap(RenderVectorPicture(*renderer_, size(), ratio));
}
