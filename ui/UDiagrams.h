#pragma once

#include "calc/BeamDiagrams.h"
#include "drawing/BeamDiagramsPainter.h"
#include "run/RunRecord.h"

#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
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
    // The font the picture is written in at the present size: the view's own, made smaller down
    // to kLeastPicturePixels where the picture would not fit otherwise.
    QFont PictureFont() const;

    // The least size of the picture's type in logical pixels: below it the window scrolls.
    static constexpr int kLeastPicturePixels = 9;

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
// shows the diagrams the run's record holds, with the record's own decimal separator.
class TFDiagrams : public QWidget
{
    Q_OBJECT

public:
    // Creates the window hidden, with no run shown yet.
    explicit TFDiagrams(QWidget *parent = nullptr);

    TBeamDiagramsView *Picture;
    // Holds the picture: it scrolls where the window is smaller than the picture at its least type.
    QScrollArea *PictureArea;
    QTextEdit *Values;
    // Over the picture: says that the main window's texts, mode or grade are no longer those of
    // the run shown. Hidden otherwise.
    QLabel *StaleNote;

    // Shows or hides StaleNote.
    void SetStale(bool stale);

    // Shows the diagrams of the completed run record, their numbers written with the run's decimal
    // separator. A run without diagrams (values beyond the single range for absurd inputs) is
    // said so by the picture and the text, in place of any earlier picture. The title names the
    // run by its section and spans, as typed.
    void ShowRun(const TRunRecord &record);

    // Shows no run: the picture and the text say that the diagrams come with a calculation, so
    // that no earlier picture passes for the input shown now.
    void ShowNoRun();

    // Shows the window, the first time at its natural size made to fit the screen
    // (FitToScreen) and centred there, brings it to the front and activates it.
    void Open();

private:
    // Shows message in place of the picture and the values.
    void ShowMessage(const QString &message);

    bool opened_ = false; // centred on the screen at the first opening only
};
