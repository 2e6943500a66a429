#pragma once

#include "calc/Calculation.h"
#include "calc/Report.h"
#include "materials/Materials.h"
#include "run/RunRecord.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class TFDiagrams;
class TFMaterials;
class TLabeledEdit;
class TPrintCommands;
class TOpenRafterFile;

// The main window: the fourteen input fields, the load mode switch, the timber grade, the scheme
// picture, the report box and the commands: "Расчет", "О программе", the "Файл" menu, "Эпюры",
// which opens the diagrams window, and "Подбор сечения". It computes nothing: "Расчет" hands the
// texts to the calculation and shows what comes back; the file commands are the document's. Its
// layout is fixed in pixels and never scaled.
class TFMorvalet : public QWidget
{
    Q_OBJECT

public:
    // Creates the window hidden, with every control in place; FormCreate runs last.
    explicit TFMorvalet(QWidget *parent = nullptr);
    // Destroys the diagrams window with it.
    ~TFMorvalet() override;

    QGroupBox *GroupBox1;
    QFrame *Panel1;
    QLabel *Image1;
    QPushButton *Button2;
    QComboBox *CBSort;
    QLabel *Label1;
    QPushButton *Button1;
    QTextEdit *Report;
    // Over the report box's top right corner, where the report's verdicts never reach: says that
    // the texts, the mode, the grade, the project's details or the materials are no longer those
    // of the run the report shows, in bold on a light warning tint, and says it to a screen reader
    // as its description. Hidden otherwise and while the report box is empty; while it shows, the
    // report's lines are drawn in grey. Every mouse event goes through it to the report box.
    QLabel *ReportState;
    // "Файл" and its drop-down menu: the rafter file's commands, the commands on the last run's
    // document and the recent files.
    QPushButton *ButtonFile;
    QMenu *MenuFile;
    // "Сведения об объекте…" in MenuFile: the project's details in a window of their own.
    QAction *ActionProject;
    // "Материалы…" in MenuFile, after ActionProject: opens the materials window.
    QAction *ActionMaterials;

    // The rafter file the window's input is kept in; it sets the window's title.
    TOpenRafterFile *OpenRafterFile;
    // "Печать…" and "Экспорт в PDF…" of the last completed run's document; enabled only while the
    // report box shows that run's report. While ReportState shows, they first ask whether to
    // calculate again (ConfirmPrintedRun).
    TPrintCommands *PrintCommands;
    // "Эпюры": opens the diagrams window; enabled only while the report box shows a run's report.
    QPushButton *ButtonDiagrams;
    // "Подбор сечения": the standard sections that pass, in a window of their own.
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

