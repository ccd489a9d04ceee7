// The way out of the process: in the sanitizer build the leak check runs as the process ends (end_process).
#include "tests/support/test_main.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QObject>
#include <QTest>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
constexpr int kThreads = 16;
constexpr std::uintptr_t kPageBytes = 4096;
// Where GCC 12's LeakSanitizer takes a block for glibc 2.19's, with a header before it.
constexpr std::uintptr_t kMisreadOffset = 16;
} // namespace

class ProcessEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A loaded library's thread-local block that glibc took from malloc 16 bytes past a page boundary, on
    // threads still running: GCC 12's leak check read a bogus range from it and crashed ("Tracer caught
    // signal 11"), failing the whole test program although its tests had passed.
    void the_leak_check_reads_thread_local_blocks_that_glibc_took_from_malloc() {
#if !defined(__SANITIZE_ADDRESS__)
        QSKIP("the leak check runs in the sanitizer build only");
#else
        QLibrary module(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/rillmint_thread_local_block"));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        using Touch = char *(*)();
        const auto touch = reinterpret_cast<Touch>(module.resolve("touch_thread_local_block"));
        QVERIFY(touch != nullptr);

        std::mutex mutex;
        std::condition_variable changed;
        int touched = 0;
        int misread_places = 0;
        bool checked = false;
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                const auto place = reinterpret_cast<std::uintptr_t>(touch());
                std::unique_lock<std::mutex> lock(mutex);
                touched += 1;
                misread_places += place % kPageBytes == kMisreadOffset ? 1 : 0;
                changed.notify_all();
                changed.wait(lock, [&] { return checked; });
            });
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return touched == kThreads; });
        }
        // The check reads every running thread's blocks; on the fault it ends the process.
        __lsan_do_recoverable_leak_check();
        {
            std::lock_guard<std::mutex> lock(mutex);
            checked = true;
        }
        changed.notify_all();
        for (std::thread &thread : threads) {
            thread.join();
        }
        // Without a block in that place the check above shows nothing.
        QVERIFY2(misread_places > 0, "no thread-local block lay 16 bytes past a page boundary");
#endif
    }
};

RILLMINT_TEST_MAIN(ProcessEndTest)
#include "test_process_end.moc"
