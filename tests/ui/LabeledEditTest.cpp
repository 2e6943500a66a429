/*
 * Checks where the caption label of an edit stands, and that it follows the edit's enabled state
 * and font. The tests put one edit on a parent widget and read the label back through EditLabel().
 * The label is a child of that parent too, so both geometries are in the same coordinates.
 */
#include "ui/LabeledEdit.h"

#include <QLabel>
#include <QTest>

class TestLabeledEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionStandsThreePixelsToTheRight_data();
    void captionStandsThreePixelsToTheRight();
    void captionIsGreyedWithTheEdit();
    void captionFitsTheFont();
};

void TestLabeledEdit::captionStandsThreePixelsToTheRight_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("placed while hidden") << false;
    QTest::newRow("moved while shown") << true;
}

void TestLabeledEdit::captionStandsThreePixelsToTheRight()
{
    QFETCH(bool, shown);
    QWidget parent;
    parent.resize(300, 200);
    TLabeledEdit edit("Пролет А, м", &parent);
    if (shown)
        parent.show();
    edit.SetBounds(16, 80, 41, 21);
    if (shown)
        edit.move(20, 100);
    const QRect box = edit.geometry();
    const QLabel *label = edit.EditLabel();
    QCOMPARE(label->parentWidget(), &parent);
    QCOMPARE(label->text(), "Пролет А, м");
    // The sum is one more than QRect::right(). An edit 41 wide at x = 20 needs its label at 64.
    QCOMPARE(label->x(), box.x() + box.width() + 3);
    // One pixel of slack covers the rounding of centres when one height is odd and the other even.
    QVERIFY(qAbs(label->geometry().center().y() - box.center().y()) <= 1);
    QCOMPARE(label->buddy(), &edit);
}

void TestLabeledEdit::captionIsGreyedWithTheEdit()
{
    QWidget parent;
    TLabeledEdit edit("q(расч), кг/м", &parent);
    edit.setEnabled(false);
    QVERIFY(!edit.EditLabel()->isEnabled());
    edit.setEnabled(true);
    QVERIFY(edit.EditLabel()->isEnabled());
    parent.setEnabled(false);
    QVERIFY(!edit.EditLabel()->isEnabled());
}

void TestLabeledEdit::captionFitsTheFont()
{
    QWidget parent;
    TLabeledEdit edit("Высота сечения ноги, мм ", &parent);
    edit.SetBounds(16, 176, 41, 21);
    // The font grows after the edit was placed, so the label has to resize and centre itself
    // again.
    QFont large = parent.font();
    large.setPixelSize(30);
    parent.setFont(large);
    const QLabel *label = edit.EditLabel();
    QCOMPARE(label->size(), label->sizeHint());
    QVERIFY(qAbs(label->geometry().center().y() - edit.geometry().center().y()) <= 1);
}

QTEST_MAIN(TestLabeledEdit)
#include "LabeledEditTest.moc"
