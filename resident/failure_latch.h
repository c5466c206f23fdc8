#pragma once
// One box per kind of failure of a repeating handler (the one-second check timer): the first
// failure of a kind is told, the same failure at every later tick is not, until that kind has
// succeeded once; a later failure is then news again and told again.

#include <set>

namespace orv {

class FailureLatch {
  public:
    // `kind` failed: true when this is the time to tell the user.
    bool Failed(int kind) { return failing_.insert(kind).second; }
    void Succeeded(int kind) { failing_.erase(kind); }
    bool Failing(int kind) const { return failing_.count(kind) != 0; }

  private:
    std::set<int> failing_;
};

} // namespace orv
