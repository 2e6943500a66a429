#pragma once

#include "calc/BeamDiagrams.h"
#include "calc/Calculation.h"
#include "drawing/BeamDiagramsPainter.h"

#include <QWidget>

#include <optional>

class QTextEdit;

// The picture of the beam's diagrams, drawn at the view's size whenever it is painted; or, in
// place of a picture, a message saying why there is none.
class TBeamDiagramsView : public QWidget
{
    Q_OBJECT

public:
    explicit TBeamDiagramsView(QWidget *parent = nullptr);

    // Draws diagrams from now on, their numbers written with decimalSeparator.
    void SetDiagrams(const TBeamDiagrams &diagrams, char decimalSeparator);
    // Draws message (several lines allowed) from now on, and no picture.
    void SetMessage(const QString &message);

    // Whether the view draws a picture (rather than a message or nothing).
    bool HasDiagrams() const { return diagrams_.has_value(); }
    // The message drawn in place of a picture; empty while a picture is drawn.
    const QString &Message() const { return message_; }
    // The picture as the view lays it out at its present size and font; empty with no picture.
    TBeamDiagramsLayout Layout() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<TBeamDiagrams> diagrams_;
    char separator_ = '.';
    QString message_;
};

// The "Эпюры" window: the beam of the last completed calculation drawn to scale with its
// reactions, moment diagram and deflection line, and the same values as text under the picture.
// Separate from the main window, resizable and not modal. It computes nothing of the beam: it
// asks the calculation's diagrams for the run it is given and shows them.
class TFDiagrams : public QWidget
{
    Q_OBJECT

public:
    // Creates the window hidden, with no run shown yet.
    explicit TFDiagrams(QWidget *parent = nullptr);

    TBeamDiagramsView *Picture;
    QTextEdit *Values;

    // Shows the diagrams of the completed run whose records are results, with the user's decimal
    // separator as it is now. When the diagrams cannot be computed (values beyond the single range
    // for absurd inputs) the picture and the text say so, in place of any earlier picture. Errors
    // other than the calculation's arithmetic ones (std::bad_alloc) leave it.
    void ShowResults(const TCalculationResults &results);

    // Shows the window, centred on the screen the first time, brings it to the front and
    // activates it.
    void Open();

private:
    bool opened_ = false; // centred on the screen at the first opening only
};
