#include "ui/ErrorDisplay.h"

#include "ui/WindowStyle.h"

#include "calc/Numbers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <exception>

namespace {

// A box with one "OK" button written out, so that the button reads the same whatever the theme or
// translation; Escape closes the box like "OK".
void ShowBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText); // a typed text in a message is never markup
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // The window that was active gets the focus back, whatever the window manager does.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    box.exec();
    if (previous && previous->isVisible())
        previous->activateWindow();
}

} // namespace

void ShowException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle,
                    QString::fromStdString(WithFinalPoint(message.toStdString())),
                    QMessageBox::NoButton, QApplication::activeWindow());
    ShowBox(box);
}

void ShowMessage(const QString &message)
{
    // Without a parent Qt centres the box on the screen; it is still modal to every window.
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, message, QMessageBox::NoButton);
    ShowBox(box);
}

void ShowCurrentException() noexcept
{
    // A control that holds the mouse would keep it through the box and after it.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    try {
        throw;
    } catch (const ECalcError &error) {
        // The message itself, not what(): a quoted text may hold a NUL character.
        ShowException(QString::fromStdString(error.Message()));
    } catch (const std::exception &error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QString());
    }
}
