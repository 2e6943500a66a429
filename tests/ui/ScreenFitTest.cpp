#include "TestSupport.h"

#include "ui/ErrorDisplay.h"
#include "ui/PrintCommands.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"
#include "ui/UMaterials.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

// Every window on the small and scaled screens ctest gives the suite, one per run (the offscreen
// platform's screen from a configuration file, and QT_SCALE_FACTOR): each opens inside the
// screen's free area with room for a title bar, can be made as small as that area, and shows all
// it holds, as it opens and as small as it goes.

namespace {

// A title bar the offscreen platform does not draw, as tall as a common window manager's at 1×.
constexpr int kTitleBar = 24;

// The smallest letters a caption may have, in logical pixels.
constexpr int kLeastLetters = 9;

// The name of a child for a fault: its object name, else its class.
QString Named(const QWidget &widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// Whether widget is the part of a scroll area its content scrolls in.
bool IsViewport(const QWidget &widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

// The faults of a caption: letters too small, or a box smaller than its text needs.
void CheckCaption(const QWidget &control, QStringList &faults)
{
    int letters = QFontInfo(control.font()).pixelSize();
    QSize needed;
    int wrappedHeight = -1;
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        if (label->text().isEmpty())
            return;
        needed = label->wordWrap() ? label->minimumSizeHint() : label->sizeHint();
        if (label->wordWrap())
            wrappedHeight = label->heightForWidth(label->width());
        // A message box wraps a word longer than the box anywhere (Qt does so in its labels),
        // so there only the height of the lines counts.
        if (label->wordWrap() && qobject_cast<const QMessageBox *>(label->window()))
            needed.setWidth(0);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        if (button->text().isEmpty())
            return;
        // A push button's size hint has a least width of the style's; its text needs less.
        needed = qobject_cast<const QPushButton *>(button)
                ? QSize(button->fontMetrics().horizontalAdvance(button->text()) + 8,
                        button->fontMetrics().height())
                : button->sizeHint();
    } else {
        return;
    }
    if (letters < kLeastLetters)
        faults << QString("%1: letters of %2 px").arg(Named(control)).arg(letters);
    if (control.width() < needed.width() || control.height() < needed.height()
        || control.height() < wrappedHeight)
        faults << QString("%1: %2×%3, needs %4×%5")
                          .arg(Named(control))
                          .arg(control.width())
                          .arg(control.height())
                          .arg(needed.width())
                          .arg(qMax(needed.height(), wrappedHeight));
}

// The faults of window's children: one outside its parent (unless it scrolls in a scroll area's
// viewport) and captions cut or too small.
void CheckChildren(const QWidget &parent, const QWidget &window, QStringList &faults)
{
    for (const QObject *object : parent.children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(&window))
            continue;
        if (!IsViewport(parent) && !parent.rect().contains(child->geometry()))
            faults << QString("%1 (%2, %3, %4×%5) is clipped by %6 (%7×%8)")
                              .arg(Named(*child))
                              .arg(child->x())
                              .arg(child->y())
                              .arg(child->width())
                              .arg(child->height())
                              .arg(Named(parent))
                              .arg(parent.width())
                              .arg(parent.height());
        CheckCaption(*child, faults);
        CheckChildren(*child, window, faults);
    }
}

// The faults of window as it stands on its screen.
QStringList Faults(const QWidget &window, const QString &when)
{
    QStringList faults;
    const QRect area = window.screen()->availableGeometry();
    // The frame the platform reports, with a title bar above it where it draws none.
    QRect frame = window.frameGeometry();
    frame.setTop(qMin(frame.top(), window.geometry().top() - kTitleBar));
    if (!area.contains(frame))
        faults << QString("the frame %1,%2 %3×%4 is outside %5×%6")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(area.width())
                          .arg(area.height());
    const QSize least = window.minimumSize() + (window.frameGeometry().size() - window.size());
    if (least.width() > area.width() || least.height() + kTitleBar > area.height())
        faults << QString("cannot be made smaller than %1×%2")
                          .arg(least.width())
                          .arg(least.height());
    CheckChildren(window, window, faults);
    for (QString &fault : faults)
        fault = when + ": " + fault;
    return faults;
}

// The faults of window as it opens and, when it can be made smaller, as small as it goes.
QStringList FaultsOpenedAndShrunk(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return { "not shown" };
    QStringList faults = Faults(window, "as it opens");
    if (window.minimumSize() != window.size()) {
        const QSize least = window.minimumSize();
        window.resize(least);
        if (!QTest::qWaitFor([&] { return window.size() == window.minimumSize(); }))
            faults << QString("does not shrink to %1×%2").arg(least.width()).arg(least.height());
        faults << Faults(window, "as small as it goes");
    }
    return faults;
}

// A message as long as a file's name may make one: 255 letters without a blank.
QString LongMessage()
{
    return QStringLiteral("Не удалось открыть файл «%1.morvalet».\nФайл не найден.")
            .arg(QString(245, u'я'));
}

// The windows, each opened as the user opens it (or as the program shows a message). A modal
// one is met by the watcher while it is up; Open returns any other.
struct TWindowCase {
    const char *Name;
    const char *Class; // the class the window is, or inherits
    bool Modal;
    std::function<QWidget *()> Open;
};

const TWindowCase kWindows[] = {
    { "Подбор сечения", "TFSection", true,
      [] {
          FMorvalet->ButtonSection->setFocus();
          QTest::keyClick(FMorvalet->ButtonSection, Qt::Key_Space);
          return nullptr;
      } },
    { "Сведения об объекте", "TFProject", true,
      [] {
          FMorvalet->ActionProject->trigger();
          return nullptr;
      } },
    { "Материалы", "TFMaterials", false,
      [] {
          FMorvalet->ActionMaterials->trigger();
          return static_cast<QWidget *>(FMorvalet->MaterialsWindow());
      } },
    { "Эпюры", "TFDiagrams", false,
      [] {
          Calculate();
          QTest::mouseClick(FMorvalet->ButtonDiagrams, Qt::LeftButton);
          return static_cast<QWidget *>(FMorvalet->DiagramsWindow());
      } },
    { "О программе", "TFAbout", true,
      [] {
          FMorvalet->Button2->click();
          return nullptr;
      } },
    { "Печать", "QPrintPreviewDialog", true,
      [] {
          Calculate();
          FMorvalet->PrintCommands->ActionPrint->trigger();
          return nullptr;
      } },
    { "сообщение", "QMessageBox", true,
      [] {
          ShowWarning(LongMessage());
          return nullptr;
      } },
    { "ошибка с пояснением", "QMessageBox", true,
      [] {
          ShowException(LongMessage(),
                        QStringLiteral("Поле «Пролет А, м»: нужно число, а введено «%1».")
                                .arg(QString(300, u'1')));
          return nullptr;
      } },
};

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenIsTheOneAskedFor();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
};

