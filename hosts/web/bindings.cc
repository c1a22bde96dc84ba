// The WebAssembly face of the control: plain C exports that the element's ES module calls.
//
// A paint runs the whole draw cycle at once on a recording surface with a virtual clock; the
// element then replays the recorded display list on its canvas with the recorded timing. The
// list is handed to JavaScript as 32-bit words in wasm memory, with texts and images left in
// place for JavaScript to read straight from the heap until the next paint of the control.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/shell/shell.h"
#include "hosts/web/display_list.h"
#include "hosts/web/handles.h"
#include "hosts/web/web_control.h"
#include "json/json.h"
#include "platform/recording.h"

namespace tarnel {
namespace {

// Repaint and About box requests wait here until the element takes them after each call.
class WebHost final : public Host {
public:
    void requestRepaint() override { repaints++; }
    void showAboutBox() override { aboutBoxes++; }

    int32_t repaints = 0;
    int32_t aboutBoxes = 0;
};

class WebTone final : public Tone {
public:
    void sound(int32_t frequencyHz, int32_t durationMs) override {
        pending.push_back(frequencyHz);
        pending.push_back(durationMs);
    }

    std::vector<int32_t> pending;  // (frequency, duration) pairs not yet taken
};

struct WebControl {
    WebHost host;
    VirtualClock clock;
    WebTone tone;
    RecordingSurface surface{clock};
    std::unique_ptr<ShellControl> shell;
    std::vector<int32_t> list;   // the last paint's display list (display_list.h)
    int32_t savedState[3] = {};  // version, extent width, height
};

Handles<WebControl>& controls() {
    static Handles<WebControl> held;
    return held;
}

}  // namespace

CtarnelCtrl& controlOfHandle(void* handle) {
    return static_cast<WebControl*>(handle)->shell->control;
}

}  // namespace tarnel

using namespace tarnel;

extern "C" {

EMSCRIPTEN_KEEPALIVE WebControl* tarnel_create() {
    WebControl* w = controls().add(std::make_unique<WebControl>());
    static const ControlFactory factory;
    w->shell = factory.create(w->host, w->clock, w->tone);
    return w;
}

// Releases every picture and the presentation bitmap with the control.
EMSCRIPTEN_KEEPALIVE void tarnel_destroy(WebControl* w) {
    dropLabRuns(w);
    controls().remove(w);
}

// Calls method `dispid` with `count` arguments of three words each: kind (0 number, 1 text),
// then the 16-bit number, or the UTF-8 text's address and length. Returns 0 when the table
// knows no such method or the count is wrong.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_invoke(WebControl* w, int32_t dispid, int32_t count,
                                           const int32_t* words) {
    std::vector<Argument> args(count);
    for (int32_t i = 0; i < count; i++) {
        const int32_t* a = words + 3 * i;
        if (a[0] == 0) {
            args[i].number = static_cast<int16_t>(a[1]);
        } else {
            const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(a[1]));
            args[i].text = textFromUtf8(std::string_view(text, a[2]));
        }
    }
    return invoke(w->shell->control, dispid, args) ? 1 : 0;
}

// Requests made by the calls since the last take.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_take_repaints(WebControl* w) {
    int32_t n = w->host.repaints;
    w->host.repaints = 0;
    return n;
}

EMSCRIPTEN_KEEPALIVE int32_t tarnel_take_about_boxes(WebControl* w) {
    int32_t n = w->host.aboutBoxes;
    w->host.aboutBoxes = 0;
    return n;
}

// Tones sounded so far, as (frequency Hz, duration ms) pairs; *count gets the pair count.
// The words stay valid until the next take.
EMSCRIPTEN_KEEPALIVE const int32_t* tarnel_take_tones(WebControl* w, int32_t* count) {
    static std::vector<int32_t> taken;
    taken.swap(w->tone.pending);
    w->tone.pending.clear();
    *count = static_cast<int32_t>(taken.size() / 2);
    return taken.data();
}

