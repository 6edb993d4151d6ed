/*
 * Runs a private ImGui context that shows the debug console's options, a small button that opens
 * them, and the review prompt. Events enter through HandleEvent, and Render builds and draws one
 * ImGui frame; both do nothing while neither console nor prompt is shown. Widgets read option
 * values afresh each frame and write edits straight back. The context is made current before ImGui
 * is used, so the panel does not depend on which context was active before.
 */
#include "app/imgui/DebugConsolePanel.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/DebugOption.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/gl/Font.h"
#include "app/imgui/StoreReviewPrompt.h"

namespace app {
namespace {

constexpr float kFontPixels = 16.0f;

void Style() {
    // The preset fills the whole colour table, so it has to come before the overrides below.
    ImGui::StyleColorsDark();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowRounding = 8.0f;
    s.FrameRounding = 5.0f;
    s.GrabRounding = 5.0f;
    s.WindowPadding = {12.0f, 10.0f};
    s.ItemSpacing = {8.0f, 6.0f};
    s.Colors[ImGuiCol_WindowBg] = {0.09f, 0.10f, 0.14f, 0.94f};
    s.Colors[ImGuiCol_Header] = {0.20f, 0.36f, 0.62f, 0.85f};
    s.Colors[ImGuiCol_HeaderHovered] = {0.26f, 0.45f, 0.75f, 0.9f};
    s.Colors[ImGuiCol_Button] = {0.22f, 0.42f, 0.72f, 0.85f};
    s.Colors[ImGuiCol_ButtonHovered] = {0.28f, 0.52f, 0.86f, 1.0f};
}

/// One option's widget; true when the value was written or the action ran.
bool DrawOption(engine::DebugOption& o) {
    const char* label = o.DisplayName().c_str();
    // Read once so that BeginDisabled and EndDisabled stay paired even if a write or action
    // changes the option.
    const bool readOnly = o.IsReadOnly();
    if (readOnly) ImGui::BeginDisabled();
    bool wrote = false;
    switch (o.Kind()) {
        case engine::DebugOptionKind::Int: {
            int v = o.GetInt();
            // Increments below 1 truncate to 0 and are raised to 1, so the step buttons always
            // move the value: 0.5 gives 1, 2.9 gives 2.
            const int step = std::max(1, static_cast<int>(o.Increment()));
            // Typed numbers are written on Enter, not at each keystroke, so a half-typed value
            // never reaches the option.
            if (ImGui::InputInt(label, &v, step, step * 10, ImGuiInputTextFlags_EnterReturnsTrue) &&
                !readOnly)
                wrote = o.SetInt(v);
            break;
        }
        case engine::DebugOptionKind::Float: {
            float v = o.GetFloat();
            const auto step = static_cast<float>(o.Increment());
            if (ImGui::InputFloat(label, &v, step, step * 10.0f, "%.3f",
                                  ImGuiInputTextFlags_EnterReturnsTrue) &&
                !readOnly)
                wrote = o.SetFloat(v);
            break;
        }
        case engine::DebugOptionKind::Bool: {
            bool v = o.GetBool();
            if (ImGui::Checkbox(label, &v) && !readOnly) wrote = o.SetBool(v);
            break;
        }
        case engine::DebugOptionKind::Text: {
            // Zero-filled, and at most 255 bytes are copied, so the text stays terminated; longer
            // text is cut. Refilling it every frame does not disturb typing, because ImGui keeps
            // its own copy while the field is active.
            std::array<char, 256> buffer{};
            const std::string text = o.GetText();
            std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
            if (readOnly) {
                ImGui::LabelText(label, "%s", buffer.data());
            } else if (ImGui::InputText(label, buffer.data(), buffer.size(),
                                        ImGuiInputTextFlags_EnterReturnsTrue)) {
                wrote = o.SetText(buffer.data());
            }
            break;
        }
        case engine::DebugOptionKind::Action:
            // A width of -1 stretches the button to the right edge. A disabled button never
            // reports a click, so read-only needs no extra test here.
            if (ImGui::Button(label, {-1.0f, 0.0f})) wrote = o.Invoke();
            break;
    }
    // The option itself is not touched from here on, since a write or action may have destroyed
    // it.
    if (readOnly) ImGui::EndDisabled();
    return wrote;
}

}  // namespace

// A null window selects headless mode: backends_ stays false, so HandleEvent and Render return at
// once, but widgets can still be laid out.
DebugConsolePanel::DebugConsolePanel(SDL_Window* window, void* glContext, bool gles)
    : window_(window) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel's layout is not worth a file in the working folder
    io.LogFilename = nullptr;
    Style();
    const std::string fontPath = Font::FindDefaultFontPath();
    // With no font path, ImGui falls back to its built-in font.
    if (!fontPath.empty()) io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontPixels);
    if (window_) {
        backends_ = ImGui_ImplSDL2_InitForOpenGL(window_, glContext) &&
                    ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core");
        if (!backends_)
            engine::Log::Error(
                "Debug console: ImGui backends failed to start; the panel is unavailable");
    } else {
        // Headless: a font atlas and a display size are all ImGui needs to lay out widgets.
        io.DisplaySize = {540.0f, 960.0f};
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels go unused; asking for them is what builds the atlas.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
}

