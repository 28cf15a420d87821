#pragma once

#include "online/network_client.h"

namespace kit {

// Whether a command sent now would go out: the client is connected and no earlier
// command is still waiting for the server's answer. Sending before that answer
// would act on a room state the player has not seen yet.
inline bool may_send(const NetworkClient *n)
{
    return n && n->connected && n->pending.empty();
}

} // namespace kit
