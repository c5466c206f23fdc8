#pragma once
// The failure that ends a run with end code 999 (not one file's failure): its text is the
// reason the log shows and the user reads, so it is always made from the texts of strings/.

#include <stdexcept>
#include <string>

namespace orv {

class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace orv
