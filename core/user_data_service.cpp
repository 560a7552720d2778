#include "core/user_data_service.h"

#include "core/saving_off_notice.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace Log = engine::Log;

engine::Ref<UserDataService> UserDataService::Instance;

std::filesystem::path UserDataService::SavePath() { return engine::Files::PersistentDataPath() / "Save.json"; }

void UserDataService::Awake() { engine::KeepFirstInstance(Instance, this); }

void UserDataService::OnDisable() {
    // Closed before start-up read the file (during the loading screen): the held record is the fresh one, and
    // writing it would wipe the player's progress.
    if (!IsLive()) return;
    if (!read_ && std::filesystem::exists(SavePath())) {
        Log::Info("Closing before the save file was read; it is left as it is");
        return;
    }
    SaveProgress();
}

void UserDataService::Initialize(const std::function<void()>& onInitialize) {
    const auto path = SavePath();
    auto read = engine::Files::Read(path);
    if (read.missing) {
        // No file yet: the held record stays.
    } else if (!read.text) {
        // A save that cannot be read now may be whole; the next save must not replace it.
        SetAside("it cannot be read: " + read.error);
    } else {
        Log::Info("EXISTS");
        const std::string& text = *read.text;
        std::vector<std::string> problems;
        const auto j = SavesYG::ParseText(text, &problems);
        if (text.empty())
            SetAside("the save file is empty");
        else if (j.is_discarded())
            SetAside("the save file is not valid JSON");
        else if (!j.is_object())
            SetAside("the save file does not hold a JSON object");
        else {
            savesData = SavesYG::FromJson(j, &problems);
            for (const auto& p : problems) Log::Warning("Save file: " + p + "; using the fresh value");
        }
    }
    read_ = true;
    if (onInitialize) onInitialize();
}

// Keeps an unusable save file under a new name so nothing the player had is destroyed by the next save.
void UserDataService::SetAside(const std::string& problem) {
    const auto path = SavePath();
    const auto aside = engine::Files::SetAside(path);
    if (!aside.ok) {
        Log::Error("Save file unusable (" + problem + ") and could not be moved aside: " + aside.error);
        TurnSavingOff("the save file " + path.string() + " could not be read nor moved aside");
    } else {
        Log::Error("Save file unusable (" + problem + "); kept as " + aside.kept.filename().string() +
                   ", playing on with the current progress");
    }
}

void UserDataService::TurnSavingOff(const std::string& why) {
    if (savingOff_) return;
    savingOff_ = true;
    Log::Error("Progress will not be saved this run: " + why + ", and saving would replace it");
    SavingOffNotice::Show();
}

void UserDataService::SaveProgress() {
    Log::Info("SAVE PROGRESS");
    lastWriteFailed_ = false;
    if (savingOff_) {
        Log::Warning("Not saved: saving is off for this run");
        return;
    }
    const auto result = engine::Files::WriteAtomic(SavePath(), savesData.ToText());
    lastWriteFailed_ = !result.ok;
    if (!result.ok) Log::Error("Cannot write the save file, the previous one is kept: " + result.error);
}
