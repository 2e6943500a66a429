#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/UMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

namespace {

constexpr int kPollMilliseconds = 10;

} // namespace

TModalWatcher::TModalWatcher()
{
    connect(&timer_, &QTimer::timeout, this, &TModalWatcher::Poll);
    timer_.start(kPollMilliseconds);
}

void TModalWatcher::Expect(THandler handler)
{
    handlers_.push(std::move(handler));
}

void TModalWatcher::ExpectMessageBox()
{
    Expect([this](QWidget &modal) {
        boxes_ << Record(modal);
        if (auto *box = qobject_cast<QMessageBox *>(&modal); box && !box->buttons().isEmpty())
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
}

TBoxRecord TModalWatcher::Record(const QWidget &modal)
{
    TBoxRecord record;
    record.Caption = modal.windowTitle();
    record.FrameGeometry = modal.frameGeometry();
    record.Modality = modal.windowModality();
    if (const auto *box = qobject_cast<const QMessageBox *>(&modal)) {
        record.Text = box->text();
        record.Icon = box->icon();
        record.TextFormat = box->textFormat();
        for (const QAbstractButton *button : box->buttons())
            record.Buttons << button->text();
    }
    return record;
}

void TModalWatcher::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (busy_ || !modal || !modal->isVisible())
        return;
    busy_ = true;
    if (handlers_.empty()) {
        ++unexpected_;
        boxes_ << Record(*modal);
    } else {
        const THandler handler = std::move(handlers_.front());
        handlers_.pop();
        handler(*modal);
    }
    // Whatever the handler left open must not block the test.
    if (modal == QApplication::activeModalWidget() && modal->isVisible()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    busy_ = false;
}

TRunningProgram::TRunningProgram(const QLocale &locale)
{
    QLocale::setDefault(locale);
    forms_ = std::make_unique<TApplicationForms>();
    FMorvalet->show();
    FMorvalet->activateWindow();
    if (!QTest::qWaitForWindowActive(FMorvalet))
        qWarning("The main window did not become active");
}

TRunningProgram::~TRunningProgram()
{
    forms_.reset();
    QLocale::setDefault(QLocale::c());
}

QLocale RussianLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QPoint ScreenCentre(const QWidget &widget)
{
    return widget.screen()->geometry().center();
}
