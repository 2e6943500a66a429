// A yardstick for start-up: a plain Qt 6 Widgets form of about the main window's size and widget
// count (14 labelled edits, a check box, a combo box, two buttons, a picture, a rich-text box and a
// second window built but not shown). It quits once its first paint has reached the X server, so
// its whole-process time and peak memory are what any such form costs on this machine.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

void QuitOnceShown()
{
    // After this paint pass Qt has flushed its backing store; a round trip makes sure the
    // server holds the pixels before the process ends.
    QTimer::singleShot(0, qApp, [] {
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t *c = x11->connection();
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        QCoreApplication::quit();
    });
}

class PlainForm : public QWidget
{
public:
    PlainForm()
    {
        setWindowTitle("Plain form");
        setFixedSize(650, 415);
        for (int i = 0; i < 14; ++i) {
            const int x = 10 + (i / 7) * 235, y = 10 + (i % 7) * 30;
            (new QLabel(QString("Quantity %1:").arg(i + 1), this))->setGeometry(x, y, 95, 24);
            (new QLineEdit(QString::number(1.5 * (i + 1), 'f', 2), this))
                    ->setGeometry(x + 100, y, 120, 24);
        }
        (new QCheckBox("Use metric units", this))->setGeometry(10, 222, 200, 24);
        auto *modes = new QComboBox(this);
        modes->setGeometry(245, 222, 220, 24);
        modes->addItems({ "Mode A", "Mode B", "Mode C" });
        (new QPushButton("Calculate", this))->setGeometry(480, 222, 75, 26);
        (new QPushButton("Clear", this))->setGeometry(565, 222, 75, 26);
        auto *picture = new QLabel(this);
        picture->setGeometry(480, 10, 160, 200);
        QPixmap pixmap(160, 200);
        pixmap.fill(Qt::lightGray);
        picture->setPixmap(pixmap);
        auto *result = new QTextEdit(this);
        result->setReadOnly(true);
        result->setGeometry(10, 256, 630, 149);
        result->setHtml("<p><b>Total 42.00</b> units, ratio <i>0.618</i>.</p>");
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            QuitOnceShown();
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    PlainForm form;
    QDialog details;
    details.resize(400, 300);
    (new QTextEdit(&details))->setGeometry(10, 10, 380, 240);
    form.show();
    return application.exec();
}
