#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/UAbout.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"
#include "ui/UProject.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <utility>

// What a screen reader learns of each control through Qt's accessibility interface: the name it
// announces, and the caption the control is labelled by.

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return accessible;
}

QString AccessibleName(QObject *object)
{
    return Accessible(object)->text(QAccessible::Name);
}

// The captions the control is labelled by, as assistive technology reads them.
QStringList LabelledBy(QObject *object)
{
    QStringList captions;
    for (const auto &[label, relation] : Accessible(object)->relations(QAccessible::Label))
        captions << label->text(QAccessible::Name);
    return captions;
}

QWidget *Control(const QString &window, const QString &name)
{
    // The diagrams window exists once opened, after a calculation.
    if (window == "FDiagrams" && !FMorvalet->DiagramsWindow()) {
        FMorvalet->Button1->click();
        FMorvalet->ButtonDiagrams->click();
    }
    // The project's window is made for each showing; one that is never shown stands for it.
    if (window == "FProject" && !FMorvalet->findChild<TFProject *>())
        new TFProject(TProjectDetails{}, FMorvalet);
    QWidget *owner = window == "FAbout" ? static_cast<QWidget *>(FAbout)
            : window == "FDiagrams"     ? static_cast<QWidget *>(FMorvalet->DiagramsWindow())
            : window == "FProject" ? static_cast<QWidget *>(FMorvalet->findChild<TFProject *>())
                                   : FMorvalet;
    auto *control = owner->findChild<QWidget *>(name);
    if (!control)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(window));
    return control;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsAreAnnouncedByNameAndCaption_data();
    void controlsAreAnnouncedByNameAndCaption();
    void namesAndAvailabilityFollowTheLoadMode();
    void gradeListIsNamedByItsCaptionWhateverTheGrade();
};

void TestAccessibility::controlsAreAnnouncedByNameAndCaption_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QStringList>("labelledBy");
    const auto row = [](const char *window, const char *control, const char *name,
                        QAccessible::Role role, const QStringList &labelledBy = {}) {
        QTest::addRow("%s %s", window, control) << window << name << role << labelledBy;
    };
    // An edit is named by its caption without the blank some end with, and labelled by the
    // caption as it stands and by the group it sits in. "А" and "В" are Cyrillic.
    const auto edit = [&row](const char *control, const char *caption) {
        row("FMorvalet", control, qPrintable(QString::fromUtf8(caption).trimmed()),
            QAccessible::EditableText, { caption, "Исходные данные" });
    };
    edit("LEqr", "q(расч), кг/м");
    edit("LEqn", "q(норм), кг/м");
    edit("LEA", "Пролет А, м");
    edit("LESnow", "Снеговая, кг/м2");
    edit("LEB", "Пролет В, м");
    edit("LEYf", "Коэф. запаса для снега");
    edit("LEUgol", "Угол наклона, град ");
    edit("LEPokr", "Покрытие, кг/м2");
    edit("LEStrB", "Ширина сечения ноги, мм");
    edit("LEObrB", "Ширина обрешетки, мм ");
    edit("LEStrH", "Высота сечения ноги, мм ");
    edit("LEObrH", "Высота обрешетки, мм ");
    edit("LEStrStep", "Шаг стропил, мм ");
    edit("LEObrStep", "Шаг обрешетки, мм ");
    row("FMorvalet", "CB1", "Считать по заданным значениям нагрузки", QAccessible::CheckBox,
        { "Исходные данные" });
    row("FMorvalet", "CBSort", "Сорт древесины", QAccessible::ComboBox, { "Сорт древесины" });
    row("FMorvalet", "Report", "Результаты расчета", QAccessible::EditableText);
    row("FMorvalet", "GroupBox1", "Исходные данные", QAccessible::Grouping);
    row("FMorvalet", "Image1", "Расчетная схема", QAccessible::Graphic);
    row("FMorvalet", "Button1", "Расчет", QAccessible::Button);
    row("FMorvalet", "Button2", "О программе", QAccessible::Button);
    row("FMorvalet", "ButtonFile", "Файл", QAccessible::ButtonMenu);
    row("FMorvalet", "ButtonDiagrams", "Эпюры", QAccessible::Button);
    row("FMorvalet", "ButtonSection", "Подбор сечения", QAccessible::Button);
    row("FAbout", "Memo1", "Описание программы", QAccessible::EditableText);
    row("FAbout", "Button1", "Закрыть", QAccessible::Button);
    row("FAbout", "Label4", MORVALET_MAKER_SITE, QAccessible::StaticText);
    row("FDiagrams", "Picture", "Рисунок эпюр", QAccessible::Graphic);
    row("FDiagrams", "Values", "Значения эпюр", QAccessible::EditableText);
    // The project's edits are named by their captions and labelled by them.
    for (const auto &[control, caption] :
         { std::pair{ "EditObject", "Объект" }, std::pair{ "EditAddress", "Адрес" },
           std::pair{ "EditCustomer", "Заказчик" }, std::pair{ "EditAuthor", "Исполнитель" } })
        row("FProject", control, caption, QAccessible::EditableText, { caption });
    row("FProject", "ButtonOk", "ОК", QAccessible::Button);
    row("FProject", "ButtonCancel", "Отмена", QAccessible::Button);
}

void TestAccessibility::controlsAreAnnouncedByNameAndCaption()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QStringList, labelledBy);
    const TRunningProgram program;
    QWidget *control = Control(window, QString(QTest::currentDataTag()).section(' ', 1));
    QAccessibleInterface *accessible = Accessible(control);

    QCOMPARE(accessible->role(), role);
    const QString announced = accessible->text(QAccessible::Name);
#ifdef Q_OS_UNIX
    // Qt on Unix desktops may give a list's selected item as its name; its caption then reaches
    // screen readers through the label relation checked below.
    if (role == QAccessible::ComboBox && announced == accessible->text(QAccessible::Value))
        QCOMPARE(control->accessibleName(), name);
    else
#endif
        QCOMPARE(announced, name);
    QCOMPARE(LabelledBy(control), labelledBy);
    // The name follows the caption shown beside the edit.
    if (const auto *edit = qobject_cast<const TLabeledEdit *>(control))
        QCOMPARE(name, edit->EditLabel()->text().trimmed());
}

// A screen reader announces the list by its caption and the grade as its value, never the grade
// as its name.
void TestAccessibility::gradeListIsNamedByItsCaptionWhateverTheGrade()
{
    const TRunningProgram program;
    QAccessibleInterface *list = Accessible(FMorvalet->CBSort);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), "Сорт древесины");
    QCOMPARE(list->text(QAccessible::Value), "2");
    FMorvalet->CBSort->setFocus();
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Down);
    QCOMPARE(list->text(QAccessible::Name), "Сорт древесины");
    QCOMPARE(list->text(QAccessible::Value), "3");
    QCOMPARE(LabelledBy(FMorvalet->CBSort), QStringList{ "Сорт древесины" });
}

void TestAccessibility::namesAndAvailabilityFollowTheLoadMode()
{
    const TRunningProgram program;
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QVERIFY(FMorvalet->CB1->isChecked());
    QCOMPARE(AccessibleName(FMorvalet->LEqr), "q(расч), кг/м");
    QCOMPARE(AccessibleName(FMorvalet->LESnow), "Снеговая, кг/м2");
    QVERIFY(Accessible(FMorvalet->LESnow)->state().disabled);
    QVERIFY(!Accessible(FMorvalet->LEqr)->state().disabled);
}

QTEST_MAIN(TestAccessibility)
#include "AccessibilityTest.moc"
