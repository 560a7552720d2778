// Must not compile: a lambda with an owning capture written inside co_await (see engine/routine.h).
#include <memory>

#include "engine/routine.h"

engine::Routine Waits(std::shared_ptr<bool> flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
}
