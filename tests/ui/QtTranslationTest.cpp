#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/QtTranslation.h"
#include "ui/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// The commands of a single-line edit's context menu, without their shortcuts and separators.
const QStringList kEnglishEditMenu = { "&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                       "&Paste", "Delete", "Select All" };
const QStringList kRussianEditMenu = { "&Отменить действие", "&Повторить действие", "&Вырезать",
                                       "&Копировать",        "В&ставить",           "Удалить",
                                       "Выделить всё" };

// Opens control's context menu as a right click does (the platform turns the click into this
// event) and returns its commands without their shortcuts; closes the menu again.
QStringList ContextMenu(QWidget *control)
{
    control->setFocus();
    const QPoint place(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, place, control->mapToGlobal(place));
    QApplication::sendEvent(control, &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return { "no menu" };
    QStringList commands;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            commands << action->text().section(u'\t', 0, 0);
    menu->close();
    return commands;
}

} // namespace

class TestQtTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editMenuIsRussianUnderARussianLocaleOnly_data();
    void editMenuIsRussianUnderARussianLocaleOnly();
    void ownTextsStayAsTheyAreUnderTheTranslation();
    void translationEndsWithItsObject();
};

void TestQtTranslation::editMenuIsRussianUnderARussianLocaleOnly_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("editMenu");
    QTest::addColumn<QStringList>("reportMenu");
    QTest::newRow("Russian") << RussianLocale() << true << kRussianEditMenu
                             << QStringList{ "&Копировать", "Выделить всё" };
    QTest::newRow("Russian in Ukraine")
            << QLocale(QLocale::Russian, QLocale::Ukraine) << true << kRussianEditMenu
            << QStringList{ "&Копировать", "Выделить всё" };
    QTest::newRow("C") << QLocale::c() << false << kEnglishEditMenu
                       << QStringList{ "&Copy", "Select All" };
    // Qt has a German translation too; the program does not take it.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << false
                            << kEnglishEditMenu << QStringList{ "&Copy", "Select All" };
}

void TestQtTranslation::editMenuIsRussianUnderARussianLocaleOnly()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, installed);
    QFETCH(QStringList, editMenu);
    QFETCH(QStringList, reportMenu);
    const TQtTranslation translation(locale);
    QCOMPARE(translation.Installed(), installed);
    const TRunningProgram program(locale);

    // A filtered edit, an unfiltered one and the read-only report box.
    QCOMPARE(ContextMenu(FMorvalet->LEA), editMenu);
    QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    QCOMPARE(ContextMenu(FMorvalet->LEqr), editMenu);
    QCOMPARE(ContextMenu(FMorvalet->Report->viewport()), reportMenu);
}

void TestQtTranslation::ownTextsStayAsTheyAreUnderTheTranslation()
{
    const TQtTranslation translation(RussianLocale());
    QVERIFY(translation.Installed());
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QCOMPARE(FMorvalet->Button1->text(), "Расчет");
    QCOMPARE(FMorvalet->Button2->text(), "О программе");

    // The boxes' "OK" is the program's own and is not translated.
    FMorvalet->LEA->clear();
    watcher.ExpectMessageBox();
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    FMorvalet->LEqr->setText("x");
    QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    FMorvalet->LEA->setText("3");
    watcher.ExpectMessageBox();
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    QCOMPARE(watcher.Boxes().size(), 2);
    QCOMPARE(watcher.Boxes()[0].Text, "Укажите длину пролета А.");
    QCOMPARE(watcher.Boxes()[0].Buttons, QStringList{ "OK" });
    QCOMPARE(watcher.Boxes()[1].Text, "'x' is not a valid floating point value.");
    QCOMPARE(watcher.Boxes()[1].Buttons, QStringList{ "OK" });
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestQtTranslation::translationEndsWithItsObject()
{
    {
        const TQtTranslation translation(RussianLocale());
        QVERIFY(translation.Installed());
    }
    const TRunningProgram program(RussianLocale());
    QCOMPARE(ContextMenu(FMorvalet->LEA), kEnglishEditMenu);
}

QTEST_MAIN(TestQtTranslation)
#include "QtTranslationTest.moc"
