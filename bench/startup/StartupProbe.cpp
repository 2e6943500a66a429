// The program's real start-up, ended right after the main window's first paint. It prints the
// wall-clock time of that paint (CLOCK_REALTIME, nanoseconds) so that measure.sh can take the time
// from launching the process to the first shown window.

#include "ui/Application.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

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
            // Closing after the paint has been flushed to the screen ends the event loop.
            QTimer::singleShot(0, FMorvalet, &QWidget::close);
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
