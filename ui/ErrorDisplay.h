#pragma once

#include "calc/Numbers.h"

#include <QString>
#include <QStringList>

#include <string>

// What the user is told when something goes wrong: the error display, the simple message box and
// the guard that brings every error leaving a handler to the error display.

// The error display: a modal box owned by the active window with the application title, the stop
// icon, one "OK" button and message. A point is appended when message is not empty and the code
// of its last character is greater than that of ".". An explanation, when there is one, stands
// below the message as the box's informative text. Returns when the box is closed.
void ShowException(const QString &message, const QString &explanation = QString());

// The simple message box: modal, centred on the screen, the application title, no icon, one "OK"
// button and message as it is. Returns when the box is closed.
void ShowMessage(const QString &message);

// The warning box, for a command that could not be done (a file not opened or not saved): modal,
// owned by the active window, the application title, the warning icon, one "OK" button and message
// as it is. Returns when the box is closed.
void ShowWarning(const QString &message);

// A question with a choice of answers: a modal box owned by the active window with the application
// title, the warning icon, message as it is and one button per answer with its text. The first
// answer is the default (Enter chooses it); Escape and the title bar's close button choose
// answers[escapeAnswer]. Returns the index of the answer chosen.
int AskQuestion(const QString &message, const QStringList &answers, int escapeAnswer);

// To be called inside a catch block: shows the error being handled by the error display, an
// std::exception with its message (UTF-8) and anything else as an empty message. A calculation's
// error is explained below its message in the window's words (ExplainInWindowWords).
void ShowCurrentException() noexcept;

// The error display for the error a run ended in, with the run's own explanation, which may name
// the fields to fix (CalculateRun made it with the run's texts). For the run of the "Расчет"
// command; every other error goes to ShowCurrentException.
void ShowCalcError(const ECalcError &error, const std::string &explanation);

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
