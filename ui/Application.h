#pragma once

#include <QByteArrayList>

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

// The file named on the command line (arguments without the program's name, as the bytes the
// system passed, Qt's own options already taken out by the application object): the first
// argument, where arguments starting with "-" are options, none of which the program has, and are
// passed over, except after "--". Empty when no file is named; further files are passed over too.
// The name stays those bytes, so that a name that is not UTF-8 still names its file.
QByteArray FileToOpen(const QByteArrayList &arguments);

// Start-up after the application object exists: installs Qt's own texts in Russian under a Russian
// locale, creates the windows, opens the file
// that arguments name (FileToOpen; a refused file is named in a warning and the window keeps its
// initial input), shows the main window, sets the icon and runs the event loop until it is closed.
// An error escaping these steps is shown by the error display and ends the run. Always returns the
// exit code 0.
int RunApplication(const QByteArrayList &arguments = {});
