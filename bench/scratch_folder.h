#pragma once
// A folder of its own under /tmp for one benchmark program's files, removed with everything
// in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quorcal_bench {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        made_ = made != nullptr;
        path_ = made_ ? pattern : "/tmp";
    }
    ~ScratchFolder() {
        if (made_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    bool made_ = false;
};

}  // namespace quorcal_bench
