#include "privateUsr.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "childProcess.h"

namespace wormfall::testing {

PrivateUsr::~PrivateUsr() {
    std::error_code ignored;
    for (const auto& file : installed_)
        std::filesystem::remove(file, ignored);
    // Detached, so that a host that has not quite ended yet does not keep them.
    if (usrMounted_) umount2("/usr", MNT_DETACH);
    if (layersMounted_) umount2(layers_.path.c_str(), MNT_DETACH);
}

std::string PrivateUsr::open() {
    if (geteuid() != 0) return "a /usr of the test's own needs root";
    if (layers_.path.empty()) return "no scratch directory";
    const auto failed = [](const std::string& what) { return what + ": " + std::strerror(errno); };
    if (unshare(CLONE_NEWNS) != 0) return failed("no mount namespace of the test's own");
    // Private first: a shared root would pass the mounts below on to the whole machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Only a chroot's root is no mount point; an overlay there would reach the machine.
        if (errno != EINVAL) return failed("the mounts could not be made private");
        inChroot_ = true;
        return {};
    }
    // A tmpfs can hold an overlay's changes wherever the scratch folder lies (an overlay's own
    // folders cannot be on another overlay, as in many containers).
    if (mount("tmpfs", layers_.path.c_str(), "tmpfs", 0, "mode=0700") != 0)
        return failed("no tmpfs for the overlay");
    layersMounted_ = true;
    const auto upper = layers_.path / "upper", work = layers_.path / "work";
    std::filesystem::create_directory(upper);
    std::filesystem::create_directory(work);
    const std::string options =
        "lowerdir=/usr,upperdir=" + upper.string() + ",workdir=" + work.string();
    if (mount("overlay", "/usr", "overlay", 0, options.c_str()) != 0)
        return failed("no overlay on /usr");
    usrMounted_ = true;
    return {};
}

std::string PrivateUsr::install(const std::filesystem::path& build, const std::string& prefix) {
    const auto said = runCommand({"sh", "-c", "exec \"$0\" --install \"$1\" --prefix \"$2\" 2>&1",
                                  WORMFALL_CMAKE, build.string(), prefix},
                                 environmentWith({"DESTDIR"}, {}), 120);
    if (said.status == 0) {
        if (inChroot_) {
            std::ifstream manifest(build / "install_manifest.txt");
            for (std::string line; std::getline(manifest, line);)
                if (!line.empty()) installed_.emplace_back(line);
        }
        return {};
    }
    return "cmake --install --prefix " + prefix + " ended with " + std::to_string(said.status) +
           ":\n" + said.output;
}
} // namespace wormfall::testing
