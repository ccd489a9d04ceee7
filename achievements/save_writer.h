#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rillmint {

// Writes save files on a thread of its own. A safe save ends by syncing the file to disk, which can hold
// the writing thread for tens of milliseconds: far longer than a frame of the turning reels.
class SaveWriter {
public:
    // The one writer of the process, so that writes of one file never overtake each other.
    static SaveWriter &instance();

    // Queues `content` for `filename`. A newer content for a file replaces one that still waits, and
    // `completed` grows by one for every request once a content that includes it is on disk.
    void write(const QString &filename, std::string content, std::shared_ptr<std::atomic<int>> completed);
    // Blocks until every queued write has finished, well or not.
    void wait_until_idle();

    ~SaveWriter();
    SaveWriter(const SaveWriter &) = delete;
    SaveWriter &operator=(const SaveWriter &) = delete;

private:
    SaveWriter();
    void run();

    struct Pending {
        QString filename;
        std::string content;
        // One entry per request that this content answers.
        std::vector<std::shared_ptr<std::atomic<int>>> requests;
    };

    std::mutex mutex_;
    std::condition_variable work_arrived_;
    std::condition_variable became_idle_;
    std::vector<Pending> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace rillmint
