#include "ui/SectionRangesWorker.h"

#include "ui/ErrorDisplay.h"

#include "run/CalculateRun.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <optional>
#include <utility>
#include <variant>

// Shared with the thread, which reads Stopped before each section and before posting one.
struct TSectionRangesState {
    std::atomic<bool> Stopped = false;
    std::atomic<int> Calculated = 0;
};

namespace {

// Posts call to receiver's thread, where it runs guarded unless the worker was stopped meanwhile.
// The call holds copies of what it needs: the thread may be gone when it runs.
template <typename TCall>
void Post(QObject *receiver, const std::shared_ptr<TSectionRangesState> &state, TCall call)
{
    QMetaObject::invokeMethod(
            receiver,
            [state, call = std::move(call)] {
                RunGuarded([&] {
                    if (!state->Stopped.load())
                        call();
                });
            },
            Qt::QueuedConnection);
}

} // namespace

TSectionRangesWorker::TSectionRangesWorker(QObject *receiver, const TRafterInput &input,
                                           char decimalSeparator, std::vector<TSectionSize> sizes,
                                           THandlers handlers)
    : state_(std::make_shared<TSectionRangesState>())
{
    // The receiver, which the thread posts to, outlives it: its owner stops the worker and
    // waits for it before the receiver goes.
    thread_.reset(QThread::create([receiver, input, separator = decimalSeparator,
                                   sizes = std::move(sizes), handlers = std::move(handlers),
                                   state = state_] {
        bool completed = false;
        try {
            if (state->Stopped.load())
                return;
            // The typed section's run, as "Расчет" makes it: its record holds the ranges. A run
            // that stops short of one still has them from the grid's own runs; one refused has
            // none, and the line says why.
            const TRunOutcome run = CalculateRun(TRunRequest{
                    input, separator, {}, {}, TRecordDiagrams::Skipped, TRecordRanges::Computed });
            std::optional<TSafeRanges> typed;
            QString refusal;
            if (const auto *record = std::get_if<TRunRecord>(&run))
                typed = *record->SafeRanges;
            else if (const auto *refused = std::get_if<TRunRefusal>(&run))
                refusal = QString::fromStdString(refused->Message);
            else
                typed = FindSafeRanges(input, separator);
            ++state->Calculated;
            if (state->Stopped.load())
                return;
            Post(receiver, state,
                 [shown = handlers.Typed, refused = handlers.TypedRefused, typed, refusal] {
                     if (typed)
                         shown(*typed);
                     else
                         refused(refusal);
                 });
            for (std::size_t index = 0; index < sizes.size(); ++index) {
                if (state->Stopped.load())
                    return;
                const TSectionSafeRanges row = FindSectionSafeRanges(input, separator,
                                                                     sizes[index]);
                ++state->Calculated;
                if (state->Stopped.load())
                    return;
                Post(receiver, state,
                     [shown = handlers.Row, index, ranges = row.Ranges] { shown(index, ranges); });
            }
            completed = true;
        } catch (...) {
            // Only memory can run out here, a run's own errors marking grid values as failing;
            // nothing may leave the thread. The rows done stay.
        }
        try {
            Post(receiver, state,
                 [finished = handlers.Finished, completed] { finished(completed); });
        } catch (...) {
            // Out of memory for the last message: the progress bar stays, nothing more.
        }
    }));
    thread_->setObjectName(QStringLiteral("SafeRanges"));
    thread_->start(QThread::LowPriority);
}

TSectionRangesWorker::~TSectionRangesWorker()
{
    Stop(true);
}

void TSectionRangesWorker::Stop(bool wait)
{
    state_->Stopped.store(true);
    if (wait)
        thread_->wait();
}

bool TSectionRangesWorker::Finished() const
{
    return thread_->isFinished();
}

int TSectionRangesWorker::Calculated() const
{
    return state_->Calculated.load();
}
