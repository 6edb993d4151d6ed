#pragma once
// Pointer input read from a file, for reproducible headless runs (`--input FILE`).
//
// The file is a JSON list of entries {"frame": F, "action": "down" | "move" | "up", "x": X,
// "y": Y}: F is the 0-based index of the frame that samples the event (Time.frameCount while
// that frame runs), X and Y are screen pixels (origin bottom-left, y up). Entries are delivered in
// file order; frames must not decrease, since reordering would silently change which of two
// same-finger events comes first. An entry whose frame has already passed when it is polled is
// delivered late, never dropped. Unknown keys are errors, so a misspelt field cannot be ignored by
// accident. Errors give the entry's 0-based position in the list.
//
// A recorded run (`--record FILE`) is written as an object that wraps the same list with what
// a replay needs to reach the same state: {"seed": N, "dt": S, "frames": N, "screen": {"width":
// W, "height": H, "dpi": D}, "frameTimes": [S, ...], "events": [...]}. Every key but "events" is
// optional; "frameTimes" holds the seconds of each frame of a run on the real clock (a window).
// A plain list is still a script on its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

/// Replays pointer events from a scripted input file, each on its frame.
class ScriptedInputSource : public InputSource {
public:
    /// One event of the script.
    struct Entry {
        int frame = 0;     ///< 0-based frame index
        InputEvent event;  ///< pointer event (finger 0)
    };

    /// What a recorded run adds to its events; every part is optional.
    struct Header {
        std::optional<unsigned long long> seed;  ///< random seed of the run
        std::optional<double> dt;                ///< fixed frame time, seconds
        std::optional<int> frames;               ///< frames the run lasted
        std::optional<int> screenWidth;          ///< screen size, pixels
        std::optional<int> screenHeight;         ///< screen size, pixels
        std::optional<float> dpi;                ///< screen density, dots per inch
        std::vector<double> frameTimes;          ///< seconds of each frame (real-clock runs)
    };

    /// Reads and checks a file; on failure returns nothing and sets `error` to one line naming
    /// the file, the entry index and the field.
    static std::optional<ScriptedInputSource> FromFile(const std::string& path, std::string& error);
    /// Parses script text; `name` stands for the file in error messages.
    static std::optional<ScriptedInputSource> FromJson(std::string_view text, std::string_view name,
                                                       std::string& error);

    /// Takes entries built in code; they are put in frame order, same-frame entries keeping theirs.
    explicit ScriptedInputSource(std::vector<Entry> entries, Header header = {});
    /// The recorded-run form of a header and its entries, as FromJson reads it back exactly
    /// (numbers are written with all the digits they need).
    static std::string ToJson(const Header& header, const std::vector<Entry>& entries);

    /// Appends every not yet delivered entry with frame <= `frame`.
    void Poll(int frame, std::vector<InputEvent>& out) override;

    /// All entries, in delivery order.
    const std::vector<Entry>& Entries() const { return entries_; }
    /// True once every entry has been delivered.
    bool Finished() const { return next_ >= entries_.size(); }
    /// The recorded run's header (empty for a plain list).
    const Header& header() const { return header_; }
    /// Frame of the last entry, or -1 for an empty script.
    int LastFrame() const { return entries_.empty() ? -1 : entries_.back().frame; }

private:
    std::vector<Entry> entries_;
    Header header_;
    std::size_t next_ = 0;
};

}  // namespace engine