void TestScreenFit::screenIsTheOneAskedFor()
{
    // The logical size ctest expects, so that a configuration file the platform did not read
    // fails here rather than testing the default screen.
    const QString expected = qEnvironmentVariable("MORVALET_TEST_SCREEN");
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(QString("%1x%2").arg(size.width()).arg(size.height()), expected);
}

void TestScreenFit::windowFitsTheScreen_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(std::size(kWindows)); ++row)
        QTest::newRow(kWindows[row].Name) << row;
}

void TestScreenFit::windowFitsTheScreen()
{
    QFETCH(int, row);
    const TWindowCase &window = kWindows[row];
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QStringList faults;
    if (window.Modal)
        watcher.Expect([&faults, &window](QWidget &modal) {
            if (!modal.inherits(window.Class))
                faults << QString("a %1 opened").arg(modal.metaObject()->className());
            faults << FaultsOpenedAndShrunk(modal);
            modal.close();
        });
    QWidget *opened = window.Open();
    // A window that is not modal is there once Open returns.
    QCOMPARE(opened != nullptr, !window.Modal);
    if (opened) {
        QVERIFY(opened->inherits(window.Class));
        faults << FaultsOpenedAndShrunk(*opened);
        opened->close();
    }
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(faults.join(QStringLiteral("\n")), QString());
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestScreenFit)
#include "ScreenFitTest.moc"
