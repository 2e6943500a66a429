#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

class QPainter;

// Blocks placed one under another down pages. A block is one function that paints from the pen
// (Top) and moves the pen under what it painted (Advance); run while Painter() is null it paints
// nothing and only moves the pen, and how far it moved is its height. So the same code measures a
// block and paints it, and a page break cannot disagree with what is painted.
class TPageFlow
{
public:
    using TBlock = std::function<void()>;

    // painter: where the blocks are painted, or null for a pass that only lays the pages out (to
    // count them). bottom: the lowest place a block may reach on a page. turnPage: ends the page
    // Page() and starts the next one on the device.
    TPageFlow(QPainter *painter, qreal bottom, std::function<void()> turnPage)
        : painter_(painter), bottom_(bottom), turnPage_(std::move(turnPage))
    { }

    // The painter a block paints with: null while the block is only measured.
    QPainter *Painter() const { return measuring_ ? nullptr : painter_; }
    int Page() const { return page_; }
    qreal Top() const { return top_; }
    // The room left on the page below the pen.
    qreal Room() const { return bottom_ - top_; }
    void Advance(qreal height) { top_ += height; }
    void MoveTo(qreal top) { top_ = top; }

    // The height block takes: it runs without a painter from the top of a page.
    qreal Measure(const TBlock &block)
    {
        const qreal top = std::exchange(top_, 0);
        const bool measuring = std::exchange(measuring_, true);
        block();
        const qreal height = top_;
        top_ = top;
        measuring_ = measuring;
        return height;
    }

    // Starts a new page unless height still fits below the pen or the page is still empty.
    void KeepTogether(qreal height)
    {
        if (top_ > 0 && top_ + height > bottom_)
            NextPage();
    }

    // Paints block whole on this page when it fits below the pen, else on the next.
    void Place(const TBlock &block)
    {
        KeepTogether(Measure(block));
        block();
    }

    void NextPage()
    {
        turnPage_();
        ++page_;
        top_ = 0;
    }

private:
    QPainter *painter_;
    qreal bottom_;
    std::function<void()> turnPage_;
    bool measuring_ = false;
    int page_ = 1;
    qreal top_ = 0;
};
