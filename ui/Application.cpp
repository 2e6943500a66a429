#include "ui/Application.h"

#include "ui/ErrorDisplay.h"
#include "ui/OpenRafterFile.h"
#include "ui/QtTranslation.h"
#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include "storage/AtomicFile.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

namespace {

// Gives the program its icon once the main window has been painted and the event loop has
// nothing else to do. Drawing the icon's sizes and sending them to the window system is the
// largest piece of work at start-up that the first paint does not need; done when the loop is
// next idle, it costs the user no wait, and the window system is sent the sizes once, as it is for
// any icon set after the window exists. A timer of no interval is Qt's idle time: it runs once
// the events already waiting, the window system's among them, have been handled.
class TIconAfterFirstPaint final : public QObject
{
public:
    explicit TIconAfterFirstPaint(QWidget &window) : QObject(&window)
    {
        idle_.setSingleShot(true);
        idle_.setInterval(0);
        connect(&idle_, &QTimer::timeout, this, &TIconAfterFirstPaint::SetIcon);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            idle_.start();
        }
        return false;
    }

private:
    void SetIcon()
    {
        QApplication::setWindowIcon(ApplicationIcon());
        deleteLater();
    }

    QTimer idle_;
};

} // namespace

TApplicationForms::TApplicationForms() : mainForm_(std::make_unique<TFMorvalet>())
{
    FMorvalet = mainForm_.get();
    try {
        aboutForm_ = std::make_unique<TFAbout>(FMorvalet);
    } catch (...) {
        FMorvalet = nullptr;
        throw;
    }
    FAbout = aboutForm_.get();
}

TApplicationForms::~TApplicationForms()
{
    FAbout = nullptr;
    aboutForm_.reset();
    FMorvalet = nullptr;
    mainForm_.reset();
}

QByteArray FileToOpen(const QByteArrayList &arguments)
{
    bool options = true;
    for (const QByteArray &argument : arguments) {
        if (options && argument == "--")
            options = false;
        else if (!options || !argument.startsWith('-'))
            return argument;
    }
    return QByteArray();
}

int RunApplication(const QByteArrayList &arguments)
{
    // A file-size limit makes a save or an export fail with its reason; the signal it would send
    // ends the program with the user's input.
    IgnoreFileSizeSignal();
    RunGuarded([&arguments] {
        const TQtTranslation qtTexts;
        const TApplicationForms forms;
        // Opened before the window is shown, so that it first shows the file, or the message
        // about it first.
        if (const QByteArray file = FileToOpen(arguments); !file.isEmpty())
            FMorvalet->OpenRafterFile->OpenSystemPath(file);
        new TIconAfterFirstPaint(*FMorvalet);
        FMorvalet->show();
        QApplication::exec();
    });
    return 0;
}
