#pragma once

#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <queue>

class TApplicationForms;

// What a modal window showed when the watcher met it.
struct TBoxRecord {
    QString Caption;
    QString Text;                                 // a message box's text
    QMessageBox::Icon Icon = QMessageBox::NoIcon; // a message box's icon
    QStringList Buttons;                          // a message box's buttons, in order
    Qt::TextFormat TextFormat = Qt::AutoText;     // how a message box reads its text
    QRect FrameGeometry;
    Qt::WindowModality Modality = Qt::NonModal;
};

// Watches for modal windows while a test drives the program through their nested event loops.
// Each new modal window runs the next handler queued with Expect; one that nobody expected is
// recorded as unexpected and closed, so that a faulty program fails the test instead of hanging it.
class TModalWatcher : public QObject
{
public:
    using THandler = std::function<void(QWidget &modal)>;

    TModalWatcher();

    // Queues a handler for the next modal window. The handler must close it.
    void Expect(THandler handler);
    // Queues the usual handler for a message box: record it, then click its first button.
    void ExpectMessageBox();

    const QList<TBoxRecord> &Boxes() const { return boxes_; }
    int Unexpected() const { return unexpected_; }
    int Pending() const { return static_cast<int>(handlers_.size()); }

    // Records what a modal window shows.
    static TBoxRecord Record(const QWidget &modal);

private:
    void Poll();

    QTimer timer_;
    std::queue<THandler> handlers_;
    QList<TBoxRecord> boxes_;
    int unexpected_ = 0;
    bool busy_ = false;
};

// The program as start-up leaves it: both windows created with the given locale in effect, the
// main window shown and active. Destroys them and restores the C locale at the end.
class TRunningProgram
{
public:
    explicit TRunningProgram(const QLocale &locale = QLocale::c());
    ~TRunningProgram();

private:
    std::unique_ptr<TApplicationForms> forms_;
};

// The locales the tests run under: one with a decimal comma and one with a decimal point.
QLocale RussianLocale();

// The centre of the screen a widget stands on.
QPoint ScreenCentre(const QWidget &widget);