DebugConsolePanel::~DebugConsolePanel() {
    ImGui::SetCurrentContext(context_);
    // The backends keep their state in the context, so they shut down before it is destroyed.
    if (backends_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

void DebugConsolePanel::SetConsole(engine::DebugConsole* console) {
    console_ = console;
    // A newly attached console gets its own one-time hint from Toggle.
    warnedUninitialised_ = false;
}

bool DebugConsolePanel::ConsoleShown() const {
    return console_ && (console_->IsPanelVisible() || console_->TriggerEnabled());
}

bool DebugConsolePanel::PromptShown() const {
    return reviewPrompt_ && reviewPrompt_->IsShowing();
}

bool DebugConsolePanel::HandleEvent(const SDL_Event& event) {
    if (!backends_ || (!ConsoleShown() && !PromptShown())) return false;
    ImGui::SetCurrentContext(context_);
    // ImGui sees every event type, including those reported as unclaimed below, so it can follow
    // window and focus changes.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            // ImGui works out the capture flags in NewFrame, so the answer reflects the last
            // rendered frame.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

bool DebugConsolePanel::WantsText() const {
    ImGui::SetCurrentContext(context_);
    // The visibility test matters because Render stops making frames once nothing is shown, which
    // would leave WantTextInput at its last value.
    return console_ && console_->IsPanelVisible() && ImGui::GetIO().WantTextInput;
}

bool DebugConsolePanel::Toggle() {
    if (!console_ || !console_->IsInitialized()) {
        // Logged once per console, so repeated presses do not flood the log.
        if (!warnedUninitialised_)
            engine::Log::Info(
                "Debug console: not enabled in this build's configuration (EnableDebugConsole); "
                "run with --debug-console to open it for one run");
        warnedUninitialised_ = true;
        return false;
    }
    return console_->SetPanelVisible(!console_->IsPanelVisible());
}

int DebugConsolePanel::Render(int drawableWidth, int drawableHeight) {
    if (!backends_ || (!ConsoleShown() && !PromptShown())) return 0;
    ImGui::SetCurrentContext(context_);
    // Both backends go before ImGui::NewFrame, which relies on the display size and input timing
    // they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The trigger button and the panel are never drawn in the same frame; the prompt can join
    // either.
    if (console_ && console_->IsPanelVisible()) {
        DrawPanel(drawableWidth, drawableHeight);
    } else if (ConsoleShown()) {
        DrawTrigger();
    }
    if (PromptShown()) reviewPrompt_->Draw(drawableWidth, drawableHeight);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(data);
    int calls = 0;
    // Counts commands that draw something; user callbacks and empty commands are left out.
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (!cmd.UserCallback && cmd.ElemCount > 0) ++calls;
    return calls;
}

void DebugConsolePanel::DrawTrigger() {
    // Set every frame, which pins the button to the corner; the panel sets its place only on
    // appearing, so it can be dragged.
    ImGui::SetNextWindowPos({8.0f, 8.0f});
    ImGui::SetNextWindowBgAlpha(0.55f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##debug-trigger", nullptr, flags)) {
        // Kept in a local so the colour push and pop agree even when Toggle changes the count in
        // between.
        const int errors = console_->UnreadErrorCount();
        const std::string label =
            errors > 0 ? "Debug (" + std::to_string(errors) + ")" : std::string("Debug");
        if (errors > 0) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.2f, 0.2f, 0.9f));
        if (ImGui::Button(label.c_str())) Toggle();
        if (errors > 0) ImGui::PopStyleColor();
    }
    // ImGui requires End after every Begin, even one that returned false.
    ImGui::End();
}

void DebugConsolePanel::DrawPanel(int width, int height) {
    // Leaves 8 pixels each side on narrow screens: a width of 320 gives 304, while 540 gives the
    // 460 cap.
    const float w = std::min(static_cast<float>(width) - 16.0f, 460.0f);
    ImGui::SetNextWindowPos({8.0f, 8.0f}, ImGuiCond_Appearing);
    ImGui::SetNextWindowSize({w, static_cast<float>(height) * 0.75f}, ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin("Debug console", &open, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextDisabled("Game paused while this panel is open.");
        if (console_->UnreadErrorCount() > 0 || !console_->LastError().empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.45f, 1.0f));
            ImGui::TextWrapped("Errors: %d  Last: %s", console_->UnreadErrorCount(),
                               console_->LastError().c_str());
            ImGui::PopStyleColor();
        }
        ImGui::Separator();
        DrawOptions(*console_);
    }
    ImGui::End();
    // The close box only clears the local flag; the console is told after End, once the window is
    // finished.
    if (!open) console_->SetPanelVisible(false);
}

// Returns false when the option list changed while drawing. The rest of the list is then skipped
// for this frame and fetched again on the next.
bool DebugConsolePanel::DrawOptions(engine::DebugConsole& console) {
    bool changed = false;
    // The callback writes to a local, so the subscription must not outlive this call.
    engine::Subscription watch = console.OnOptionsChanged.Subscribe([&changed] { changed = true; });
    const std::vector<std::string> categories = console.Categories();
    if (categories.empty()) ImGui::TextDisabled("No options registered.");
    // Fields take half the width so that long option names stay readable beside them.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.48f);
    // Pops the width on the early return as well as at the normal end.
    struct PopWidth {
        ~PopWidth() { ImGui::PopItemWidth(); }
    } popWidth;
    for (const std::string& category : categories) {
        if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        ImGui::PushID(category.c_str());
        for (engine::DebugOption* option : console.OptionsInCategory(category)) {
            // The pointer serves as the ID, so two options with the same display name stay
            // separate widgets.
            ImGui::PushID(option);
            DrawOption(*option);
            // Popped before the break, and the category below before the return, to keep the ID
            // stack balanced.
            ImGui::PopID();
            if (changed) break;  // the list this loop walks may hold destroyed options now
        }
        ImGui::PopID();
        if (changed) return false;
    }
    return true;
}

}  // namespace app
