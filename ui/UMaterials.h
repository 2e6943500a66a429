#pragma once

#include "materials/Materials.h"

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The "Материалы" window: the materials texts on the left, each edit beside its caption, and on the
// right the bill of the last completed run with the texts as they stand. Separate from the main
// window and not modal. It computes nothing: the bill is the materials module's, made from the
// run's values the caller hands it and the texts shown here.
class TFMaterials : public QWidget
{
    Q_OBJECT

public:
    // Creates the window hidden, showing the initial texts with the user's separator and no run.
    explicit TFMaterials(QWidget *parent = nullptr);

    // One edit for each row of kMaterialsRows, in its order; the stock length's is the edit of
    // StockLength, an editable list of the usual lengths.
    std::array<QLabel *, std::size(kMaterialsRows)> Captions{};
    std::array<QLineEdit *, std::size(kMaterialsRows)> Edits{};
    QComboBox *StockLength;
    // The bill, or its refusal, or what stands in their place before a run.
    QPlainTextEdit *Bill;

    // The texts of the edits as they stand, exactly as typed.
    TMaterialsTexts Texts() const;
    // Shows texts in the edits without telling of an edit; the bill follows.
    void SetTexts(const TMaterialsTexts &texts);

    // The bill from now on follows the completed run whose values are run.
    void ShowRun(const TBillRun &run);
    // No run: the bill says that it comes with a calculation.
    void ShowNoRun();

    // Shows the window, fitted to its screen and centred there the first time, brings it to the
    // front and activates it.
    void Open();

Q_SIGNALS:
    // The user changed a text; texts are all of them as they now stand.
    void TextsEdited(const TMaterialsTexts &texts);

private:
    void CreateControls();
    void LayOut();
    // Writes the bill of the run shown and the texts as they stand.
    void ShowBill();
    void TextEdited();

    std::optional<TBillRun> run_;
    bool showingTexts_ = false; // SetTexts is writing the edits
    bool opened_ = false;       // fitted and centred at the first opening only
};
