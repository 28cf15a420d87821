#include "table/chess_opponent_cancel_engine.h"

#include <algorithm>
#include <vector>

namespace {

// Every flag alive, so that the program-wide cancel reaches jobs whatever token
// they were given. Pruned whenever a token is made.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<void>> flags;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

CancelToken::CancelToken() : flag_(std::make_shared<Flag>())
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.flags, [](const std::weak_ptr<void> &w) { return w.expired(); });
    r.flags.push_back(flag_);
}

void CancelToken::cancel() const
{
    std::lock_guard lock(flag_->mutex);
    flag_->raised = true;
}

bool CancelToken::canceled() const
{
    std::lock_guard lock(flag_->mutex);
    return flag_->raised;
}

void CancelToken::cancel_all()
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    for (const std::weak_ptr<void> &w : r.flags)
        if (auto alive = std::static_pointer_cast<Flag>(w.lock())) {
            std::lock_guard flag_lock(alive->mutex);
            alive->raised = true;
        }
}
