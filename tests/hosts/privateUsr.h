// A /usr of the test process's own: in a mount namespace of its own, /usr is an overlay whose
// changes go to a scratch tmpfs. The build is installed there for real, at the very paths the
// hosts look in (MATE's screensaver matches its folders exactly), and the hosts started from
// the test see it; the machine's /usr and its other processes never do, and nothing of it
// outlives the test. Making the namespace needs root. Inside a chroot, whose root is no mount
// point and so cannot be made private, /usr is the chroot's own: the build is installed there
// and its files are removed again when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "windowRun.h"

namespace wormfall::testing {

class PrivateUsr {
  public:
    PrivateUsr() = default;
    ~PrivateUsr();
    PrivateUsr(const PrivateUsr&) = delete;
    PrivateUsr& operator=(const PrivateUsr&) = delete;

    // Returns an empty string, or why this process cannot have a /usr of its own.
    std::string open();

    // `cmake --install` of the build tree `build` with `prefix` (/usr or a folder under it).
    // Returns an empty string, or what the install said.
    std::string install(const std::filesystem::path& build, const std::string& prefix);

  private:
    TempDir layers_; // the overlay's changes and its work folder, on a tmpfs mounted here
    bool layersMounted_ = false;
    bool usrMounted_ = false;
    bool inChroot_ = false;
    std::vector<std::filesystem::path> installed_; // in a chroot: what to remove at the end
};

} // namespace wormfall::testing
