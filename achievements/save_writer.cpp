#include "achievements/save_writer.h"

#include <QLibraryInfo>
#include <QSaveFile>
#include <QVersionNumber>

#include <algorithm>

namespace rillmint {

namespace {

// The first Qt measured whose QSaveFile::commit() fails when its final flush does.
const QVersionNumber kCommitReportsFlushFrom(6, 8, 2);

// Replaces `filename` with `content` safely: a temporary file takes its place only once it is complete
// and synced, so a crash or a failed write never leaves a truncated save. A folder that refuses the
// temporary file, while the file itself may be written, gets the file written in place: that is the only
// way the save can land there. True when it reached the disk.
bool write_file_safely(const QString &filename, const std::string &content) {
    QSaveFile file(filename);
    file.setDirectWriteFallback(true);
    // Qt before 6.8.2 reports a failed final flush (a full disk) as success in commit(): unbuffered, the
    // write fails here instead. Shown by test_achievement_save_file ("the disk is full"); goes with Qt 6.4.
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (QLibraryInfo::version() < kCommitReportsFlushFrom) {
        mode |= QIODevice::Unbuffered;
    }
    if (!file.open(mode)) {
        return false;
    }
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

SaveWriter &SaveWriter::instance() {
    static SaveWriter writer;
    return writer;
}

SaveWriter::SaveWriter() : thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_arrived_.notify_all();
    thread_.join();
}

void SaveWriter::write(const QString &filename, std::string content,
                       std::shared_ptr<std::atomic<int>> completed) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto waiting = std::find_if(queue_.begin(), queue_.end(), [&filename](const Pending &pending) {
            return pending.filename == filename;
        });
        if (waiting != queue_.end()) {
            waiting->content = std::move(content);
            waiting->requests.push_back(std::move(completed));
        } else {
            queue_.push_back(Pending{filename, std::move(content), {std::move(completed)}});
        }
    }
    work_arrived_.notify_one();
}

void SaveWriter::wait_until_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    became_idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_arrived_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, with nothing left to write
        }
        Pending next = std::move(queue_.front());
        queue_.erase(queue_.begin());
        writing_ = true;
        lock.unlock();
        const bool written = write_file_safely(next.filename, next.content);
        if (written) {
            for (const auto &completed : next.requests) {
                *completed += 1;
            }
        }
        lock.lock();
        writing_ = false;
        if (queue_.empty()) {
            became_idle_.notify_all();
        }
    }
}

} // namespace rillmint
