/*
 * Collects typed UTF-8 text into a bounded value and mirrors it in a label. One shared reference
 * remembers the field that last took the focus. On each update a focused field adds the typed
 * text, then handles the keys, then refreshes the label, so onSubmit is raised with value and
 * label already up to date.
 */
#include "engine/ui/text_field.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

// Counts the bytes that do not continue a character (continuation bytes start with the bits 10),
// so a two-byte letter counts once.
std::size_t CountChars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void PopChar(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;  // the lead byte of the last character went
    }
}

Ref<TextField> withKeyboard;

}  // namespace

TextField* TextField::WithKeyboard() {
    TextField* f = withKeyboard.get();
    // Blur leaves the shared reference set, so the field's own flag decides.
    return f && f->focused_ ? f : nullptr;
}

void TextField::SetValue(std::string v) {
    value_.clear();
    // Whole characters up to the limit; control characters are left out.
    std::size_t i = 0;
    while (i < v.size() && CountChars(value_) < maxChars) {
        const auto c = static_cast<unsigned char>(v[i]);
        // The lead byte gives the length: 0xE2 starts three bytes. A byte that can lead nothing is
        // taken alone.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > v.size()) break;
        if (c >= 0x20 && c != 0x7f) value_.append(v, i, len);
        i += len;
    }
    Show();
}

void TextField::Focus() {
    focused_ = true;
    // Restarts the blink so the caret shows at once.
    blink_ = 0;
    withKeyboard = this;
    Input::Get().SetTextFocus(this);
    Show();
}

void TextField::Blur() {
    focused_ = false;
    Input::Get().ClearTextFocus(this);
    Show();
}

void TextField::OnDisable() {
    if (focused_) Blur();
}

void TextField::Update() {
    if (!focused_) return;
    auto& input = Input::Get();
    bool submit = false;
    const std::string& typed = input.FrameText();
    // Goes through SetValue so typed text meets the same limit and filter.
    if (!typed.empty()) SetValue(value_ + typed);
    for (const auto& k : input.FrameKeys()) {
        if (!k.down) continue;
        if (k.key == Input::Key::Backspace && !value_.empty()) PopChar(value_);
        if (k.key == Input::Key::Enter) submit = true;
    }
    blink_ += Engine::Get().UnscaledDeltaTime();
    Show();
    // Raised once, however many Enter presses the frame held.
    if (submit) onSubmit.Invoke();
}

void TextField::Show() {
    if (!label) return;
    if (value_.empty() && !focused_) {
        label->text = placeholder;
        return;
    }
    // A caret that blinks twice a second while the field has the focus.
    const bool caret = focused_ && static_cast<int>(blink_ * 2) % 2 == 0;
    label->text = value_ + (caret ? "|" : " ");
}

}  // namespace engine::ui
