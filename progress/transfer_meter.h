#pragma once
// The amounts of a run's copying as the progress window shows them: files and bytes done of
// the planned total, the speed and the time left. Each item's copy list is a plan that joins
// the total when the engine has listed the item; what a plan did not do when it ended (the
// copy step was left early) leaves the total again. Portable, with the time passed in.

#include <cstdint>
#include <optional>

namespace orv {

class TransferMeter {
  public:
    // The speed is measured over spans of at least this long, and smoothed over the spans.
    static constexpr uint64_t kSpanMs = 500;
    // The weight of the newest span in the smoothed speed.
    static constexpr double kNewWeight = 0.3;
    // No time left is told before the speed has been measured over this long.
    static constexpr uint64_t kSettleMs = 1000;

    // A new plan: `files` and `bytes` join the total. A plan still open ends first. Its
    // speed is measured from its first update on.
    void BeginPlan(int64_t files, uint64_t bytes, uint64_t nowMs);
    // What the open plan has done so far (counts of that plan, never more than it holds).
    void Update(int64_t files, uint64_t bytes, uint64_t nowMs);
    // The open plan is over: what it did not do leaves the total, and the time until the next
    // plan (listing the next item, removing) is not counted against the speed.
    void EndPlan();
    bool Open() const { return open_; }
    // The copy was held and goes on now: the time it stood still is no measure of its speed;
    // the next update starts a new span.
    void RestartSpan() { spanStart_.reset(); }

    int64_t FilesDone() const { return filesBefore_ + files_; }
    int64_t FilesTotal() const { return filesTotal_; }
    uint64_t BytesDone() const { return bytesBefore_ + bytes_; }
    uint64_t BytesTotal() const { return bytesTotal_; }
    // Bytes per second; none before a first span was measured.
    std::optional<double> Speed() const { return speed_; }
    // Seconds left for the bytes planned so far; none without a total, while the speed is not
    // known yet or is 0 (nothing moves), and once all is done.
    std::optional<uint64_t> SecondsLeft() const;
    // The share of the open plan done, 0..1 (1 with no plan open, 0 for an empty plan).
    double PlanShare() const;

  private:
    bool open_ = false;
    int64_t filesTotal_ = 0, filesBefore_ = 0, files_ = 0, planFiles_ = 0;
    uint64_t bytesTotal_ = 0, bytesBefore_ = 0, bytes_ = 0, planBytes_ = 0;
    // The span being measured: where it began; none until the first update of a plan.
    std::optional<uint64_t> spanStart_;
    uint64_t spanBytes_ = 0;  // BytesDone() at its start
    uint64_t measuredMs_ = 0; // the time over which the speed was measured
    std::optional<double> speed_;
};

} // namespace orv
