#pragma once

#include "calc/Input.h"
#include "calc/SafeRange.h"
#include "calc/SectionSelection.h"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSectionRangesWorker;

// The section window "Подбор сечения": the standard sections of one selection, lightest first.
// It lists those that pass both checks, the lightest marked, and on request those that do not,
// each with what it fails in words. A choice of the board's thickness narrows the list to the
// sections as thick as the rafter's width, or as one standard thickness, and the lightest among
// them becomes the marked one. The user accepts one that passes or closes the window. The window
// computes nothing: it writes out what the selection and its filter hold in the report's number
// format.
// How far span A and the rafter spacing may go, for the typed section in a line above the list
// and for each listed one in two columns, comes from a worker thread that runs the calculation on
// its own copy of the input while the window is open; closing the window stops it.
// Created for one selection and shown once, modally, by exec(); it can be resized.
class TFSection : public QDialog
{
    Q_OBJECT

public:
    // The columns of ListSections, left to right.
    enum TColumn {
        colSize,  // "b × h, мм": "40 × 200"
        colRatio, // "h / b": two decimals, "—" without one
        colArea,  // "Площадь, см²": one decimal
        // "Запас прочности, %": the report's reserve in its digits ("1,22"), or for a section
        // that fails strength "перегрузка 23,93 %"; "—" without either
        colStrength,
        colDeflection, // "Прогиб, % от допустимого": one decimal, "—" without one
        colSpan, // "Прогиб наибольший в пролете": the span's letter, "А"
        colVerdict, // "Итог": "самое легкое", "проходит", "не проходит: ..." or the error
        colSafeSpanA, // "Пролет А, м": the safe range of span A, "до 2,62", "0,05…2,35", "нет"
        colSafeSpacing, // "Шаг, мм": the safe range of the spacing, "до 960", "не применяется"
        kColumnCount
    };

    // The entries of CBThickness, top to bottom: "любая", "равна ширине сечения ноги (50 мм)",
    // then each standard board thickness, "40 мм" to "250 мм", whatever the rafter's width.
    enum TThicknessEntry {
        thAny,
        thEqual,
        thFirstStandard,
    };

    // Creates the window hidden for selection, which must be Completed (a stopped selection opens
    // no window), with its numbers written with decimalSeparator. input is the main window's
    // input the selection was made for: its width text the entry "равна ширине сечения ноги"
    // compares with (it is unavailable unless that is a positive whole number), and the texts the
    // safe ranges are calculated with. The choice starts at "любая", the lightest section that
    // passes is the current row; when none passes, the failing sections are shown from the start
    // and the switch that hides them is disabled. The safe ranges' worker starts at once: the
    // typed section's line first, then the rows in the list's order.
    TFSection(const TSectionSelection &selection, const TRafterInput &input, char decimalSeparator,
              QWidget *parent = nullptr);
    // Stops the safe ranges' worker and waits for it: at most one section's calculation.
    ~TFSection() override;

    // Whether the safe ranges' worker has ended: every row filled, or stopped by closing.
    bool RangesWorkerFinished() const;
    // How many sections the worker has calculated so far, the typed one included: all of them
    // (the listed ones and one more) unless it was stopped.
    int RangesCalculated() const;

    // Closing in any way (Принять, Отмена, Escape, the title bar) stops the safe ranges' worker;
    // no row is written after that.
    void done(int result) override;

protected:
    // The lines above and below the list follow the window's width.
    void resizeEvent(QResizeEvent *event) override;
    // The list's columns follow its width.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The section the user accepted; empty unless the window was closed by accepting one that
    // passes both checks.
    std::optional<TSectionSize> ChosenSection() const { return chosen_; }

    QLabel *LabelSummary;
    QLabel *LabelThickness;
    QComboBox *CBThickness;
    QLabel *LabelRanges;
    QTreeWidget *ListSections;
    QProgressBar *ProgressRanges;
    QLabel *LabelNotChecked;
    QCheckBox *CBFailing;
    QPushButton *ButtonAccept;
    QPushButton *ButtonCancel;

private Q_SLOTS:
    // A new thickness entry: the list keeps the sections it admits, and the lightest of them
    // that passes is marked and made current.
    void CBThicknessChange();
    // The switch: shows the failing sections or hides them again.
    void CBFailingClick();
    // A new current row: "Принять" is enabled exactly when that row's section passes.
    void ListSectionsCurrentChange();
    // A double-click accepts the section clicked, when it passes.
    void ListSectionsDoubleClick(QTreeWidgetItem *item);
    // "Принять" (and Enter, which presses it): accepts the current row's section and closes the
    // window; a row that does not pass is never accepted.
    void ButtonAcceptClick();
    // "Отмена" (and Escape): closes the window, no section chosen.
    void ButtonCancelClick();

private:
    // The steps of construction, in the order the constructor takes them.
    void CreateWindowFrame();
    void CreateSummary();
    void CreateThicknessChoice();
    void CreateRanges();
    void CreateList(char decimalSeparator);
    void CreateNotChecked();
    void CreateCommands();
    void SetTabOrder();
    void ConnectHandlers();
    void LayOut();
    void StartRanges(const TRafterInput &input);

    // What the worker tells, on the window's thread; nothing once the worker is stopped.
    void ShowTypedRanges(const TSafeRanges &ranges);
    // The typed section's run refused (a width or height no board has): message says why.
    void ShowTypedRefusal(const QString &message);
    void ShowSectionRanges(std::size_t index, const TSafeRanges &ranges);
    void RangesFinished(bool completed);
    // Tells the worker to stop after the section it is on; wait also waits for it to end.
    void StopRanges(bool wait);
    void AdvanceRangesProgress();
    // A word-wrapped label as tall as its lines at the window's present width.
    void FitLabel(QLabel *label) const;
    // Gives the list's columns their widths for the list's present width.
    void ShareColumns();

    // The thickness the current entry admits; empty for "любая" and for an unavailable entry.
    std::optional<std::int32_t> CurrentThickness() const;
    // Writes the summary for the present filter, and fits the label to it.
    void ShowSummary();
    // Bold with "самое легкое" for the filter's lightest, the other rows as they are.
    void MarkLightest(std::optional<std::size_t> previous);
    // Hides the rows the filter does not admit and, unless the switch is on, the failing ones.
    void ShowRows();

    // The candidate's index of item, or empty for none.
    std::optional<std::size_t> IndexOf(QTreeWidgetItem *item) const;
    bool Passes(QTreeWidgetItem *item) const;

    TSectionSelection selection_;
    std::optional<std::int32_t> thickness_; // the width text read as a board's thickness
    TThicknessFilter filter_;               // of the current entry
    std::vector<bool> admitted_;            // by candidate: whether filter_ admits it
    bool showFailingWanted_ = false;        // the switch as the user last left it
    int minimumContentWidth_ = 0;           // the narrowest the labels are ever laid out
    int labelWidth_ = 0;                    // the width they are laid out at now
    std::vector<int> naturalWidths_;        // by column: its widest text on one line
    std::vector<int> leastWidths_;          // by column: its longest word, or as natural
    std::optional<TSectionSize> chosen_;
    char separator_;
    QString typedSize_; // the typed section as the ranges' line names it, "50 × 150"
    std::unique_ptr<TSectionRangesWorker> rangesWorker_;
};
