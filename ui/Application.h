#pragma once

#include <memory>

class TFAbout;
class TFMorvalet;

// The program's start-up: the two windows' lifetime and the run of the event loop.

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

// Start-up after the application object exists: installs Qt's own texts in Russian under a Russian
// locale, sets the icon, creates the windows, shows the main window and runs the event loop until
// it is closed. An error escaping these steps is shown by the
// error display and ends the run. Always returns the exit code 0.
int RunApplication();
