#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/UMain.h"
#include "ui/USection.h"

#include "tests/run/DomainCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

// The domain's refusals as the window shows them: "Расчет" and "Подбор сечения".

namespace {

// The edits by TInputField.
const char *const kEditNames[] = { "LEA",       "LEB",    "LEUgol", "LEStrB",    "LEStrH",
                                   "LEStrStep", "LEObrB", "LEObrH", "LEObrStep", "LEPokr",
                                   "LESnow",    "LEYf",   "LEqr",   "LEqn" };

TLabeledEdit *EditOf(TInputField field)
{
    return FMorvalet->findChild<TLabeledEdit *>(kEditNames[field]);
}

// Puts text into the edit as the user can: typed key by key where the key filter lets every
// character in, else pasted (the filter takes no minus from the keyboard).
void Enter(TInputField field, const QString &text)
{
    TLabeledEdit *edit = EditOf(field);
    if (!text.contains('-')) {
        Retype(edit, text);
        return;
    }
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void Press(QPushButton *button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

} // namespace

class TestRefusal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calculateRefusesJustOutsideEachBoundary_data();
    void calculateRefusesJustOutsideEachBoundary();
    void sectionChoiceStopsOnARefusalEverySectionShares_data();
    void sectionChoiceStopsOnARefusalEverySectionShares();
    void refusedTypedSectionShowsOnlyInItsRangesLine();
};

void TestRefusal::calculateRefusesJustOutsideEachBoundary_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QLocale>("locale");
    for (std::size_t i = 0; i < DomainCases().size(); ++i) {
        const char *name = DomainCases()[i].Name;
        QTest::addRow("%s comma", name) << int(i) << RussianLocale();
        QTest::addRow("%s point", name) << int(i) << QLocale::c();
    }
}

void TestRefusal::calculateRefusesJustOutsideEachBoundary()
{
    QFETCH(int, index);
    QFETCH(QLocale, locale);
    const TDomainCase &c = DomainCases()[index];
    const char separator = locale.decimalPoint().front().toLatin1();
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    if (c.GivenLoads)
        QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);

    Enter(c.Field, QString::fromStdString(WithSeparator(c.Outside, separator)));
    QCOMPARE(EditOf(c.Field)->text(), QString::fromStdString(WithSeparator(c.Outside, separator)));
    watcher.ExpectMessageBox();
    Press(FMorvalet->Button1);
    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, QString::fromStdString(WithSeparator(c.Message, separator)));
    QCOMPARE(box.Icon, QMessageBox::NoIcon);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), EditOf(c.Field), 2000);
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QVERIFY(!FMorvalet->ButtonDiagrams->isEnabled());

    Enter(c.Field, QString::fromStdString(WithSeparator(c.Inside, separator)));
    Press(FMorvalet->Button1);
    QCOMPARE(ShownReport().size(), 10);
    QCOMPARE(watcher.Boxes().size(), 1);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestRefusal::sectionChoiceStopsOnARefusalEverySectionShares_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QLocale>("locale");
    for (const char *name : { "SlopeRange", "RafterSpacingZero", "SnowFactorRange",
                              "GivenDesignRelation", "Roofing" }) {
        for (std::size_t i = 0; i < DomainCases().size(); ++i) {
            if (std::string_view(DomainCases()[i].Name) != name)
                continue;
            QTest::addRow("%s comma", name) << int(i) << RussianLocale();
            QTest::addRow("%s point", name) << int(i) << QLocale::c();
        }
    }
}

void TestRefusal::sectionChoiceStopsOnARefusalEverySectionShares()
{
    QFETCH(int, index);
    QFETCH(QLocale, locale);
    const TDomainCase &c = DomainCases()[index];
    const char separator = locale.decimalPoint().front().toLatin1();
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    if (c.GivenLoads)
        QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    Enter(c.Field, QString::fromStdString(WithSeparator(c.Outside, separator)));

    // As a missing text stops it: the message, the focus into the field, no section window.
    watcher.ExpectMessageBox();
    Press(FMorvalet->ButtonSection);
    QCOMPARE(watcher.Boxes().size(), 1);
    QCOMPARE(watcher.Boxes().front().Text,
             QString::fromStdString(WithSeparator(c.Message, separator)));
    QCOMPARE(watcher.Boxes().front().Icon, QMessageBox::NoIcon);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), EditOf(c.Field), 2000);
    QCOMPARE(watcher.Unexpected(), 0);
}

// The sections listed never read the typed width and height: a refused one leaves the list as
// it is and says why in the typed section's line only.
void TestRefusal::refusedTypedSectionShowsOnlyInItsRangesLine()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Enter(ifRafterHeight, "-150");
    QString line;
    int rows = 0;
    watcher.Expect([&](QWidget &modal) {
        auto *window = qobject_cast<TFSection *>(&modal);
        if (!window)
            return;
        if (!QTest::qWaitFor([window] { return window->RangesWorkerFinished(); }, 60000))
            qWarning("the safe ranges' worker did not finish");
        QCoreApplication::processEvents();
        line = window->LabelRanges->text();
        rows = window->ListSections->topLevelItemCount();
        window->reject();
    });
    Press(FMorvalet->ButtonSection);
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(line,
             "Для сечения 50 × -150: пролет А и шаг стропил не рассчитаны. Высота сечения ноги, "
             "мм: введено -150, а допустимо больше 0.");
    QCOMPARE(rows, 72);
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestRefusal)
#include "RefusalTest.moc"
