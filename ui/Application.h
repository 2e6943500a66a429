#pragma once

#include <QString>

#include <memory>

class QFont;
class QIcon;
class QWidget;
class TFAbout;
class TFMorvalet;

// The program's application layer: its title and icon, the two message boxes, the guard every
// handler runs in, the two windows' lifetime and the start-up.

// The application title: the main window's caption and the caption of every message box.
inline const QString kApplicationTitle = QStringLiteral("Морвалет 1.1");

// The application icon, in every size the resources hold; both windows show it.
QIcon ApplicationIcon();

// The windows' font: "MS Sans Serif" at pixelSize pixels, a condensed sans or the system's
// sans-serif where it is missing or cannot be drawn bold.
QFont WindowFont(int pixelSize, bool bold = false);

// Registers the pictures compiled into the library and the windows' font where the system has it
// but does not offer it; the windows call it before they are built.
void LoadResources();

// The error display: a modal box owned by the active window with the application title, the stop
// icon, one "OK" button and message. A point is appended when message is not empty and the code
// of its last character is greater than that of ".". Returns when the box is closed.
void ShowException(const QString &message);

// The simple message box: modal, centred on the screen, the application title, no icon, one "OK"
// button and message as it is. Returns when the box is closed.
void ShowMessage(const QString &message);

// Moves a window that has not been shown yet so that it stands in the middle of its screen.
void CentreOnScreen(QWidget &window);

// To be called inside a catch block: shows the error being handled by the error display, an
// std::exception with its message (UTF-8) and anything else as an empty message.
void ShowCurrentException() noexcept;

// Runs action; an error leaving it is shown by the error display and goes no further. Qt does not
// let an exception unwind through its own frames, so every handler runs inside this guard.
template <typename TAction>
void RunGuarded(TAction &&action) noexcept
{
    try {
        action();
    } catch (...) {
        ShowCurrentException();
    }
}

// A connectable function that runs object's member handler inside RunGuarded. Every connection of
// a window's event to its handler goes through it.
template <typename TObject, typename... TArgs>
auto Guarded(TObject *object, void (TObject::*handler)(TArgs...))
{
    return [object, handler](TArgs... args) { RunGuarded([&] { (object->*handler)(args...); }); };
}

// The two windows of the program: creates the main window FMorvalet (its FormCreate runs during
// creation) and then the About window FAbout, both hidden; on destruction destroys them in the
// reverse order and clears both globals.
class TApplicationForms
{
public:
    TApplicationForms();
    ~TApplicationForms();
    TApplicationForms(const TApplicationForms &) = delete;
    TApplicationForms &operator=(const TApplicationForms &) = delete;

private:
    std::unique_ptr<TFMorvalet> mainForm_;
    std::unique_ptr<TFAbout> aboutForm_;
};

// Start-up after the application object exists: sets the icon, creates the windows, shows the main
// window and runs the event loop until it is closed. An error escaping these steps is shown by the
// error display and ends the run. Always returns the exit code 0.
int RunApplication();
