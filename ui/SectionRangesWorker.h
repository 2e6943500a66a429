#pragma once

#include "calc/Input.h"
#include "calc/SafeRange.h"
#include "calc/SectionSelection.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QThread;
struct TSectionRangesState;

// The section window's safe ranges, calculated on a worker thread of their own while the window
// is open: the typed section's first, then each listed section's in the list's order. The worker
// owns copies of everything it reads; each result is posted to the receiver's thread as it is
// ready, so that the rows fill in one by one and the window's thread never waits for the
// calculation. Once stopped, the worker calculates no further section and nothing more reaches
// the handlers, not even what was posted before.
class TSectionRangesWorker
{
public:
    // What the worker tells, each on the receiver's thread, in the order given.
    struct THandlers {
        std::function<void(const TSafeRanges &)> Typed; // the typed section's ranges
        // The typed section's run refused (a width or height no board has): message says why.
        std::function<void(const QString &message)> TypedRefused;
        std::function<void(std::size_t index, const TSafeRanges &)> Row; // sizes[index]'s
        // The last word: completed is false when the worker was stopped or ran out of memory.
        std::function<void(bool completed)> Finished;
    };

    // Starts the worker at once on input with decimalSeparator, for the typed section and then
    // for each of sizes. receiver, which the handlers act on, must outlive the worker; a posted
    // call that arrives after it is gone is dropped.
    TSectionRangesWorker(QObject *receiver, const TRafterInput &input, char decimalSeparator,
                         std::vector<TSectionSize> sizes, THandlers handlers);
    // Stops the worker and waits for it: at most one section's calculation.
    ~TSectionRangesWorker();

    // Tells the worker to stop after the section it is on; wait also waits for it to end.
    void Stop(bool wait);
    // Whether the worker has ended: every section done, or stopped.
    bool Finished() const;
    // How many sections the worker has calculated so far, the typed one included.
    int Calculated() const;

private:
    std::shared_ptr<TSectionRangesState> state_;
    std::unique_ptr<QThread> thread_;
};
