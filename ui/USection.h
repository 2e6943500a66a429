#pragma once

#include "calc/SectionSelection.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The section window "Подбор сечения": the standard sections of one selection, lightest first.
// It lists those that pass both checks, the lightest marked, and on request those that do not,
// greyed, each with what it fails. The user accepts one that passes or closes the window. The
// window computes nothing: it writes out what the selection holds in the report's number format.
// Created for one selection and shown once, modally, by exec().
class TFSection : public QDialog
{
    Q_OBJECT

public:
    // The columns of ListSections, left to right.
    enum TColumn {
        colSize, // "b × h, мм": "40 × 200"
        colArea, // "Площадь, см²": one decimal
        colStrength, // "Прочность, %": the strength utilisation, one decimal, "—" without one
        colDeflection, // "Прогиб, %": the deflection utilisation, one decimal, "—" without one
        colSpan,       // "Пролет": the span of the largest deflection, "пролет А"
        colVerdict, // "Итог": "самое легкое", "проходит", "не проходит: ..." or the error
        kColumnCount
    };

    // Creates the window hidden for selection, which must be Completed (a stopped selection opens
    // no window), with its numbers written with decimalSeparator. The lightest section that
    // passes is the current row; when none passes, the failing sections are shown from the start
    // and the switch that hides them is disabled.
    TFSection(const TSectionSelection &selection, char decimalSeparator, QWidget *parent = nullptr);

    // The section the user accepted; empty unless the window was closed by accepting one that
    // passes both checks.
    std::optional<TSectionSize> ChosenSection() const { return chosen_; }

    QLabel *LabelSummary;
    QTreeWidget *ListSections;
    QCheckBox *CBFailing;
    QPushButton *ButtonAccept;
    QPushButton *ButtonCancel;

private Q_SLOTS:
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
    // One listed section: its size and whether it passes both checks.
    struct TRow {
        TSectionSize Size;
        bool Passes = false;
    };

    // The steps of construction, in the order the constructor takes them.
    void CreateWindowFrame();
    void CreateSummary(const TSectionSelection &selection);
    void CreateList(const TSectionSelection &selection, char decimalSeparator);
    void CreateCommands(bool anyPasses);
    void SetTabOrder();
    void ConnectHandlers();
    void LayOut();

    // The listed section of item, or nullptr for none.
    const TRow *RowOf(QTreeWidgetItem *item) const;

    std::vector<TRow> rows_; // in the list's order
    int lightest_ = -1;      // the row of the lightest section that passes; -1 for none
    std::optional<TSectionSize> chosen_;
};
