#pragma once

#include <QColor>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <queue>

class QLineEdit;

class TApplicationForms;

// What a modal window showed when the watcher met it.
struct TBoxRecord {
    QString Caption;
    QString Text;                                 // a message box's text
    QString InformativeText;                      // and the text below it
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

// One line of the main window's report box as the user sees it.
struct TShownLine {
    QString Text;
    QColor Colour; // invalid when the line mixes colours
    bool Bold = false;
};
Q_DECLARE_METATYPE(TShownLine)

bool operator==(const TShownLine &left, const TShownLine &right);
// How a line is printed when a comparison fails.
char *toString(const TShownLine &line);

// The colours of the report's lines.
inline const QColor kGreen(0, 128, 0);
inline const QColor kRed(255, 0, 0);

// A bold report line in the report's green or red; every line of a report is bold.
TShownLine Green(const char *text);
TShownLine Red(const char *text);

// The lines of the main window's report box, top to bottom; an empty box has none.
QList<TShownLine> ShownReport();

// The object name of the widget that has the keyboard focus, empty when none has.
QString FocusName();

// Presses key, as the keyboard does, on the widget that has the focus; there must be one.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The locales the tests run under: one with a decimal comma and one with a decimal point.
QLocale RussianLocale();

// Replaces the text of edit as the user does: the focus on it, everything selected and deleted,
// then text typed key by key.
void Retype(QLineEdit *edit, const QString &text);

// Presses "Расчет".
void Calculate();

// The content of a file, or "(unreadable)".
QByteArray ReadFile(const QString &path);
// Writes content into a file; a test that cannot prepare its file stops.
void WriteFile(const QString &path, const QByteArray &content);

// Queues the answer to the next question box: clicks the button with the text answer, or presses
// Escape when answer is empty, and records the box.
void ExpectAnswer(TModalWatcher &watcher, TBoxRecord &record, const QString &answer);

// The centre of the screen a widget stands on.
QPoint ScreenCentre(const QWidget &widget);

// A fresh temporary folder for a test's files, with the program's settings (the recent files)
// kept in its folder "settings", so that nothing is left from another test or from the user; none
// when it cannot be made.
std::unique_ptr<QTemporaryDir> FolderWithOwnSettings();
