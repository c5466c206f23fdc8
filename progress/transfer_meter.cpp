#include "progress/transfer_meter.h"

#include <algorithm>
#include <cmath>

namespace orv {

void TransferMeter::BeginPlan(int64_t files, uint64_t bytes, uint64_t nowMs) {
    EndPlan();
    open_ = true;
    planFiles_ = std::max<int64_t>(files, 0);
    planBytes_ = bytes;
    files_ = 0;
    bytes_ = 0;
    filesTotal_ += planFiles_;
    bytesTotal_ += planBytes_;
    // The first update starts the first span: what the plan reports first may have been done
    // before it was known (a receiver that came late).
    spanStart_.reset();
    (void)nowMs;
}

void TransferMeter::Update(int64_t files, uint64_t bytes, uint64_t nowMs) {
    if (!open_) return;
    // A plan never does more than it holds, nor less than it did (reports come in order).
    files_ = std::clamp<int64_t>(files, files_, planFiles_);
    bytes_ = std::clamp<uint64_t>(bytes, bytes_, planBytes_);
    if (!spanStart_ || nowMs < *spanStart_) {
        spanStart_ = nowMs;
        spanBytes_ = BytesDone();
        return;
    }
    const uint64_t span = nowMs - *spanStart_;
    if (span < kSpanMs) return;
    const double now = double(BytesDone() - spanBytes_) * 1000.0 / double(span);
    speed_ = speed_ ? kNewWeight * now + (1 - kNewWeight) * *speed_ : now;
    measuredMs_ += span;
    spanStart_ = nowMs;
    spanBytes_ = BytesDone();
}

void TransferMeter::EndPlan() {
    if (!open_) return;
    open_ = false;
    filesTotal_ -= planFiles_ - files_;
    bytesTotal_ -= planBytes_ - bytes_;
    filesBefore_ += files_;
    bytesBefore_ += bytes_;
    files_ = planFiles_ = 0;
    bytes_ = planBytes_ = 0;
    spanStart_.reset();
}

std::optional<uint64_t> TransferMeter::SecondsLeft() const {
    if (bytesTotal_ == 0 || !speed_ || measuredMs_ < kSettleMs) return std::nullopt;
    const uint64_t left = bytesTotal_ - BytesDone();
    if (left == 0 || *speed_ < 1.0) return std::nullopt;
    return static_cast<uint64_t>(std::ceil(double(left) / *speed_));
}

double TransferMeter::PlanShare() const {
    if (!open_) return 1.0;
    if (planBytes_ > 0) return double(bytes_) / double(planBytes_);
    if (planFiles_ > 0) return double(files_) / double(planFiles_);
    return 0.0; // nothing to do, or its plan not yet known: the step's own start
}

} // namespace orv
