#include "core/user_data_service.h"

#include "engine/datetime.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace Log = engine::Log;

engine::Ref<UserDataService> UserDataService::Instance;

std::filesystem::path UserDataService::SavePath() { return engine::Files::PersistentDataPath() / "Save.json"; }

void UserDataService::Awake() { engine::KeepFirstInstance(Instance, this); }

void UserDataService::OnDisable() {
    if (IsLive()) SaveProgress();
}

void UserDataService::Initialize(const std::function<void()>& onInitialize) {
    const auto path = SavePath();
    if (engine::Files::Exists(path)) {
        std::string error;
        auto text = engine::Files::ReadAll(path, &error);
        if (!text) {
            // Leave the file where it is: it may read fine next time.
            Log::Error("Cannot read the save file, playing on with the current progress: " + error);
        } else {
            Log::Info("EXISTS");
            const auto j = nlohmann::json::parse(*text, nullptr, false);
            if (text->empty())
                SetAside("the save file is empty");
            else if (j.is_discarded())
                SetAside("the save file is not valid JSON");
            else if (!j.is_object())
                SetAside("the save file does not hold a JSON object");
            else {
                std::vector<std::string> problems;
                savesData = SavesYG::FromJson(j, &problems);
                for (const auto& p : problems) Log::Warning("Save file: " + p + "; using the fresh value");
            }
        }
    }
    if (onInitialize) onInitialize();
}

// Keeps an unusable save file under a new name so nothing the player had is destroyed by the next save.
void UserDataService::SetAside(const std::string& problem) {
    const auto path = SavePath();
    const auto now = engine::LocalDateTime::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    auto aside = path;
    aside += std::string(".broken-") + stamp;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = path;
        aside += std::string(".broken-") + stamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::Error("Save file unusable (" + problem + ") and could not be moved aside: " + ec.message());
    else
        Log::Error("Save file unusable (" + problem + "); kept as " + aside.filename().string() +
                   ", playing on with the current progress");
}

void UserDataService::SaveProgress() {
    Log::Info("SAVE PROGRESS");
    const auto result = engine::Files::WriteAtomic(SavePath(), savesData.ToText());
    if (!result.ok) Log::Error("Cannot write the save file, the previous one is kept: " + result.error);
}
