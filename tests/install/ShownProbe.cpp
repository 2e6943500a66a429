// A Qt generic plugin that lets a test watch an installed, unchanged program start: loaded into it
// by Qt itself (QT_PLUGIN_PATH naming this plugin's folder and QT_QPA_GENERIC_PLUGINS its key),
// it waits for the first top-level window to be exposed, prints "shown: <title> <width>x<height>"
// on the standard error and closes that window, which ends the program the ordinary way.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QWindow>

#include <cstdio>

namespace {

class TShownProbe final : public QObject
{
public:
    TShownProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (reported_ || event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || window->parent())
            return false;
        // Reported and closed once the event has been handled, so the window has drawn its first
        // frame; an expose that hides the window does not count.
        QMetaObject::invokeMethod(
                this,
                [this, window = QPointer<QWindow>(window)] {
                    if (reported_ || !window || !window->isExposed() || !window->isVisible())
                        return;
                    reported_ = true;
                    std::fprintf(stderr, "shown: %s %dx%d\n", window->title().toUtf8().constData(),
                                 window->width(), window->height());
                    std::fflush(stderr);
                    window->close();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    bool reported_ = false;
};

} // namespace

class TShownProbePlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ShownProbe.json")

public:
    QObject *create(const QString &, const QString &) override
    {
        // Qt owns what a generic plugin creates and deletes it with the application.
        return new TShownProbe;
    }
};

#include "ShownProbe.moc"
