#pragma once

#include <filesystem>
#include <functional>

#include "core/saves_yg.h"
#include "engine/component.h"
#include "engine/files.h"
#include "engine/ref.h"

// The record store: holds the player record for the whole run and reads and writes the save file.
class UserDataService : public engine::ComponentOf<UserDataService> {
public:
    // The live store: the first one created in a run. A later one removes its own object at once.
    static engine::Ref<UserDataService> Instance;

    SavesYG savesData;

    // Loads the record when the save file exists, then calls `onInitialize` (if given) before returning.
    void Initialize(const std::function<void()>& onInitialize = {});
    // Writes the held record to the save file: at once, or with `writeInBackground` on a thread of its own,
    // its outcome reported at a later frame.
    void SaveProgress();
    // The game sets it for its run (a frame never waits for the disk); tests leave it off and read the file at
    // once. A record given to the writer is on disk before the store closes or a script dumps.
    static bool writeInBackground;
    // Waits until what the store gave the writer is on disk, and reports it.
    void FlushSaves();
    SavesYG& GetUserData() { return savesData; }

    static std::filesystem::path SavePath();
    // False once a save file that could not be read could not be moved aside either: writing would destroy
    // it, so nothing is written for the rest of the run and the window says so.
    bool SavingEnabled() const { return !savingOff_; }
    // True while the last save could not be written (a full disk, a read-only folder): the window says so
    // until a save goes through.
    bool SavingFails() const { return writeFailing_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool IsLive() const { return Instance.get() == this; }
    void SetAside(const std::string& problem);
    void TurnSavingOff(const std::string& why);
    void KeepAsItWas(const std::string& text);
    void Written(const engine::FileResult& result);
    void ReportWritten();

    bool savingOff_ = false;
    bool writeFailing_ = false;
    bool read_ = false;  // Initialize has run: the held record is the player's
};