// Runs one paint of the whole control and returns its display list; times are milliseconds
// since the start of the paint. Texts and images it points at stay valid until the next
// paint or the destruction of this control.
EMSCRIPTEN_KEEPALIVE const int32_t* tarnel_paint(WebControl* w) {
    w->surface.clear();
    const int64_t start = w->clock.now();
    w->shell->control.OnDraw(&w->surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
    writeDisplayList(w->surface, w->shell->control.lastPaint(), start, w->list);
    return w->list.data();
}

// Label `frame` (0..24) as a zero-terminated 8-bit text.
EMSCRIPTEN_KEEPALIVE const char* tarnel_label(WebControl* w, int32_t frame) {
    if (frame < 0 || frame >= kFrameCount) return "";
    return w->shell->control.bank.frameLabels[frame];
}

EMSCRIPTEN_KEEPALIVE int32_t tarnel_play_position(WebControl* w, int32_t buffer) {
    return buffer == 0 || buffer == 1 ? w->shell->control.bank.displayState(buffer).position : -1;
}

// Samples of picture `frame` of display buffer 0 or 1, row-major; null for anything else.
EMSCRIPTEN_KEEPALIVE const int16_t* tarnel_buffer(WebControl* w, int32_t buffer, int32_t frame) {
    const DisplayBuffer* display = w->shell->control.bank.displayBuffer(buffer);
    if (!display || frame < 0 || frame >= kFrameCount) return nullptr;
    return display->frames[frame].data();
}

// Persistence through the control's property exchange. Saving returns the address of three
// 32-bit values: version, extent width, extent height (0.01 mm).
EMSCRIPTEN_KEEPALIVE const int32_t* tarnel_save_state(WebControl* w, double width, double height) {
    w->shell->extent = Extent{static_cast<int64_t>(width), static_cast<int64_t>(height)};
    MemoryPropertyBag bag;
    w->shell->DoPropExchange(*bag.saver());
    w->savedState[0] = static_cast<int32_t>(bag.values["_Version"]);
    w->savedState[1] = static_cast<int32_t>(bag.values["_ExtentX"]);
    w->savedState[2] = static_cast<int32_t>(bag.values["_ExtentY"]);
    return w->savedState;
}

// Loads the two persisted values; returns the extent taken, as for saving.
EMSCRIPTEN_KEEPALIVE const int32_t* tarnel_load_state(WebControl* w, double version, double width,
                                                      double height) {
    MemoryPropertyBag bag;
    bag.values["_Version"] = static_cast<int64_t>(version);
    bag.values["_ExtentX"] = static_cast<int64_t>(width);
    bag.values["_ExtentY"] = static_cast<int64_t>(height);
    w->shell->DoPropExchange(*bag.loader());
    w->savedState[0] = static_cast<int32_t>(w->shell->loadedVersion);
    w->savedState[1] = static_cast<int32_t>(w->shell->extent.width);
    w->savedState[2] = static_cast<int32_t>(w->shell->extent.height);
    return w->savedState;
}

// The display list's layout as one JSON object (display_list.h).
EMSCRIPTEN_KEEPALIVE const char* tarnel_layout() {
    static const std::string json = displayListLayoutJson();
    return json.c_str();
}

// The type information and the About box texts as one JSON object.
EMSCRIPTEN_KEEPALIVE const char* tarnel_type_info() {
    static const std::string json = [] {
        const AboutBoxText& a = aboutBoxText();
        JsonWriter w;
        w.beginObject();
        w.key("typeInfo").raw(typeInfoJson());
        w.key("aboutBox").beginObject();
        w.key("title").string(a.title);
        w.key("line").string(a.line);
        w.key("notice").string(a.notice);
        w.key("button").string(a.button);
        w.endObject().endObject();
        return w.text();
    }();
    return json.c_str();
}

}  // extern "C"
