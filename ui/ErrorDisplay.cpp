#include "ui/ErrorDisplay.h"

#include "ui/WindowStyle.h"

#include "calc/Numbers.h"
#include "run/ErrorBlame.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <exception>

namespace {

// A message box no wider than the free area of its screen, less its frame. Qt makes a box with a
// long word (a file's name) as wide as the whole screen and wraps that word anywhere; on a small
// screen the frame then sticks out, so the box is narrowed to the room and made as tall as its
// lines then need.
class TFittedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt sizes the box when it is shown and again whenever its layout asks.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        FitToRoom();
    }

    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            FitToRoom();
        return handled;
    }

private:
    void FitToRoom()
    {
        const QSize room = ScreenRoom(*this);
        if (width() <= room.width() && height() <= room.height())
            return;
        const int width = qMin(this->width(), room.width());
        const int height = layout() && layout()->hasHeightForWidth()
                ? qMax(this->height(), layout()->totalHeightForWidth(width))
                : this->height();
        setFixedSize(width, qMin(height, room.height()));
        CentreOnScreen(*this);
    }
};

// Runs a box whose buttons are in place. A typed text or a file name in a message is never markup.
void RunBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // The informative text's label keeps a format of its own, and an explanation quotes typed text.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // The window that was active gets the focus back, whatever the window manager does.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    box.exec();
    if (previous && previous->isVisible())
        previous->activateWindow();
}

// A box with one "OK" button written out, so that the button reads the same whatever the theme or
// translation; Escape closes the box like "OK".
void ShowBox(QMessageBox &box)
{
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    RunBox(box);
}

// The explanation of a calculation's error made by explain; none when it cannot be made (out of
// memory), so that the message is shown all the same.
template <typename TExplain>
QString Explanation(const TExplain &explain) noexcept
{
    try {
        return QString::fromStdString(explain());
    } catch (...) {
        return {};
    }
}

// A control that holds the mouse would keep it through the box and after it.
void ReleaseMouse()
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

} // namespace

void ShowException(const QString &message, const QString &explanation)
{
    TFittedMessageBox box(QMessageBox::Critical, kApplicationTitle,
                          QString::fromStdString(WithFinalPoint(message.toStdString())),
                          QMessageBox::NoButton, QApplication::activeWindow());
    if (!explanation.isEmpty())
        box.setInformativeText(explanation);
    ShowBox(box);
}

void ShowMessage(const QString &message)
{
    // Without a parent Qt centres the box on the screen; it is still modal to every window.
    TFittedMessageBox box(QMessageBox::NoIcon, kApplicationTitle, message, QMessageBox::NoButton);
    ShowBox(box);
}

void ShowWarning(const QString &message)
{
    TFittedMessageBox box(QMessageBox::Warning, kApplicationTitle, message, QMessageBox::NoButton,
                          QApplication::activeWindow());
    ShowBox(box);
}

int AskQuestion(const QString &message, const QStringList &answers, int escapeAnswer)
{
    TFittedMessageBox box(QMessageBox::Warning, kApplicationTitle, message, QMessageBox::NoButton,
                          QApplication::activeWindow());
    QList<QPushButton *> buttons;
    for (const QString &answer : answers) {
        // Each answer keeps its own place: with one role for all, no platform's button order
        // moves them.
        buttons << box.addButton(answer, QMessageBox::ActionRole);
    }
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.at(escapeAnswer));
    RunBox(box);
    // Escape and the close button count as a click on the escape button.
    const int chosen = buttons.indexOf(static_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeAnswer;
}

void ShowCurrentException() noexcept
{
    ReleaseMouse();
    try {
        throw;
    } catch (const ECalcError &error) {
        // The message itself, not what(): a quoted text may hold a NUL character.
        ShowException(QString::fromStdString(error.Message()),
                      Explanation([&error] { return ExplainInWindowWords(error); }));
    } catch (const std::exception &error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QString());
    }
}

void ShowCalcError(const ECalcError &error, const std::string &explanation)
{
    ReleaseMouse();
    // The message itself, not what(): a quoted text may hold a NUL character.
    ShowException(QString::fromStdString(error.Message()), QString::fromStdString(explanation));
}
