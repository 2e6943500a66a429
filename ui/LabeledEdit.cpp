#include "ui/LabeledEdit.h"

#include <QEvent>

#include <functional>

namespace {

// The caption: it inherits the window's font on its own, and must then fit its text again and
// stand beside its edit at the new size.
class TEditLabel final : public QLabel
{
public:
    TEditLabel(const QString &caption, QWidget *parent, std::function<void()> resized)
        : QLabel(caption, parent), resized_(std::move(resized))
    { }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            adjustSize();
            resized_();
        }
    }

private:
    std::function<void()> resized_;
};

} // namespace

TLabeledEdit::TLabeledEdit(const QString &caption, QWidget *parent)
    : QLineEdit(parent), label_(new TEditLabel(caption, parent, [this] { PlaceLabel(); }))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setBuddy(this);
    // A screen reader announces the edit by its caption. Qt would take the buddy's text as it
    // stands; the name leaves out the blank some captions end with.
    setAccessibleName(caption.trimmed());
    label_->adjustSize();
    PlaceLabel();
}

TLabeledEdit::~TLabeledEdit()
{
    delete label_.data();
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    // A hidden widget gets its move and resize events only when shown; place the caption now.
    PlaceLabel();
}

void TLabeledEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && label_)
        label_->setEnabled(isEnabled());
    QLineEdit::changeEvent(event);
}

void TLabeledEdit::moveEvent(QMoveEvent *event)
{
    PlaceLabel();
    QLineEdit::moveEvent(event);
}

void TLabeledEdit::resizeEvent(QResizeEvent *event)
{
    PlaceLabel();
    QLineEdit::resizeEvent(event);
}

void TLabeledEdit::PlaceLabel()
{
    if (!label_)
        return;
    const int top = y() + (height() - label_->height()) / 2;
    label_->move(x() + width() + kLabelSpacing, top);
}
