#pragma once

#include "calc/Input.h"
#include "calc/Report.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class TLabeledEdit;

// The main window: the fourteen input fields, the load mode switch, the timber grade, the scheme
// picture, the report box and the commands. It computes nothing: "Расчет" hands the texts to
// the calculation and shows what comes back. Its layout is fixed in pixels and never scaled.
class TFMorvalet : public QWidget
{
    Q_OBJECT

public:
    // Creates the window hidden, with every control in place; FormCreate runs last.
    explicit TFMorvalet(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QFrame *Panel1;
    QLabel *Image1;
    QPushButton *Button2;
    QComboBox *CBSort;
    QLabel *Label1;
    QPushButton *Button1;
    QTextEdit *Report;
    QPushButton *ButtonSection;

    // Inside GroupBox1, in the tab order.
    QCheckBox *CB1;
    TLabeledEdit *LEqr;
    TLabeledEdit *LEqn;
    TLabeledEdit *LEA;
    TLabeledEdit *LESnow;
    TLabeledEdit *LEB;
    TLabeledEdit *LEYf;
    TLabeledEdit *LEUgol;
    TLabeledEdit *LEPokr;
    TLabeledEdit *LEStrB;
    TLabeledEdit *LEObrB;
    TLabeledEdit *LEStrH;
    TLabeledEdit *LEObrH;
    TLabeledEdit *LEStrStep;
    TLabeledEdit *LEObrStep;

protected:
    // Runs LEYfKeyPress on every character typed into a numeric field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Writes the snow load factor's default in the user's decimal notation.
    void FormCreate();
    // The numeric fields' key filter: digits and Backspace pass, "," and "." become the user's
    // decimal separator, anything else is discarded (key becomes null) with the system beep.
    void LEYfKeyPress(QChar &key);
    // The load mode switch: enables the fields of the mode CB1 now shows, disables the others.
    void CB1Click();
    // "Расчет": runs the calculation on the current texts and shows its message or its report.
    void Button1Click();
    // "О программе": shows the About window modally, then makes this window active again.
    void Button2Click();
    // "Подбор сечения": selects among the standard sections on the current texts, mode and grade
    // (the rafter's width and height texts aside) and shows them in the section window. A section
    // accepted there is written into LEStrB and LEStrH and calculated as "Расчет" does. A missing
    // text, a conversion or an arithmetic error that every section meets ends the command as it
    // ends "Расчет", and no window opens.
    void ButtonSectionClick();

private:
    // The steps of construction, in the order the constructor takes them.
    void CreateWindowFrame();
    void CreateSchemePanel();
    void CreateInputGroup();
    void CreateCommands();
    void CreateReportBox();
    void SetTabOrder();
    void ConnectHandlers();
    // The current texts of the fourteen edits, the mode and the grade, as "Расчет" reads them.
    TRafterInput CurrentInput() const;
    // The required-text message in the simple box, then the focus on the edit of field.
    void ShowMissingText(const std::string &message, TInputField field);
    // Replaces the report box's content by lines, each a paragraph in its colour and weight.
    void ShowReport(const std::vector<TReportLine> &lines);
};

// The program's one main window, created at start-up.
extern TFMorvalet *FMorvalet;
