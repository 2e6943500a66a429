#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A single-line edit with its caption standing to its right. The caption is a sibling label that
// follows the edit when it is placed or moved, fits its text in the current font, and is greyed
// whenever the edit is disabled.
class TLabeledEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Creates the edit and its caption as children of parent; the caption, without surrounding
    // blanks, is also the edit's accessible name.
    TLabeledEdit(const QString &caption, QWidget *parent);
    ~TLabeledEdit() override;

    // Places the edit in its parent's coordinates and its caption beside it.
    void SetBounds(int left, int top, int width, int height);

    QLabel *EditLabel() const { return label_; }

    // Gap in pixels between the edit's right edge and its caption.
    static constexpr int kLabelSpacing = 3;

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceLabel();

    // The parent owns the label; the pointer clears itself if the parent deletes it first.
    QPointer<QLabel> label_;
};
