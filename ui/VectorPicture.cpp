#include "ui/VectorPicture.h"

#include <QIconEngine>
#include <QPainter>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The sizes a window manager or a desktop is offered; the picture is drawn at any other too.
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

class TVectorIconEngine final : public QIconEngine
{
public:
    explicit TVectorIconEngine(QString resource) : resource_(std::move(resource)) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        if (const TVectorSource *source = Source()) {
            painter->save();
            PaintVectorPicture(*painter, *source, rect);
            painter->restore();
        }
    }

    // Qt asks for the pixels the icon covers on the device and sets the pixel ratio itself. The
    // window system asks for every offered size twice while it creates one window, so the sizes
    // drawn are kept until the event loop next runs, then let go: they would only hold memory.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        for (const auto &[drawnSize, drawn] : pixmaps_)
            if (drawnSize == size)
                return drawn;
        const TVectorSource *source = Source();
        QPixmap drawn = source ? RenderVectorPicture(*source, size, 1.0) : QPixmap();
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
    QString key() const override { return QStringLiteral("morvalet-picture"); }

private:
    // The picture's vectors, read once for every size; none when resource holds no picture.
    const TVectorSource *Source()
    {
        if (!read_) {
            read_ = true;
            source_ = ReadVectorSource(resource_);
        }
        return source_.get();
    }

    QString resource_;
    bool read_ = false;
    std::unique_ptr<TVectorSource> source_;
    std::vector<std::pair<QSize, QPixmap>> pixmaps_;
    // Ends the pending release with the engine.
    QObject release_;
};

// The mask the build drew of the picture at resource for a label of size at ratio; none when it
// drew none for them, and the picture is drawn from its vectors.
const TPictureMask *BakedMask(const QString &resource, QSize size, qreal ratio)
{
    for (const TPictureMask &mask : BakedPictureMasks())
        if (ratio == mask.Ratio && size * mask.Ratio == QSize(mask.Width, mask.Height)
            && resource == QLatin1String(mask.Resource))
            return &mask;
    return nullptr;
}

} // namespace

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
    // The pixels the build drew for this size and ratio are the vectors' own, and need no drawing.
    if (const TPictureMask *mask = BakedMask(resource_, size(), ratio)) {
        setPixmap(PixmapOfMask(*mask));
        return;
    }
    // The vectors are read at the first drawing, not before: a window built hidden reads none.
    if (!source_)
        source_ = ReadVectorSource(resource_);
    setPixmap(source_ ? RenderVectorPicture(*source_, size(), ratio) : QPixmap());
}
