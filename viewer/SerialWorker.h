#pragma once
// One thread of its own that runs the jobs handed to it, one after the other in the order given:
// the history's writes, which may wait for another viewer's lock and must never hold up the UI.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TSerialWorker {
public:
    TSerialWorker();
    // Runs the jobs handed over before, then ends the thread.
    ~TSerialWorker();
    TSerialWorker(const TSerialWorker&) = delete;
    TSerialWorker& operator=(const TSerialWorker&) = delete;

    // Hands a job to the thread. Any thread.
    void Run(std::function<void()> job);

private:
    void Loop();

    std::mutex FMutex;
    std::condition_variable FChanged;
    // Guarded by FMutex.
    std::deque<std::function<void()>> FJobs;
    bool FStopping = false;
    std::thread FThread;
};
