#include "core/user_data_service.h"

#include "core/saving_off_notice.h"
#include "engine/files.h"
#include "engine/json_file.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/singleton.h"

namespace Log = engine::Log;

engine::Ref<UserDataService> UserDataService::Instance;

std::filesystem::path UserDataService::SavePath() { return engine::Files::PersistentDataPath() / "Save.json"; }

bool UserDataService::writeInBackground = false;

void UserDataService::Awake() { engine::KeepFirstInstance(Instance, this); }

void UserDataService::Update() {
    if (IsLive()) ReportWritten();
}

void UserDataService::ReportWritten() {
    for (const auto& result : engine::Files::TakeWritten(SavePath())) Written(result);
}

void UserDataService::FlushSaves() {
    engine::Files::FlushWrites();
    ReportWritten();
}

void UserDataService::OnDisable() {
    // Closed before start-up read the file (during the loading screen): the held record is the fresh one, and
    // writing it would wipe the player's progress.
    if (!IsLive()) return;
    if (!read_ && std::filesystem::exists(SavePath())) {
        Log::Info("Closing before the save file was read; it is left as it is");
        return;
    }
    SaveProgress();
    FlushSaves();
}

void UserDataService::Initialize(const std::function<void()>& onInitialize) {
    const auto path = SavePath();
    auto read = engine::Files::Read(path, engine::kSaveFile.maxBytes);
    if (read.missing) {
        // No file yet: the held record stays.
    } else if (read.tooLarge) {
        SetAside("it is larger than " + std::to_string(engine::kSaveFile.maxBytes >> 20) + " MiB");
    } else if (!read.text) {
        // A save that cannot be read now may be whole; the next save must not replace it.
        SetAside("it cannot be read: " + read.error);
    } else {
        Log::Info("EXISTS");
        const std::string& text = *read.text;
        auto parsed = engine::ParseJsonText(text, engine::kSaveFile);
        if (!parsed.problem.empty())
            SetAside(parsed.problem);
        else if (!parsed.value.is_object())
            SetAside("the save file does not hold a JSON object");
        else {
            std::vector<std::string> problems = parsed.notes;
            bool replaced = !parsed.notes.empty();
            savesData = SavesYG::FromJson(parsed.value, &problems, &replaced);
            for (const auto& p : problems) Log::Warning("Save file: " + Log::Outside(p) + "; using the fresh value");
            // The next save writes the fresh values over what the player had there: keep the file as it was.
            if (replaced) KeepAsItWas(text);
        }
    }
    read_ = true;
    if (onInitialize) onInitialize();
}

void UserDataService::KeepAsItWas(const std::string& text) {
    const auto kept = engine::Files::KeepCopy(SavePath(), text);
    if (kept.ok) {
        Log::Warning("Save file: members fell back to their fresh values; the file as it was is kept as " +
                     kept.kept.filename().string());
    } else {
        Log::Error("Save file: members fell back to their fresh values and no copy could be kept: " + kept.error);
        TurnSavingOff("the save file " + SavePath().string() + " could not be copied before being written over");
    }
}

// Keeps an unusable save file under a new name so nothing the player had is destroyed by the next save.
void UserDataService::SetAside(const std::string& problem) {
    const auto path = SavePath();
    const auto aside = engine::Files::SetAside(path);
    if (!aside.ok) {
        Log::Error("Save file unusable (" + Log::Outside(problem) + ") and could not be moved aside: " +
                   Log::Outside(aside.error));
        TurnSavingOff("the save file " + path.string() + " could not be read nor moved aside");
    } else {
        Log::Error("Save file unusable (" + Log::Outside(problem) + "); kept as " + aside.kept.filename().string() +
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
    if (savingOff_) {
        Log::Warning("Not saved: saving is off for this run");
        return;
    }
    if (writeInBackground) {
        engine::Files::WriteInBackground(SavePath(), savesData.ToText());
        return;
    }
    Written(engine::Files::WriteAtomic(SavePath(), savesData.ToText()));
}

void UserDataService::Written(const engine::FileResult& result) {
    if (!result.ok) {
        Log::Error("Cannot write the save file, the previous one is kept: " + result.error);
        // The player must not play on believing progress is kept; the next save tries again.
        if (!writeFailing_) Log::Warning("Saving fails; the game tries again at the next save");
        writeFailing_ = true;
        SavingOffNotice::Show();
        return;
    }
    if (writeFailing_) {
        writeFailing_ = false;
        Log::Info("Saving works again");
        SavingOffNotice::Hide();
    }
}
