/*
 * Hands the scene change to the record store as a callback, or runs it at once when there is no
 * store.
 */
#include "core/bootstrap.h"

#include "core/user_data_service.h"
#include "engine/engine.h"
#include "engine/log.h"

void Bootstrap::Start() {
    const int next = scPhone.BuildIndex();
    // The index is captured by value, so the callback needs nothing of this component when it
    // runs.
    auto load = [next] { engine::Engine::Get().LoadScene(next); };
    if (!UserDataService::Instance) {
        engine::Log::Error("No record store in the launch scene; playing on with no saved progress");
        load();
        return;
    }
    UserDataService::Instance->Initialize(load);
}
