#include "app/shell/main_window.h"

#include "online/achievement_store.h"

AchievementStore *Main::achievement_store() const
{
    return dynamic_cast<AchievementStore *>(store("achievement_store"));
}

void Main::unlock_achievement(const std::string &id, int amount)
{
    // An award that cannot be written is not worth interrupting a game for.
    if (AchievementStore *s = achievement_store())
        s->add(id, amount);
}