    // The record of the last completed calculation, which the document is printed from; none
    // before the first.
    const std::optional<TRunRecord> &LastRun() const { return lastRun_; }
    // Whether the report box shows the last completed run: from its calculation until a file's
    // input is shown in its place. The diagrams window shows that run only while it does.
    bool ReportShowsLastRun() const { return reportShowsLastRun_; }
    // The diagrams window, a window of its own that this one owns; none until "Эпюры" is first
    // pressed.
    TFDiagrams *DiagramsWindow() const { return diagramsWindow_.get(); }
    // The materials window, a window of its own that this one owns; none until "Материалы…" is
    // first chosen.
    TFMaterials *MaterialsWindow() const { return materialsWindow_.get(); }

protected:
    // Runs LEYfKeyPress on every character typed into a numeric field.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs FormCloseQuery and closes the window only when it allows.
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    // Writes the snow load factor's default in the user's decimal notation.
    void FormCreate();
    // The numeric fields' key filter: digits and Backspace pass, "," and "." become the user's
    // decimal separator, anything else is discarded (key becomes null) with the system beep.
    // Keys that type no character (moving, deleting, the clipboard and undo commands) never
    // reach it.
    void LEYfKeyPress(QChar &key);
    // The load mode switch: enables the fields of the mode CB1 now shows, disables the others.
    void CB1Click();
    // "Расчет": RecalculateAndShow.
    void Button1Click();
    // "О программе": shows the About window modally, then makes this window active again.
    void Button2Click();
    // "Эпюры": shows the diagrams of the run the report shows in their own window.
    void ButtonDiagramsClick();
    // Any text, the mode or the grade changed: the rafter file's title follows.
    void InputChange();
    // "Сведения об объекте…": shows the project's details for editing; those accepted with a
    // change become the rafter file's, as a changed text would.
    void ActionProjectExecute();
    // "Материалы…": shows the materials texts and the bill of the run the report shows in their
    // own window; a text edited there becomes the rafter file's, as a changed text would.
    void ActionMaterialsExecute();
    // A materials text was edited in the materials window.
    // The materials window's bill of the run the report shows, or none.
    void ShowMaterialsOfLastRun();
    void MaterialsEdited(const TMaterialsTexts &texts);
    // A file was opened: the materials window shows its texts, and no run.
    void FileOpened();
    // Closing the window: asks the rafter file about unsaved changes; canClose says whether it may.
    void FormCloseQuery(bool &canClose);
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
    void CreateDiagramsCommand();
    void CreateFileMenu();
    void SetToolTips();
    void SetTabOrder();
    void ConnectHandlers();
    // The current texts of the fourteen edits, the mode and the grade, as "Расчет" reads them.
    // The project's details are the rafter file's.
    TRafterInput CurrentInput() const;
    // The required-text message in the simple box, then the focus on the edit of field.
    void ShowMissingText(const std::string &message, TInputField field);
    // Replaces the report box's content by lines, each a paragraph in its colour and weight.
    void ShowReport(const std::vector<TReportLine> &lines);
    // Keeps the record of a completed run as the last one, enables "Эпюры" and the print commands
    // and brings an open diagrams window up to date.
    void KeepCompletedRun(TRunRecord record);
    // What "Расчет" runs: the calculation on the current texts, then its message or its report; a
    // completed run is kept as the last one. Returns whether a run completed and its report is
    // now shown. A calculation's error is shown in the error display, its explanation naming the
    // fields to fix; any other error leaves it for the guard's.
    bool RecalculateAndShow();
    // Whether the report box shows the last run and the current texts, mode or grade differ from
    // that run's.
    bool ShownInputChanged() const;
    // The materials texts a run now would keep: the rafter file's when they differ from the
    // initial texts (a file keeps them only then), else none.
    std::optional<TMaterialsTexts> CurrentMaterials() const;
    // Whether the report box shows the last run and the current input, the project's details or
    // the materials texts differ from that run's: what ReportState says.
    bool ShownRunIsStale() const;
    // Asked by the print commands before they print: a run that is not stale prints as it is;
    // otherwise the question "Пересчитать" or "Отмена". "Пересчитать" runs RecalculateAndShow, and
    // the command goes on only when that completes; its message or error shows as after "Расчет".
    bool ConfirmPrintedRun();
    // Shows or hides ReportState as the current input and details agree with the run the report
    // shows, and draws the report in grey while it shows; the diagrams window's note follows the
    // input alone.
    void UpdateReportState();
    // Draws the report's lines in grey, or in their own colours again; the lines themselves, and
    // so what is copied from the box, stay as they are.
    void DrawReportGrey(bool grey);
    // Shows input: every text, the mode (its handler runs) and the grade, and empties the report;
    // an open diagrams window no longer shows the last run either.
    void ShowInput(const TRafterInput &input);

    std::optional<TRunRecord> lastRun_;
    bool reportShowsLastRun_ = false;
    std::unique_ptr<TFDiagrams> diagramsWindow_;
    std::unique_ptr<TFMaterials> materialsWindow_;
};

// The program's one main window, created at start-up.
extern TFMorvalet *FMorvalet;
