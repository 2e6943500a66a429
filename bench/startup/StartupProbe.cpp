// The program's real start-up, ended right after the main window's first paint. It prints the
// wall-clock time of that paint (CLOCK_REALTIME, nanoseconds) so that measure.sh can take the time
// from launching the process to the first shown window.

#include "ui/Application.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Ends the run as a plain form measured beside it ends: once the paint pass has flushed the window
// to the X server, one round trip makes sure the server holds the pixels, then the event loop
// quits and the program ends as it would on closing.
void QuitOnceShown()
{
    QTimer::singleShot(0, qApp, [] {
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t *connection = x11->connection();
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
                                                nullptr));
        }
        QCoreApplication::quit();
    });
}

class TFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && watched == FMorvalet) {
            painted_ = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QuitOnceShown();
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TFirstPaint probe;
    application.installEventFilter(&probe);
    return RunApplication();
}
