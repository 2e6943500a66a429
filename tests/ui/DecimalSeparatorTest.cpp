/*
 * Checks that UserDecimalSeparator follows the default QLocale. Each data row sets a locale as the
 * default and compares the single char returned with the expected one, including a point where the
 * locale's own separator does not fit in a char.
 */
#include "ui/DecimalSeparator.h"

#include <QLocale>
#include <QTest>

class TestDecimalSeparator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comesFromTheDefaultLocale_data();
    void comesFromTheDefaultLocale();
    // Runs after each row, passed or failed, because the default locale is process-wide and would
    // otherwise carry over.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
};

void TestDecimalSeparator::comesFromTheDefaultLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << ',';
    QTest::newRow("Belarusian") << QLocale(QLocale::Belarusian, QLocale::Belarus) << ',';
    QTest::newRow("C") << QLocale::c() << '.';
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
    // Persian writes the Arabic decimal separator, which is not a single byte.
    QTest::newRow("Persian falls back to a point")
            << QLocale(QLocale::Persian, QLocale::Iran) << '.';
}

void TestDecimalSeparator::comesFromTheDefaultLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    QLocale::setDefault(locale);
    QCOMPARE(UserDecimalSeparator(), separator);
}

QTEST_MAIN(TestDecimalSeparator)
#include "DecimalSeparatorTest.moc"
