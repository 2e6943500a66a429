#include "ui/Application.h"

#include "ui/UAbout.h"
#include "ui/UMain.h"

#include "calc/Numbers.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <exception>

namespace {

// The icon's sizes as drawn into the resources, smallest first.
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

constexpr QLatin1StringView kWindowFontFamily("MS Sans Serif");

// Debian's fonts-wine ships a free "MS Sans Serif" (with its Cyrillic letters) in a folder the
// system's font configuration does not search.
constexpr QLatin1StringView kFreeWindowFont("/usr/share/wine/fonts/ms_sans_serif.ttf");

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

void LoadResources()
{
    static const bool loaded = [] {
        // The pictures sit in a static library, where nothing else would pull them in.
        Q_INIT_RESOURCE(morvalet);
        if (!QFontDatabase::hasFamily(kWindowFontFamily) && QFileInfo::exists(kFreeWindowFont))
            QFontDatabase::addApplicationFont(kFreeWindowFont);
        return true;
    }();
    (void)loaded;
}

QIcon ApplicationIcon()
{
    LoadResources();
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral(":/morvalet/icons/morvalet-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

QFont WindowFont(int pixelSize, bool bold)
{
    // The layout is drawn for "MS Sans Serif"; a condensed sans keeps the captions in their places
    // best where it is missing, and the system's sans-serif comes last.
    QStringList families = { kWindowFontFamily, QStringLiteral("DejaVu Sans Condensed") };
    // Qt draws a bitmap face in its one weight only, so bold text takes the faces after it.
    if (bold && QFontDatabase::hasFamily(families.front())
        && !QFontDatabase::isSmoothlyScalable(families.front()))
        families.removeFirst();
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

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

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2);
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

TApplicationForms::TApplicationForms() : mainForm_(std::make_unique<TFMorvalet>())
{
    FMorvalet = mainForm_.get();
    try {
        aboutForm_ = std::make_unique<TFAbout>(FMorvalet);
    } catch (...) {
        FMorvalet = nullptr;
        throw;
    }
    FAbout = aboutForm_.get();
}

TApplicationForms::~TApplicationForms()
{
    FAbout = nullptr;
    aboutForm_.reset();
    FMorvalet = nullptr;
    mainForm_.reset();
}

int RunApplication()
{
    RunGuarded([] {
        QApplication::setWindowIcon(ApplicationIcon());
        const TApplicationForms forms;
        FMorvalet->show();
        QApplication::exec();
    });
    return 0;
}
