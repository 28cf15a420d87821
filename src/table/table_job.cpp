/*
 * Runs a computation on a worker thread that writes its result into a mutex-guarded slot it
 * co-owns with the job, while the owner polls finished() and then empties the slot with join().
 */
#include "table/table_job.h"

using nlohmann::json;

TableJob::~TableJob()
{
    // Destroying a std::thread that is still joinable terminates the program.
    if (worker_.joinable())
        worker_.join();
}

void TableJob::start(Work work, JobStop stop)
{
    if (worker_.joinable())
        join();
    stop_ = stop;
    slot_ = std::make_shared<Slot>();
    worker_ = std::thread([slot = slot_, work = std::move(work), stop = std::move(stop)] {
        json result = json::object();
        try {
            result = work(stop);
        } catch (...) {
            // A failing computation gives no result rather than taking the program down.
            result = json::object();
        }
        std::lock_guard lock(slot->mutex);
        slot->result = std::move(result);
        slot->done = true;
    });
}

bool TableJob::finished() const
{
    if (!slot_)
        return false;
    std::lock_guard lock(slot_->mutex);
    return slot_->done;
}

json TableJob::join()
{
    if (worker_.joinable())
        worker_.join();
    json result = json::object();
    // Before a first start, or after an earlier join, there is no slot and the result stays {}.
    if (slot_) {
        std::lock_guard lock(slot_->mutex);
        result = std::move(slot_->result);
    }
    slot_.reset();
    return result;
}
