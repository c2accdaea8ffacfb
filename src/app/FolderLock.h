#pragma once
// One process per data folder: an exclusive lock on a file in the folder, held until the lock
// object goes away or the process ends (the system drops it even after a crash).
//
//   auto taken = FolderLock::Acquire(dataFolder, "poptower.lock");
//   if (taken.busy) ...   // another process holds it: touch nothing in the folder
//   if (!taken.lock) ...  // taken.error says why the lock could not be made
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class FolderLock {
public:
    struct Result {
        std::unique_ptr<FolderLock> lock; // null when not taken
        bool busy = false;                // another process holds the lock
        long holder = 0;                  // its process id, when it wrote one (0: unknown)
        std::string error;                // why it failed, when it did
    };

    // Makes the folder (mode 0700) when it is missing and locks `<folder>/<fileName>`. The
    // holder writes its process id into the file; a busy attempt only reads it.
    static Result Acquire(const std::filesystem::path& folder, std::string_view fileName);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    FolderLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

    int fd_;
    std::filesystem::path file_;
};
