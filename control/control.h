// The control object a host creates: its request state, the six automation methods with the
// two command grammars, and the draw cycle that carries the requests out.
//
// The methods never compute: they record what is wanted and, for dalPlay, dalSetSeq and
// dalCommand, ask the host to repaint. All work happens in the next OnDraw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "material/material.h"
#include "modes/modes.h"
#include "platform/platform.h"
#include "present/present.h"

namespace tarnel {

// What one paint did, for hosts that show, name or check its pictures without re-deriving the
// draw cycle. Every OnDraw writes a new one.
struct PaintReport {
    bool painted = false;  // false: no surface was given and nothing happened
    // The set-sequence copy: sequence 1..3 copied into copyBuffer (0 or 1); 0 when none.
    int16_t copiedSequence = 0;
    int16_t copyBuffer = kNoBuffer;
    // The mode that ran, 1..9 (0: none), and what it read; job.targetBuffer may name no
    // display buffer, in which case the mode wrote none.
    int16_t mode = 0;
    ModeJob job{};
    // Frames firstFrame .. firstFrame + frameCount - 1 of presentedBuffer were presented in
    // that order, one image copy each (frameCount 0: none), each with its label when
    // labelsDrawn.
    int16_t presentedBuffer = kNoBuffer;
    PresentedFrames frames;
    bool labelsDrawn = false;
    bool titleDrawn = false;  // the title screen, drawn after everything else of the paint
};

class CtarnelCtrl {
public:
    // Builds the request state, the frame bank (from `data`) and the presentation bitmap.
    CtarnelCtrl(Host& host, Clock& clock, Tone& tone, const ModuleData& data = carriedData());
    CtarnelCtrl(const CtarnelCtrl&) = delete;
    CtarnelCtrl& operator=(const CtarnelCtrl&) = delete;

    // Automation methods. Texts are 8-bit characters (see textFromUtf8).
    void AboutBox();
    void dalPlay(int16_t buff, int16_t how);
    void dalSetSeq(int16_t seq, int16_t buff);
    void dalCommand(std::string_view txt);
    void kovCommand(std::string_view txt);
    void kovin(int16_t seq, int16_t what);

    // Host-level calls beside the six methods (not automation methods): sequence `slot` (2 or
    // 3) becomes the given 25 frames (352 x 288 or 176 x 144 bytes each) and field for every
    // mode and copy from now on, until another import or restore. What is on screen stays until
    // the next call draws. False, with `error`, and nothing changed when the frames or the
    // field do not fit the slot (see FrameBank::importSequence).
    bool importSequence(int16_t slot, std::span<const uint8_t> frames, const MotionField& field,
                        std::string& error);
    // The carried sequences again in both slots.
    void restore();

    // The paint: no surface means no change; otherwise set-sequence copy, at most one mode,
    // rate alignment, play, title screen, then the one-shot flags are cleared.
    void OnDraw(Surface* surface, const Rect& bounds);
    // The QCIF material shows only inside its window: true when the mode's or the
    // set-sequence's sequence is 3.
    bool showsWindow() const {
        return sequence == kQcifSequence || setSequenceNumber == kQcifSequence;
    }
    // Labels are drawn over the pictures of `buffer`: they are on and describe that buffer.
    bool showsLabelsOver(int16_t buffer) const {
        return labelDisplay != 0 && labelledBuffer == buffer;
    }

    // What the last OnDraw did.
    const PaintReport& lastPaint() const { return lastPaint_; }

    // Request state. The three requests are one-shot: each paint clears them.
    bool setSequenceRequest = false;
    bool splashRequest = true;  // the first paint shows the title screen
    bool playRequest = false;
    char versionText[16] = "ver 6.36";
    int16_t requestedMode = 0;
    int16_t sequence = 0;
    int16_t parameter = 0;
    int16_t targetBuffer = 0;
    int16_t playHow = 0;
    int16_t setSequenceNumber = 0;
    int32_t labelDisplay = 0;
    // The display buffer the frame labels describe: the target of the stream mode that wrote
    // them, kNoBuffer when that target named no buffer. Labels are drawn only over its
    // pictures; a copy or mode that overwrites it turns labelDisplay off.
    int16_t labelledBuffer = kNoBuffer;

    FrameBank bank;
    Presenter presenter;

private:
    Host& host_;
    Clock& clock_;
    PaintReport lastPaint_;
};

// The command word of mode 1..9 ("diff" ... "stream"), nullptr for any other number.
const char* modeWord(int16_t mode);
// True for the modes whose argument carries a quantizer step (5, 6, 8 and 9).
bool modeTakesStep(int16_t mode);

// What a kovCommand text reads, field by field; kovCommand applies exactly this. A field the
// text does not reach is empty and leaves its request field unchanged. Values are stored as
// read (16 bits) even where they later select nothing.
struct KovCommandReading {
    std::optional<int16_t> buffer;    // targetBuffer
    std::string word;                 // the mode word as read, at most 511 characters
    int16_t mode = 0;                 // the mode the word names, 0 when it names none
    bool takesStep = false;           // the mode's argument is "seq[S],Q" rather than "seq[S]"
    std::string argument;             // the argument as read
    std::optional<int16_t> sequence;  // sequence
    std::optional<int16_t> step;      // parameter; only for a mode that takes a step
    bool requestsMode = false;        // the argument matched its form: requestedMode := mode
    std::string ignored;              // the first word after the argument, which nothing reads
};

KovCommandReading readKovCommand(std::string_view txt);

// True when a dalCommand text asks for the replay of buffer 0 (its second word is "test").
bool dalCommandReplays(std::string_view txt);

// How every host hands text to the parser: UTF-8 decoded, characters up to U+00FF as their
// Latin-1 byte, every other character (and every malformed sequence) as '?'.
std::string textFromUtf8(std::string_view utf8);
// The bytes of the well-formed UTF-8 character `utf8` begins with, 1 ... 4; 0 when it begins
// with none (or is empty).
size_t utf8CharacterBytes(std::string_view utf8);

}  // namespace tarnel
